// Excel 2.x, 3.0 and 4.0 files (BIFF2-BIFF4), which older plate readers still write: bare
// record streams without a compound file, assembled here byte by byte and cross-checked
// against xlrd, which reads these versions too.
#include "spreadsheet/xls/XlsReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "XlsTestSupport.h"
#include "spreadsheet/Workbook.h"
#include "spreadsheet/WorkbookFiles.h"
#include "spreadsheet/WorkbookFormatError.h"
#include "support/AppError.h"

using namespace pelgro;
using namespace pelgro::xlstest;

namespace {

QByteArray bof(int version, unsigned type)
{
    const std::uint16_t id = version == 2 ? 0x0009 : version == 3 ? 0x0209 : 0x0409;
    QByteArray body = le16(static_cast<unsigned>(version) << 8) + le16(type);
    if (version > 2)
        body += le16(0); // build
    return record(id, body);
}

QByteArray eof()
{
    return record(0x000A, QByteArray());
}

QByteArray byteString(const QByteArray& bytes, int countWidth = 1)
{
    const auto n = static_cast<unsigned>(bytes.size());
    return (countWidth == 1 ? QByteArray(1, static_cast<char>(n)) : le16(n)) + bytes;
}

// BIFF2: row, column and three attribute bytes (XF index, number format, alignment).
QByteArray cell2(int row, int column, int xf, int format = 0)
{
    return le16(static_cast<unsigned>(row)) + le16(static_cast<unsigned>(column)) +
           QByteArray(1, static_cast<char>(xf)) + QByteArray(1, static_cast<char>(format)) +
           QByteArray(1, '\0');
}

QByteArray specialResult(int type, int value)
{
    QByteArray r(8, '\0');
    r[0] = static_cast<char>(type);
    r[2] = static_cast<char>(value);
    r[6] = r[7] = '\xFF';
    return r;
}

// The cells every version's sheet holds, in that version's records: a header row, then
// numbers, a date, a formula with a text result, a boolean and an error. dateXf is the XF
// (or, in BIFF2 without XF records, the format) of "d/m/yyyy".
QByteArray plateCells(int version, int dateXf)
{
    QByteArray cells;
    const QList<QByteArray> headers = {"well", "Delta OD", "read at", "note", "ok", "flag"};
    for (int c = 0; c < headers.size(); ++c) {
        cells += version == 2 ? record(0x0004, cell2(0, c, 0) + byteString(headers[c]))
                              : record(0x0204, cellHeader(0, c, 0) + byteString(headers[c], 2));
    }
    if (version == 2) {
        const bool viaXf = dateXf < 0x40;
        const QByteArray dateAttributes =
            viaXf ? cell2(1, 2, dateXf) : cell2(1, 2, 0, dateXf - 0x40);
        cells += record(0x0002, cell2(1, 0, 0) + le16(1));
        cells += record(0x0003, cell2(1, 1, 0) + le64(0.125));
        cells += record(0x0003, dateAttributes + le64(45366.5));
        cells += record(0x0006, cell2(1, 3, 0) + specialResult(0, 0) + QByteArray(2, '\0')) +
                 record(0x0007, byteString("A1 ok"));
        cells += record(0x0005, cell2(1, 4, 0) + QByteArray("\x01\x00", 2));
        cells += record(0x0006, cell2(1, 5, 0) + specialResult(2, 0x07) + QByteArray(2, '\0'));
        cells += record(0x0006, cell2(2, 0, 0) + le64(2) + QByteArray(2, '\0'));
        cells += record(0x0003, cell2(2, 1, 0) + le64(-3.5));
        return cells;
    }
    const std::uint16_t formula = version == 3 ? 0x0206 : 0x0406;
    const auto formulaRecord = [formula](int row, int column, const QByteArray& result) {
        return record(formula, cellHeader(row, column, 0) + result + le16(0) + le16(0));
    };
    cells += record(0x027E, cellHeader(1, 0, 0) + le32((1u << 2) | 2u));
    cells += record(0x0203, cellHeader(1, 1, 0) + le64(0.125));
    cells += record(0x0203, cellHeader(1, 2, dateXf) + le64(45366.5));
    cells += formulaRecord(1, 3, specialResult(0, 0)) + record(0x0207, byteString("A1 ok", 2));
    cells += record(0x0205, cellHeader(1, 4, 0) + QByteArray("\x01\x00", 2));
    cells += formulaRecord(1, 5, specialResult(2, 0x07));
    cells += formulaRecord(2, 0, le64(2));
    cells += record(0x0203, cellHeader(2, 1, 0) + le64(-3.5));
    return cells;
}

// FORMAT records 0 "General", 1 "0.00", 2 "d/m/yyyy" (BIFF4 puts two unused bytes first),
// and XF records 0 (General) and 1 (format 2).
QByteArray formatsAndXfs(int version)
{
    QByteArray out;
    for (const QByteArray& code :
         {QByteArray("General"), QByteArray("0.00"), QByteArray("d/m/yyyy")})
        out += version == 4 ? record(0x041E, le16(0) + byteString(code))
                            : record(0x001E, byteString(code));
    for (int format : {0, 2}) {
        if (version == 2)
            out += record(0x0043, QByteArray(2, '\0') + QByteArray(1, static_cast<char>(format)) +
                                      QByteArray(1, '\0'));
        else
            out += record(version == 3 ? 0x0243 : 0x0443,
                          QByteArray(1, '\0') + QByteArray(1, static_cast<char>(format)) +
                              QByteArray(10, '\0'));
    }
    return out;
}

QByteArray worksheetFile(int version, const QByteArray& before = QByteArray())
{
    return bof(version, 0x0010) + before + formatsAndXfs(version) + plateCells(version, 1) + eof();
}

// An Excel 4.0 workbook: globals naming the sheets, then each sheet behind its header.
QByteArray workbook4(const std::vector<std::pair<QByteArray, QByteArray>>& sheets,
                     const QByteArray& globals = QByteArray())
{
    QByteArray names;
    for (const auto& [name, substream] : sheets)
        names += record(0x0085, byteString(name));
    QByteArray out = bof(4, 0x0100) + globals;
    out += record(0x008E, le32(static_cast<std::uint32_t>(out.size() + 8 + names.size()))) + names;
    for (const auto& [name, substream] : sheets)
        out +=
            record(0x008F, le32(static_cast<std::uint32_t>(substream.size())) + byteString(name)) +
            substream;
    return out + eof();
}

void expectPlateCells(const Worksheet& ws)
{
    EXPECT_EQ(ws.cell(1, 1).text(), QStringLiteral("well"));
    EXPECT_EQ(ws.cell(1, 6).text(), QStringLiteral("flag"));
    EXPECT_TRUE(sameValue(ws.cell(2, 1), Value(1)));
    EXPECT_TRUE(sameValue(ws.cell(2, 2), Value(0.125)));
    EXPECT_TRUE(sameValue(ws.cell(2, 3), Value::date(45366.5)));
    EXPECT_TRUE(sameValue(ws.cell(2, 4), Value(QStringLiteral("A1 ok"))));
    EXPECT_TRUE(sameValue(ws.cell(2, 5), Value::boolean(true)));
    EXPECT_TRUE(sameValue(ws.cell(2, 6), Value::error(CellError::Div0)));
    EXPECT_TRUE(sameValue(ws.cell(3, 1), Value(2)));
    EXPECT_TRUE(sameValue(ws.cell(3, 2), Value(-3.5)));
    EXPECT_EQ(ws.lastUsedRow(), 3);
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

} // namespace

TEST(XlsEarlyVersions, WorksheetsOfExcel2To4AreReadWithTheirFormats)
{
    for (int version : {2, 3, 4}) {
        SCOPED_TRACE(version);
        const auto wb = readXls(worksheetFile(version), QStringLiteral("plate-1-2"));
        ASSERT_EQ(wb->worksheetCount(), 1);
        EXPECT_EQ(wb->worksheet(1).name(), QStringLiteral("plate-1-2"));
        expectPlateCells(wb->worksheet(1));
    }
}

TEST(XlsEarlyVersions, Biff2CellsWithoutXfRecordsNameTheirFormat)
{
    // Excel 2.0 writes no XF records: the second attribute byte holds the number format.
    QByteArray formats;
    for (const QByteArray& code :
         {QByteArray("General"), QByteArray("0.00"), QByteArray("d/m/yyyy")})
        formats += record(0x001E, byteString(code));
    const auto wb = readXls(bof(2, 0x0010) + formats + plateCells(2, 0x40 + 2) + eof());
    EXPECT_EQ(wb->worksheet(1).name(), QStringLiteral("Sheet1"));
    expectPlateCells(wb->worksheet(1));
}

TEST(XlsEarlyVersions, DatesFollowThe1904FlagAndBuiltInFormats)
{
    // No FORMAT record for format 14: the built-in date; DATEMODE 1: the 1904 system.
    const QByteArray xf14 =
        record(0x0443, QByteArray(1, '\0') + QByteArray(1, 14) + QByteArray(10, '\0'));
    const QByteArray file = bof(4, 0x0010) + record(0x0022, le16(1)) + xf14 +
                            record(0x0203, cellHeader(0, 0, 0) + le64(100)) + eof();
    const auto wb = readXls(file);
    EXPECT_TRUE(sameValue(wb->worksheet(1).cell(1, 1), Value::date(100 + 1462)));
}

TEST(XlsEarlyVersions, TextUsesTheCodePage)
{
    const QByteArray file =
        bof(3, 0x0010) + record(0x0042, le16(10029)) +
        record(0x0204, cellHeader(0, 0, 0) + byteString("\xFC\x97\x64\x90", 2)) + eof();
    EXPECT_EQ(readXls(file)->worksheet(1).cell(1, 1).text(), QString::fromUtf8("Łódź"));
}

TEST(XlsEarlyVersions, Excel4WorkbooksHoldSeveralSheets)
{
    const QByteArray data = worksheetFile(4);
    const QByteArray chart = bof(4, 0x0020) + record(0x0203, cellHeader(0, 0, 0) + le64(9)) + eof();
    const QByteArray other =
        bof(4, 0x0010) + record(0x0204, cellHeader(0, 0, 0) + byteString("\x8E", 2)) + eof();
    const auto wb = readXls(workbook4({{"Summary", other}, {"Chart1", chart}, {"data", data}},
                                      record(0x0042, le16(10000))));
    ASSERT_EQ(wb->worksheetCount(), 2);
    EXPECT_EQ(wb->worksheet(1).name(), QStringLiteral("Summary"));
    EXPECT_EQ(wb->worksheet(1).cell(1, 1).text(), QString::fromUtf8("é"));
    EXPECT_EQ(wb->worksheet(2).name(), QStringLiteral("data"));
    expectPlateCells(wb->worksheet(2));
}

TEST(XlsEarlyVersions, TheFileIsKnownByItsFirstRecordAndNamesItsSheet)
{
    const QByteArray bytes = worksheetFile(4);
    EXPECT_EQ(sniffWorkbookFormat(bytes.left(8)), WorkbookFormat::Xls);
    EXPECT_EQ(sniffWorkbookFormat(QByteArray("\x09\x00\x04\x00 text", 10)),
              WorkbookFormat::Unknown);
    const auto wb = readWorkbookBytes(bytes, QStringLiteral("/runs/day 3/ABC-3-1.xls"));
    EXPECT_EQ(wb->worksheet(1).name(), QStringLiteral("ABC-3-1"));
    EXPECT_EQ(wb->worksheet(QStringLiteral("abc-3-1")).cell(2, 2).number(), 0.125);
    // A BIFF8 stream saved without its compound file is read as well.
    const QByteArray bare = craftStream(
        QByteArray(), {{QStringLiteral("data"), record(0x0203, cellHeader(0, 0, 15) + le64(8))}});
    EXPECT_EQ(sniffWorkbookFormat(bare.left(8)), WorkbookFormat::Xls);
    EXPECT_EQ(readXls(bare)->worksheet(QStringLiteral("data")).cell(1, 1).number(), 8);
}

TEST(XlsEarlyVersions, DamagedFilesAreRefusedWithACause)
{
    const QByteArray good = worksheetFile(3);
    QByteArray pastTheEnd = workbook4({{"data", worksheetFile(4)}});
    const qsizetype header = pastTheEnd.indexOf(QByteArray("\x8F\x00", 2));
    pastTheEnd.replace(header + 4, 4, le32(0x00FFFFFF));
    const struct {
        const char* name;
        QByteArray bytes;
        const char* cause;
    } cases[] = {
        {"cut inside a record", good.left(good.size() - 9), "runs past the end of the stream"},
        {"without its EOF", good.left(good.size() - 4), "sheet \"Sheet1\" ends without an EOF"},
        {"sheet past the end", pastTheEnd, "runs past the end of the stream"},
        {"encrypted", bof(4, 0x0010) + record(0x002F, le32(0)) + eof(), "password-protected"},
        {"damaged MULRK", bof(4, 0x0010) + record(0x00BD, le16(0) + le16(0) + le16(0)) + eof(),
         "MULRK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString cause = causeOf(c.bytes);
        EXPECT_TRUE(cause.contains(QString::fromUtf8(c.cause))) << cause.toStdString();
    }
}

TEST(XlsEarlyVersions, XlrdReadsTheSameCells)
{
    PELGRO_REQUIRE_XLS_TOOLS();
    QTemporaryDir dir;
    // xlrd wants a CODEPAGE record, or it warns on its output.
    const QByteArray codePage = record(0x0042, le16(1252));
    const std::vector<std::pair<QString, QByteArray>> files = {
        {QStringLiteral("biff2.xls"), worksheetFile(2, codePage)},
        {QStringLiteral("biff3.xls"), worksheetFile(3, codePage)},
        {QStringLiteral("biff4.xls"), worksheetFile(4, codePage)},
        {QStringLiteral("biff4w.xls"), workbook4({{"data", worksheetFile(4)}}, codePage)},
    };
    const QString script = QString::fromUtf8(qgetenv("PELGRO_SOURCE_DIR")) +
                           QStringLiteral("/tests/fixtures/xls/dump_with_xlrd.py");
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name.toStdString());
        const QString path = dir.filePath(name);
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        QByteArray json;
        QString error;
        ASSERT_TRUE(runTool(pythonProgram(), {script, path}, QString(), &json, &error))
            << error.toStdString();
        const auto wb = readXls(bytes);
        const QJsonArray sheets =
            QJsonDocument::fromJson(json).object().value(QStringLiteral("sheets")).toArray();
        ASSERT_EQ(sheets.size(), 1);
        const Worksheet& ws = wb->worksheet(1);
        const QJsonArray cells = sheets.at(0).toObject().value(QStringLiteral("cells")).toArray();
        EXPECT_EQ(cells.size(), 14);
        for (const QJsonValue& entry : cells) {
            const QJsonArray cell = entry.toArray();
            const Value& v = ws.cell(cell.at(0).toInt() + 1, cell.at(1).toInt() + 1);
            EXPECT_EQ(cell.at(2).toString(), xlrdType(v)) << describe(v).toStdString();
            EXPECT_EQ(cell.at(3), xlrdValue(v)) << describe(v).toStdString();
        }
    }
}
