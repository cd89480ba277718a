#include "ModalRecall.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace pelgro {

ModalRecall::ModalRecall(QWidget* dialog, QWidget* owner)
    : dialog_(dialog)
{
    for (QWidget* window = owner ? owner->window() : nullptr; window;
         window = window->parentWidget() ? window->parentWidget()->window() : nullptr) {
        if (window == dialog)
            continue;
        owners_.append(window);
        window->installEventFilter(this);
    }
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focused) {
        if (IsOwnerWindow(focused))
            Recall();
    });
}

bool ModalRecall::IsOwnerWindow(const QWindow* window) const
{
    if (!window)
        return false;
    for (const QPointer<QWidget>& owner : owners_) {
        if (owner && owner->windowHandle() == window)
            return true;
    }
    return false;
}

bool ModalRecall::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
    case QEvent::Show:
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress:
        Recall();
        break;
    case QEvent::WindowStateChange:
        // The owner restored from the task bar.
        if (auto* owner = qobject_cast<QWidget*>(watched);
            owner && !(owner->windowState() & Qt::WindowMinimized))
            Recall();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void ModalRecall::Recall()
{
    if (recalling_ || !dialog_ || !dialog_->isVisible())
        return;
    recalling_ = true;
    const QWindow* handle = dialog_->windowHandle();
    if ((dialog_->windowState() & Qt::WindowMinimized) || (handle && !handle->isExposed()))
        dialog_->setWindowState(dialog_->windowState() & ~Qt::WindowMinimized);
    dialog_->show();
    dialog_->raise();
    dialog_->activateWindow();
    recalling_ = false;
}

} // namespace pelgro
