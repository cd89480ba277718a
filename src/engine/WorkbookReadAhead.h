#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <QStringList>

#include "PreparedWorkbook.h"
#include "support/PooledThread.h"

namespace pelgro {

class Workbook;

// Reads the workbooks of a run ahead of the engine on worker threads, in the order the run
// will take them, with at most two per worker read but not yet taken, so memory stays
// bounded. The engine takes them strictly in order; a file that failed to read gives its
// error only when it is taken, so what the user sees does not depend on the number of
// workers. Destroying the object abandons the reads still to come.
class WorkbookReadAhead {
public:
    // Works out what the engine needs of a workbook just read, on the worker that read it;
    // returns nullptr when it cannot, and must not show anything or touch the engine's state.
    using Prepare = std::function<std::unique_ptr<PreparedWorkbook>(const Workbook&)>;

    struct Taken {
        std::unique_ptr<Workbook> workbook;
        std::unique_ptr<PreparedWorkbook> prepared; // null when prepare gave none
        int reader = -1;                            // the worker that read it
        QByteArray sha256;                          // of the file's bytes, when the reads hash them
    };

    // hash: each worker also takes the SHA-256 of the bytes it read, while it holds them.
    WorkbookReadAhead(QStringList paths, int jobs, Prepare prepare = {}, bool hash = false);
    ~WorkbookReadAhead();
    WorkbookReadAhead(const WorkbookReadAhead&) = delete;
    WorkbookReadAhead& operator=(const WorkbookReadAhead&) = delete;

    // The workbook read from paths[index] (indexes are taken in increasing order, each one
    // of the paths given) with what was prepared of it, or the error reading it raised.
    // Throws Abandoned once abandon() has been called.
    Taken take(int index);

    // Stops the reads still to come and makes a take() waiting, or still to come, throw
    // Abandoned: for a taker on another thread that is itself being stopped.
    struct Abandoned : std::exception {
        const char* what() const noexcept override { return "the read-ahead was abandoned"; }
    };
    void abandon();

    // Hands back a workbook the engine is done with, or the cells prepared of it, so that
    // the worker that read it frees them: freeing thousands of cells is work the engine's
    // thread need not wait for, and memory freed by another thread than the one that took
    // it costs both threads a lock of the allocator's. The worker frees them when it next
    // wakes, or when the object is destroyed, before it ends. What no worker read is freed
    // here and now.
    void discard(Taken done);

private:
    struct Result {
        Taken taken;
        std::exception_ptr error;
    };

    void work(int worker);
    bool canRead() const;

    const QStringList paths_;
    const int window_;
    // Taking a workbook wakes a worker once this much room has opened, or while fewer than
    // this many are read ahead: a woken worker reads on while there is room, so workers are
    // woken a fraction as often as workbooks are taken. Each wake costs the waking thread a
    // system call and, on a virtual machine, tens of microseconds of sending the woken
    // processor an interrupt: the engine's thread wakes one worker at a time, and a woken
    // worker that leaves room behind it wakes the next.
    const int wakeRoom_;
    const Prepare prepare_;
    const bool hash_;
    std::mutex mutex_;
    // Workers wait on this for room to read, something to free, or the end.
    std::condition_variable workerWake_;
    // The taker waits on this for the index it asked for; only that index wakes it.
    std::condition_variable takerWake_;
    int nextToRead_ = 0;
    int nextToTake_ = 0;
    int awaited_ = -1; // the index the taker is waiting for, -1 while it is not waiting
    bool stopping_ = false;
    bool abandoned_ = false;
    int sleeping_ = 0;         // workers waiting on workerWake_
    bool wakePending_ = false; // a worker has been woken and has not yet run: none more is
    std::map<int, Result> ready_;
    std::vector<std::vector<Taken>> discarded_; // by the worker that frees them
    std::vector<PooledThread> workers_;
};

} // namespace pelgro
