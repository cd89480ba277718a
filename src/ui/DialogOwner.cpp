#include "DialogOwner.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

namespace pelgro {

namespace {

QPointer<QWidget>& MainWindow()
{
    static QPointer<QWidget> window;
    return window;
}

} // namespace

void DialogOwner::SetMainWindow(QWidget* window)
{
    MainWindow() = window;
}

QWidget* DialogOwner::Current()
{
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible())
        return modal;
    QWidget* main = MainWindow().data();
    return main && main->isVisible() ? main : nullptr;
}

void DialogOwner::Attach(QDialog* dialog, QWidget* owner)
{
    if (!owner || owner == dialog)
        return;
    if (dialog->parentWidget() != owner) {
        // setParent resets the flags; the dialog's own (no minimise box, a greyed close
        // box) are kept, with the dialog window type.
        const Qt::WindowFlags flags = dialog->windowFlags();
        dialog->setParent(owner, (flags & ~Qt::WindowType_Mask) | Qt::Dialog);
    }
    dialog->setWindowModality(Qt::WindowModal);
}

} // namespace pelgro
