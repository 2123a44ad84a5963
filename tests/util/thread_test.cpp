// Threads and mutexes: embedded threads are joined, self-deleting ones clean up after themselves.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "util/UMutex.h"
#include "util/UThread.h"

namespace {
// These tests run UThread in its two ownership modes: objects the test owns, with m_bAutoDelete
// off, and a heap object left to delete itself after its run. Counter threads work on one total
// under one UMutex, so both pointers must be set before StartThread. Looping runs until the
// destructor clears the flag it polls.
struct Counter : UThread {
  UMutex* mutex = nullptr;
  int* total = nullptr;
  void _Run() override {
    for (int i = 0; i < 10000; ++i) {
      mutex->Lock();
      ++*total;
      mutex->Unlock();
    }
  }
};

std::atomic<int> g_destroyed{0};
struct SelfDeleting : UThread {
  ~SelfDeleting() override { ++g_destroyed; }
};

struct Looping : UThread {
  std::atomic<int> rounds{0};
  void _Run() override {
    while (m_bRunning) {
      ++rounds;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
};
}  // namespace

TEST(Thread, EmbeddedThreadsShareAMutexAndJoin) {
  UMutex mutex;
  int total = 0;
  Counter a, b;
  for (Counter* c : {&a, &b}) {
    c->mutex = &mutex;
    c->total = &total;
    c->m_bAutoDelete = false;
    ASSERT_TRUE(c->StartThread());
  }
  a.Join();
  b.Join();
  // Two bodies of 10000 increments each; an update lost between the threads would leave less.
  EXPECT_EQ(total, 20000);
  ASSERT_TRUE(a.StartThread()) << "an embedded thread can run again";
  a.Join();
  EXPECT_EQ(total, 30000);
}

TEST(Thread, AutoDeleteThreadDestroysItself) {
  g_destroyed = 0;
  ASSERT_TRUE((new SelfDeleting)->StartThread());
  // There is no object left to join, so poll for up to 2000 waits of 1 ms.
  for (int i = 0; i < 2000 && g_destroyed == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(g_destroyed, 1);
}

TEST(Thread, DestructorStopsALoopingBody) {
  auto* looping = new Looping;
  looping->m_bAutoDelete = false;
  // Set before the start, since _Run leaves at once when it finds the flag false.
  looping->m_bRunning = true;
  ASSERT_TRUE(looping->StartThread());
  while (looping->rounds == 0) std::this_thread::yield();
  delete looping;  // clears the run flag and joins; returning at all is the test
  SUCCEED();
}
