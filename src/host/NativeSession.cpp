// NativeSession: a generation counter under one mutex. A posted task carries the generation
// it was posted in and runs only while that generation is the running one.
#include "host/NativeSession.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/thread/EngineThreadQueue.h"

namespace {
std::mutex g_lock;
uint64_t g_generation = 0;  // the session now running or last run
bool g_running = false;
std::thread::id g_engineThread;
std::atomic<bool> g_cloudReset{false};

bool current(uint64_t generation) {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_running && g_generation == generation;
}
}  // namespace

void nativeSessionStarted(bool cloudReset) {
  std::lock_guard<std::mutex> lock(g_lock);
  ++g_generation;
  g_running = true;
  g_engineThread = std::this_thread::get_id();
  g_cloudReset = cloudReset;
}

void nativeSessionStopped() {
  std::lock_guard<std::mutex> lock(g_lock);
  g_running = false;
  g_engineThread = std::thread::id();
}

bool nativeSessionRunning() {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_running;
}

bool onEngineThread() {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_running && g_engineThread == std::this_thread::get_id();
}

bool runInNativeSession(std::function<void()> work) {
  uint64_t generation = 0;
  bool here = false;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    if (!g_running) return false;
    generation = g_generation;
    here = g_engineThread == std::this_thread::get_id();
  }
  if (here) {
    work();
    return true;
  }
  ve::EngineThreadQueue::instance().post([generation, work = std::move(work)] {
    if (current(generation)) work();
  });
  return true;
}

bool nativeSessionCloudReset() { return g_cloudReset; }

void setNativeSessionCloudReset(bool value) { g_cloudReset = value; }
