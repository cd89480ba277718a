/*
 * Drives the options dialog through simulated clicks and checks what its general and structure
 * tabs then leave in the settings store. Each test first saves a starting state, opens the dialog
 * over a small sample folder, acts on its widgets from a callback while it is open, and reads the
 * settings again after it has closed. Message boxes, the save dialog and the opening of documents
 * go to recording replacements, so their texts and arguments can be checked too. Answers to
 * message boxes must be given before the step that raises them, as the dialog waits for them.
 */
#include "ui/frmOptions.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "MessageBoxAnswerer.h"
#include "WindowsTestSupport.h"
#include "app/services/basFuncs.h"
#include "app/settings/basSettings.h"
#include "support/AppError.h"
#include "testing/TestWorkbooks.h"
#include "ui/GuiPrompts.h"

namespace pelgro {
namespace {

using namespace basSettings;

// Stands between the names of a stored column list: Plate and Well are kept as "Plate<-- -->Well".
const QString kSeparator = QStringLiteral("<-- -->");

// The default text tells a key that was never written from one that was stored empty, a difference
// the test of the data column in another case relies on.
QString Structure(const QString& key)
{
    return GetSetting(kFileStructureSection, key, QStringLiteral("(absent)"));
}

// Keeps the order of the names, which is also the order the dialog's list shows.
void SaveStructure(const QString& key, const QStringList& names)
{
    SaveSetting(kFileStructureSection, key, names.join(kSeparator));
}

QStringList Texts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

// Goes by the selection and not by the current row, which Qt tracks separately and which can
// remain set when nothing is selected. Returns -1 for no selection.
int SelectedRow(const QListWidget* list)
{
    const auto selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.constFirst());
}

// Holds the sample workbook, the replacements for user interaction and the records they fill.
// Column settings are not set up here, so each test that depends on them saves its own before it
// calls Open.
class frmOptionsTest : public testing::WindowsTest {
protected:
    void SetUp() override
    {
        WindowsTest::SetUp();
        setUserPrompts(&prompts);
        SetSendEmailOnError(0);
        SetProcessMode(kFolderMode);
        testing::SheetSpec data{QStringLiteral("data"), {}};
        data.rows.push_back({QStringLiteral("12/05/2002 10:31:08")});
        // Four headings; together with the dialog's own columns, such as Filename, Date and
        // day_num, they make up the seven entries that a later test counts in the list of
        // available columns.
        data.rows.push_back({QStringLiteral("Plate"), QStringLiteral("Well"),
                             QStringLiteral("Compound ID"), QStringLiteral("Delta OD")});
        data.rows.push_back({1, QStringLiteral("A01"), QStringLiteral("CMP-1"), 0.5});
        testing::writeWorkbooks({{Scratch(QStringLiteral("screen/day1/P1-1-1.xls")), {data}}});
    }

    // Opens the dialog over the screen folder and runs action while it is open; a dialog
    // that action leaves open is closed afterwards, as its close box would.
    void Open(const std::function<void(frmOptions&)>& action)
    {
        // Set up before ShowOptions, which returns only once the dialog is closed; the callback is
        // the one place where action can reach the open dialog.
        testing::ModalDriver driver("pelgro::frmOptions");
        driver.onOpen([&action](QDialog* dialog) {
            action(*static_cast<frmOptions*>(dialog));
            if (dialog->isVisible())
                dialog->reject();
        });
        frmOptions dialog;
        // Records title, initial path, filters and suffix in this order, one list per call, and
        // answers with whatever saveDialogAnswer holds at that moment, so a test can change the
        // answer between two clicks.
        dialog.setSaveFileDialog([this](QWidget*, const QString& title, const QString& initial,
                                        const QStringList& filters, const QString& suffix) {
            saveDialogCalls.append(
                QStringList{title, initial, filters.join(QLatin1Char(';')), suffix});
            return saveDialogAnswer;
        });
        dialog.setDocumentOpener([this](const QString& path) { opened.append(path); });
        dialog.ShowOptions(Scratch(QStringLiteral("screen")), {}, nullptr);
        // Without this count, a dialog that never opened would let a test pass whose expectations
        // all sit inside action.
        EXPECT_EQ(driver.served(), 1);
    }

    // Reports a missing widget by name. It returns a pointer, so the ASSERT macros, which return
    // nothing, cannot be used.
    template <typename W> static W* Child(frmOptions& dialog, const char* name)
    {
        W* widget = dialog.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    static void ShowStructureTab(frmOptions& dialog)
    {
        Child<QTabWidget>(dialog, "tabOptions")->setCurrentIndex(1);
        // The lists need their layout before ClickItem can work out where an entry lies on the
        // screen.
        QCoreApplication::processEvents();
    }

    // Clicks with the mouse, so the selection changes as it does for a user. The text must occur
    // exactly once. Scrolling comes first because the item's rectangle is relative to the
    // viewport, and a click on an entry outside the visible part would miss it. A failed assertion
    // leaves only this helper, not the test that called it.
    static void ClickItem(QListWidget* list, const QString& text)
    {
        const auto found = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        list->scrollToItem(found.constFirst());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(found.constFirst()).center());
    }

    // Looks the widget up as QAbstractButton, so one helper serves push buttons, tool buttons,
    // check boxes and radio buttons.
    static void Click(frmOptions& dialog, const char* name)
    {
        testing::ClickButton(Child<QAbstractButton>(dialog, name));
    }

    GuiPrompts prompts;
    MessageBoxAnswerer answerer;
    QList<QStringList> saveDialogCalls;
    // An empty string stands for a cancelled dialog.
    QString saveDialogAnswer;
    QStringList opened;
};

TEST_F(frmOptionsTest, OkStoresBothTabs)
{
    // The stored state is the opposite of what is chosen below: method by name, replacing on. A
    // setting that OK failed to write would therefore show up in the checks.
    SetOutputFileMethod(kOutputByConstantName);
    SetOutputFilePath(Scratch(QStringLiteral("out/old.xls")));
    SetAutoReplace(1);
    SaveStructure(QStringLiteral("Keys Columns"),
                  {QStringLiteral("Plate"), QStringLiteral("Well")});
    SaveStructure(QStringLiteral("Output Columns"), {QStringLiteral("Plate")});

    Open([this](frmOptions& dialog) {
        Click(dialog, "optOutputFileByFolder");
        Child<QLineEdit>(dialog, "txtFilename")->setText(QStringLiteral("all.xls"));
        Click(dialog, "optAutoReplaceFalse");
        // The box starts ticked although this test stores nothing for it, so the click clears it
        // and 0 is expected afterwards.
        Click(dialog, "chkLaunchOutputFile");
        // The fixture has switched mail off, so one click turns it on.
        Click(dialog, "chkErrMail");
        Child<QLineEdit>(dialog, "txtEmailAddress")->setText(QStringLiteral("lab@example.org"));
        ShowStructureTab(dialog);
        // Nothing is selected in the output list, so the column goes to its end, after Plate. The
        // same holds for Filename in the key list below.
        ClickItem(Child<QListWidget>(dialog, "lstAvailableCols"), QStringLiteral("Compound ID"));
        Click(dialog, "cmdToOutput");
        ClickItem(Child<QListWidget>(dialog, "lstAvailableCols"), QStringLiteral("Filename"));
        Click(dialog, "cmdToKeys");
        Click(dialog, "cmdOK");
        EXPECT_FALSE(dialog.isVisible());
    });

    EXPECT_EQ(GetOutputFileMethod(), kOutputByFolder);
    EXPECT_EQ(GetOutputFile(), QStringLiteral("all.xls"));
    EXPECT_EQ(GetAutoReplace(), 0);
    EXPECT_EQ(GetLaunchOutputFile(), 0);
    EXPECT_EQ(GetSendEmailOnError(), 1);
    EXPECT_EQ(GetErrorEmailAddress(), QStringLiteral("lab@example.org"));
    EXPECT_EQ(GetLastPath(), Scratch(QStringLiteral("screen")));
    EXPECT_EQ(Structure(QStringLiteral("Keys Columns")),
              QStringLiteral("Plate<-- -->Well<-- -->Filename"));
    EXPECT_EQ(Structure(QStringLiteral("Output Columns")),
              QStringLiteral("Plate<-- -->Compound ID"));
    // No data column was saved and none is picked above, so this value is the dialog's own choice
    // from the sample's headings.
    EXPECT_EQ(Structure(QStringLiteral("Data Column")), QStringLiteral("Delta OD"));
    EXPECT_TRUE(answerer.failures().isEmpty()) << answerer.failures().join(u'\n').toStdString();
}

// The replace pair sits in a frame inside the output pair's frame; a click on one pair must
// leave the other as it was, and OK must store the output method that is shown.
TEST_F(frmOptionsTest, EachOptionPairKeepsExactlyOneSelectedInEveryClickOrder)
{
    const char* const outputPair[] = {"optOutputFileByFolder", "optOutputFileByName"};
    const char* const replacePair[] = {"optAutoReplaceFalse", "optAutoReplaceTrue"};
    std::vector<const char*> order{outputPair[0], outputPair[1], replacePair[0], replacePair[1]};
    // next_permutation visits every order only when it starts from the smallest one. Sorting and
    // stepping must use the same comparison, and it has to compare the characters, since the order
    // of the bare pointers is not fixed.
    std::sort(order.begin(), order.end(),
              [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
    SaveStructure(QStringLiteral("Output Columns"), {QStringLiteral("Well")});
    SaveStructure(QStringLiteral("Keys Columns"), {QStringLiteral("Well")});
    const QString typed = Scratch(QStringLiteral("typed/out.xls"));
    // Counts the orders tried and, by being even or odd, varies the settings each of them starts
    // from.
    int round = 0;
    do {
        const std::string trace =
            std::accumulate(order.begin(), order.end(), std::string(),
                            [](std::string all, const char* name) { return all + name + " "; });
        SCOPED_TRACE(trace);
        // Start from the method the order ends away from, so that OK has to change it.
        SetOutputFileMethod(round % 2 == 0 ? kOutputByFolder : kOutputByConstantName);
        SetOutputFile(QStringLiteral("folder.xls"));
        SetOutputFilePath(Scratch(QStringLiteral("stored.xls")));
        SetAutoReplace(static_cast<std::int16_t>(round % 2));
        ++round;
        // The button last clicked in each pair, null until that pair has had its first click. Each
        // order contains all four buttons, so both are set by the time OK is clicked.
        const char* lastOutput = nullptr;
        const char* lastReplace = nullptr;
        QString shownFilename;
        Open([&](frmOptions& dialog) {
            for (const char* name : order) {
                Click(dialog, name);
                // The string_view makes the search compare text; two plain pointers would be
                // compared by address.
                const bool isOutput = std::find(std::begin(outputPair), std::end(outputPair),
                                                std::string_view(name)) != std::end(outputPair);
                (isOutput ? lastOutput : lastReplace) = name;
                // The path is typed right after the choice by name, so it is in the box at OK
                // whenever that method is the last one chosen.
                if (name == std::string_view("optOutputFileByName"))
                    Child<QLineEdit>(dialog, "txtOutputFile")->setText(typed);
                // Both pairs are checked after each click, not just the one clicked. If the four
                // buttons formed a single exclusive group, choosing a replace option would clear
                // the output choice, and the count for that pair would drop to 0.
                for (const auto* pair : {outputPair, replacePair}) {
                    int on = 0;
                    for (int i = 0; i < 2; ++i)
                        on += Child<QRadioButton>(dialog, pair[i])->isChecked() ? 1 : 0;
                    EXPECT_EQ(on, 1) << "after " << name << ", pair of " << pair[0];
                }
                if (lastOutput) {
                    EXPECT_TRUE(Child<QRadioButton>(dialog, lastOutput)->isChecked()) << name;
                }
                if (lastReplace) {
                    EXPECT_TRUE(Child<QRadioButton>(dialog, lastReplace)->isChecked()) << name;
                }
            }
            // Taken before OK, while the dialog still exists: with the method by folder, the name
            // to be stored is the one the box shows.
            shownFilename = Child<QLineEdit>(dialog, "txtFilename")->text();
            Click(dialog, "cmdOK");
            EXPECT_FALSE(dialog.isVisible());
        });
        if (lastOutput == std::string_view("optOutputFileByName")) {
            EXPECT_EQ(GetOutputFileMethod(), kOutputByConstantName);
            EXPECT_EQ(GetOutputFilePath(), typed);
        } else {
            EXPECT_EQ(GetOutputFileMethod(), kOutputByFolder);
            EXPECT_EQ(GetOutputFile(), shownFilename);
        }
        EXPECT_EQ(GetAutoReplace(), lastReplace == std::string_view("optAutoReplaceTrue") ? 1 : 0);
    } while (std::next_permutation(order.begin(), order.end(), [](const char* a, const char* b) {
        // The same text comparison as in the sort above.
        return std::strcmp(a, b) < 0;
    }));
    // Four buttons can be ordered in 4 * 3 * 2 * 1 = 24 ways; a smaller number would mean that
    // orders were skipped.
    EXPECT_EQ(round, 24);
    EXPECT_TRUE(answerer.failures().isEmpty()) << answerer.failures().join(u'\n').toStdString();
}

TEST_F(frmOptionsTest, EmptyListsAreRefusedAndTheDialogStaysOpen)
{
    // The two lists as they stand at OK, and what the store then holds for the output columns. The
    // key columns are expected to keep their old value in both cases.
    struct Case {
        const char* name;
        QStringList outputs;
        QStringList keys;
        QString storedOutputs; // after the refused OK
    };
    const Case cases[] = {
        // The output list is stored first: an empty one stops the save before anything.
        {"no output columns", {}, {QStringLiteral("Plate")}, QStringLiteral("Well")},
        // A filled output list is already stored when the empty key list is refused.
        {"no key columns", {QStringLiteral("Plate")}, {}, QStringLiteral("Plate")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stored anew for each case, because the second one ends with Plate as its output column.
        SaveStructure(QStringLiteral("Output Columns"), {QStringLiteral("Well")});
        SaveStructure(QStringLiteral("Keys Columns"), {QStringLiteral("Well")});
        SaveSetting(kFileStructureSection, QStringLiteral("Data Column"),
                    QStringLiteral("Delta OD"));
        SetAutoReplace(1);
        // Given before the dialog opens, since OK waits in the message box until it is answered.
        answerer.answer(QStringLiteral("OK"));
        // The answerer keeps its texts over both cases, so each case expects one more than before.
        const int seen = static_cast<int>(answerer.seenTexts().size());
        Open([&c](frmOptions& dialog) {
            ShowStructureTab(dialog);
            auto* outputs = Child<QListWidget>(dialog, "lstOutputColumns");
            auto* keys = Child<QListWidget>(dialog, "lstKeyColumns");
            // The lists are filled directly, not through the copy buttons, which gives the exact
            // contents of the case without depending on those buttons.
            outputs->clear();
            outputs->addItems(c.outputs);
            keys->clear();
            keys->addItems(c.keys);
            // Together with the replace option below, this is a change that the refused OK must
            // not store; the last two checks of the loop look for it.
            Child<QComboBox>(dialog, "cboDataCol")->setCurrentIndex(0);
            Click(dialog, "optAutoReplaceFalse");
            Click(dialog, "cmdOK");
            // Checked inside action, because Open closes a dialog that is still visible as soon as
            // action returns.
            EXPECT_TRUE(dialog.isVisible());
        });
        ASSERT_EQ(answerer.seenTexts().size(), seen + 1);
        EXPECT_EQ(answerer.seenTexts().last(),
                  QStringLiteral("Please select at least one column for key columns, and output "
                                 "columns."));
        EXPECT_EQ(Structure(QStringLiteral("Output Columns")), c.storedOutputs);
        EXPECT_EQ(Structure(QStringLiteral("Keys Columns")), QStringLiteral("Well"));
        EXPECT_EQ(Structure(QStringLiteral("Data Column")), QStringLiteral("Delta OD"));
        EXPECT_EQ(GetAutoReplace(), 1);
    }
    EXPECT_TRUE(answerer.failures().isEmpty()) << answerer.failures().join(u'\n').toStdString();
}

TEST_F(frmOptionsTest, ClosingWithoutOkStoresNothing)
{
    SetOutputFileMethod(kOutputByConstantName);
    SetOutputFilePath(Scratch(QStringLiteral("old.xls")));
    SaveStructure(QStringLiteral("Keys Columns"), {QStringLiteral("Plate")});
    SaveStructure(QStringLiteral("Output Columns"), {QStringLiteral("Well")});
    // Closed again before the dialog runs, so that the test does not hold the settings file while
    // the dialog works with it, and so that the second open reads from the start.
    QFile store(SettingsFilePath());
    ASSERT_TRUE(store.open(QIODevice::ReadOnly));
    // Comparing the whole file covers every key at once, including ones that this test does not
    // name.
    const QByteArray before = store.readAll();
    store.close();

    // Changes something on both tabs, by adding to one list and removing from the other, so that
    // there is something to lose when the dialog closes.
    Open([](frmOptions& dialog) {
        Click(dialog, "optOutputFileByFolder");
        Child<QLineEdit>(dialog, "txtFilename")->setText(QStringLiteral("changed.xls"));
        Click(dialog, "optAutoReplaceFalse");
        ShowStructureTab(dialog);
        ClickItem(Child<QListWidget>(dialog, "lstAvailableCols"), QStringLiteral("Date"));
        Click(dialog, "cmdToKeys");
        ClickItem(Child<QListWidget>(dialog, "lstOutputColumns"), QStringLiteral("Well"));
        Click(dialog, "cmdFromOutput");
        // Closes the dialog itself, so the reject in Open is skipped and the window's own closing
        // is what gets tested.
        dialog.close();
        EXPECT_FALSE(dialog.isVisible());
    });

    ASSERT_TRUE(store.open(QIODevice::ReadOnly));
    EXPECT_EQ(store.readAll(), before);
}

TEST_F(frmOptionsTest, CopiedColumnGoesBeforeTheSelectionOnce)
{
    SaveStructure(QStringLiteral("Keys Columns"),
                  {QStringLiteral("Plate"), QStringLiteral("Well"), QStringLiteral("Filename")});
    Open([](frmOptions& dialog) {
        ShowStructureTab(dialog);
        auto* available = Child<QListWidget>(dialog, "lstAvailableCols");
        auto* keys = Child<QListWidget>(dialog, "lstKeyColumns");
        // Well is selected at row 1, so Date is expected to take row 1 and move Well to row 2.
        ClickItem(keys, QStringLiteral("Well"));
        ClickItem(available, QStringLiteral("Date"));
        Click(dialog, "cmdToKeys");
        EXPECT_EQ(Texts(keys), (QStringList{QStringLiteral("Plate"), QStringLiteral("Date"),
                                            QStringLiteral("Well"), QStringLiteral("Filename")}));
        // Date is still selected in the source list, but the key list already has it, so the count
        // stays at 4.
        Click(dialog, "cmdToKeys");
        EXPECT_EQ(keys->count(), 4);
        // The source list keeps every column, the chosen ones included.
        EXPECT_EQ(Texts(available).size(), 7);

        // Without a selection there is no place to insert before, and the copied column goes to
        // the end as the fifth entry.
        keys->clearSelection();
        ClickItem(available, QStringLiteral("day_num"));
        Click(dialog, "cmdToKeys");
        EXPECT_EQ(Texts(keys).last(), QStringLiteral("day_num"));
        EXPECT_EQ(keys->count(), 5);
    });
}

// The structure's lists ignore case: a name in another case would be stored twice, and the
// lists could then not be read again.
TEST_F(frmOptionsTest, ACopyThatDiffersOnlyInCaseIsRefused)
{
    SaveStructure(QStringLiteral("Keys Columns"),
                  {QStringLiteral("plate"), QStringLiteral("Well")});
    Open([](frmOptions& dialog) {
        ShowStructureTab(dialog);
        auto* keys = Child<QListWidget>(dialog, "lstKeyColumns");
        // The source list spells the name as the sample does, while the key list kept the stored
        // lower-case form. The copy must neither add a second entry nor replace the spelling.
        ClickItem(Child<QListWidget>(dialog, "lstAvailableCols"), QStringLiteral("Plate"));
        Click(dialog, "cmdToKeys");
        EXPECT_EQ(Texts(keys), (QStringList{QStringLiteral("plate"), QStringLiteral("Well")}));
    });
}

TEST_F(frmOptionsTest, RemovingSelectsTheFollowingOrTheNewLastEntry)
{
    // One removal: the list before, the entry taken out, the list after, and the row then
    // selected, with -1 for none.
    struct Case {
        const char* name;
        QStringList before;
        QString removed;
        QStringList after;
        int selectedRow;
    };
    // Removing row 1 of three moves Date up into row 1, which becomes selected. Removing row 2
    // leaves no following entry, so the new last one, row 1, is selected. Removing the single
    // entry leaves nothing to select.
    const Case cases[] = {
        {"middle",
         {QStringLiteral("Plate"), QStringLiteral("Well"), QStringLiteral("Date")},
         QStringLiteral("Well"),
         {QStringLiteral("Plate"), QStringLiteral("Date")},
         1},
        {"last",
         {QStringLiteral("Plate"), QStringLiteral("Well"), QStringLiteral("Date")},
         QStringLiteral("Date"),
         {QStringLiteral("Plate"), QStringLiteral("Well")},
         1},
        {"only", {QStringLiteral("Plate")}, QStringLiteral("Plate"), {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own starting list this way; the dialog is closed without OK, so the
        // removals are not stored.
        SaveStructure(QStringLiteral("Output Columns"), c.before);
        Open([&c](frmOptions& dialog) {
            ShowStructureTab(dialog);
            auto* outputs = Child<QListWidget>(dialog, "lstOutputColumns");
            // Nothing selected: nothing happens.
            Click(dialog, "cmdFromOutput");
            EXPECT_EQ(Texts(outputs), c.before);
            ClickItem(outputs, c.removed);
            Click(dialog, "cmdFromOutput");
            EXPECT_EQ(Texts(outputs), c.after);
            EXPECT_EQ(SelectedRow(outputs), c.selectedRow);
        });
    }
}

TEST_F(frmOptionsTest, SavedColumnsTheSampleLacksAreWarnedAboutAndLeftOut)
{
    // Conc is not among the sample's columns; the other two are, and stand on either side of it to
    // show that their order is kept.
    SaveStructure(QStringLiteral("Output Columns"),
                  {QStringLiteral("Well"), QStringLiteral("Conc"), QStringLiteral("Plate")});
    // The warning appears while the dialog is being prepared, before action runs, so the answer
    // must already be waiting.
    answerer.answer(QStringLiteral("OK"));
    // Copied out of the dialog, whose widgets are gone by the time the check runs.
    QStringList shownOutputs;
    Open([&shownOutputs](frmOptions& dialog) {
        shownOutputs = Texts(Child<QListWidget>(dialog, "lstOutputColumns"));
    });
    ASSERT_EQ(answerer.seenTexts().size(), 1);
    // The path is shortened by the same function that the program has for it, because the scratch
    // folder's location differs between machines.
    EXPECT_EQ(answerer.seenTexts().first(),
              QStringLiteral("File format does not correspond to last settings saved. Please make "
                             "sure the settings are as desired.\r\n\r\nFile used for format "
                             "check:\r\n\r\n") +
                  basFuncs::ShortenFilePath(Scratch(QStringLiteral("screen/day1/P1-1-1.xls"))));
    EXPECT_EQ(shownOutputs, (QStringList{QStringLiteral("Well"), QStringLiteral("Plate")}));
    EXPECT_TRUE(answerer.failures().isEmpty()) << answerer.failures().join(u'\n').toStdString();
}

TEST_F(frmOptionsTest, UnknownOutputMethodSelectsNeitherAndOkKeepsIt)
{
    // A text that matches neither of the two methods the dialog offers.
    SetOutputFileMethod(QStringLiteral("something else"));
    SaveStructure(QStringLiteral("Output Columns"), {QStringLiteral("Well")});
    SaveStructure(QStringLiteral("Keys Columns"), {QStringLiteral("Well")});
    Open([](frmOptions& dialog) {
        EXPECT_FALSE(Child<QRadioButton>(dialog, "optOutputFileByFolder")->isChecked());
        EXPECT_FALSE(Child<QRadioButton>(dialog, "optOutputFileByName")->isChecked());
        // With neither method chosen, neither box is disabled.
        EXPECT_TRUE(Child<QLineEdit>(dialog, "txtFilename")->isEnabled());
        EXPECT_TRUE(Child<QLineEdit>(dialog, "txtOutputFile")->isEnabled());
        Click(dialog, "cmdOK");
    });
    // OK must not replace a value it cannot show with one of its own two.
    EXPECT_EQ(GetOutputFileMethod(), QStringLiteral("something else"));
}

TEST_F(frmOptionsTest, DataColumnInOtherCaseSelectsNothingAndStoresEmpty)
{
    SaveStructure(QStringLiteral("Output Columns"), {QStringLiteral("Well")});
    SaveStructure(QStringLiteral("Keys Columns"), {QStringLiteral("Well")});
    // Unlike the key and output lists, the data column is matched with regard to case: "delta od"
    // does not find the heading "Delta OD".
    SaveSetting(kFileStructureSection, QStringLiteral("Data Column"), QStringLiteral("delta od"));
    Open([](frmOptions& dialog) {
        EXPECT_EQ(Child<QComboBox>(dialog, "cboDataCol")->currentIndex(), -1);
        Click(dialog, "cmdOK");
    });
    // Must be an empty stored value; a missing key would give "(absent)" and fail here.
    EXPECT_EQ(Structure(QStringLiteral("Data Column")), QString());
    EXPECT_TRUE(answerer.seenTexts().isEmpty());
}

TEST_F(frmOptionsTest, BrowseTakesTheChosenFileAndACancelKeepsTheText)
{
    SetOutputFileMethod(kOutputByConstantName);
    SetOutputFilePath(QStringLiteral("/data/out.xls"));
    Open([this](frmOptions& dialog) {
        auto* output = Child<QLineEdit>(dialog, "txtOutputFile");
        // The blanks show two things: after a cancel the box holds the trimmed text, while the
        // save dialog was still given the text as typed, which the recorded call below confirms.
        output->setText(QStringLiteral("  /data/typed.xls  "));
        // An empty answer plays the user's cancel.
        saveDialogAnswer.clear();
        Click(dialog, "cmdBrowse");
        EXPECT_EQ(output->text(), QStringLiteral("/data/typed.xls"));
        saveDialogAnswer = QStringLiteral("/data/chosen.xlsx");
        Click(dialog, "cmdBrowse");
        EXPECT_EQ(output->text(), QStringLiteral("/data/chosen.xlsx"));
    });
    ASSERT_EQ(saveDialogCalls.size(), 2);
    // The first call only. The filters were joined with a semicolon when they were recorded, so
    // the two entries appear here as one string.
    EXPECT_EQ(saveDialogCalls[0],
              (QStringList{QStringLiteral("Please choose the output file"),
                           QStringLiteral("  /data/typed.xls  "),
                           QStringLiteral("Excel Workbooks (*.xls);Excel Workbooks (*.xlsx)"),
                           QStringLiteral("xls")}));
}

TEST_F(frmOptionsTest, MailCheckBoxEnablesTheAddressAndTheSampleButtonOpensTheSample)
{
    Open([](frmOptions& dialog) {
        auto* address = Child<QLineEdit>(dialog, "txtEmailAddress");
        // The fixture has switched mail off, which leaves the address disabled until the box is
        // ticked.
        EXPECT_FALSE(address->isEnabled());
        Click(dialog, "chkErrMail");
        EXPECT_TRUE(address->isEnabled());
        ShowStructureTab(dialog);
        Click(dialog, "cmdSampleFile");
        // The framed caption beside the button acts as the button.
        auto* caption = Child<QLabel>(dialog, "lblSampleFile");
        QTest::mouseClick(caption, Qt::LeftButton, Qt::NoModifier, caption->rect().center());
    });
    const QString sample = Scratch(QStringLiteral("screen/day1/P1-1-1.xls"));
    // One entry for the button and one for the caption, both with the full path of the sample.
    EXPECT_EQ(opened, (QStringList{sample, sample}));
}

TEST_F(frmOptionsTest, AFolderWithoutSampleIsNotShown)
{
    // The folder has a subfolder but no workbook at any level, so there is no file to take the
    // column names from.
    QDir().mkpath(Scratch(QStringLiteral("bare/empty-day")));
    answerer.answer(QStringLiteral("OK"));
    // Does not go through Open, which expects a dialog to be served, whereas here none may appear.
    frmOptions dialog;
    try {
        dialog.ShowOptions(Scratch(QStringLiteral("bare")), {}, nullptr);
        // Reached only if ShowOptions returns normally; the expected way out is the exception.
        ADD_FAILURE() << "the dialog opened";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrorNumber::Cancelled);
    }
    ASSERT_EQ(answerer.seenTexts().size(), 1);
    // Only the beginning is compared, so the rest of the message may vary.
    EXPECT_TRUE(answerer.seenTexts().first().startsWith(
        QStringLiteral("No file could be used in order to determine structure of file.")));
}

} // namespace
} // namespace pelgro
