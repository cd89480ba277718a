/*
 * Declares a bare main window whose whole setup is its constructor.
 */
#pragma once

#include <QMainWindow>

namespace pelgro {

class PlaceholderWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit PlaceholderWindow(QWidget* parent = nullptr);
};

} // namespace pelgro
