// Work formed on several threads and handed over in order.
#include "support/OrderedWork.h"

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace pelgro;

namespace {

// Later items are formed faster, so that they are ready before earlier ones.
int slowForEarlyItems(int i)
{
    std::this_thread::sleep_for(std::chrono::microseconds(200 * (i % 5)));
    return i * i;
}

} // namespace

TEST(OrderedWork, HandsResultsOverInOrderForAnyNumberOfThreads)
{
    for (int threads : {1, 2, 8}) {
        std::vector<int> got;
        produceInOrder<int>(40, threads, slowForEarlyItems, [&](int& v) { got.push_back(v); });
        ASSERT_EQ(got.size(), 40u) << threads;
        for (int i = 0; i < 40; ++i)
            EXPECT_EQ(got[static_cast<std::size_t>(i)], i * i) << threads;
    }
}

TEST(OrderedWork, TheFirstFailingItemInOrderIsReportedAfterThoseBeforeIt)
{
    for (int threads : {1, 4}) {
        std::vector<int> got;
        try {
            produceInOrder<int>(
                30, threads,
                [](int i) {
                    // Item 21 fails at once, item 12 only after a while.
                    if (i == 12) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                        throw std::runtime_error("item 12");
                    }
                    if (i == 21)
                        throw std::runtime_error("item 21");
                    return i;
                },
                [&](int& v) { got.push_back(v); });
            FAIL() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "item 12") << threads;
        }
        EXPECT_EQ(got.size(), 12u) << threads;
    }
}

TEST(OrderedWork, AFailingConsumerStopsTheRest)
{
    std::atomic<int> formed{0};
    EXPECT_THROW(produceInOrder<int>(
                     1000, 4,
                     [&](int i) {
                         ++formed;
                         return i;
                     },
                     [](int& v) {
                         if (v == 3)
                             throw std::runtime_error("consumer");
                     }),
                 std::runtime_error);
    // At most two items per thread are formed ahead of the one that failed.
    EXPECT_LE(formed.load(), 4 + 2 * 4 + 1);
}
