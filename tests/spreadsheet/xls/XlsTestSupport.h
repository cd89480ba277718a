#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "support/Value.h"

namespace pelgro {
class Workbook;
}

class QJsonArray;
class QJsonValue;
// Readable failure messages for Qt types.
void PrintTo(const QString& s, std::ostream* os);
void PrintTo(const QJsonValue& v, std::ostream* os);

namespace pelgro::xlstest {

// The folder of the build-time fixtures, or empty when the tools to make them were missing.
QString fixtureDir();
QString fixturePath(const char* name);
QByteArray fileBytes(const QString& path);

// Skips the calling test when the fixtures and the independent tools are not available.
#define PELGRO_REQUIRE_XLS_TOOLS()                                                                 \
    do {                                                                                           \
        if (::pelgro::xlstest::fixtureDir().isEmpty())                                             \
            GTEST_SKIP() << "xlwt/xlrd/ssconvert not available at configure time";                 \
    } while (0)

// Runs a program to its end; false (with the reason in *error) when it fails. ssconvert
// gets a private home and XDG folders under home.
bool runTool(const QString& program, const QStringList& arguments, const QString& home,
             QByteArray* output, QString* error);
QString pythonProgram();
QString ssconvertProgram();

// "Number 1.5", "Text \"abc\"", "Date 45366" ...: a cell as failures show it.
QString describe(const Value& v);

// Same type and value; dates and numbers within 1e-8 of a day when approximate (a writer's
// own date arithmetic may differ from ours in the last bits).
::testing::AssertionResult sameValue(const Value& actual, const Value& expected,
                                     bool approximate = false);

// A cell as tests/fixtures/xls/dump_with_xlrd.py prints it: its type ("text", "number",
// "date", "boolean", "error") and its value (a date as xlrd's [y, m, d, hh, mm, ss]).
QString xlrdType(const Value& v);
QJsonValue xlrdValue(const Value& v);
QJsonArray dateTuple(double serial);

// Little-endian pieces of hand-made BIFF records.
QByteArray le16(unsigned v);
QByteArray le32(std::uint32_t v);
QByteArray le64(double v);
QByteArray record(std::uint16_t id, const QByteArray& body);
// A BIFF8 string: 16-bit (or 8-bit when shortCount) count, option byte, characters.
QByteArray unicodeString(const QString& text, bool shortCount = false);
QByteArray cellHeader(int row, int column, int xf);

// A worksheet of a hand-made workbook stream.
struct CraftSheet {
    QString name;
    QByteArray records;    // between its BOF and EOF
    std::uint8_t type = 0; // BOUNDSHEET sheet type: 0 worksheet, 2 chart ...
    std::uint16_t bofType = 0x0010;
    bool withEof = true;
};

// A workbook stream: BOF, the globals records, a BOUNDSHEET per sheet, EOF, then each
// sheet's substream. BIFF5 writes 8-bit (Latin-1) sheet names.
QByteArray craftStream(const QByteArray& globals, const std::vector<CraftSheet>& sheets,
                       bool biff8 = true);
// The stream wrapped in a compound file under the given stream name.
QByteArray craftFile(const QByteArray& stream,
                     const QString& streamName = QStringLiteral("Workbook"));
// Reads a one-sheet hand-made BIFF8 workbook whose sheet holds the records.
std::unique_ptr<Workbook> readCraftedSheet(const QByteArray& sheetRecords,
                                           const QByteArray& globals = QByteArray());

} // namespace pelgro::xlstest
