/*
 * Works a shown FileChooser the way a user does, with clicks and keys on its child widgets, and
 * the way a host does, through its properties, then checks what it lists, reports and signals. The
 * fixture makes a new chooser for each test and finds the lists by object name. Files and folders
 * are created under a scratch folder before SetPath points the chooser there, so that the listing
 * includes them. Where a message is expected, setUserPrompts first installs an object that records
 * or shows it.
 */
#include "ui/FileChooser.h"

#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "MessageBoxAnswerer.h"
#include "WindowsTestSupport.h"
#include "support/AppError.h"
#include "ui/GuiPrompts.h"

namespace pelgro {
namespace {

using testing::RecordingPrompts;
using testing::SendMouse;

class FileChooserTest : public testing::WindowsTest {
protected:
    void SetUp() override
    {
        WindowsTest::SetUp();
        chooser = std::make_unique<FileChooser>();
        chooser->show();
        QCoreApplication::processEvents();
        files = chooser->findChild<QListWidget*>(QStringLiteral("filMain"));
        folders = chooser->findChild<QListWidget*>(QStringLiteral("dirMain"));
        drives = chooser->findChild<QComboBox*>(QStringLiteral("drvMain"));
        ASSERT_TRUE(files && folders && drives);
    }

    // Clicks the file list entry with that text, with modifiers.
    void ClickFile(const QString& name, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const auto found = files->findItems(name, Qt::MatchExactly);
        // Exactly one entry must match, or the click would have no clear target. A failure here
        // ends only this helper, not the test that called it.
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        // The click goes to the viewport because visualItemRect gives its rectangle in viewport
        // coordinates.
        QTest::mouseClick(files->viewport(), Qt::LeftButton, modifiers,
                          files->visualItemRect(found.first()).center());
    }

    QStringList FileTexts() const
    {
        QStringList texts;
        for (int i = 0; i < files->count(); ++i)
            texts.append(files->item(i)->text());
        return texts;
    }

    QStringList FolderTexts() const
    {
        QStringList texts;
        for (int i = 0; i < folders->count(); ++i)
            texts.append(folders->item(i)->text());
        return texts;
    }

    std::unique_ptr<FileChooser> chooser;
    // Owned by chooser, as are the two below, and valid only as long as it lives.
    QListWidget* files = nullptr;
    QListWidget* folders = nullptr;
    QComboBox* drives = nullptr;
};

TEST_F(FileChooserTest, SelectionGivesNamesAndFullPathsInListOrder)
{
    Touch({QStringLiteral("run/a.xls"), QStringLiteral("run/b.xls"), QStringLiteral("run/c.xls")});
    chooser->SetPath(Scratch(QStringLiteral("run")));
    // The files are clicked in the order c, a but are expected back as a, c: the order of the list
    // counts, not that of the clicks.
    ClickFile(QStringLiteral("c.xls"));
    ClickFile(QStringLiteral("a.xls"), Qt::ControlModifier);

    EXPECT_EQ(chooser->SelFilenames(),
              (QStringList{QStringLiteral("a.xls"), QStringLiteral("c.xls")}));
    const QString run = Scratch(QStringLiteral("run"));
    EXPECT_EQ(chooser->SelFullPaths(),
              (QStringList{run + QStringLiteral("/a.xls"), run + QStringLiteral("/c.xls")}));
    EXPECT_EQ(chooser->SelCount(), 2);
    EXPECT_EQ(chooser->Count(), 3);
}

// Tabbing into a list must show where the focus went, even in an empty list.
TEST_F(FileChooserTest, ListsDrawAFocusFrameWhileTheyHaveTheFocus)
{
    chooser->SetPath(Scratch());
    // Keyboard focus needs an active window, and the colour compared below is the one from the
    // active palette group.
    chooser->activateWindow();
    for (QListWidget* list : {folders, files}) {
        SCOPED_TRACE(list->objectName().toStdString());
        const QColor highlight = list->palette().color(QPalette::Active, QPalette::Highlight);
        // A pixel on the left border, halfway down, where the frame shows whatever rows the list
        // holds.
        const QPoint edge(0, list->height() / 2);
        // The picture without focus comes first. It shows that the border pixel is not highlighted
        // anyway, so the second picture proves that the focus changed it.
        list->clearFocus();
        QCoreApplication::processEvents();
        EXPECT_NE(list->grab().toImage().pixelColor(edge), highlight);
        list->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        ASSERT_TRUE(list->hasFocus());
        EXPECT_EQ(list->grab().toImage().pixelColor(edge), highlight);
    }
}

TEST_F(FileChooserTest, NothingSelectedGivesEmptyLists)
{
    Touch({QStringLiteral("run/a.xls")});
    chooser->SetPath(Scratch(QStringLiteral("run")));
    EXPECT_EQ(chooser->SelCount(), 0);
    EXPECT_TRUE(chooser->SelFilenames().isEmpty());
    EXPECT_TRUE(chooser->SelFullPaths().isEmpty());

    // An empty folder must give the same empty results as a filled one with nothing selected.
    QDir().mkpath(Scratch(QStringLiteral("empty")));
    chooser->SetPath(Scratch(QStringLiteral("empty")));
    EXPECT_EQ(chooser->Count(), 0);
    EXPECT_TRUE(chooser->SelFullPaths().isEmpty());
}

TEST_F(FileChooserTest, SingleSelectionKeepsOnlyTheClickedFile)
{
    Touch({QStringLiteral("run/a.xls"), QStringLiteral("run/b.xls"), QStringLiteral("run/c.xls")});
    chooser->SetPath(Scratch(QStringLiteral("run")));
    chooser->SetMultiSelect(false);
    ClickFile(QStringLiteral("a.xls"));
    // With multiple selection off, Shift does not extend from a to c; it simply moves the
    // selection to c.
    ClickFile(QStringLiteral("c.xls"), Qt::ShiftModifier);
    EXPECT_EQ(chooser->SelFilenames(), QStringList{QStringLiteral("c.xls")});
    ClickFile(QStringLiteral("b.xls"), Qt::ControlModifier);
    EXPECT_EQ(chooser->SelFilenames(), QStringList{QStringLiteral("b.xls")});
    // Control on the file already selected would normally unselect it. Here it stays, so the
    // selection does not become empty.
    ClickFile(QStringLiteral("b.xls"), Qt::ControlModifier);
    EXPECT_EQ(chooser->SelFilenames(), QStringList{QStringLiteral("b.xls")});
    // The arrow key with Shift moves the single selection from b to c instead of growing it.
    QTest::keyClick(files, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(chooser->SelFilenames(), QStringList{QStringLiteral("c.xls")});
    // Select all must have no effect either, leaving c alone.
    QTest::keyClick(files, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(chooser->SelFilenames(), QStringList{QStringLiteral("c.xls")});

    // Turning the mode back on restores range selection: from a to c with Shift takes in b as
    // well, making 3.
    chooser->SetMultiSelect(true);
    ClickFile(QStringLiteral("a.xls"));
    ClickFile(QStringLiteral("c.xls"), Qt::ShiftModifier);
    EXPECT_EQ(chooser->SelCount(), 3);
}

TEST_F(FileChooserTest, PatternFiltersIgnoringCaseAndRefusesBadCharacters)
{
    Touch({QStringLiteral("p/one.xls"), QStringLiteral("p/TWO.XLS"), QStringLiteral("p/three.xlsx"),
           QStringLiteral("p/notes.txt"), QStringLiteral("p/README")});
    chooser->SetPath(Scratch(QStringLiteral("p")));

    struct Case {
        QString pattern;
        QStringList shown;
    };
    // "*.*" also shows README, which has no dot. "*.xls" leaves out three.xlsx because the whole
    // name has to match. A semicolon separates alternatives, and "?" stands for one character, so
    // "t?o.*" finds TWO.XLS but not three.xlsx. The expected order ignores case too: README sits
    // between one.xls and three.xlsx.
    const Case cases[] = {
        {QStringLiteral("*.*"),
         {QStringLiteral("notes.txt"), QStringLiteral("one.xls"), QStringLiteral("README"),
          QStringLiteral("three.xlsx"), QStringLiteral("TWO.XLS")}},
        {QStringLiteral("*.xls"), {QStringLiteral("one.xls"), QStringLiteral("TWO.XLS")}},
        {QStringLiteral("*.xls*"),
         {QStringLiteral("one.xls"), QStringLiteral("three.xlsx"), QStringLiteral("TWO.XLS")}},
        {QStringLiteral("*.txt;READ*"), {QStringLiteral("notes.txt"), QStringLiteral("README")}},
        {QStringLiteral("t?o.*"), {QStringLiteral("TWO.XLS")}},
    };
    for (const Case& c : cases) {
        chooser->SetPattern(c.pattern);
        EXPECT_EQ(FileTexts(), c.shown) << c.pattern.toStdString();
        EXPECT_EQ(chooser->Pattern(), c.pattern);
    }

    chooser->SetPattern(QStringLiteral("*.xls"));
    // A refused pattern raises 380 and must leave the previous one in force, so "*.xls" is checked
    // again after each attempt.
    for (const QString& bad :
         {QStringLiteral("a|b"), QStringLiteral("<*>"), QStringLiteral("\"*")}) {
        try {
            chooser->SetPattern(bad);
            ADD_FAILURE() << "accepted " << bad.toStdString();
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), 380);
        }
        EXPECT_EQ(chooser->Pattern(), QStringLiteral("*.xls"));
    }
}

TEST_F(FileChooserTest, MissingFolderIsRefusedAndNothingMoves)
{
    QDir().mkpath(Scratch(QStringLiteral("here")));
    // A valid folder is set first, so that there is a known place for the chooser to keep when the
    // next call is refused.
    chooser->SetPath(Scratch(QStringLiteral("here")));
    try {
        chooser->SetPath(Scratch(QStringLiteral("not-there")));
        ADD_FAILURE() << "accepted a missing folder";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrorNumber::PathNotFound);
    }
    EXPECT_EQ(chooser->Path(), Scratch(QStringLiteral("here")));
}

TEST_F(FileChooserTest, FolderListShowsAncestorsThenSortedSubFolders)
{
    for (const QString& name :
         {QStringLiteral("top/beta"), QStringLiteral("top/Alpha"), QStringLiteral("top/gamma")})
        QDir().mkpath(Scratch(name));
    chooser->SetPath(Scratch(QStringLiteral("top")));

    QStringList expected;
    QDir dir(Scratch(QStringLiteral("top")));
    // Builds the expected ancestors from the inside out, putting each in front of the last. The
    // name is taken before cdUp is tried, so the root, whose dirName is empty, still gets in as
    // "/" before cdUp fails there and ends the loop. A folder /tmp/top would give "/", "tmp",
    // "top".
    do {
        expected.prepend(dir.dirName().isEmpty() ? QStringLiteral("/") : dir.dirName());
    } while (dir.cdUp());
    expected << QStringLiteral("Alpha") << QStringLiteral("beta") << QStringLiteral("gamma");
    EXPECT_EQ(FolderTexts(), expected);
}

TEST_F(FileChooserTest, ClickOnlySelectsAFolderAndDoubleClickOpensIt)
{
    // The two folders hold different files, so the file list alone tells which folder is open.
    Touch({QStringLiteral("top/a.xls"), QStringLiteral("top/sub/b.xls")});
    chooser->SetPath(Scratch(QStringLiteral("top")));
    const auto sub = folders->findItems(QStringLiteral("sub"), Qt::MatchExactly);
    ASSERT_EQ(sub.size(), 1);
    const QPoint at = folders->visualItemRect(sub.first()).center();

    // A single click must leave both the path and the file list alone. The rows therefore stay
    // put, and the same point still hits "sub" for the double-click.
    QTest::mouseClick(folders->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(chooser->Path(), Scratch(QStringLiteral("top")));
    EXPECT_EQ(FileTexts(), QStringList{QStringLiteral("a.xls")});

    QTest::mouseDClick(folders->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(chooser->Path(), Scratch(QStringLiteral("top/sub")));
    EXPECT_EQ(FileTexts(), QStringList{QStringLiteral("b.xls")});
}

TEST_F(FileChooserTest, DisablingGreysTheListsOnce)
{
    // Counts the change signals: one for disabling, none for disabling again, and one more for
    // enabling, so 1, 1 and 2.
    QSignalSpy changed(chooser.get(), &FileChooser::PropertyChanged);
    chooser->SetEnabled(false);
    EXPECT_FALSE(chooser->Enabled());
    EXPECT_FALSE(files->isEnabled());
    EXPECT_FALSE(chooser->findChild<QToolButton*>(QStringLiteral("cmdNetWork"))->isEnabled());
    // Greyed text is checked only as "not black", which leaves the exact shade open.
    EXPECT_NE(files->palette().color(QPalette::Text), QColor(0, 0, 0));
    EXPECT_EQ(changed.count(), 1);

    chooser->SetEnabled(false);
    EXPECT_EQ(changed.count(), 1);

    chooser->SetEnabled(true);
    EXPECT_TRUE(files->isEnabled());
    EXPECT_EQ(files->palette().color(QPalette::Text), QColor(0, 0, 0));
    EXPECT_EQ(folders->palette().color(QPalette::Text), QColor(0, 0, 0));
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(FileChooserTest, HostEnablingTheChooserReachesTheLists)
{
    // Here the host uses the usual QWidget call rather than SetEnabled. Both routes must agree on
    // the state and reach the child lists.
    chooser->setEnabled(false);
    EXPECT_FALSE(chooser->Enabled());
    chooser->setEnabled(true);
    EXPECT_TRUE(chooser->Enabled());
    EXPECT_TRUE(files->isEnabled());
}

TEST_F(FileChooserTest, PersistedPropertiesHaveDefaultsAndIgnoreKeyCase)
{
    // An empty map means that every property takes its default.
    chooser->ReadProperties({});
    EXPECT_TRUE(chooser->Enabled());
    EXPECT_TRUE(chooser->MultiSelect());
    EXPECT_EQ(chooser->Pattern(), QStringLiteral("*.*"));
    EXPECT_EQ(chooser->Caption(), QString());
    // Pattern and Caption are missing from the written map while they have their default values;
    // Enabled and MultiSelect are written even then.
    EXPECT_EQ(chooser->WriteProperties(), (QVariantMap{{QStringLiteral("Enabled"), true},
                                                       {QStringLiteral("MultiSelect"), true}}));

    // The keys differ in case from the written ones, and each value differs from its default, so a
    // key that was not recognised would show up below.
    chooser->ReadProperties({{QStringLiteral("enabled"), false},
                             {QStringLiteral("PATTERN"), QStringLiteral("*.txt")},
                             {QStringLiteral("caption"), QStringLiteral("Files")},
                             {QStringLiteral("multiselect"), false}});
    EXPECT_FALSE(chooser->Enabled());
    EXPECT_FALSE(chooser->MultiSelect());
    EXPECT_EQ(chooser->Pattern(), QStringLiteral("*.txt"));
    EXPECT_EQ(chooser->Caption(), QStringLiteral("Files"));
    EXPECT_NE(files->palette().color(QPalette::Text), QColor(0, 0, 0));
    EXPECT_EQ(chooser->WriteProperties().value(QStringLiteral("Pattern")), QStringLiteral("*.txt"));
    EXPECT_EQ(chooser->WriteProperties().value(QStringLiteral("Caption")), QStringLiteral("Files"));
}

TEST_F(FileChooserTest, TooltipShowsTheFullNameUnderThePointer)
{
    const QString longName = QStringLiteral("a-very-long-plate-reader-file-name-P1-1-1.xls");
    Touch({QStringLiteral("t/") + longName});
    chooser->SetPath(Scratch(QStringLiteral("t")));
    const QPoint onItem = files->visualItemRect(files->item(0)).center();
    // Two pixels above the bottom of the viewport, past the only row, so there is no entry under
    // this point.
    const QPoint below(onItem.x(), files->viewport()->height() - 2);

    SendMouse(files->viewport(), QEvent::MouseMove, onItem, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(files->toolTip(), longName);
    // With a button held the tooltip stays, even though the pointer has left the entry. The same
    // move without a button clears it.
    SendMouse(files->viewport(), QEvent::MouseMove, below, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(files->toolTip(), longName);
    SendMouse(files->viewport(), QEvent::MouseMove, below, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(files->toolTip(), QString());
}

TEST_F(FileChooserTest, DoubleClickOnAFileRaisesDblClick)
{
    Touch({QStringLiteral("d/a.xls")});
    chooser->SetPath(Scratch(QStringLiteral("d")));
    QSignalSpy dbl(chooser.get(), &FileChooser::DblClick);
    const QPoint at = files->visualItemRect(files->item(0)).center();
    // A double-click arrives as a click followed by the second press.
    QTest::mouseClick(files->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(files->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(dbl.count(), 1);
}

TEST_F(FileChooserTest, UnavailableDriveIsRefusedAndTheListReturns)
{
    RecordingPrompts prompts;
    setUserPrompts(&prompts);
    QDir().mkpath(Scratch(QStringLiteral("stay")));
    chooser->SetPath(Scratch(QStringLiteral("stay")));
    const int shown = drives->currentIndex();
    // The added entry carries a folder that was never created. Adding it does not change the
    // current entry, so shown still marks the place to return to.
    drives->addItem(QStringLiteral("/gone"), Scratch(QStringLiteral("no-such-volume")));

    // Choosing the entry from code is enough to make the chooser try the drive, as the message and
    // the restored index below show.
    drives->setCurrentIndex(drives->count() - 1);

    EXPECT_EQ(prompts.texts, QStringList{QStringLiteral("Drive not available.")});
    EXPECT_EQ(drives->currentIndex(), shown);
    EXPECT_EQ(chooser->Path(), Scratch(QStringLiteral("stay")));
}

TEST_F(FileChooserTest, NetworkButtonMovesToTheChosenShareOrSaysWhy)
{
    // The button's dialog starts at a network mount folder, so on a machine without one there is
    // nothing to test.
    if (FileChooser::NetworkLocations().isEmpty())
        GTEST_SKIP() << "no network location is mounted on this machine";
    GuiPrompts prompts;
    setUserPrompts(&prompts);
    MessageBoxAnswerer answerer;
    QDir().mkpath(Scratch(QStringLiteral("here")));
    QDir().mkpath(Scratch(QStringLiteral("share")));
    chooser->SetPath(Scratch(QStringLiteral("here")));
    // The browser below holds this list and the counter by reference, so each round can refill the
    // answers. They are taken from the front, and an empty string stands for a cancelled dialog.
    QStringList answers;
    int calls = 0;
    chooser->setFolderBrowser(
        [&](QWidget*, const QString& title, const QString& root, const QList<QUrl>&) {
            ++calls;
            EXPECT_EQ(title, QStringLiteral("Select a network computer or share."));
            EXPECT_EQ(root, FileChooser::NetworkLocations().constFirst());
            return answers.isEmpty() ? QString() : answers.takeFirst();
        });
    auto* button = chooser->findChild<QToolButton*>(QStringLiteral("cmdNetWork"));
    const QString why = QStringLiteral("Did not select specific drive.");

    // Cancelled, then a mount folder itself (a place, not a share): Cancel leaves all as it was.
    answers = {QString(), FileChooser::NetworkLocations().constFirst()};
    // Both captions are queued before the click, because mouseClick returns only after the
    // button's handler has run through its dialogs and messages.
    answerer.answer(QStringLiteral("Retry"));
    answerer.answer(QStringLiteral("Cancel"));
    QTest::mouseClick(button, Qt::LeftButton);
    // The first dialog was cancelled and retried, the second gave the mount folder and was given
    // up: two calls, and the path is unchanged.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(chooser->Path(), Scratch(QStringLiteral("here")));

    // Retry opens the dialog again, and a share moves the chooser there.
    answers = {QString(), Scratch(QStringLiteral("share"))};
    answerer.answer(QStringLiteral("Retry"));
    QTest::mouseClick(button, Qt::LeftButton);
    // The counter runs on from the first round: 2 calls then and 2 now.
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(chooser->Path(), Scratch(QStringLiteral("share")));
    // Two refusals in the first round and one in the second, all with the same text.
    EXPECT_EQ(answerer.seenTexts(), (QStringList{why, why, why}));
    EXPECT_TRUE(answerer.failures().isEmpty()) << answerer.failures().join(u'\n').toStdString();
}

} // namespace
} // namespace pelgro
