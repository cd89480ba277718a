// The shared string table of the writer: each text once in first-use order, and the SST,
// CONTINUE and EXTSST records it writes, read back with the reader's own record cursor.
#include "spreadsheet/xls/BiffSharedStrings.h"

#include <cstdint>
#include <vector>

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "XlsTestSupport.h"
#include "spreadsheet/xls/BiffBytes.h"
#include "spreadsheet/xls/BiffContinueReader.h"
#include "spreadsheet/xls/BiffStream.h"
#include "spreadsheet/xls/BiffStrings.h"
#include "spreadsheet/xls/BiffWriter.h"

using namespace pelgro::biff;

namespace {

constexpr std::uint16_t kSst = 0x00FC;
constexpr std::uint16_t kContinue = 0x003C;
constexpr std::uint16_t kExtSst = 0x00FF;

// What write() put into a stream: the SST's counts and strings, and each EXTSST bucket's
// string as read from where the bucket says it starts.
struct WrittenTable {
    std::uint32_t references = 0;
    std::vector<QString> strings;
    std::uint16_t perBucket = 0;
    std::vector<QString> bucketStrings;
    int continues = 0;
};

WrittenTable readBack(const QByteArray& bytes)
{
    WrittenTable table;
    BiffStream stream(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                      static_cast<std::size_t>(bytes.size()));
    BiffRecord sst;
    EXPECT_TRUE(stream.next(sst));
    EXPECT_EQ(sst.id, kSst);
    table.references = u32At(sst.body);
    const std::uint32_t unique = u32At(sst.body + 4);
    BiffContinueReader in(stream, sst, 8);
    for (std::uint32_t i = 0; i < unique; ++i)
        table.strings.push_back(readUnicodeString(in, false, true));
    EXPECT_TRUE(in.atEnd());

    BiffRecord r;
    while (stream.next(r) && r.id == kContinue) {
        EXPECT_LE(r.length, 8224);
        ++table.continues;
    }
    EXPECT_EQ(r.id, kExtSst);
    table.perBucket = u16At(r.body);
    for (std::size_t at = 2; at + 8 <= r.length; at += 8) {
        const std::uint32_t streamOffset = u32At(r.body + at);
        const std::uint16_t recordOffset = u16At(r.body + at + 4);
        BiffRecord holder;
        EXPECT_TRUE(stream.recordAt(streamOffset - recordOffset, holder));
        BiffContinueReader bucket(stream, holder, recordOffset - 4u);
        table.bucketStrings.push_back(readUnicodeString(bucket, false, true));
    }
    return table;
}

QByteArray written(const BiffSharedStrings& strings)
{
    BiffWriter out;
    strings.write(out);
    return out.takeData();
}

struct TableCase {
    const char* name;
    QStringList texts; // in the order the cells use them, repeats included
};

void PrintTo(const TableCase& c, std::ostream* os)
{
    *os << c.name;
}

// Lengths that walk every position of a record's end: a count and option byte that would
// be cut, a first character that would not fit, a UTF-16 character after an odd byte.
QStringList mixedWidths()
{
    QStringList texts;
    const QString greek = QString::fromUtf8("Ωλ");
    for (int i = 0; i < 4000; ++i) {
        const int length = i % 41;
        texts << (i % 3 == 0
                      ? greek.repeated(length / 2 + 1).left(length)
                      : QStringLiteral("x%1").arg(i).leftJustified(length, QLatin1Char('.')));
    }
    return texts;
}

QStringList longTexts()
{
    return {QString(),
            QStringLiteral("ab").repeated(15000),
            QString::fromUtf8("Ωλ").repeated(10000),
            QStringLiteral("a"),
            QString(),
            QString(32767, QLatin1Char('z')),
            QStringLiteral("b")};
}

QStringList numberedIds()
{
    QStringList texts;
    for (int i = 0; i < 20000; ++i)
        texts << QStringLiteral("CMP-%1").arg(100000 + i) << QStringLiteral("A%1").arg(i % 12);
    return texts;
}

class BiffSharedStringsTables : public ::testing::TestWithParam<TableCase> {};

} // namespace

TEST_P(BiffSharedStringsTables, ReadBackAsAddedWithBucketsOnTheirStrings)
{
    BiffSharedStrings strings;
    QStringList distinct;
    for (const QString& text : GetParam().texts) {
        const std::uint32_t index = strings.add(text);
        if (index == static_cast<std::uint32_t>(distinct.size()))
            distinct << text;
        ASSERT_EQ(distinct.at(static_cast<qsizetype>(index)), text);
    }
    ASSERT_EQ(strings.count(), static_cast<std::size_t>(distinct.size()));

    const WrittenTable table = readBack(written(strings));
    EXPECT_EQ(table.references, static_cast<std::uint32_t>(GetParam().texts.size()));
    EXPECT_GT(table.continues, 0);
    ASSERT_EQ(table.strings.size(), static_cast<std::size_t>(distinct.size()));
    for (qsizetype i = 0; i < distinct.size(); ++i)
        ASSERT_EQ(table.strings[static_cast<std::size_t>(i)], distinct.at(i)) << "string " << i;
    ASSERT_GE(table.perBucket, 8);
    ASSERT_EQ(table.bucketStrings.size(),
              (table.strings.size() + table.perBucket - 1) / table.perBucket);
    for (std::size_t b = 0; b < table.bucketStrings.size(); ++b)
        ASSERT_EQ(table.bucketStrings[b], table.strings[b * table.perBucket]) << "bucket " << b;
}

INSTANTIATE_TEST_SUITE_P(Table, BiffSharedStringsTables,
                         ::testing::Values(TableCase{"MixedWidths", mixedWidths()},
                                           TableCase{"LongTexts", longTexts()},
                                           TableCase{"NumberedIds", numberedIds()}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(BiffSharedStrings, EqualTextsKeepTheirIndexWhileTheTableGrows)
{
    BiffSharedStrings strings;
    for (int i = 0; i < 10000; ++i)
        ASSERT_EQ(strings.add(QStringLiteral("t%1").arg(i)), static_cast<std::uint32_t>(i));
    for (int i = 9999; i >= 0; --i)
        ASSERT_EQ(strings.add(QStringLiteral("t%1").arg(i)), static_cast<std::uint32_t>(i));
    EXPECT_EQ(strings.count(), 10000u);
    EXPECT_EQ(strings.references(), 20000u);
}

TEST(BiffSharedStrings, TextsAlikeInTheirLowBytesStayApart)
{
    BiffSharedStrings strings;
    EXPECT_EQ(strings.add(QString::fromUtf8("é")), 0u);            // U+00E9, stored as one byte
    EXPECT_EQ(strings.add(QString::fromUtf8("ǩ")), 1u);            // U+01E9, stored as two
    EXPECT_EQ(strings.add(QString::fromUtf8("é") + QChar(0)), 2u); // a trailing NUL is a character
    EXPECT_EQ(strings.add(QString()), 3u);
    EXPECT_EQ(strings.add(QString::fromUtf8("ǩ")), 1u);
    EXPECT_EQ(strings.add(QString::fromUtf8("é")), 0u);
    const WrittenTable table = readBack(written(strings));
    ASSERT_EQ(table.strings.size(), 4u);
    EXPECT_EQ(table.strings[1], QString::fromUtf8("ǩ"));
    EXPECT_EQ(table.strings[2].size(), 2);
}

TEST(BiffSharedStrings, AnEmptyTableWritesNothing)
{
    EXPECT_TRUE(written(BiffSharedStrings()).isEmpty());
}
