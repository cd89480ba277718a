/*
 * Builds xlsx packages in memory for the tests, changes finished archives in ways a ZIP library
 * would not, and gives GoogleTest readable output for values and texts. A test usually takes the
 * map of parts from minimalWorkbook, alters entries of it, passes it through strictParts if it
 * wants the Strict namespaces, and ends with zipParts. The two functions that edit an archive work
 * on the finished bytes and find their entry through the central directory. Calls that cannot do
 * their work throw std::runtime_error.
 */
#include "XlsxTestSupport.h"

#include <stdexcept>

#include <QFile>

#include <zip.h>

namespace pelgro {

// Numbers go out with the precision of the stream, six significant digits unless it was changed:
// the serial 45356.60434 prints as 45356.6, so two values that differ further to the right look
// alike in a failure message.
void PrintTo(const Value& value, std::ostream* os)
{
    switch (value.type()) {
    case ValueType::Empty:
        *os << "<empty>";
        return;
    case ValueType::Number:
        *os << "number " << value.number();
        return;
    case ValueType::Text:
        *os << "text \"" << value.text().toStdString() << "\"";
        return;
    case ValueType::Date:
        *os << "date " << value.dateSerial();
        return;
    case ValueType::Boolean:
        *os << "boolean " << (value.boolean() ? "true" : "false");
        return;
    case ValueType::Error:
        *os << "error " << cellErrorText(value.error()).toStdString();
        return;
    case ValueType::Array:
        *os << "<array>";
        return;
    }
}

} // namespace pelgro

// GoogleTest finds PrintTo by argument-dependent lookup, so this overload has to sit in the
// namespace of QString. That is the global one unless Qt was built with a namespace of its own,
// which these macros then open.
QT_BEGIN_NAMESPACE
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace pelgro::xlsxtest {

QByteArray zipParts(const Parts& parts)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    // The archive takes over the source when it opens and releases it in zip_close. This extra
    // reference keeps the buffer alive beyond that, so that the written bytes can be read back;
    // zip_source_free below gives it up.
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive)
        throw std::runtime_error("cannot create an in-memory zip");
    for (const auto& [name, content] : parts) {
        // The last argument, 0, leaves the bytes in the caller's hands. libzip reads them in
        // zip_close, so parts must stay alive and unchanged until then.
        zip_source_t* data = zip_source_buffer(archive, content.constData(),
                                               static_cast<zip_uint64_t>(content.size()), 0);
        if (!data || zip_file_add(archive, name.c_str(), data, ZIP_FL_ENC_UTF_8) < 0)
            throw std::runtime_error("cannot add a zip entry");
    }
    if (zip_close(archive) != 0)
        throw std::runtime_error("cannot write the zip");
    QByteArray bytes;
    if (zip_source_open(buffer) == 0) {
        // The position at the end is the size of the archive, which gives the length to allocate
        // before reading from the start.
        zip_source_seek(buffer, 0, SEEK_END);
        bytes.resize(static_cast<qsizetype>(zip_source_tell(buffer)));
        zip_source_seek(buffer, 0, SEEK_SET);
        zip_source_read(buffer, bytes.data(), static_cast<zip_uint64_t>(bytes.size()));
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    zip_error_fini(&error);
    return bytes;
}

Parts minimalWorkbook(const QByteArray& sheetDataRows, const QByteArray& sharedStrings)
{
    const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const QByteArray pkg = "http://schemas.openxmlformats.org/package/2006/relationships";
    Parts parts;
    parts["_rels/.rels"] = "<Relationships xmlns=\"" + pkg +
                           "\"><Relationship Id=\"rId1\" Type=\"" + rel +
                           "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
    parts["xl/workbook.xml"] =
        "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + rel +
        "\"><sheets><sheet name=\"data\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    QByteArray rels = "<Relationships xmlns=\"" + pkg + "\"><Relationship Id=\"rId1\" Type=\"" +
                      rel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>";
    // Null and empty differ here: without the argument there is neither a shared strings part nor
    // a relationship to one, while a non-null "" gives both, with an empty table.
    if (!sharedStrings.isNull()) {
        rels += "<Relationship Id=\"rId2\" Type=\"" + rel +
                "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
        parts["xl/sharedStrings.xml"] = "<sst xmlns=\"" + main + "\">" + sharedStrings + "</sst>";
    }
    parts["xl/_rels/workbook.xml.rels"] = rels + "</Relationships>";
    parts["xl/worksheets/sheet1.xml"] = "<worksheet xmlns=\"" + main + "\"><sheetData>" +
                                        sheetDataRows + "</sheetData></worksheet>";
    return parts;
}

namespace {

quint32 le32(const QByteArray& b, qsizetype at)
{
    // Each byte passes through unsigned char, because plain char may be signed: 0x80 would
    // otherwise widen to 0xFFFFFF80 and set the upper bits of the result.
    return static_cast<quint32>(static_cast<unsigned char>(b[at])) |
           static_cast<quint32>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<quint32>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<quint32>(static_cast<unsigned char>(b[at + 3])) << 24;
}

quint16 le16(const QByteArray& b, qsizetype at)
{
    return static_cast<quint16>(static_cast<unsigned char>(b[at]) |
                                static_cast<unsigned char>(b[at + 1]) << 8);
}

void put32(QByteArray& b, qsizetype at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

} // namespace

void patchDeclaredSize(QByteArray& zip, const std::string& entry, quint32 size)
{
    // The search runs from the back because this record closes the archive. It holds the number of
    // entries at offset 10 and the start of the central directory at offset 16.
    const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0)
        throw std::runtime_error("no end of central directory");
    const quint16 count = le16(zip, end + 10);
    qsizetype at = static_cast<qsizetype>(le32(zip, end + 16));
    for (int i = 0; i < count; ++i) {
        const quint16 nameLength = le16(zip, at + 28);
        const std::string name = zip.mid(at + 46, nameLength).toStdString();
        if (name == entry) {
            put32(zip, at + 24, size);
            // Offset 42 of the central header says where the entry's local header begins; the size
            // stands at offset 22 there, against 24 in the central one.
            put32(zip, static_cast<qsizetype>(le32(zip, at + 42)) + 22, size);
            return;
        }
        // A central header is 46 fixed bytes, then the name, the extra field and the comment. With
        // a name of 10 bytes and nothing else, the next header begins 56 bytes on.
        at += 46 + nameLength + le16(zip, at + 30) + le16(zip, at + 32);
    }
    throw std::runtime_error("no such zip entry");
}

void renameEntry(QByteArray& zip, const std::string& from, const std::string& to)
{
    // A name of another length would shift the bytes after it, and the offsets stored in the
    // archive would no longer point at its headers.
    if (from.size() != to.size())
        throw std::runtime_error("the names differ in length");
    const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0)
        throw std::runtime_error("no end of central directory");
    const quint16 count = le16(zip, end + 10);
    qsizetype at = static_cast<qsizetype>(le32(zip, end + 16));
    for (int i = 0; i < count; ++i) {
        const quint16 nameLength = le16(zip, at + 28);
        if (zip.mid(at + 46, nameLength).toStdString() == from) {
            const auto local = static_cast<qsizetype>(le32(zip, at + 42));
            zip.replace(at + 46, nameLength, QByteArray::fromStdString(to));
            zip.replace(local + 30, nameLength, QByteArray::fromStdString(to));
            return;
        }
        at += 46 + nameLength + le16(zip, at + 30) + le16(zip, at + 32);
    }
    throw std::runtime_error("no such zip entry");
}

Parts strictParts(const Parts& parts)
{
    Parts strict;
    // The binding is a copy, so the replacements below leave the caller's parts as they were.
    for (auto [name, content] : parts) {
        content.replace("http://schemas.openxmlformats.org/spreadsheetml/2006/main",
                        "http://purl.oclc.org/ooxml/spreadsheetml/main");
        // Relationship types begin with this prefix too, so they change together with the
        // namespace of r:id. The namespace of the relationships parts themselves is another one
        // and stays.
        content.replace("http://schemas.openxmlformats.org/officeDocument/2006/relationships",
                        "http://purl.oclc.org/ooxml/officeDocument/relationships");
        strict[name] = content;
    }
    return strict;
}

QString fixturePath(const QString& name)
{
    return QStringLiteral(PELGRO_XLSX_FIXTURES "/") + name;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot open " + path.toStdString());
    return file.readAll();
}

double serial(int year, int month, int day, int hour, int minute, int second)
{
    return dateToSerial(year, month, day, hour, minute, second);
}

} // namespace pelgro::xlsxtest
