// The desktop program: the prompts that ask with real message boxes, then the main window.
#include <QApplication>

#include "app/AllocatorTuning.h"
#include "app/UserPrompts.h"
#include "support/RemoveOnSignal.h"
#include "ui/GuiPrompts.h"
#include "ui/frmMain.h"

int main(int argc, char** argv)
{
    pelgro::tuneAllocator();
    pelgro::installRemoveOnSignal();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("PELGRO"));
    pelgro::GuiPrompts prompts;
    pelgro::setUserPrompts(&prompts);

    pelgro::frmMain window;
    if (!window.Form_Load())
        return 1;
    window.show();
    const int code = QApplication::exec();
    pelgro::setUserPrompts(nullptr);
    return code;
}
