/*
 * Real modal boxes, the program's own and QMessageBox, are opened against a live answerer. The
 * opening call blocks until the box has ended, so each test creates the answerer and queues its
 * captions first, and compares the returned button and the recorded texts, titles and failures
 * afterwards.
 */
#include "MessageBoxAnswerer.h"

#include <QMessageBox>

#include <gtest/gtest.h>

#include "ui/frmMessageBox.h"

namespace pelgro {
namespace {

// Blocks until the box is ended and returns the caption of the pressed button. defaultButton
// counts from 1: with Yes and No, 2 makes No the default.
QString ask(const QString& prompt, const QStringList& buttons, int defaultButton = 0)
{
    frmMessageBox box;
    return box.ShowMsgBox(prompt, buttons, QStringLiteral("PELGRO"), 0, defaultButton, 0);
}

TEST(MessageBoxAnswerer, AnswersOwnBoxesInTurn)
{
    MessageBoxAnswerer answerer;
    answerer.answer(QStringLiteral("Yes, Stop."));
    answerer.answer(QStringLiteral("&Continue"));
    EXPECT_EQ(answerer.pending(), 2);
    const QStringList buttons{QStringLiteral("Yes, Stop."), QStringLiteral("&Continue")};
    EXPECT_EQ(ask(QStringLiteral("Stop Process?"), buttons), QStringLiteral("Yes, Stop."));
    EXPECT_EQ(ask(QStringLiteral("Really?"), buttons), QStringLiteral("&Continue"));
    EXPECT_EQ(answerer.pending(), 0);
    EXPECT_EQ(answerer.seenTexts(),
              (QStringList{QStringLiteral("Stop Process?"), QStringLiteral("Really?")}));
    EXPECT_TRUE(answerer.failures().isEmpty());
}

TEST(MessageBoxAnswerer, AnswersStandardBoxesIgnoringMnemonics)
{
    MessageBoxAnswerer answerer;
    answerer.answer(QStringLiteral("No"));
    const QMessageBox::StandardButton pressed =
        QMessageBox::question(nullptr, QStringLiteral("PELGRO"), QStringLiteral("Replace?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    // Yes is the default here, so getting No shows that the queued caption was clicked and not the
    // fallback.
    EXPECT_EQ(pressed, QMessageBox::No);
    EXPECT_EQ(answerer.seenTexts(), QStringList{QStringLiteral("Replace?")});
    EXPECT_EQ(answerer.seenTitles(), QStringList{QStringLiteral("PELGRO")});
    EXPECT_TRUE(answerer.failures().isEmpty());
}

TEST(MessageBoxAnswerer, MissingCaptionIsAFailureAndTheDefaultEndsTheBox)
{
    MessageBoxAnswerer answerer;
    answerer.answer(QStringLiteral("Maybe"));
    // The default is the second button, so the result No also tells the default apart from the
    // plain first button.
    EXPECT_EQ(
        ask(QStringLiteral("Stop Process?"), {QStringLiteral("Yes"), QStringLiteral("No")}, 2),
        QStringLiteral("No"));
    // A fatal check, because front() on an empty list is undefined.
    ASSERT_EQ(answerer.failures().size(), 1);
    EXPECT_TRUE(answerer.failures().front().contains(QStringLiteral("Maybe")));
}

TEST(MessageBoxAnswerer, UnexpectedBoxIsAFailureAndEnded)
{
    MessageBoxAnswerer answerer;
    EXPECT_EQ(ask(QStringLiteral("Surprise"), {QStringLiteral("OK")}), QStringLiteral("OK"));
    ASSERT_EQ(answerer.failures().size(), 1);
    EXPECT_TRUE(answerer.failures().front().contains(QStringLiteral("Surprise")));
    EXPECT_EQ(answerer.seenTexts(), QStringList{QStringLiteral("Surprise")});
}

} // namespace
} // namespace pelgro
