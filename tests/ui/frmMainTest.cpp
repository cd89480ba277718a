/*
 * Drives the main window through its widgets and menus and checks what it shows, what it stores in
 * the settings and which files it opens. A test prepares settings and scratch files first, then
 * calls Start() and clicks or triggers, because the window takes its path and mode from the stored
 * settings as it loads. Boxes are modal, so the answer to a box is queued before the action that
 * raises it, and Seen() then gives the texts of the boxes in order. The runs here end at a refusal
 * or a question, before any workbook is processed.
 */
#include "ui/frmMain.h"

#include <sys/stat.h>

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "MainWindowFixture.h"
#include "app/errors/clsAppLog.h"
#include "app/services/basFuncs.h"
#include "app/services/basGeneral.h"
#include "app/services/basGlobals.h"
#include "app/settings/basSettings.h"
#include "testing/Unprivileged.h"
#include "ui/FileChooser.h"

namespace pelgro {
namespace {

using namespace basSettings;

// Adds nothing to the shared fixture. It gives these tests a suite name of their own.
class frmMainTest : public testing::MainWindowTest {};

// Nothing is stored before Start(), so what the window shows here comes from the defaults alone.
TEST_F(frmMainTest, FirstStartIsFolderModeWithTheDefaults)
{
    Start();
    EXPECT_TRUE(Child<QRadioButton>("optFolders")->isChecked());
    EXPECT_FALSE(Child<QRadioButton>("optFiles")->isChecked());
    // Selecting the option wrote the mode back.
    EXPECT_EQ(GetSetting(kFileStructureSection, QStringLiteral("Every Sheet Represents:"),
                         QStringLiteral("(absent)")),
              kFolderMode);
    // With no last path stored, the chooser falls back to the root folder.
    EXPECT_EQ(window->Chooser()->Path(), QDir::rootPath());
    EXPECT_EQ(window->Chooser()->Pattern(), frmMain::kFoldersOnlyPattern);
    // The folders-only pattern matches no file, so the count is 0 whatever files the root folder
    // holds.
    EXPECT_EQ(window->Chooser()->Count(), 0);
    EXPECT_EQ(Child<QLineEdit>("txtPattern")->text(), QStringLiteral("*.xls"));
    EXPECT_EQ(Child<QLabel>("lblMessages")->text(), QStringLiteral("Ready"));
    EXPECT_EQ(Child<QPushButton>("cmdProcess")->text(), QStringLiteral("&Run!"));
    EXPECT_EQ(Child<QProgressBar>("prg")->value(), 0);
    EXPECT_EQ(window->windowTitle(),
              QStringLiteral("PELGRO ") + QStringLiteral(PELGRO_VERSION_STRING));
    EXPECT_TRUE(basGlobals::AppLog().isOpen());
}

// One of the two files matches *.xls, so the count tells the modes apart: 1 in files mode, 0 in
// folder mode. The stored mode is read back after each click, since the option itself has to write
// it.
TEST_F(frmMainTest, ModeOptionsStoreTheModeAndSetThePattern)
{
    Touch({QStringLiteral("run/a.xls"), QStringLiteral("run/b.txt")});
    SetLastPath(Scratch(QStringLiteral("run")));
    Start();
    Click("optFiles");
    EXPECT_EQ(GetProcessMode(), kFilesMode);
    EXPECT_EQ(window->Chooser()->Pattern(), QStringLiteral("*.xls"));
    EXPECT_EQ(window->Chooser()->Count(), 1);
    Click("optFolders");
    EXPECT_EQ(GetProcessMode(), kFolderMode);
    EXPECT_EQ(window->Chooser()->Count(), 0);
}

// The chooser follows the text box while it is edited; no Enter or change of focus is needed. An
// empty box counts as "*", which lists both a.xls and b.txt.
TEST_F(frmMainTest, PatternBoxSetsThePatternAndRefusesAnInvalidOne)
{
    Touch({QStringLiteral("run/a.xls"), QStringLiteral("run/b.txt")});
    SetLastPath(Scratch(QStringLiteral("run")));
    SetProcessMode(kFilesMode);
    Start();
    auto* pattern = Child<QLineEdit>("txtPattern");
    pattern->clear();
    EXPECT_EQ(window->Chooser()->Pattern(), QStringLiteral("*"));
    EXPECT_EQ(window->Chooser()->Count(), 2);

    // The answer has to be waiting before the keys are sent, because the box comes up while
    // keyClicks is still running.
    answerer.answer(QStringLiteral("OK"));
    // The box is empty at this point, so "a" arrives first and is accepted as a pattern. The "|"
    // then makes it invalid, which is why exactly one message is expected.
    QTest::keyClicks(pattern, QStringLiteral("a|"));
    EXPECT_EQ(Seen(), QStringList{QStringLiteral(
                          "Please insert a valid filename pattern. (Example: *.xls)")});
    // A refused pattern goes back to the default *.xls, not to the last valid text "a".
    EXPECT_EQ(pattern->text(), QStringLiteral("*.xls"));
    EXPECT_EQ(window->Chooser()->Pattern(), QStringLiteral("*.xls"));
    ExpectNoUnexpectedBoxes();
}

// The folder does list a file, so the refusal comes from the missing selection and not from an
// empty list. Afterwards the button, the status line and the chooser must be as they were before
// the click.
TEST_F(frmMainTest, FilesModeWithNothingSelectedAsksForAFile)
{
    Touch({QStringLiteral("run/a.xls")});
    SetLastPath(Scratch(QStringLiteral("run")));
    SetProcessMode(kFilesMode);
    Start();
    answerer.answer(QStringLiteral("OK"));
    Click("cmdProcess");
    EXPECT_EQ(Seen(), QStringList{QStringLiteral("Please select at least one file to process.")});
    EXPECT_EQ(Child<QLabel>("lblMessages")->text(), QStringLiteral("Ready"));
    EXPECT_EQ(Child<QPushButton>("cmdProcess")->text(), QStringLiteral("&Run!"));
    EXPECT_TRUE(window->Chooser()->Enabled());
    ExpectNoUnexpectedBoxes();
}

TEST_F(frmMainTest, AltRRunsAsTheButtonDoes)
{
    Touch({QStringLiteral("run/a.xls")});
    SetLastPath(Scratch(QStringLiteral("run")));
    SetProcessMode(kFilesMode);
    Start();
    // Qt delivers a shortcut to the active window, so the window must be active before Alt+R is
    // sent. The key itself comes from the "&" in the button text "&Run!".
    window->activateWindow();
    answerer.answer(QStringLiteral("OK"));
    QTest::keyClick(window.get(), Qt::Key_R, Qt::AltModifier);
    // Waits up to 5 seconds for the box, so the test does not depend on the shortcut having been
    // handled by the time keyClick returns.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Seen().isEmpty(); }, 5000));
    EXPECT_EQ(Seen(), QStringList{QStringLiteral("Please select at least one file to process.")});
    ExpectNoUnexpectedBoxes();
}

// Run and Options share the same precondition in folder mode: the chosen folder must have a
// sub-folder. A file lying directly in it, as flat/a.xls does, is not enough.
TEST_F(frmMainTest, FolderWithoutSubFoldersIsRefusedForRunAndOptions)
{
    Touch({QStringLiteral("flat/a.xls")});
    SetLastPath(Scratch(QStringLiteral("flat")));
    Start();
    const QString message = QStringLiteral("The folder you chose to process has no sub folders.");
    answerer.answer(QStringLiteral("OK"));
    Click("cmdProcess");
    // An answer serves one box, so a second one is queued for the menu command.
    answerer.answer(QStringLiteral("OK"));
    Trigger("mnuOptions");
    EXPECT_EQ(Seen(), (QStringList{message, message}));
    EXPECT_EQ(Child<QLabel>("lblMessages")->text(), QStringLiteral("Ready"));
    ExpectNoUnexpectedBoxes();
}

// A first start at "/" counts the files of a tree with folders that may not be read (and of
// /proc, whose folders vanish as processes end): the count passes over them, and the first
// message is the one about the output file, not an error of the run.
TEST_F(frmMainTest, FirstStartOverAFolderThatMayNotBeReadAsksForTheOutputFile)
{
    // Both trees are created while "closed" can still be entered; once its mode is 0, an ordinary
    // user could not create deep/x.xls in it.
    Touch({QStringLiteral("screen/day1/P1-1-1.xls"), QStringLiteral("screen/closed/deep/x.xls")});
    const QByteArray closed = QFile::encodeName(Scratch(QStringLiteral("screen/closed")));
    ASSERT_EQ(::chmod(closed.constData(), 0), 0);
    SetLastPath(Scratch(QStringLiteral("screen")));
    // The window reaches its settings and the scratch folder as the ordinary user.
    for (const QString& open :
         {qEnvironmentVariable("XDG_CONFIG_HOME"), Scratch(), Scratch(QStringLiteral("screen")),
          Scratch(QStringLiteral("screen/day1")), QFileInfo(SettingsFilePath()).absolutePath(),
          SettingsFilePath()})
        ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0777), 0) << open.toStdString();
    {
        // The block limits the life of bind to the run itself, so it has ended before the folder's
        // mode is restored below.
        const testing::FileModesBind bind;
        // GTEST_SKIP leaves the test at once, so the folder's mode has to be put back before it
        // and not only at the end.
        if (!bind.binding()) {
            ::chmod(closed.constData(), 0755);
            GTEST_SKIP() << "file modes cannot be made to bind here";
        }
        Start();
        answerer.answer(QStringLiteral("OK"));
        Click("cmdProcess");
    }
    // Without its mode restored, the folder could not be listed or emptied by an ordinary user
    // afterwards.
    ASSERT_EQ(::chmod(closed.constData(), 0755), 0);
    // The texts are joined so that one comparison covers both the wording and the number of boxes:
    // an extra error box would show up after a " | " in the failure output.
    EXPECT_EQ(Seen().join(QStringLiteral(" | ")).toStdString(),
              "Please specify a valid filename for the output file. \r\n(File could be in use).");
    EXPECT_EQ(Child<QLabel>("lblMessages")->text(), QStringLiteral("Ready"));
    EXPECT_EQ(Child<QProgressBar>("prg")->value(), 0);
    ExpectNoUnexpectedBoxes();
}

// Some window managers minimise a box although it has no minimise button; a box that is not
// tied to the main window then leaves the window greyed out with nothing to answer.
TEST_F(frmMainTest, BoxesAndTheOptionsDialogBelongToTheMainWindowAndComeBackWithIt)
{
    // Files mode with nothing selected makes the click on Run below end in a standard message box.
    Touch({QStringLiteral("run/a.xls")});
    SetLastPath(Scratch(QStringLiteral("run")));
    SetProcessMode(kFilesMode);
    Start();
    QStringList checked;
    // Checks one open box against the window it should belong to. The ASSERT lines return from
    // this lambda alone, so the caller still goes on to answer the box and the test does not hang
    // on it.
    const auto expectOwned = [this, &checked](QDialog* box, QWidget* owner) {
        // The class name is recorded before the first check, so the list compared at the end holds
        // the box even when a check on it fails.
        checked.append(QString::fromLatin1(box->metaObject()->className()));
        EXPECT_EQ(box->parentWidget(), owner);
        EXPECT_EQ(box->windowType(), Qt::Dialog);
        EXPECT_FALSE(box->windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        // The window handle is used on the next line, so a missing one has to stop the checks
        // here.
        ASSERT_NE(box->windowHandle(), nullptr);
        EXPECT_EQ(box->windowHandle()->transientParent(), owner->windowHandle());
        // Minimised anyway: activating the main window brings the box back.
        box->showMinimized();
        // Lets the pending window events run, so that the minimised state is in place before it is
        // tested.
        QCoreApplication::processEvents();
        ASSERT_TRUE(box->windowState() & Qt::WindowMinimized);
        QEvent activate(QEvent::WindowActivate);
        // The activation is sent straight to the main window, so this step does not depend on a
        // window manager. sendEvent returns after the event has been handled, and the state can be
        // read at once.
        QCoreApplication::sendEvent(window.get(), &activate);
        EXPECT_FALSE(box->windowState() & Qt::WindowMinimized);
        EXPECT_TRUE(box->isVisible());
    };
    const auto answerOwned = [&](QWidget* owner) {
        // The owner is captured by value because it is a parameter of answerOwned, which has
        // returned by the time the box opens. The other captures refer to locals of the test,
        // which are still alive then.
        answerer.handle([&, owner](QDialog* box) {
            expectOwned(box, owner);
            MessageBoxAnswerer::click(box, QStringLiteral("OK"));
        });
    };
    // The standard box of a refused run, and the program's own box.
    answerOwned(window.get());
    Click("cmdProcess");
    answerOwned(window.get());
    basGeneral::ShowMessageBox(QStringLiteral("Process finished!"), {QStringLiteral("OK")},
                               basGlobals::kAppTitle, MsgIcon::SmilingFace, MsgDefault::First,
                               MsgSound::Beep);

    // The options dialog, and a box asked over it, which belongs to the dialog.
    window->Chooser()->SetPath(Scratch());
    // Folder mode needs a sub-folder before the options may open; the workbook written to day1
    // below provides it.
    SetProcessMode(kFolderMode);
    testing::ModalDriver driver("pelgro::frmOptions");
    // The callback runs while Trigger("mnuOptions") is still waiting on the open dialog, so
    // everything done over the dialog has to happen in here.
    driver.onOpen([&](QDialog* dialog) {
        expectOwned(dialog, window.get());
        answerOwned(dialog);
        basGeneral::ShowMessageBox(QStringLiteral("Over the options"), {QStringLiteral("OK")},
                                   basGlobals::kAppTitle, MsgIcon::None, MsgDefault::First,
                                   MsgSound::None);
        // Closes the dialog, without which Trigger would not return.
        dialog->reject();
    });
    testing::writeWorkbooks({{Scratch(QStringLiteral("day1/P1-1-1.xls")),
                              {PlateSheet(1, {QStringLiteral("A01")}, 1)}}});
    StorePlateStructure();
    Trigger("mnuOptions");
    EXPECT_EQ(driver.served(), 1);
    // The order shows which step raised which box: the refused run, the direct call, the options
    // dialog, and the box asked over that dialog.
    EXPECT_EQ(checked,
              (QStringList{QStringLiteral("QMessageBox"), QStringLiteral("pelgro::frmMessageBox"),
                           QStringLiteral("pelgro::frmOptions"),
                           QStringLiteral("pelgro::frmMessageBox")}));
    ExpectNoUnexpectedBoxes();
}

TEST_F(frmMainTest, OutputFileChecksStopTheRunBeforeTheEngine)
{
    Touch({QStringLiteral("screen/day1/P1-1-1.xls"), QStringLiteral("out/all.xls")});
    QFile existing(Scratch(QStringLiteral("out/all.xls")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    // Known content, read back at the end to show that none of the cases wrote to the file.
    existing.write("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 keep me");
    existing.close();
    // A file that is no workbook, even with Auto-Replace on, is never replaced.
    const QString notes = Scratch(QStringLiteral("out/notes.xls"));
    QFile text(notes);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("the user's own notes\n");
    text.close();
    SetLastPath(Scratch(QStringLiteral("screen")));
    SetOutputFileMethod(kOutputByConstantName);

    // One output setting and the single box it should lead to. The answer must be the text of a
    // button on that box.
    struct Case {
        const char* name;
        QString output;
        int autoReplace;
        QString answer;
        QString message;
    };
    const QString all = Scratch(QStringLiteral("out/all.xls"));
    // The refusals run with autoReplace 1, which shows that Auto-Replace does not get past these
    // checks. The two cases with 0 reach the question about an existing file; "out/all" reaches it
    // for out/all.xls, because the extension is added before the check.
    const Case cases[] = {
        {"no output file", QStringLiteral(""), 1, QStringLiteral("OK"),
         QStringLiteral(
             "Please specify a valid filename for the output file. \r\n(File could be in "
             "use).")},
        {"missing folder", Scratch(QStringLiteral("nowhere/all.xls")), 1, QStringLiteral("OK"),
         QStringLiteral(
             "Please specify a valid filename for the output file. \r\n(File could be in "
             "use).")},
        {"not a workbook", notes, 1, QStringLiteral("OK"),
         QStringLiteral("The output file \"") + basFuncs::ShortenFilePath(notes) +
             QStringLiteral("\" is not replaced: it is text, not a workbook (.xls or .xlsx).")},
        {"existing file, cancelled", all, 0, QStringLiteral("Cancel"),
         QStringLiteral("The file \"") + basFuncs::ShortenFilePath(all) +
             QStringLiteral("\" exists. Would you like to replace it with a new output file?")},
        {"no extension, its .xls exists", Scratch(QStringLiteral("out/all")), 0,
         QStringLiteral("Cancel"),
         QStringLiteral("The file \"") + basFuncs::ShortenFilePath(all) +
             QStringLiteral("\" exists. Would you like to replace it with a new output file?")},
        {"named as another format", Scratch(QStringLiteral("out/all.csv")), 1, QStringLiteral("OK"),
         QStringLiteral("The output file \"") + Scratch(QStringLiteral("out/all.csv")) +
             QStringLiteral("\" cannot be written: PELGRO writes its output only as an .xls "
                            "(Excel 97-2003) or .xlsx (Excel) workbook, told by the extension of "
                            "the file name.\r\n\r\nPlease give the output file the extension "
                            ".xls or .xlsx.")},
    };
    // The window is started once and the settings change between clicks, so a run has to read the
    // output settings when it begins and not when the window loads.
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With no output file, the path and the name are cleared separately and the method is set
        // to "none", so nothing stored earlier can supply a name.
        if (c.output.isEmpty()) {
            SetOutputPath(QString());
            SetOutputFile(QString());
            SetOutputFileMethod(QStringLiteral("none"));
        } else {
            // The first case left the method at "none", so it is set again here before the path is
            // stored.
            SetOutputFileMethod(kOutputByConstantName);
            SetOutputFilePath(c.output);
        }
        SetAutoReplace(static_cast<std::int16_t>(c.autoReplace));
        answerer.answer(c.answer);
        Click("cmdProcess");
        // Calling last() on an empty list is undefined, so the test stops here if no box has
        // appeared.
        ASSERT_FALSE(Seen().isEmpty());
        EXPECT_EQ(Seen().last(), c.message);
        EXPECT_EQ(Child<QLabel>("lblMessages")->text(), QStringLiteral("Ready"));
        // A value of 0 shows that the run ended before any progress was made.
        EXPECT_EQ(Child<QProgressBar>("prg")->value(), 0);
        EXPECT_EQ(Child<QPushButton>("cmdProcess")->text(), QStringLiteral("&Run!"));
        EXPECT_TRUE(Child<QLineEdit>("txtPattern")->isEnabled());
    }
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 keep me"));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_EQ(text.readAll(), QByteArray("the user's own notes\n"));
    ExpectNoUnexpectedBoxes();
}

TEST_F(frmMainTest, DeletingAllSettingsReloadsWithTheDefaults)
{
    QDir().mkpath(Scratch(QStringLiteral("screen/day1")));
    SetLastPath(Scratch(QStringLiteral("screen")));
    // Path, mode and Auto-Replace are moved away from their defaults, so that the return to them
    // can be seen after the deletion.
    SetProcessMode(kFilesMode);
    SetAutoReplace(0);
    Start();
    const QSize designed = window->size();
    ASSERT_TRUE(Child<QRadioButton>("optFiles")->isChecked());

    // Cancel changes nothing.
    answerer.answer(QStringLiteral("Cancel"));
    Trigger("mnuRegistry");
    EXPECT_EQ(GetAutoReplace(), 0);
    EXPECT_TRUE(Child<QRadioButton>("optFiles")->isChecked());

    // Keys never written cannot be deleted, which the deletion reports at its end. The window
    // comes back at its designed size, even when it was maximised.
    window->showMaximized();
    QCoreApplication::processEvents();
    // Guards the size check below: if maximising had not changed the size, finding the designed
    // size again would prove nothing.
    ASSERT_NE(window->size(), designed);
    // Two answers are needed, one for the question and one for the error box that follows the
    // deletion.
    answerer.answer(QStringLiteral("OK"));
    answerer.answer(QStringLiteral("OK"));
    Trigger("mnuRegistry");
    const QString question =
        QStringLiteral("This will delete all registry settings and reload the program. Are you "
                       "sure you want to proceed?");
    // The first question belongs to the cancelled attempt, the second to the confirmed one.
    EXPECT_EQ(Seen(), (QStringList{question, question,
                                   QStringLiteral("Errors while deleting registry settings.")}));
    EXPECT_TRUE(window->isVisible());
    // The window is put in its normal state before measuring, so that the size compared is not a
    // maximised one.
    window->showNormal();
    QCoreApplication::processEvents();
    EXPECT_EQ(window->size(), designed);
    EXPECT_TRUE(Child<QRadioButton>("optFolders")->isChecked());
    EXPECT_EQ(window->Chooser()->Path(), QDir::rootPath());
    EXPECT_EQ(GetAutoReplace(), 1);
    EXPECT_EQ(GetLaunchOutputFile(), 1);
    EXPECT_EQ(GetLastPath(), QDir::rootPath());
    EXPECT_EQ(GetProcessMode(), kFolderMode);
    EXPECT_EQ(Child<QLabel>("lblMessages")->text(), QStringLiteral("Ready"));
    EXPECT_TRUE(basGlobals::AppLog().isOpen());
    ExpectNoUnexpectedBoxes();
}

TEST_F(frmMainTest, OptionsMenuOpensTheDialogOverTheChoosersFolder)
{
    testing::SheetSpec data = PlateSheet(1, {QStringLiteral("A01")}, 0.5);
    testing::writeWorkbooks({{Scratch(QStringLiteral("screen/day1/P1-1-1.xls")), {data}}});
    StorePlateStructure();
    SetLastPath(Scratch(QStringLiteral("screen")));
    Start();
    // The stored path now differs from the folder the chooser shows. The dialog therefore has to
    // work from the chooser's folder, and the last check can tell that OK wrote that folder back.
    SetLastPath(Scratch());
    testing::ModalDriver driver("pelgro::frmOptions");
    QStringList available;
    driver.onOpen([&available](QDialog* dialog) {
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("lstAvailableCols"));
        // If the list is not found, the loop does not run and the comparison below fails, instead
        // of the test crashing on a null pointer.
        for (int i = 0; list && i < list->count(); ++i)
            available.append(list->item(i)->text());
        testing::ClickButton(dialog->findChild<QAbstractButton*>(QStringLiteral("cmdOK")));
    });
    Trigger("mnuOptions");
    EXPECT_EQ(driver.served(), 1);
    // The columns of the sheet come after names such as Filename and Date, and the order is part
    // of the check.
    EXPECT_EQ(available, (QStringList{QStringLiteral("Filename"), QStringLiteral("Date"),
                                      QStringLiteral("day_num"), QStringLiteral("Plate"),
                                      QStringLiteral("Well"), QStringLiteral("Compound ID"),
                                      QStringLiteral("Delta OD")}));
    // OK stores the chooser's folder as the last path.
    EXPECT_EQ(GetLastPath(), Scratch(QStringLiteral("screen")));
    ExpectNoUnexpectedBoxes();
}

TEST_F(frmMainTest, AFailedLoadIsInTheLog)
{
    const QString settings = basSettings::SettingsFilePath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(settings).absolutePath()));
    QFile damaged(settings);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The section header has no closing bracket, so the settings file cannot be read as it stands.
    damaged.write("[Main%20Section\nLast%20Path=/\n");
    damaged.close();

    answerer.answer(QStringLiteral("OK"));
    // The window is built and loaded by hand here because the false result of Form_Load is itself
    // checked.
    window = std::make_unique<frmMain>();
    EXPECT_FALSE(window->Form_Load());
    EXPECT_EQ(Seen(), QStringList{QStringLiteral("An error occurred while loading.\r\n\r\n"
                                                 "The Error has been written to a log file.")});
    QFile log(basGlobals::AppLog().Filename());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << log.fileName().toStdString();
    const QByteArray entries = log.readAll();
    // The entry has to name both the method that failed and the settings file, so that the log
    // shows where the trouble lies.
    EXPECT_TRUE(entries.contains("frmMain.Form_Load")) << entries.toStdString();
    EXPECT_TRUE(entries.contains(QFile::encodeName(settings))) << entries.toStdString();
}

TEST_F(frmMainTest, WindowKeepsItsSize)
{
    Start();
    const QSize designed = window->size();
    // Asks for 120 by 80 pixels more than the designed size; after the events have run, the size
    // must be unchanged.
    window->resize(designed.width() + 120, designed.height() + 80);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->size(), designed);
}

TEST_F(frmMainTest, HelpOpensTheHelpPageBesideTheProgram)
{
    Start();
    Trigger("mnuHelpHelp");
    EXPECT_EQ(opened,
              QStringList{basGlobals::ProgramFolder() + QStringLiteral("/Help/pelgro.html")});
    // value(0) gives an empty string when nothing was opened, so this line then fails as a check
    // and does not crash.
    EXPECT_TRUE(QFileInfo::exists(opened.value(0)));
}

TEST_F(frmMainTest, DoubleClickedFileOpensAfterTheQuestion)
{
    Touch({QStringLiteral("run/a.xls")});
    SetLastPath(Scratch(QStringLiteral("run")));
    SetProcessMode(kFilesMode);
    Start();
    auto* files = window->Chooser()->findChild<QListWidget*>(QStringLiteral("filMain"));
    // The item's rectangle is in viewport coordinates, so the clicks below go to the viewport and
    // not to the list itself.
    const QPoint at = files->visualItemRect(files->item(0)).center();
    for (const QString& answer : {QStringLiteral("Cancel"), QStringLiteral("OK")}) {
        answerer.answer(answer);
        // A real double click begins with a single one, so both are sent.
        QTest::mouseClick(files->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(files->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    EXPECT_EQ(Seen(),
              (QStringList{QStringLiteral("Open this File?"), QStringLiteral("Open this File?")}));
    // Two questions but one opened file: the cancelled double click opened nothing.
    EXPECT_EQ(opened, QStringList{Scratch(QStringLiteral("run/a.xls"))});
    ExpectNoUnexpectedBoxes();
}

TEST_F(frmMainTest, FolderLabelShowsTheChoosersFolderShortened)
{
    // A name that reads as markup is shown as it is.
    QDir().mkpath(Scratch(QStringLiteral("a/b/<b>c")));
    SetLastPath(Scratch(QStringLiteral("a/b/<b>c")));
    Start();
    auto* timer = window->findChild<QTimer*>(QStringLiteral("Timer1"));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 300);
    EXPECT_TRUE(timer->isActive());
    // Fires the timer's signal directly, so the label can be checked without waiting for the 300
    // ms interval.
    QMetaObject::invokeMethod(timer, "timeout");
    EXPECT_EQ(Child<QLabel>("lblFolder")->text(),
              QLatin1Char(' ') +
                  basFuncs::ShortenFolderPath(Scratch(QStringLiteral("a/b/<b>c")), true));
    // Plain text keeps Qt from reading the <b> in the folder name as markup.
    EXPECT_EQ(Child<QLabel>("lblFolder")->textFormat(), Qt::PlainText);
    EXPECT_EQ(Child<QLabel>("lblMessages")->textFormat(), Qt::PlainText);
}

// A long status text loses its middle, not its end: the replication number and the counts
// stay in sight, and the tooltip holds the whole text.
TEST_F(frmMainTest, StatusLineShortensALongTextInTheMiddle)
{
    Start();
    auto* status = Child<QLabel>("lblMessages");
    QString text = QStringLiteral("Folder 1 of 1, Filename P1-1-1.xls (1 of 2), Sheet 1 of 1");
    window->Message(text);
    EXPECT_EQ(status->text(), text);
    EXPECT_TRUE(status->toolTip().isEmpty());

    // The runs of 40 and 60 letters make the text far too long for the label, while the parts that
    // must survive stand at its two ends.
    text = QStringLiteral("Folder 3 of 12, Filename /.../") + QString(40, u'x') +
           QStringLiteral("/plate-reader-export-") + QString(60, u'y') +
           QStringLiteral("-7-3.xls (4 of 30), Sheet 1 of 1");
    window->Message(text);
    const QString shown = status->text();
    EXPECT_NE(shown, text);
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Folder 3 of 12"))) << shown.toStdString();
    // The expected end starts at "-3.xls" and not at "-7-3.xls", so the cut may fall anywhere
    // before the replication number.
    EXPECT_TRUE(shown.endsWith(QStringLiteral("-3.xls (4 of 30), Sheet 1 of 1")))
        << shown.toStdString();
    // The shortened text is measured in the label's own font and must fit inside its contents.
    EXPECT_LE(status->fontMetrics().horizontalAdvance(shown), status->contentsRect().width());
    EXPECT_EQ(status->toolTip(), text);

    // A short text after a long one must also clear the tooltip, or the label would go on offering
    // the earlier message. The assignment inside the call lets the next line compare with the same
    // text.
    window->Message(text = QStringLiteral("Ready"));
    EXPECT_EQ(status->text(), text);
    EXPECT_TRUE(status->toolTip().isEmpty());
}

} // namespace
} // namespace pelgro
