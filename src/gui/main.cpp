// The desktop program: the prompts that ask with real message boxes, then the main window.
#include <QApplication>
#include <QIcon>

#include "app/AllocatorTuning.h"
#include "app/UserPrompts.h"
#include "GuiStart.h"
#include "support/RemoveOnSignal.h"
#include "ui/GuiPrompts.h"
#include "ui/frmMain.h"

int main(int argc, char** argv)
{
    using namespace pelgro;
    if (const int code = GuiStart::answerWithoutWindow(argc, argv); code >= 0)
        return code;
    if (!GuiStart::displayNamed())
        return 1;
    pelgro::tuneAllocator();
    pelgro::installRemoveOnSignal();
    GuiStart::holdStartMessages();
    QApplication app(argc, argv);
    GuiStart::windowSystemStarted();
    QApplication::setApplicationName(QStringLiteral("PELGRO"));
    QApplication::setApplicationVersion(QStringLiteral(PELGRO_VERSION_STRING));
    // The name of the installed desktop file and icon, which the desktop matches windows by.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.pelgro.Pelgro"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("pelgro")));
    pelgro::GuiPrompts prompts;
    pelgro::setUserPrompts(&prompts);

    GuiStart::startAtWorkbookFolder(argc, argv);
    pelgro::frmMain window;
    if (!window.Form_Load())
        return 1;
    window.show();
    const int code = QApplication::exec();
    pelgro::setUserPrompts(nullptr);
    return code;
}
