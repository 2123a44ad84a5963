#include "util/UThread.h"

UThread::UThread() = default;

UThread::~UThread() {
  m_bRunning = false;
  // A self-deleting run destroys the object on its own thread, which must not join itself.
  if (m_bStarted && !pthread_equal(m_thread, pthread_self())) pthread_join(m_thread, nullptr);
  m_bStarted = false;
  m_thread = pthread_t{};
}

void UThread::Join() {
  if (!m_bStarted || m_bAutoDelete) return;
  if (!pthread_equal(m_thread, pthread_self())) pthread_join(m_thread, nullptr);
  m_bStarted = false;
  m_thread = pthread_t{};
}

bool UThread::StartThread() {
  if (m_bStarted) Join();
  const bool autoDelete = m_bAutoDelete;
  pthread_t thread;
  if (pthread_create(&thread, nullptr, &UThread::threadEntry, this) != 0) return false;
  if (autoDelete) {
    // Nobody joins a self-deleting thread; after this point the object may already be gone.
    pthread_detach(thread);
    return true;
  }
  m_thread = thread;
  m_bStarted = true;
  return true;
}

void* UThread::threadEntry(void* self) {
  UThread* thread = static_cast<UThread*>(self);
  const bool autoDelete = thread->m_bAutoDelete;
  thread->_Run();
  if (autoDelete) delete thread;
  return nullptr;
}
