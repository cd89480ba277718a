// The options dialog's tab "&Extras": its boxes load from and store to the settings section
// "Extras", and a dialog confirmed without touching them leaves the settings file as it was.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "MessageBoxAnswerer.h"
#include "WindowsTestSupport.h"
#include "app/settings/ExtrasSettings.h"
#include "app/settings/basSettings.h"
#include "testing/TestWorkbooks.h"
#include "ui/GuiPrompts.h"
#include "ui/frmOptions.h"
#include "ui/frmOptionsExtras.h"

namespace pelgro {
namespace {

using namespace basSettings;

// Runs the real modal dialog over a one-workbook sample folder. The fixture stores key, output and
// data columns that the sample really has, so that opening raises no mismatch message and OK is
// not refused for an empty list; what remains to be observed is the Extras tab alone.
class frmOptionsExtrasTest : public testing::WindowsTest {
protected:
    void SetUp() override
    {
        WindowsTest::SetUp();
        setUserPrompts(&prompts);
        SetSendEmailOnError(0);
        SetProcessMode(kFolderMode);
        SaveSetting(kFileStructureSection, QStringLiteral("Keys Columns"), QStringLiteral("Plate"));
        SaveSetting(kFileStructureSection, QStringLiteral("Output Columns"),
                    QStringLiteral("Well"));
        SaveSetting(kFileStructureSection, QStringLiteral("Data Column"),
                    QStringLiteral("Delta OD"));
        // A date line, a header row and one data row. The three structure names saved above are
        // exactly the headings of the second row and must change together with them.
        testing::SheetSpec data{QStringLiteral("data"), {}};
        data.rows.push_back({QStringLiteral("12/05/2002 10:31:08")});
        data.rows.push_back(
            {QStringLiteral("Plate"), QStringLiteral("Well"), QStringLiteral("Delta OD")});
        data.rows.push_back({1, QStringLiteral("A01"), 0.5});
        testing::writeWorkbooks({{Scratch(QStringLiteral("screen/day1/P1-1-1.xls")), {data}}});
    }

    // Action runs from the driver's callback while ShowOptions is still waiting for the dialog to
    // close, so the driver has to be set up before that call. A dialog that action leaves open is
    // rejected here, or ShowOptions would not return. The final count proves that the callback
    // ran; otherwise the expectations inside action would be skipped without notice.
    void Open(const std::function<void(frmOptions&)>& action)
    {
        testing::ModalDriver driver("pelgro::frmOptions");
        driver.onOpen([&action](QDialog* dialog) {
            action(*static_cast<frmOptions*>(dialog));
            if (dialog->isVisible())
                dialog->reject();
        });
        frmOptions dialog;
        dialog.ShowOptions(Scratch(QStringLiteral("screen")), {}, nullptr);
        EXPECT_EQ(driver.served(), 1);
    }

    // Uses EXPECT_NE because the ASSERT macros return without a value and so cannot stand in a
    // function that returns a pointer. The widget's name is printed with the failure.
    template <typename W> static W* Child(QWidget& parent, const char* name)
    {
        W* widget = parent.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    static void ShowExtrasTab(frmOptions& dialog)
    {
        auto* tabs = Child<QTabWidget>(dialog, "tabOptions");
        ASSERT_EQ(tabs->count(), 3);
        EXPECT_EQ(tabs->tabText(2), QStringLiteral("&Extras"));
        tabs->setCurrentIndex(2);
        // Lets the newly shown page be laid out before a test clicks on its widgets.
        QCoreApplication::processEvents();
    }

    static void Click(QWidget& dialog, const char* name)
    {
        testing::ClickButton(Child<QAbstractButton>(dialog, name));
    }

    // Gives an empty array when the file cannot be opened, so a caller has to rule out empty
    // before it takes two equal results as proof.
    QByteArray SettingsBytes() const
    {
        QFile file(SettingsFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Registered by address in SetUp, hence a member: it has to exist for as long as a dialog may
    // ask through it.
    GuiPrompts prompts;
    MessageBoxAnswerer answerer;
};

TEST_F(frmOptionsExtrasTest, ClickedBoxesAreStoredOnOk)
{
    Open([](frmOptions& dialog) {
        ShowExtrasTab(dialog);
        auto* extras = Child<frmOptionsExtras>(dialog, "fraExtras");
        // Replaces the folder dialog, so that the Browse click below gets "/maps" at once instead
        // of waiting for a user.
        extras->setFolderDialog([](QWidget*, const QString&) { return QStringLiteral("/maps"); });
        // One click per box is enough to tick it, because nothing is stored in the Extras section
        // yet and the boxes start unticked.
        for (const char* box : {"chkTidyCsv", "chkWideCsv", "chkManifest", "chkSourcesSheet",
                                "chkQcSheet", "chkHeatMaps"})
            Click(dialog, box);
        Child<QDoubleSpinBox>(dialog, "spnCvThreshold")->setValue(12.5);
        Click(dialog, "cmdHeatMapBrowse");
        auto* plate = Child<QComboBox>(dialog, "cboPlateColumn");
        // The entry for no choice names the column the run then takes.
        EXPECT_EQ(plate->itemText(0), QStringLiteral("(the column written as plate_96)"));
        // Plate is the first of the sample's three headings, so count - 3 expects those headings
        // to close the list, whatever entries come before them.
        EXPECT_EQ(plate->findText(QStringLiteral("Plate")), plate->count() - 3);
        plate->setCurrentIndex(plate->findText(QStringLiteral("Plate")));
        auto* well = Child<QComboBox>(dialog, "cboWellColumn");
        well->setCurrentIndex(well->findText(QStringLiteral("Well")));
        Click(dialog, "cmdOK");
        EXPECT_FALSE(dialog.isVisible());
    });
    const ExtrasChoices c = GetExtrasChoices();
    EXPECT_TRUE(c.tidyCsv);
    EXPECT_TRUE(c.wideCsv);
    EXPECT_TRUE(c.manifest);
    EXPECT_TRUE(c.sourcesSheet);
    EXPECT_TRUE(c.qcSheet);
    EXPECT_EQ(c.cvThresholdPercent, 12.5);
    EXPECT_TRUE(c.heatMaps);
    EXPECT_EQ(c.heatMapFolder, QStringLiteral("/maps"));
    EXPECT_EQ(c.plateColumn, QStringLiteral("Plate"));
    EXPECT_EQ(c.wellColumn, QStringLiteral("Well"));

    // The next opening shows them; unticking one and OK stores that alone.
    Open([](frmOptions& dialog) {
        ShowExtrasTab(dialog);
        EXPECT_TRUE(Child<QCheckBox>(dialog, "chkManifest")->isChecked());
        EXPECT_EQ(Child<QLineEdit>(dialog, "txtHeatMapFolder")->text(), QStringLiteral("/maps"));
        EXPECT_EQ(Child<QComboBox>(dialog, "cboWellColumn")->currentText(), QStringLiteral("Well"));
        Click(dialog, "chkTidyCsv");
        Click(dialog, "cmdOK");
    });
    // Comparing the whole structure with one changed field also catches any other choice that the
    // second OK might have altered.
    ExtrasChoices expected = c;
    expected.tidyCsv = false;
    EXPECT_TRUE(GetExtrasChoices() == expected);
    EXPECT_TRUE(answerer.failures().isEmpty()) << answerer.failures().join(u'\n').toStdString();
}

// Closing the dialog otherwise stores nothing of the tab.
TEST_F(frmOptionsExtrasTest, ClosingWithoutOkStoresNothing)
{
    // Action leaves the dialog open, so the reject in Open is the closing that is tested here.
    Open([](frmOptions& dialog) {
        ShowExtrasTab(dialog);
        Click(dialog, "chkManifest");
    });
    EXPECT_FALSE(GetExtrasChoices().manifest);
}

// With no extra ever chosen, and with some chosen: OK without touching the tab changes not
// a byte of the settings file.
TEST_F(frmOptionsExtrasTest, OkWithoutTouchingTheTabLeavesTheSettingsFileAlone)
{
    // The pass without choices has to come first: both passes share one settings file, and the
    // section written by the second would stay in it.
    for (bool chosen : {false, true}) {
        SCOPED_TRACE(chosen);
        if (chosen) {
            // Each value would change if it were simply read back from its widget: the threshold
            // by rounding, the folder by trimming its blanks, and the column because the sample
            // has no such heading.
            ExtrasChoices c;
            c.manifest = true;
            c.cvThresholdPercent = 12.345; // more digits than the spin box shows
            c.heatMapFolder = QStringLiteral(" /maps ");
            c.plateColumn = QStringLiteral("Not In The Sample");
            SetExtrasChoices(c);
        }
        Open([](frmOptions& dialog) { Click(dialog, "cmdOK"); }); // the general tab's keys
        const QByteArray before = SettingsBytes();
        ASSERT_FALSE(before.isEmpty());
        EXPECT_EQ(before.contains("[Extras]"), chosen);
        // The tab is brought to the front this time, so that merely showing it is also proved not
        // to count as a change.
        Open([](frmOptions& dialog) {
            ShowExtrasTab(dialog);
            Click(dialog, "cmdOK");
        });
        EXPECT_EQ(SettingsBytes(), before);
    }
}

} // namespace
} // namespace pelgro
