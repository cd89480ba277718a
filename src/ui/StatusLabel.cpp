#include "StatusLabel.h"

#include <QEvent>
#include <QFontMetrics>

namespace pelgro {

StatusLabel::StatusLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

void StatusLabel::setFullText(const QString& text)
{
    fullText_ = text;
    Elide();
}

void StatusLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    Elide();
}

void StatusLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        Elide();
}

void StatusLabel::Elide()
{
    const int room = contentsRect().width() - 2 * margin() - indent();
    const QString shown = fontMetrics().elidedText(fullText_, Qt::ElideMiddle, room);
    if (shown != text())
        setText(shown);
    const QString tip = shown == fullText_ ? QString() : fullText_;
    if (tip != toolTip())
        setToolTip(tip);
}

} // namespace pelgro
