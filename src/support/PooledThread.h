#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace pelgro {

// Runs one task on a thread of its own, as std::thread does, but takes the thread from those
// that earlier tasks have finished with, creating one only when none is free. A run starts
// dozens of threads (read-ahead workers, the output's writer, the save's helpers), one set
// after another: creating each, and unmapping its stack after it ends, costs the starting
// thread a system call under the address-space lock that every other thread's page faults
// also take. A finished thread waits for its next task instead, for the life of the process.
class PooledThread {
public:
    PooledThread() = default;
    // Starts task; throws std::system_error when no thread can be had, as std::thread does.
    // A task that throws ends the process, as on a std::thread.
    explicit PooledThread(std::function<void()> task);
    PooledThread(PooledThread&& other) noexcept = default;
    PooledThread& operator=(PooledThread&& other) noexcept;
    // Waits for the task, where std::thread would end the process instead.
    ~PooledThread();

    bool joinable() const { return task_ != nullptr; }
    // Returns once the task has ended.
    void join();

    struct Task;

private:
    std::shared_ptr<Task> task_;
};

// Has every thread the pool creates from now on call start first thing, before its first
// task (the allocator's per-thread set-up, say); nullptr for none, the default. Set it before
// the first task starts: threads already created do not call it.
void setPooledThreadStart(void (*start)());

// Calls each(i) for i = 0 .. count - 1 on this thread and up to threads - 1 pooled ones, each
// taking the next index as it comes free; returns once all are done. each must not throw.
void forEachOnThreads(std::size_t count, int threads, const std::function<void(std::size_t)>& each);

} // namespace pelgro
