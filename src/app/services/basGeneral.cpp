#include "basGeneral.h"

#include <QDir>
#include <QProcess>

#include "app/UserPrompts.h"
#include "app/services/basGlobals.h"

namespace pelgro::basGeneral {

namespace {

// xdg-open's exit status for a file that is not there; every other failure means that the
// desktop has no program for the file, or that the one it has could not start.
constexpr int kOpenerFileMissing = 2;

void tellNotOpened(const QString& path, int exitCode)
{
    const QString cause = exitCode == kOpenerFileMissing
                              ? QStringLiteral("it does not exist.")
                              : QStringLiteral("no program is set to open it.");
    userPrompts().standardMessageBox(
        QStringLiteral("The file \"%1\" could not be opened: %2").arg(path, cause),
        UserPrompts::Icon::Exclamation, UserPrompts::Buttons::Ok, basGlobals::kAppTitle);
}

// Runs the desktop's opener without waiting for it: it may stay as long as the program it
// starts. Its failure is told once it ends, from the event loop.
void startOpener(const QString& program, const QString& path)
{
    auto* opener = new QProcess;
    opener->setProgram(program);
    opener->setArguments({path});
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(opener, &QProcess::finished, opener,
                     [opener, path](int exitCode, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || exitCode != 0)
                             tellNotOpened(path, exitCode);
                         opener->deleteLater();
                     });
    QObject::connect(opener, &QProcess::errorOccurred, opener,
                     [opener, path](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return;
                         tellNotOpened(path, -1);
                         opener->deleteLater();
                     });
    opener->start();
}

} // namespace

void OpenDocument(const QString& path)
{
#if defined(Q_OS_WIN)
    QProcess::startDetached(QStringLiteral("explorer.exe"), {QDir::toNativeSeparators(path)});
#elif defined(Q_OS_MACOS)
    QProcess::startDetached(QStringLiteral("open"), {path});
#else
    startOpener(QStringLiteral("xdg-open"), path);
#endif
}

QString ShowMessageBox(const QString& prompt, const QStringList& buttons, const QString& title,
                       MsgIcon icon, MsgDefault defaultButton, MsgSound sound)
{
    return userPrompts().showMessageBox(prompt, buttons, title, static_cast<int>(icon),
                                        static_cast<int>(defaultButton), static_cast<int>(sound));
}

} // namespace pelgro::basGeneral
