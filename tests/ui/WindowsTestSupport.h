#pragma once

#include <functional>
#include <memory>

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/UserPrompts.h"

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
    QByteArray savedConfigHome_;
    bool hadConfigHome_ = false;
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

// Sends a mouse event straight to a widget, at a position in its own pixels.
void SendMouse(QWidget* widget, int type, const QPoint& local, int button, int buttons);

} // namespace pelgro::testing
