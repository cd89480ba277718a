// The floor under a run: reads every workbook of a screen with PELGRO's own reader and walks
// every cell of its "data" sheet, without keys, maps or output. A run cannot be faster than
// this on the same files, so the ratio of a run's time to it shows what the engine costs.
//
// parse_floor [--threads N] FOLDER | parse_floor [--threads N] --files FILE...
//   FOLDER: every file of every immediate sub-folder, in the order a run visits them.
// Prints one line: files=… cells=… seconds=… checksum=…; exit status 1 when a file fails.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include <QString>
#include <QStringList>

#include "app/AllocatorTuning.h"
#include "app/FolderListing.h"
#include "spreadsheet/Workbook.h"
#include "spreadsheet/WorkbookFiles.h"
#include "spreadsheet/Worksheet.h"
#include "support/AppError.h"
#include "support/Value.h"

namespace {

struct Tally {
    long long cells = 0;
    // Folds every value into a sum so that the walk cannot be optimised away and two runs
    // over the same files can be checked against each other.
    double checksum = 0;
};

Tally walkDataSheet(const pelgro::Worksheet& sheet)
{
    Tally tally;
    const int rows = sheet.storedRowCount();
    for (int r = 1; r <= rows; ++r) {
        for (const pelgro::Value& v : sheet.rowCells(r)) {
            switch (v.type()) {
            case pelgro::ValueType::Empty:
                continue;
            case pelgro::ValueType::Number:
                tally.checksum += v.number();
                break;
            case pelgro::ValueType::Text:
                tally.checksum += static_cast<double>(v.text().size());
                break;
            default:
                break;
            }
            ++tally.cells;
        }
    }
    return tally;
}

QStringList screenFiles(const QString& folder)
{
    QStringList files;
    for (const QString& sub : pelgro::listSubFolders(folder))
        files += pelgro::listFiles(sub);
    return files;
}

int usage()
{
    std::fputs("usage: parse_floor [--threads N] FOLDER\n"
               "       parse_floor [--threads N] --files FILE...\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // The same allocator settings as the program's, so that the floor measures the reader alone.
    pelgro::tuneAllocator();
    int threads = 1;
    QString folder;
    QStringList files;
    bool fileMode = false;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--threads") && i + 1 < argc) {
            threads = QString::fromLocal8Bit(argv[++i]).toInt();
            if (threads < 1)
                return usage();
        } else if (arg == QLatin1String("--files")) {
            fileMode = true;
        } else if (arg.startsWith(QLatin1String("--"))) {
            return usage();
        } else if (fileMode) {
            files.append(arg);
        } else if (folder.isEmpty()) {
            folder = arg;
        } else {
            return usage();
        }
    }
    if (fileMode == !folder.isEmpty() || (fileMode && files.isEmpty()))
        return usage();

    const auto start = std::chrono::steady_clock::now();
    try {
        if (!fileMode)
            files = screenFiles(folder);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "parse_floor: %s\n", e.what());
        return 1;
    }

    std::atomic<qsizetype> next{0};
    std::atomic<bool> failed{false};
    std::mutex merge;
    Tally total;
    auto work = [&] {
        Tally mine;
        for (qsizetype i = next++; i < files.size() && !failed; i = next++) {
            try {
                const auto book = pelgro::readWorkbookFile(files[i]);
                const Tally t = walkDataSheet(book->worksheet(QStringLiteral("data")));
                mine.cells += t.cells;
                mine.checksum += t.checksum;
            } catch (const std::exception& e) {
                std::lock_guard lock(merge);
                std::fprintf(stderr, "parse_floor: %s: %s\n", qPrintable(files[i]), e.what());
                failed = true;
            }
        }
        std::lock_guard lock(merge);
        total.cells += mine.cells;
        total.checksum += mine.checksum;
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (auto& t : pool)
        t.join();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (failed)
        return 1;
    std::printf("files=%lld cells=%lld seconds=%.3f checksum=%.6f\n",
                static_cast<long long>(files.size()), total.cells, seconds, total.checksum);
    return 0;
}
