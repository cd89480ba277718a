/*
 * Writes workbooks to a temporary folder and checks the files from several sides: with our own
 * reader, with openpyxl, with gnumeric's ssconvert and by looking at the raw XML of the sheet.
 * sampleWorkbook and expectedData form a pair, the first being the input and the second what
 * readers should find, so a change to one needs the same change in the other. Further tests cover
 * refused content, equal output for different thread counts, and saves that fail and must leave
 * the folder as it was.
 */
#include "spreadsheet/xlsx/XlsxWriter.h"

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <string_view>
#include <limits>
#include <vector>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "spreadsheet/Workbook.h"
#include "spreadsheet/WorkbookFiles.h"
#include "spreadsheet/WorkbookFormatError.h"
#include "spreadsheet/xlsx/CellReference.h"
#include "spreadsheet/xlsx/XlsxReader.h"
#include "support/AppError.h"
#include "testing/FileSizeLimit.h"
#include "XlsxExpect.h"
#include "XlsxTestSupport.h"

namespace pelgro {
namespace {

using namespace xlsxtest;

QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// One omega and 3000 times ten letters make 30,001 characters, which is still under the 32,767 a
// cell holds. The omega makes sure that a long text also has a character outside ASCII.
QString longText()
{
    return u("\xce\xa9") + QStringLiteral("abcdefghij").repeated(3000);
}

// One sheet with every kind of value, a title row and gaps; a second sheet after it.
std::unique_ptr<Workbook> sampleWorkbook()
{
    auto workbook = std::make_unique<Workbook>();
    Worksheet& data = workbook->addWorksheet(QStringLiteral("data"));
    // The date stands above the table, and row 3 is left without cells, so that readers also meet
    // a gap between rows.
    data.setCell(1, 1, Value::date(serial(2024, 3, 5)));
    data.setCell(2, 1, u("Plate reader export"));
    const char* headers[] = {"cell plate #", "well",        "compound", "Delta OD",
                             "flag",         "measured at", "note"};
    for (int c = 0; c < 7; ++c)
        data.setCell(4, c + 1, u(headers[c]));
    // The headers cover seven columns and these rows eight. The eighth holds a value only in the
    // last row, where the errors run on to H8; elsewhere Value() leaves the cell empty.
    const Value rows[][8] = {
        {1, u("A01"), u("00123"), 0.125, Value::boolean(true),
         Value::date(serial(2024, 3, 5, 14, 30, 15)),
         u("\xc2\xb5M \xce\xa9mega \xe2\x9c\x93 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80"),
         Value()},
        {2, u("A02"), Value(), -3.5, Value::boolean(false), Value(), u("  lead and trail  "),
         Value()},
        {3, u("line1\r\nline2"), u("_x000D_ literal"), 1e15, Value::error(CellError::NA),
         Value::date(serial(1999, 12, 31)), u("tab\there"), Value()},
        {4, Value::error(CellError::Div0), Value::error(CellError::Value),
         Value::error(CellError::Ref), Value::error(CellError::Name), Value::error(CellError::Num),
         Value::error(CellError::Null), Value::error(CellError::NA)},
    };
    // The first of these rows goes to row 5, right below the headers, so rows[3][7] ends up in H8.
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 8; ++c)
            data.setCell(5 + r, c + 1, rows[r][c]);
    }
    data.setCell(9, 1, 5);
    data.setCell(9, 2, longText());
    data.setCell(10, 1, 6);
    // A cell has no number for NaN or infinity; expectedData wants both back as #NUM!.
    data.setCell(10, 2, std::numeric_limits<double>::quiet_NaN());
    data.setCell(10, 3, std::numeric_limits<double>::infinity());
    data.setCell(11, 1, 7);
    data.setCell(11, 2, QString()); // empty text: nothing is written
    Worksheet& summary = workbook->addWorksheet(QStringLiteral("Summary"));
    summary.setCell(1, 1, u("Total"));
    summary.setCell(1, 2, 42);
    return workbook;
}

// The data sheet as any reader should see it again.
ExpectedCells expectedData()
{
    // Cells that hold nothing are absent from this list, such as C6, F6 and the empty text in B11.
    // Tests that compare the number of cells rely on that.
    ExpectedCells cells = {
        {"A1", Value::date(serial(2024, 3, 5))},
        {"A2", u("Plate reader export")},
        {"A4", u("cell plate #")},
        {"B4", u("well")},
        {"C4", u("compound")},
        {"D4", u("Delta OD")},
        {"E4", u("flag")},
        {"F4", u("measured at")},
        {"G4", u("note")},
        {"A5", 1},
        {"B5", u("A01")},
        {"C5", u("00123")},
        {"D5", 0.125},
        {"E5", Value::boolean(true)},
        {"F5", Value::date(serial(2024, 3, 5, 14, 30, 15))},
        {"G5", u("\xc2\xb5M \xce\xa9mega \xe2\x9c\x93 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80")},
        {"A6", 2},
        {"B6", u("A02")},
        {"D6", -3.5},
        {"E6", Value::boolean(false)},
        {"G6", u("  lead and trail  ")},
        {"A7", 3},
        {"B7", u("line1\r\nline2")},
        {"C7", u("_x000D_ literal")},
        {"D7", 1e15},
        {"E7", Value::error(CellError::NA)},
        {"F7", Value::date(serial(1999, 12, 31))},
        {"G7", u("tab\there")},
        {"A8", 4},
        {"B8", Value::error(CellError::Div0)},
        {"C8", Value::error(CellError::Value)},
        {"D8", Value::error(CellError::Ref)},
        {"E8", Value::error(CellError::Name)},
        {"F8", Value::error(CellError::Num)},
        {"G8", Value::error(CellError::Null)},
        {"H8", Value::error(CellError::NA)},
        {"A9", 5},
        {"B9", Value(longText())},
        {"A10", 6},
        {"B10", Value::error(CellError::Num)},
        {"C10", Value::error(CellError::Num)},
        {"A11", 7},
    };
    return cells;
}

// GoogleTest makes a new fixture for each test, so each one starts with an empty folder of its own
// and file names may repeat between tests.
class XlsxWriterTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
    // folder to write to.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

    // Each call writes the sample afresh to the same path, so a test can use the result directly
    // as the argument of a reader or a tool.
    QString writeSample()
    {
        const QString file = path("written.xlsx");
        writeXlsx(*sampleWorkbook(), file);
        return file;
    }

    // Runs a tool with a private HOME (gnumeric keeps settings there; CI may run as root).
    QString run(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), dir_.path());
        // Settings are then kept in memory, so the tool neither reads nor changes those of the
        // user who runs the tests.
        env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
        process.setProcessEnvironment(env);
        process.start(program, arguments);
        // The wait ends after two minutes at the latest and also fails if the program could not be
        // started. These checks are EXPECT and not ASSERT because ASSERT can only be used in
        // functions that return void.
        EXPECT_TRUE(process.waitForFinished(120000)) << program.toStdString();
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    QTemporaryDir dir_;
};

TEST_F(XlsxWriterTest, OurReaderReadsBackEveryValueAndType)
{
    const auto workbook = readXlsx(readFile(writeSample()));
    // ASSERT stops the test here, since the lines below ask for the second sheet.
    ASSERT_EQ(workbook->worksheetCount(), 2);
    EXPECT_EQ(workbook->worksheet(1).name(), QStringLiteral("data"));
    EXPECT_EQ(workbook->worksheet(2).name(), QStringLiteral("Summary"));
    expectSheet(workbook->worksheet(1), expectedData());
    expectSheet(workbook->worksheet(2), {{"A1", u("Total")}, {"B1", 42}});
}

// Cells whose text uses the _xHHHH_ escapes (the line break, text that looks like an escape):
// openpyxl and gnumeric leave the escapes as they are, while the spreadsheet application and
// our reader decode them, so only our reader's view of them is checked.
bool usesEscapes(const char* ref)
{
    // The views compare the characters; comparing the pointers themselves would ask whether both
    // are the same literal.
    return std::string_view(ref) == "B7" || std::string_view(ref) == "C7";
}

// openpyxl shows what a file holds without recalculating: numbers as int or float, dates as
// datetime (by their number format), error values as error cells.
TEST_F(XlsxWriterTest, OpenpyxlReadsTheSameValuesAndTypes)
{
    const QString out = run(QStringLiteral(PELGRO_XLSX_PYTHON),
                            {QStringLiteral(PELGRO_OPENPYXL_DUMP), writeSample()});
    QStringList sheets;
    std::map<QString, QJsonObject> cells;
    // The dump gives one JSON object to a line. An object without "cell" announces a sheet, in the
    // order of the workbook; the others each describe one cell, and those of the Summary sheet are
    // passed over.
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
        if (!o.contains(QStringLiteral("cell")))
            sheets << o.value(QStringLiteral("sheet")).toString();
        else if (o.value(QStringLiteral("sheet")).toString() == QStringLiteral("data"))
            cells[o.value(QStringLiteral("cell")).toString()] = o;
    }
    EXPECT_EQ(sheets, (QStringList{QStringLiteral("data"), QStringLiteral("Summary")}));

    const ExpectedCells expected = expectedData();
    // The equal count shows that openpyxl found no cell beyond the expected ones. It has to be
    // taken before the loop, because looking up a missing reference with [] adds an empty object
    // to the map.
    EXPECT_EQ(cells.size(), expected.size());
    for (const auto& [ref, value] : expected) {
        // For a cell that the dump lacks this is an empty object, whose empty type then fails the
        // checks below under the trace of its reference.
        const QJsonObject o = cells[QString::fromLatin1(ref)];
        const QString type = o.value(QStringLiteral("type")).toString();
        const QJsonValue got = o.value(QStringLiteral("value"));
        SCOPED_TRACE(ref);
        if (usesEscapes(ref))
            continue;
        switch (value.type()) {
        case ValueType::Number:
            // Python has two number types, and a whole number such as the 1 in A5 may come as int,
            // while 0.125 comes as float.
            EXPECT_TRUE(type == QStringLiteral("int") || type == QStringLiteral("float"))
                << type.toStdString();
            EXPECT_DOUBLE_EQ(got.toDouble(), value.number());
            break;
        case ValueType::Text:
            EXPECT_EQ(type, QStringLiteral("str"));
            EXPECT_EQ(got.toString(), value.text());
            break;
        case ValueType::Boolean:
            EXPECT_EQ(type, QStringLiteral("bool"));
            EXPECT_EQ(got.toBool(), value.boolean());
            break;
        case ValueType::Date:
            EXPECT_EQ(type, QStringLiteral("datetime")); // the texts are checked below
            break;
        case ValueType::Error:
            EXPECT_EQ(got.toString(), cellErrorText(value.error()));
            // The value alone could also be a text that reads "#N/A". The data type "e" shows a
            // real error cell, and the null formula shows that the error stands there as a
            // constant.
            EXPECT_EQ(o.value(QStringLiteral("data_type")).toString(), QStringLiteral("e"));
            EXPECT_TRUE(o.value(QStringLiteral("formula")).isNull());
            break;
        default:
            ADD_FAILURE() << "unexpected kind of value";
        }
    }
    // A1 and F7 have no time of day and F5 has one down to the second, so both kinds of date are
    // compared in full.
    EXPECT_EQ(cells[QStringLiteral("A1")].value(QStringLiteral("value")).toString(),
              QStringLiteral("2024-03-05T00:00:00"));
    EXPECT_EQ(cells[QStringLiteral("F5")].value(QStringLiteral("value")).toString(),
              QStringLiteral("2024-03-05T14:30:15"));
    EXPECT_EQ(cells[QStringLiteral("F7")].value(QStringLiteral("value")).toString(),
              QStringLiteral("1999-12-31T00:00:00"));
}

// A minimal CSV reader for ssconvert's output: commas, double quotes, quoted line breaks.
std::vector<QStringList> parseCsv(const QString& text)
{
    // The list starts with one empty row, so that rows.back() is valid before the first line break
    // has been seen.
    std::vector<QStringList> rows(1);
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes, two quotes stand for one: "a""b" in the file is the text a"b. The
            // second is skipped here, as it would otherwise end the quoted part.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                // Commas and line breaks land here while quoted, so they become part of the field
                // instead of ending it.
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            rows.back() << field;
            field.clear();
        } else if (c == u'\n') {
            rows.back() << field;
            field.clear();
            // A line break opens the next row at once, even if no text follows; the check after
            // the loop deals with the one that the last break leaves behind.
            rows.emplace_back();
        } else {
            field += c;
        }
    }
    // After "a,b\n" the last row has no fields and is dropped. After "a,b" the b is still waiting
    // in field and is added, and after "a," an empty last field is added. An empty text gives no
    // rows at all.
    if (rows.back().isEmpty() && field.isEmpty())
        rows.pop_back();
    else
        rows.back() << field;
    return rows;
}

TEST_F(XlsxWriterTest, SsconvertShowsTheExpectedCells)
{
    const QString file = writeSample();
    // With -S each sheet goes to a file of its own, and %n is replaced by the number of the sheet
    // counted from 0: "data" becomes sheet_0.csv and "Summary" sheet_1.csv.
    run(QStringLiteral(PELGRO_SSCONVERT), {QStringLiteral("-S"), file, path("sheet_%n.csv")});
    const std::vector<QStringList> rows =
        parseCsv(QString::fromUtf8(readFile(path("sheet_0.csv"))));
    // References count from 1 and the lists from 0, so D5 is rows[4][3]. A place beyond the end of
    // a row or of the file reads as an empty text, since the CSV need not spell out empty cells.
    auto cell = [&rows](const char* ref) {
        const xlsx::CellReference at = xlsx::parseCellReference(ref);
        const auto r = static_cast<std::size_t>(at.row - 1);
        return r < rows.size() && at.column - 1 < rows[r].size() ? rows[r][at.column - 1]
                                                                 : QString();
    };
    // An expected QString() also matches a field that is present but empty, as a null and an empty
    // QString compare equal. That covers C6, which was never filled, and B11, whose empty text is
    // not written.
    const std::pair<const char*, QString> expected[] = {
        {"A1", QStringLiteral("2024/03/05")}, // gnumeric's own form of a date in CSV
        {"A2", u("Plate reader export")},
        {"A5", QStringLiteral("1")},
        {"C5", QStringLiteral("00123")},
        {"D5", QStringLiteral("0.125")},
        {"E5", QStringLiteral("TRUE")},
        {"F5", QStringLiteral("2024/03/05 14:30:15")},
        {"G5", u("\xc2\xb5M \xce\xa9mega \xe2\x9c\x93 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80")},
        {"C6", QString()},
        {"D6", QStringLiteral("-3.5")},
        {"E6", QStringLiteral("FALSE")},
        {"G6", u("  lead and trail  ")},
        {"E7", QStringLiteral("#N/A")},
        {"F7", QStringLiteral("1999/12/31")},
        {"B8", QStringLiteral("#DIV/0!")},
        {"C8", QStringLiteral("#VALUE!")},
        {"D8", QStringLiteral("#REF!")},
        {"E8", QStringLiteral("#NAME?")},
        {"F8", QStringLiteral("#NUM!")},
        {"G8", QStringLiteral("#NULL!")},
        {"H8", QStringLiteral("#N/A")},
        {"B9", longText()},
        {"B10", QStringLiteral("#NUM!")},
        {"B11", QString()},
    };
    for (const auto& [ref, text] : expected)
        EXPECT_EQ(cell(ref), text) << ref;
    const std::vector<QStringList> summary =
        parseCsv(QString::fromUtf8(readFile(path("sheet_1.csv"))));
    // parseCsv gives no rows for an empty file, and the next line reads the first one.
    ASSERT_FALSE(summary.empty());
    EXPECT_EQ(summary[0], (QStringList{QStringLiteral("Total"), QStringLiteral("42")}));
}

TEST_F(XlsxWriterTest, EveryErrorValueReadsBackAsItself)
{
    Workbook workbook;
    Worksheet& sheet = workbook.addWorksheet(QStringLiteral("errors"));
    // GettingData occurs only here; the sample workbook has the other seven codes.
    const CellError codes[] = {CellError::Null, CellError::Div0,       CellError::Value,
                               CellError::Ref,  CellError::Name,       CellError::Num,
                               CellError::NA,   CellError::GettingData};
    for (int i = 0; i < 8; ++i)
        sheet.setCell(1, i + 1, Value::error(codes[i]));
    writeXlsx(workbook, path("errors.xlsx"));
    const auto back = readXlsx(readFile(path("errors.xlsx")));
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(sameValue(back->worksheet(1).cell(1, i + 1), Value::error(codes[i]))) << i;
}

TEST_F(XlsxWriterTest, CharactersXmlCannotHoldAreEscapedAndReadBack)
{
    // The text mixes control characters and the noncharacters U+FFFE and U+FFFF with things that
    // only look like escapes. The character after _x0041 is written as an escape itself, and its
    // leading underscore would complete _x0041_ into the letter A, unless the first underscore is
    // protected. The same goes for _x0042 before the final null character.
    const QString text = QStringLiteral("a") + QChar(0) + QStringLiteral("b") + QChar(0xFFFE) +
                         QChar(0xFFFF) + QStringLiteral("c\x01\x1f_x0041") + QChar(0xFFFF) +
                         QStringLiteral("_x0042") + QChar(0);
    Workbook workbook;
    workbook.addWorksheet(QStringLiteral("data")).setCell(1, 1, text);
    writeXlsx(workbook, path("chars.xlsx"));
    EXPECT_EQ(readXlsx(readFile(path("chars.xlsx")))->worksheet(1).cell(1, 1).text(), text);
}

// Short texts are copied in one piece unless a character needs its escape, an end its
// space kept, or "_x" its protection; each such text must still come out as the general path
// writes it, and read back as it went in.
TEST_F(XlsxWriterTest, ShortTextsNeedingCareAreWrittenAsLongOnes)
{
    struct Case {
        QString text;
        const char* markup; // as it must stand in the sheet's XML, between <c ...> and </c>
    };
    // In "x_x0041_" the first underscore becomes _x005F_ and the rest stays, giving
    // x_x005F_x0041_. "ends_x" and "ends_" only begin like an escape and need no protection. The
    // texts of 48 and 49 characters have no markup listed and must both come out plain, so that
    // two neighbouring lengths are held to the same form.
    const Case cases[] = {
        {QStringLiteral("A01"), "<is><t>A01</t></is>"},
        {QStringLiteral("a&b<c>\"d'e"), "<is><t>a&amp;b&lt;c&gt;\"d'e</t></is>"},
        {QStringLiteral("end "), "<is><t xml:space=\"preserve\">end </t></is>"},
        {QStringLiteral(" start"), "<is><t xml:space=\"preserve\"> start</t></is>"},
        {QStringLiteral("in side"), "<is><t>in side</t></is>"},
        {QStringLiteral("x_x0041_"), "<is><t>x_x005F_x0041_</t></is>"},
        {QStringLiteral("ends_x"), "<is><t>ends_x</t></is>"},
        {QStringLiteral("ends_"), "<is><t>ends_</t></is>"},
        {QStringLiteral("tab\t"), "<is><t xml:space=\"preserve\">tab\t</t></is>"},
        {u("caf\xc3\xa9"), "<is><t>caf\xc3\xa9</t></is>"},
        {QString(48, QLatin1Char('p')), nullptr},
        {QString(49, QLatin1Char('q')), nullptr},
    };
    Workbook workbook;
    Worksheet& sheet = workbook.addWorksheet(QStringLiteral("data"));
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
        sheet.setCell(i + 1, 1, cases[i].text);
    writeXlsx(workbook, path("texts.xlsx"));

    // The sheet's XML is taken straight from the archive, because a reader would hide how the text
    // was written. The script writes bytes to sys.stdout.buffer, so Python does not encode them
    // anew or change line breaks.
    const QString xml = run(QStringLiteral(PELGRO_XLSX_PYTHON),
                            {QStringLiteral("-c"),
                             QStringLiteral("import sys, zipfile; "
                                            "sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1])."
                                            "read('xl/worksheets/sheet1.xml'))"),
                             path("texts.xlsx")});
    const auto back = readXlsx(readFile(path("texts.xlsx")));
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].text.toStdString());
        // Cases without markup expect their text unchanged between plain tags, without xml:space.
        const QString markup = cases[i].markup
                                   ? QString::fromUtf8(cases[i].markup)
                                   : QStringLiteral("<is><t>%1</t></is>").arg(cases[i].text);
        // The number is filled in before the markup, so a percent sign in the markup could not be
        // taken for a place that is still open.
        EXPECT_TRUE(xml.contains(
            QStringLiteral("<c r=\"A%1\" t=\"inlineStr\">%2</c>").arg(i + 1).arg(markup)))
            << xml.toStdString();
        EXPECT_EQ(back->worksheet(1).cell(i + 1, 1).text(), cases[i].text);
    }
}

// The dimension covers the written cells only: empty texts and empty cells at either end of
// a row, and rows with nothing written, take no part in it.
TEST_F(XlsxWriterTest, TheDimensionCoversTheWrittenCellsOnly)
{
    struct Cell {
        int row;
        int column;
        Value value;
    };
    struct Case {
        const char* name;
        std::vector<Cell> cells;
        const char* dimension;
    };
    // This is a text without characters, not an empty Value: the cell is set and still must not
    // count as written.
    const QString empty;
    const Case cases[] = {
        {"nothing", {}, "A1"},
        {"only empty texts", {{2, 2, empty}, {3, 5, empty}}, "A1"},
        {"one cell", {{5, 3, 1}}, "C5"},
        {"empty ends",
         {{2, 2, QStringLiteral("x")}, {4, 5, 1}, {4, 7, empty}, {6, 1, empty}},
         "B2:E4"},
        {"left end later", {{1, 1, empty}, {1, 4, 1}, {3, 2, 1}}, "B1:D3"},
        {"wider later", {{1, 1, 1}, {2, 6, 1}, {2, 9, empty}, {3, 3, empty}}, "A1:F2"},
        {"one row", {{7, 2, 1}, {7, 3, empty}, {7, 4, 1}}, "B7:D7"},
    };
    // Each case gets a new workbook and writes over the file of the one before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Workbook workbook;
        Worksheet& sheet = workbook.addWorksheet(QStringLiteral("data"));
        for (const Cell& cell : c.cells)
            sheet.setCell(cell.row, cell.column, cell.value);
        writeXlsx(workbook, path("area.xlsx"));
        const QString xml =
            run(QStringLiteral(PELGRO_XLSX_PYTHON),
                {QStringLiteral("-c"),
                 QStringLiteral("import sys, zipfile; sys.stdout.buffer.write(zipfile.ZipFile("
                                "sys.argv[1]).read('xl/worksheets/sheet1.xml'))"),
                 path("area.xlsx")});
        // The search includes the closing quote, so an expected "A1" is not met by an area such as
        // "A1:F2".
        EXPECT_TRUE(xml.contains(
            QStringLiteral("<dimension ref=\"%1\"/>").arg(QString::fromLatin1(c.dimension))))
            << xml.toStdString();
    }
}

TEST_F(XlsxWriterTest, RefusesSheetNamesTheApplicationWouldRefuse)
{
    // The names are empty, hold a character that sheet names may not have, begin and end with an
    // apostrophe, or are too long: the last has 34 characters, where 31 are allowed.
    const char* names[] = {"",    "a/b",      "what?",
                           "[x]", "'quoted'", "0123456789012345678901234567890123"};
    for (const char* name : names) {
        Workbook workbook;
        workbook.addWorksheet(QString::fromLatin1(name));
        try {
            writeXlsx(workbook, path("names.xlsx"));
            // Reached only if nothing was thrown. It records a failure without leaving the loop,
            // so the remaining names are still tried.
            ADD_FAILURE() << "wrote a sheet named \"" << name << "\"";
        } catch (const WorkbookFormatError& e) {
            EXPECT_TRUE(e.cause().contains(QStringLiteral("sheet name")))
                << e.cause().toStdString();
        }
    }
}

TEST_F(XlsxWriterTest, RefusesTwoSheetsOfTheSameName)
{
    Workbook workbook;
    // The names differ only in case, which does not make them different names for sheets.
    workbook.addWorksheet(QStringLiteral("Data"));
    workbook.addWorksheet(QStringLiteral("data"));
    EXPECT_THROW(writeXlsx(workbook, path("twice.xlsx")), WorkbookFormatError);
}

// The cause names the cell and, where row 1 has one above it, its column's header.
TEST_F(XlsxWriterTest, RefusesTextLongerThanACellHolds)
{
    struct Case {
        const char* heading; // of column B
        const char* cause;
    };
    // Without a heading, B1 stays empty and the cause names the cell alone. With "name" in B1 it
    // also mentions the column. The whole sentence is compared, including the commas in the
    // numbers.
    for (const Case& c :
         {Case{nullptr, "the sheet \"data\" cannot be saved: the text in the cell B3 has 32,768 "
                        "characters; a cell holds at most 32,767."},
          Case{"name", "the sheet \"data\" cannot be saved: the text in the cell B3, in the "
                       "column headed \"name\", has 32,768 characters; a cell holds at most "
                       "32,767."}}) {
        SCOPED_TRACE(c.cause);
        Workbook workbook;
        Worksheet& sheet = workbook.addWorksheet(QStringLiteral("data"));
        if (c.heading)
            sheet.setCell(1, 2, Value(c.heading));
        // One character more than the limit of 32,767.
        sheet.setCell(3, 2, QString(32768, QLatin1Char('x')));
        try {
            writeXlsx(workbook, path("long.xlsx"));
            ADD_FAILURE() << "wrote 32,768 characters into one cell";
        } catch (const WorkbookFormatError& e) {
            EXPECT_EQ(e.cause(), QString::fromUtf8(c.cause));
        }
    }
    // The longest text allowed must still be written and read back in full, which fixes the limit
    // from the other side.
    Workbook fits;
    fits.addWorksheet(QStringLiteral("data")).setCell(1, 1, QString(32767, QLatin1Char('x')));
    writeXlsx(fits, path("fits.xlsx"));
    EXPECT_EQ(readXlsx(readFile(path("fits.xlsx")))->worksheet(1).cell(1, 1).text().size(), 32767);
}

TEST_F(XlsxWriterTest, ReportsTheCauseWhenTheFileCannotBeCreated)
{
    // A folder already stands at the target's name, so a file cannot be created there, whatever
    // rights the user running the tests has.
    QDir(dir_.path()).mkdir(QStringLiteral("folder.xlsx"));
    try {
        writeXlsx(*sampleWorkbook(), path("folder.xlsx"));
        ADD_FAILURE() << "wrote over a folder";
    } catch (const WorkbookFormatError& e) {
        // Only the beginning is compared, because what follows in the parentheses is not the same
        // on all systems.
        EXPECT_TRUE(e.cause().startsWith(QStringLiteral("the file cannot be created (")))
            << e.cause().toStdString();
    }
}

// A grid of many blocks: numbers, texts and gaps, some rows wider than others.
std::unique_ptr<Workbook> bigWorkbook()
{
    auto workbook = std::make_unique<Workbook>();
    Worksheet& sheet = workbook->addWorksheet(QStringLiteral("grid"));
    // The contents follow from the row number, so a test can work out what any cell should hold.
    // The texts repeat after 384 rows, each seventh row lacks column 3, and each thousandth has a
    // text in column 9 with columns 4 to 8 empty before it.
    for (int r = 1; r <= 12000; ++r) {
        sheet.setCell(r, 1, r);
        sheet.setCell(r, 2, QStringLiteral("W%1").arg(r % 384));
        if (r % 7 != 0)
            sheet.setCell(r, 3, r / 3.0);
        if (r % 1000 == 0)
            sheet.setCell(r, 9, u("wide \xce\xa9"));
    }
    return workbook;
}

// Used for comparing files byte by byte. A file that cannot be opened is recorded as a failure,
// and the function still returns, with no bytes.
QByteArray fileBytes(const QString& file)
{
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// Blocks formed and compressed on several threads join into the same file as on one, and
// every checksum of the package holds.
TEST_F(XlsxWriterTest, ManyThreadsWriteTheSameFileAsOne)
{
    const auto workbook = bigWorkbook();
    writeXlsx(*workbook, path("one.xlsx"), 1);
    writeXlsx(*workbook, path("eight.xlsx"), 8);
    // The bytes of the whole package are compared, so the order of the blocks, their compression
    // and the headers may not depend on the number of threads.
    EXPECT_EQ(fileBytes(path("one.xlsx")), fileBytes(path("eight.xlsx")));

    // testzip reads each entry, compares its checksum and returns the name of the first bad one,
    // or None. This is a check by another ZIP implementation, which the equality of the two files
    // cannot replace.
    const QString check =
        run(QStringLiteral(PELGRO_XLSX_PYTHON),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, zipfile; print(zipfile.ZipFile(sys.argv[1]).testzip())"),
             path("eight.xlsx")});
    EXPECT_EQ(check.trimmed(), QStringLiteral("None"));

    const auto back = readXlsx(readFile(path("eight.xlsx")));
    const Worksheet& sheet = back->worksheet(1);
    ASSERT_EQ(sheet.lastUsedRow(), 12000);
    // Rows 7 and 4095 are multiples of seven, so column 3 must be empty there; 6000 and 12000 are
    // multiples of a thousand and have the wide text in column 9. The others are the first row and
    // ordinary ones in the middle and near the end.
    for (int r : {1, 7, 4095, 4096, 6000, 11999, 12000}) {
        SCOPED_TRACE(r);
        EXPECT_EQ(sheet.cell(r, 1), Value(r));
        EXPECT_EQ(sheet.cell(r, 2), Value(QStringLiteral("W%1").arg(r % 384)));
        EXPECT_EQ(sheet.cell(r, 3), r % 7 != 0 ? Value(r / 3.0) : Value());
        EXPECT_EQ(sheet.cell(r, 9), r % 1000 == 0 ? Value(u("wide \xce\xa9")) : Value());
    }
}

// Every double reads back bit for bit, in our reader and in openpyxl.
TEST_F(XlsxWriterTest, NumbersReadBackExactly)
{
    // These need care when turned into decimal text: 0.1 + 0.2 takes 17 significant digits to tell
    // it from 0.3, 5e-324 is the smallest double above zero, max() the largest finite one, and
    // 123456789012345678.0 has more digits than a double can keep.
    const double numbers[] = {0.1 + 0.2,
                              1.0 / 3.0,
                              2.0 / 3.0,
                              1e-300,
                              5e-324,
                              std::numeric_limits<double>::max(),
                              123456789012345678.0,
                              -0.000123456789,
                              1e21,
                              0.634,
                              -2.5,
                              100000.0,
                              4.35,
                              1e-6,
                              1.5e-7,
                              999999999.999999,
                              -0.0};
    Workbook workbook;
    Worksheet& sheet = workbook.addWorksheet(QStringLiteral("n"));
    for (int i = 0; i < static_cast<int>(std::size(numbers)); ++i)
        sheet.setCell(i + 1, 1, numbers[i]);
    writeXlsx(workbook, path("numbers.xlsx"));

    const auto back = readXlsx(readFile(path("numbers.xlsx")));
    // float.hex() prints the binary value without rounding, 0.5 for example as
    // 0x1.0000000000000p-1, and strtod reads that form back exactly. Decimal output would put a
    // second conversion between the file and the comparison.
    const QString python =
        run(QStringLiteral(PELGRO_XLSX_PYTHON),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, openpyxl\n"
                            "for r in openpyxl.load_workbook(sys.argv[1]).active.iter_rows():\n"
                            "    print(float(r[0].value).hex())"),
             path("numbers.xlsx")});
    const QStringList hex = python.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The loop indexes hex by the position in numbers, so a missing or extra line has to stop the
    // test first.
    ASSERT_EQ(hex.size(), static_cast<qsizetype>(std::size(numbers)));
    for (int i = 0; i < static_cast<int>(std::size(numbers)); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back->worksheet(1).cell(i + 1, 1).number(), numbers[i]);
        EXPECT_EQ(std::strtod(hex[i].toLatin1().constData(), nullptr), numbers[i]);
    }
}

// With the blocks spread over threads, the cell named is still the first that fails.
TEST_F(XlsxWriterTest, NamesTheFirstCellThatCannotBeWrittenWhateverTheThreads)
{
    const auto workbook = bigWorkbook();
    // Two cells cannot be written: the text in B9000 is longer than 32,767 characters, and B11000
    // holds an array. With eight threads the later one may well be found first, yet the cause must
    // name B9000, as with one thread.
    workbook->worksheet(1).setCell(9000, 2, QString(40000, QLatin1Char('x')));
    workbook->worksheet(1).setCell(11000, 2, Value::array({Value(1)}));
    for (int threads : {1, 8}) {
        SCOPED_TRACE(threads);
        try {
            writeXlsx(*workbook, path("fails.xlsx"), threads);
            ADD_FAILURE() << "wrote a cell no cell can hold";
        } catch (const WorkbookFormatError& e) {
            EXPECT_TRUE(e.cause().contains(QStringLiteral("B9000"))) << e.cause().toStdString();
        }
    }
}

TEST_F(XlsxWriterTest, SaveWorkbookFileWritesXlsxThatReadsBack)
{
    const QString file = path("saved.xlsx");
    saveWorkbookFile(*sampleWorkbook(), file);
    // The second save meets the file of the first, so it takes the way that replaces a target.
    saveWorkbookFile(*sampleWorkbook(), file); // replacing an existing file
    const auto workbook = readWorkbookFile(file);
    EXPECT_EQ(workbook->name(), QStringLiteral("saved.xlsx"));
    expectSheet(workbook->worksheet(QStringLiteral("data")), expectedData());
    // Hidden files are listed too, so a leftover whose name starts with a dot would raise the
    // count above 1.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(),
              1); // no temporary left over
}

TEST_F(XlsxWriterTest, SaveWorkbookFileLeavesAPipeOfTheTargetsNameAsItWas)
{
    const QString file = path("pipe.xlsx");
    // A named pipe with no reader: opening it for writing in the usual way would block, so the
    // save has to notice what kind of file the target is and refuse.
    ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0644), 0);
    try {
        saveWorkbookFile(*sampleWorkbook(), file);
        ADD_FAILURE() << "saved in place of a pipe";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("a pipe or a device")))
            << e.description().toStdString();
    }
    // A save that put a new file in place of the pipe would make this true.
    EXPECT_FALSE(QFileInfo(file).isFile());
    // Without QDir::System, Qt leaves pipes out of the list, so 0 means that there is no regular
    // file, neither a saved workbook nor a temporary one.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

using testing::FileSizeLimit;

TEST_F(XlsxWriterTest, ASaveThatRunsOutOfRoomNamesTheCauseAndKeepsTheOldFile)
{
    const auto workbook = bigWorkbook();
    // The ending of the name decides the format, and both formats have to keep the old file when a
    // save fails.
    for (const char* name : {"full.xlsx", "full.xls"}) {
        SCOPED_TRACE(name);
        const QString file = path(name);
        // The small workbook is saved before the limit is set, so there is an old file whose bytes
        // can be compared afterwards.
        saveWorkbookFile(*sampleWorkbook(), file);
        const QByteArray before = fileBytes(file);
        try {
            // The object lives only within the try block, after the first save and before the
            // checks below. 48 KiB is far less than the big workbook of 12,000 rows needs.
            const FileSizeLimit limit(48 * 1024);
            saveWorkbookFile(*workbook, file, 4);
            ADD_FAILURE() << "saved past the room there was";
        } catch (const AppError& e) {
            // EFBIG is the error of a write that goes past the file size limit. strerror gives its
            // text in the encoding of the locale, hence fromLocal8Bit.
            EXPECT_TRUE(e.description().contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
                << e.description().toStdString();
        }
        EXPECT_EQ(fileBytes(file), before);
        // The list must hold the target and nothing else; the unfinished new file may not stay
        // behind under a name of its own.
        EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QString::fromLatin1(name)});
        // The next round expects to find only its own file in the folder.
        QFile::remove(file);
    }
}

} // namespace
} // namespace pelgro
