/*
 * Gives the main-window shell a title and one label as its central widget.
 */
#include "PlaceholderWindow.h"

#include <QLabel>

namespace pelgro {

PlaceholderWindow::PlaceholderWindow(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("PELGRO"));
    setCentralWidget(new QLabel(QStringLiteral("PELGRO"), this));
}

} // namespace pelgro
