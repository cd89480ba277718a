// The read-ahead must hand over every workbook in order, whatever the pace of the taker:
// workers that have filled the window sleep, and a worker left asleep would hang the run.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "spreadsheet/Workbook.h"
#include "engine/WorkbookReadAhead.h"
#include "support/AppError.h"

using namespace pelgro;

namespace {

// Paths that do not exist read fast, each failing with an error that names it, so a long
// run of them shows the order of the hand-over.
QStringList missingPaths(int count)
{
    QStringList paths;
    for (int i = 0; i < count; ++i)
        paths << QStringLiteral("/nonexistent-folder/book-%1.xls").arg(i);
    return paths;
}

} // namespace

TEST(WorkbookReadAhead, HandsOverEveryWorkbookInOrderWhateverThePaceOfTheTaker)
{
    constexpr int kPaths = 400;
    const QStringList paths = missingPaths(kPaths);
    struct Pace {
        const char* name;
        int pauseEvery; // 0: never pauses
    };
    for (int workers : {1, 3, 13}) {
        for (const Pace pace : {Pace{"fast", 0}, Pace{"pausing", 7}, Pace{"slow", 1}}) {
            SCOPED_TRACE(testing::Message() << workers << " workers, " << pace.name << " taker");
            WorkbookReadAhead readAhead(paths, workers);
            for (int i = 0; i < kPaths; ++i) {
                // A pause lets the workers fill the window and fall asleep.
                if (pace.pauseEvery > 0 && i % pace.pauseEvery == 0)
                    std::this_thread::sleep_for(std::chrono::microseconds(300));
                try {
                    readAhead.take(i);
                    ADD_FAILURE() << "no error for " << i;
                } catch (const AppError& e) {
                    ASSERT_TRUE(e.description().contains(paths[i])) << e.what();
                }
            }
        }
    }
}
