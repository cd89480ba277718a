#include "GuiPrompts.h"

#include <QCoreApplication>
#include <QMessageBox>

#include "ui/DialogOwner.h"
#include "ui/ModalRecall.h"
#include "ui/frmMessageBox.h"

namespace pelgro {

namespace {

QMessageBox::Icon toQtIcon(UserPrompts::Icon icon)
{
    switch (icon) {
    case UserPrompts::Icon::Information:
        return QMessageBox::Information;
    case UserPrompts::Icon::Exclamation:
        return QMessageBox::Warning;
    case UserPrompts::Icon::Question:
        return QMessageBox::Question;
    case UserPrompts::Icon::Critical:
        return QMessageBox::Critical;
    case UserPrompts::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// The buttons in the order shown; the first is the default, as in the platform's own box.
QList<QMessageBox::StandardButton> toQtButtons(UserPrompts::Buttons buttons)
{
    switch (buttons) {
    case UserPrompts::Buttons::OkCancel:
        return {QMessageBox::Ok, QMessageBox::Cancel};
    case UserPrompts::Buttons::YesNo:
        return {QMessageBox::Yes, QMessageBox::No};
    case UserPrompts::Buttons::YesNoCancel:
        return {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
    case UserPrompts::Buttons::Ok:
        break;
    }
    return {QMessageBox::Ok};
}

UserPrompts::Answer toAnswer(QMessageBox::StandardButton pressed,
                             const QList<QMessageBox::StandardButton>& offered)
{
    switch (pressed) {
    case QMessageBox::Ok:
        return UserPrompts::Answer::Ok;
    case QMessageBox::Yes:
        return UserPrompts::Answer::Yes;
    case QMessageBox::No:
        return UserPrompts::Answer::No;
    case QMessageBox::Cancel:
        return UserPrompts::Answer::Cancel;
    default:
        break;
    }
    if (offered.contains(QMessageBox::Cancel))
        return UserPrompts::Answer::Cancel;
    if (offered.contains(QMessageBox::No))
        return UserPrompts::Answer::No;
    return UserPrompts::Answer::Ok;
}

} // namespace

QString GuiPrompts::showMessageBox(const QString& prompt, const QStringList& buttons,
                                   const QString& title, int icon, int defaultButton, int sound)
{
    frmMessageBox box(DialogOwner::Current());
    return box.ShowMsgBox(prompt, buttons, title, icon, defaultButton, sound);
}

UserPrompts::Answer GuiPrompts::standardMessageBox(const QString& text, Icon icon, Buttons buttons,
                                                   const QString& title)
{
    const QList<QMessageBox::StandardButton> offered = toQtButtons(buttons);
    QWidget* owner = DialogOwner::Current();
    QMessageBox box(toQtIcon(icon), title, text, QMessageBox::NoButton, owner);
    box.setTextFormat(Qt::PlainText); // a message may quote a file name holding "<b>"
    for (QMessageBox::StandardButton b : offered)
        box.addButton(b);
    box.setDefaultButton(offered.front());
    DialogOwner::Attach(&box, owner);
    const ModalRecall recall(&box, owner);
    box.exec();
    return toAnswer(box.standardButton(box.clickedButton()), offered);
}

void GuiPrompts::processEvents()
{
    QCoreApplication::processEvents();
}

} // namespace pelgro
