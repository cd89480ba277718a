#pragma once

class QDialog;
class QWidget;

namespace pelgro {

// Which window the program's dialogs and message boxes belong to, and their tie to it. A
// dialog that belongs to a window stands over it (the window manager is told it is that
// window's transient dialog), blocks only that window's family and cannot be lost behind it.
class DialogOwner {
public:
    // The main window registers itself; it is forgotten when it is destroyed.
    static void SetMainWindow(QWidget* window);
    // The window a dialog opened now belongs to: the modal dialog that is open (a box asked
    // over the options dialog belongs to that dialog), else the main window, else none.
    static QWidget* Current();
    // Gives dialog to owner (nothing when owner is null): owner becomes its parent, it
    // keeps the dialog window type and its flags, and it is modal to owner's windows.
    static void Attach(QDialog* dialog, QWidget* owner);
};

} // namespace pelgro
