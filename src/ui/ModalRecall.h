#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;
class QWindow;

namespace pelgro {

// Brings a modal dialog back that the window manager minimised or hid, although the dialog
// asked for no minimise box (some window managers ignore that): the windows it blocks then
// look hung. While the recall lives, its owner and the owner's own owners being activated,
// raised, shown or given the focus (a click on them does that) restore the dialog, raise it
// and give it the focus. Make it on the stack around the dialog's modal wait.
class ModalRecall : public QObject {
    Q_OBJECT
public:
    ModalRecall(QWidget* dialog, QWidget* owner);

    // Restores the dialog when it is minimised or not on screen, then raises and activates
    // it; nothing when it is not shown (any more).
    void Recall();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsOwnerWindow(const QWindow* window) const;

    QPointer<QWidget> dialog_;
    QList<QPointer<QWidget>> owners_;
    bool recalling_ = false;
};

} // namespace pelgro
