#include "WorkbookReadAhead.h"

#include <algorithm>

#include "app/spreadsheet/Workbook.h"
#include "app/spreadsheet/WorkbookFiles.h"

namespace pelgro {

WorkbookReadAhead::WorkbookReadAhead(QStringList paths, int jobs)
    : paths_(std::move(paths))
    , window_(2 * std::max(jobs, 1))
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
    changed_.notify_all();
    for (std::thread& worker : workers_)
        worker.join();
}

std::unique_ptr<Workbook> WorkbookReadAhead::take(int index)
{
    Result result;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return ready_.count(index) != 0; });
        auto it = ready_.find(index);
        result = std::move(it->second);
        ready_.erase(it);
        nextToTake_ = index + 1;
    }
    changed_.notify_all();
    if (result.error)
        std::rethrow_exception(result.error);
    return std::move(result.workbook);
}

void WorkbookReadAhead::work()
{
    for (;;) {
        int index;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [&] {
                return stopping_ || nextToRead_ >= paths_.size() || nextToRead_ < nextToTake_ + window_;
            });
            if (stopping_ || nextToRead_ >= paths_.size())
                return;
            index = nextToRead_++;
        }
        Result result;
        try {
            result.workbook = readWorkbookFile(paths_[index]);
        } catch (...) {
            result.error = std::current_exception();
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ready_[index] = std::move(result);
        }
        changed_.notify_all();
    }
}

} // namespace pelgro
