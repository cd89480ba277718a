// The writer: its files read back by xlrd, by gnumeric's ssconvert and by our own reader,
// its record layout, and the limits of the format.
#include "spreadsheet/xls/XlsWriter.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "XlsTestSupport.h"
#include "spreadsheet/Workbook.h"
#include "spreadsheet/WorkbookFiles.h"
#include "spreadsheet/WorkbookFormatError.h"
#include "spreadsheet/xls/BiffBytes.h"
#include "spreadsheet/xls/BiffStream.h"
#include "spreadsheet/xls/CompoundFile.h"
#include "spreadsheet/xls/XlsReader.h"

using namespace pelgro;
using namespace pelgro::xlstest;

namespace {

// One byte per character, so this text alone needs several records of at most 8,224 bytes, yet
// stays under the 32,767 characters a cell holds.
const QString kLongLatin = QStringLiteral("ab").repeated(15000);    // 30,000 characters
// Both letters lie above 0xFF, so the text takes 40,000 bytes in its 16-bit form.
const QString kLongGreek = QString::fromUtf8("Ωλ").repeated(10000); // 20,000, 16-bit
constexpr int kUniqueStrings = 3000;
constexpr int kBigRows = 5000;

Value date(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0)
{
    return Value::date(dateToSerial(y, m, d, hh, mm, ss));
}

// Fills the row from column 1 on; an empty Value in the list leaves a gap between cells.
void setRow(Worksheet& ws, int row, const std::vector<Value>& cells)
{
    for (std::size_t c = 0; c < cells.size(); ++c)
        ws.setCell(row, static_cast<int>(c) + 1, cells[c]);
}

// The order and number of the sheets matter: the ssconvert test expects "data" second, and the
// record test expects five sheets.
std::unique_ptr<Workbook> sampleWorkbook()
{
    auto wb = std::make_unique<Workbook>();
    wb->addWorksheet(QStringLiteral("Summary")).setCell(1, 1, Value("summary"));
    Worksheet& data = wb->addWorksheet(QStringLiteral("data"));
    data.setCell(1, 1, Value("Plate run"));
    setRow(data, 3, {"well", "Delta OD", "ok", "date", "stamp", "note", "error"});
    setRow(data, 4,
           {1, 0.125, Value::boolean(true), date(2024, 3, 15), date(2024, 3, 15, 13, 45, 30),
            Value(QString::fromUtf8("Grüße – ü €")), Value::error(CellError::Div0)});
    // Serial 61 is 1 March 1900, the first day after the 29 February that the format wrongly
    // counts. "00123" has to stay text and keep its zeros.
    setRow(data, 5,
           {2, 3.5, Value::boolean(false), Value::date(61), date(2000, 1, 1, 0, 0, 1), "00123",
            Value::error(CellError::NA)});
    setRow(data, 6,
           {123456789, 1e-10, Value(), Value(), Value(), Value(QString::fromUtf8("日本語")),
            Value::error(CellError::Value)});
    // 2147483648 is one more than a signed 32-bit integer holds, and 0.1 has no exact binary form.
    setRow(data, 7,
           {2147483648.0, 0.1, Value::boolean(true), Value(), Value(), Value(QString()),
            Value::error(CellError::Ref)});
    // BIFF's packed RK numbers hold signed 30-bit integers: -536870912 is the least of them, and
    // 536870912 is one past the greatest.
    setRow(data, 8,
           {-536870912, 536870912, Value::boolean(false), Value(), Value(), "x",
            Value::error(CellError::Name)});
    setRow(data, 9, {1e300, -0.5, -2.75, 0.5, Value(), "tab\there", Value::error(CellError::Num)});
    // Completes the seven error values, the other six being in column 7 of rows 4 to 9.
    data.setCell(9, 8, Value::error(CellError::Null));
    // Column 256 is the last one an .xls sheet has, and rows 10 and 11 above it stay without
    // cells.
    data.setCell(12, 256, Value("far right"));

    Worksheet& strings = wb->addWorksheet(QString::fromUtf8("Strings ü"));
    strings.setCell(1, 1, Value(kLongLatin));
    strings.setCell(1, 2, Value(kLongGreek));
    strings.setCell(1, 3, Value("line\nbreak"));
    // Column 1 adds 3,000 different strings to the shared table, while column 2 refers to a single
    // one 3,000 times.
    for (int i = 0; i < kUniqueStrings; ++i) {
        strings.setCell(i + 2, 1, Value(QStringLiteral("s%1").arg(i, 4, 10, QLatin1Char('0'))));
        strings.setCell(i + 2, 2, Value("same"));
        // Characters beyond the 16-bit range, each a pair of UTF-16 units that a CONTINUE
        // record must not part, at every offset a record can end on.
        strings.setCell(i + 2, 3, Value(QString::fromUtf8("s%1-\U0001D6FC").arg(i)));
    }
    // Each repeat is three UTF-16 units, 9,000 in all, so this one string runs over several
    // records with a surrogate pair in every repeat.
    strings.setCell(1, 4, Value(QString::fromUtf8("a\U0001F600").repeated(3000)));

    Worksheet& big = wb->addWorksheet(QStringLiteral("Big"));
    // The 5,000 rows share just 50 different texts, from "row 0" to "row 49".
    for (int r = 1; r <= kBigRows; ++r)
        setRow(big, r, {r, r * 0.5, Value(QStringLiteral("row %1").arg(r % 50))});
    wb->addWorksheet(QStringLiteral("Empty"));
    return wb;
}

// Writes the sample once for the whole suite, since building and saving it for each test would be
// slow. The tests share path_ and expected_ and must only read them; files they add to dir_ need
// names of their own.
class XlsWriterRoundTrip : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = new QTemporaryDir();
        path_ = dir_->filePath(QStringLiteral("out.xls"));
        // The fixture owns the released workbook until TearDownTestSuite deletes it.
        expected_ = sampleWorkbook().release();
        writeXls(*expected_, path_);
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir also removes the folder with the written file and the tools'
        // output.
        delete expected_;
        delete dir_;
    }

    static QTemporaryDir* dir_;
    static QString path_;
    static Workbook* expected_;
};

QTemporaryDir* XlsWriterRoundTrip::dir_ = nullptr;
QString XlsWriterRoundTrip::path_;
Workbook* XlsWriterRoundTrip::expected_ = nullptr;

// Stored rows can hold empty cells, which the xlrd dump does not list, so only the others count
// towards the expected number.
int nonEmptyCells(const Worksheet& ws)
{
    int n = 0;
    for (int r = 1; r <= ws.storedRowCount(); ++r) {
        for (const Value& v : ws.rowCells(r))
            n += v.isEmpty() ? 0 : 1;
    }
    return n;
}

} // namespace

// Compares exactly, without the tolerance sameValue offers, as our own writer and reader must not
// lose a bit. Empty stored cells are compared too, and the last used row and column show whether
// the reader found cells outside the expected area.
TEST_F(XlsWriterRoundTrip, OurReaderReadsEveryCellBack)
{
    const auto wb = readXls(fileBytes(path_));
    ASSERT_EQ(wb->worksheetCount(), expected_->worksheetCount());
    for (int s = 1; s <= expected_->worksheetCount(); ++s) {
        const Worksheet& want = expected_->worksheet(s);
        const Worksheet& got = wb->worksheet(s);
        EXPECT_EQ(got.name(), want.name());
        EXPECT_EQ(got.lastUsedRow(), want.lastUsedRow()) << want.name().toStdString();
        EXPECT_EQ(got.lastUsedColumn(), want.lastUsedColumn()) << want.name().toStdString();
        for (int r = 1; r <= want.storedRowCount(); ++r) {
            const std::vector<Value>& cells = want.rowCells(r);
            for (std::size_t c = 0; c < cells.size(); ++c)
                ASSERT_TRUE(sameValue(got.cell(r, static_cast<int>(c) + 1), cells[c]))
                    << want.name().toStdString() << " row " << r << " column " << c + 1;
        }
    }
}

TEST_F(XlsWriterRoundTrip, XlrdReadsTheSameValuesAndTypes)
{
    PELGRO_REQUIRE_XLS_TOOLS();
    QByteArray json;
    QString error;
    // PELGRO_SOURCE_DIR has to name the source tree, where the dump script lies.
    const QString script = QString::fromUtf8(qgetenv("PELGRO_SOURCE_DIR")) +
                           QStringLiteral("/tests/fixtures/xls/dump_with_xlrd.py");
    // The empty home leaves the environment as it is; only ssconvert needs private folders.
    ASSERT_TRUE(runTool(pythonProgram(), {script, path_}, QString(), &json, &error))
        << error.toStdString();
    const QJsonObject book = QJsonDocument::fromJson(json).object();
    // xlrd reports BIFF8 as 80, and date mode 0 is the 1900 date system.
    EXPECT_EQ(book.value(QStringLiteral("biff")).toInt(), 80);
    EXPECT_EQ(book.value(QStringLiteral("datemode")).toInt(), 0);
    const QJsonArray sheets = book.value(QStringLiteral("sheets")).toArray();
    // Stops the test here, because the loop below takes both lists by the same index.
    ASSERT_EQ(sheets.size(), expected_->worksheetCount());
    for (int s = 1; s <= expected_->worksheetCount(); ++s) {
        const Worksheet& want = expected_->worksheet(s);
        const QJsonObject sheet = sheets.at(s - 1).toObject();
        EXPECT_EQ(sheet.value(QStringLiteral("name")).toString(), want.name());
        const QJsonArray cells = sheet.value(QStringLiteral("cells")).toArray();
        // The loop below visits only cells that xlrd lists, so a lost cell would go unnoticed
        // without this count.
        EXPECT_EQ(cells.size(), nonEmptyCells(want)) << want.name().toStdString();
        for (const QJsonValue& entry : cells) {
            const QJsonArray cell = entry.toArray();
            // xlrd counts rows and columns from zero, Worksheet from one.
            const int row = cell.at(0).toInt() + 1;
            const int column = cell.at(1).toInt() + 1;
            const Value& v = want.cell(row, column);
            // The type is checked first, since a boolean or a date could otherwise fail with a
            // puzzling difference in value.
            ASSERT_EQ(cell.at(2).toString(), xlrdType(v)) << "row " << row << " column " << column;
            ASSERT_EQ(cell.at(3), xlrdValue(v)) << "row " << row << " column " << column;
        }
    }
}

TEST_F(XlsWriterRoundTrip, SsconvertShowsTheCellsWithTheirFormats)
{
    PELGRO_REQUIRE_XLS_TOOLS();
    // ssconvert replaces %n with the sheet's number, counted from zero, so the sheet "data" ends
    // up in csv_1.csv.
    const QString pattern = dir_->filePath(QStringLiteral("csv_%n.csv"));
    QString error;
    // -S writes one file per sheet, and format=preserve exports cells as their number formats show
    // them, which is what puts the writer's date formats to the test.
    ASSERT_TRUE(runTool(ssconvertProgram(),
                        {QStringLiteral("-S"), QStringLiteral("-T"),
                         QStringLiteral("Gnumeric_stf:stf_assistant"), QStringLiteral("-O"),
                         QStringLiteral("format=preserve separator=; quoting-mode=never eol=unix"),
                         path_, pattern},
                        dir_->filePath(QStringLiteral("home")), nullptr, &error))
        << error.toStdString();
    const QStringList lines =
        QString::fromUtf8(fileBytes(dir_->filePath(QStringLiteral("csv_1.csv"))))
            .split(QLatin1Char('\n'));
    // Guards lines.at(11) further down, which is row 12.
    ASSERT_GE(lines.size(), 12);
    // Keeps the first eight fields only, because the text in column 256 makes the exported lines
    // far wider. Row 1 thus becomes its text and seven separators.
    const auto row = [&lines](int r) { return lines.at(r - 1).section(QLatin1Char(';'), 0, 7); };
    EXPECT_EQ(row(1), QStringLiteral("Plate run;;;;;;;"));
    EXPECT_EQ(row(3), QStringLiteral("well;Delta OD;ok;date;stamp;note;error;"));
    EXPECT_EQ(row(4), QString::fromUtf8(
                          "1;0.125;TRUE;15/03/2024;15/03/2024 13:45:30;Grüße – ü €;#DIV/0!;"));
    // Serial 61 must show as 1 March 1900, which proves that day numbering and date format work
    // together.
    EXPECT_EQ(row(5), QStringLiteral("2;3.5;FALSE;01/03/1900;01/01/2000 00:00:01;00123;#N/A;"));
    // Fields 2 to 7 are columns 3 to 8.
    EXPECT_EQ(row(8).section(QLatin1Char(';'), 2, 7), QStringLiteral("FALSE;;;x;#NAME?;"));
    EXPECT_EQ(row(9).section(QLatin1Char(';'), 6, 7), QStringLiteral("#NUM!;#NULL!"));
    EXPECT_TRUE(lines.at(11).endsWith(QStringLiteral(";far right"))) << lines.at(11).toStdString();
}

// Walks the raw records instead of using a reader, which might accept a file that breaks these
// rules.
TEST_F(XlsWriterRoundTrip, RecordsFitBiff8AndSheetsStartWhereTheGlobalsSay)
{
    const biff::WorkbookStream stream = biff::readWorkbookStream(fileBytes(path_));
    ASSERT_TRUE(stream.isWorkbook);
    biff::BiffStream records(reinterpret_cast<const std::uint8_t*>(stream.data.constData()),
                             static_cast<std::size_t>(stream.data.size()));
    biff::BiffRecord r;
    // A workbook stream has to open with a BOF record, whose first field is 0x0600 for BIFF8.
    ASSERT_TRUE(records.next(r));
    EXPECT_EQ(r.id, 0x0809);
    EXPECT_EQ(biff::u16At(r.body), 0x0600);
    std::vector<std::uint32_t> sheetOffsets;
    int continues = 0;
    std::uint16_t previous = 0;
    // Ends at the EOF of the globals, so the checks inside cover the globals and not the sheets.
    while (records.next(r) && r.id != 0x000A) {
        // 8,224 bytes is the most a BIFF8 record may carry; anything longer goes on in CONTINUE
        // records.
        EXPECT_LE(r.length, 8224);
        // A BOUNDSHEET starts with the position of its sheet's BOF in the stream; these are
        // followed after the loop.
        if (r.id == 0x0085)
            sheetOffsets.push_back(biff::u32At(r.body));
        // Code page 1200 stands for UTF-16, the one BIFF8 uses.
        if (r.id == 0x0042) {
            EXPECT_EQ(biff::u16At(r.body), 1200);
        }
        // DATEMODE 0 selects the 1900 date system, which the serials are counted in.
        if (r.id == 0x0022) {
            EXPECT_EQ(biff::u16At(r.body), 0);
        }
        // In these globals only the shared string table (0x00FC) may run on, so a CONTINUE must
        // follow the table or another CONTINUE.
        if (r.id == 0x003C) {
            EXPECT_TRUE(previous == 0x00FC || previous == 0x003C);
            ++continues;
        }
        previous = r.id;
    }
    // The three long strings alone take about 88,000 bytes, more than ten full records, so six is
    // a cautious lower bound.
    EXPECT_GE(continues, 6) << "the long strings and the table of 3,000 need CONTINUE records";
    ASSERT_EQ(sheetOffsets.size(), 5u);
    for (std::uint32_t offset : sheetOffsets) {
        // Jumps straight to the stated offset: a wrong one would land inside another record and
        // not on a BOF of type 0x0010, a worksheet.
        ASSERT_TRUE(records.recordAt(offset, r));
        EXPECT_EQ(r.id, 0x0809);
        EXPECT_EQ(biff::u16At(r.body + 2), 0x0010);
    }
}

// Takes the general save and open calls rather than writeXls and readXls, so it also covers the
// way they handle an .xls path and the workbook name taken from it.
TEST(XlsWriter, SmallWorkbookThroughSaveAndReadWorkbookFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("small.xls"));
    Workbook wb;
    Worksheet& ws = wb.addWorksheet(QStringLiteral("data"));
    ws.setCell(1, 1, Value("header"));
    ws.setCell(2, 1, Value(1.5));
    saveWorkbookFile(wb, path);
    const auto back = readWorkbookFile(path);
    EXPECT_EQ(back->name(), QStringLiteral("small.xls"));
    EXPECT_TRUE(sameValue(back->worksheet(QStringLiteral("data")).cell(1, 1), Value("header")));
    EXPECT_TRUE(sameValue(back->worksheet(QStringLiteral("data")).cell(2, 1), Value(1.5)));
    // The stream is kept out of the compound file's mini-stream.
    EXPECT_GE(biff::readWorkbookStream(fileBytes(path)).data.size(), 4096);
}

TEST(XlsWriter, NumbersASheetCannotHoldBecomeNumErrors)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nan.xls"));
    Workbook wb;
    Worksheet& ws = wb.addWorksheet(QStringLiteral("data"));
    ws.setCell(1, 1, Value(std::numeric_limits<double>::quiet_NaN()));
    ws.setCell(1, 2, Value(std::numeric_limits<double>::infinity()));
    // Negative zero equals zero in a comparison, so the sign bit is checked below; storing it as
    // an integer would drop the sign.
    ws.setCell(1, 3, Value(-0.0));
    writeXls(wb, path);
    const auto back = readXls(fileBytes(path));
    EXPECT_TRUE(sameValue(back->worksheet(1).cell(1, 1), Value::error(CellError::Num)));
    EXPECT_TRUE(sameValue(back->worksheet(1).cell(1, 2), Value::error(CellError::Num)));
    EXPECT_TRUE(std::signbit(back->worksheet(1).cell(1, 3).number()));
}

// Fills the sheet to its last row and puts a text in its very last cell, (65536, 256), so that an
// index one too large or a 16-bit overflow would show.
TEST(XlsWriter, TheFullGridOfAnXlsSheet)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("full.xls"));
    Workbook wb;
    Worksheet& ws = wb.addWorksheet(QStringLiteral("data"));
    ws.reserveRows(65536);
    for (int r = 1; r <= 65536; ++r) {
        // Whole numbers in column 1 and halves in column 2 give each row two kinds of number.
        ws.setCell(r, 1, Value(r));
        ws.setCell(r, 2, Value(r + 0.5));
    }
    ws.setCell(65536, 256, Value("corner"));
    writeXls(wb, path);
    const auto back = readXls(fileBytes(path));
    const Worksheet& got = back->worksheet(1);
    EXPECT_EQ(got.lastUsedRow(), 65536);
    EXPECT_EQ(got.lastUsedColumn(), 256);
    // Samples 59 rows, from 1 to 64439, as checking all of them would add little; the last row is
    // checked by its corner cell.
    for (int r = 1; r <= 65536; r += 1111) {
        ASSERT_TRUE(sameValue(got.cell(r, 1), Value(r)));
        ASSERT_TRUE(sameValue(got.cell(r, 2), Value(r + 0.5)));
    }
    EXPECT_TRUE(sameValue(got.cell(65536, 256), Value("corner")));
}

namespace {

// One workbook the writer must refuse: fill builds it in an empty Workbook, and cause is a part of
// the expected message, not necessarily all of it.
struct LimitCase {
    const char* name;
    std::function<void(Workbook&)> fill;
    const char* cause;
};

// Lets googletest show the case by name; it has to share the namespace of LimitCase to be found.
void PrintTo(const LimitCase& c, std::ostream* os)
{
    *os << c.name;
}

class XlsWriterLimits : public ::testing::TestWithParam<LimitCase> {};

} // namespace

// Only WorkbookFormatError is caught, so an exception of another type fails the test as well.
TEST_P(XlsWriterLimits, FailWithACause)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("limit.xls"));
    Workbook wb;
    GetParam().fill(wb);
    try {
        writeXls(wb, path);
        FAIL() << "written without error";
    } catch (const WorkbookFormatError& e) {
        EXPECT_TRUE(e.cause().contains(QString::fromUtf8(GetParam().cause))) << e.what();
    }
}

// The last argument turns each case's name into the test name, so names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, XlsWriterLimits,
    ::testing::Values(
        LimitCase{
            "TooManyRows",
            [](Workbook& wb) {
                // A single cell one row past the limit is enough, since the used area counts and
                // not the number of cells.
                wb.addWorksheet(QStringLiteral("data")).setCell(65537, 1, Value(1));
            },
            "uses 65,537 rows, but an .xls sheet holds at most 65,536; save the workbook as .xlsx"},
        LimitCase{
            "TooManyColumns",
            [](Workbook& wb) { wb.addWorksheet(QStringLiteral("data")).setCell(1, 257, Value(1)); },
            "uses 257 columns"},
        LimitCase{"TextTooLong",
                  [](Workbook& wb) {
                      // One character more than a cell holds.
                      wb.addWorksheet(QStringLiteral("data"))
                          .setCell(2, 3, Value(QString(32768, QLatin1Char('x'))));
                  },
                  "cell (2, 3) of the sheet \"data\" holds 32,768 characters, but a cell holds "
                  "at most 32,767."},
        // An .xlsx cell holds no more, so nothing but the cell and its column is told.
        LimitCase{"TextTooLongBelowAHeader",
                  [](Workbook& wb) {
                      // A text in row 1 above the faulty cell acts as the column's header, which
                      // the message then quotes as well.
                      Worksheet& sheet = wb.addWorksheet(QStringLiteral("data"));
                      sheet.setCell(1, 3, Value("name"));
                      sheet.setCell(2, 3, Value(QString(40000, QLatin1Char('x'))));
                  },
                  "cell (2, 3) of the sheet \"data\", in the column headed \"name\", holds "
                  "40,000 characters, but a cell holds at most 32,767."},
        LimitCase{"BadSheetName", [](Workbook& wb) { wb.addWorksheet(QStringLiteral("a/b")); },
                  "the sheet name \"a/b\" is not allowed"},
        LimitCase{"DuplicateSheetNames",
                  [](Workbook& wb) {
                      // The names differ only in case, which sheet names do not tell apart.
                      wb.addWorksheet(QStringLiteral("Data"));
                      wb.addWorksheet(QStringLiteral("data"));
                  },
                  "two sheets are named"},
        LimitCase{
            "ListInACell",
            [](Workbook& wb) {
                wb.addWorksheet(QStringLiteral("data")).setCell(1, 1, Value::array({Value(1)}));
            },
            "a list of values"},
        LimitCase{"NoSheets", [](Workbook&) {}, "no sheets"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(XlsWriter, UnwritablePathFails)
{
    QTemporaryDir dir;
    Workbook wb;
    wb.addWorksheet(QStringLiteral("data"));
    // The temporary folder exists but missing/folder inside it does not, so the file cannot be
    // created.
    EXPECT_THROW(writeXls(wb, dir.filePath(QStringLiteral("missing/folder/out.xls"))),
                 WorkbookFormatError);
}

// The file is written through a large buffer, so a full disk shows only when it is flushed;
// that must still fail the save with the cause rather than leave a short file behind.
TEST(XlsWriter, AFullDiskFailsWithTheCause)
{
    // /dev/full is a Linux device that can be opened like a file but answers each write with "no
    // space left".
    if (!QFileInfo(QStringLiteral("/dev/full")).isWritable())
        GTEST_SKIP() << "no /dev/full here";
    Workbook wb;
    Worksheet& ws = wb.addWorksheet(QStringLiteral("data"));
    for (int r = 1; r <= 3000; ++r)
        setRow(ws, r, {r, Value(QStringLiteral("t%1").arg(r))});
    try {
        writeXls(wb, QStringLiteral("/dev/full"));
        FAIL() << "written without error";
    } catch (const WorkbookFormatError& e) {
        EXPECT_TRUE(e.cause().startsWith(QStringLiteral("the file cannot be written: ")))
            << e.what();
        // The system's own wording is looked up rather than spelled out, because it depends on the
        // platform and locale.
        EXPECT_TRUE(e.cause().contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << e.what();
    }
}

// The faulty cell sits in the second sheet, behind 2,000 good rows of the first, so the writer
// meets it late. Even then nothing may remain at the path.
TEST(XlsWriter, ACellThatCannotBeWrittenLeavesNoFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("late.xls"));
    Workbook wb;
    Worksheet& ws = wb.addWorksheet(QStringLiteral("data"));
    for (int r = 1; r <= 2000; ++r)
        setRow(ws, r, {r, Value(QStringLiteral("t%1").arg(r))});
    wb.addWorksheet(QStringLiteral("more")).setCell(40, 3, Value::array({Value(1)}));
    try {
        writeXls(wb, path);
        FAIL() << "written without error";
    } catch (const WorkbookFormatError& e) {
        EXPECT_TRUE(e.cause().contains(QStringLiteral("cell (40, 3) of the sheet \"more\"")))
            << e.what();
    }
    EXPECT_FALSE(QFile::exists(path));
}

// Both sheets break a limit: the first has a text that is too long, the second a cell in row
// 70000. The message must name the first, so checking all sheet sizes up front would break this
// test.
TEST(XlsWriter, AnEarlierSheetsCellFailsBeforeALaterSheetsSize)
{
    QTemporaryDir dir;
    Workbook wb;
    wb.addWorksheet(QStringLiteral("first")).setCell(5, 2, Value(QString(40000, QLatin1Char('x'))));
    wb.addWorksheet(QStringLiteral("second")).setCell(70000, 1, Value(1));
    try {
        writeXls(wb, dir.filePath(QStringLiteral("order.xls")));
        FAIL() << "written without error";
    } catch (const WorkbookFormatError& e) {
        EXPECT_TRUE(e.cause().contains(QStringLiteral("cell (5, 2) of the sheet \"first\"")))
            << e.what();
    }
}

// Rows are formed apart on several threads in runs of a thousand or so; the shared strings
// must still be numbered in the order a single pass meets them.
TEST(XlsWriter, SeveralThreadsWriteTheSameFileAsOne)
{
    QTemporaryDir dir;
    const auto wb = sampleWorkbook();
    // Long stretches without rows surround two texts: "row 7" is already in the shared table from
    // the sheet "Big", while "only here" is new and must get the last number.
    Worksheet& late = wb->addWorksheet(QStringLiteral("Late"));
    late.setCell(4000, 2, Value("row 7"));
    late.setCell(9000, 1, Value(QStringLiteral("only here")));
    const QString one = dir.filePath(QStringLiteral("one.xls"));
    const QString four = dir.filePath(QStringLiteral("four.xls"));
    writeXls(*wb, one, 1);
    writeXls(*wb, four, 4);
    // Comparing the bytes also catches strings that are numbered in another order, which reading
    // the cells back would not show.
    EXPECT_EQ(fileBytes(four), fileBytes(one));
    // Runs are placed a few per thread at a time: here exactly one group of them.
    Workbook exact;
    // 4,096 rows with 300 different texts, so the same strings turn up again in separate runs.
    Worksheet& rows = exact.addWorksheet(QStringLiteral("data"));
    for (int r = 1; r <= 4096; ++r)
        setRow(rows, r, {r, Value(QStringLiteral("t%1").arg(r % 300))});
    writeXls(exact, one, 1);
    writeXls(exact, four, 2);
    EXPECT_EQ(fileBytes(four), fileBytes(one));
}

// The list in row 5500 is set first but comes later in the sheet than the long text in row 2100. A
// thread may well reach row 5500 sooner, yet the error must be the one a single pass from the top
// would meet.
TEST(XlsWriter, SeveralThreadsReportTheFirstCellThatCannotBeWritten)
{
    QTemporaryDir dir;
    Workbook wb;
    Worksheet& ws = wb.addWorksheet(QStringLiteral("data"));
    for (int r = 1; r <= 6000; ++r)
        setRow(ws, r, {r, Value(QStringLiteral("t%1").arg(r % 70))});
    ws.setCell(5500, 1, Value::array({Value(1)}));
    ws.setCell(2100, 3, Value(QString(40000, QLatin1Char('x'))));
    try {
        writeXls(wb, dir.filePath(QStringLiteral("first.xls")), 4);
        FAIL() << "written without error";
    } catch (const WorkbookFormatError& e) {
        EXPECT_TRUE(e.cause().contains(QStringLiteral("cell (2100, 3) of the sheet \"data\"")))
            << e.what();
    }
}

namespace {

// The records of the sheet substream that starts at offset, BOF to EOF.
std::vector<biff::BiffRecord> sheetRecords(const biff::BiffStream& stream, std::uint32_t offset)
{
    std::vector<biff::BiffRecord> records;
    biff::BiffRecord r;
    // Each step goes on where the last record ended. The walk stops after the EOF, which is
    // included, or where no further record can be read.
    for (std::size_t at = offset; stream.recordAt(at, r); at = r.end()) {
        records.push_back(r);
        if (r.id == 0x000A)
            break;
    }
    return records;
}

} // namespace

TEST(XlsWriter, DimensionsAndRowRecordsCoverTheUsedAreaOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("area.xls"));
    Workbook wb;
    Worksheet& ws = wb.addWorksheet(QStringLiteral("data"));
    // Cells (3, 2) and (70, 7) bound the used area. Cell (100, 10) is filled and emptied again, so
    // its row stays stored but must not widen that area.
    ws.setCell(3, 2, Value(1));
    ws.setCell(70, 7, Value("late"));
    ws.setCell(100, 10, Value(2));
    ws.setCell(100, 10, Value()); // stored, but empty again
    wb.addWorksheet(QStringLiteral("Empty"));
    writeXls(wb, path);

    const biff::WorkbookStream file = biff::readWorkbookStream(fileBytes(path));
    biff::BiffStream stream(reinterpret_cast<const std::uint8_t*>(file.data.constData()),
                            static_cast<std::size_t>(file.data.size()));
    std::vector<std::uint32_t> sheetOffsets;
    biff::BiffRecord r;
    while (stream.next(r) && r.id != 0x000A) {
        if (r.id == 0x0085)
            sheetOffsets.push_back(biff::u32At(r.body));
    }
    ASSERT_EQ(sheetOffsets.size(), 2u);

    // DIMENSIONS (0x0200) gives the rows as first and last plus one, counted from zero: a last
    // used row of 70 is index 69, stored as 70. Columns work alike, so column 7 is stored as 7.
    const auto expectArea = [&stream](std::uint32_t offset, std::uint32_t rows,
                                      std::uint16_t columns, std::vector<int> rowRecords) {
        std::vector<int> seenRows;
        int dimensions = 0;
        for (const biff::BiffRecord& rec : sheetRecords(stream, offset)) {
            if (rec.id == 0x0200) {
                ++dimensions;
                EXPECT_EQ(biff::u32At(rec.body), 0u);
                EXPECT_EQ(biff::u32At(rec.body + 4), rows);
                EXPECT_EQ(biff::u16At(rec.body + 10), columns);
            }
            // A ROW record (0x0208) begins with its row, counted from zero.
            if (rec.id == 0x0208)
                seenRows.push_back(biff::u16At(rec.body));
        }
        // Without this count, a sheet lacking the record would pass the checks in the loop
        // unnoticed.
        EXPECT_EQ(dimensions, 1);
        EXPECT_EQ(seenRows, rowRecords);
    };
    // Rows 3 and 70 appear as 2 and 69; the empty rows between them and the emptied row 100 get no
    // ROW record.
    expectArea(sheetOffsets[0], 70, 7, {2, 69});
    // An empty sheet still needs its DIMENSIONS record, with zero rows and columns.
    expectArea(sheetOffsets[1], 0, 0, {});
}
