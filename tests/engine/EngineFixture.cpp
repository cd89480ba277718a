/*
 * Gives each engine test a temporary folder of its own and drives real runs over workbooks written
 * there. SetUp points settings, log and output into that folder, and the setters choose mode and
 * columns through the global basSettings. Workbooks are queued first and reach the disk when run()
 * starts. run() then builds a fresh engine and turns a cancelled run into false, while events and
 * prompts stay in the fixture to be checked.
 */
#include "EngineFixture.h"

#include <QFile>

#include "app/errors/clsAppLog.h"
#include "app/services/basGlobals.h"
#include "app/settings/basSettings.h"
#include "engine/clsPELGRO.h"
#include "support/AppError.h"

namespace pelgro::testing {

void EngineTest::SetUp()
{
    // The XDG variables must be set before the first basSettings call below, so that the settings
    // land under the temporary root.
    ASSERT_TRUE(root.isValid());
    qputenv("XDG_CONFIG_HOME", path(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", path(QStringLiteral("data")).toLocal8Bit());
    prompts = std::make_unique<ScriptedPrompts>();
    basSettings::SetSendEmailOnError(0);
    basSettings::SetOutputFileMethod(basSettings::kOutputByConstantName);
    basSettings::SetOutputFilePath(outputPath());
    basGlobals::AppLog().SetLogFile(path(QStringLiteral("PELGRO.LOG")));
    QDir().mkpath(path(QStringLiteral("screen")));
}

void EngineTest::TearDown()
{
    // Closed while the folder still exists: root is a member, so it is removed after TearDown.
    basGlobals::AppLog().CloseFile();
    prompts.reset();
}

SheetSpec EngineTest::dataSheet(const QStringList& header, const std::vector<Row>& rows,
                                const QJsonValue& a1)
{
    SheetSpec sheet{QStringLiteral("data"), {}};
    sheet.rows.push_back({a1});
    Row headerRow;
    for (const QString& name : header)
        headerRow.emplace_back(name);
    sheet.rows.push_back(headerRow);
    for (const Row& row : rows)
        sheet.rows.push_back(row);
    return sheet;
}

SheetSpec EngineTest::plateSheet(const std::vector<Row>& rows)
{
    return dataSheet({QStringLiteral("Plate"), QStringLiteral("Well"),
                      QStringLiteral("Compound ID"), QStringLiteral("Delta OD")},
                     rows);
}

void EngineTest::writeWorkbook(const QString& relative, const std::vector<SheetSpec>& sheets)
{
    // Nothing is on disk yet; run() writes the queue, or a test passes pending to writeWorkbooks
    // itself.
    pending.push_back({path(relative), sheets});
}

void EngineTest::setStructure(const QStringList& keys, const QStringList& outputs,
                              const QString& data)
{
    // Lists are stored as one text, so Plate and Well become "Plate<-- -->Well".
    const QString separator = QStringLiteral("<-- -->");
    basSettings::SaveSetting(basSettings::kFileStructureSection, QStringLiteral("Keys Columns"),
                             keys.join(separator));
    basSettings::SaveSetting(basSettings::kFileStructureSection, QStringLiteral("Output Columns"),
                             outputs.join(separator));
    basSettings::SaveSetting(basSettings::kFileStructureSection, QStringLiteral("Data Column"),
                             data);
}

void EngineTest::setFolderMode()
{
    basSettings::SetProcessMode(basSettings::kFolderMode);
}

void EngineTest::setFilesMode()
{
    basSettings::SetProcessMode(basSettings::kFilesMode);
}

bool EngineTest::runFolder(const QString& relativeFolder)
{
    return run(path(relativeFolder), {});
}

bool EngineTest::runFiles(const QStringList& relativeFiles)
{
    QStringList files;
    for (const QString& file : relativeFiles)
        files.append(path(file));
    // The folder comes from the first file, so the list must not be empty.
    return run(QFileInfo(files.first()).absolutePath(), files);
}

bool EngineTest::run(const QString& folder, const QStringList& files)
{
    if (!pending.empty()) {
        writeWorkbooks(pending);
        // Cleared so that a second run reads the files as they then stand on disk.
        pending.clear();
    }
    clsPELGRO engine(&events);
    engine.setReadAheadJobs(jobs);
    if (beforeRun)
        beforeRun(engine);
    try {
        engine.ProcessFolders(folder, files);
    } catch (const AppError& e) {
        // Another AppError number fails the test here, yet run() still returns false.
        EXPECT_EQ(e.number(), ErrorNumber::Cancelled);
        EXPECT_FALSE(engine.Running());
        return false;
    }
    EXPECT_FALSE(engine.Running());
    if (afterRun)
        afterRun(engine);
    return true;
}

QString EngineTest::logText() const
{
    QFile file(path(QStringLiteral("PELGRO.LOG")));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QStringList EngineTest::shownPrompts() const
{
    QStringList texts;
    for (const auto& shown : prompts->shown)
        texts.append(shown.prompt);
    return texts;
}

} // namespace pelgro::testing
