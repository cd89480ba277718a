// Reading ahead on worker threads must not change anything the user sees.
#include "EngineFixture.h"

#include <QFile>

#include "app/settings/basSettings.h"
#include "engine/clsPELGRO.h"

using namespace pelgro;
using namespace pelgro::testing;

namespace {

// What one run leaves for the user to see, copied out of the fixture so that the next run can
// reuse events and prompts.
struct RunRecord {
    bool finished = false;
    QStringList prompts;
    QStringList messages;
    QStringList errors;
    int processed = 0;
    Grid output;
};

} // namespace

class EngineReadAhead : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        setFolderMode();
        setStructure({QStringLiteral("Plate"), QStringLiteral("Well")},
                     {QStringLiteral("Well"), QStringLiteral("Plate")});
        for (int day = 1; day <= 4; ++day) {
            for (int rep = 1; rep <= 3; ++rep)
                writeWorkbook(screenFile(day, rep), {plateSheet(plateRows(day, rep))});
        }
        // The twelve workbooks are written now and the queue emptied, because tests replace some
        // of them on disk. Left in pending, they would be written again at the first run and undo
        // the replacement.
        writeWorkbooks(pending);
        pending.clear();
    }

    static QString screenFile(int day, int rep)
    {
        return QStringLiteral("screen/day%1/S-%1-%2.xls").arg(day).arg(rep);
    }
    // The plate number is the day, so days share no keys while the three replicates of a day share
    // all 20. The value tells where a cell came from: day 2, replicate 2, well W3 gives 200 + 20 +
    // 3 = 223.
    static std::vector<Row> plateRows(int day, int rep)
    {
        std::vector<Row> rows;
        for (int w = 0; w < 20; ++w)
            rows.push_back(
                {day, QStringLiteral("W%1").arg(w), QStringLiteral("c"), day * 100 + rep * 10 + w});
        return rows;
    }

    // Clears what the previous run left before starting, so that two records can be compared as
    // they are. The answers and eventTurns of the prompts are not reset; a test that depends on
    // them does so itself before each call.
    RunRecord record(int readAheadJobs)
    {
        jobs = readAheadJobs;
        events = RecordingEvents();
        prompts->shown.clear();
        // Without this, a run that writes nothing would be credited with the output of the run
        // before it.
        QFile::remove(outputPath());
        RunRecord r;
        r.finished = runFolder();
        r.prompts = shownPrompts();
        r.messages = events.messages;
        r.errors = events.errors;
        r.processed = events.processed;
        if (QFile::exists(outputPath()))
            r.output = output();
        return r;
    }

    // Takes the run without read-ahead as the reference and compares every field of the record
    // with it. It holds for runs that stop as well as for runs that finish.
    void expectSameForAnyJobs()
    {
        const RunRecord serial = record(0);
        // One worker reads ahead at 2 jobs, several at 8 and 12.
        for (int n : {2, 8, 12}) {
            SCOPED_TRACE(n);
            const RunRecord parallel = record(n);
            EXPECT_EQ(parallel.finished, serial.finished);
            EXPECT_EQ(parallel.prompts, serial.prompts);
            EXPECT_EQ(parallel.messages, serial.messages);
            EXPECT_EQ(parallel.errors, serial.errors);
            EXPECT_EQ(parallel.processed, serial.processed);
            EXPECT_EQ(parallel.output, serial.output);
        }
    }
};

TEST_F(EngineReadAhead, AWholeRunIsTheSame)
{
    expectSameForAnyJobs();
    // One header row plus 4 days of 20 wells; the replicates add columns, not rows.
    EXPECT_EQ(record(8).output.size(), 81u);
}

TEST_F(EngineReadAhead, AnUnreadableWorkbookIsReportedWhenTheRunReachesIt)
{
    QFile broken(path(QStringLiteral("screen/day2/S-2-2.xls")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("broken");
    broken.close();
    expectSameForAnyJobs();
    // Three workbooks of day 1 and S-2-1 come before the broken one, and nothing after it is
    // counted.
    EXPECT_EQ(record(8).processed, 4);
}

TEST_F(EngineReadAhead, AStopIsTheSame)
{
    clsPELGRO* running = nullptr;
    // run() builds a new engine each time, so the pointer is taken afresh before each run and is
    // valid only during it.
    beforeRun = [&](clsPELGRO& engine) { running = &engine; };
    prompts->onProcessEvents = [&] {
        // Requests a stop at turn 5, and again at 105 and so on if the run is still going.
        if (prompts->eventTurns % 100 == 5)
            running->StopProcess();
    };
    prompts->answers = {};
    // Called before each run: the turn count must start from 0 again for the request to fall at
    // the same point.
    auto answerStop = [&] {
        prompts->answers = {QStringLiteral("Yes, Stop.")};
        prompts->eventTurns = 0;
    };
    answerStop();
    const RunRecord serial = record(0);
    EXPECT_TRUE(serial.finished);
    EXPECT_EQ(serial.processed, 4);
    for (int n : {8, 12}) {
        SCOPED_TRACE(n);
        answerStop();
        const RunRecord parallel = record(n);
        EXPECT_EQ(parallel.output, serial.output);
        EXPECT_EQ(parallel.prompts, serial.prompts);
        EXPECT_EQ(parallel.processed, serial.processed);
    }
}

// A workbook without a key column has no rows worked out ahead: from it on the engine files
// the keys itself, after the workbooks whose keys were filed ahead of it.
TEST_F(EngineReadAhead, AWorkbookWithoutAKeyColumnHandsTheKeysBackToTheEngine)
{
    const QStringList lacksWell = {QStringLiteral("Plate"), QStringLiteral("Compound ID"),
                                   QStringLiteral("Delta OD")};
    std::vector<Row> rows;
    // With no Well column the plate number alone must keep the keys apart, so each row gets its
    // own, 1000 to 1019.
    for (int w = 0; w < 20; ++w)
        rows.push_back({1000 + w, QStringLiteral("c"), 500 + w});
    writeWorkbook(screenFile(2, 2), {dataSheet(lacksWell, rows)});
    writeWorkbooks(pending);
    pending.clear();
    expectSameForAnyJobs();
    const RunRecord serial = record(0);
    EXPECT_TRUE(serial.finished);
    // Header, the 80 usual keys and the 20 new ones make 101. Day 2 keeps its 20 keys through
    // replicates 1 and 3.
    EXPECT_EQ(serial.output.size(), 101u); // its 20 keys are new to the run
}

// Workbooks whose rows cannot be worked out ahead, and the checks that stop a run: each is
// found by the engine itself at the same row, with the same message, for any number of
// workers.
TEST_F(EngineReadAhead, WhatStopsARunIsTheSame)
{
    const QStringList plateHeader = {QStringLiteral("Plate"), QStringLiteral("Well"),
                                     QStringLiteral("Compound ID"), QStringLiteral("Delta OD")};
    std::vector<Row> repeated = plateRows(2, 2);
    // "w3" repeats the "W3" at index 3, since keys ignore case; it stands in the middle so that
    // good rows precede the failure.
    repeated.insert(repeated.begin() + 12, Row{2, QStringLiteral("w3"), QStringLiteral("c"), 1});
    // The rows of plate 1 go into a file named S-2-2, so they count as replicate 2 and meet the
    // keys that S-1-2 has already filled.
    std::vector<Row> dayOneAgain = plateRows(1, 1);
    const QStringList lacksWell = {QStringLiteral("Plate"), QStringLiteral("Compound ID"),
                                   QStringLiteral("Delta OD")};
    const QStringList wellTwice = plateHeader + QStringList{QStringLiteral("well")};
    const QStringList lacksData = {QStringLiteral("Plate"), QStringLiteral("Well"),
                                   QStringLiteral("Compound ID")};
    // Empty keys keep the Plate and Well structure from SetUp. firstPrompt is just the beginning
    // of the expected text.
    struct Case {
        const char* name;
        std::vector<SheetSpec> day2rep2;
        QStringList keys;
        const char* firstPrompt;
    };
    const Case cases[] = {
        {"a key twice in one workbook", {plateSheet(repeated)}, {}, "Duplicate key in file "},
        {"a key and replication met before",
         {dataSheet(plateHeader, dayOneAgain)},
         {},
         "The same key, with the same"},
        {"a key column the workbook lacks",
         {dataSheet(lacksWell, plateRows(2, 2))},
         {},
         "Duplicate key in file "},
        {"a derived key column",
         {dataSheet(plateHeader, plateRows(2, 2), QStringLiteral("no-date"))},
         {QStringLiteral("Plate"), QStringLiteral("Well"), QStringLiteral("Date")},
         "Problem occurred while trying to extract the date"},
        {"a header naming a column twice",
         {dataSheet(wellTwice, plateRows(2, 2))},
         {},
         "An error occurred while processing"},
        {"no data sheet",
         {{QStringLiteral("Sheet1"), {{1}}}},
         {},
         "No \"data\" sheet found in file "},
        {"no data column",
         {dataSheet(lacksData, plateRows(2, 2))},
         {},
         "An error occurred while processing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.keys.isEmpty())
            setStructure(c.keys, {QStringLiteral("Well"), QStringLiteral("Plate")});
        writeWorkbook(screenFile(2, 2), c.day2rep2);
        writeWorkbooks(pending);
        pending.clear();
        expectSameForAnyJobs();
        const RunRecord serial = record(0);
        EXPECT_FALSE(serial.finished);
        ASSERT_FALSE(serial.prompts.isEmpty());
        EXPECT_TRUE(serial.prompts.first().startsWith(QString::fromUtf8(c.firstPrompt)))
            << serial.prompts.first().toStdString();
        EXPECT_EQ(serial.processed, 4); // the workbook that stops the run is the fifth
        // Puts the usual columns back, since the settings outlive the case that changed them.
        setStructure({QStringLiteral("Plate"), QStringLiteral("Well")},
                     {QStringLiteral("Well"), QStringLiteral("Plate")});
    }
}
