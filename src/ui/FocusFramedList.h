#pragma once

#include <QListWidget>

namespace pelgro {

// A list box that marks its focus with a frame round the whole box, as the desktop's
// standard lists do, also when it is empty or has no current entry: the style's own mark
// sits on the current entry only, and many styles draw none.
class FocusFramedList : public QListWidget {
    Q_OBJECT
public:
    explicit FocusFramedList(QWidget* parent = nullptr);

    // True while the focus frame is drawn.
    bool ShowsFocusFrame() const { return hasFocus(); }

protected:
    bool event(QEvent* event) override;
};

} // namespace pelgro
