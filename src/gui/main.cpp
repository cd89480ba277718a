#include <QApplication>

#include "ui/PlaceholderWindow.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    pelgro::PlaceholderWindow window;
    window.show();
    return app.exec();
}
