// Reading ahead on worker threads must not change anything the user sees.
#include "EngineFixture.h"

#include <QFile>

#include "app/settings/basSettings.h"
#include "engine/clsPELGRO.h"

using namespace pelgro;
using namespace pelgro::testing;

namespace {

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
        setStructure({QStringLiteral("Plate"), QStringLiteral("Well")}, {QStringLiteral("Well"), QStringLiteral("Plate")});
        for (int day = 1; day <= 4; ++day) {
            for (int rep = 1; rep <= 3; ++rep) {
                std::vector<Row> rows;
                for (int w = 0; w < 20; ++w)
                    rows.push_back({day, QStringLiteral("W%1").arg(w), QStringLiteral("c"), day * 100 + rep * 10 + w});
                writeWorkbook(QStringLiteral("screen/day%1/S-%1-%2.xls").arg(day).arg(rep), {plateSheet(rows)});
            }
        }
        writeWorkbooks(pending);
        pending.clear();
    }

    RunRecord record(int readAheadJobs)
    {
        jobs = readAheadJobs;
        events = RecordingEvents();
        prompts->shown.clear();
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

    void expectSameForAnyJobs()
    {
        const RunRecord serial = record(0);
        for (int n : {2, 8}) {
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
    EXPECT_EQ(record(8).output.size(), 81u);
}

TEST_F(EngineReadAhead, AnUnreadableWorkbookIsReportedWhenTheRunReachesIt)
{
    QFile broken(path(QStringLiteral("screen/day2/S-2-2.xls")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("broken");
    broken.close();
    expectSameForAnyJobs();
    EXPECT_EQ(record(8).processed, 4);
}

TEST_F(EngineReadAhead, AStopIsTheSame)
{
    clsPELGRO* running = nullptr;
    beforeRun = [&](clsPELGRO& engine) { running = &engine; };
    prompts->onProcessEvents = [&] {
        if (prompts->eventTurns % 100 == 5)
            running->StopProcess();
    };
    prompts->answers = {};
    auto answerStop = [&] { prompts->answers = {QStringLiteral("Yes, Stop.")}; prompts->eventTurns = 0; };
    answerStop();
    const RunRecord serial = record(0);
    answerStop();
    const RunRecord parallel = record(8);
    EXPECT_TRUE(serial.finished);
    EXPECT_EQ(parallel.output, serial.output);
    EXPECT_EQ(parallel.prompts, serial.prompts);
    EXPECT_EQ(serial.processed, 4);
}
