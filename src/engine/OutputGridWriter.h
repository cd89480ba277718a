#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

#include "PreparedWorkbook.h"
#include "app/PooledThread.h"
#include "support/Value.h"

namespace pelgro {

class OutputGrid;

// Moves the cells the engine has placed into the output grid on a thread of its own, a
// workbook at a time and strictly in the order the engine handed them over, so the grid
// ends as the engine's own writes would have left it. The engine's thread then only decides
// where each cell goes; the stores that land all over the grid, and the memory they first
// touch, are this thread's. Nothing else may touch the grid until finish() has returned.
class OutputGridWriter {
public:
    struct Move {
        std::int32_t row;
        std::int32_t column;
        Value* from; // moved from: a cell of cells or of values
    };
    // One workbook's cells, with what they are moved from.
    struct Batch {
        std::unique_ptr<PreparedWorkbook> cells;
        int cellsReader = -1;     // the read-ahead worker that prepared cells
        std::deque<Value> values; // cells the engine formed itself
        std::vector<Move> moves;

        void add(std::int32_t row, int column, Value* from)
        {
            moves.push_back({row, column, from});
        }
        void add(std::int32_t row, int column, Value value)
        {
            values.push_back(std::move(value));
            add(row, column, &values.back());
        }
    };

    explicit OutputGridWriter(OutputGrid& grid);
    // Abandons what is still to be moved.
    ~OutputGridWriter();
    OutputGridWriter(const OutputGridWriter&) = delete;
    OutputGridWriter& operator=(const OutputGridWriter&) = delete;

    // Queues a batch; waits while several are queued, so memory stays bounded. Returns the
    // batches moved since the last call, their moves and values emptied but their cells
    // still held: the cells were made on the thread that prepared them, which frees them
    // fastest, and freeing them here would slow the writer to below the engine's pace.
    std::vector<Batch> post(Batch batch);
    // Returns once every batch posted has been moved; rethrows what moving one raised.
    void finish();

private:
    void work();

    OutputGrid& grid_;
    std::mutex mutex_;
    std::condition_variable writerWake_;
    std::condition_variable posterWake_;
    std::deque<Batch> queue_;
    std::vector<Batch> moved_;
    bool writing_ = false;
    bool finishing_ = false;
    bool stopping_ = false;
    std::exception_ptr failure_;
    PooledThread thread_;
};

} // namespace pelgro
