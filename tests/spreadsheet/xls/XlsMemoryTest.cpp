// A shared string table of 16 million empty strings (a 48 MB workbook) whose SST declares
// 4,294,967,295 of them, read under a 512 MiB address-space limit: the table is held
// compactly, so the workbook is read with its values instead of being ended by the
// allocator or refused.

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>

#include <QtEndian>

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include "XlsTestSupport.h"
#include "spreadsheet/Workbook.h"
#include "spreadsheet/WorkbookFiles.h"
#include "spreadsheet/WorkbookMemoryBudget.h"
#include "spreadsheet/Worksheet.h"
#include "support/AppError.h"
#include "testing/AddressSpaceLimit.h"

namespace pelgro {
namespace {

using namespace xlstest;

constexpr rlim_t kAddressSpace = rlim_t{512} << 20;
constexpr std::uint16_t kSst = 0x00FC;
constexpr std::uint16_t kContinue = 0x003C;
constexpr std::uint16_t kLabelSst = 0x00FD;
constexpr int kMostRecordBody = 8224;
const QByteArray kEmptyString("\0\0\0", 3); // no characters, 8-bit

// The SST record and as many CONTINUE records as strings takes, each as full as whole
// strings allow; the last string is "end".
QByteArray sstOfEmptyStrings(std::uint32_t strings)
{
    QByteArray records;
    QByteArray body = le32(strings) + le32(0xFFFFFFFFu);
    std::uint16_t id = kSst;
    const QByteArray last = unicodeString(QStringLiteral("end"));
    for (std::uint32_t i = 0; i < strings; ++i) {
        const QByteArray& string = i + 1 == strings ? last : kEmptyString;
        if (body.size() + string.size() > kMostRecordBody) {
            records += record(id, body);
            id = kContinue;
            body.clear();
        }
        body += string;
    }
    return records + record(id, body);
}

QByteArray labelSst(int row, int column, std::uint32_t index)
{
    return record(kLabelSst, cellHeader(row, column, 0) + le32(index));
}

enum Outcome { Read = 0, Refused = 1, OtherError = 2, WrongValues = 3, RanOut = 4 };

TEST(XlsSharedStringsBomb, EmptyStringsBeyondTheDeclaredCountAreReadWithinTheLimit)
{
    if (!testing::kAddressSpaceCanBeLimited)
        GTEST_SKIP() << "the address space cannot be limited under AddressSanitizer";
    constexpr std::uint32_t kStrings = 16'000'000;
    const QByteArray bytes = craftFile(
        craftStream(sstOfEmptyStrings(kStrings),
                    {{QStringLiteral("data"), labelSst(0, 0, 0) + labelSst(0, 1, kStrings - 2) +
                                                  labelSst(0, 2, kStrings - 1)}}));
    ASSERT_GT(bytes.size(), 3 * kStrings);

    const int outcome = testing::runWithAddressSpaceLimit(kAddressSpace, [&] {
        try {
            const auto workbook = readWorkbookBytes(bytes, QStringLiteral("/screen/bomb.xls"));
            const Worksheet& sheet = workbook->worksheet(QStringLiteral("data"));
            const bool right = sheet.cell(1, 1) == Value(QString()) &&
                               sheet.cell(1, 2) == Value(QString()) &&
                               sheet.cell(1, 3) == Value(QStringLiteral("end"));
            return right ? Read : WrongValues;
        } catch (const AppError& e) {
            return e.description().endsWith(workbookTooLargeCause()) ? Refused : OtherError;
        }
    });
    EXPECT_EQ(outcome, Read);
}

// Globals of 45 MB that list millions of things: FORMAT records of a one-character code each,
// or BOUNDSHEET records that all name the one worksheet there is, which would be read again
// for each of them.
struct GlobalsBombCase {
    const char* name;
    QByteArray record;
    std::uint32_t count;
    bool namesTheDataSheet; // the records are BOUNDSHEETs, to be pointed at the data sheet
    // Of the refusal, "%1" for the data sheet's offset: null for workbookTooLargeCause().
    const char* cause;
};

void PrintTo(const GlobalsBombCase& c, std::ostream* os)
{
    *os << c.name;
}

class XlsGlobalsBomb : public ::testing::TestWithParam<GlobalsBombCase> {};

constexpr std::uint16_t kFormat = 0x041E;
constexpr std::uint16_t kBoundSheet = 0x0085;
constexpr qsizetype kBofBytes = 20;

TEST_P(XlsGlobalsBomb, IsRefusedBeforeMemoryRunsOut)
{
    if (!testing::kAddressSpaceCanBeLimited)
        GTEST_SKIP() << "the address space cannot be limited under AddressSanitizer";
    const GlobalsBombCase& c = GetParam();
    QByteArray globals;
    globals.reserve(c.record.size() * c.count);
    for (std::uint32_t i = 0; i < c.count; ++i)
        globals += c.record;
    QByteArray stream = craftStream(globals, {{QStringLiteral("data"), QByteArray()}});
    // The data sheet's own BOUNDSHEET follows the globals given.
    const qsizetype dataOffsetAt = kBofBytes + globals.size() + 4;
    const std::uint32_t dataOffset = qFromLittleEndian<quint32>(stream.constData() + dataOffsetAt);
    if (c.namesTheDataSheet) {
        for (std::uint32_t i = 0; i < c.count; ++i)
            std::memcpy(stream.data() + kBofBytes + i * c.record.size() + 4,
                        stream.constData() + dataOffsetAt, 4);
    }
    const QByteArray bytes = craftFile(stream);
    ASSERT_LT(bytes.size(), 50'000'000);

    const int outcome = testing::runWithAddressSpaceLimit(kAddressSpace, [&] {
        try {
            readWorkbookBytes(bytes, QStringLiteral("/screen/bomb.xls"));
            return Read;
        } catch (const AppError& e) {
            if (testing::allocationHasFailed())
                return RanOut;
            const QString refusal =
                QStringLiteral("Cannot read the workbook \"/screen/bomb.xls\": ") +
                (c.cause ? QString::fromUtf8(c.cause).arg(dataOffset) : workbookTooLargeCause());
            return e.description() == refusal ? Refused : OtherError;
        }
    });
    EXPECT_EQ(outcome, Refused);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XlsGlobalsBomb,
    ::testing::Values(
        GlobalsBombCase{"Formats", record(kFormat, le16(164) + unicodeString(QStringLiteral("0"))),
                        4'500'000, false, nullptr},
        GlobalsBombCase{"SheetsOfOneSubstream",
                        record(kBoundSheet, le32(0) + QByteArray(2, '\0') +
                                                unicodeString(QStringLiteral("s"), true)),
                        3'400'000, true,
                        "the file is damaged or truncated (the sheets \"s\" and \"s\" start at "
                        "the same offset %1)."}),
    [](const ::testing::TestParamInfo<GlobalsBombCase>& p) { return std::string(p.param.name); });

} // namespace
} // namespace pelgro
