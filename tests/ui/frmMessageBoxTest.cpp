/*
 * Checks the message box in use: its result, keyboard handling, layout, sound and argument checks.
 * ShowMsgBox() does not return until a button is pressed, so most tests go through showBox(),
 * which installs an answerer first and runs the test's checks from inside the open box. Those
 * checks have to end by pressing a button, and the caption of that button comes back as the
 * result. The pixel sizes follow from twips at 15 to the pixel. Argument errors and the
 * close-button helper are tested without showBox(), as no box opens there.
 */
#include "ui/frmMessageBox.h"

#include <functional>

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include "MessageBoxAnswerer.h"
#include "RecordingSounds.h"
#include "support/AppError.h"

namespace pelgro {
namespace {

const QString kTitle = QStringLiteral("PELGRO");
// 4560 / 15 = 304. This is the width a box keeps until its buttons need more.
constexpr int kDesignedClientWidth = 304; // 4560 twips
constexpr int kDesignedClientHeight = 105;

// Defaults describe the simplest valid box: one button, no icon and no sound. A test changes just
// the arguments it is about.
struct Call {
    QString prompt = QStringLiteral("Stop Process?");
    QStringList buttons{QStringLiteral("OK")};
    QString title = kTitle;
    int icon = 0;
    // Counted from 1, with 0 also meaning the first button, whereas button() on the box counts
    // from 0.
    int defaultButton = 0;
    int sound = 0;
};

// Shows a box and hands it, while it is open, to look; when look leaves the box open (a
// failed assertion), its first button ends it so that the test goes on.
QString showBox(const Call& call, const std::function<void(frmMessageBox&)>& look)
{
    // Has to exist and hold its handler before ShowMsgBox() is called, since that call blocks.
    MessageBoxAnswerer answerer;
    answerer.handle([&look](QDialog* dialog) {
        auto* box = qobject_cast<frmMessageBox*>(dialog);
        // A fatal assertion leaves just the function it stands in. One failing in look therefore
        // returns to this handler, which can still close the box.
        ASSERT_NE(box, nullptr);
        look(*box);
        if (box->isVisible()) {
            ADD_FAILURE() << "the box was left open";
            QTest::mouseClick(box->button(0), Qt::LeftButton);
        }
    });
    frmMessageBox box;
    const QString result = box.ShowMsgBox(call.prompt, call.buttons, call.title, call.icon,
                                          call.defaultButton, call.sound);
    // Nothing may be left in the queue, which shows that the handler was used and the checks in
    // look were run.
    EXPECT_EQ(answerer.pending(), 0);
    EXPECT_FALSE(box.isVisible());
    return result;
}

QLabel* promptOf(frmMessageBox& box)
{
    return box.findChild<QLabel*>(QStringLiteral("txtMessage"));
}

TEST(frmMessageBox, ReturnsTheCaptionOfTheClickedButton)
{
    Call call;
    call.buttons = {QStringLiteral("Yes, Stop."), QStringLiteral("Continue"),
                    QStringLiteral("&Later")};
    // Opens a new box for each button, since one press ends a box. The comparison covers the whole
    // caption, so a mnemonic mark must not be stripped from the result.
    for (int i = 0; i < call.buttons.size(); ++i) {
        const QString result = showBox(
            call, [i](frmMessageBox& box) { QTest::mouseClick(box.button(i), Qt::LeftButton); });
        EXPECT_EQ(result, call.buttons[i]); // "&" included
    }
}

TEST(frmMessageBox, ButtonsAreNamedAndCaptionedInOrder)
{
    Call call;
    call.buttons = {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")};
    showBox(call, [&call](frmMessageBox& box) {
        ASSERT_EQ(box.buttonCount(), 3);
        // The buttons share one object name and are told apart by their "Index" property, which
        // has to agree with their order in button().
        const QList<QPushButton*> named = box.findChildren<QPushButton*>(QStringLiteral("cmdMain"));
        EXPECT_EQ(named.size(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(box.button(i)->text(), call.buttons[i]);
            EXPECT_EQ(box.button(i)->property("Index").toInt(), i);
            if (i > 0) {
                // right() is the last pixel inside the previous button, so a larger x means the
                // two do not overlap.
                EXPECT_GT(box.button(i)->x(), box.button(i - 1)->geometry().right());
            }
        }
        EXPECT_EQ(box.windowTitle(), kTitle);
        QTest::mouseClick(box.button(2), Qt::LeftButton);
    });
}

// Pairs the one-based argument with the zero-based index of the button it should select.
struct DefaultCase {
    int defaultButton;
    int expectedIndex;
};

class frmMessageBoxDefault : public ::testing::TestWithParam<DefaultCase> {};

TEST_P(frmMessageBoxDefault, EnterPressesTheDefaultButtonWhichHasTheFocus)
{
    Call call;
    call.buttons = {QStringLiteral("Yes, Stop."), QStringLiteral("Continue")};
    call.defaultButton = GetParam().defaultButton;
    const int index = GetParam().expectedIndex;
    const QString result = showBox(call, [index](frmMessageBox& box) {
        QPushButton* expected = box.button(index);
        EXPECT_TRUE(expected->isDefault());
        // With two buttons, 1 - index is the other one: 0 gives 1 and 1 gives 0.
        EXPECT_FALSE(box.button(1 - index)->isDefault());
        EXPECT_EQ(box.focusWidget(), expected);
        // The key goes to whatever has the focus, as a real key press would, so the result depends
        // on focus and default agreeing.
        QTest::keyClick(box.focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(result, call.buttons[GetParam().expectedIndex]);
}

// 0 and 1 both lead to index 0, and 2 leads to index 1.
INSTANTIATE_TEST_SUITE_P(ZeroAndOneMeanTheFirst, frmMessageBoxDefault,
                         ::testing::Values(DefaultCase{0, 0}, DefaultCase{1, 0},
                                           DefaultCase{2, 1}));

TEST(frmMessageBox, EnterOnTheDialogItselfPressesTheDefault)
{
    Call call;
    call.buttons = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    // The third button, index 2. The key is sent to the dialog and not to a button, so it is the
    // default that has to be found and pressed.
    call.defaultButton = 3;
    EXPECT_EQ(showBox(call, [](frmMessageBox& box) { QTest::keyClick(&box, Qt::Key_Enter); }),
              QStringLiteral("C"));
}

TEST(frmMessageBox, OnlyAButtonEndsTheBox)
{
    Call call;
    call.buttons = {QStringLiteral("OK")};
    const QString result = showBox(call, [](frmMessageBox& box) {
        // close() returns false when the close event is refused.
        EXPECT_FALSE(box.close());
        EXPECT_TRUE(box.isVisible());
        box.windowHandle()->close(); // the way the window manager's close box arrives
        QTest::keyClick(&box, Qt::Key_Escape);
        QTest::keyClick(box.focusWidget(), Qt::Key_Escape);
        QTest::keyClick(&box, Qt::Key_F4, Qt::AltModifier);
        // reject() is what Escape leads to in a QDialog, so it is called directly as well and must
        // leave the box open.
        box.reject();
        // Delivers whatever is still queued, so that a delayed close would be seen by the next
        // check.
        QCoreApplication::processEvents();
        EXPECT_TRUE(box.isVisible());
        EXPECT_FALSE(box.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QTest::mouseClick(box.button(0), Qt::LeftButton);
    });
    EXPECT_EQ(result, QStringLiteral("OK"));
}

TEST(frmMessageBox, ShortPromptAndOneCaptionKeepTheDesignedSize)
{
    Call call;
    call.icon = 22;
    showBox(call, [](frmMessageBox& box) {
        EXPECT_EQ(box.size(), QSize(kDesignedClientWidth, kDesignedClientHeight));
        QPushButton* ok = box.button(0);
        // 870 / 15 = 58 and 390 / 15 = 26.
        EXPECT_EQ(ok->size(), QSize(58, 26)); // 870 x 390 twips
        // Centred within the rounding and the design's own 100-twip offset.
        const int centre = ok->geometry().center().x();
        // The middle of the box is 304 / 2 = 152, so 144 to 160 is accepted. The 100 twips alone
        // make 6.7 pixels, and rounding takes up the rest.
        EXPECT_NEAR(centre, box.width() / 2, 8);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
}

TEST(frmMessageBox, LongPromptMakesTheBoxTallerButNotWider)
{
    Call call;
    call.icon = 8;
    // Adds twelve lines to the first one, far more than the designed height can show.
    for (int i = 0; i < 12; ++i)
        call.prompt +=
            QStringLiteral("\r\nThe key 'plate 7, well B3' occurs twice in run-%1.xls.").arg(i);
    showBox(call, [](frmMessageBox& box) {
        QLabel* prompt = promptOf(box);
        EXPECT_EQ(box.width(), kDesignedClientWidth);
        EXPECT_GT(box.height(), 12 * QFontMetrics(prompt->font()).height());
        // heightForWidth() is the height the wrapped text needs at the label's actual width, so no
        // line is cut off.
        EXPECT_GE(prompt->height(), prompt->heightForWidth(prompt->width()));
        EXPECT_LE(prompt->geometry().right(), box.width());
        for (int i = 0; i < box.buttonCount(); ++i) {
            // bottom() is the last row inside the prompt, so starting 13 further down leaves at
            // least 12 free rows above the buttons.
            EXPECT_GE(box.button(i)->y(), prompt->geometry().bottom() + 13);
            EXPECT_LE(box.button(i)->geometry().bottom(), box.height());
        }
        QTest::mouseClick(box.button(0), Qt::LeftButton);
    });
}

TEST(frmMessageBox, ManyCaptionsWidenTheBoxAndEveryCaptionFits)
{
    Call call;
    // Removes the default "OK", which would otherwise be an eighth button.
    call.buttons.clear();
    for (int i = 1; i <= 7; ++i)
        call.buttons << QStringLiteral("Replace file %1").arg(i);
    showBox(call, [&call](frmMessageBox& box) {
        EXPECT_GT(box.width(), kDesignedClientWidth);
        const int last = box.buttonCount() - 1;
        // 105 / 15 = 7. Once the buttons need the full width the row starts at this margin, and
        // the same 7 pixels are kept free on the right.
        EXPECT_EQ(box.button(0)->x(), 7); // not shifted: 105 twips
        EXPECT_LE(box.button(last)->geometry().right(), box.width() - 7);
        for (int i = 0; i < box.buttonCount(); ++i) {
            QPushButton* b = box.button(i);
            // The buttons share one width, so the longest caption sets it for the whole row. One
            // pixel less than the size hint is allowed for rounding.
            EXPECT_EQ(b->width(), box.button(0)->width());
            EXPECT_GE(b->width(), b->sizeHint().width() - 1) << call.buttons[i].toStdString();
            if (i > 0) { // 200 twips apart
                // Subtracting right() and 1 gives the free pixels between two buttons: with one
                // ending at pixel 64 and the next starting at 78, that is 78 - 64 - 1 = 13. The
                // exact value is 200 / 15 = 13.3.
                EXPECT_NEAR(b->x() - box.button(i - 1)->geometry().right() - 1, 13, 1);
            }
        }
        QTest::mouseClick(box.button(last), Qt::LeftButton);
    });
}

TEST(frmMessageBox, WithoutIconThePromptStartsNearTheEdge)
{
    Call call;
    showBox(call, [](frmMessageBox& box) {
        EXPECT_FALSE(box.findChild<QLabel*>(QStringLiteral("imgIcon"))->isVisible());
        EXPECT_EQ(promptOf(box)->x(), 10); // 150 twips
        QTest::mouseClick(box.button(0), Qt::LeftButton);
    });
    // The same call again with an icon, so the icon alone accounts for the prompt moving from 10
    // to 59 (885 / 15).
    call.icon = 13;
    showBox(call, [](frmMessageBox& box) {
        auto* icon = box.findChild<QLabel*>(QStringLiteral("imgIcon"));
        EXPECT_TRUE(icon->isVisible());
        EXPECT_EQ(icon->pixmap().size(), QSize(32, 32));
        EXPECT_EQ(icon->pos(), QPoint(12, 14));
        EXPECT_EQ(promptOf(box)->x(), 59); // 885 twips
        EXPECT_FALSE(promptOf(box)->isHidden());
        // These two labels stay hidden while the box is open. The prompt is shown by txtMessage,
        // so a lookup by the similar name would find the wrong label.
        EXPECT_TRUE(box.findChild<QLabel*>(QStringLiteral("lblMessage"))->isHidden());
        EXPECT_TRUE(box.findChild<QLabel*>(QStringLiteral("lblButtons"))->isHidden());
        QTest::mouseClick(box.button(0), Qt::LeftButton);
    });
}

TEST(frmMessageBox, MissingTitleReadsMessage)
{
    Call call;
    // A null title is replaced by a fixed word, so the window does not end up without a caption.
    call.title = QString();
    showBox(call, [](frmMessageBox& box) {
        EXPECT_EQ(box.windowTitle(), QStringLiteral("Message"));
        QTest::mouseClick(box.button(0), Qt::LeftButton);
    });
}

TEST(frmMessageBox, NoCaptionsLeaveOneEmptyButton)
{
    Call call;
    call.buttons.clear();
    const QString result = showBox(call, [](frmMessageBox& box) {
        // One button is kept even for an empty list, because without it nothing could end the box.
        // Its empty caption is then the result.
        EXPECT_EQ(box.buttonCount(), 1);
        EXPECT_TRUE(box.button(0)->text().isEmpty());
        QTest::mouseClick(box.button(0), Qt::LeftButton);
    });
    EXPECT_TRUE(result.isEmpty());
}

TEST(frmMessageBox, PromptCanBeCopiedButNotChanged)
{
    Call call;
    call.prompt = QStringLiteral("Process finished!\r\nSee out.xls");
    // Emptied first, so that the text found later can have come from nowhere but the copy in this
    // test.
    QApplication::clipboard()->clear();
    showBox(call, [&call](frmMessageBox& box) {
        QLabel* prompt = promptOf(box);
        // prompt() keeps the text as it was passed in, with "\r\n", while the label shows plain
        // "\n". Comparing one with the other would fail.
        EXPECT_EQ(box.prompt(), call.prompt);
        // The prompt can be reached with the Tab key, which makes selecting and copying possible
        // without a mouse.
        EXPECT_NE(prompt->focusPolicy() & Qt::TabFocus, 0);
        prompt->setFocus();
        // Typing, deleting and pasting go straight to the prompt while it has the focus, and the
        // text has to come through unchanged.
        QTest::keyClicks(prompt, QStringLiteral("typed"));
        QTest::keyClick(prompt, Qt::Key_Backspace);
        QTest::keyClick(prompt, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(prompt->text(), QStringLiteral("Process finished!\nSee out.xls"));
        QTest::keyClick(prompt, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(prompt->selectedText().size(), prompt->text().size());
        QTest::keyClick(prompt, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), prompt->text());
        EXPECT_EQ(box.prompt(), call.prompt);
        QTest::mouseClick(box.button(0), Qt::LeftButton);
    });
}

TEST(frmMessageBox, PlaysTheSoundOfItsCodeBeforeWaiting)
{
    // Set up before the box so that the request for a sound is recorded.
    RecordingSounds sounds;
    Call call;
    call.sound = 6;
    showBox(call, [&sounds](frmMessageBox& box) {
        // Checked while the box is still open, which shows that the sound is asked for before an
        // answer is given.
        EXPECT_EQ(sounds.asked, QStringList{QStringLiteral("dialog-question")});
        QTest::mouseClick(box.button(0), Qt::LeftButton);
    });
    call.sound = 0;
    // The list grows from box to box, so it is emptied before the check that code 0 plays nothing.
    sounds.asked.clear();
    showBox(call, [](frmMessageBox& box) { QTest::mouseClick(box.button(0), Qt::LeftButton); });
    EXPECT_TRUE(sounds.asked.isEmpty());
}

// A set of arguments with one bad value in it, and the error number that value should raise.
struct ErrorCase {
    int defaultButton;
    int icon;
    int sound;
    int number;
};

class frmMessageBoxErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(frmMessageBoxErrors, BadArgumentsFailBeforeTheBoxOpens)
{
    RecordingSounds sounds;
    // Installed even though no box is expected: it would record one that opened after all, and the
    // list of seen texts would no longer be empty.
    MessageBoxAnswerer answerer;
    frmMessageBox box;
    try {
        box.ShowMsgBox(QStringLiteral("?"), {QStringLiteral("A"), QStringLiteral("B")}, kTitle,
                       GetParam().icon, GetParam().defaultButton, GetParam().sound);
        // Reached only when ShowMsgBox() returns normally, so a missing error cannot pass
        // unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const AppError& error) {
        EXPECT_EQ(error.number(), GetParam().number);
    }
    EXPECT_FALSE(box.isVisible());
    EXPECT_TRUE(answerer.seenTexts().isEmpty());
    // The cases ask for a sound, yet none may be requested: the arguments are checked before
    // anything is heard or shown.
    EXPECT_TRUE(sounds.asked.isEmpty());
}

// With two buttons, a default of 3 is too high and -1 too low, and both give 340. Icon 99 gives
// 326. A sound of 40000 lies beyond 32767, the largest signed 16-bit value, and counts as an
// overflow.
INSTANTIATE_TEST_SUITE_P(Errors, frmMessageBoxErrors,
                         ::testing::Values(ErrorCase{3, 0, 1, 340}, ErrorCase{-1, 0, 1, 340},
                                           ErrorCase{1, 99, 1, 326},
                                           ErrorCase{1, 0, 40000, ErrorNumber::Overflow}));

TEST(frmMessageBox, EnableCloseButtonTogglesTheCloseBox)
{
    QWidget window;
    // Declared after its parent so that it is destroyed first; in the opposite order the parent
    // would try to delete an object on the stack.
    QWidget child(&window);
    // -1 reports that there is no window to change, for a null pointer as well as for a child
    // widget, and 0 reports success. The flag is then checked in both directions.
    EXPECT_EQ(frmMessageBox::EnableCloseButton(nullptr, false), -1);
    EXPECT_EQ(frmMessageBox::EnableCloseButton(&child, false), -1);
    EXPECT_EQ(frmMessageBox::EnableCloseButton(&window, false), 0);
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(frmMessageBox::EnableCloseButton(&window, true), 0);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
}

} // namespace
} // namespace pelgro
