#include "OutputGridWriter.h"

#include <utility>

#include "OutputGrid.h"

namespace pelgro {

namespace {

// Batches queued at most before post() waits for the writer. The writer goes at about the
// engine's pace but stalls now and then for a millisecond or more (fresh memory for the grid,
// a late wake); with room for 16, a medium screen's engine thread spent about 4 ms of its run
// waiting here. A batch holds only the cells it moves, a few tens of kilobytes.
constexpr std::size_t kMaxQueued = 64;
// Batches queued before the writer is woken; room for many times as many, so that the
// engine's thread seldom waits for the writer.
constexpr std::size_t kWakeAt = 4;

} // namespace

OutputGridWriter::OutputGridWriter(OutputGrid& grid)
    : grid_(grid)
{
    thread_ = PooledThread([this] { work(); });
}

OutputGridWriter::~OutputGridWriter()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    writerWake_.notify_all();
    thread_.join();
}

// The writer is woken once several batches wait, not for each: a wake costs the engine's
// thread a system call, and the writer, once awake, takes all that wait.
std::vector<OutputGridWriter::Batch> OutputGridWriter::post(Batch batch)
{
    bool wake = false;
    std::vector<Batch> moved;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        posterWake_.wait(lock, [&] { return queue_.size() < kMaxQueued; });
        queue_.push_back(std::move(batch));
        wake = !writing_ && queue_.size() >= kWakeAt;
        moved.swap(moved_);
    }
    if (wake)
        writerWake_.notify_one();
    return moved;
}

void OutputGridWriter::finish()
{
    std::unique_lock<std::mutex> lock(mutex_);
    finishing_ = true;
    writerWake_.notify_one();
    posterWake_.wait(lock, [&] { return queue_.empty() && !writing_; });
    finishing_ = false;
    if (failure_)
        std::rethrow_exception(std::exchange(failure_, nullptr));
}

void OutputGridWriter::work()
{
    for (;;) {
        std::deque<Batch> batches;
        bool failed = false;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            writerWake_.wait(lock, [&] {
                return stopping_ || queue_.size() >= kWakeAt || (finishing_ && !queue_.empty());
            });
            if (stopping_)
                return;
            batches.swap(queue_);
            writing_ = true;
            failed = failure_ != nullptr;
        }
        posterWake_.notify_all();
        std::exception_ptr failure;
        // After a failure the rest is only freed: the run reports it and keeps no output.
        if (!failed) {
            try {
                for (Batch& batch : batches) {
                    for (const Move& move : batch.moves)
                        grid_.setCell(move.row, move.column, std::move(*move.from));
                }
            } catch (...) {
                failure = std::current_exception();
            }
        }
        for (Batch& batch : batches) {
            batch.moves.clear();
            batch.values.clear();
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (Batch& batch : batches)
                moved_.push_back(std::move(batch));
            writing_ = false;
            if (failure && !failure_)
                failure_ = failure;
        }
        posterWake_.notify_all();
    }
}

} // namespace pelgro
