// The checks that stop a run with a message, and what a stopped or failed run leaves.
#include "EngineFixture.h"

#include <QFile>

#include "app/settings/basSettings.h"

using namespace pelgro;
using namespace pelgro::testing;

namespace {

// Gives the folder as the engine's messages shorten it: only the last part of the temporary
// folder's path is kept behind "/.../". With a root of /tmp/abc and sub "screen" the result is
// "/.../abc/screen/". The trailing slash is included, so callers append just the file name.
QString shortFolder(const QTemporaryDir& root, const QString& sub)
{
    return QStringLiteral("/.../") + root.path().section(QLatin1Char('/'), -1) + QLatin1Char('/') +
           sub + QLatin1Char('/');
}

// A file that cannot be opened gives an empty array, the same as an empty file. Comparing with
// non-empty bytes therefore also fails when the file is gone, but two unreadable files would
// compare equal.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces whatever the file held, as WriteOnly truncates it. The function returns void because
// ASSERT_TRUE needs that; a failed assertion marks the test as failed but leaves only this helper,
// so the calling test runs on. The bytes reach the disk when f closes at the end of the scope.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Plate, c2 .. c<outputs>, Delta OD: the first outputs columns are the output columns.
QStringList wideHeader(int outputs)
{
    QStringList header{QStringLiteral("Plate")};
    // Starts at 2 because "Plate" is already the first output column: wideHeader(3) gives Plate,
    // c2, c3. The "Delta OD" header is not added here; callers append it for the input sheet and
    // pass the bare list as output columns.
    for (int c = 2; c <= outputs; ++c)
        header.append(QStringLiteral("c%1").arg(c));
    return header;
}

// Plate = key, then the numbers of the other columns, then the data value.
std::vector<Row> oneWideRow(int key, int outputs)
{
    Row row{key};
    // Must run over the same range as the loop in wideHeader, or the values slip under the wrong
    // headers. For key 7 and 3 outputs the row is 7, 2, 3, 0.5, one cell longer than the output
    // columns.
    for (int c = 2; c <= outputs; ++c)
        row.emplace_back(c);
    row.emplace_back(0.5);
    return {row};
}

// Both ends are included, so keyRows(40001, 65535) gives 25,535 rows and keyRows(65536, 65536)
// gives one. The keys are distinct numbers, each with the data value 1.
std::vector<Row> keyRows(int first, int last)
{
    std::vector<Row> rows;
    for (int key = first; key <= last; ++key)
        rows.push_back({key, 1});
    return rows;
}

// The general prompt for a failure outside a single workbook. It does not tell the cause, so a
// test that expects it has to look for the cause in the log.
const QString kProcessFoldersPrompt =
    QStringLiteral("An error occurred in procedure \"frmMain.ProcessFolders\".\r\n\r\n"
                   "The Error has been written to a log file.");

} // namespace

// Starts each test in files mode with Plate and Well as the key, Well as the single output column,
// and a file already standing at the output path. A test that needs another structure, mode or
// output path sets it after this.
class EngineChecks : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        setFilesMode();
        setStructure({QStringLiteral("Plate"), QStringLiteral("Well")}, {QStringLiteral("Well")});
        // A previous output that no failed run may touch.
        QFile previous(outputPath());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // the previous output it is to compare.
        ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
        // The bytes need not form a workbook, as they are only compared. They must stay the same
        // as those in expectOutputUntouched. The space after \x04 also ends the hex escape.
        previous.write("PK\x03\x04 previous output");
    }
    // Compares the whole content, so a deleted, emptied or rewritten output fails alike. It looks
    // at outputPath() alone: a test that sends the output elsewhere must compare that file itself,
    // and it does not fit after a run that succeeded in writing here.
    void expectOutputUntouched()
    {
        EXPECT_EQ(fileBytes(outputPath()), QByteArray("PK\x03\x04 previous output"));
    }
};

// A01 and a01 are one key, as case does not count. The message quotes the key as the repeating row
// spells it, hence Well=a01 and not Well=A01.
TEST_F(EngineChecks, DuplicateKeyInOneFile)
{
    writeWorkbook(QStringLiteral("screen/d-1-1.xls"),
                  {plateSheet({{1, QStringLiteral("A01"), QStringLiteral("c"), 1},
                               {1, QStringLiteral("a01"), QStringLiteral("c"), 1}})});
    EXPECT_FALSE(runFiles({QStringLiteral("screen/d-1-1.xls")}));
    // An assertion rather than an expectation, because shown[0] is read next and would be out of
    // range if no prompt had come.
    ASSERT_EQ(prompts->shown.size(), 1u);
    const auto& shown = prompts->shown[0];
    EXPECT_EQ(shown.prompt, QStringLiteral("Duplicate key in file \r\n'") +
                                shortFolder(root, QStringLiteral("screen")) +
                                QStringLiteral("d-1-1.xls'\r\n\r\nKey name:   Plate=1;Well=a01;"));
    EXPECT_EQ(shown.buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(shown.icon, 8);
    EXPECT_EQ(shown.sound, 1);
    EXPECT_EQ(prompts->titles.first(), QStringLiteral("PELGRO"));
    expectOutputUntouched();
}

// A key of twenty thousand characters is quoted by its first few hundred in the message.
TEST_F(EngineChecks, ARunawayDuplicateKeyIsQuotedShort)
{
    const QString well(20000, QLatin1Char('W'));
    writeWorkbook(
        QStringLiteral("screen/d-1-1.xls"),
        {plateSheet({{1, well, QStringLiteral("c"), 1}, {1, well, QStringLiteral("c"), 1}})});
    EXPECT_FALSE(runFiles({QStringLiteral("screen/d-1-1.xls")}));
    ASSERT_EQ(prompts->shown.size(), 1u);
    // The quoted key is 300 characters and then "...": "Plate=1;Well=" takes 13 of them, which
    // leaves 287 of the 20,000 W's. The key's closing ";" falls in the part cut off.
    EXPECT_EQ(prompts->shown[0].prompt,
              QStringLiteral("Duplicate key in file \r\n'") +
                  shortFolder(root, QStringLiteral("screen")) +
                  QStringLiteral("d-1-1.xls'\r\n\r\nKey name:   Plate=1;Well=") +
                  QString(287, QLatin1Char('W')) + QStringLiteral("..."));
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
    // The first B01 and the A01 here repeat keys of the earlier workbooks, which is allowed, as
    // this is replication 3 and those were 2 and 1. Only the last row, b01, repeats a key within
    // this workbook, so the message must quote that spelling.
    writeWorkbook(QStringLiteral("screen/c-1-3.xls"),
                  {plateSheet({{1, QStringLiteral("B01"), QStringLiteral("c"), 4},
                               {1, QStringLiteral("C01"), QStringLiteral("c"), 5},
                               {1, QStringLiteral("A01"), QStringLiteral("c"), 6},
                               {1, QStringLiteral("b01"), QStringLiteral("c"), 7}})});
    for (int readAhead : {0, 4}) {
        SCOPED_TRACE(readAhead);
        jobs = readAhead;
        // Emptied so that the count and shown[0] below speak of this round's run alone.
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

// Both names end in -2, so both workbooks claim the replication 2 cell of key A01, the first with
// 1 and the second with 5. The run must stop rather than let the later value win, and the file it
// names is the one being processed when the clash shows.
TEST_F(EngineChecks, SameKeySameReplicationInTwoFilesNamesTheSecond)
{
    writeWorkbook(QStringLiteral("screen/a-1-2.xls"),
                  {plateSheet({{1, QStringLiteral("A01"), QStringLiteral("c"), 1}})});
    writeWorkbook(QStringLiteral("screen/b-1-2.xls"),
                  {plateSheet({{1, QStringLiteral("A01"), QStringLiteral("c"), 5}})});
    EXPECT_FALSE(
        runFiles({QStringLiteral("screen/a-1-2.xls"), QStringLiteral("screen/b-1-2.xls")}));
    ASSERT_EQ(prompts->shown.size(), 1u);
    const auto& shown = prompts->shown[0];
    EXPECT_EQ(shown.prompt,
              QStringLiteral(
                  "The same key, with the same replication number was found in different files, "
                  "and data would be overwritten. Please check that all key fields are truely "
                  "unique.\r\n\r\nCurrent file: ") +
                  shortFolder(root, QStringLiteral("screen")) +
                  QStringLiteral("b-1-2.xls\r\n\r\nKey name:   Plate=1;Well=A01;"));
    EXPECT_EQ(shown.sound, 7);
    EXPECT_EQ(events.errors.size(), 1);
    expectOutputUntouched();
}

// A replicate cell left empty or only spaces may be filled by a later workbook; one that
// holds a value may not, whichever thread moves the cells into the output.
TEST_F(EngineChecks, OnlyABlankReplicateCellMayBeFilledLater)
{
    // The three rows are the three states of a replicate cell: A01 is empty, A02 holds two spaces
    // and A03 holds a value. The next workbook fills the first two under the same replication
    // number; the third workbook tries the last.
    writeWorkbook(
        QStringLiteral("screen/a-1-2.xls"),
        {plateSheet({{1, QStringLiteral("A01"), QStringLiteral("c"), QString()},
                     {1, QStringLiteral("A02"), QStringLiteral("c"), QStringLiteral("  ")},
                     {1, QStringLiteral("A03"), QStringLiteral("c"), 5}})});
    writeWorkbook(QStringLiteral("screen/b-1-2.xls"),
                  {plateSheet({{1, QStringLiteral("A01"), QStringLiteral("c"), 1},
                               {1, QStringLiteral("A02"), QStringLiteral("c"), 2}})});
    writeWorkbook(QStringLiteral("screen/c-1-2.xls"),
                  {plateSheet({{1, QStringLiteral("A03"), QStringLiteral("c"), 7}})});
    const QStringList filled = {QStringLiteral("screen/a-1-2.xls"),
                                QStringLiteral("screen/b-1-2.xls")};
    for (int readAhead : {0, 2, 8}) {
        SCOPED_TRACE(readAhead);
        jobs = readAhead;
        prompts->shown.clear();
        ASSERT_TRUE(runFiles(filled));
        EXPECT_TRUE(prompts->shown.empty());
        const Grid grid = output();
        // The header and three keys. Replication 2 is found in column index 1, directly after
        // Well, although there is no replication 1: the gap it would have left is closed by the
        // end of the run.
        ASSERT_EQ(grid.size(), 4u);
        EXPECT_EQ(grid[1][0], QStringLiteral("A01"));
        EXPECT_EQ(grid[1][1], QStringLiteral("1"));
        EXPECT_EQ(grid[2][1], QStringLiteral("2"));
        EXPECT_EQ(grid[3][1], QStringLiteral("5"));

        // The same two workbooks pass again and the third one clashes on A03, which already holds
        // 5. The output is not compared here, since the successful run above has replaced the
        // fixture's previous output.
        EXPECT_FALSE(runFiles(filled + QStringList{QStringLiteral("screen/c-1-2.xls")}));
        ASSERT_EQ(prompts->shown.size(), 1u);
        EXPECT_TRUE(
            prompts->shown[0].prompt.startsWith(QStringLiteral("The same key, with the same")));
        EXPECT_TRUE(
            prompts->shown[0].prompt.endsWith(QStringLiteral("Key name:   Plate=1;Well=A03;")));
    }
}

TEST_F(EngineChecks, BadReplicationNumbersStopBeforeAnyRow)
{
    // In turn the number has a letter after it, is absent, is zero, is too large, or is in
    // exponent form. The last shows that 1e1 is refused and not read as 10.
    for (const char* name :
         {"ABC-3-2b.xls", "ABC-3-.xls", "ABC-3-0.xls", "ABC-3-70000.xls", "ABC-3-1e1.xls"}) {
        SCOPED_TRACE(name);
        prompts->shown.clear();
        const QString file = QStringLiteral("screen/") + QString::fromUtf8(name);
        // The content is a good plate, so the file name alone can be what stops the run.
        writeWorkbook(file, {plateSheet({{1, QStringLiteral("A01"), QStringLiteral("c"), 1}})});
        EXPECT_FALSE(runFiles({file}));
        ASSERT_EQ(prompts->shown.size(), 1u);
        EXPECT_EQ(prompts->shown[0].prompt,
                  QStringLiteral(
                      "Could not extract replication number from file. Please make sure filenames "
                      "are in format \"<XXX>-<X>-<REPLICATION-NUM>.xls\".\r\n\r\nFilename: ") +
                      shortFolder(root, QStringLiteral("screen")) + QString::fromUtf8(name));
        expectOutputUntouched();
    }
}

TEST_F(EngineChecks, BadA1DateOnlyMattersWhenDateIsUsed)
{
    // A1 holds a date with no time after it. That is harmless as long as neither the key nor the
    // output columns name Date, as in the fixture's structure, so the first run succeeds.
    writeWorkbook(
        QStringLiteral("screen/a-1-1.xls"),
        {dataSheet({QStringLiteral("Plate"), QStringLiteral("Well"), QStringLiteral("Delta OD")},
                   {{1, QStringLiteral("A01"), 1}}, QStringLiteral("12/05/2002"))});
    EXPECT_TRUE(runFiles({QStringLiteral("screen/a-1-1.xls")}));
    EXPECT_TRUE(prompts->shown.empty());

    // Date is not one of the sheet's headers; its value is taken from A1. Asking for it as an
    // output column makes the same workbook, unchanged, stop the run.
    setStructure({QStringLiteral("Well")}, {QStringLiteral("Well"), QStringLiteral("Date")});
    EXPECT_FALSE(runFiles({QStringLiteral("screen/a-1-1.xls")}));
    ASSERT_EQ(prompts->shown.size(), 1u);
    EXPECT_EQ(
        prompts->shown[0].prompt,
        QStringLiteral(
            "Problem occurred while trying to extract the date from Column \"A1\".Please make "
            "sure date format is as required.\r\n\r\nFilename: ") +
            shortFolder(root, QStringLiteral("screen")) + QStringLiteral("a-1-1.xls"));
}

TEST_F(EngineChecks, MissingDataSheet)
{
    // A good workbook goes first, so the run stops when it already has data to write. The previous
    // output must survive that too, not just a failure at the first file.
    writeWorkbook(QStringLiteral("screen/a-1-1.xls"),
                  {plateSheet({{1, QStringLiteral("A01"), QStringLiteral("c"), 1}})});
    writeWorkbook(QStringLiteral("screen/b-1-2.xls"), {{QStringLiteral("Sheet1"), {{1}}}});
    EXPECT_FALSE(
        runFiles({QStringLiteral("screen/a-1-1.xls"), QStringLiteral("screen/b-1-2.xls")}));
    ASSERT_EQ(prompts->shown.size(), 1u);
    EXPECT_EQ(prompts->shown[0].prompt, QStringLiteral("No \"data\" sheet found in file ") +
                                            shortFolder(root, QStringLiteral("screen")) +
                                            QStringLiteral("b-1-2.xls"));
    EXPECT_EQ(prompts->shown[0].icon, 8);
    expectOutputUntouched();
}

TEST_F(EngineChecks, StructureMismatchBeforeAnythingIsWritten)
{
    // The sheet has no Barcode column to serve as a key. The format check on the sample workbook
    // finds this, and the run ends before any progress message is sent.
    setStructure({QStringLiteral("Plate"), QStringLiteral("Barcode")}, {QStringLiteral("Well")});
    writeWorkbook(QStringLiteral("screen/a-1-1.xls"),
                  {plateSheet({{1, QStringLiteral("A01"), QStringLiteral("c"), 1}})});
    EXPECT_FALSE(runFiles({QStringLiteral("screen/a-1-1.xls")}));
    ASSERT_EQ(prompts->shown.size(), 1u);
    EXPECT_EQ(prompts->shown[0].prompt,
              QStringLiteral("Please check structure settings before start.\r\n\r\n"
                             "File used for format check:\r\n\r\n") +
                  shortFolder(root, QStringLiteral("screen")) + QStringLiteral("a-1-1.xls"));
    EXPECT_EQ(prompts->shown[0].icon, 27);
    EXPECT_EQ(events.messages.size(), 0);
    expectOutputUntouched();
}

TEST_F(EngineChecks, UnreadableWorkbookIsReportedUnderProcessFile)
{
    writeWorkbook(QStringLiteral("screen/a-1-1.xls"),
                  {plateSheet({{1, QStringLiteral("A01"), QStringLiteral("c"), 1}})});
    // Writes the pending workbooks now and empties the list, so that the broken file made by hand
    // below is not part of it.
    writeWorkbooks(pending);
    pending.clear();
    QFile broken(path(QStringLiteral("screen/b-1-2.xls")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("this is not a workbook");
    // Closed before the run, because broken stays in scope and its bytes could otherwise still sit
    // in the buffer when the engine opens the file.
    broken.close();
    EXPECT_FALSE(
        runFiles({QStringLiteral("screen/a-1-1.xls"), QStringLiteral("screen/b-1-2.xls")}));
    ASSERT_EQ(prompts->shown.size(), 1u);
    EXPECT_TRUE(prompts->shown[0].standard);
    EXPECT_EQ(prompts->shown[0].prompt,
              QStringLiteral("An error occurred while processing the file ") +
                  shortFolder(root, QStringLiteral("screen")) + QStringLiteral("b-1-2.xls"));
    // The prompt names the file but not where the error was caught, so the procedure is checked in
    // the log.
    EXPECT_TRUE(logText().contains(QStringLiteral("Caught by      : frmMain.ProcessFile\r\n")));
    EXPECT_TRUE(logText().contains(QStringLiteral("b-1-2.xls")));
    expectOutputUntouched();
}

class EngineFolderChecks : public EngineChecks {
protected:
    void SetUp() override
    {
        // Must come before setFolderMode: the base sets files mode, and the later call decides.
        EngineChecks::SetUp();
        setFolderMode();
    }
};

TEST_F(EngineFolderChecks, EmptySecondSubFolderCancelsWithNoOutput)
{
    writeWorkbook(QStringLiteral("screen/day1/a-1-1.xls"),
                  {plateSheet({{1, QStringLiteral("A01"), QStringLiteral("c"), 1}})});
    // An empty folder beside a good day1. The run gets through day1's workbook first, which is why
    // one processed event is expected below, and cancels on reaching day2 without saving what it
    // had.
    QDir().mkpath(path(QStringLiteral("screen/day2")));
    EXPECT_FALSE(runFolder());
    ASSERT_EQ(prompts->shown.size(), 1u);
    EXPECT_EQ(prompts->shown[0].prompt,
              QStringLiteral(
                  "The sub-folder \"day2\" is empty. Please make sure all sub-folders of chosen "
                  "processing folder have files in them."));
    EXPECT_EQ(events.processed, 1);
    expectOutputUntouched();
}

TEST_F(EngineFolderChecks, EmptyFirstSubFolderLeavesNoSample)
{
    // Here the empty folder comes first, so there is no sample workbook for the structure check.
    // The message differs from that of an empty later folder, and the good workbook in day2 does
    // not help.
    QDir().mkpath(path(QStringLiteral("screen/day1")));
    writeWorkbook(QStringLiteral("screen/day2/a-1-1.xls"),
                  {plateSheet({{1, QStringLiteral("A01"), QStringLiteral("c"), 1}})});
    EXPECT_FALSE(runFolder());
    ASSERT_EQ(prompts->shown.size(), 1u);
    EXPECT_EQ(prompts->shown[0].prompt,
              QStringLiteral(
                  "No file could be used in order to determine structure of file. Please make sure "
                  "you have files in all sub-folders of chosen processing folder."));
    expectOutputUntouched();
}

TEST_F(EngineFolderChecks, AFolderNameThatIsNoSheetNameIsReportedUnderProcessFolders)
{
    // Square brackets are allowed in a folder name but not in an Excel sheet name. The workbook
    // itself is good, so the name is what fails the run; the prompt is the general one, and the
    // folder's name is looked for in the log.
    writeWorkbook(QStringLiteral("bad[name]/day1/a-1-1.xls"),
                  {plateSheet({{1, QStringLiteral("A01"), QStringLiteral("c"), 1}})});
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
    // Makes "linked" a symbolic link to day1, so linked/a-1-2.xls is the same file as the workbook
    // under a path that shares no folder name with it.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("screen/day1")), path(QStringLiteral("linked"))));
    const QByteArray original = fileBytes(path(QStringLiteral("screen/day1/a-1-2.xls")));
    // Without this the last comparison of the loop could pass on two empty arrays, as fileBytes
    // gives one for a file it cannot read.
    ASSERT_FALSE(original.isEmpty());
    struct Case {
        const char* output;
        bool folderMode;
    };
    // The workbook is reached by its plain path, through the link, and through "..". The folder
    // mode case has to stay last, because the loop switches to that mode and never back.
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
        // The path is quoted in full as it was set, neither shortened as in other messages nor
        // resolved, so the user recognises what was entered.
        EXPECT_EQ(prompts->shown[0].prompt,
                  QStringLiteral("The output file \"") + output +
                      QStringLiteral("\" is one of the workbooks to process.\r\n\r\n"
                                     "Please choose another output file."));
        EXPECT_EQ(prompts->shown[0].icon, 8);
        EXPECT_EQ(fileBytes(path(QStringLiteral("screen/day1/a-1-2.xls"))), original);
    }
}

// A workbook saved under a name that says another format (or none a workbook has) would be
// taken for what its name says: the engine refuses such a name before it reads anything,
// whoever started it. A name without an extension is saved as .xls, beside what it names.
TEST_F(EngineChecks, AnOutputNamedAsAnotherFormatIsRefusedBeforeAnythingIsRead)
{
    writeWorkbook(QStringLiteral("screen/a-1-1.xls"),
                  {plateSheet({{1, QStringLiteral("A01"), QStringLiteral("c"), 1}})});
    // "out." counts as having an extension, an empty one, and is refused; "out" without a dot is
    // accepted further down.
    for (const char* name : {"out.csv", "out.txt", "out.parquet", "out.xlsb", "out."}) {
        SCOPED_TRACE(name);
        prompts->shown.clear();
        events.messages.clear();
        const QString output = path(QString::fromUtf8(name));
        // Puts a file at each refused name, so the check after the run shows that the refusal came
        // before anything was written there.
        writeBytes(output, "previous output");
        basSettings::SetOutputFilePath(output);
        EXPECT_FALSE(runFiles({QStringLiteral("screen/a-1-1.xls")}));
        ASSERT_EQ(prompts->shown.size(), 1u);
        EXPECT_EQ(prompts->shown[0].prompt,
                  QStringLiteral("The output file \"") + output +
                      QStringLiteral("\" cannot be written: PELGRO writes its output only as an "
                                     ".xls (Excel 97-2003) or .xlsx (Excel) workbook, told by the "
                                     "extension of the file name.\r\n\r\nPlease give the output "
                                     "file the extension .xls or .xlsx."));
        EXPECT_EQ(prompts->shown[0].icon, 8);
        EXPECT_TRUE(events.messages.isEmpty());
        EXPECT_EQ(fileBytes(output), QByteArray("previous output"));
    }
    const QString bare = path(QStringLiteral("out"));
    writeBytes(bare, "not the output");
    basSettings::SetOutputFilePath(bare);
    prompts->shown.clear();
    ASSERT_TRUE(runFiles({QStringLiteral("screen/a-1-1.xls")}));
    EXPECT_TRUE(prompts->shown.empty());
    // The file called "out" is a different file from the "out.xls" that the run writes, and must
    // keep its content.
    EXPECT_EQ(fileBytes(bare), QByteArray("not the output"));
    EXPECT_TRUE(fileBytes(bare + QStringLiteral(".xls")).startsWith("\xD0\xCF\x11\xE0"));
    EXPECT_EQ(readSheetTexts(bare + QStringLiteral(".xls")).size(), 2u);
}

// The key shown in a message is the key text as joined, values holding ";" or "=" and all.
TEST_F(EngineChecks, AKeyIsShownAsItsJoinedTextWhateverItsValuesHold)
{
    // The first value imitates a second key field, and the joined texts differ only in case:
    // "Plate=1;Well=x;Well=y;" and "Plate=1;Well=X;well=Y;". They are one key, and the message
    // shows the second text whole, without escaping the separators.
    writeWorkbook(QStringLiteral("screen/d-1-1.xls"),
                  {plateSheet({{1, QStringLiteral("x;Well=y"), QStringLiteral("c"), 1},
                               {1, QStringLiteral("X;well=Y"), QStringLiteral("c"), 2}})});
    EXPECT_FALSE(runFiles({QStringLiteral("screen/d-1-1.xls")}));
    ASSERT_EQ(prompts->shown.size(), 1u);
    EXPECT_EQ(prompts->shown[0].prompt,
              QStringLiteral("Duplicate key in file \r\n'") +
                  shortFolder(root, QStringLiteral("screen")) +
                  QStringLiteral("d-1-1.xls'\r\n\r\nKey name:   Plate=1;Well=X;well=Y;"));
    expectOutputUntouched();
}

// The six id headers end every output: when the sheet of the output's format has no room for
// all of them, the run fails before the save and names the limit, rather than drop some.
TEST_F(EngineChecks, IdHeadersThatDoNotFitTheSheetFailTheRunBeforeTheSave)
{
    struct Case {
        int outputs;
        const char* output;
        const char* cause; // nullptr: the output fits
    };
    // One replicate column and six id columns follow the outputs. For .xlsx, 16,377 + 1 + 6 is
    // exactly 16,384 and one more output makes 16,385; for .xls, 249 + 1 + 6 is exactly 256 and
    // one more makes 257.
    for (const Case& c :
         {Case{16377, "out.xlsx", nullptr},
          Case{16378, "out.xlsx",
               "The output sheet is full: with its 6 id columns it needs 16,385 columns, but an "
               ".xlsx sheet holds at most 16,384."},
          Case{249, "out.xls", nullptr},
          Case{250, "out.xls",
               "The output sheet is full: with its 6 id columns it needs 257 columns, but an .xls "
               "sheet holds at most 256; save the output as .xlsx instead."}}) {
        SCOPED_TRACE(c.outputs);
        prompts->shown.clear();
        const QString output = path(QString::fromUtf8(c.output));
        writeBytes(output, "PK\x03\x04 previous output");
        basSettings::SetOutputFilePath(output);
        const QStringList header = wideHeader(c.outputs);
        setStructure({QStringLiteral("Plate")}, header);
        // The input is .xlsx in every case, even for an .xls output: the widest has 16,378 columns
        // and Delta OD, 16,379 in all, which an .xls sheet could not hold. So the limit that is
        // met is the output's.
        writeWorkbook(QStringLiteral("screen/w-1-1.xlsx"),
                      {dataSheet(header + QStringList{QStringLiteral("Delta OD")},
                                 oneWideRow(7, c.outputs))});
        const bool finished = runFiles({QStringLiteral("screen/w-1-1.xlsx")});
        if (!c.cause) {
            ASSERT_TRUE(finished);
            const std::vector<QString> written = readSheetTexts(output).at(0);
            // The 7 are the replicate column, headed "A" for replication 1, and the six id headers
            // after it. Comparing the last seven shows that none was dropped at the edge of the
            // sheet.
            ASSERT_EQ(written.size(), static_cast<size_t>(c.outputs + 7));
            EXPECT_EQ(std::vector<QString>(written.end() - 7, written.end()),
                      (std::vector<QString>{QStringLiteral("A"), QStringLiteral("screen_num"),
                                            QStringLiteral("row_num"), QStringLiteral("vic_num"),
                                            QStringLiteral("plate_384"), QStringLiteral("well_384"),
                                            QStringLiteral("plate_id")}));
            continue;
        }
        EXPECT_FALSE(finished);
        ASSERT_EQ(prompts->shown.size(), 1u);
        // The ids are added once for the whole output, so the failure is reported under
        // ProcessFolders and names no workbook.
        EXPECT_EQ(prompts->shown[0].prompt, kProcessFoldersPrompt);
        EXPECT_TRUE(logText().contains(QString::fromUtf8(c.cause))) << logText().toStdString();
        EXPECT_EQ(fileBytes(output), QByteArray("PK\x03\x04 previous output"));
    }
}

// Each key new to the run takes the next row of the output. The first one past the last row
// of the output's format fails the run at the workbook that brings it, before the save, also
// when its key was filed ahead by another thread.
TEST_F(EngineChecks, AKeyPastTheLastRowOfTheOutputFailsTheRunAtItsWorkbook)
{
    const QString output = path(QStringLiteral("out.xls"));
    basSettings::SetOutputFilePath(output);
    setStructure({QStringLiteral("Plate")}, {QStringLiteral("Plate")});
    const QStringList header{QStringLiteral("Plate"), QStringLiteral("Delta OD")};
    // 40,000 keys here and 25,535 in the next workbook make 65,535, which with the header fill all
    // 65,536 rows of an .xls sheet. The single key of the third workbook is the first without a
    // row.
    writeWorkbook(QStringLiteral("screen/a-1-1.xls"), {dataSheet(header, keyRows(1, 40000))});
    writeWorkbook(QStringLiteral("screen/b-1-2.xls"), {dataSheet(header, keyRows(40001, 65535))});
    writeWorkbook(QStringLiteral("screen/c-1-3.xls"), {dataSheet(header, keyRows(65536, 65536))});
    const QStringList full{QStringLiteral("screen/a-1-1.xls"), QStringLiteral("screen/b-1-2.xls")};
    ASSERT_TRUE(runFiles(full));
    EXPECT_EQ(readSheetTexts(output).size(), 65536u);
    // The full output of the good run is what the failing runs below must leave as it is.
    const QByteArray fullOutput = fileBytes(output);
    for (int readAhead : {0, 10}) {
        SCOPED_TRACE(readAhead);
        jobs = readAhead;
        prompts->shown.clear();
        EXPECT_FALSE(runFiles(full + QStringList{QStringLiteral("screen/c-1-3.xls")}));
        ASSERT_EQ(prompts->shown.size(), 1u);
        // Unlike a lack of room for the id headers, this is reported for a workbook, the one that
        // brought the key too many.
        EXPECT_EQ(prompts->shown[0].prompt,
                  QStringLiteral("An error occurred while processing the file ") +
                      shortFolder(root, QStringLiteral("screen")) + QStringLiteral("c-1-3.xls"));
        EXPECT_TRUE(logText().contains(
            QStringLiteral("The output sheet is full: it needs more than 65,536 rows, the most an "
                           ".xls sheet holds (the header and 65,535 keys); save the output as "
                           ".xlsx instead.")))
            << logText().toStdString();
        EXPECT_EQ(fileBytes(output), fullOutput);
    }
}

// Replication r goes in column N + r until the run closes the gaps up at its end.
TEST_F(EngineChecks, AReplicationWithoutRoomInTheSheetIsToldByItsNumber)
{
    const QStringList header = wideHeader(16370);
    setStructure({QStringLiteral("Plate")}, header);
    // The name ends in -20, so the value belongs in column 16,370 + 20 = 16,390, past the limit of
    // 16,384. It fails even though the closed-up sheet would need only 16,370 + 1 + 6 = 16,377
    // columns, because the room is needed while the run is under way.
    writeWorkbook(
        QStringLiteral("screen/w-1-20.xlsx"),
        {dataSheet(header + QStringList{QStringLiteral("Delta OD")}, oneWideRow(7, 16370))});
    EXPECT_FALSE(runFiles({QStringLiteral("screen/w-1-20.xlsx")}));
    ASSERT_EQ(prompts->shown.size(), 1u);
    EXPECT_EQ(prompts->shown[0].prompt,
              QStringLiteral("An error occurred while processing the file ") +
                  shortFolder(root, QStringLiteral("screen")) + QStringLiteral("w-1-20.xlsx"));
    // The message gives the replication both as its number and as its column letter, T being the
    // twentieth.
    EXPECT_TRUE(logText().contains(
        QStringLiteral("The output sheet is full: the 16,370 output columns leave no room for "
                       "replication 20 (\"T\"), whose column would be 16,390; a sheet holds at "
                       "most 16,384 columns.")))
        << logText().toStdString();
    // Applies here because this test keeps the fixture's output path.
    expectOutputUntouched();
}
