// Workbooks read under a 512 MiB address-space limit. A package of a few megabytes whose
// shared-strings part inflates to tens or hundreds of millions of short or empty entries is
// either read within the limit, with its values, or refused as too large to be held in
// memory, never ended by the allocator; a real export of a million rows is read. The other
// parts that list things, and a single text or tag of most of a gigabyte, are held to the
// same limit.

#include <cstdint>
#include <ostream>
#include <string>

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>
#include <zlib.h>

#include "StoredZip.h"
#include "XlsxTestSupport.h"
#include "spreadsheet/Workbook.h"
#include "spreadsheet/WorkbookFiles.h"
#include "spreadsheet/WorkbookMemoryBudget.h"
#include "spreadsheet/Worksheet.h"
#include "support/AppError.h"
#include "testing/AddressSpaceLimit.h"

namespace pelgro {
namespace {

constexpr rlim_t kAddressSpace = rlim_t{512} << 20;
// Eight million cells in sixteen bytes each, and a text block for each text that is not
// repeated nearby, leave room to spare within this.
constexpr rlim_t kTallSheetAddressSpace = rlim_t{384} << 20;
// The entries repeat with this period: three empty ones, then a one-letter text.
constexpr std::uint32_t kPeriod = 64;
constexpr std::uint32_t kSegmentPeriods = 1024; // 64 Ki entries, 512 KiB of XML

QString entryText(std::uint32_t index)
{
    if (index % 4 != 3)
        return QString();
    return QString(QChar(u'a' + (index % kPeriod) / 4));
}

QByteArray segmentXml()
{
    QByteArray xml;
    for (std::uint32_t i = 0; i < kPeriod * kSegmentPeriods; ++i) {
        const QString text = entryText(i);
        xml += text.isEmpty() ? QByteArray("<si/>") : "<si><t>" + text.toUtf8() + "</t></si>";
    }
    return xml;
}

// Deflates in into out with the given flush.
void deflateInto(z_stream& z, const QByteArray& in, int flush, QByteArray& out)
{
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = static_cast<uInt>(in.size());
    char buffer[1 << 16];
    do {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        deflate(&z, flush);
        out.append(buffer, static_cast<qsizetype>(sizeof buffer - z.avail_out));
    } while (z.avail_out == 0);
}

// The part head, segment × repeats, tail, deflated. After a full flush the compressor
// starts afresh, so one segment's deflated bytes stand for every repeat of it and the part
// is never held inflated.
fuzz::DeflatedMember repeatedPart(const std::string& name, const QByteArray& head,
                                  const QByteArray& segment, std::uint32_t repeats,
                                  const QByteArray& tail)
{
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    fuzz::DeflatedMember member;
    member.name = name;
    deflateInto(z, head, Z_FULL_FLUSH, member.deflated);
    QByteArray deflatedSegment;
    deflateInto(z, segment, Z_FULL_FLUSH, deflatedSegment);
    for (std::uint32_t s = 0; s < repeats; ++s)
        member.deflated += deflatedSegment;
    deflateInto(z, tail, Z_FINISH, member.deflated);
    deflateEnd(&z);

    uLong crc =
        crc32(0, reinterpret_cast<const Bytef*>(head.constData()), static_cast<uInt>(head.size()));
    for (std::uint32_t s = 0; s < repeats; ++s)
        crc = crc32(crc, reinterpret_cast<const Bytef*>(segment.constData()),
                    static_cast<uInt>(segment.size()));
    crc = crc32(crc, reinterpret_cast<const Bytef*>(tail.constData()),
                static_cast<uInt>(tail.size()));
    member.crc = static_cast<std::uint32_t>(crc);
    member.size = static_cast<std::uint32_t>(head.size() + tail.size() +
                                             std::uint64_t{repeats} * segment.size());
    return member;
}

// A shared-strings part of segments × 64 Ki entries.
fuzz::DeflatedMember sharedStringsBomb(std::uint32_t segments)
{
    return repeatedPart("xl/sharedStrings.xml",
                        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/"
                        "main\" uniqueCount=\"4294967295\">",
                        segmentXml(), segments, "</sst>");
}

QByteArray sharedStringCell(const char* ref, std::uint32_t index)
{
    return QByteArray("<c r=\"") + ref + "\" t=\"s\"><v>" + QByteArray::number(index) + "</v></c>";
}

QByteArray bombWorkbook(std::uint32_t segments)
{
    const std::uint32_t last = segments * kSegmentPeriods * kPeriod - 1;
    xlsxtest::Parts parts = xlsxtest::minimalWorkbook(
        "<row r=\"1\">" + sharedStringCell("A1", 0) + sharedStringCell("B1", 3) +
            sharedStringCell("C1", last - 4) + sharedStringCell("D1", last) + "</row>",
        QByteArray(""));
    parts.erase("xl/sharedStrings.xml");
    std::vector<std::pair<std::string, QByteArray>> stored(parts.begin(), parts.end());
    return fuzz::storedZip(stored, sharedStringsBomb(segments));
}

enum Outcome { Read = 0, Refused = 1, OtherError = 2, WrongValues = 3, RanOut = 4 };

// In a child under the limit: reads the workbook and tells how that went.
int readUnderLimit(const QByteArray& bytes, std::uint32_t entries)
{
    return testing::runWithAddressSpaceLimit(kAddressSpace, [&] {
        try {
            const auto workbook = readWorkbookBytes(bytes, QStringLiteral("/screen/bomb.xlsx"));
            const Worksheet& sheet = workbook->worksheet(1);
            const bool right = sheet.cell(1, 1) == Value(entryText(0)) &&
                               sheet.cell(1, 2) == Value(QStringLiteral("a")) &&
                               sheet.cell(1, 3) == Value(entryText(entries - 5)) &&
                               sheet.cell(1, 4) == Value(entryText(entries - 1));
            return right ? Read : WrongValues;
        } catch (const AppError& e) {
            if (testing::allocationHasFailed())
                return RanOut;
            const QString refusal =
                QStringLiteral("Cannot read the workbook \"/screen/bomb.xlsx\": ") +
                workbookTooLargeCause();
            return e.description() == refusal ? Refused : OtherError;
        }
    });
}

struct BombCase {
    const char* name;
    std::uint32_t segments; // of 64 Ki entries, 512 KiB of XML each
    int expected;
};

class XlsxSharedStringsBomb : public ::testing::TestWithParam<BombCase> {};

TEST_P(XlsxSharedStringsBomb, IsReadWithinTheLimitOrRefused)
{
    if (!testing::kAddressSpaceCanBeLimited)
        GTEST_SKIP() << "the address space cannot be limited under AddressSanitizer";
    const BombCase& c = GetParam();
    const QByteArray bytes = bombWorkbook(c.segments);
    ASSERT_LT(bytes.size(), 16 << 20) << "the package itself stays small";
    EXPECT_EQ(readUnderLimit(bytes, c.segments * kSegmentPeriods * kPeriod), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XlsxSharedStringsBomb,
    ::testing::Values(
        // 21 million entries, 168 MB of XML: a compact table holds them easily.
        BombCase{"TwentyMillionEntries", 320, Read},
        // 126 million entries, 1 GB of XML: past the budget, refused while counting.
        BombCase{"HundredMillionEntries", 1920, Refused}),
    [](const ::testing::TestParamInfo<BombCase>& p) { return std::string(p.param.name); });

// Half a million empty entries make an archive of 45 MB that takes some 160 MB to open: the
// budget left for the shared strings is that much less, so a table that would fit beside a
// small directory is refused instead of running memory out, or read.
TEST(XlsxArchiveDirectory, CountsTowardsTheBudget)
{
    if (!testing::kAddressSpaceCanBeLimited)
        GTEST_SKIP() << "the address space cannot be limited under AddressSanitizer";
    constexpr std::uint32_t kSegments = 960;
    const std::uint32_t last = kSegments * kSegmentPeriods * kPeriod - 1;
    xlsxtest::Parts parts = xlsxtest::minimalWorkbook(
        "<row r=\"1\">" + sharedStringCell("A1", 0) + sharedStringCell("B1", 3) +
            sharedStringCell("C1", last - 4) + sharedStringCell("D1", last) + "</row>",
        QByteArray(""));
    parts.erase("xl/sharedStrings.xml");
    std::vector<std::pair<std::string, QByteArray>> stored(parts.begin(), parts.end());
    for (int i = 0; i < 500000; ++i)
        stored.emplace_back(std::to_string(10000000 + i), QByteArray());
    const QByteArray bytes = fuzz::storedZip(stored, sharedStringsBomb(kSegments));
    ASSERT_LT(bytes.size(), 50'000'000);
    const int outcome = readUnderLimit(bytes, last + 1);
    EXPECT_TRUE(outcome == Read || outcome == Refused) << outcome;
}

const QByteArray kMainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const QByteArray kRelationshipNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const QByteArray kPackageNamespace = "http://schemas.openxmlformats.org/package/2006/relationships";

// A part that repeats one item after its head, to nearly a gibibyte of XML unless told.
struct PartBombCase {
    const char* name;
    const char* part;
    QByteArray head;
    QByteArray item;
    QByteArray tail;
    int expected = Refused;
    // The cause of the refusal: null for workbookTooLargeCause().
    const char* cause = nullptr;
    std::uint32_t segments = 1900; // of 512 KiB
};

void PrintTo(const PartBombCase& c, std::ostream* os)
{
    *os << c.name;
}

QByteArray partBombWorkbook(const PartBombCase& c)
{
    QByteArray segment;
    while (segment.size() + c.item.size() <= 512 * 1024)
        segment += c.item;
    xlsxtest::Parts parts =
        xlsxtest::minimalWorkbook("<row r=\"1\"><c r=\"A1\"><v>7</v></c></row>", QByteArray());
    parts.erase(c.part);
    std::vector<std::pair<std::string, QByteArray>> stored(parts.begin(), parts.end());
    return fuzz::storedZip(stored, repeatedPart(c.part, c.head, segment, c.segments, c.tail));
}

class XlsxPartBomb : public ::testing::TestWithParam<PartBombCase> {};

// Tens of millions of cell formats, relationships or sheets, and a text or a tag of most of a
// gigabyte, are refused while they are counted, before memory runs out.
TEST_P(XlsxPartBomb, IsReadOrRefusedBeforeMemoryRunsOut)
{
    if (!testing::kAddressSpaceCanBeLimited)
        GTEST_SKIP() << "the address space cannot be limited under AddressSanitizer";
    const PartBombCase& c = GetParam();
    const QByteArray bytes = partBombWorkbook(c);
    ASSERT_LT(bytes.size(), 16 << 20) << "the package itself stays small";
    const int outcome = testing::runWithAddressSpaceLimit(kAddressSpace, [&] {
        try {
            readWorkbookBytes(bytes, QStringLiteral("/screen/bomb.xlsx"));
            return Read;
        } catch (const AppError& e) {
            if (testing::allocationHasFailed())
                return RanOut;
            const QString refusal =
                QStringLiteral("Cannot read the workbook \"/screen/bomb.xlsx\": ") +
                (c.cause ? QString::fromUtf8(c.cause) : workbookTooLargeCause());
            return e.description() == refusal ? Refused : OtherError;
        }
    });
    EXPECT_EQ(outcome, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XlsxPartBomb,
    ::testing::Values(
        PartBombCase{"CellFormats", "xl/styles.xml",
                     "<styleSheet xmlns=\"" + kMainNamespace + "\"><cellXfs>", "<xf/>",
                     "</cellXfs></styleSheet>"},
        PartBombCase{"PackageRelationships", "_rels/.rels",
                     "<Relationships xmlns=\"" + kPackageNamespace +
                         "\"><Relationship Id=\"rId1\" Type=\"" + kRelationshipNamespace +
                         "/officeDocument\" Target=\"xl/workbook.xml\"/>",
                     "<Relationship Id=\"r\" Target=\"x\"/>", "</Relationships>"},
        PartBombCase{"WorkbookRelationships", "xl/_rels/workbook.xml.rels",
                     "<Relationships xmlns=\"" + kPackageNamespace +
                         "\"><Relationship Id=\"rId1\" Type=\"" + kRelationshipNamespace +
                         "/worksheet\" Target=\"worksheets/sheet1.xml\"/>",
                     "<Relationship Id=\"r\" Target=\"x\"/>", "</Relationships>"},
        // Sheets whose relationship is missing are left out, unless one is "data".
        PartBombCase{"SheetsWithoutParts", "xl/workbook.xml",
                     "<workbook xmlns=\"" + kMainNamespace + "\" xmlns:r=\"" +
                         kRelationshipNamespace +
                         "\"><sheets><sheet name=\"data\" sheetId=\"1\" r:id=\"rId1\"/>",
                     "<sheet name=\"s\" r:id=\"r\"/>", "</sheets></workbook>"},
        // A million and a half sheets that name one part, which would each read it again.
        PartBombCase{"SheetsOfOnePart", "xl/workbook.xml",
                     "<workbook xmlns=\"" + kMainNamespace + "\" xmlns:r=\"" +
                         kRelationshipNamespace + "\"><sheets>",
                     "<sheet name=\"s\" r:id=\"rId1\"/>", "</sheets></workbook>", Refused,
                     "the workbook lists the sheets \"s\" and \"s\" with the same part "
                     "xl/worksheets/sheet1.xml.",
                     90},
        PartBombCase{"LongInlineText", "xl/worksheets/sheet1.xml",
                     "<worksheet xmlns=\"" + kMainNamespace +
                         "\"><sheetData><row><c t=\"inlineStr\"><is><t>",
                     "abcdefgh", "</t></is></c></row></sheetData></worksheet>"},
        PartBombCase{"LongValue", "xl/worksheets/sheet1.xml",
                     "<worksheet xmlns=\"" + kMainNamespace + "\"><sheetData><row><c><v>",
                     "12345678", "</v></c></row></sheetData></worksheet>"},
        PartBombCase{"LongSharedString", "xl/sharedStrings.xml",
                     "<sst xmlns=\"" + kMainNamespace + "\"><si><t>", "abcdefgh",
                     "</t></si></sst>"},
        PartBombCase{"LongSheetName", "xl/workbook.xml",
                     "<workbook xmlns=\"" + kMainNamespace + "\" xmlns:r=\"" +
                         kRelationshipNamespace + "\"><sheets><sheet r:id=\"rId1\" name=\"",
                     "abcdefgh", "\"/></sheets></workbook>", Refused,
                     "the part xl/workbook.xml (line 1) holds a tag longer than 16 MiB, which "
                     "workbook parts never do."},
        // Text is handed on in pieces, so a long one that nothing keeps costs no memory.
        PartBombCase{"LongDefinedName", "xl/workbook.xml",
                     "<workbook xmlns=\"" + kMainNamespace + "\" xmlns:r=\"" +
                         kRelationshipNamespace +
                         "\"><sheets><sheet name=\"data\" r:id=\"rId1\"/></sheets>"
                         "<definedNames><definedName name=\"n\">",
                     "abcdefgh", "</definedName></definedNames></workbook>", Read}),
    [](const ::testing::TestParamInfo<PartBombCase>& p) { return std::string(p.param.name); });

// A plate reader's export of a million rows of eight columns, as openpyxl writes it: numbers,
// and texts written inline (wells, compound IDs unique within 100,000 rows, libraries), the
// rows and cells without references: about 230 MB of sheet XML.
TEST(XlsxTallSheet, AMillionRowsOfEightColumnsAreReadWithinTheLimit)
{
    if (!testing::kAddressSpaceCanBeLimited)
        GTEST_SKIP() << "the address space cannot be limited under AddressSanitizer";
    constexpr int kSegmentRows = 100000;
    constexpr std::uint32_t kRepeats = 10;
    QByteArray segment;
    for (int n = 0; n < kSegmentRows; ++n) {
        const auto inlineText = [](const QByteArray& text) {
            return "<c t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
        };
        const QByteArray number = QByteArray::number(n);
        segment += "<row><c><v>" + QByteArray::number(1000 + n / 96) + "</v></c>" +
                   inlineText(QByteArray(1, static_cast<char>('A' + n % 8)) +
                              QByteArray::number(10 + n % 12)) +
                   inlineText("CMP-" + number.rightJustified(6, '0')) + "<c><v>" + number +
                   "</v></c><c><v>" + QByteArray::number(10.0 / (1 + n % 4)) + "</v></c>" +
                   inlineText("LIB-" + QByteArray(1, static_cast<char>('A' + n / 96 % 4))) +
                   "<c><v>0." + QByteArray::number(100 + n % 900) + "</v></c><c><v>0." +
                   QByteArray::number(n % 1000).rightJustified(3, '0') + "</v></c></row>";
    }
    const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    xlsxtest::Parts parts = xlsxtest::minimalWorkbook(QByteArray());
    parts.erase("xl/worksheets/sheet1.xml");
    std::vector<std::pair<std::string, QByteArray>> stored(parts.begin(), parts.end());
    const QByteArray bytes =
        fuzz::storedZip(stored, repeatedPart("xl/worksheets/sheet1.xml",
                                             "<worksheet xmlns=\"" + main + "\"><sheetData>",
                                             segment, kRepeats, "</sheetData></worksheet>"));

    const int outcome = testing::runWithAddressSpaceLimit(kTallSheetAddressSpace, [&] {
        try {
            const auto workbook = readWorkbookBytes(bytes, QStringLiteral("/screen/tall.xlsx"));
            const Worksheet& sheet = workbook->worksheet(1);
            const int last = kSegmentRows * static_cast<int>(kRepeats);
            const bool right = sheet.lastUsedRow() == last && sheet.lastUsedColumn() == 8 &&
                               sheet.cell(last, 1) == Value(1000.0 + (kSegmentRows - 1) / 96) &&
                               sheet.cell(last, 3) == Value(QStringLiteral("CMP-099999")) &&
                               sheet.cell(last, 6) == Value(QStringLiteral("LIB-B")) &&
                               sheet.cell(last, 8) == Value(0.999);
            return right ? Read : WrongValues;
        } catch (const AppError& e) {
            return e.description().endsWith(workbookTooLargeCause()) ? Refused : OtherError;
        }
    });
    EXPECT_EQ(outcome, Read);
}

} // namespace
} // namespace pelgro
