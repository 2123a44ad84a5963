/*
 * Wraps one pthread mutex with default attributes for the object's lifetime.
 */
#include "util/UMutex.h"

UMutex::UMutex() { pthread_mutex_init(&m_mutex, nullptr); }
UMutex::~UMutex() { pthread_mutex_destroy(&m_mutex); }
void UMutex::Lock() { pthread_mutex_lock(&m_mutex); }
void UMutex::Unlock() { pthread_mutex_unlock(&m_mutex); }
