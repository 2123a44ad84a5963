// A thin non-recursive mutex: Lock and Unlock must pair on one thread.
#pragma once

#include <pthread.h>

class UMutex {
 public:
  UMutex();
  ~UMutex();
  UMutex(const UMutex&) = delete;
  UMutex& operator=(const UMutex&) = delete;

  void Lock();
  void Unlock();

 private:
  pthread_mutex_t m_mutex;
};
