// EngineThreadQueue: a mutex-guarded list that is swapped out whole at each drain, so tasks
// run outside the lock and may post again.
#include "engine/thread/EngineThreadQueue.h"

#include <utility>

namespace ve {

EngineThreadQueue& EngineThreadQueue::instance() {
    static EngineThreadQueue queue;
    return queue;
}

void EngineThreadQueue::post(Task task) {
    if (!task) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tasks.push_back(std::move(task));
}

std::size_t EngineThreadQueue::drain() {
    std::vector<Task> batch;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        batch.swap(m_tasks);
    }
    for (Task& task : batch) {
        task();
    }
    return batch.size();
}

std::size_t EngineThreadQueue::pendingCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_tasks.size();
}

void EngineThreadQueue::clear() {
    std::vector<Task> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        dropped.swap(m_tasks);
    }
    // Destroyed outside the lock: a captured object's destructor may post again.
}

}  // namespace ve
