#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/UserPrompts.h"

class QAbstractButton;
class QDialog;
class QWidget;

namespace pelgro::testing {

// A fixture whose settings live in a temporary XDG_CONFIG_HOME of its own, set before the
// test's first settings call and restored afterwards, with a scratch folder for files.
class WindowsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A path inside the scratch folder; "sub/dir" folders are created as needed.
    QString Scratch(const QString& relative = QString()) const;
    // Creates empty files (and their folders) below the scratch folder.
    void Touch(const QStringList& relativePaths) const;

private:
    std::unique_ptr<QTemporaryDir> config_;
    std::unique_ptr<QTemporaryDir> scratch_;
    struct SavedVariable {
        const char* name;
        bool wasSet;
        QByteArray value;
    };
    std::vector<SavedVariable> savedEnvironment_;
};

// Prompts that record what they were asked and answer from a script: the standard box
// answers standardAnswer, the program's own box the first caption unless answerCaption
// names another one.
class RecordingPrompts final : public UserPrompts {
public:
    QString showMessageBox(const QString& prompt, const QStringList& buttons, const QString& title,
                           int icon, int defaultButton, int sound) override;
    Answer standardMessageBox(const QString& text, Icon icon, Buttons buttons,
                              const QString& title) override;
    void processEvents() override;

    QStringList texts;
    Answer standardAnswer = Answer::Ok;
    QString answerCaption;
};

// Runs one queued action on each modal dialog of a class (by its class name, e.g.
// "pelgro::frmOptions") that opens while the driver lives; message boxes are left to the
// MessageBoxAnswerer. It polls with a timer, so it works inside nested event loops.
class ModalDriver : public QObject {
public:
    explicit ModalDriver(const char* className);
    void onOpen(std::function<void(QDialog* dialog)> action);
    int pending() const { return static_cast<int>(queue_.size()); }
    int served() const { return served_; }

private:
    void Poll();
    const char* className_;
    std::deque<std::function<void(QDialog*)>> queue_;
    QTimer timer_;
    QPointer<QDialog> last_;
    bool busy_ = false;
    int served_ = 0;
};

// Clicks a button with the mouse where it reacts: a check box or option button on its
// indicator (its label may be shorter than the widget), any other button in its middle.
void ClickButton(QAbstractButton* button);

// Sends a mouse event straight to a widget, at a position in its own pixels.
void SendMouse(QWidget* widget, int type, const QPoint& local, int button, int buttons);

} // namespace pelgro::testing
