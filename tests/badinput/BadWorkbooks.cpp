#include "BadWorkbooks.h"

#include <cstdint>
#include <random>

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include "app/services/basFuncs.h"

namespace pelgro::testing {

namespace {

QByteArray randomBytes(int count, std::uint32_t seed)
{
    std::mt19937 generator(seed);
    QByteArray bytes(count, Qt::Uninitialized);
    for (char& b : bytes)
        b = static_cast<char>(generator() & 0xFF);
    return bytes;
}

void runGenerator(const char* kind, const QString& path)
{
    QProcess generator;
    generator.start(QStringLiteral(PELGRO_TEST_PYTHON),
                    {QStringLiteral(PELGRO_BADINPUT_DIR "/make_bad_workbooks.py"),
                     QString::fromLatin1(kind), path});
    ASSERT_TRUE(generator.waitForFinished(120000)) << kind;
    ASSERT_EQ(generator.exitCode(), 0)
        << kind << ": " << generator.readAllStandardError().toStdString();
}

// A valid workbook cut after 60% of its bytes.
void writeTruncated(const QString& path)
{
    writeWorkbooks({{path, {plateData(1, 20)}}});
    QFile file(path);
    ASSERT_TRUE(file.resize(file.size() * 6 / 10)) << path.toStdString();
}

void putLe16(QByteArray& bytes, int at, unsigned value)
{
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void putLe32(QByteArray& bytes, int at, std::uint32_t value)
{
    putLe16(bytes, at, value & 0xFFFF);
    putLe16(bytes, at + 2, value >> 16);
}

// A compound file, made byte by byte, whose "Workbook" stream of 100 bytes lies in small
// blocks that the file does not have (no mini stream): the library warns that it cannot get
// the stream, and the workbook cannot be read.
QByteArray streamWithoutItsBlocks()
{
    constexpr std::uint32_t kFree = 0xFFFFFFFF;
    constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
    constexpr std::uint32_t kFatSector = 0xFFFFFFFD;
    QByteArray header(512, '\0');
    header.replace(0, 8, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    putLe16(header, 24, 0x3E);        // minor version
    putLe16(header, 26, 3);           // major version: 512-byte sectors
    putLe16(header, 28, 0xFFFE);      // byte order
    putLe16(header, 30, 9);           // sector shift
    putLe16(header, 32, 6);           // mini sector shift
    putLe32(header, 44, 1);           // FAT sectors
    putLe32(header, 48, 1);           // first directory sector
    putLe32(header, 56, 4096);        // mini stream cut-off
    putLe32(header, 60, kEndOfChain); // no mini FAT
    putLe32(header, 68, kEndOfChain); // no DIFAT sectors
    for (int i = 0; i < 109; ++i)
        putLe32(header, 76 + 4 * i, i == 0 ? 0 : kFree);
    QByteArray fat(512, '\0');
    for (int i = 0; i < 128; ++i)
        putLe32(fat, 4 * i, i == 0 ? kFatSector : i == 1 ? kEndOfChain : kFree);
    QByteArray directory(512, '\0');
    const auto entry = [&](int index, const QString& name, int type, std::uint32_t start,
                           std::uint32_t size, std::uint32_t child) {
        const int at = 128 * index;
        const QString named = name + QChar(0);
        for (int i = 0; i < named.size(); ++i)
            putLe16(directory, at + 2 * i, named.at(i).unicode());
        putLe16(directory, at + 64, static_cast<unsigned>(2 * named.size()));
        directory[at + 66] = static_cast<char>(type);
        directory[at + 67] = 1; // black
        putLe32(directory, at + 68, kFree);
        putLe32(directory, at + 72, kFree);
        putLe32(directory, at + 76, child);
        putLe32(directory, at + 116, start);
        putLe32(directory, at + 120, size);
    };
    entry(0, QStringLiteral("Root Entry"), 5, kEndOfChain, 0, 1);
    entry(1, QStringLiteral("Workbook"), 2, 0, 100, kFree);
    return header + fat + directory;
}

} // namespace

const std::vector<BadWorkbookCase>& badWorkbookCases()
{
    static const std::vector<BadWorkbookCase> cases = {
        {"ZeroBytes", BadWorkbook::ZeroBytes, ".xls", "the file is empty"},
        {"RandomBytes", BadWorkbook::RandomBytes, ".xls", "not an Excel workbook"},
        {"RandomAfterOle2Signature", BadWorkbook::RandomAfterOle2Signature, ".xls", ""},
        {"RandomAfterZipSignature", BadWorkbook::RandomAfterZipSignature, ".xlsx", ""},
        {"TruncatedXls", BadWorkbook::TruncatedXls, ".xls", ""},
        {"StreamWithoutItsBlocks", BadWorkbook::StreamWithoutItsBlocks, ".xls", ""},
        {"TruncatedXlsx", BadWorkbook::TruncatedXlsx, ".xlsx", ""},
        {"ZipBombDeclaringHugeSize", BadWorkbook::ZipBombDeclared, ".xlsx", "ZIP bomb"},
        {"ZipBombWithHighRatio", BadWorkbook::ZipBombRatio, ".xlsx", "ZIP bomb"},
        {"ZipBombLyingAboutItsSize", BadWorkbook::ZipBombLying, ".xlsx", "ZIP bomb"},
        {"SheetClaimingAMillionColumns", BadWorkbook::MillionColumns, ".xlsx",
         "beyond the last cell"},
        {"XmlNestedAHundredThousandDeep", BadWorkbook::DeepXml, ".xlsx", "deeper than"},
        {"PasswordProtectedXls", BadWorkbook::PasswordXls, ".xls", "password-protected"},
        {"PasswordProtectedXlsx", BadWorkbook::EncryptedXlsx, ".xlsx", "password-protected"},
    };
    return cases;
}

void writeBadWorkbook(BadWorkbook kind, const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    switch (kind) {
    case BadWorkbook::ZeroBytes:
        writeFileBytes(path, QByteArray());
        return;
    case BadWorkbook::RandomBytes: {
        QByteArray bytes = randomBytes(4096, 1);
        bytes[0] = 'x'; // neither signature by chance
        writeFileBytes(path, bytes);
        return;
    }
    case BadWorkbook::RandomAfterOle2Signature:
        writeFileBytes(path,
                       QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + randomBytes(8192, 2));
        return;
    case BadWorkbook::RandomAfterZipSignature:
        writeFileBytes(path, QByteArray("PK\x03\x04", 4) + randomBytes(8192, 3));
        return;
    case BadWorkbook::StreamWithoutItsBlocks:
        writeFileBytes(path, streamWithoutItsBlocks());
        return;
    case BadWorkbook::TruncatedXls:
    case BadWorkbook::TruncatedXlsx:
        writeTruncated(path);
        return;
    case BadWorkbook::ZipBombDeclared:
        runGenerator("zip-bomb-declared", path);
        return;
    case BadWorkbook::ZipBombRatio:
        runGenerator("zip-bomb-ratio", path);
        return;
    case BadWorkbook::ZipBombLying:
        runGenerator("zip-bomb-lying", path);
        return;
    case BadWorkbook::MillionColumns:
        runGenerator("million-columns", path);
        return;
    case BadWorkbook::DeepXml:
        runGenerator("deep-xml", path);
        return;
    case BadWorkbook::PasswordXls:
        runGenerator("password-xls", path);
        return;
    case BadWorkbook::EncryptedXlsx:
        runGenerator("encrypted-xlsx", path);
        return;
    case BadWorkbook::LongReference:
        runGenerator("long-reference", path);
        return;
    }
}

SheetSpec plateData(int firstPlate, int rows, const QJsonValue& a1)
{
    SheetSpec sheet{QStringLiteral("data"), {}};
    sheet.rows.push_back({a1});
    sheet.rows.push_back(
        {QStringLiteral("Plate"), QStringLiteral("Well"), QStringLiteral("Delta OD")});
    for (int i = 0; i < rows; ++i)
        sheet.rows.push_back(
            {firstPlate + i, QStringLiteral("A%1").arg(i % 12 + 1), 0.25 * (i + 1)});
    return sheet;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeFileBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QString displayedFile(const QString& path)
{
    try {
        return basFuncs::ShortenFilePath(path);
    } catch (...) {
        return path;
    }
}

QString unreadableWorkbookEntry(const QString& path)
{
    return QStringLiteral("Cannot read the workbook \"%1\": ").arg(path);
}

bool modesIgnored()
{
    return geteuid() == 0;
}

} // namespace pelgro::testing
