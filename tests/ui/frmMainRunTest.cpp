// Whole runs from the main window over small screens of workbooks written at test time.
#include "ui/frmMain.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "MainWindowFixture.h"
#include "app/settings/basSettings.h"
#include "testing/TestWorkbooks.h"
#include "ui/FileChooser.h"
#include "ui/StatusLabel.h"

namespace pelgro {
namespace {

using namespace basSettings;
using Grid = std::vector<std::vector<QString>>;

const QStringList kWells{QStringLiteral("A01"), QStringLiteral("A02")};

// Holds what the whole-run tests share: an output setting that works as it stands, a small screen
// of workbooks and lookups into the finished output. A test writes its files and settings before
// Start(), because the window takes its folder from the stored last path while loading. Changes to
// that path made later do not move the chooser.
class frmMainRunTest : public testing::MainWindowTest {
protected:
    void SetUp() override
    {
        // Runs first, as the calls after it store settings and use the scratch area.
        MainWindowTest::SetUp();
        StorePlateStructure();
        SetOutputFileMethod(kOutputByConstantName);
        SetOutputFilePath(Output());
        // Creates the folder the output goes into, since a run whose output folder does not exist
        // is refused before any workbook is read.
        QDir().mkpath(Scratch(QStringLiteral("out")));
    }

    QString Output() const { return Scratch(QStringLiteral("out/all.xlsx")); }

    // Two day folders, each with replicates 1 and 2 of that day's plate: day d holds plate d,
    // replicate r gives Delta OD d + r / 8 for A01 and 0.25 more for A02 (exact in binary).
    void WriteScreen()
    {
        std::vector<testing::WorkbookSpec> books;
        // The division is by 8.0 because rep / 8 would be integer division and give 0 for both
        // replicates. Day 2, replicate 1 becomes day2/P1-2-1.xls and starts at 2 + 0.125 = 2.125.
        for (int day : {1, 2}) {
            for (int rep : {1, 2}) {
                books.push_back(
                    {Scratch(QStringLiteral("screen/day%1/P1-%1-%2.xls").arg(day).arg(rep)),
                     {PlateSheet(day, kWells, day + rep / 8.0)}});
            }
        }
        testing::writeWorkbooks(books);
    }

    // Output rows (header first) by the text of their first cell, for cells to compare.
    static QString Cell(const Grid& grid, const QString& plate, const QString& well, int column)
    {
        // Takes the first row whose first two cells are the plate and the well, skipping rows too
        // short for the column. A column of -1, as Column() returns for an unknown header, turns
        // into the largest size_t, so no row is long enough and the result is the marker below.
        for (const auto& row : grid) {
            if (row.size() > static_cast<size_t>(column) && row[0] == plate && row[1] == well)
                return row[column];
        }
        // A visible marker keeps a missing row distinct from a row whose cell is empty.
        return QStringLiteral("(no row)");
    }

    // Compares the header text exactly and returns the zero-based index of the first match, or -1
    // when the grid is empty or has no such header.
    static int Column(const Grid& grid, const QString& header)
    {
        if (grid.empty())
            return -1;
        for (size_t c = 0; c < grid[0].size(); ++c) {
            if (grid[0][c] == header)
                return static_cast<int>(c);
        }
        return -1;
    }

    // Once the first workbook has been processed, runs action at the run's next event-loop
    // turn (the second workbook), as a user's click would arrive.
    void AtSecondWorkbook(std::function<void()> action)
    {
        // The bar is looked up in the window, so Start() has to come before this call.
        auto* bar = Child<QProgressBar>("prg");
        // The flag outlives this function because the connected lambda shares its ownership. It
        // keeps the action to one run even if the bar should pass 2 again.
        auto fired = std::make_shared<bool>(false);
        QObject::connect(bar, &QProgressBar::valueChanged, window.get(),
                         [fired, action](int value) {
                             if (value == 2 && !*fired) {
                                 *fired = true;
                                 // A zero timer leaves the bar's own update first. Running the
                                 // action directly would nest it, and any message box it opens,
                                 // inside the signal.
                                 QTimer::singleShot(0, action);
                             }
                         });
    }

    // Checks that everything a run switches off is back, whichever way the run ended: finished,
    // stopped or broken off by an error.
    void ExpectIdle() const
    {
        EXPECT_EQ(Child<QLabel>("lblMessages")->text(), QStringLiteral("Ready"));
        EXPECT_EQ(Child<QPushButton>("cmdProcess")->text(), QStringLiteral("&Run!"));
        EXPECT_TRUE(window->Chooser()->Enabled());
        EXPECT_TRUE(Child<QLineEdit>("txtPattern")->isEnabled());
        EXPECT_TRUE(Child<QMenu>("mnuFile")->menuAction()->isEnabled());
    }
};

TEST_F(frmMainRunTest, FolderRunEndsInProcessFinishedWithTheOutputOnDisk)
{
    WriteScreen();
    // A file lying in the processing folder itself is neither read nor counted.
    Touch({QStringLiteral("screen/notes.txt")});
    SetLastPath(Scratch(QStringLiteral("screen")));
    Start();
    // Queued before the click, because Click() comes back only after the run and its closing
    // message box are over.
    answerer.answer(QStringLiteral("OK"));
    Click("cmdProcess");

    EXPECT_EQ(Seen(), QStringList{QStringLiteral("Process finished!")});
    ASSERT_TRUE(QFileInfo::exists(Output()));
    const Grid grid = testing::readSheetTexts(Output());
    // One header plus two plates of two wells. The replicates of a plate share a row and fill
    // separate columns, so four workbooks do not make eight rows.
    ASSERT_EQ(grid.size(), 5u);
    const int a = Column(grid, QStringLiteral("A"));
    const int b = Column(grid, QStringLiteral("B"));
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    // Replicate 1 goes under A and replicate 2 under B: 1 + 1/8 = 1.125 and 1 + 2/8 = 1.25. For
    // plate 2, A02 in replicate 2 is 2 + 2/8 + 0.25 = 2.5.
    EXPECT_EQ(Cell(grid, QStringLiteral("1"), QStringLiteral("A01"), a), QStringLiteral("1.125"));
    EXPECT_EQ(Cell(grid, QStringLiteral("1"), QStringLiteral("A01"), b), QStringLiteral("1.25"));
    EXPECT_EQ(Cell(grid, QStringLiteral("2"), QStringLiteral("A02"), b), QStringLiteral("2.5"));
    EXPECT_EQ(Cell(grid, QStringLiteral("2"), QStringLiteral("A02"), 2),
              QStringLiteral("CMP-2-A02"));

    auto* bar = Child<QProgressBar>("prg");
    // Four workbooks and two further steps, so the note in the processing folder adds nothing to
    // the maximum.
    EXPECT_EQ(bar->maximum(), 4 + 2);
    EXPECT_EQ(bar->value(), bar->maximum());
    ExpectIdle();
    EXPECT_EQ(GetLastPath(), Scratch(QStringLiteral("screen")));
    // "Launch Output File" is 1 unless set otherwise: the output is opened.
    EXPECT_EQ(opened, QStringList{Output()});
    ExpectNoUnexpectedBoxes();
}

// An output named without an extension is written, and opened, as the .xls beside it; the
// status line names it while the run's end is shown.
TEST_F(frmMainRunTest, AnOutputWithoutAnExtensionIsWrittenAsXls)
{
    WriteScreen();
    SetOutputFilePath(Scratch(QStringLiteral("out/all")));
    SetLastPath(Scratch(QStringLiteral("screen")));
    Start();
    QString status;
    answerer.handle([&](QDialog* box) {
        // The whole text: a long path is shown shortened in the middle.
        status = Child<StatusLabel>("lblMessages")->fullText();
        MessageBoxAnswerer::click(box, QStringLiteral("OK"));
    });
    Click("cmdProcess");

    EXPECT_EQ(Seen(), QStringList{QStringLiteral("Process finished!")});
    const QString written = Scratch(QStringLiteral("out/all.xls"));
    EXPECT_EQ(status, QStringLiteral("Output written to ") + written);
    EXPECT_FALSE(QFileInfo::exists(Scratch(QStringLiteral("out/all"))));
    EXPECT_EQ(testing::readSheetTexts(written).size(), 5u);
    EXPECT_EQ(opened, QStringList{written});
    ExpectIdle();
    ExpectNoUnexpectedBoxes();
}
TEST_F(frmMainRunTest, FilesRunTakesTheSelectedFilesOnly)
{
    WriteScreen();
    // Sub-folders play no part in files mode, even one whose name is not UTF-8.
    const QByteArray oddFolder =
        QFile::encodeName(Scratch(QStringLiteral("screen/day2/old"))) + "\xe4";
    ASSERT_EQ(::mkdir(oddFolder.constData(), 0755), 0);
    SetLastPath(Scratch(QStringLiteral("screen/day2")));
    SetProcessMode(kFilesMode);
    SetLaunchOutputFile(0);
    Start();
    SelectFiles({QStringLiteral("P1-2-2.xls")});
    answerer.answer(QStringLiteral("OK"));
    Click("cmdProcess");

    EXPECT_EQ(Seen(), QStringList{QStringLiteral("Process finished!")});
    const Grid grid = testing::readSheetTexts(Output());
    ASSERT_EQ(grid.size(), 3u);
    EXPECT_EQ(
        Cell(grid, QStringLiteral("2"), QStringLiteral("A01"), Column(grid, QStringLiteral("B"))),
        QStringLiteral("2.25"));
    EXPECT_EQ(Child<QProgressBar>("prg")->maximum(), 1 + 2);
    EXPECT_TRUE(opened.isEmpty());
    ExpectIdle();
    ExpectNoUnexpectedBoxes();
    ::rmdir(oddFolder.constData()); // Qt cannot remove what it cannot name
}

TEST_F(frmMainRunTest, StopConfirmedSavesTheRowsSoFar)
{
    WriteScreen();
    SetLastPath(Scratch(QStringLiteral("screen")));
    SetLaunchOutputFile(0);
    Start();
    // Starts as true so that the check after the run fails unless close() was really called and
    // refused.
    bool closed = true;
    // Capturing the local by reference works because the action runs inside the Click() further
    // down, while this test's frame still exists.
    AtSecondWorkbook([this, &closed] {
        // Only Stop is live during a run, and the window refuses to close.
        EXPECT_EQ(Child<QPushButton>("cmdProcess")->text(), QStringLiteral("Stop"));
        EXPECT_TRUE(Child<QPushButton>("cmdProcess")->isEnabled());
        EXPECT_FALSE(Child<QMenu>("mnuFile")->menuAction()->isEnabled());
        EXPECT_FALSE(Child<QMenu>("mnuHelp")->menuAction()->isEnabled());
        EXPECT_FALSE(window->Chooser()->Enabled());
        EXPECT_FALSE(Child<QLineEdit>("txtPattern")->isEnabled());
        EXPECT_FALSE(Child<QRadioButton>("optFiles")->isEnabled());
        closed = window->close();
        EXPECT_TRUE(window->isVisible());
        // The same button now asks whether to stop. This click is nested in the run and takes the
        // first queued answer.
        Click("cmdProcess");
    });
    // Answers are used in the order they are queued: first the stop question, then the closing
    // message.
    answerer.answer(QStringLiteral("Yes, Stop."));
    answerer.answer(QStringLiteral("OK"));
    Click("cmdProcess");

    EXPECT_FALSE(closed);
    EXPECT_EQ(Seen(),
              (QStringList{QStringLiteral("Stop Process?"), QStringLiteral("Process finished!")}));
    // The first workbook's rows are saved; the second contributes nothing.
    const Grid grid = testing::readSheetTexts(Output());
    // A header and two wells of plate 1; the value below is 1 + 1/8 + 0.25 = 1.375.
    ASSERT_EQ(grid.size(), 3u);
    EXPECT_EQ(
        Cell(grid, QStringLiteral("1"), QStringLiteral("A02"), Column(grid, QStringLiteral("A"))),
        QStringLiteral("1.375"));
    ExpectIdle();
    ExpectNoUnexpectedBoxes();
}

TEST_F(frmMainRunTest, StopAnsweredWithContinueFinishesTheRun)
{
    WriteScreen();
    SetLastPath(Scratch(QStringLiteral("screen")));
    SetLaunchOutputFile(0);
    Start();
    AtSecondWorkbook([this] { Click("cmdProcess"); });
    answerer.answer(QStringLiteral("Continue"));
    answerer.answer(QStringLiteral("OK"));
    Click("cmdProcess");

    EXPECT_EQ(Seen(),
              (QStringList{QStringLiteral("Stop Process?"), QStringLiteral("Process finished!")}));
    // All five rows are there, so asking the question and going on loses no workbook.
    EXPECT_EQ(testing::readSheetTexts(Output()).size(), 5u);
    ExpectIdle();
    ExpectNoUnexpectedBoxes();
}

TEST_F(frmMainRunTest, OutputByFolderLandsInTheProcessingFolder)
{
    WriteScreen();
    // Replaces the method chosen in SetUp(). The output setting is then a bare file name, which is
    // joined to the processing folder.
    SetOutputFileMethod(kOutputByFolder);
    SetOutputFile(QStringLiteral("screen-all.xlsx"));
    SetLastPath(Scratch(QStringLiteral("screen")));
    Start();
    answerer.answer(QStringLiteral("OK"));
    Click("cmdProcess");

    const QString output = Scratch(QStringLiteral("screen/screen-all.xlsx"));
    EXPECT_TRUE(QFileInfo::exists(output));
    EXPECT_EQ(opened, QStringList{output});
    ExpectNoUnexpectedBoxes();
}

TEST_F(frmMainRunTest, StructureMismatchEndsTheRunWithoutFinishing)
{
    WriteScreen();
    // The test workbooks have their values under "Delta OD", so a stored data column of "OD 405"
    // matches no heading.
    SaveSetting(kFileStructureSection, QStringLiteral("Data Column"), QStringLiteral("OD 405"));
    SetLastPath(Scratch(QStringLiteral("screen")));
    Start();
    answerer.answer(QStringLiteral("OK"));
    Click("cmdProcess");

    // Fatal on purpose, since first() must not be called on an empty list.
    ASSERT_EQ(Seen().size(), 1);
    EXPECT_TRUE(
        Seen().first().startsWith(QStringLiteral("Please check structure settings before start.")));
    EXPECT_FALSE(QFileInfo::exists(Output()));
    // The bar is back at 0 rather than left where the run broke off.
    EXPECT_EQ(Child<QProgressBar>("prg")->value(), 0);
    EXPECT_TRUE(opened.isEmpty());
    ExpectIdle();
    ExpectNoUnexpectedBoxes();
}

} // namespace
} // namespace pelgro
