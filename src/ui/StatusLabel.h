#pragma once

#include <QLabel>
#include <QString>

namespace pelgro {

// A one-line label for status texts that may be longer than it is wide (a path, say). A text
// that fits is shown as it is; a longer one loses its middle to an ellipsis, so that its
// start and its end (the file name's replication number, the counts) stay visible, and the
// whole text is the tooltip. Plain text only.
class StatusLabel : public QLabel {
    Q_OBJECT
public:
    explicit StatusLabel(QWidget* parent = nullptr);

    // Sets the text; text() is then the text as shown.
    void setFullText(const QString& text);
    const QString& fullText() const { return fullText_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Elide();
    QString fullText_;
};

} // namespace pelgro
