#include "clsAppLog.h"

#include <QDateTime>
#include <QFileInfo>
#include <QProcess>

#include "app/services/basGeneral.h"
#include "support/AppError.h"

namespace pelgro {

namespace {

const QString kSource = QStringLiteral("clsAppLog");
const QString kLineEnd = QStringLiteral("\r\n");

// The banner and its closing line are equally long (66 characters), so an entry reads as
// one block in any editor.
QString bannerLine()
{
    return QString(30, QLatin1Char('<')) + QStringLiteral("ERROR") + QString(31, QLatin1Char('>'));
}

// Every label is 17 characters with its ": ", so that the values line up.
QString labelled(const char* label, const QString& value)
{
    return QString::fromLatin1(label).leftJustified(15) + QStringLiteral(": ") + value + kLineEnd;
}

} // namespace

clsAppLog::~clsAppLog()
{
    CloseFile();
}

void clsAppLog::Error(const QString& functionName, int number, const QString& description,
                      const QString& source, const QString& additionalData, const QString& caughtBy,
                      bool withDate, bool withBanner)
{
    const QString banner = bannerLine();
    QString entry = kLineEnd;
    if (withBanner)
        entry += banner + kLineEnd;
    entry += labelled("Error Number", QString::number(number));
    entry += labelled("Error Desc", description);
    entry += labelled("Error Source", source);
    if (withDate)
        entry += labelled("Date", FormatNow(false));
    if (!functionName.isEmpty())
        entry += labelled("Function Name", functionName);
    if (!caughtBy.isEmpty())
        entry += labelled("Caught by", caughtBy);
    if (!additionalData.isEmpty())
        entry += labelled("Additional Data", additionalData);
    if (withBanner)
        entry += QString(banner.size(), QLatin1Char('=')) + kLineEnd;
    entry += kLineEnd;
    write(entry);
}

void clsAppLog::AddText(const QString& text, const QString& additionalData, bool withTime,
                        int lineBreaks, bool indent)
{
    const QString tab = indent ? QStringLiteral("\t") : QString();
    const QString separator = kLineEnd + tab;
    QString piece = tab + text;
    if (withTime)
        piece += separator + QStringLiteral("Time: ") + FormatNow(false);
    if (!additionalData.isEmpty())
        piece += separator + QStringLiteral("Additional Data: ") + additionalData;
    for (int i = 0; i < lineBreaks; ++i)
        piece += kLineEnd;
    write(piece);
}

void clsAppLog::CloseFile()
{
    if (closed_)
        return;
    file_.close();
    closed_ = true;
}

void clsAppLog::NotePad()
{
#if defined(Q_OS_WIN)
    QProcess::startDetached(QStringLiteral("notepad.exe"), {fileName_});
#else
    // The desktop's opener starts whatever text editor the user chose for logs.
    basGeneral::OpenDocument(fileName_);
#endif
}

bool clsAppLog::Delete()
{
    CloseFile();
    // A read-only log is kept, though the folder would let it go. The mode bit tells, not
    // access(), which lets an administrator write anything.
    return !fileName_.isEmpty() && (QFile::permissions(fileName_) & QFileDevice::WriteOwner) &&
           QFile::remove(fileName_);
}

void clsAppLog::SetLogFile(const QString& path)
{
    CloseFile();
    fileName_ = path;
    file_.setFileName(path);
    // No text mode: the entries carry their own CR LF, which text mode would double on
    // Windows.
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append)) {
        failure_ = file_.errorString();
        const bool folderMissing = !QFileInfo(QFileInfo(path).absolutePath()).isDir();
        throw AppError(folderMissing ? ErrorNumber::PathNotFound : ErrorNumber::PathFileAccess,
                       kSource,
                       QStringLiteral("The error log \"%1\" cannot be opened: %2")
                           .arg(path, file_.errorString()));
    }
    closed_ = false;
    failure_.clear();
}

QString clsAppLog::FormatNow(bool forFileName)
{
    return QDateTime::currentDateTime().toString(forFileName
                                                     ? QStringLiteral("dd-MM-yyyy HH-mm-ss")
                                                     : QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

void clsAppLog::write(const QString& text)
{
    if (closed_) {
        if (failure_.isEmpty())
            failure_ = QStringLiteral("it is not open");
        throw AppError(91, kSource, QStringLiteral("The error log is not open."));
    }
    // UTF-8 rather than plain ASCII, so that file and folder names outside ASCII survive.
    const QByteArray bytes = text.toUtf8();
    if (file_.write(bytes) != bytes.size() || !file_.flush()) {
        failure_ = file_.errorString();
        throw AppError(
            ErrorNumber::PathFileAccess, kSource,
            QStringLiteral("The error log \"%1\" cannot be written: %2").arg(fileName_, failure_));
    }
    failure_.clear();
}

} // namespace pelgro
