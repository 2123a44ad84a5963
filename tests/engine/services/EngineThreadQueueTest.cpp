// EngineThreadQueue: tasks from many threads all run, on the draining thread, in each
// poster's order; tasks posted while draining wait for the next drain.
#include <gtest/gtest.h>

#include <thread>

#include "engine/thread/EngineThreadQueue.h"

namespace ve {
namespace {

TEST(EngineThreadQueueTest, TasksFromManyThreadsRunOnTheDrainingThreadInPostingOrder) {
    EngineThreadQueue& queue = EngineThreadQueue::instance();
    queue.clear();
    constexpr int kThreads = 4;
    constexpr int kTasks = 500;
    std::vector<std::vector<int>> seen(kThreads);
    std::vector<std::thread::id> ranOn;
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([&, t] {
            for (int i = 0; i < kTasks; ++i) {
                queue.post([&, t, i] {
                    seen[t].push_back(i);
                    ranOn.push_back(std::this_thread::get_id());
                });
            }
        });
    }
    std::size_t ran = 0;
    while (ran < std::size_t(kThreads) * kTasks) {  // drain while the posters still post
        ran += queue.drain();
        std::this_thread::yield();
    }
    for (std::thread& poster : posters) {
        poster.join();
    }
    EXPECT_EQ(queue.drain(), 0u);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), std::size_t(kTasks));
        for (int i = 0; i < kTasks; ++i) {
            ASSERT_EQ(seen[t][i], i);
        }
    }
    for (std::thread::id id : ranOn) {
        ASSERT_EQ(id, std::this_thread::get_id());
    }
}

TEST(EngineThreadQueueTest, ATaskPostedWhileDrainingRunsAtTheNextDrain) {
    EngineThreadQueue& queue = EngineThreadQueue::instance();
    queue.clear();
    int runs = 0;
    std::function<void()> again = [&] {
        ++runs;
        queue.post(again);  // a task that always re-posts must not hang one frame
    };
    queue.post(again);
    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(queue.pendingCount(), 1u);
    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_EQ(runs, 2);
    queue.clear();
    EXPECT_EQ(queue.drain(), 0u);
}

}  // namespace
}  // namespace ve
