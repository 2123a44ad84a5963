// EngineThreadQueue: hands work from any thread to the engine thread. Other threads post
// functions; the director drains the queue once per frame on the engine thread.
// Leans on the standard library only.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace ve {

class EngineThreadQueue {
public:
    using Task = std::function<void()>;

    static EngineThreadQueue& instance();

    // Safe from any thread. The task runs on the engine thread at the next drain.
    void post(Task task);

    // Engine thread only: runs every task posted before this call, in posting order. Tasks
    // posted while draining (also by the tasks themselves) wait for the next drain, so one
    // frame never loops forever. Returns how many tasks ran.
    std::size_t drain();

    std::size_t pendingCount() const;

    // Drops every pending task without running it (tests, shutdown).
    void clear();

private:
    EngineThreadQueue() = default;

    mutable std::mutex m_mutex;
    std::vector<Task> m_tasks;
};

}  // namespace ve
