#include "FileChooserSplitter.h"

#include <QMouseEvent>
#include <QPalette>

#include "FileChooser.h"

namespace pelgro {

FileChooserSplitter::FileChooserSplitter(FileChooser* owner, QWidget* parent)
    : QWidget(parent)
    , owner_(owner)
{
    setAutoFillBackground(true);
    setMouseTracking(true);
    SetDragColour(false);
}

void FileChooserSplitter::SetDragColour(bool dragging)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Window,
                     dragging ? QColor(0, 255, 255) : colours.color(QPalette::Button));
    setPalette(colours);
}

void FileChooserSplitter::mousePressEvent(QMouseEvent* event)
{
    owner_->Splitter_MouseDown(event->button(), TwipX(event));
}

void FileChooserSplitter::mouseMoveEvent(QMouseEvent* event)
{
    owner_->Splitter_MouseMove(event->buttons(), TwipX(event));
}

void FileChooserSplitter::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt reports a release for each button; the drag ends with the first one that follows
    // a press on the bar, whichever it is.
    owner_->Splitter_MouseUp(TwipX(event));
}

int FileChooserSplitter::TwipX(const QMouseEvent* event) const
{
    return qRound(event->position().x() * FileChooser::kTwipsPerPixel);
}

} // namespace pelgro
