// Damaged, foreign and protected files: each is refused with WorkbookFormatError and a cause
// that says what is wrong, and nothing crashes, hangs or allocates without bound.
#include "spreadsheet/xls/XlsReader.h"

#include <random>

#include <QtEndian>

#include <gtest/gtest.h>

#include "XlsTestSupport.h"
#include "spreadsheet/Workbook.h"
#include "spreadsheet/WorkbookFiles.h"
#include "spreadsheet/WorkbookFormatError.h"
#include "spreadsheet/xls/CompoundFile.h"
#include "support/AppError.h"

using namespace pelgro;
using namespace pelgro::xlstest;

namespace {

struct BadInput {
    const char* name;
    QByteArray bytes;
    const char* cause; // a part of the expected cause
};

void PrintTo(const BadInput& input, std::ostream* os)
{
    *os << input.name;
}

QString causeOf(const QByteArray& bytes)
{
    try {
        readXls(bytes);
    } catch (const WorkbookFormatError& e) {
        return e.cause();
    }
    return QStringLiteral("(read without error)");
}

QByteArray number(int row, int column, double v)
{
    return record(0x0203, cellHeader(row, column, 15) + le64(v));
}

QByteArray oneSheet(const QByteArray& globals, const QByteArray& cells)
{
    return craftStream(globals, {{QStringLiteral("data"), cells}});
}

QByteArray randomBytes(int size, unsigned seed)
{
    std::mt19937 gen(seed);
    QByteArray out(size, '\0');
    for (char& c : out)
        c = static_cast<char>(gen() & 0xFF);
    return out;
}

QByteArray oleHeaderThenNoise()
{
    QByteArray bytes = randomBytes(4096, 7);
    bytes.replace(0, 8, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    return bytes;
}

// A record whose length runs over the sheet's EOF and past the end of the stream.
QByteArray recordPastTheEnd()
{
    const QByteArray broken = le16(0x0203) + le16(200) + QByteArray(10, '\0');
    return craftFile(oneSheet(QByteArray(), number(0, 0, 1) + broken));
}

QByteArray truncatedStream()
{
    const QByteArray stream = oneSheet(QByteArray(), number(0, 0, 1) + number(1, 0, 2));
    return craftFile(stream.left(stream.size() - 10));
}

// A compound file whose sector chains each point back at themselves.
QByteArray cyclicSectorChains()
{
    QByteArray stream = oneSheet(QByteArray(), number(0, 0, 1));
    stream.append(8192 - stream.size(), '\0'); // big enough for the normal sectors
    QByteArray file = craftFile(stream);
    const quint32 fatSector = qFromLittleEndian<quint32>(file.constData() + 0x4C);
    char* fat = file.data() + 512 + fatSector * 512;
    for (quint32 i = 0; i < 128; ++i) {
        if (qFromLittleEndian<quint32>(fat + 4 * i) < 0xFFFFFFFA)
            qToLittleEndian<quint32>(i, fat + 4 * i);
    }
    return file;
}

// A FORMULA whose result is text, which the next STRING record should carry.
QByteArray textFormula(int row, int column)
{
    QByteArray result(8, '\0');
    result[6] = result[7] = '\xFF';
    return record(0x0006, cellHeader(row, column, 15) + result + le16(0) + le32(0) + le16(0));
}

std::vector<BadInput> badInputs()
{
    const QByteArray good = oneSheet(QByteArray(), number(0, 0, 1));
    return {
        {"ZeroBytes", QByteArray(), "the file is empty"},
        {"TooShortForACompoundFile", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8),
         "damaged or truncated"},
        {"OleHeaderThenRandomBytes", oleHeaderThenNoise(), "damaged or truncated"},
        {"RandomBytes", randomBytes(2048, 3), "damaged or truncated"},
        {"RecordPastTheEndOfTheStream", recordPastTheEnd(), "runs past the end of the stream"},
        {"StreamCutInsideARecord", truncatedStream(), "runs past the end of the stream"},
        {"CyclicSectorChains", cyclicSectorChains(), "damaged or truncated"},
        {"NoWorkbookStream",
         biff::compoundFileBytes({{QStringLiteral("WordDocument"), QByteArray(5000, 'w')}}),
         "not an Excel workbook"},
        {"FilePassRecord",
         craftFile(oneSheet(record(0x002F, le16(1) + QByteArray(52, '\x11')), QByteArray())),
         "password-protected"},
        {"EncryptedPackage",
         biff::compoundFileBytes({{QStringLiteral("EncryptionInfo"), QByteArray(300, 'i')},
                                  {QStringLiteral("EncryptedPackage"), QByteArray(5000, 'p')}}),
         "password-protected"},
        {"NoBofRecord", craftFile(record(0x0203, QByteArray(14, '\0'))),
         "does not start with a BOF"},
        {"GlobalsWithoutEof", craftFile(good.left(good.indexOf(QByteArray("\x0A\x00\x00\x00", 4)))),
         "without an EOF"},
        {"SheetWithoutEof",
         craftFile(craftStream(QByteArray(),
                               {{QStringLiteral("data"), number(0, 0, 1), 0, 0x10, false}})),
         "ends without an EOF"},
        {"SheetOffsetPastTheEnd",
         [&] {
             QByteArray s = good;
             const qsizetype at = s.indexOf(QByteArray("\x85\x00", 2)) + 4;
             s.replace(at, 4, le32(0x7FFFFFF0));
             return craftFile(s);
         }(),
         "past the end"},
        {"SharedStringIndexOutOfRange",
         craftFile(oneSheet(record(0x00FC, le32(1) + le32(1) + le16(1) + QByteArray("\0a", 2)),
                            record(0x00FD, cellHeader(0, 0, 15) + le32(5)))),
         "shared string 5"},
        {"ColumnBeyond256", craftFile(oneSheet(QByteArray(), number(0, 256, 1))), "256 columns"},
        {"StringPastItsRecord",
         craftFile(oneSheet(QByteArray(), record(0x0204, cellHeader(0, 0, 15) + le16(500) +
                                                             QByteArray("\0abc", 4)))),
         "runs past its end"},
        {"ShortCellRecord", craftFile(oneSheet(QByteArray(), record(0x0203, QByteArray(6, '\0')))),
         "too short"},
        {"FormulaTextWithoutItsString",
         craftFile(oneSheet(QByteArray(), textFormula(0, 0) + number(1, 0, 2))), "no STRING"},
        {"FormulaTextThenAnotherFormula",
         craftFile(oneSheet(QByteArray(), textFormula(0, 0) + textFormula(0, 1) +
                                              record(0x0207, unicodeString(QStringLiteral("b"))))),
         "no STRING"},
        {"FormulaTextAtTheEndOfTheSheet", craftFile(oneSheet(QByteArray(), textFormula(0, 0))),
         "no STRING"},
        {"FormulaResultOfUnknownType",
         craftFile(
             oneSheet(QByteArray(), record(0x0006, cellHeader(0, 0, 15) +
                                                       QByteArray("\x05\0\0\0\0\0\xFF\xFF", 8) +
                                                       le16(0) + le32(0) + le16(0)))),
         "unknown type 5"},
    };
}

class XlsBadInput : public ::testing::TestWithParam<BadInput> {};

} // namespace

TEST_P(XlsBadInput, IsRefusedWithACause)
{
    const BadInput& input = GetParam();
    const QString cause = causeOf(input.bytes);
    EXPECT_TRUE(cause.contains(QString::fromUtf8(input.cause))) << cause.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, XlsBadInput, ::testing::ValuesIn(badInputs()),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(XlsBadInputs, MulRkAndMulBlankLengthsMustFitTheirColumns)
{
    // Row 1, first column B; each MULRK entry is an XF index and an RK number (the integer
    // 7), each MULBLANK entry an XF index; the last two bytes name the last column.
    const QByteArray rkEntry = le16(15) + le32((7u << 2) | 2u);
    const QByteArray blankEntry = le16(15);
    struct Case {
        const char* name;
        std::uint16_t id;
        QByteArray entries;
        unsigned lastColumn;
        bool damaged;
    };
    const std::vector<Case> cases = {
        {"MULRK of one cell", 0x00BD, rkEntry, 1, false},
        {"MULRK of three cells", 0x00BD, rkEntry + rkEntry + rkEntry, 3, false},
        {"MULRK of no cell", 0x00BD, QByteArray(), 0, true},
        {"MULRK cut inside its second cell", 0x00BD, rkEntry + rkEntry.left(3), 2, true},
        {"MULRK one byte long", 0x00BD, rkEntry + QByteArray(1, '\0'), 1, true},
        {"MULRK whose last column is one too far", 0x00BD, rkEntry + rkEntry, 3, true},
        {"MULRK whose last column is before its first", 0x00BD, rkEntry, 0, true},
        {"MULBLANK of one cell", 0x00BE, blankEntry, 1, false},
        {"MULBLANK of four cells", 0x00BE, blankEntry.repeated(4), 4, false},
        {"MULBLANK of no cell", 0x00BE, QByteArray(), 0, true},
        {"MULBLANK of an odd length", 0x00BE, blankEntry + QByteArray(1, '\0'), 1, true},
        {"MULBLANK whose last column disagrees", 0x00BE, blankEntry.repeated(2), 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray multiple =
            record(c.id, le16(1) + le16(1) + c.entries + le16(c.lastColumn));
        // Column A of the row below holds data too: a damaged record must not end the rows.
        const QByteArray bytes =
            craftFile(oneSheet(QByteArray(), number(0, 0, 1) + multiple + number(2, 0, 3)));
        const QString cause = causeOf(bytes);
        if (!c.damaged) {
            EXPECT_TRUE(cause.startsWith(QLatin1Char('('))) << cause.toStdString();
            const auto wb = readXls(bytes);
            if (c.id == 0x00BD) {
                EXPECT_TRUE(sameValue(wb->worksheet(1).cell(2, 2), Value(7)));
            }
            EXPECT_TRUE(sameValue(wb->worksheet(1).cell(3, 1), Value(3)));
            continue;
        }
        EXPECT_TRUE(cause.contains(QStringLiteral("damaged or truncated"))) << cause.toStdString();
        EXPECT_TRUE(
            cause.contains(c.id == 0x00BD ? QStringLiteral("MULRK") : QStringLiteral("MULBLANK")))
            << cause.toStdString();
    }
}

TEST(XlsBadInputs, ADamagedMulRkNamesTheFile)
{
    const QByteArray bytes = craftFile(
        oneSheet(QByteArray(),
                 number(0, 0, 1) + record(0x00BD, le16(1) + le16(0) + le16(0)) + number(2, 0, 3)));
    try {
        readWorkbookBytes(bytes, QStringLiteral("/data/run 7/plate-1-2.xls"));
        FAIL() << "read without error";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("plate-1-2.xls"))) << e.what();
        EXPECT_TRUE(e.description().contains(QStringLiteral("MULRK"))) << e.what();
    }
}

TEST(XlsBadInputs, SharedStringCountLargerThanTheTableIsHarmless)
{
    const QByteArray sst =
        record(0x00FC, le32(0xFFFFFFFF) + le32(0xFFFFFFFF) + le16(1) + QByteArray("\0a", 2));
    const auto wb =
        readXls(craftFile(oneSheet(sst, record(0x00FD, cellHeader(0, 0, 15) + le32(0)))));
    EXPECT_EQ(wb->worksheet(1).cell(1, 1).text(), QStringLiteral("a"));
}

TEST(XlsBadInputs, CellsScatteredFarApartHitTheMemoryBudget)
{
    // A record per row, each at the last column, is a few bytes per row of 256 cells.
    QByteArray cells;
    for (int row = 0; row < 20000; ++row)
        cells += number(row, 255, 1);
    const QString cause = causeOf(craftFile(oneSheet(QByteArray(), cells)));
    EXPECT_TRUE(cause.contains(QStringLiteral("spread too thinly"))) << cause.toStdString();
}

TEST(XlsBadInputs, TruncatedFixtureAtManyLengths)
{
    PELGRO_REQUIRE_XLS_TOOLS();
    const QByteArray whole = fileBytes(fixturePath("xlwt_strings.xls"));
    ASSERT_GT(whole.size(), 100000);
    int refused = 0;
    for (qsizetype length :
         {qsizetype(0), qsizetype(100), qsizetype(511), qsizetype(512), qsizetype(1024),
          qsizetype(4096), qsizetype(20000), whole.size() / 2, whole.size() - 512}) {
        const QString cause = causeOf(whole.left(length));
        EXPECT_FALSE(cause.startsWith(QLatin1Char('('))) << length;
        refused += cause.contains(QStringLiteral("damaged or truncated")) ? 1 : 0;
    }
    EXPECT_GE(refused, 7);
}

TEST(XlsBadInputs, CorruptedBytesNeverCrash)
{
    PELGRO_REQUIRE_XLS_TOOLS();
    const QByteArray whole = fileBytes(fixturePath("xlwt_mixed.xls"));
    std::mt19937 gen(12345);
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes = whole;
        const int flips = 1 + static_cast<int>(gen() % 8);
        for (int i = 0; i < flips; ++i)
            bytes[static_cast<qsizetype>(gen() % static_cast<unsigned>(bytes.size()))] =
                static_cast<char>(gen() & 0xFF);
        try {
            readXls(bytes);
        } catch (const WorkbookFormatError& e) {
            EXPECT_FALSE(e.cause().isEmpty());
        }
    }
}

TEST(XlsBadInputs, ReadWorkbookBytesNamesTheFile)
{
    const QByteArray bytes =
        craftFile(oneSheet(record(0x002F, QByteArray(54, '\0')), QByteArray()));
    try {
        readWorkbookBytes(bytes, QStringLiteral("/data/run 7/plate-1-2.xls"));
        FAIL() << "read without error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrorNumber::WorkbookError);
        EXPECT_TRUE(e.description().contains(QStringLiteral("plate-1-2.xls"))) << e.what();
        EXPECT_TRUE(e.description().contains(QStringLiteral("password-protected"))) << e.what();
    }
}
