/*
 * Gives the .xls tests three kinds of help: running outside programs on a file, comparing and
 * printing cell values, and building BIFF streams byte by byte. The byte helpers stack up: le16
 * and le32 feed record, craftStream joins records into a workbook stream, craftFile wraps that in
 * a compound file, and readCraftedSheet hands the result to the reader. On the comparing side,
 * xlrdType and xlrdValue turn a cell into the form of the xlrd dump, while sameValue compares two
 * cells directly and words its failures with describe. Tool and fixture locations come from
 * environment variables and are empty when these are unset.
 */
#include "XlsTestSupport.h"

#include <bit>
#include <cmath>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QProcess>
#include <QProcessEnvironment>
#include <QtEndian>

#include "spreadsheet/Workbook.h"
#include "spreadsheet/xls/CompoundFile.h"
#include "spreadsheet/xls/XlsReader.h"

// Declared outside the project's namespace because googletest finds PrintTo by argument-dependent
// lookup, and QString lives in the global one.
void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// QJsonDocument takes only an array or object at its top, so the value is wrapped in an array: the
// text x prints as ["x"].
void PrintTo(const QJsonValue& v, std::ostream* os)
{
    *os << QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact).toStdString();
}

namespace pelgro::xlstest {

QString fixtureDir()
{
    return qEnvironmentVariable("PELGRO_XLS_FIXTURES");
}

QString fixturePath(const char* name)
{
    return fixtureDir() + QLatin1Char('/') + QString::fromUtf8(name);
}

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QString pythonProgram()
{
    return qEnvironmentVariable("PELGRO_FIXTURE_PYTHON");
}

QString ssconvertProgram()
{
    return qEnvironmentVariable("PELGRO_SSCONVERT");
}

// error must not be null, as each failure writes to it; output may be null when the caller has no
// use for the program's standard output.
bool runTool(const QString& program, const QStringList& arguments, const QString& home,
             QByteArray* output, QString* error)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!home.isEmpty()) {
        const QStringList keys = {QStringLiteral("HOME"), QStringLiteral("XDG_CONFIG_HOME"),
                                  QStringLiteral("XDG_CACHE_HOME"), QStringLiteral("XDG_DATA_HOME"),
                                  QStringLiteral("XDG_RUNTIME_DIR")};
        for (const QString& key : keys) {
            // HOME itself is set to home, while each XDG variable gets a subfolder named after it.
            // mkpath also creates home when it is missing.
            const QString dir = home + QLatin1Char('/') + key;
            QDir().mkpath(dir);
            // The XDG rules demand that the runtime folder be open to its owner alone.
            QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            env.insert(key, key == QLatin1String("HOME") ? home : dir);
        }
        // Without these two the program cannot attach to the desktop session of whoever runs the
        // tests.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    }
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    // Allows 30 seconds to start and two minutes to finish.
    if (!process.waitForStarted(30000) || !process.waitForFinished(120000)) {
        *error = QStringLiteral("%1 did not run: %2").arg(program, process.errorString());
        return false;
    }
    // Read before the exit code is checked, so output is filled even when the program reports
    // failure.
    if (output)
        *output = process.readAllStandardOutput();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = QStringLiteral("%1 failed (%2): %3")
                     .arg(program)
                     .arg(process.exitCode())
                     .arg(QString::fromUtf8(process.readAllStandardError()));
        return false;
    }
    return true;
}

QString describe(const Value& v)
{
    switch (v.type()) {
    case ValueType::Empty:
        return QStringLiteral("Empty");
    case ValueType::Number:
        // Seventeen significant digits tell any two doubles apart, so 0.1 shows as
        // 0.10000000000000001.
        return QStringLiteral("Number %1").arg(v.number(), 0, 'g', 17);
    case ValueType::Text:
        return QStringLiteral("Text \"%1\"").arg(v.text().left(40));
    case ValueType::Date:
        return QStringLiteral("Date %1").arg(v.dateSerial(), 0, 'g', 17);
    case ValueType::Boolean:
        return v.boolean() ? QStringLiteral("True") : QStringLiteral("False");
    case ValueType::Error:
        return QStringLiteral("Error %1").arg(cellErrorText(v.error()));
    case ValueType::Array:
        return QStringLiteral("Array");
    }
    return QString();
}

::testing::AssertionResult sameValue(const Value& actual, const Value& expected, bool approximate)
{
    const auto fail = [&] {
        return ::testing::AssertionFailure() << "got " << describe(actual).toStdString()
                                             << ", expected " << describe(expected).toStdString();
    };
    // Types are compared first, so the number 45366 never passes for the date 45366; past this
    // point, testing the type of actual settles that of expected too.
    if (actual.type() != expected.type())
        return fail();
    // The tolerance of 1e-8 of a day is just under a millisecond. A NaN on either side fails,
    // since the comparison is then false.
    if (approximate && (actual.isDate() || actual.isNumber())) {
        const double a = actual.isDate() ? actual.dateSerial() : actual.number();
        const double e = expected.isDate() ? expected.dateSerial() : expected.number();
        return std::abs(a - e) < 1e-8 ? ::testing::AssertionSuccess() : fail();
    }
    return actual == expected ? ::testing::AssertionSuccess() : fail();
}

// [y, m, d, hh, mm, ss] as xlrd's xldate_as_tuple gives it (to the nearest second).
QJsonArray dateTuple(double serial)
{
    // Splits the serial into whole days and seconds of the day: 45366.5 gives 45366 and 43200.
    const auto days = static_cast<qint64>(std::floor(serial));
    const auto seconds =
        static_cast<int>(std::llround((serial - static_cast<double>(days)) * 86400.0));
    // Serials below 61 count from 31 December 1899, the rest (past the phantom 29 February
    // 1900) from the 30th.
    const QDate d =
        days < 61 ? QDate(1899, 12, 31).addDays(days) : QDate(1899, 12, 30).addDays(days);
    // For example, 49530 seconds give 13, 45 and 30.
    return QJsonArray{d.year(),       d.month(),         d.day(),
                      seconds / 3600, seconds / 60 % 60, seconds % 60};
}

QString xlrdType(const Value& v)
{
    switch (v.type()) {
    case ValueType::Text:
        return QStringLiteral("text");
    case ValueType::Number:
        return QStringLiteral("number");
    case ValueType::Date:
        return QStringLiteral("date");
    case ValueType::Boolean:
        return QStringLiteral("boolean");
    case ValueType::Error:
        return QStringLiteral("error");
    default:
        return QStringLiteral("empty");
    }
}

QJsonValue xlrdValue(const Value& v)
{
    switch (v.type()) {
    case ValueType::Text:
        return v.text();
    case ValueType::Number:
        return v.number();
    case ValueType::Date:
        return dateTuple(v.dateSerial());
    case ValueType::Boolean:
        return v.boolean();
    case ValueType::Error:
        // The enumerator's own number is compared with the code xlrd reports, so the two
        // numberings have to agree.
        return static_cast<int>(v.error());
    default:
        return QJsonValue();
    }
}

// Keeps only the low 16 bits of v.
QByteArray le16(unsigned v)
{
    char b[2];
    qToLittleEndian<quint16>(static_cast<quint16>(v), b);
    return QByteArray(b, 2);
}

QByteArray le32(std::uint32_t v)
{
    char b[4];
    qToLittleEndian<quint32>(v, b);
    return QByteArray(b, 4);
}

// Writes the bit pattern of the double, not a converted integer.
QByteArray le64(double v)
{
    char b[8];
    qToLittleEndian<quint64>(std::bit_cast<quint64>(v), b);
    return QByteArray(b, 8);
}

// The length field has 16 bits and nothing is split into CONTINUE records, so the body must
// already fit in one record. An empty body with id 0x000A gives the bytes 0A 00 00 00.
QByteArray record(std::uint16_t id, const QByteArray& body)
{
    return le16(id) + le16(static_cast<unsigned>(body.size())) + body;
}

// One character above 0xFF makes the whole string 16-bit. With shortCount, "ab" becomes 02 00 61
// 62.
QByteArray unicodeString(const QString& text, bool shortCount)
{
    bool high = false;
    for (QChar c : text)
        high = high || c.unicode() > 0xFF;
    // Counts UTF-16 units, so a character beyond the 16-bit range counts as two; the short form
    // has room for 255.
    QByteArray out = shortCount ? QByteArray(1, static_cast<char>(text.size()))
                                : le16(static_cast<unsigned>(text.size()));
    out.append(static_cast<char>(high ? 1 : 0));
    for (QChar c : text) {
        if (high)
            out.append(le16(c.unicode()));
        else
            out.append(static_cast<char>(c.unicode()));
    }
    return out;
}

// Row and column are written as given, and BIFF counts both from zero.
QByteArray cellHeader(int row, int column, int xf)
{
    return le16(static_cast<unsigned>(row)) + le16(static_cast<unsigned>(column)) +
           le16(static_cast<unsigned>(xf));
}

namespace {

// The BIFF8 body is 16 bytes long, the BIFF5 one 8.
QByteArray bof(bool biff8, unsigned type)
{
    QByteArray body = le16(biff8 ? 0x0600 : 0x0500) + le16(type);
    body += biff8 ? le16(0x0DBB) + le16(0x07CC) + le32(0) + le32(6) : le16(0x0DBB) + le16(0x07CC);
    return record(0x0809, body);
}

} // namespace

QByteArray craftStream(const QByteArray& globals, const std::vector<CraftSheet>& sheets, bool biff8)
{
    QByteArray stream = bof(biff8, 0x0005) + globals;
    std::vector<qsizetype> positions;
    for (const CraftSheet& sheet : sheets) {
        QByteArray name;
        if (biff8) {
            name = unicodeString(sheet.name, true);
        } else {
            const QByteArray latin1 = sheet.name.toLatin1();
            name = QByteArray(1, static_cast<char>(latin1.size())) + latin1;
        }
        // The sheet's offset is the first field of the body, right after the 4-byte record header.
        // An index is kept rather than a pointer because appending can move the buffer.
        positions.push_back(stream.size() + 4);
        stream += record(0x0085, le32(0) + QByteArray(1, '\0') +
                                     QByteArray(1, static_cast<char>(sheet.type)) + name);
    }
    stream += record(0x000A, QByteArray());
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        // The stream now ends where this sheet's BOF will begin, so its size replaces the zero
        // written earlier.
        qToLittleEndian<quint32>(static_cast<quint32>(stream.size()), stream.data() + positions[i]);
        stream += bof(biff8, sheets[i].bofType) + sheets[i].records;
        // Leaving out the EOF gives a sheet that breaks off after its last record.
        if (sheets[i].withEof)
            stream += record(0x000A, QByteArray());
    }
    return stream;
}

QByteArray craftFile(const QByteArray& stream, const QString& streamName)
{
    return biff::compoundFileBytes({{streamName, stream}});
}

std::unique_ptr<Workbook> readCraftedSheet(const QByteArray& sheetRecords,
                                           const QByteArray& globals)
{
    return readXls(craftFile(craftStream(globals, {{QStringLiteral("data"), sheetRecords}})));
}

} // namespace pelgro::xlstest
