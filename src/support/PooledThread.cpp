/*
 * Runs tasks on detached threads that are kept for reuse. The constructor takes an idle Worker or
 * starts a thread in serve, puts the Task into the worker's slot and wakes it. serve runs the
 * task, returns its worker to the idle list and then sets done, which join waits for. The mutexes
 * of the pool, the worker and the task are held one at a time, not nested.
 */
#include "PooledThread.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace pelgro {

// Owner and worker share it, so notify_all in serve still has a live object when the owner has
// already returned from join.
struct PooledThread::Task {
    std::function<void()> run;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
};

namespace {

// One thread of the pool, waiting for its next task.
struct Worker {
    std::mutex mutex;
    std::condition_variable wake;
    std::shared_ptr<PooledThread::Task> task;
};

struct Pool {
    std::mutex mutex;
    std::vector<Worker*> idle;
};

std::atomic<void (*)()> threadStart{nullptr};

// Never destroyed: at exit the idle threads still wait on it.
Pool& pool()
{
    static Pool* const instance = new Pool;
    return *instance;
}

[[noreturn]] void serve(Worker* worker)
{
    if (void (*start)() = threadStart.load())
        start();
    for (;;) {
        std::shared_ptr<PooledThread::Task> task;
        {
            std::unique_lock<std::mutex> lock(worker->mutex);
            // The condition also covers a task stored before the wait began, when the notification
            // has already passed.
            worker->wake.wait(lock, [&] { return worker->task != nullptr; });
            // The move leaves the slot null, so the next wait blocks until a new task comes.
            task = std::move(worker->task);
        }
        try {
            task->run();
        } catch (...) {
            std::terminate();
        }
        task->run = nullptr; // what the task holds goes before its owner hears it has ended
        // Free again before the owner can start the next task, so that one finds it.
        {
            std::lock_guard<std::mutex> lock(pool().mutex);
            pool().idle.push_back(worker);
        }
        {
            std::lock_guard<std::mutex> lock(task->mutex);
            task->done = true;
        }
        task->ended.notify_all();
    }
}

} // namespace

PooledThread::PooledThread(std::function<void()> task)
    : task_(std::make_shared<Task>())
{
    task_->run = std::move(task);
    Worker* worker = nullptr;
    {
        std::lock_guard<std::mutex> lock(pool().mutex);
        if (!pool().idle.empty()) {
            worker = pool().idle.back();
            pool().idle.pop_back();
        }
    }
    if (!worker) {
        auto fresh = std::make_unique<Worker>();
        // Until the thread has started, fresh owns the worker and frees it if std::thread throws.
        std::thread(serve, fresh.get()).detach();
        worker = fresh.release();
    }
    {
        std::lock_guard<std::mutex> lock(worker->mutex);
        worker->task = task_;
    }
    worker->wake.notify_one();
}

PooledThread& PooledThread::operator=(PooledThread&& other) noexcept
{
    if (this != &other) {
        // Waits for the task held so far, which would otherwise run on with no owner to join it.
        join();
        task_ = std::move(other.task_);
    }
    return *this;
}

PooledThread::~PooledThread()
{
    join();
}

void setPooledThreadStart(void (*start)())
{
    threadStart.store(start);
}

void forEachOnThreads(std::size_t count, int threads, const std::function<void(std::size_t)>& each)
{
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < count; i = next++)
            each(i);
    };
    // The calling thread is one of them.
    const std::size_t helpers =
        std::min(count, static_cast<std::size_t>(std::max(threads, 1))) - (count == 0 ? 0 : 1);
    // Declared after next, so if starting a helper throws, the helpers already running are joined
    // while next still exists. helpers leaves out the calling thread: 3 indices and 8 threads give
    // 2, and no indices give 0.
    std::vector<PooledThread> pool;
    for (std::size_t t = 0; t < helpers; ++t)
        pool.emplace_back(work);
    work();
    for (PooledThread& thread : pool)
        thread.join();
}

void PooledThread::join()
{
    if (!task_)
        return;
    {
        std::unique_lock<std::mutex> lock(task_->mutex);
        task_->ended.wait(lock, [&] { return task_->done; });
    }
    // The lock has to be gone by now, since this may destroy the mutex. A second join then returns
    // at once.
    task_.reset();
}

} // namespace pelgro
