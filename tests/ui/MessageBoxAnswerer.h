#pragma once

#include <deque>
#include <functional>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class QAbstractButton;
class QDialog;

namespace pelgro {

// Answers modal message boxes in GUI tests. Queue one answer per box that the code under
// test will open, then run that code: while a box is open (the program's frmMessageBox or
// a QMessageBox), the answerer finds it, records its prompt and title, and clicks the
// button with the queued caption with QTest::mouseClick, which ends the box.
//
//     MessageBoxAnswerer answerer;
//     answerer.answer(QStringLiteral("Yes, Stop."));
//     window.someActionThatAsks();   // returns once the box has been answered
//     EXPECT_EQ(answerer.seenTexts(), QStringList{QStringLiteral("Stop Process?")});
//     EXPECT_TRUE(answerer.failures().isEmpty()) << answerer.failures().join(u'\n').toStdString();
//
// Captions match exactly, or else with the "&" mnemonic marks removed on both sides (so
// "Yes" finds QMessageBox's "&Yes"). So that a test never hangs, a box whose queued caption
// it lacks, or a box that opens with nothing queued, is recorded in failures() and ended
// with its default button (the first button when none is default).
//
// The answerer polls with a timer, so it works inside the boxes' nested event loops; it
// serves every box while it lives. Use one at a time, on the GUI thread.
class MessageBoxAnswerer : public QObject {
    Q_OBJECT
public:
    explicit MessageBoxAnswerer(QObject* parent = nullptr);

    // The next box gets the button with this caption clicked.
    void answer(const QString& caption);
    // The next box is handed to action instead (to look at it, press keys, click); the
    // action must end the box, or the box stays open and waits for the next queued item.
    void handle(std::function<void(QDialog* box)> action);

    // Prompts and titles of the boxes seen, in order; failures as readable lines.
    const QStringList& seenTexts() const { return texts_; }
    const QStringList& seenTitles() const { return titles_; }
    const QStringList& failures() const { return failures_; }
    // Queued items not used yet.
    int pending() const { return static_cast<int>(queue_.size()); }

    // The message box open now, or nullptr.
    static QDialog* openBox();
    // A box's prompt: frmMessageBox::prompt() or QMessageBox::text().
    static QString promptOf(QDialog* box);
    // The box's visible button with this caption (matched as above), or nullptr.
    static QAbstractButton* findButton(QDialog* box, const QString& caption);
    // Clicks the box's button with this caption; false when it has none.
    static bool click(QDialog* box, const QString& caption);

private:
    void poll();
    void endUnexpected(QDialog* box, const QString& why);

    std::deque<std::function<void(QDialog*)>> queue_;
    QStringList texts_;
    QStringList titles_;
    QStringList failures_;
    QTimer timer_;
    bool busy_ = false;
};

} // namespace pelgro
