#pragma once

#include <condition_variable>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <QStringList>

namespace pelgro {

class Workbook;

// Reads the workbooks of a run ahead of the engine on worker threads, in the order the run
// will take them, with at most two per worker read but not yet taken, so memory stays
// bounded. The engine takes them strictly in order; a file that failed to read gives its
// error only when it is taken, so what the user sees does not depend on the number of
// workers. Destroying the object abandons the reads still to come.
class WorkbookReadAhead {
public:
    WorkbookReadAhead(QStringList paths, int jobs);
    ~WorkbookReadAhead();
    WorkbookReadAhead(const WorkbookReadAhead&) = delete;
    WorkbookReadAhead& operator=(const WorkbookReadAhead&) = delete;

    // The workbook read from paths[index] (indexes are taken in increasing order, each one
    // of the paths given), or the error reading it raised.
    std::unique_ptr<Workbook> take(int index);

private:
    struct Result {
        std::unique_ptr<Workbook> workbook;
        std::exception_ptr error;
    };

    void work();

    const QStringList paths_;
    const int window_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int nextToRead_ = 0;
    int nextToTake_ = 0;
    bool stopping_ = false;
    std::map<int, Result> ready_;
    std::vector<std::thread> workers_;
};

} // namespace pelgro
