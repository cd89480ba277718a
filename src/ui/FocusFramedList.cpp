#include "FocusFramedList.h"

#include <QEvent>
#include <QPainter>
#include <QPen>

namespace pelgro {

FocusFramedList::FocusFramedList(QWidget* parent)
    : QListWidget(parent)
{
}

bool FocusFramedList::event(QEvent* event)
{
    const bool handled = QListWidget::event(event);
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        update();
        break;
    case QEvent::Paint:
        // Drawn over the box's own frame, after it; the entries lie inside it.
        if (ShowsFocusFrame()) {
            QPainter painter(this);
            QPen pen(palette().color(QPalette::Active, QPalette::Highlight));
            pen.setWidth(2);
            painter.setPen(pen);
            painter.drawRect(rect().adjusted(1, 1, -1, -1));
        }
        break;
    default:
        break;
    }
    return handled;
}

} // namespace pelgro
