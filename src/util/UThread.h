// A thread object: derive, override _Run, set m_bRunning and call StartThread. An object with
// m_bAutoDelete set deletes itself when its run ends; an object embedded in another one clears
// the flag first and is joined by its destructor.
#pragma once

#include <atomic>
#include <pthread.h>

class UThread {
 public:
  UThread();
  virtual void _Run() {}
  virtual ~UThread();
  UThread(const UThread&) = delete;
  UThread& operator=(const UThread&) = delete;

  // Starts the body on a new thread; false when the platform refuses (the object stays idle).
  // A finished earlier run of the same object is joined first.
  bool StartThread();
  // Waits for a started run to finish (no effect when idle or self-deleting).
  void Join();

  bool m_bAutoDelete = true;
  pthread_t m_thread{};
  bool m_bStarted = false;  // m_thread holds a joinable thread
  // Keep-running flag: set by the starter, cleared by the destructor; looping bodies poll it.
  std::atomic<bool> m_bRunning{false};

 private:
  static void* threadEntry(void* self);
};
