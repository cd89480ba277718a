#include "GuiStart.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "app/services/basGlobals.h"
#include "app/settings/basSettings.h"

namespace pelgro::GuiStart {

namespace {

const char kUsage[] = "Usage: pelgro [--help | --version] [WORKBOOK...]\n"
                      "Opens the PELGRO window, which consolidates a screen of plate-reader\n"
                      "workbooks into one output workbook; given a workbook, it opens in\n"
                      "selected-files mode at that workbook's folder. The same runs without a\n"
                      "window: see pelgro-cli --help.\n";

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

QStringList& startMessages()
{
    static QStringList messages;
    return messages;
}

QtMessageHandler& previousHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

void heldAtStart(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtFatalMsg) {
        startMessages().append(message);
        return;
    }
    // The first thing said is the cause ("could not connect to display :0"); the fatal
    // message after it only says that no plugin could start.
    const QString reason = startMessages().isEmpty()
                               ? QStringLiteral("the window system could not start")
                               : startMessages().first().section(QLatin1Char('\n'), 0, 0);
    refuseWithoutDisplay(reason.toLocal8Bit().constData());
    std::_Exit(1);
}

} // namespace

int answerWithoutWindow(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            std::printf("The help page: %s\n",
                        basGlobals::HelpPagePath().toLocal8Bit().constData());
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("pelgro %s\n", PELGRO_VERSION_STRING);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
    }
    return -1;
}

bool displayNamed()
{
    // A platform named explicitly (offscreen, vnc, ...) needs no display of ours to check.
    if (isSet("QT_QPA_PLATFORM") || isSet("DISPLAY") || isSet("WAYLAND_DISPLAY"))
        return true;
    refuseWithoutDisplay("neither DISPLAY nor WAYLAND_DISPLAY is set");
    return false;
}

void holdStartMessages()
{
    previousHandler() = qInstallMessageHandler(heldAtStart);
}

void windowSystemStarted()
{
    qInstallMessageHandler(previousHandler());
    for (const QString& message : std::as_const(startMessages()))
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    startMessages().clear();
}

void startAtWorkbookFolder(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const QFileInfo workbook(QFile::decodeName(argv[i]));
        if (!workbook.isFile())
            continue;
        try {
            basSettings::SetProcessMode(basSettings::kFilesMode);
            basSettings::SetLastPath(QDir::toNativeSeparators(workbook.absolutePath()));
        } catch (...) {
            // Settings that cannot be written are reported by the window's load.
        }
        return;
    }
}

} // namespace pelgro::GuiStart
