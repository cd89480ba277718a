#include "OrderedDeflate.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <vector>

#include "app/PooledThread.h"

namespace pelgro::xlsx {

namespace {

struct Result {
    DeflatedBlock block;
    std::exception_ptr error;
};

Result compress(int index, int count, const std::function<void(int, std::string&)>& produce)
{
    Result result;
    try {
        std::string data;
        produce(index, data);
        result.block = deflateBlock(data, index == count - 1);
    } catch (...) {
        result.error = std::current_exception();
    }
    return result;
}

class Pipeline {
public:
    Pipeline(int count, int threads, const std::function<void(int, std::string&)>& produce)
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

    Result take(int index)
    {
        Result result;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            resultReady_.wait(lock, [&] { return ready_.count(index) != 0; });
            auto it = ready_.find(index);
            result = std::move(it->second);
            ready_.erase(it);
            nextToTake_ = index + 1;
        }
        workAvailable_.notify_one();
        return result;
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
            Result result = compress(index, count_, produce_);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                ready_[index] = std::move(result);
            }
            resultReady_.notify_one();
        }
    }

    const int count_;
    const int window_;
    const std::function<void(int, std::string&)>& produce_;
    std::mutex mutex_;
    std::condition_variable workAvailable_;
    std::condition_variable resultReady_;
    int nextToForm_ = 0;
    int nextToTake_ = 0;
    bool stopping_ = false;
    std::map<int, Result> ready_;
    std::vector<PooledThread> workers_;
};

} // namespace

void deflateInOrder(int count, int threads, const std::function<void(int, std::string&)>& produce,
                    const std::function<void(const DeflatedBlock&)>& consume)
{
    if (threads <= 1 || count <= 1) {
        for (int i = 0; i < count; ++i) {
            Result result = compress(i, count, produce);
            if (result.error)
                std::rethrow_exception(result.error);
            consume(result.block);
        }
        return;
    }
    Pipeline pipeline(count, threads, produce);
    for (int i = 0; i < count; ++i) {
        Result result = pipeline.take(i);
        if (result.error)
            std::rethrow_exception(result.error);
        consume(result.block);
    }
}

} // namespace pelgro::xlsx
