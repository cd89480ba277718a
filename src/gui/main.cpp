// The desktop program: the prompts that ask with real message boxes, then the main window.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QStringList>

#include "app/AllocatorTuning.h"
#include "app/UserPrompts.h"
#include "app/services/basGlobals.h"
#include "app/settings/basSettings.h"
#include "support/RemoveOnSignal.h"
#include "ui/GuiPrompts.h"
#include "ui/frmMain.h"

namespace {

const char kUsage[] = "Usage: pelgro [--help | --version] [WORKBOOK...]\n"
                      "Opens the PELGRO window, which consolidates a screen of plate-reader\n"
                      "workbooks into one output workbook; given a workbook, it opens in\n"
                      "selected-files mode at that workbook's folder. The same runs without a\n"
                      "window: see pelgro-cli --help.\n";

// --help and --version need no window, so they are answered before the window system is
// asked for a display. Returns the exit status, or -1 when the window is to open.
int answerWithoutWindow(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            std::printf("The help page: %s\n",
                        pelgro::basGlobals::HelpPagePath().toLocal8Bit().constData());
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("pelgro %s\n", PELGRO_VERSION_STRING);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
    }
    return -1;
}

bool isSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

void refuseWithoutDisplay(const char* why)
{
    std::fprintf(stderr,
                 "pelgro: no display can be opened (%s); run it on a desktop, or use "
                 "pelgro-cli\n",
                 why);
}

// What the window system said while it started, held back: on success it is printed as
// it came, on failure its first line explains the one line the user gets.
QStringList& startMessages()
{
    static QStringList messages;
    return messages;
}

// Qt ends a start without a display with a fatal message and an abort; the user gets one
// line and exit status 1 instead.
void heldAtStart(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtFatalMsg) {
        startMessages().append(message);
        return;
    }
    const QString reason = startMessages().isEmpty()
                               ? QStringLiteral("the window system could not start")
                               : startMessages().first().section(QLatin1Char('\n'), 0, 0);
    refuseWithoutDisplay(reason.toLocal8Bit().constData());
    std::_Exit(1);
}

// The desktop entry hands over the workbooks it was asked to open: the window then starts in
// selected-files mode at the first one's folder, where the user picks the files to run.
void startAtWorkbookFolder(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const QFileInfo workbook(QFile::decodeName(argv[i]));
        if (!workbook.isFile())
            continue;
        pelgro::basSettings::SetProcessMode(pelgro::basSettings::kFilesMode);
        pelgro::basSettings::SetLastPath(QDir::toNativeSeparators(workbook.absolutePath()));
        return;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (const int code = answerWithoutWindow(argc, argv); code >= 0)
        return code;
    // A platform named explicitly (offscreen, vnc, ...) needs no display of ours to check.
    if (!isSet("QT_QPA_PLATFORM") && !isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY")) {
        refuseWithoutDisplay("neither DISPLAY nor WAYLAND_DISPLAY is set");
        return 1;
    }
    pelgro::tuneAllocator();
    pelgro::installRemoveOnSignal();
    const QtMessageHandler previous = qInstallMessageHandler(heldAtStart);
    QApplication app(argc, argv);
    qInstallMessageHandler(previous);
    for (const QString& message : std::as_const(startMessages()))
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    QApplication::setApplicationName(QStringLiteral("PELGRO"));
    QApplication::setApplicationVersion(QStringLiteral(PELGRO_VERSION_STRING));
    // The name of the installed desktop file and icon, which the desktop matches windows by.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.pelgro.Pelgro"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("pelgro")));
    pelgro::GuiPrompts prompts;
    pelgro::setUserPrompts(&prompts);

    // After QApplication, which takes its own options out of argv.
    startAtWorkbookFolder(argc, argv);
    pelgro::frmMain window;
    if (!window.Form_Load())
        return 1;
    window.show();
    const int code = QApplication::exec();
    pelgro::setUserPrompts(nullptr);
    return code;
}
