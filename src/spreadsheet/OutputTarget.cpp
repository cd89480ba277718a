#include "OutputTarget.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include "WorkbookFiles.h"
#include "WorkbookFormatError.h"
#include "xls/CompoundFile.h"
#include "xlsx/ZipPackage.h"

namespace pelgro {

namespace {

// Enough to tell text from other data without reading a large file.
constexpr qint64 kHeadSize = 512;

// What the first bytes of a file that is not a workbook show it to be.
QString kindOf(const QByteArray& head)
{
    if (head.startsWith("\x7f"
                        "ELF"))
        return QStringLiteral("a program");
    if (head.startsWith("%PDF"))
        return QStringLiteral("a PDF document");
    // Text when valid UTF-8 without NULs; the decoder keeps a character cut off at the end of
    // the head for later rather than count it an error.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(head);
    if (!head.contains('\0') && !decoder.hasError())
        return QStringLiteral("text");
    return QStringLiteral("other data");
}

// Past this size only the first bytes are looked at: no output of ours grows so large, and
// reading it whole twice a run would cost more than the look is worth.
constexpr qint64 kLookInsideUpTo = 256 * 1024 * 1024;

constexpr char kCompoundFileMagic[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// A ZIP archive or a compound file is a workbook only with a workbook inside: a .docx, an
// .ods, a .jar or a Word .doc start with the same bytes. Empty when it is one, else what it
// is instead.
QString containerKind(const QByteArray& bytes, WorkbookFormat format)
{
    try {
        if (format == WorkbookFormat::Xlsx) {
            xlsx::ZipPackage package(bytes);
            if (!package.contains("[Content_Types].xml"))
                return QStringLiteral("a ZIP archive of another kind");
            xlsx::ZipPartStream types(package, "[Content_Types].xml");
            QByteArray text;
            char buffer[16384];
            while (const std::size_t n = types.read(buffer, sizeof buffer)) {
                text.append(buffer, static_cast<qsizetype>(n));
                if (text.size() > 1024 * 1024)
                    break;
            }
            return text.contains("spreadsheetml") || text.contains("ms-excel")
                       ? QString()
                       : QStringLiteral("an Office document of another kind");
        }
        if (!bytes.startsWith(QByteArray(kCompoundFileMagic, 8)))
            return QString(); // a bare BIFF record stream
        switch (biff::compoundFileContents(bytes)) {
        case biff::CompoundContents::Damaged:
        case biff::CompoundContents::Workbook:
            return QString();
        case biff::CompoundContents::EncryptedPackage:
            return QStringLiteral("an encrypted document");
        case biff::CompoundContents::Other:
            break;
        }
        return QStringLiteral("a compound document that holds no workbook");
    } catch (const WorkbookFormatError&) {
        // A container too damaged to look into may be a workbook a crash cut short, which a
        // new save is just what mends; only a sound one shows that it is something else.
        return QString();
    }
}

} // namespace

QString outputTargetRefusal(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return QString();
    const QString link = info.isSymLink() ? info.canonicalFilePath() : QString();
    const QString what = link.isEmpty()
                             ? QStringLiteral("it is ")
                             : QStringLiteral("it is a link to \"%1\", which is ").arg(link);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return QStringLiteral("%1a file that cannot be read to tell whether it is a workbook (%2)")
            .arg(what, file.errorString());
    const QByteArray head = file.read(kHeadSize);
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("%1a file that cannot be read to tell whether it is a workbook (%2)")
            .arg(what, file.errorString());
    const WorkbookFormat format = sniffWorkbookFormat(head.left(8));
    switch (format) {
    case WorkbookFormat::Empty:
        return QString();
    case WorkbookFormat::Xls:
    case WorkbookFormat::Xlsx: {
        if (info.size() > kLookInsideUpTo)
            return QString();
        const QByteArray bytes = head + file.readAll();
        if (file.error() != QFileDevice::NoError)
            return QStringLiteral(
                       "%1a file that cannot be read to tell whether it is a workbook (%2)")
                .arg(what, file.errorString());
        const QString kind = containerKind(bytes, format);
        if (kind.isEmpty())
            return QString();
        return what + kind + QStringLiteral(", not a workbook (.xls or .xlsx)");
    }
    case WorkbookFormat::Unknown:
        break;
    }
    return what + kindOf(head) + QStringLiteral(", not a workbook (.xls or .xlsx)");
}

} // namespace pelgro
