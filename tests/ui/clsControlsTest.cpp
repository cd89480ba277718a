/*
 * Option groups and lists are built from real Qt widgets, and the shared clsControls helper is run
 * on them. The option tests read and set the selected radio button of a frame by position, object
 * name, caption or tag, and check that other frames are left alone. The list tests fill list
 * widgets and combo boxes from arrays and then select entries by text or item data. Positions
 * depend on the order in which widgets are created, so the order of the setup lines matters.
 */
#include "ui/clsControls.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "support/AppError.h"

namespace pelgro {
namespace {

// Gives each way of finding an option its own text: for "B" the caption is "B", the object name
// "optB" and the tag "b", so a test can tell which one was compared. The frame owns the button.
QRadioButton* option(QWidget* frame, const char* caption)
{
    auto* button = new QRadioButton(QString::fromUtf8(caption), frame);
    button->setObjectName(QStringLiteral("opt") + QString::fromUtf8(caption));
    button->setProperty("Tag", QString::fromUtf8(caption).toLower());
    return button;
}

QStringList entries(QListWidget& list)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts << list.item(i)->text();
    return texts;
}

const clsControls& controls()
{
    return GetControlsHelper();
}

TEST(clsControls, SharedInstanceIsOne)
{
    EXPECT_EQ(&GetControlsHelper(), &GetControlsHelper());
}

// The parameter is true when option A is created before option B.
class clsControlsOrder : public ::testing::TestWithParam<bool> {};

// Positions count from the end of the window order, so they depend on which option was
// created first.
TEST_P(clsControlsOrder, SelectedOptionByEveryMode)
{
    const bool aFirst = GetParam();
    QWidget window;
    auto* fra = new QGroupBox(QStringLiteral("Mode"), &window);
    // Creation order is the order under test, so A is made either here or after B, and stays null
    // in between.
    QRadioButton* a = aFirst ? option(fra, "A") : nullptr;
    QRadioButton* b = option(fra, "B");
    if (!aFirst)
        a = option(fra, "A");
    b->setChecked(true);

    EXPECT_EQ(controls().GetSelectedOption(fra, 3), Value("B"));
    // Counted from the end, B is 1 when it was created last and 2 when A came after it.
    EXPECT_EQ(controls().GetSelectedOption(fra, 1), Value(aFirst ? 1 : 2));
    EXPECT_EQ(controls().GetSelectedOption(fra, 2), Value("optB"));
    EXPECT_EQ(controls().GetSelectedOption(fra, 4), Value("b"));
    // Modes 1 to 4 stand for position, name, caption and tag; numbers outside them give an empty
    // value, not an error.
    EXPECT_TRUE(controls().GetSelectedOption(fra, 5).isEmpty());
    EXPECT_TRUE(controls().GetSelectedOption(fra, 0).isEmpty());
    EXPECT_EQ(controls().GetSelectedOptionControl(fra), b);
    EXPECT_FALSE(a->isChecked());
}

INSTANTIATE_TEST_SUITE_P(BothOrders, clsControlsOrder, ::testing::Bool());

TEST(clsControls, NothingSelectedGivesEmptyInEveryMode)
{
    QWidget window;
    auto* fra = new QGroupBox(&window);
    option(fra, "A");
    option(fra, "B");
    for (int mode = 1; mode <= 5; ++mode)
        EXPECT_TRUE(controls().GetSelectedOption(fra, mode).isEmpty()) << mode;
    EXPECT_EQ(controls().GetSelectedOptionControl(fra), nullptr);
}

TEST(clsControls, LabelIsSkippedWhenCountingButDisabledWithTheFrame)
{
    QWidget window;
    auto* fra = new QGroupBox(&window);
    QRadioButton* a = option(fra, "A");
    auto* lbl = new QLabel(QStringLiteral("Pick one"), fra);
    option(fra, "B");
    a->setChecked(true);

    EXPECT_EQ(controls().GetSelectedOption(fra, 1), Value(2)); // B, then A; the label uncounted
    EXPECT_EQ(controls().GetSelectedOption(fra, 3), Value("A"));
    // Disabling reaches the label that counting passes over. The frame itself stays enabled, so
    // the children are switched one by one and do not merely inherit the state.
    controls().EnableFrame(fra, false);
    EXPECT_FALSE(lbl->isEnabled());
    EXPECT_FALSE(a->isEnabled());
    EXPECT_TRUE(fra->isEnabled());
    controls().EnableFrame(fra, true);
    EXPECT_TRUE(lbl->isEnabled());
}

TEST(clsControls, UnknownCaptionSelectsNothing)
{
    QWidget window;
    auto* fra = new QGroupBox(&window);
    QRadioButton* a = option(fra, "A");
    QRadioButton* b = option(fra, "B");
    b->setChecked(true);
    // Set up after B is checked, so it counts only what the two failed calls below do to A.
    QSignalSpy toggled(a, &QRadioButton::toggled);

    EXPECT_FALSE(controls().SetSelectedOption(Value("C"), fra, 3));
    // The tag of A is "a", so this also shows that mode 3 does not look at tags.
    EXPECT_FALSE(controls().SetSelectedOption(Value("a"), fra, 3)); // exact comparison
    EXPECT_FALSE(a->isChecked());
    EXPECT_TRUE(b->isChecked());
    EXPECT_EQ(toggled.count(), 0);
}

TEST(clsControls, SelectingByCaptionRunsTheClickBehaviour)
{
    QWidget window;
    auto* fra = new QGroupBox(&window);
    QRadioButton* a = option(fra, "A");
    QRadioButton* b = option(fra, "B");
    b->setChecked(true);
    // Qt emits clicked() for a click but not for setChecked(), so a count of 1 proves that the
    // click path ran.
    QSignalSpy clicked(a, &QRadioButton::clicked);

    EXPECT_TRUE(controls().SetSelectedOption(Value("A"), fra, 3));
    EXPECT_TRUE(a->isChecked());
    EXPECT_FALSE(b->isChecked());
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_TRUE(controls().SetSelectedOption(Value("A"), fra, 3)); // already selected
    EXPECT_EQ(clicked.count(), 1);
}

TEST(clsControls, SelectingByNameTagAndControl)
{
    QWidget window;
    auto* fra = new QGroupBox(&window);
    QRadioButton* a = option(fra, "A");
    QRadioButton* b = option(fra, "B");
    auto* other = new QGroupBox(&window);
    QRadioButton* c = option(other, "C");

    EXPECT_TRUE(controls().SetSelectedOption(Value("optA"), fra, 2));
    EXPECT_TRUE(a->isChecked());
    EXPECT_TRUE(controls().SetSelectedOption(Value("b"), fra, 4));
    EXPECT_TRUE(b->isChecked());
    // The tag is now a number, not text. A is checked again first, so that finding B checked
    // afterwards is a real change.
    b->setProperty("Tag", 7);
    a->setChecked(true);
    EXPECT_TRUE(controls().SetSelectedOption(Value(7), fra, 4)); // the tag as text
    EXPECT_TRUE(b->isChecked());
    EXPECT_TRUE(controls().SetSelectedOptionControl(a, fra));
    EXPECT_TRUE(a->isChecked());
    // C sits in the other frame; it is refused and also left unchecked.
    EXPECT_FALSE(controls().SetSelectedOptionControl(c, fra)); // not in that frame
    EXPECT_FALSE(c->isChecked());
    // An unknown mode is refused even though the value would match by name.
    EXPECT_FALSE(controls().SetSelectedOption(Value("optA"), fra, 5));
    EXPECT_FALSE(controls().SetSelectedOption(Value("optA"), fra, 9));
}

// Setting by position counts every control of the window from its end, not only the
// frame's: window order fraA, A1, A2, fraB, B1, B2 gives A2 position 4 and A1 position 5.
TEST(clsControls, SettingByPositionCountsTheWholeWindow)
{
    QWidget window;
    auto* fraA = new QGroupBox(&window);
    QRadioButton* a1 = option(fraA, "A1");
    QRadioButton* a2 = option(fraA, "A2");
    auto* fraB = new QGroupBox(&window);
    option(fraB, "B1");
    option(fraB, "B2");

    // Position 1 in the whole window is B2, which is outside fraA, so nothing is selected.
    EXPECT_FALSE(controls().SetSelectedOption(Value(1), fraA, 1));
    EXPECT_FALSE(a1->isChecked() || a2->isChecked());
    EXPECT_TRUE(controls().SetSelectedOption(Value(4), fraA, 1));
    EXPECT_TRUE(a2->isChecked());
    // The same option has two positions: A2 is 4 when setting, with B2, B1 and fraB counted before
    // it, but 1 when reading within fraA. A position that was read can therefore not be passed
    // back to set it.
    EXPECT_EQ(controls().GetSelectedOption(fraA, 1), Value(1)); // reading counts the frame's
    // A position given as text is converted to a number: "5" reaches A1.
    EXPECT_TRUE(controls().SetSelectedOption(Value("5"), fraA, 1));
    EXPECT_TRUE(a1->isChecked());
    EXPECT_EQ(controls().GetSelectedOption(fraA, 1), Value(2));
    // A position that is no number ends the walk at the frame's first control, still true.
    EXPECT_TRUE(controls().SetSelectedOption(Value("first"), fraA, 1));
    EXPECT_TRUE(a1->isChecked());
}

TEST(clsControls, ControlsWithoutACaptionAreNotCountedWhenSettingByCaption)
{
    QWidget window;
    auto* fra = new QGroupBox(&window);
    QRadioButton* a = option(fra, "A");
    // Created last, so a walk from the end of the window order comes to it before A.
    new QLineEdit(fra); // no caption: skipped
    EXPECT_TRUE(controls().SetSelectedOption(Value("A"), fra, 3));
    EXPECT_TRUE(a->isChecked());
}

TEST(clsControls, NestedFrameIsLeftAlone)
{
    QWidget window;
    auto* outer = new QGroupBox(&window);
    QRadioButton* a = option(outer, "A");
    auto* inner = new QGroupBox(outer);
    QRadioButton* c = option(inner, "C");
    auto* d = option(inner, "D");
    // C is checked and D is disabled inside the inner frame, so that any reach from the outer
    // frame into it would show.
    c->setChecked(true);
    d->setEnabled(false);

    EXPECT_TRUE(controls().GetSelectedOption(outer, 3).isEmpty()); // C belongs to inner
    EXPECT_FALSE(controls().SetSelectedOption(Value("D"), outer, 3));

    controls().EnableFrame(outer, false);
    EXPECT_FALSE(a->isEnabled());
    // isEnabledTo() looks only at the states below the given ancestor, so this shows that the
    // inner frame was disabled itself and not through a parent.
    EXPECT_FALSE(inner->isEnabledTo(outer));
    EXPECT_TRUE(c->isEnabledTo(inner)); // greyed only through its frame, not by itself
    controls().EnableFrame(outer, true);
    EXPECT_TRUE(a->isEnabled());
    EXPECT_TRUE(c->isEnabled());
    EXPECT_FALSE(d->isEnabled()); // its own state stays
}

TEST(clsControls, ArrayToListSkipsEmptyTexts)
{
    QListWidget list;
    // The empty text in the middle adds no row, so the list ends with two entries, not three.
    controls().ArrayToList(&list, Value::array({Value("x"), Value(""), Value("y")}));
    EXPECT_EQ(entries(list), (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
}

TEST(clsControls, ArrayToListKeepsItemDataByIndex)
{
    QComboBox combo;
    // Data is matched by position in the source array, not by row: "x" takes 10, the skipped empty
    // text uses up 20, and the 3.0 in row 1 takes 30.
    controls().ArrayToList(&combo, Value::array({Value("x"), Value(""), Value(3.0)}),
                           Value::array({Value(10), Value(20), Value(30)}));
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(1), QStringLiteral("3"));
    EXPECT_EQ(combo.itemData(0).toInt(), 10);
    EXPECT_EQ(combo.itemData(1).toInt(), 30);
}

TEST(clsControls, ArrayToListWithNothingOrTheWrongWidget)
{
    QListWidget list;
    // A missing array and an empty one both add nothing and raise no error.
    controls().ArrayToList(&list);
    controls().ArrayToList(&list, Value::array({}));
    EXPECT_EQ(list.count(), 0);
    QLineEdit edit;
    // Caught by hand instead of with EXPECT_THROW, because the error number has to be read as
    // well.
    try {
        controls().ArrayToList(&edit, Value::array({Value("x")}));
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrorNumber::NoSuchProperty);
    }
    // A single value is not accepted in place of an array.
    EXPECT_THROW(controls().ArrayToList(&list, Value("x")), AppError);
    // There is one data value for two texts, so "x" succeeds and the lookup for "y" fails.
    EXPECT_THROW(controls().ArrayToList(&list, Value::array({Value("x"), Value("y")}),
                                        Value::array({Value(1)})),
                 AppError);
    // Each entry is added before its item data is set, so "y" stands though its data failed.
    EXPECT_EQ(entries(list), (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
}

TEST(clsControls, SelectInListByTextOrItemData)
{
    QListWidget list;
    controls().ArrayToList(&list, Value::array({Value("a"), Value("b"), Value("c"), Value("b")}),
                           Value::array({Value(1), Value(2), Value(1), Value(3)}));
    // "b" stands in rows 1 and 3; a search by text stops at the first.
    EXPECT_TRUE(controls().SelectInList(&list, QStringLiteral("b")));
    EXPECT_EQ(list.currentRow(), 1); // the first equal entry
    // The result is true although no entry matched, so only the current row tells whether
    // something was found.
    EXPECT_TRUE(controls().SelectInList(&list, QStringLiteral("B")));
    EXPECT_EQ(list.currentRow(), 1); // exact comparison: unchanged
    // With no text given the item data decides. Rows 0 and 2 both hold 1, and the later one ends
    // up selected.
    EXPECT_TRUE(controls().SelectInList(&list, QString(), Value(1)));
    EXPECT_EQ(list.currentRow(), 2); // the last entry with that item data

    QListWidget plain;
    controls().ArrayToList(&plain, Value::array({Value("x"), Value("y")}));
    // Both rows count as 0, so the last-match rule picks row 1.
    EXPECT_TRUE(controls().SelectInList(&plain, QString(), Value(0)));
    EXPECT_EQ(plain.currentRow(), 1); // entries without item data have 0

    QComboBox combo;
    combo.setEditable(true);
    combo.addItems({QStringLiteral("a"), QStringLiteral("b")});
    combo.setEditText(QStringLiteral("typed"));
    // On an editable combo box, a text that is not in the list clears what was typed instead of
    // leaving it.
    EXPECT_TRUE(controls().SelectInList(&combo, QStringLiteral("missing")));
    EXPECT_TRUE(combo.currentText().isEmpty());
}

} // namespace
} // namespace pelgro
