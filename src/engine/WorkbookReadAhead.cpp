#include "WorkbookReadAhead.h"

#include <algorithm>

#include "spreadsheet/Workbook.h"
#include "spreadsheet/WorkbookFiles.h"

namespace pelgro {

WorkbookReadAhead::WorkbookReadAhead(QStringList paths, int jobs, Prepare prepare, bool hash)
    : paths_(std::move(paths))
    , window_(2 * std::max(jobs, 1))
    , wakeRoom_(std::max(1, jobs / 4))
    , prepare_(std::move(prepare))
    , hash_(hash)
{
    const int workers = std::min(std::max(jobs, 1), static_cast<int>(paths_.size()));
    discarded_.resize(static_cast<std::size_t>(workers));
    for (int i = 0; i < workers; ++i)
        workers_.emplace_back([this, i] { work(i); });
}

WorkbookReadAhead::~WorkbookReadAhead()
{
    abandon();
    for (PooledThread& worker : workers_)
        worker.join();
}

void WorkbookReadAhead::abandon()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        abandoned_ = true;
    }
    workerWake_.notify_all();
    takerWake_.notify_all();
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
        if (ready_.count(index) == 0 && !abandoned_) {
            awaited_ = index;
            takerWake_.wait(lock, [&] { return ready_.count(index) != 0 || abandoned_; });
            awaited_ = -1;
        }
        if (abandoned_)
            throw Abandoned();
        auto it = ready_.find(index);
        result = std::move(it->second);
        ready_.erase(it);
        nextToTake_ = index + 1;
        // With few read ahead a worker is woken whatever the room, so the run never waits on
        // workers left asleep.
        room = canRead() && sleeping_ > 0 && !wakePending_ &&
               (nextToTake_ + window_ - nextToRead_ >= wakeRoom_ ||
                static_cast<int>(ready_.size()) < wakeRoom_);
        if (room)
            wakePending_ = true;
    }
    if (room)
        workerWake_.notify_one();
    if (result.error)
        std::rethrow_exception(result.error);
    return std::move(result.taken);
}

// No worker is woken for it: each frees its own at its next wake, before it reads on, and at
// the end. What waits so is bounded: a worker that sleeps reads nothing more, so what it
// still has to free is part of what it read before.
void WorkbookReadAhead::discard(Taken done)
{
    const auto reader = static_cast<std::size_t>(done.reader);
    if (done.reader < 0 || reader >= discarded_.size())
        return; // done goes here
    std::lock_guard<std::mutex> lock(mutex_);
    discarded_[reader].push_back(std::move(done));
}

void WorkbookReadAhead::work(int worker)
{
    std::vector<Taken>& mine = discarded_[static_cast<std::size_t>(worker)];
    for (;;) {
        std::vector<Taken> toFree;
        int index = -1;
        bool stopping = false;
        bool passOn = false;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            while (!stopping_ && mine.empty() && !canRead()) {
                ++sleeping_;
                workerWake_.wait(lock);
                --sleeping_;
                wakePending_ = false;
            }
            stopping = stopping_;
            if (!mine.empty()) {
                toFree.swap(mine);
            } else if (!stopping) {
                index = nextToRead_++;
                // More room than this read fills: the next worker is woken from here, so the
                // engine's thread need not.
                passOn = canRead() && sleeping_ > 0 && !wakePending_ &&
                         nextToTake_ + window_ - nextToRead_ >= wakeRoom_;
                if (passOn)
                    wakePending_ = true;
            }
        }
        if (passOn)
            workerWake_.notify_one();
        toFree.clear(); // outside the lock
        if (stopping)
            return;
        if (index < 0)
            continue;
        Result result;
        try {
            result.taken.workbook =
                readWorkbookFile(paths_[index], hash_ ? &result.taken.sha256 : nullptr);
        } catch (...) {
            result.error = std::current_exception();
        }
        result.taken.reader = worker;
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
