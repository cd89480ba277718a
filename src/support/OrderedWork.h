#pragma once

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "support/PooledThread.h"

namespace pelgro {

// Forms the results of items 0 .. count - 1 with produce(i) on up to `threads` threads and
// hands them to consume strictly in order, so what consume builds is the same for any number
// of threads. At most two results per thread wait at once, so memory stays bounded however
// many items there are. An exception thrown by produce surfaces when its item's turn comes,
// so the first failing item in order is the one reported; an exception from consume stops
// the rest.
template <typename Result>
void produceInOrder(int count, int threads, const std::function<Result(int)>& produce,
                    const std::function<void(Result&)>& consume);

namespace ordered_work {

template <typename Result> struct Outcome {
    std::optional<Result> result;
    std::exception_ptr error;
};

template <typename Result>
Outcome<Result> attempt(int index, const std::function<Result(int)>& produce)
{
    Outcome<Result> outcome;
    try {
        outcome.result.emplace(produce(index));
    } catch (...) {
        outcome.error = std::current_exception();
    }
    return outcome;
}

template <typename Result> class Pipeline {
public:
    Pipeline(int count, int threads, const std::function<Result(int)>& produce)
        : count_(count)
        , window_(2 * threads)
        , produce_(produce)
    {
        for (int i = 0; i < std::min(threads, count); ++i)
            workers_.emplace_back([this] { work(); });
    }

    ~Pipeline()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        workAvailable_.notify_all();
        for (PooledThread& worker : workers_)
            worker.join();
    }

    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;

    Outcome<Result> take(int index)
    {
        Outcome<Result> outcome;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            resultReady_.wait(lock, [&] { return ready_.count(index) != 0; });
            auto it = ready_.find(index);
            outcome = std::move(it->second);
            ready_.erase(it);
            nextToTake_ = index + 1;
        }
        workAvailable_.notify_one();
        return outcome;
    }

private:
    void work()
    {
        for (;;) {
            int index;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                workAvailable_.wait(lock, [&] {
                    return stopping_ || nextToForm_ >= count_ ||
                           nextToForm_ < nextToTake_ + window_;
                });
                if (stopping_ || nextToForm_ >= count_)
                    return;
                index = nextToForm_++;
            }
            Outcome<Result> outcome = attempt(index, produce_);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                ready_[index] = std::move(outcome);
            }
            resultReady_.notify_one();
        }
    }

    const int count_;
    const int window_;
    const std::function<Result(int)>& produce_;
    std::mutex mutex_;
    std::condition_variable workAvailable_;
    std::condition_variable resultReady_;
    int nextToForm_ = 0;
    int nextToTake_ = 0;
    bool stopping_ = false;
    std::map<int, Outcome<Result>> ready_;
    std::vector<PooledThread> workers_;
};

template <typename Result>
void hand(Outcome<Result>& outcome, const std::function<void(Result&)>& consume)
{
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    consume(*outcome.result);
}

} // namespace ordered_work

template <typename Result>
void produceInOrder(int count, int threads, const std::function<Result(int)>& produce,
                    const std::function<void(Result&)>& consume)
{
    if (threads <= 1 || count <= 1) {
        for (int i = 0; i < count; ++i) {
            ordered_work::Outcome<Result> outcome = ordered_work::attempt(i, produce);
            ordered_work::hand(outcome, consume);
        }
        return;
    }
    ordered_work::Pipeline<Result> pipeline(count, threads, produce);
    for (int i = 0; i < count; ++i) {
        ordered_work::Outcome<Result> outcome = pipeline.take(i);
        ordered_work::hand(outcome, consume);
    }
}

} // namespace pelgro
