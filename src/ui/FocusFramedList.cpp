#include "FocusFramedList.h"

#include <algorithm>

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
        // Drawn over the box's own frame, after it; the entries (the viewport, painted
        // after this) lie inside the frame.
        if (ShowsFocusFrame()) {
            QPainter painter(this);
            const int width = std::max(1, frameWidth());
            QPen pen(palette().color(QPalette::Active, QPalette::Highlight), width);
            pen.setJoinStyle(Qt::MiterJoin);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            const qreal half = width / 2.0;
            painter.drawRect(QRectF(rect()).adjusted(half, half, -half, -half));
        }
        break;
    default:
        break;
    }
    return handled;
}

} // namespace pelgro
