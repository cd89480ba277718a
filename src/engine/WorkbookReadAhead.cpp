#include "WorkbookReadAhead.h"

#include <algorithm>

#include "app/spreadsheet/Workbook.h"
#include "app/spreadsheet/WorkbookFiles.h"

namespace pelgro {

WorkbookReadAhead::WorkbookReadAhead(QStringList paths, int jobs, Prepare prepare)
    : paths_(std::move(paths))
    , window_(2 * std::max(jobs, 1))
    , wakeRoom_(std::max(1, jobs / 4))
    , prepare_(std::move(prepare))
{
    const int workers = std::min(std::max(jobs, 1), static_cast<int>(paths_.size()));
    for (int i = 0; i < workers; ++i)
        workers_.emplace_back([this] { work(); });
}

WorkbookReadAhead::~WorkbookReadAhead()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    workerWake_.notify_all();
    for (PooledThread& worker : workers_)
        worker.join();
}

bool WorkbookReadAhead::canRead() const
{
    return nextToRead_ < paths_.size() && nextToRead_ < nextToTake_ + window_;
}

WorkbookReadAhead::Taken WorkbookReadAhead::take(int index)
{
    Result result;
    bool room = false;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (ready_.count(index) == 0) {
            awaited_ = index;
            takerWake_.wait(lock, [&] { return ready_.count(index) != 0; });
            awaited_ = -1;
        }
        auto it = ready_.find(index);
        result = std::move(it->second);
        ready_.erase(it);
        nextToTake_ = index + 1;
        // With few read ahead a worker is woken whatever the room, so the run never waits on
        // workers left asleep.
        room = canRead()
               && (nextToTake_ + window_ - nextToRead_ >= wakeRoom_
                   || static_cast<int>(ready_.size()) < wakeRoom_);
    }
    if (room)
        workerWake_.notify_one();
    if (result.error)
        std::rethrow_exception(result.error);
    return std::move(result.taken);
}

// While files remain to be read, the worker that the next take wakes frees what was
// discarded before it reads on, so a discard costs no wake-up of its own.
void WorkbookReadAhead::discard(Taken done)
{
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        discarded_.push_back(std::move(done));
        wake = nextToRead_ >= paths_.size();
    }
    if (wake)
        workerWake_.notify_one();
}

void WorkbookReadAhead::work()
{
    for (;;) {
        std::vector<Taken> toFree;
        int index = -1;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            workerWake_.wait(lock, [&] { return stopping_ || !discarded_.empty() || canRead(); });
            if (stopping_)
                return;
            if (!discarded_.empty())
                toFree.swap(discarded_);
            else
                index = nextToRead_++;
        }
        if (index < 0)
            continue; // toFree goes here, outside the lock
        Result result;
        try {
            result.taken.workbook = readWorkbookFile(paths_[index]);
        } catch (...) {
            result.error = std::current_exception();
        }
        if (result.taken.workbook && prepare_) {
            try {
                result.taken.prepared = prepare_(*result.taken.workbook);
            } catch (...) {
                // The engine works the workbook out itself when nothing was prepared.
            }
        }
        bool awaited = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ready_[index] = std::move(result);
            awaited = index == awaited_;
        }
        if (awaited)
            takerWake_.notify_one();
    }
}

} // namespace pelgro
