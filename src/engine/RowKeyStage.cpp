#include "RowKeyStage.h"

#include <stdexcept>

#include "PreparedWorkbook.h"
#include "app/spreadsheet/Workbook.h"

namespace pelgro {

namespace {

// Workbooks filed ahead of the engine at most. Once they are, this thread sleeps until the
// engine has taken half of them: the threads of the run go at about the same pace, and
// with less room each would wait on the others, every wait costing a wake.
constexpr std::size_t kAhead = 16;

} // namespace

RowKeyStage::RowKeyStage(WorkbookReadAhead& readAhead, int count, KeyRowIndex& keys,
                         std::int32_t firstRow)
    : readAhead_(readAhead)
    , count_(count)
    , keys_(keys)
    , nextRow_(firstRow)
{
    thread_ = PooledThread([this] { work(); });
}

RowKeyStage::~RowKeyStage()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    stageWake_.notify_all();
    readAhead_.abandon();
    thread_.join();
    // What the stage handed over but nobody took goes back to the workers that read it.
    for (Result& result : ready_)
        readAhead_.discard(std::move(result.taken));
}

WorkbookReadAhead::Taken RowKeyStage::take(int index)
{
    Result result;
    bool wake = false;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        takerWaiting_ = true;
        takerWake_.wait(lock, [&] { return !ready_.empty(); });
        takerWaiting_ = false;
        result = std::move(ready_.front());
        ready_.pop_front();
        wake = stageWaiting_ && ready_.size() <= kAhead / 2;
    }
    if (result.index != index)
        throw std::logic_error("workbooks taken out of turn from the key stage");
    if (wake)
        stageWake_.notify_one();
    if (result.error)
        std::rethrow_exception(result.error);
    return std::move(result.taken);
}

void RowKeyStage::work()
{
    bool filing = true;
    for (int index = 0; index < count_; ++index) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            stageWaiting_ = true;
            stageWake_.wait(lock, [&] { return stopping_ || ready_.size() < kAhead; });
            stageWaiting_ = false;
            if (stopping_)
                return;
        }
        Result result;
        result.index = index;
        try {
            result.taken = readAhead_.take(index);
        } catch (const WorkbookReadAhead::Abandoned&) {
            return;
        } catch (...) {
            result.error = std::current_exception();
        }
        PreparedWorkbook* prepared = result.taken.prepared.get();
        filing = filing && !result.error && prepared && prepared->rows;
        if (filing) {
            try {
                fileKeys(*prepared->rows, index);
            } catch (...) {
                // The index may hold part of the workbook's keys: the run cannot go on.
                result.error = std::current_exception();
                filing = false;
            }
        }
        bool wake = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ready_.push_back(std::move(result));
            wake = takerWaiting_;
        }
        if (wake)
            takerWake_.notify_one();
    }
}

// The same filing as the engine's, row by row, with what a row will read asked for some
// rows ahead.
void RowKeyStage::fileKeys(PreparedRows& rows, int serial)
{
    const std::size_t count = rows.keys.size();
    const auto hashAt = [&rows](std::size_t j) { return rows.keys[j].hash; };
    rows.keyed.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        keys_.prefetchStream(i, count, hashAt);
        const RowKey& key = rows.keys[i];
        const auto [index, added] = keys_.findOrAdd(rows.folded(key), key.hash, {nextRow_, serial});
        KeyedRow& keyed = rows.keyed[i];
        if (added) {
            keyed = {nextRow_++, true, false};
            continue;
        }
        KeyRowIndex::Entry& entry = keys_.entry(index);
        keyed = {entry.row, false, entry.lastSource == serial};
        entry.lastSource = serial;
    }
    rows.keyedAhead = true;
}

} // namespace pelgro
