/*
 * Every 10 ms a timer looks for a visible message box, notes its prompt and title, and runs the
 * oldest queued action on it. Captions and custom actions share one deque of callbacks, so they
 * are served strictly in the order they were queued. A box that lacks the queued caption, or that
 * finds the queue empty, is noted as a failure and ended through a fallback button.
 */
#include "MessageBoxAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "ui/frmMessageBox.h"

namespace pelgro {

namespace {

bool isMessageBox(QWidget* widget)
{
    return widget && widget->isVisible() &&
           (qobject_cast<QMessageBox*>(widget) || qobject_cast<frmMessageBox*>(widget));
}

QString withoutMnemonics(QString caption)
{
    // A doubled "&&" stands for a literal ampersand, so it is parked as \x01 while the single
    // marks go, then restored: "&Save && E&xit" becomes "Save & Exit".
    caption.replace(QLatin1String("&&"), QLatin1String("\x01"));
    caption.remove(QLatin1Char('&'));
    caption.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return caption;
}

QList<QAbstractButton*> visibleButtons(QDialog* box)
{
    QList<QAbstractButton*> buttons;
    for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
        if (b->isVisible())
            buttons << b;
    return buttons;
}

} // namespace

MessageBoxAnswerer::MessageBoxAnswerer(QObject* parent)
    : QObject(parent)
{
    connect(&timer_, &QTimer::timeout, this, &MessageBoxAnswerer::poll);
    timer_.start(10);
}

void MessageBoxAnswerer::answer(const QString& caption)
{
    queue_.push_back([this, caption](QDialog* box) {
        if (!click(box, caption))
            endUnexpected(
                box,
                QStringLiteral("no button \"%1\" in the box \"%2\"").arg(caption, promptOf(box)));
    });
}

void MessageBoxAnswerer::handle(std::function<void(QDialog* box)> action)
{
    queue_.push_back(std::move(action));
}

QDialog* MessageBoxAnswerer::openBox()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (isMessageBox(modal))
        return static_cast<QDialog*>(modal);
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Reached when the active modal widget is missing or is no message box; the last matching
    // window in the list wins.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (isMessageBox(*it))
            return static_cast<QDialog*>(*it);
    return nullptr;
}

QString MessageBoxAnswerer::promptOf(QDialog* box)
{
    if (auto* own = qobject_cast<frmMessageBox*>(box))
        return own->prompt();
    if (auto* standard = qobject_cast<QMessageBox*>(box))
        return standard->text();
    return {};
}

QAbstractButton* MessageBoxAnswerer::findButton(QDialog* box, const QString& caption)
{
    const QList<QAbstractButton*> buttons = visibleButtons(box);
    // All buttons are tried for an exact match before marks are ignored, so with "&No" and "No"
    // side by side, "No" gets the second.
    for (QAbstractButton* b : buttons)
        if (b->text() == caption)
            return b;
    for (QAbstractButton* b : buttons)
        if (withoutMnemonics(b->text()) == withoutMnemonics(caption))
            return b;
    return nullptr;
}

bool MessageBoxAnswerer::click(QDialog* box, const QString& caption)
{
    QAbstractButton* button = findButton(box, caption);
    if (!button)
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

void MessageBoxAnswerer::poll()
{
    // An action can run an event loop in which this timer fires again; the flag keeps that nested
    // poll from taking another item for the same box.
    if (busy_)
        return;
    QDialog* box = openBox();
    if (!box)
        return;
    busy_ = true;
    texts_ << promptOf(box);
    titles_ << box->windowTitle();
    if (queue_.empty()) {
        endUnexpected(box, QStringLiteral("unexpected box \"%1\"").arg(promptOf(box)));
    } else {
        // The item leaves the queue before it runs, so pending() no longer counts it and the
        // action may queue more items.
        const std::function<void(QDialog*)> action = std::move(queue_.front());
        queue_.pop_front();
        action(box);
    }
    busy_ = false;
}

void MessageBoxAnswerer::endUnexpected(QDialog* box, const QString& why)
{
    failures_ << why;
    const QList<QAbstractButton*> buttons = visibleButtons(box);
    // The first visible button is only the starting choice; a visible default push button replaces
    // it.
    QAbstractButton* fallback = buttons.isEmpty() ? nullptr : buttons.front();
    for (QAbstractButton* b : buttons)
        if (auto* push = qobject_cast<QPushButton*>(b); push && push->isDefault())
            fallback = push;
    if (fallback)
        QTest::mouseClick(fallback, Qt::LeftButton);
}

} // namespace pelgro
