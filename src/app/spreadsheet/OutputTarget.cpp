#include "OutputTarget.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include "WorkbookFiles.h"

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
    switch (sniffWorkbookFormat(head.left(8))) {
    case WorkbookFormat::Empty:
    case WorkbookFormat::Xls:
    case WorkbookFormat::Xlsx:
        return QString();
    case WorkbookFormat::Unknown:
        break;
    }
    return what + kindOf(head) + QStringLiteral(", not a workbook (.xls or .xlsx)");
}

} // namespace pelgro
