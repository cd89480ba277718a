#include "ControlColours.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace pelgro::basFuncs {

void EnableControl(QWidget* control, bool enabled)
{
    if (!control)
        return;
    // The desktop's colours for this kind of widget, not whatever the control was given.
    const QPalette desktop = QApplication::palette(control);
    const QColor background = enabled ? desktop.color(QPalette::Active, QPalette::Base)
                                      : desktop.color(QPalette::Active, QPalette::Window);
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, background); // every colour group
    control->setPalette(palette);
    control->setEnabled(enabled);
}

} // namespace pelgro::basFuncs
