/*
 * Opens the real message boxes of GuiPrompts and has a MessageBoxAnswerer press their buttons. A
 * prompt blocks until its box is closed, so the answer or handler is queued before the call;
 * afterwards the returned value and the recorded texts and titles are compared. The standard boxes
 * are checked from a table of cases, the custom box by the caption it returns.
 */
#include "ui/GuiPrompts.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "MessageBoxAnswerer.h"
#include "ui/frmMessageBox.h"

namespace pelgro {
namespace {

using Answer = UserPrompts::Answer;
using Buttons = UserPrompts::Buttons;
using Icon = UserPrompts::Icon;

// Counts hidden boxes as well, because topLevelWidgets lists widgets that are not visible. A
// failed cast adds 0, a match adds 1.
int openMessageBoxes()
{
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        count += qobject_cast<frmMessageBox*>(w) != nullptr;
    return count;
}

TEST(GuiPrompts, ShowMessageBoxUsesAFreshBoxAndReturnsTheCaption)
{
    GuiPrompts prompts;
    MessageBoxAnswerer answerer;
    // The answers are used in the order queued: Continue goes to the first box and OK to the
    // second.
    answerer.answer(QStringLiteral("Continue"));
    answerer.answer(QStringLiteral("OK"));
    const QStringList buttons{QStringLiteral("Yes, Stop."), QStringLiteral("Continue")};

    EXPECT_EQ(prompts.showMessageBox(QStringLiteral("Stop Process?"), buttons,
                                     QStringLiteral("PELGRO"), 22, 2, 0),
              QStringLiteral("Continue"));
    // The first box has to be destroyed by now, not merely hidden, so that the next call cannot
    // meet leftovers of it.
    EXPECT_EQ(openMessageBoxes(), 0);
    EXPECT_EQ(prompts.showMessageBox(QStringLiteral("Process finished!"), {QStringLiteral("OK")},
                                     QStringLiteral("PELGRO"), 13, 1, 0),
              QStringLiteral("OK"));
    EXPECT_EQ(answerer.seenTexts(),
              (QStringList{QStringLiteral("Stop Process?"), QStringLiteral("Process finished!")}));
    EXPECT_EQ(answerer.seenTitles(),
              (QStringList{QStringLiteral("PELGRO"), QStringLiteral("PELGRO")}));
    EXPECT_TRUE(answerer.failures().isEmpty()) << answerer.failures().join(u'\n').toStdString();
}

// One row: buttons, icon and press are what goes in; the other fields are what the box has to show
// and return.
struct StandardCase {
    Buttons buttons;
    Icon icon;
    QString press; // a caption, or empty for Escape
    Answer answer;
    QMessageBox::Icon qtIcon;
    int buttonCount;
    QMessageBox::StandardButton defaultButton;
};

class GuiPromptsStandard : public ::testing::TestWithParam<StandardCase> {};

TEST_P(GuiPromptsStandard, AnswersWithTheButtonPressed)
{
    const StandardCase c = GetParam();
    GuiPrompts prompts;
    MessageBoxAnswerer answerer;
    // Runs while standardMessageBox is waiting, so the box can be inspected before it is closed.
    // The ASSERT leaves just this handler, not the test.
    answerer.handle([&c](QDialog* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->icon(), c.qtIcon);
        // Plain text keeps a message containing something like "<b>" from being shown as markup.
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->buttons().size(), c.buttonCount);
        EXPECT_EQ(box->standardButton(box->defaultButton()), c.defaultButton);
        if (c.press.isEmpty())
            QTest::keyClick(box, Qt::Key_Escape);
        else
            EXPECT_TRUE(MessageBoxAnswerer::click(box, c.press));
    });
    EXPECT_EQ(prompts.standardMessageBox(QStringLiteral("Replace the output file?"), c.icon,
                                         c.buttons, QStringLiteral("PELGRO")),
              c.answer);
    EXPECT_EQ(answerer.seenTexts(), QStringList{QStringLiteral("Replace the output file?")});
    EXPECT_EQ(answerer.seenTitles(), QStringList{QStringLiteral("PELGRO")});
}

// Escape gives No where there is no Cancel button and Cancel where there is one. The default is
// the agreeing button, Ok or Yes, in these rows, even under a Critical icon.
INSTANTIATE_TEST_SUITE_P(
    Buttons, GuiPromptsStandard,
    ::testing::Values(StandardCase{Buttons::Ok, Icon::Information, QStringLiteral("OK"), Answer::Ok,
                                   QMessageBox::Information, 1, QMessageBox::Ok},
                      StandardCase{Buttons::OkCancel, Icon::Exclamation, QStringLiteral("Cancel"),
                                   Answer::Cancel, QMessageBox::Warning, 2, QMessageBox::Ok},
                      StandardCase{Buttons::YesNo, Icon::Question, QStringLiteral("Yes"),
                                   Answer::Yes, QMessageBox::Question, 2, QMessageBox::Yes},
                      StandardCase{Buttons::YesNo, Icon::Critical, QStringLiteral("No"), Answer::No,
                                   QMessageBox::Critical, 2, QMessageBox::Yes},
                      StandardCase{Buttons::YesNo, Icon::None, QString(), Answer::No,
                                   QMessageBox::NoIcon, 2, QMessageBox::Yes},
                      StandardCase{Buttons::YesNoCancel, Icon::Question, QString(), Answer::Cancel,
                                   QMessageBox::Question, 3, QMessageBox::Yes}));

TEST(GuiPrompts, ProcessEventsHandlesWhatIsPending)
{
    GuiPrompts prompts;
    bool ran = false;
    // A zero timer fires once events are handled, so ran stays false until processEvents is
    // called.
    QTimer::singleShot(0, [&ran] { ran = true; });
    prompts.processEvents();
    EXPECT_TRUE(ran);
}

TEST(GuiPrompts, InstalledPromptsServeTheEngine)
{
    GuiPrompts prompts;
    setUserPrompts(&prompts);
    MessageBoxAnswerer answerer;
    answerer.answer(QStringLiteral("Retry"));
    // Goes through the global userPrompts, as callers without a GuiPrompts of their own do.
    EXPECT_EQ(userPrompts().showMessageBox(QStringLiteral("?"),
                                           {QStringLiteral("Retry"), QStringLiteral("Stop")},
                                           QStringLiteral("PELGRO"), 0, 0, 0),
              QStringLiteral("Retry"));
    // Removed before prompts goes out of scope, or the global would keep pointing at a destroyed
    // object.
    setUserPrompts(nullptr);
}

} // namespace
} // namespace pelgro
