#pragma once

#include "app/UserPrompts.h"

namespace pelgro {

// The desktop program's way of asking the user: the program's own message box for
// questions with free captions, Qt's standard message box for plain notices. The program
// installs one instance with setUserPrompts when it starts.
class GuiPrompts final : public UserPrompts {
public:
    // A fresh frmMessageBox for every call, owned by DialogOwner::Current() (without an owner
    // when there is none); see
    // frmMessageBox::ShowMsgBox for the arguments and the errors it throws.
    QString showMessageBox(const QString& prompt, const QStringList& buttons, const QString& title,
                           int icon, int defaultButton, int sound) override;

    // A QMessageBox with the icon, the buttons (the first is the default) and the title,
    // owned as the program's own box is.
    // Closing it without a button counts as Cancel when there is one, else as No, else Ok.
    Answer standardMessageBox(const QString& text, Icon icon, Buttons buttons,
                              const QString& title) override;

    // QCoreApplication::processEvents().
    void processEvents() override;
};

} // namespace pelgro
