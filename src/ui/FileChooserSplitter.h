#pragma once

#include <QWidget>

namespace pelgro {

class FileChooser;

// The bar between the chooser's folder list and file list: a plain rectangle in the
// button-face colour, cyan while it is being dragged. It hands its mouse events, with the
// pointer's position in twips from its own left edge, to the chooser, which owns the drag.
class FileChooserSplitter : public QWidget {
    Q_OBJECT
public:
    explicit FileChooserSplitter(FileChooser* owner, QWidget* parent);

    // Cyan while dragging, button face otherwise.
    void SetDragColour(bool dragging);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int TwipX(const QMouseEvent* event) const;
    FileChooser* owner_;
};

} // namespace pelgro
