#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>

#include "KeyRowIndex.h"
#include "WorkbookReadAhead.h"
#include "app/PooledThread.h"

namespace pelgro {

// Files the keys of the workbooks a read-ahead hands over in a thread of its own, a few
// workbooks ahead of the engine, in the order the run takes them: each prepared row gets
// the output row of its key (a key new to the run gets the next one), whether it added
// the key, and whether its workbook had the key already (KeyedRow). The lookups land all
// over the index, which outgrows the cache; here they wait for memory while the engine's
// thread walks the rows before.
//
// Keys are filed only while every workbook so far came with prepared rows: from the first
// that did not (or that could not be read) on, the workbooks are handed over as they came
// and the index is left to the engine, which then files their keys itself, as it would
// with no stage at all. Until then nothing else may touch the index; destroying the stage
// ends that.
class RowKeyStage {
public:
    // Takes indexes 0 to count - 1 from readAhead, which must outlive the stage; new keys
    // get output rows from firstRow on.
    RowKeyStage(WorkbookReadAhead& readAhead, int count, KeyRowIndex& keys, std::int32_t firstRow);
    // Abandons what is still to come.
    ~RowKeyStage();
    RowKeyStage(const RowKeyStage&) = delete;
    RowKeyStage& operator=(const RowKeyStage&) = delete;

    // As WorkbookReadAhead::take, every index in turn; the rows of a workbook whose keys were filed
    // say so (PreparedRows::keyedAhead). An error filing them is raised here, in its place.
    WorkbookReadAhead::Taken take(int index);

private:
    struct Result {
        int index = -1;
        WorkbookReadAhead::Taken taken;
        std::exception_ptr error;
    };

    void work();
    void fileKeys(PreparedRows& rows, int serial);

    WorkbookReadAhead& readAhead_;
    const int count_;
    KeyRowIndex& keys_;
    std::int32_t nextRow_;
    std::mutex mutex_;
    std::condition_variable stageWake_; // room to file ahead, or the end
    std::condition_variable takerWake_; // a workbook handed over
    std::deque<Result> ready_;          // in the order of their indexes
    bool takerWaiting_ = false;
    bool stageWaiting_ = false;
    bool stopping_ = false;
    PooledThread thread_;
};

} // namespace pelgro
