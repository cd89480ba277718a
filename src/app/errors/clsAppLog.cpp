#include "clsAppLog.h"

#include <QDateTime>
#include <QFileInfo>
#include <QProcess>

#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include "app/services/basGeneral.h"
#include "support/AppError.h"
#include "support/OutsideText.h"
#include "support/PathLookup.h"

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

// The most characters of one value in an entry: room for the longest path the system takes
// and a message around it, while a value of millions of characters stays out of the log.
constexpr qsizetype kMostLoggedCharacters = 8192;
// The size past which the log is renamed to its name followed by ".1" (in place of an older
// one) and begun afresh.
constexpr qint64 kLargestLog = 10 * 1024 * 1024;

// A value as the log holds it, on one line: a file name holding a line feed, or CR LF and
// "Caught by      : ...", cannot end its line or forge another.
QString logged(const QString& value)
{
    return escapedLine(cutForMessage(value, kMostLoggedCharacters));
}

// Every label is 17 characters with its ": ", so that the values line up.
QString labelled(const char* label, const QString& value)
{
    return QString::fromLatin1(label).leftJustified(15) + QStringLiteral(": ") + logged(value) +
           kLineEnd;
}

} // namespace

clsAppLog::~clsAppLog()
{
    CloseFile();
}

void clsAppLog::Error(const QString& functionName, int number, const QString& description,
                      const QString& source, const QString& additionalData, const QString& caughtBy,
                      EntryFrame frame)
{
    const QString banner = bannerLine();
    QString entry = kLineEnd;
    if (frame.banner)
        entry += banner + kLineEnd;
    entry += labelled("Error Number", QString::number(number));
    entry += labelled("Error Desc", description);
    entry += labelled("Error Source", source);
    if (frame.date)
        entry += labelled("Date", FormatNow(false));
    if (!functionName.isEmpty())
        entry += labelled("Function Name", functionName);
    if (!caughtBy.isEmpty())
        entry += labelled("Caught by", caughtBy);
    if (!additionalData.isEmpty())
        entry += labelled("Additional Data", additionalData);
    if (frame.banner)
        entry += QString(banner.size(), QLatin1Char('=')) + kLineEnd;
    entry += kLineEnd;
    write(entry);
}

void clsAppLog::AddText(const QString& text, const QString& additionalData, bool withTime,
                        int lineBreaks, bool indent)
{
    const QString tab = indent ? QStringLiteral("\t") : QString();
    const QString separator = kLineEnd + tab;
    QString piece = tab + logged(text);
    if (withTime)
        piece += separator + QStringLiteral("Time: ") + FormatNow(false);
    if (!additionalData.isEmpty())
        piece += separator + QStringLiteral("Additional Data: ") + logged(additionalData);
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
    open();
}

void clsAppLog::open()
{
    file_.close();
    closed_ = true;
    file_.setFileName(fileName_);
    // No text mode: the entries carry their own CR LF, which text mode would double on
    // Windows.
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append)) {
        failure_ = file_.errorString();
        const bool folderMissing = !QFileInfo(QFileInfo(fileName_).absolutePath()).isDir();
        throw AppError(folderMissing ? ErrorNumber::PathNotFound : ErrorNumber::PathFileAccess,
                       kSource,
                       QStringLiteral("The error log \"%1\" cannot be opened: %2")
                           .arg(fileName_, file_.errorString()));
    }
    closed_ = false;
    failure_.clear();
}

void clsAppLog::followRename()
{
#ifdef Q_OS_UNIX
    struct stat opened {};
    struct stat named {};
    if (::fstat(file_.handle(), &opened) != 0)
        return;
    if (::stat(QFile::encodeName(fileName_).constData(), &named) == 0 &&
        named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
        return;
    open();
#endif
}

void clsAppLog::keepWithinLimit(qint64 adding)
{
    followRename();
    const qint64 size = file_.size();
    if (size == 0 || size + adding <= kLargestLog)
        return;
    file_.close();
    // Should the rename fail, the entry still goes to the log as it is.
    std::error_code ec;
    std::filesystem::rename(nativePath(fileName_), nativePath(fileName_ + QStringLiteral(".1")),
                            ec);
    open();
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
    keepWithinLimit(bytes.size());
    if (file_.write(bytes) != bytes.size() || !file_.flush()) {
        failure_ = file_.errorString();
        throw AppError(
            ErrorNumber::PathFileAccess, kSource,
            QStringLiteral("The error log \"%1\" cannot be written: %2").arg(fileName_, failure_));
    }
    failure_.clear();
}

} // namespace pelgro
