// File > Check from the main window: a real check of a small screen, shown in its dialog.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "MainWindowFixture.h"
#include "app/settings/basSettings.h"
#include "testing/TestWorkbooks.h"
#include "ui/frmCheckFindings.h"

namespace pelgro {
namespace {

using namespace basSettings;

class frmCheckFindingsTest : public testing::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        StorePlateStructure();
        SetOutputFileMethod(kOutputByConstantName);
        SetOutputFilePath(Scratch(QStringLiteral("out.xlsx")));
    }

    // Day 1 with replicates 1 and 2; replicate 2 repeats A01 and leaves A02's value empty.
    void WriteFaultyScreen()
    {
        testing::SheetSpec faulty =
            PlateSheet(1, {QStringLiteral("A01"), QStringLiteral("A02"), QStringLiteral("A01")}, 1);
        faulty.rows[3][3] = QJsonValue();
        testing::writeWorkbooks(
            {{Scratch(QStringLiteral("screen/day1/P-1-1.xls")),
              {PlateSheet(1, {QStringLiteral("A01"), QStringLiteral("A02")}, 1)}},
             {Scratch(QStringLiteral("screen/day1/P-1-2.xls")), {faulty}}});
    }

    frmCheckFindings* Dialog() const
    {
        return window->findChild<frmCheckFindings*>(QStringLiteral("frmCheckFindings"));
    }
};

TEST_F(frmCheckFindingsTest, CheckShowsEveryFindingInASortableTable)
{
    WriteFaultyScreen();
    SetLastPath(Scratch(QStringLiteral("screen")));
    Start();
    Trigger("mnuCheck");

    frmCheckFindings* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    // Nothing is written, and no message box is shown.
    EXPECT_FALSE(QFile::exists(Scratch(QStringLiteral("out.xlsx"))));
    EXPECT_TRUE(Seen().isEmpty());
    auto* bar = Child<QProgressBar>("prg");
    EXPECT_EQ(bar->maximum(), 2 + 2);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(Child<QPushButton>("cmdProcess")->text(), QStringLiteral("&Run!"));

    auto* summary = dialog->findChild<QLabel*>(QStringLiteral("lblSummary"));
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->text(), QStringLiteral("1 error, 1 warning in 2 workbooks (1 sub-folder)"));
    auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("tblFindings"));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("warning"));
    EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("empty-value"));
    EXPECT_EQ(table->item(1, 1)->text(), QStringLiteral("duplicate-key"));
    EXPECT_EQ(table->item(1, 4)->text(), QStringLiteral("5"));
    EXPECT_EQ(table->item(1, 11)->text(), QStringLiteral("3"));

    // A click on the header sorts by that column.
    QHeaderView* header = table->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("error"));

    // A double-click opens the workbook of the finding.
    const QRect cell = table->visualItemRect(table->item(0, 2));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    EXPECT_EQ(opened, QStringList{Scratch(QStringLiteral("screen/day1/P-1-2.xls"))});

    // Save Report writes every finding.
    const QString report = Scratch(QStringLiteral("findings.csv"));
    dialog->setReportChooser([report] { return report; });
    testing::ClickButton(dialog->findChild<QPushButton*>(QStringLiteral("cmdSaveReport")));
    QFile csv(report);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray text = csv.readAll();
    EXPECT_EQ(text.count("\r\nerror,duplicate-key,"), 1);
    EXPECT_EQ(text.count("\r\nwarning,empty-value,"), 1);

    testing::ClickButton(dialog->findChild<QPushButton*>(QStringLiteral("cmdClose")));
    EXPECT_FALSE(dialog->isVisible());
    ExpectNoUnexpectedBoxes();
}

// Stop, as in a run, ends the check with what it found so far.
TEST_F(frmCheckFindingsTest, StopEndsTheCheckWithWhatItFound)
{
    WriteFaultyScreen();
    SetLastPath(Scratch(QStringLiteral("screen")));
    Start();
    auto* bar = Child<QProgressBar>("prg");
    bool clicked = false;
    QObject::connect(bar, &QProgressBar::valueChanged, window.get(), [&](int value) {
        if (value == 2 && !clicked) {
            clicked = true;
            QTimer::singleShot(0, [this] { Click("cmdProcess"); });
        }
    });
    Trigger("mnuCheck");
    frmCheckFindings* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->Result().stopped);
    EXPECT_EQ(dialog->Result().workbooks, 1);
    EXPECT_EQ(Child<QPushButton>("cmdProcess")->text(), QStringLiteral("&Run!"));
    ExpectNoUnexpectedBoxes();
}

} // namespace
} // namespace pelgro
