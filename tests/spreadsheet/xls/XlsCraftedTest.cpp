// The reader against hand-made BIFF records: encodings and layouts that the fixture
// writers do not produce, but other programs do.
#include "spreadsheet/xls/XlsReader.h"

#include <bit>
#include <iterator>

#include <gtest/gtest.h>

#include "XlsTestSupport.h"
#include "spreadsheet/Workbook.h"
#include "spreadsheet/WorkbookFormatError.h"
#include "spreadsheet/xls/CompoundFile.h"

using namespace pelgro;
using namespace pelgro::xlstest;

namespace {

QByteArray number(int row, int column, int xf, double v)
{
    return record(0x0203, cellHeader(row, column, xf) + le64(v));
}

QByteArray rk(int row, int column, int xf, std::uint32_t bits)
{
    return record(0x027E, cellHeader(row, column, xf) + le32(bits));
}

QByteArray labelSst(int row, int column, std::uint32_t index)
{
    return record(0x00FD, cellHeader(row, column, 15) + le32(index));
}

QByteArray xf(unsigned format)
{
    return record(0x00E0, le16(0) + le16(format) + QByteArray(16, '\0'));
}

QByteArray format(unsigned index, const QString& code)
{
    return record(0x041E, le16(index) + unicodeString(code));
}

// A FORMULA cell with an 8-byte result and an empty token list.
QByteArray formula(int row, int column, int xf, const QByteArray& result)
{
    return record(0x0006, cellHeader(row, column, xf) + result + le16(0) + le32(0) + le16(0));
}

QByteArray specialResult(int type, int value)
{
    QByteArray r(8, '\0');
    r[0] = static_cast<char>(type);
    r[2] = static_cast<char>(value);
    r[6] = r[7] = '\xFF';
    return r;
}

QByteArray latin1(const char* s)
{
    return QByteArray(s);
}

} // namespace

TEST(XlsCrafted, RkAndMulRkNumbers)
{
    const std::uint32_t onePointFive =
        static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(1.5) >> 32);
    const QByteArray mulrk =
        record(0x00BD, le16(1) + le16(2) + le16(15) + le32((7u << 2) | 2u) + le16(15) +
                           le32(onePointFive) + le16(15) +
                           le32((static_cast<std::uint32_t>(-250) << 2) | 3u) + le16(4));
    const auto wb = readCraftedSheet(rk(0, 0, 15, (42u << 2) | 2u)     // integer
                                     + rk(0, 1, 15, (1234u << 2) | 3u) // integer / 100
                                     + rk(0, 2, 15, onePointFive)      // top bits of a double
                                     + rk(0, 3, 15, onePointFive | 1u) // the same / 100
                                     + mulrk);
    const Worksheet& ws = wb->worksheet(1);
    EXPECT_TRUE(sameValue(ws.cell(1, 1), Value(42)));
    EXPECT_TRUE(sameValue(ws.cell(1, 2), Value(12.34)));
    EXPECT_TRUE(sameValue(ws.cell(1, 3), Value(1.5)));
    EXPECT_TRUE(sameValue(ws.cell(1, 4), Value(0.015)));
    EXPECT_TRUE(sameValue(ws.cell(2, 3), Value(7)));
    EXPECT_TRUE(sameValue(ws.cell(2, 4), Value(1.5)));
    EXPECT_TRUE(sameValue(ws.cell(2, 5), Value(-2.5)));
}

// Japanese, Chinese and Korean Excel use the built-in date formats 27-36 and 50-58 (Thai
// Excel 71-81) without always writing their FORMAT records; a FORMAT record, where there is
// one, still decides.
TEST(XlsCrafted, EastAsianBuiltInDateFormatsWithoutTheirRecordsAreDates)
{
    const unsigned dateIds[] = {27, 31, 36, 50, 55, 58, 71, 81};
    QByteArray globals = format(57, QStringLiteral("0.00"));
    for (unsigned id : dateIds)
        globals += xf(id);
    globals += xf(57) + xf(37);
    QByteArray cells;
    const int count = static_cast<int>(std::size(dateIds)) + 2;
    for (int x = 0; x < count; ++x)
        cells += number(0, x, x, 45000.5);
    const auto wb = readCraftedSheet(cells, globals);
    const Worksheet& ws = wb->worksheet(1);
    for (int x = 0; x < static_cast<int>(std::size(dateIds)); ++x)
        EXPECT_TRUE(sameValue(ws.cell(1, x + 1), Value::date(45000.5))) << "format " << dateIds[x];
    EXPECT_TRUE(sameValue(ws.cell(1, count - 1), Value(45000.5))) << "format 57 with a number code";
    EXPECT_TRUE(sameValue(ws.cell(1, count), Value(45000.5))) << "format 37, a number format";
}

TEST(XlsCrafted, DateFormatsThroughXfAndFormatRecords)
{
    // XF 0 general, 1 built-in date 14, 2 custom date 164, 3 custom number 165, 4 custom
    // 170 with no FORMAT record, 5 format 0 carrying a localised "Standard" code.
    const QByteArray globals = format(164, QStringLiteral("d.m.yyyy")) +
                               format(165, QStringLiteral("0.00")) +
                               format(0, QStringLiteral("Standard")) + xf(0) + xf(14) + xf(164) +
                               xf(165) + xf(170) + xf(0);
    QByteArray cells;
    for (int x = 0; x <= 6; ++x)
        cells += number(0, x, x, 45000.5);
    cells += number(1, 0, 1, -1.0) + rk(1, 1, 2, (45000u << 2) | 2u);
    cells += formula(1, 2, 1, le64(45001.0));
    const auto wb = readCraftedSheet(cells, globals);
    const Worksheet& ws = wb->worksheet(1);
    EXPECT_TRUE(sameValue(ws.cell(1, 1), Value(45000.5)));
    EXPECT_TRUE(sameValue(ws.cell(1, 2), Value::date(45000.5)));
    EXPECT_TRUE(sameValue(ws.cell(1, 3), Value::date(45000.5)));
    EXPECT_TRUE(sameValue(ws.cell(1, 4), Value(45000.5)));
    EXPECT_TRUE(sameValue(ws.cell(1, 5), Value(45000.5)));
    EXPECT_TRUE(sameValue(ws.cell(1, 6), Value(45000.5)));
    EXPECT_TRUE(sameValue(ws.cell(1, 7), Value(45000.5))) << "XF index past the XF records";
    EXPECT_TRUE(sameValue(ws.cell(2, 1), Value(-1.0))) << "no date before day 0";
    EXPECT_TRUE(sameValue(ws.cell(2, 2), Value::date(45000)));
    EXPECT_TRUE(sameValue(ws.cell(2, 3), Value::date(45001)));
}

TEST(XlsCrafted, SharedStringsSplitAcrossContinueRecords)
{
    // "abc" + "Ωxy": the CONTINUE record repeats the option byte and switches to 16-bit.
    // The third string has rich-text runs; the table claims a fourth that is not there.
    QByteArray second;
    for (QChar c : QString::fromUtf8("Ωxy"))
        second += le16(c.unicode());
    const QByteArray sst =
        record(0x00FC, le32(5) + le32(4) + le16(6) + QByteArray(1, '\0') + latin1("abc")) +
        record(0x003C, QByteArray(1, '\x01') + second + le16(2) + QByteArray(1, '\0') +
                           latin1("zz") + le16(4) + QByteArray(1, '\x08') + le16(1) +
                           latin1("rich")) +
        record(0x003C, le16(0) + le16(0));
    const auto wb =
        readCraftedSheet(labelSst(0, 0, 0) + labelSst(0, 1, 1) + labelSst(0, 2, 2), sst);
    const Worksheet& ws = wb->worksheet(1);
    EXPECT_EQ(ws.cell(1, 1).text(), QString::fromUtf8("abcΩxy"));
    EXPECT_EQ(ws.cell(1, 2).text(), QStringLiteral("zz"));
    EXPECT_EQ(ws.cell(1, 3).text(), QStringLiteral("rich"));
}

TEST(XlsCrafted, LabelRStringAndFormulaResults)
{
    QByteArray cells =
        record(0x0204, cellHeader(0, 0, 15) + unicodeString(QStringLiteral("label")));
    cells += record(0x0204, cellHeader(0, 1, 15) + unicodeString(QString::fromUtf8("€uro")));
    cells += record(0x00D6, cellHeader(0, 2, 15) + unicodeString(QStringLiteral("rs")) + le16(0));
    // A text result arrives in the STRING record, possibly after a SHRFMLA record.
    cells += formula(1, 0, 15, specialResult(0, 0)) + record(0x04BC, QByteArray(10, '\0')) +
             record(0x0207, unicodeString(QStringLiteral("from formula")));
    cells += formula(1, 1, 15, specialResult(1, 1));
    cells += formula(1, 2, 15, specialResult(2, 0x07));
    cells += formula(1, 3, 15, specialResult(3, 0));
    cells += formula(1, 4, 15, le64(2.25));
    cells += record(0x0205, cellHeader(1, 5, 15) + QByteArray("\x99\x01", 2)); // unknown error code
    cells += record(0x0201, cellHeader(2, 0, 15)) +
             record(0x00BE, le16(2) + le16(1) + le16(15) + le16(15) + le16(2));
    const auto wb = readCraftedSheet(cells);
    const Worksheet& ws = wb->worksheet(1);
    EXPECT_TRUE(sameValue(ws.cell(1, 1), Value(QStringLiteral("label"))));
    EXPECT_TRUE(sameValue(ws.cell(1, 2), Value(QString::fromUtf8("€uro"))));
    EXPECT_TRUE(sameValue(ws.cell(1, 3), Value(QStringLiteral("rs"))));
    EXPECT_TRUE(sameValue(ws.cell(2, 1), Value(QStringLiteral("from formula"))));
    EXPECT_TRUE(sameValue(ws.cell(2, 2), Value::boolean(true)));
    EXPECT_TRUE(sameValue(ws.cell(2, 3), Value::error(CellError::Div0)));
    EXPECT_TRUE(sameValue(ws.cell(2, 4), Value(QString())));
    EXPECT_TRUE(sameValue(ws.cell(2, 5), Value(2.25)));
    EXPECT_TRUE(sameValue(ws.cell(2, 6), Value::error(CellError::NA)));
    EXPECT_EQ(ws.lastUsedRow(), 2) << "BLANK and MULBLANK cells are empty";
}

TEST(XlsCrafted, CellRecordsOfEarlierVersionsInABiff8Stream)
{
    // Some BIFF8 writers store formulas under the identifiers of BIFF3 and BIFF4, and cells
    // in the records of BIFF2, whose three attribute bytes start with the XF index.
    const QByteArray globals = xf(0) + xf(14);
    const auto biff2Cell = [](std::uint16_t id, int row, int column, int xfIndex,
                              const QByteArray& value) {
        return record(id, le16(static_cast<unsigned>(row)) + le16(static_cast<unsigned>(column)) +
                              QByteArray(1, static_cast<char>(xfIndex)) + QByteArray(2, '\0') +
                              value);
    };
    QByteArray cells;
    cells += record(0x0406, cellHeader(0, 0, 0) + le64(2.5) + le16(0) + le32(0) + le16(0));
    cells += record(0x0206, cellHeader(0, 1, 1) + le64(45000) + le16(0) + le16(0));
    cells +=
        record(0x0406, cellHeader(0, 2, 0) + specialResult(0, 0) + le16(0) + le32(0) + le16(0)) +
        record(0x0207, unicodeString(QStringLiteral("text result")));
    cells +=
        record(0x0406, cellHeader(0, 3, 0) + specialResult(1, 1) + le16(0) + le32(0) + le16(0));
    cells += biff2Cell(0x0003, 1, 0, 0, le64(-1.25));
    cells += biff2Cell(0x0003, 1, 1, 1, le64(45001));
    cells += biff2Cell(0x0002, 1, 2, 0, le16(65535));
    cells += biff2Cell(0x0004, 1, 3, 0,
                       QByteArray("\x03"
                                  "abc",
                                  4));
    cells += biff2Cell(0x0005, 1, 4, 0, QByteArray("\x01\x00", 2));
    cells += biff2Cell(0x0005, 1, 5, 0, QByteArray("\x07\x01", 2));
    const auto wb = readCraftedSheet(cells, globals);
    const Worksheet& ws = wb->worksheet(1);
    EXPECT_TRUE(sameValue(ws.cell(1, 1), Value(2.5)));
    EXPECT_TRUE(sameValue(ws.cell(1, 2), Value::date(45000)));
    EXPECT_TRUE(sameValue(ws.cell(1, 3), Value(QStringLiteral("text result"))));
    EXPECT_TRUE(sameValue(ws.cell(1, 4), Value::boolean(true)));
    EXPECT_TRUE(sameValue(ws.cell(2, 1), Value(-1.25)));
    EXPECT_TRUE(sameValue(ws.cell(2, 2), Value::date(45001)));
    EXPECT_TRUE(sameValue(ws.cell(2, 3), Value(65535)));
    EXPECT_TRUE(sameValue(ws.cell(2, 4), Value(QStringLiteral("abc"))));
    EXPECT_TRUE(sameValue(ws.cell(2, 5), Value::boolean(true)));
    EXPECT_TRUE(sameValue(ws.cell(2, 6), Value::error(CellError::Div0)));
}

TEST(XlsCrafted, ShortFormsOfOtherWritersAreRead)
{
    // A FORMAT record one byte short of its code, and a LABEL of empty text without the
    // option byte its string would have.
    const QByteArray code = unicodeString(QStringLiteral("yyyy-mm-dd"));
    const QByteArray globals =
        record(0x041E, le16(164) + code.left(code.size() - 1)) + xf(0) + xf(164);
    const QByteArray cells =
        number(0, 0, 1, 45000) + record(0x0204, cellHeader(0, 1, 0) + le16(0)) +
        record(0x0204, cellHeader(0, 2, 0) + unicodeString(QStringLiteral("after")));
    const auto wb = readCraftedSheet(cells, globals);
    const Worksheet& ws = wb->worksheet(1);
    EXPECT_TRUE(sameValue(ws.cell(1, 1), Value::date(45000)));
    EXPECT_TRUE(sameValue(ws.cell(1, 2), Value(QString())));
    EXPECT_TRUE(sameValue(ws.cell(1, 3), Value(QStringLiteral("after"))));
}

TEST(XlsCrafted, CellsOutOfOrderLandWhereTheySay)
{
    const auto wb = readCraftedSheet(number(1, 3, 15, 4) + number(0, 0, 15, 1) +
                                     number(1, 0, 15, 2) + number(0, 0, 15, 5));
    const Worksheet& ws = wb->worksheet(1);
    EXPECT_TRUE(sameValue(ws.cell(1, 1), Value(5)));
    EXPECT_TRUE(sameValue(ws.cell(2, 1), Value(2)));
    EXPECT_TRUE(sameValue(ws.cell(2, 4), Value(4)));
}

TEST(XlsCrafted, OnlyWorksheetsBecomeSheets)
{
    // An embedded chart inside a worksheet carries its own BOF ... EOF; its records are
    // not cells of the sheet.
    const QByteArray embeddedChart =
        record(0x0809, le16(0x0600) + le16(0x0020) + QByteArray(12, '\0')) + number(5, 5, 15, 99) +
        record(0x000A, QByteArray());
    const std::vector<CraftSheet> sheets = {
        {QStringLiteral("Chart1"), number(0, 0, 15, 1), 2, 0x0020},
        {QStringLiteral("data"), number(0, 0, 15, 2) + embeddedChart + number(0, 1, 15, 3)},
        {QStringLiteral("Macro1"), number(0, 0, 15, 4), 0, 0x0040},
        {QStringLiteral("Dialog1"), record(0x0081, le16(0x0011)) + number(0, 0, 15, 5)},
        {QStringLiteral("Last"), QByteArray()},
    };
    const auto wb = readXls(craftFile(craftStream(QByteArray(), sheets)));
    ASSERT_EQ(wb->worksheetCount(), 2);
    EXPECT_EQ(wb->worksheet(1).name(), QStringLiteral("data"));
    EXPECT_EQ(wb->worksheet(2).name(), QStringLiteral("Last"));
    const Worksheet& ws = wb->worksheet(1);
    EXPECT_TRUE(sameValue(ws.cell(1, 1), Value(2)));
    EXPECT_TRUE(sameValue(ws.cell(1, 2), Value(3)));
    EXPECT_TRUE(ws.cell(6, 6).isEmpty());
}

TEST(XlsCrafted, Excel95StringsUseTheCodePage)
{
    struct Case {
        unsigned codePage; // 0: no CODEPAGE record
        QByteArray bytes;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {0, QByteArray("caf\xE9 \x80", 6), "café €"},
        {1252, QByteArray("\x93q\x94 \x80", 5), "“q” €"},
        {1251, QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2", 6), "Привет"},
        {1250, QByteArray("\x8A\xE8", 2), "Šč"},
        // Code pages that only a full converter knows.
        {10029, QByteArray("\xFC\x97\x64\x90 \xEBlu\xE9ou\x8Bk\xF9", 14), "Łódź Žluťoučký"},
        {10000, QByteArray("caf\x8E \xD0 \xBD", 8), "café – Ω"},
        {32768, QByteArray("caf\x8E", 4), "café"},
        {10007, QByteArray("\x8F\xF0\xE8\xE2\xE5\xF2", 6), "Привет"},
        {874, QByteArray("\xCA\xC7\xD1\xCA\xB4\xD5", 6), "สวัสดี"},
        {932, QByteArray("\x93\xFA\x96{\x8C\xEA\x83\x65\x83X\x83g", 12), "日本語テスト"},
        {936, QByteArray("\xD6\xD0\xCE\xC4", 4), "中文"},
        {949, QByteArray("\xC7\xD1\xB1\xB9\xBE\xEE", 6), "한국어"},
        {950, QByteArray("\xA4\xA4\xA4\xE5\xA6r", 6), "中文字"},
        {437, QByteArray("\x80\xF8\xF1", 3), "Ç°±"},
        {850, QByteArray("\xA5\x61nd\xA3", 5), "Ñandú"},
        {1253, QByteArray("\xC5\xEB\xEB\xDC\xE4\xE1", 6), "Ελλάδα"},
        {1257, QByteArray("\xC0\xE8\xEB", 3), "Ąčė"},
        // A base letter, then a combining mark that the converter joins to it; the last
        // letter, which it holds back for a mark that might follow, is not lost.
        {1258, QByteArray("Vi\xEA\xF2t", 5), "Việt"},
        // A byte the code page leaves undefined.
        {1253, QByteArray("a\x81z", 3), "a\xEF\xBF\xBDz"},
    };
    for (const Case& c : cases) {
        QByteArray globals = c.codePage ? record(0x0042, le16(c.codePage)) : QByteArray();
        // BIFF5 FORMAT: index and an 8-bit string with a one-byte count.
        globals +=
            record(0x041E, le16(164) + QByteArray(1, 8) + latin1("yy-mm-dd")) + xf(0) + xf(164);
        const QByteArray label = record(
            0x0204, cellHeader(0, 0, 0) + le16(static_cast<unsigned>(c.bytes.size())) + c.bytes);
        const QByteArray str =
            formula(0, 1, 0, specialResult(0, 0)) +
            record(0x0207, le16(static_cast<unsigned>(c.bytes.size())) + c.bytes);
        const QByteArray stream = craftStream(
            globals, {{QStringLiteral("Sheet1"), label + str + number(0, 2, 1, 45000)}}, false);
        const auto wb = readXls(craftFile(stream, QStringLiteral("Book")));
        const Worksheet& ws = wb->worksheet(1);
        EXPECT_EQ(ws.name(), QStringLiteral("Sheet1"));
        EXPECT_EQ(ws.cell(1, 1).text(), QString::fromUtf8(c.expected)) << c.codePage;
        EXPECT_EQ(ws.cell(1, 2).text(), QString::fromUtf8(c.expected)) << c.codePage;
        EXPECT_TRUE(sameValue(ws.cell(1, 3), Value::date(45000))) << c.codePage;
    }
}

TEST(XlsCrafted, AnUnknownCodePageIsNamedWhenItsTextIsNotAscii)
{
    const auto book = [](const QByteArray& text) {
        const QByteArray label =
            record(0x0204, cellHeader(0, 0, 0) + le16(static_cast<unsigned>(text.size())) + text);
        return craftFile(
            craftStream(record(0x0042, le16(4242)), {{QStringLiteral("data"), label}}, false),
            QStringLiteral("Book"));
    };
    EXPECT_EQ(readXls(book("plain"))->worksheet(1).cell(1, 1).text(), QStringLiteral("plain"));
    try {
        readXls(book("caf\xE9"));
        FAIL() << "read without error";
    } catch (const WorkbookFormatError& e) {
        EXPECT_TRUE(e.cause().contains(QStringLiteral("code page 4242"))) << e.what();
    }
}

TEST(XlsCrafted, StreamNamesIgnoreCaseAndWorkbookWins)
{
    const QByteArray biff8 =
        craftStream(QByteArray(), {{QStringLiteral("eight"), number(0, 0, 15, 8)}});
    const QByteArray biff5 =
        craftStream(QByteArray(), {{QStringLiteral("five"), number(0, 0, 15, 5)}}, false);
    const auto upper = readXls(craftFile(biff8, QStringLiteral("WORKBOOK")));
    EXPECT_EQ(upper->worksheet(1).name(), QStringLiteral("eight"));
    const auto both = readXls(pelgro::biff::compoundFileBytes(
        {{QStringLiteral("Book"), biff5}, {QStringLiteral("Workbook"), biff8}}));
    EXPECT_EQ(both->worksheet(1).name(), QStringLiteral("eight"));
}
