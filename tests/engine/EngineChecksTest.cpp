// The checks that stop a run with a message, and what a stopped or failed run leaves.
#include "EngineFixture.h"

#include <QFile>

#include "app/settings/basSettings.h"

using namespace pelgro;
using namespace pelgro::testing;

namespace {

QString shortFolder(const QTemporaryDir& root, const QString& sub)
{
    return QStringLiteral("/.../") + root.path().section(QLatin1Char('/'), -1) + QLatin1Char('/') + sub + QLatin1Char('/');
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class EngineChecks : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        setFilesMode();
        setStructure({QStringLiteral("Plate"), QStringLiteral("Well")}, {QStringLiteral("Well")});
        // A previous output that no failed run may touch.
        QFile previous(outputPath());
        ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
        previous.write("previous output");
    }
    void expectOutputUntouched() { EXPECT_EQ(fileBytes(outputPath()), QByteArray("previous output")); }
};

TEST_F(EngineChecks, DuplicateKeyInOneFile)
{
    writeWorkbook(QStringLiteral("screen/d-1-1.xls"), {plateSheet({{1, QStringLiteral("A01"), QStringLiteral("c"), 1},
                                                                  {1, QStringLiteral("a01"), QStringLiteral("c"), 1}})});
    EXPECT_FALSE(runFiles({QStringLiteral("screen/d-1-1.xls")}));
    ASSERT_EQ(prompts->shown.size(), 1u);
    const auto& shown = prompts->shown[0];
    EXPECT_EQ(shown.prompt, QStringLiteral("Duplicate key in file \r\n'") + shortFolder(root, QStringLiteral("screen"))
                                + QStringLiteral("d-1-1.xls'\r\n\r\nKey name:   Plate=1;Well=a01;"));
    EXPECT_EQ(shown.buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(shown.icon, 8);
    EXPECT_EQ(shown.sound, 1);
    EXPECT_EQ(prompts->titles.first(), QStringLiteral("PELGRO"));
    expectOutputUntouched();
}

// A key is a duplicate only within one workbook, also when an earlier workbook brought it;
// with and without reading ahead, as the workbook's keys are then built elsewhere.
TEST_F(EngineChecks, DuplicateKeyInALaterFileIsToldWhereItRepeats)
{
    writeWorkbook(QStringLiteral("screen/a-1-1.xls"),
                  {plateSheet({{1, QStringLiteral("A01"), QStringLiteral("c"), 1}})});
    writeWorkbook(QStringLiteral("screen/b-1-2.xls"),
                  {plateSheet({{1, QStringLiteral("a01"), QStringLiteral("c"), 2},
                               {1, QStringLiteral("B01"), QStringLiteral("c"), 3}})});
    writeWorkbook(QStringLiteral("screen/c-1-3.xls"),
                  {plateSheet({{1, QStringLiteral("B01"), QStringLiteral("c"), 4},
                               {1, QStringLiteral("C01"), QStringLiteral("c"), 5},
                               {1, QStringLiteral("A01"), QStringLiteral("c"), 6},
                               {1, QStringLiteral("b01"), QStringLiteral("c"), 7}})});
    for (int readAhead : {0, 4}) {
        SCOPED_TRACE(readAhead);
        jobs = readAhead;
        prompts->shown.clear();
        EXPECT_FALSE(
            runFiles({QStringLiteral("screen/a-1-1.xls"), QStringLiteral("screen/b-1-2.xls"),
                      QStringLiteral("screen/c-1-3.xls")}));
        ASSERT_EQ(prompts->shown.size(), 1u);
        EXPECT_EQ(prompts->shown[0].prompt,
                  QStringLiteral("Duplicate key in file \r\n'") +
                      shortFolder(root, QStringLiteral("screen")) +
                      QStringLiteral("c-1-3.xls'\r\n\r\nKey name:   Plate=1;Well=b01;"));
        expectOutputUntouched();
    }
}

TEST_F(EngineChecks, SameKeySameReplicationInTwoFilesNamesTheSecond)
{
    writeWorkbook(QStringLiteral("screen/a-1-2.xls"), {plateSheet({{1, QStringLiteral("A01"), QStringLiteral("c"), 1}})});
    writeWorkbook(QStringLiteral("screen/b-1-2.xls"), {plateSheet({{1, QStringLiteral("A01"), QStringLiteral("c"), 5}})});
    EXPECT_FALSE(runFiles({QStringLiteral("screen/a-1-2.xls"), QStringLiteral("screen/b-1-2.xls")}));
    ASSERT_EQ(prompts->shown.size(), 1u);
    const auto& shown = prompts->shown[0];
    EXPECT_EQ(shown.prompt,
              QStringLiteral("The same key, with the same replication number was found in different files, "
                             "and data would be overwritten. Please check that all key fields are truely "
                             "unique.\r\n\r\nCurrent file: ")
                  + shortFolder(root, QStringLiteral("screen"))
                  + QStringLiteral("b-1-2.xls\r\n\r\nKey name:   Plate=1;Well=A01;"));
    EXPECT_EQ(shown.sound, 7);
    EXPECT_EQ(events.errors.size(), 1);
    expectOutputUntouched();
}

// A replicate cell left empty or only spaces may be filled by a later workbook; one that
// holds a value may not, whichever thread moves the cells into the output.
TEST_F(EngineChecks, OnlyABlankReplicateCellMayBeFilledLater)
{
    writeWorkbook(QStringLiteral("screen/a-1-2.xls"),
                  {plateSheet({{1, QStringLiteral("A01"), QStringLiteral("c"), QString()},
                               {1, QStringLiteral("A02"), QStringLiteral("c"), QStringLiteral("  ")},
                               {1, QStringLiteral("A03"), QStringLiteral("c"), 5}})});
    writeWorkbook(QStringLiteral("screen/b-1-2.xls"),
                  {plateSheet({{1, QStringLiteral("A01"), QStringLiteral("c"), 1},
                               {1, QStringLiteral("A02"), QStringLiteral("c"), 2}})});
    writeWorkbook(QStringLiteral("screen/c-1-2.xls"),
                  {plateSheet({{1, QStringLiteral("A03"), QStringLiteral("c"), 7}})});
    const QStringList filled = {QStringLiteral("screen/a-1-2.xls"), QStringLiteral("screen/b-1-2.xls")};
    for (int readAhead : {0, 2, 8}) {
        SCOPED_TRACE(readAhead);
        jobs = readAhead;
        prompts->shown.clear();
        ASSERT_TRUE(runFiles(filled));
        EXPECT_TRUE(prompts->shown.empty());
        const Grid grid = output();
        ASSERT_EQ(grid.size(), 4u);
        EXPECT_EQ(grid[1][0], QStringLiteral("A01"));
        EXPECT_EQ(grid[1][1], QStringLiteral("1"));
        EXPECT_EQ(grid[2][1], QStringLiteral("2"));
        EXPECT_EQ(grid[3][1], QStringLiteral("5"));

        EXPECT_FALSE(runFiles(filled + QStringList{QStringLiteral("screen/c-1-2.xls")}));
        ASSERT_EQ(prompts->shown.size(), 1u);
        EXPECT_TRUE(prompts->shown[0].prompt.startsWith(QStringLiteral("The same key, with the same")));
        EXPECT_TRUE(prompts->shown[0].prompt.endsWith(QStringLiteral("Key name:   Plate=1;Well=A03;")));
    }
}

TEST_F(EngineChecks, BadReplicationNumbersStopBeforeAnyRow)
{
    for (const char* name :
         {"ABC-3-2b.xls", "ABC-3-.xls", "ABC-3-0.xls", "ABC-3-70000.xls", "ABC-3-1e1.xls"}) {
        SCOPED_TRACE(name);
        prompts->shown.clear();
        const QString file = QStringLiteral("screen/") + QString::fromUtf8(name);
        writeWorkbook(file, {plateSheet({{1, QStringLiteral("A01"), QStringLiteral("c"), 1}})});
        EXPECT_FALSE(runFiles({file}));
        ASSERT_EQ(prompts->shown.size(), 1u);
        EXPECT_EQ(prompts->shown[0].prompt,
                  QStringLiteral("Could not extract replication number from file. Please make sure filenames "
                                 "are in format \"<XXX>-<X>-<REPLICATION-NUM>.xls\".\r\n\r\nFilename: ")
                      + shortFolder(root, QStringLiteral("screen")) + QString::fromUtf8(name));
        expectOutputUntouched();
    }
}

TEST_F(EngineChecks, BadA1DateOnlyMattersWhenDateIsUsed)
{
    writeWorkbook(QStringLiteral("screen/a-1-1.xls"),
                  {dataSheet({QStringLiteral("Plate"), QStringLiteral("Well"), QStringLiteral("Delta OD")},
                             {{1, QStringLiteral("A01"), 1}}, QStringLiteral("12/05/2002"))});
    EXPECT_TRUE(runFiles({QStringLiteral("screen/a-1-1.xls")}));
    EXPECT_TRUE(prompts->shown.empty());

    setStructure({QStringLiteral("Well")}, {QStringLiteral("Well"), QStringLiteral("Date")});
    EXPECT_FALSE(runFiles({QStringLiteral("screen/a-1-1.xls")}));
    ASSERT_EQ(prompts->shown.size(), 1u);
    EXPECT_EQ(prompts->shown[0].prompt,
              QStringLiteral("Problem occurred while trying to extract the date from Column \"A1\".Please make "
                             "sure date format is as required.\r\n\r\nFilename: ")
                  + shortFolder(root, QStringLiteral("screen")) + QStringLiteral("a-1-1.xls"));
}

TEST_F(EngineChecks, MissingDataSheet)
{
    writeWorkbook(QStringLiteral("screen/a-1-1.xls"), {plateSheet({{1, QStringLiteral("A01"), QStringLiteral("c"), 1}})});
    writeWorkbook(QStringLiteral("screen/b-1-2.xls"), {{QStringLiteral("Sheet1"), {{1}}}});
    EXPECT_FALSE(runFiles({QStringLiteral("screen/a-1-1.xls"), QStringLiteral("screen/b-1-2.xls")}));
    ASSERT_EQ(prompts->shown.size(), 1u);
    EXPECT_EQ(prompts->shown[0].prompt, QStringLiteral("No \"data\" sheet found in file ")
                                            + shortFolder(root, QStringLiteral("screen")) + QStringLiteral("b-1-2.xls"));
    EXPECT_EQ(prompts->shown[0].icon, 8);
    expectOutputUntouched();
}

TEST_F(EngineChecks, StructureMismatchBeforeAnythingIsWritten)
{
    setStructure({QStringLiteral("Plate"), QStringLiteral("Barcode")}, {QStringLiteral("Well")});
    writeWorkbook(QStringLiteral("screen/a-1-1.xls"), {plateSheet({{1, QStringLiteral("A01"), QStringLiteral("c"), 1}})});
    EXPECT_FALSE(runFiles({QStringLiteral("screen/a-1-1.xls")}));
    ASSERT_EQ(prompts->shown.size(), 1u);
    EXPECT_EQ(prompts->shown[0].prompt, QStringLiteral("Please check structure settings before start.\r\n\r\n"
                                                       "File used for format check:\r\n\r\n")
                                            + shortFolder(root, QStringLiteral("screen")) + QStringLiteral("a-1-1.xls"));
    EXPECT_EQ(prompts->shown[0].icon, 27);
    EXPECT_EQ(events.messages.size(), 0);
    expectOutputUntouched();
}

TEST_F(EngineChecks, UnreadableWorkbookIsReportedUnderProcessFile)
{
    writeWorkbook(QStringLiteral("screen/a-1-1.xls"), {plateSheet({{1, QStringLiteral("A01"), QStringLiteral("c"), 1}})});
    writeWorkbooks(pending);
    pending.clear();
    QFile broken(path(QStringLiteral("screen/b-1-2.xls")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("this is not a workbook");
    broken.close();
    EXPECT_FALSE(runFiles({QStringLiteral("screen/a-1-1.xls"), QStringLiteral("screen/b-1-2.xls")}));
    ASSERT_EQ(prompts->shown.size(), 1u);
    EXPECT_TRUE(prompts->shown[0].standard);
    EXPECT_EQ(prompts->shown[0].prompt, QStringLiteral("An error occurred while processing the file ")
                                            + shortFolder(root, QStringLiteral("screen")) + QStringLiteral("b-1-2.xls"));
    EXPECT_TRUE(logText().contains(QStringLiteral("Caught by      : frmMain.ProcessFile\r\n")));
    EXPECT_TRUE(logText().contains(QStringLiteral("b-1-2.xls")));
    expectOutputUntouched();
}

class EngineFolderChecks : public EngineChecks {
protected:
    void SetUp() override
    {
        EngineChecks::SetUp();
        setFolderMode();
    }
};

TEST_F(EngineFolderChecks, EmptySecondSubFolderCancelsWithNoOutput)
{
    writeWorkbook(QStringLiteral("screen/day1/a-1-1.xls"), {plateSheet({{1, QStringLiteral("A01"), QStringLiteral("c"), 1}})});
    QDir().mkpath(path(QStringLiteral("screen/day2")));
    EXPECT_FALSE(runFolder());
    ASSERT_EQ(prompts->shown.size(), 1u);
    EXPECT_EQ(prompts->shown[0].prompt,
              QStringLiteral("The sub-folder \"day2\" is empty. Please make sure all sub-folders of chosen "
                             "processing folder have files in them."));
    EXPECT_EQ(events.processed, 1);
    expectOutputUntouched();
}

TEST_F(EngineFolderChecks, EmptyFirstSubFolderLeavesNoSample)
{
    QDir().mkpath(path(QStringLiteral("screen/day1")));
    writeWorkbook(QStringLiteral("screen/day2/a-1-1.xls"), {plateSheet({{1, QStringLiteral("A01"), QStringLiteral("c"), 1}})});
    EXPECT_FALSE(runFolder());
    ASSERT_EQ(prompts->shown.size(), 1u);
    EXPECT_EQ(prompts->shown[0].prompt,
              QStringLiteral("No file could be used in order to determine structure of file. Please make sure "
                             "you have files in all sub-folders of chosen processing folder."));
    expectOutputUntouched();
}

TEST_F(EngineFolderChecks, AFolderNameThatIsNoSheetNameIsReportedUnderProcessFolders)
{
    writeWorkbook(QStringLiteral("bad[name]/day1/a-1-1.xls"), {plateSheet({{1, QStringLiteral("A01"), QStringLiteral("c"), 1}})});
    EXPECT_FALSE(runFolder(QStringLiteral("bad[name]")));
    ASSERT_EQ(prompts->shown.size(), 1u);
    EXPECT_EQ(prompts->shown[0].prompt,
              QStringLiteral("An error occurred in procedure \"frmMain.ProcessFolders\".\r\n\r\n"
                             "The Error has been written to a log file."));
    EXPECT_TRUE(logText().contains(QStringLiteral("bad[name]")));
    expectOutputUntouched();
}

// Saving over a workbook of the run would destroy it, however the output path reaches it.
TEST_F(EngineChecks, AnOutputThatIsOneOfTheWorkbooksIsRefusedBeforeAnythingIsRead)
{
    writeWorkbooks({{path(QStringLiteral("screen/day1/a-1-1.xls")),
                     {plateSheet({{1, QStringLiteral("A01"), QStringLiteral("c"), 1}})}},
                    {path(QStringLiteral("screen/day1/a-1-2.xls")),
                     {plateSheet({{1, QStringLiteral("A01"), QStringLiteral("c"), 2}})}}});
    ASSERT_TRUE(QFile::link(path(QStringLiteral("screen/day1")), path(QStringLiteral("linked"))));
    const QByteArray original = fileBytes(path(QStringLiteral("screen/day1/a-1-2.xls")));
    ASSERT_FALSE(original.isEmpty());
    struct Case {
        const char* output;
        bool folderMode;
    };
    for (const Case& c : {Case{"screen/day1/a-1-2.xls", false}, Case{"linked/a-1-2.xls", false},
                          Case{"screen/day1/../day1/a-1-2.xls", true}}) {
        SCOPED_TRACE(c.output);
        prompts->shown.clear();
        const QString output = path(QString::fromUtf8(c.output));
        basSettings::SetOutputFilePath(output);
        if (c.folderMode)
            setFolderMode();
        EXPECT_FALSE(c.folderMode ? runFolder()
                                  : runFiles({QStringLiteral("screen/day1/a-1-1.xls"),
                                              QStringLiteral("screen/day1/a-1-2.xls")}));
        ASSERT_EQ(prompts->shown.size(), 1u);
        EXPECT_EQ(prompts->shown[0].prompt,
                  QStringLiteral("The output file \"") + output +
                      QStringLiteral("\" is one of the workbooks to process.\r\n\r\n"
                                     "Please choose another output file."));
        EXPECT_EQ(prompts->shown[0].icon, 8);
        EXPECT_EQ(fileBytes(path(QStringLiteral("screen/day1/a-1-2.xls"))), original);
    }
}
