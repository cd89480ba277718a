// Threads taken from a pool: each task runs apart from its starter, joining waits for it, and a
// thread whose task has ended serves the next one.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "support/PooledThread.h"

using namespace pelgro;

TEST(PooledThread, RunsEachTaskOnAThreadOfItsOwnAndReusesFinishedOnes)
{
    std::atomic<int> ran{0};
    std::set<std::thread::id> first;
    std::mutex mutex;
    {
        // Eight tasks that wait for each other can only finish on eight threads at once.
        std::atomic<int> arrived{0};
        std::vector<PooledThread> threads;
        for (int i = 0; i < 8; ++i)
            threads.emplace_back([&] {
                ++arrived;
                while (arrived.load() < 8)
                    std::this_thread::yield();
                std::lock_guard<std::mutex> lock(mutex);
                first.insert(std::this_thread::get_id());
                ++ran;
            });
        for (PooledThread& thread : threads)
            thread.join();
        EXPECT_EQ(ran.load(), 8);
        EXPECT_FALSE(threads[0].joinable());
    }
    EXPECT_EQ(first.size(), 8u);
    EXPECT_EQ(first.count(std::this_thread::get_id()), 0u);

    // Once they have ended, later tasks run on the same threads.
    for (int round = 0; round < 20; ++round) {
        std::thread::id id;
        PooledThread thread([&] { id = std::this_thread::get_id(); });
        thread.join();
        EXPECT_EQ(first.count(id), 1u) << round;
    }

    // Destroying or assigning over a running one waits for its task.
    std::atomic<bool> done{false};
    {
        PooledThread thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            done = true;
        });
    }
    EXPECT_TRUE(done.load());
    done = false;
    PooledThread assigned([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        done = true;
    });
    assigned = PooledThread([] {});
    EXPECT_TRUE(done.load());
}

TEST(PooledThread, ForEachOnThreadsCallsEveryIndexOnce)
{
    for (std::size_t count : {0, 1, 5, 300}) {
        for (int threads : {1, 4, 64}) {
            std::vector<std::atomic<int>> calls(count);
            forEachOnThreads(count, threads, [&](std::size_t i) { ++calls[i]; });
            for (std::size_t i = 0; i < count; ++i)
                ASSERT_EQ(calls[i].load(), 1) << count << " " << threads << " " << i;
        }
    }
}
