/*
 * Carries a main window test from set-up to clean-up. SetUp installs the prompts and a setting
 * before a window exists; a test may then store more settings, such as a plate structure, and
 * calls Start, after which the click and selection helpers can be used.
 */
#include "MainWindowFixture.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QTest>

#include "app/errors/clsAppLog.h"
#include "app/services/basGlobals.h"
#include "app/settings/basSettings.h"
#include "ui/FileChooser.h"

namespace pelgro::testing {

void MainWindowTest::SetUp()
{
    WindowsTest::SetUp();
    setUserPrompts(&prompts);
    basSettings::SetSendEmailOnError(0);
}

void MainWindowTest::TearDown()
{
    // The window goes first, while the log and the base fixture's set-up still stand.
    window.reset();
    basGlobals::AppLog().CloseFile();
    WindowsTest::TearDown();
}

void MainWindowTest::Start()
{
    window = std::make_unique<frmMain>();
    // Installed before Form_Load, so a document opened during loading would be recorded too.
    window->setDocumentOpener([this](const QString& path) { opened.append(path); });
    ASSERT_TRUE(window->Form_Load());
    window->show();
    QCoreApplication::processEvents();
}

void MainWindowTest::Click(const char* name) const
{
    ClickButton(Child<QAbstractButton>(name));
}

void MainWindowTest::Trigger(const char* action) const
{
    QAction* item = Child<QAction>(action);
    // Child has already reported a missing action; this stops before the null pointer is used.
    ASSERT_NE(item, nullptr);
    item->trigger();
}

void MainWindowTest::SelectFiles(const QStringList& names) const
{
    auto* files = window->Chooser()->findChild<QListWidget*>(QStringLiteral("filMain"));
    ASSERT_NE(files, nullptr);
    // The first click replaces an earlier selection, the Ctrl+clicks add to it. A name given twice
    // would be switched off again.
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    for (const QString& name : names) {
        const auto found = files->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        QTest::mouseClick(files->viewport(), Qt::LeftButton, modifiers,
                          files->visualItemRect(found.constFirst()).center());
        modifiers = Qt::ControlModifier;
    }
}

SheetSpec MainWindowTest::PlateSheet(int plate, const QStringList& wells, double firstValue)
{
    SheetSpec sheet{QStringLiteral("data"), {}};
    sheet.rows.push_back({QStringLiteral("12/05/2002 10:31:08")});
    sheet.rows.push_back({QStringLiteral("Plate"), QStringLiteral("Well"),
                          QStringLiteral("Compound ID"), QStringLiteral("Delta OD")});
    // Starting at 1.0, three wells get 1.0, 1.25 and 1.5, steps that a double holds exactly. Well
    // A1 of plate 3 gets the compound CMP-3-A1.
    double value = firstValue;
    for (const QString& well : wells) {
        sheet.rows.push_back(
            {plate, well, QStringLiteral("CMP-%1-%2").arg(plate).arg(well), value});
        value += 0.25;
    }
    return sheet;
}

void MainWindowTest::StorePlateStructure()
{
    using namespace basSettings;
    // Column names are stored as one text joined by this mark, as in "Plate<-- -->Well".
    const QString separator = QStringLiteral("<-- -->");
    SaveSetting(kFileStructureSection, QStringLiteral("Keys Columns"),
                QStringLiteral("Plate") + separator + QStringLiteral("Well"));
    SaveSetting(kFileStructureSection, QStringLiteral("Output Columns"),
                QStringLiteral("Plate") + separator + QStringLiteral("Well") + separator +
                    QStringLiteral("Compound ID"));
    SaveSetting(kFileStructureSection, QStringLiteral("Data Column"), QStringLiteral("Delta OD"));
}

void MainWindowTest::ExpectNoUnexpectedBoxes() const
{
    EXPECT_TRUE(answerer.failures().isEmpty()) << answerer.failures().join(u'\n').toStdString();
    // An answer left in the queue means that an expected box did not appear.
    EXPECT_EQ(answerer.pending(), 0);
}

} // namespace pelgro::testing
