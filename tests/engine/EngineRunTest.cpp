// Whole runs over real workbooks on disk, with the output read back.
#include "EngineFixture.h"

#include <QFile>

#include "app/settings/RunExtras.h"
#include "app/settings/basSettings.h"
#include "spreadsheet/Workbook.h"
#include "spreadsheet/WorkbookFiles.h"
#include "engine/clsPELGRO.h"

using namespace pelgro;
using namespace pelgro::testing;

namespace {

// Headings that the main sheet of a finished run carries after its replicate columns. The expected
// data rows hold no values under them.
const QStringList kIdHeaders = {QStringLiteral("screen_num"), QStringLiteral("row_num"),
                                QStringLiteral("vic_num"),    QStringLiteral("plate_384"),
                                QStringLiteral("well_384"),   QStringLiteral("plate_id")};

// Builds an expected heading row of the main sheet: the given names, then the id headings unless
// withIds is false.
std::vector<QString> header(std::initializer_list<const char*> names, bool withIds = true)
{
    std::vector<QString> row;
    for (const char* name : names)
        row.push_back(QString::fromUtf8(name));
    if (withIds)
        row.insert(row.end(), kIdHeaders.begin(), kIdHeaders.end());
    return row;
}

// Builds an expected row from plain texts. An empty text in the middle stands for a blank cell,
// and a row ends at its last filled cell, which is why rows of one grid differ in length.
std::vector<QString> cells(std::initializer_list<const char*> texts)
{
    std::vector<QString> row;
    for (const char* text : texts)
        row.push_back(QString::fromUtf8(text));
    return row;
}

} // namespace

// The last number in a file name picks the replicate column, 1 for A, 2 for B and 3 for C,
// whatever the day folder. Well A01 of plate 1 therefore collects 0.5 from S-1-1, 7 from S-2-2 and
// 1.5 from S-1-3 in a single row.
TEST_F(EngineTest, FolderModeOverSeveralSubFoldersKeysAcrossReplicatesAndDays)
{
    setFolderMode();
    setStructure({QStringLiteral("Plate"), QStringLiteral("Well")},
                 {QStringLiteral("Plate"), QStringLiteral("Well"), QStringLiteral("Compound ID")});
    // Two days; day 2 brings one new well and repeats the others under replicate 2.
    writeWorkbook(QStringLiteral("screen/day1/S-1-1.xls"),
                  {plateSheet({{1, QStringLiteral("A01"), QStringLiteral("C1"), 0.5},
                               {1, QStringLiteral("A02"), QStringLiteral("C2"), 0.25}})});
    // The wells stand in the opposite order here, yet the output keeps the order in which S-1-1
    // first brought the keys.
    writeWorkbook(QStringLiteral("screen/day1/S-1-3.xls"),
                  {plateSheet({{1, QStringLiteral("A02"), QStringLiteral("C2"), 3},
                               {1, QStringLiteral("A01"), QStringLiteral("C1"), 1.5}})});
    // The capital D checks the folder order too: Day2 must come after day1, although a plain
    // comparison of character codes would put it first.
    writeWorkbook(QStringLiteral("screen/Day2/S-2-2.xls"),
                  {plateSheet({{1, QStringLiteral("A01"), QStringLiteral("C1"), 7},
                               {2, QStringLiteral("B01"), QStringLiteral("C9"), 8}})});
    // This workbook lies directly in the screen folder and not in a day folder, so folder mode
    // passes it over. Neither plate 9 nor a fourth processed file may show up below.
    writeWorkbook(QStringLiteral("screen/loose-1-1.xls"),
                  {plateSheet({{9, QStringLiteral("Z99"), QStringLiteral("X"), 9}})});
    ASSERT_TRUE(runFolder());
    // "Compound ID" comes out as chem_id. B01 was met only in replicate 2, so its A cell is blank
    // and its row ends at B.
    const Grid expected = {
        header({"Plate", "Well", "chem_id", "A", "B", "C"}),
        cells({"1", "A01", "C1", "0.5", "7", "1.5"}),
        cells({"1", "A02", "C2", "0.25", "", "3"}),
        cells({"2", "B01", "C9", "", "8"}),
    };
    EXPECT_EQ(output(), expected);
    EXPECT_EQ(events.processed, 3);
    ASSERT_EQ(events.messages.size(), 3);
    EXPECT_EQ(events.messages[0],
              QStringLiteral("Folder 1 of 2, Filename S-1-1 (1 of 2), Sheet 1 of 1"));
    EXPECT_EQ(events.messages[2],
              QStringLiteral("Folder 2 of 2, Filename S-2-2 (1 of 1), Sheet 1 of 1"));
    EXPECT_TRUE(events.errors.isEmpty());
    const std::unique_ptr<Workbook> out = readWorkbookFile(outputPath());
    EXPECT_EQ(out->worksheetCount(), 1);
    EXPECT_EQ(out->worksheet(1).name(), QStringLiteral("screen"));
}

// The order of the selection decides the order of reading and of the rows, but not of the columns.
// The file b-1-2 is read first, so A01 leads, while its value 2 still goes to column B because the
// name says replicate 2.
TEST_F(EngineTest, FilesModeProcessesTheSelectionInTheOrderGiven)
{
    setFilesMode();
    setStructure({QStringLiteral("Well")}, {QStringLiteral("Well")});
    writeWorkbook(QStringLiteral("screen/b-1-2.xls"),
                  {plateSheet({{1, QStringLiteral("A01"), QStringLiteral("c"), 2}})});
    writeWorkbook(QStringLiteral("screen/a-1-1.xls"),
                  {plateSheet({{1, QStringLiteral("B01"), QStringLiteral("c"), 1},
                               {1, QStringLiteral("A01"), QStringLiteral("c"), 1}})});
    ASSERT_TRUE(runFiles({QStringLiteral("screen/b-1-2.xls"), QStringLiteral("screen/a-1-1.xls")}));
    const Grid expected = {
        header({"Well", "A", "B"}),
        cells({"A01", "1", "2"}),
        cells({"B01", "1"}),
    };
    EXPECT_EQ(output(), expected);
    ASSERT_EQ(events.messages.size(), 2);
    EXPECT_EQ(events.messages[1],
              QStringLiteral("Folder 1 of 1, Filename a-1-1 (2 of 2), Sheet 1 of 1"));
}

// If the progress text were filled by chained QString::arg calls, the %1 or %4 inside the file
// name could be taken for a place to fill. The name must come through unchanged, without its
// extension.
TEST_F(EngineTest, ProgressShowsAFileNameHoldingPercentSignsAsItIs)
{
    setFilesMode();
    setStructure({QStringLiteral("Well")}, {QStringLiteral("Well")});
    writeWorkbook(QStringLiteral("screen/a%1b%4-1-1.xls"),
                  {plateSheet({{1, QStringLiteral("A01"), QStringLiteral("c"), 2}})});
    ASSERT_TRUE(runFiles({QStringLiteral("screen/a%1b%4-1-1.xls")}));
    ASSERT_EQ(events.messages.size(), 1);
    EXPECT_EQ(events.messages[0],
              QStringLiteral("Folder 1 of 1, Filename a%1b%4-1-1 (1 of 1), Sheet 1 of 1"));
}

// Checks two things at once: known source headings are renamed in the output, for example "Cell
// Plate #" to plate_96, and replicate numbers that did not occur leave no empty columns.
TEST_F(EngineTest, HeaderMappingAndReplicationGapsCloseUp)
{
    setFilesMode();
    const QStringList names{QStringLiteral("plate"),
                            QStringLiteral("Cell Plate #"),
                            QStringLiteral("cell plate wells ##"),
                            QStringLiteral("Compound ID"),
                            QStringLiteral("compound #"),
                            QStringLiteral("Delta OD")};
    // The outputs include the data column "Delta OD" on purpose. It gets no column of its own in
    // the result; its values appear under the replicates.
    setStructure({QStringLiteral("Cell Plate #"), QStringLiteral("cell plate wells ##")}, names);
    const std::vector<Row> rows = {{1, 7, QStringLiteral("A01"), QStringLiteral("X"), 12, 0.5}};
    writeWorkbook(QStringLiteral("screen/p-1-1.xls"), {dataSheet(names, rows)});
    writeWorkbook(QStringLiteral("screen/p-1-3.xls"), {dataSheet(names, rows)});
    writeWorkbook(QStringLiteral("screen/p-1-9.xls"), {dataSheet(names, rows)});
    ASSERT_TRUE(runFiles({QStringLiteral("screen/p-1-1.xls"), QStringLiteral("screen/p-1-3.xls"),
                          QStringLiteral("screen/p-1-9.xls")}));
    const Grid expected = {
        header({"plate", "plate_96", "well_96", "chem_id", "chem_num", "A", "C", "I"}),
        cells({"1", "7", "A01", "X", "12", "0.5", "0.5", "0.5"}),
    };
    EXPECT_EQ(output(), expected);
}

// Columns are found by heading in each workbook. In the second one the data comes first, so its
// row 2, A01, 1 means value 2 for well A01 on plate 1, and that lands in column B of the existing
// row.
TEST_F(EngineTest, ColumnsMayStandInAnyOrderPerWorkbookAndMissingOnesAreEmpty)
{
    setFilesMode();
    setStructure({QStringLiteral("Plate"), QStringLiteral("Well")},
                 {QStringLiteral("Well"), QStringLiteral("Compound ID"), QStringLiteral("Plate")});
    writeWorkbook(QStringLiteral("screen/a-1-1.xls"),
                  {plateSheet({{1, QStringLiteral("A01"), QStringLiteral("C1"), 1}})});
    writeWorkbook(
        QStringLiteral("screen/a-1-2.xls"),
        {dataSheet({QStringLiteral("Delta OD"), QStringLiteral("Well"), QStringLiteral("Plate")},
                   {{2, QStringLiteral("A01"), 1}, {3, QStringLiteral("B01"), 1}})});
    ASSERT_TRUE(runFiles({QStringLiteral("screen/a-1-1.xls"), QStringLiteral("screen/a-1-2.xls")}));
    // B01 comes solely from the workbook without Compound ID, so its chem_id stays empty, while
    // A01 keeps the C1 it got from the first file.
    const Grid expected = {
        header({"Well", "chem_id", "Plate", "A", "B"}),
        cells({"A01", "C1", "1", "1", "2"}),
        cells({"B01", "", "1", "", "3"}),
    };
    EXPECT_EQ(output(), expected);

    // A column the workbook lacks leaves the cell blank, not holding empty text.
    const QString xlsOutput = path(QStringLiteral("out.xls"));
    basSettings::SetOutputFilePath(xlsOutput);
    // The queue was emptied by the first run, so this one reads the same two files from disk again
    // and differs just in the output path.
    ASSERT_TRUE(runFiles({QStringLiteral("screen/a-1-1.xls"), QStringLiteral("screen/a-1-2.xls")}));
    // Row 3, column 2 is the chem_id of B01. It is read from the sheet itself because a grid of
    // texts shows a blank cell and an empty text alike.
    EXPECT_TRUE(readWorkbookFile(xlsOutput)->worksheet(1).cell(3, 2).isEmpty());
}

// "a01" joins the row of "A01", which keeps the spelling met first. "A01 " with its trailing space
// is another key, so its value 3 starts a new row with a blank under A.
TEST_F(EngineTest, KeysIgnoreCaseButKeepTrailingSpaces)
{
    setFilesMode();
    setStructure({QStringLiteral("Well")}, {QStringLiteral("Well")});
    writeWorkbook(QStringLiteral("screen/a-1-1.xls"),
                  {plateSheet({{1, QStringLiteral("A01"), QStringLiteral("c"), 1}})});
    writeWorkbook(QStringLiteral("screen/a-1-2.xls"),
                  {plateSheet({{1, QStringLiteral("a01"), QStringLiteral("c"), 2},
                               {1, QStringLiteral("A01 "), QStringLiteral("c"), 3}})});
    ASSERT_TRUE(runFiles({QStringLiteral("screen/a-1-1.xls"), QStringLiteral("screen/a-1-2.xls")}));
    const Grid expected = {
        header({"Well", "A", "B"}),
        cells({"A01", "1", "2"}),
        cells({"A01 ", "", "3"}),
    };
    EXPECT_EQ(output(), expected);
}

// Key values holding ";" or "=" can make two different samples read as one key text; they
// keep rows of their own, also when read ahead (4 and 12 jobs), and only samples
// whose key columns hold the same values (case ignored) share a row.
TEST_F(EngineTest, KeysAreComparedByTheirValuesNotByTheirText)
{
    struct Case {
        const char* name;
        std::vector<Row> second; // rows of replicate 2, keyed by a and b
        Grid expected;
    };
    const QStringList head = {QStringLiteral("Plate"), QStringLiteral("a"), QStringLiteral("b"),
                              QStringLiteral("Delta OD")};
    // Written out as name=value pairs joined by ";", this key reads a=x;b=y;b= with an empty b.
    // The sample with a = x and b = "y;b=" gives exactly the same text, so only a comparison value
    // by value keeps them apart.
    const Row first = {1, QStringLiteral("x;b=y"), QJsonValue(), 1};
    const Case cases[] = {
        {"one key text, two samples",
         {{1, QStringLiteral("x"), QStringLiteral("y;b="), 2}},
         {header({"a", "b", "A", "B"}), cells({"x;b=y", "", "1"}), cells({"x", "y;b=", "", "2"})}},
        {"the same values in other cases",
         {{1, QStringLiteral("X;B=Y"), QJsonValue(), 2}},
         {header({"a", "b", "A", "B"}), cells({"x;b=y", "", "1", "2"})}},
        {"one key text twice in one workbook",
         {{1, QStringLiteral("x;b=y"), QJsonValue(), 2},
          {1, QStringLiteral("x"), QStringLiteral("y;b="), 3}},
         {header({"a", "b", "A", "B"}), cells({"x;b=y", "", "1", "2"}),
          cells({"x", "y;b=", "", "3"})}},
    };
    setFilesMode();
    setStructure({QStringLiteral("a"), QStringLiteral("b")},
                 {QStringLiteral("a"), QStringLiteral("b")});
    const QStringList files = {QStringLiteral("screen/s-1-1.xls"),
                               QStringLiteral("screen/s-1-2.xls")};
    for (const Case& c : cases) {
        writeWorkbook(files[0], {dataSheet(head, {first})});
        writeWorkbook(files[1], {dataSheet(head, c.second)});
        // The first of the three runs writes the two queued workbooks; the other two read the same
        // files again with read-ahead.
        for (int readAhead : {0, 4, 12}) {
            SCOPED_TRACE(std::string(c.name) + ", jobs " + std::to_string(readAhead));
            jobs = readAhead;
            ASSERT_TRUE(runFiles(files));
            // A prompt would mean that two different samples had been taken for one, as a repeated
            // key is reported that way.
            EXPECT_TRUE(prompts->shown.empty());
            EXPECT_EQ(output(), c.expected);
        }
    }
}

// Both file names end in replicate 1, so the two files aim at the same cell. A blank does not
// occupy it: the later 4 is filled in without the prompt that a second value for the same key and
// replicate brings up.
TEST_F(EngineTest, AnEmptyDataCellIsFilledByALaterFile)
{
    setFilesMode();
    setStructure({QStringLiteral("Well")}, {QStringLiteral("Well")});
    writeWorkbook(QStringLiteral("screen/a-1-1.xls"),
                  {plateSheet({{1, QStringLiteral("A01"), QStringLiteral("c"), QJsonValue()}})});
    writeWorkbook(QStringLiteral("screen/b-2-1.xls"),
                  {plateSheet({{1, QStringLiteral("A01"), QStringLiteral("c"), 4}})});
    ASSERT_TRUE(runFiles({QStringLiteral("screen/a-1-1.xls"), QStringLiteral("screen/b-2-1.xls")}));
    EXPECT_EQ(output()[1], cells({"A01", "4"}));
    EXPECT_TRUE(prompts->shown.empty());
}

// DATE, Filename and day_num are not columns of the workbook. The engine supplies them from cell
// A1, from the path and from the middle number of the file name, so S-3-1 gives day 3. Names are
// matched without regard to case and the heading keeps the spelling of the setting.
TEST_F(EngineTest, ReservedNamesAsKeyAndOutputColumns)
{
    setFilesMode();
    // With day_num in the key, well A01 gets one row per day. Keyed by Well alone, the two files
    // would put two values for replicate 1 into the same cell.
    setStructure({QStringLiteral("Well"), QStringLiteral("day_num")},
                 {QStringLiteral("Well"), QStringLiteral("DATE"), QStringLiteral("Filename"),
                  QStringLiteral("day_num")});
    writeWorkbook(QStringLiteral("screen/S-3-1.xls"),
                  {plateSheet({{1, QStringLiteral("A01"), QStringLiteral("c"), 1}})});
    writeWorkbook(QStringLiteral("screen/S-4-1.xls"),
                  {plateSheet({{1, QStringLiteral("A01"), QStringLiteral("c"), 2}})});
    ASSERT_TRUE(runFiles({QStringLiteral("screen/S-3-1.xls"), QStringLiteral("screen/S-4-1.xls")}));
    const Grid out = output();
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0], header({"Well", "DATE", "Filename", "day_num", "A"}));
    // A1 holds "12/05/2002 10:31:08"; just the date part reaches the output.
    EXPECT_EQ(out[1], (std::vector<QString>{QStringLiteral("A01"), QStringLiteral("12/05/2002"),
                                            path(QStringLiteral("screen/S-3-1.xls")),
                                            QStringLiteral("3"), QStringLiteral("1")}));
    EXPECT_EQ(out[2][3], QStringLiteral("4"));
}

// Checks the cells themselves, since output() turns them all into text. The plate "00123" must
// stay text, or its leading zeros would be lost, while day_num and the data value must be numbers.
TEST_F(EngineTest, OutputCellsKeepTheSourceTypes)
{
    setFilesMode();
    setStructure({QStringLiteral("Well")},
                 {QStringLiteral("Well"), QStringLiteral("Plate"), QStringLiteral("day_num")});
    writeWorkbook(
        QStringLiteral("screen/S-3-1.xls"),
        {plateSheet({{QStringLiteral("00123"), QStringLiteral("A01"), QStringLiteral("c"), 0.5}})});
    ASSERT_TRUE(runFiles({QStringLiteral("screen/S-3-1.xls")}));
    const std::unique_ptr<Workbook> out = readWorkbookFile(outputPath());
    // The columns are Well, Plate, day_num and then replicate A, and row 2 is the first row under
    // the heading.
    const Worksheet& sheet = out->worksheet(1);
    EXPECT_TRUE(sheet.cell(2, 2).isText());
    EXPECT_EQ(sheet.cell(2, 2).text(), QStringLiteral("00123"));
    EXPECT_TRUE(sheet.cell(2, 3).isNumber());
    EXPECT_TRUE(sheet.cell(2, 4).isNumber());
    EXPECT_DOUBLE_EQ(sheet.cell(2, 4).number(), 0.5);
}

// Three spaces in column A count as blank and end the data. A03 is dropped as well, although its
// own first cell is filled, which leaves the heading and A01. Column A ends the data even though
// Plate is not a key here.
TEST_F(EngineTest, DataEndsAtTheFirstBlankColumnACell)
{
    setFilesMode();
    setStructure({QStringLiteral("Well")}, {QStringLiteral("Well")});
    writeWorkbook(
        QStringLiteral("screen/a-1-1.xls"),
        {plateSheet({{1, QStringLiteral("A01"), QStringLiteral("c"), 1},
                     {QStringLiteral("   "), QStringLiteral("A02"), QStringLiteral("c"), 2},
                     {1, QStringLiteral("A03"), QStringLiteral("c"), 3}})});
    ASSERT_TRUE(runFiles({QStringLiteral("screen/a-1-1.xls")}));
    EXPECT_EQ(output().size(), 2u);
}

// The QC sheets name the replicates that hold text or nothing, per row and per plate, and
// count only numbers.
TEST_F(EngineTest, QcSheetsFlagTextAndMissingReplicates)
{
    setFilesMode();
    // A01 gets 1, the text "high" and 3; A02 gets 4, 6 and no row in the third file. That gives
    // one text and one missing replicate to tell apart.
    setStructure({QStringLiteral("Plate"), QStringLiteral("Well")},
                 {QStringLiteral("Plate"), QStringLiteral("Well")});
    writeWorkbook(QStringLiteral("screen/s-1-1.xls"),
                  {plateSheet({{3, QStringLiteral("A01"), QStringLiteral("c"), 1.0},
                               {3, QStringLiteral("A02"), QStringLiteral("c"), 4.0}})});
    writeWorkbook(
        QStringLiteral("screen/s-1-2.xls"),
        {plateSheet({{3, QStringLiteral("A01"), QStringLiteral("c"), QStringLiteral("high")},
                     {3, QStringLiteral("A02"), QStringLiteral("c"), 6.0}})});
    writeWorkbook(QStringLiteral("screen/s-1-3.xls"),
                  {plateSheet({{3, QStringLiteral("A01"), QStringLiteral("c"), 3.0}})});
    beforeRun = [this](clsPELGRO& engine) {
        RunExtras extras;
        extras.qcSheet = true;
        extras.cvThresholdPercent = 50;
        // The lower-case name must still find the Plate column.
        extras.plateColumn = QStringLiteral("plate");
        extras.heatMapFolder = path(QStringLiteral("maps"));
        extras.wellColumn = QStringLiteral("Well");
        engine.setExtras(extras);
    };
    QStringList written;
    // The engine is local to run() and gone when runFiles returns, so its list of files is copied
    // out here.
    afterRun = [&written](clsPELGRO& engine) { written = engine.writtenFiles(); };
    const QString maps = path(QStringLiteral("maps/"));
    ASSERT_TRUE(runFiles({QStringLiteral("screen/s-1-1.xls"), QStringLiteral("screen/s-1-2.xls"),
                          QStringLiteral("screen/s-1-3.xls")}));
    const Grid rows = {
        cells({"Plate", "Well", "n", "n_missing", "n_text", "mean", "sd", "cv_percent", "min",
               "max", "flags"}),
        cells({"3", "A01", "2", "0", "1", "2", "1.4142135623731", "70.7106781186548", "1", "3",
               "CV>50 text:B"}),
        cells({"3", "A02", "2", "1", "0", "5", "1.4142135623731", "28.2842712474619", "4", "6",
               "missing:C"}),
    };
    EXPECT_EQ(readSheetTexts(outputPath(), QStringLiteral("QC")), rows);
    const Grid plates = {
        cells({"Plate", "replicate", "wells", "numeric_wells", "median", "mad", "robust_cv_percent",
               "min", "max", "flags"}),
        cells({"3", "A", "2", "2", "2.5", "1.5", "88.956", "1", "4", "CV>50"}),
        cells({"3", "B", "2", "1", "6", "0", "0", "6", "6", "n<2 text:B"}),
        cells({"3", "C", "2", "1", "3", "0", "0", "3", "3", "n<2 missing:C"}),
    };
    EXPECT_EQ(readSheetTexts(outputPath(), QStringLiteral("QC plates")), plates);
    EXPECT_EQ(output().size(), 3u) << "the main sheet is as without the QC";
    // One map for each replicate of plate 3, then one for the CV, and the index last.
    EXPECT_EQ(written,
              (QStringList{maps + QStringLiteral("3-A.svg"), maps + QStringLiteral("3-B.svg"),
                           maps + QStringLiteral("3-C.svg"), maps + QStringLiteral("3-CV.svg"),
                           maps + QStringLiteral("index.html")}));
}

// A list of files f-<n>-1.xls with one well each, and a stop requested at the given
// event-loop turn, answered with the given caption.
class EngineStop : public EngineTest {
protected:
    // Queues the workbooks and sets up the stop, but does not run; the caller hands the returned
    // names to runFiles. File i brings well W<i> with the value i, so the output shows at once
    // which files were saved.
    QStringList stopScreen(int files, int stopAtTurn, const QString& answer)
    {
        setFilesMode();
        setStructure({QStringLiteral("Well")}, {QStringLiteral("Well")});
        QStringList names;
        for (int i = 1; i <= files; ++i) {
            const QString name = QStringLiteral("screen/f-%1-1.xls").arg(i);
            writeWorkbook(
                name, {plateSheet({{1, QStringLiteral("W%1").arg(i), QStringLiteral("c"), i}})});
            names.append(name);
        }
        // A test that puts its own beforeRun in place of this one has to set running too, because
        // the event hook calls StopProcess through it.
        beforeRun = [this](clsPELGRO& engine) { running = &engine; };
        prompts->onProcessEvents = [this, stopAtTurn] {
            // Tested for equality, so a run that continues is not asked to stop again on later
            // turns.
            if (prompts->eventTurns == stopAtTurn)
                running->StopProcess();
        };
        prompts->answers = {answer};
        return names;
    }

    // Points at the engine of the current run and must not be used once run() has returned, as
    // that engine is then destroyed.
    clsPELGRO* running = nullptr;
};

TEST_F(EngineStop, ConfirmedAtTheThirdFileSavesTheFirstTwo)
{
    // A confirmed stop is still a normal return of ProcessFolders, hence true, unlike the errors
    // that cancel a run.
    ASSERT_TRUE(runFiles(stopScreen(4, 3, QStringLiteral("Yes, Stop."))));
    // The heading is built with cells() because the output of a stopped run lacks the id headings.
    const Grid expected = {
        cells({"Well", "A"}),
        cells({"W1", "1"}),
        cells({"W2", "2"}),
    };
    EXPECT_EQ(output(), expected);
    ASSERT_EQ(prompts->shown.size(), 1u);
    const auto& stop = prompts->shown[0];
    EXPECT_EQ(stop.prompt, QStringLiteral("Stop Process?"));
    EXPECT_EQ(stop.buttons,
              (QStringList{QStringLiteral("Yes, Stop."), QStringLiteral("Continue")}));
    EXPECT_EQ(stop.icon, 22);
    // The second button, Continue, is the default.
    EXPECT_EQ(stop.defaultButton, 2);
    EXPECT_EQ(stop.sound, 6);
    // The third file is reported as the one being processed. Its path is shortened to start at the
    // last folder of the temporary root, which section(..., -1) picks out.
    EXPECT_EQ(events.errors,
              QStringList{QStringLiteral("Error while processing file ") + QStringLiteral("/.../") +
                          root.path().section(QLatin1Char('/'), -1) +
                          QStringLiteral("/screen/f-3-1.xls")});
}

// A stopped run that saves its rows saves their replicate QC with them.
TEST_F(EngineStop, AStoppedRunSavesTheQcOfTheRowsItSaves)
{
    const QStringList files = stopScreen(4, 3, QStringLiteral("Yes, Stop."));
    // Replaces the hook that stopScreen installed, so it must come after that call, and it sets
    // running again for the stop to reach the engine.
    beforeRun = [this](clsPELGRO& engine) {
        running = &engine;
        RunExtras extras;
        extras.qcSheet = true;
        engine.setExtras(extras);
    };
    ASSERT_TRUE(runFiles(files));
    // Each saved well has one value, so there is a mean but no sd or cv: those cells are blank,
    // not 0, and n<2 is flagged. W3 and W4 must not appear.
    const Grid expected = {
        cells({"Well", "n", "n_missing", "n_text", "mean", "sd", "cv_percent", "min", "max",
               "flags"}),
        cells({"W1", "1", "0", "0", "1", "", "", "1", "1", "n<2"}),
        cells({"W2", "1", "0", "0", "2", "", "", "2", "2", "n<2"}),
    };
    EXPECT_EQ(readSheetTexts(outputPath(), QStringLiteral("QC")), expected);
}

// The request comes at the first turn and is declined. One prompt in all shows that it was dropped
// and not raised again for the later files.
TEST_F(EngineStop, ContinueClearsTheRequest)
{
    ASSERT_TRUE(runFiles(stopScreen(3, 1, QStringLiteral("Continue"))));
    EXPECT_EQ(prompts->shown.size(), 1u);
    // The heading and all three wells, since nothing was cut short.
    EXPECT_EQ(output().size(), 4u);
    // Unlike after a confirmed stop, the id headings are there.
    EXPECT_EQ(output()[0], header({"Well", "A"}));
}
