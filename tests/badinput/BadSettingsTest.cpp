// Settings that came from elsewhere (a copied, hand-edited or damaged PELGRO.ini) are outside
// input like the workbooks: odd column names and lists, an output path into a missing
// folder, flags that are not numbers, a damaged or unreadable file. Each ends in a clear
// message and exit status 1 (or, for odd names a workbook really has, a normal run), never
// in a crash, and never in a file written somewhere else.
#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include "BadWorkbooks.h"
#include "CliFixture.h"
#include "testing/TestWorkbooks.h"

namespace pelgro::testing {

namespace {

const QString kMain = QStringLiteral("Main Section");
const QString kStructure = QStringLiteral("File Structure");
const QString kSeparator = QStringLiteral("<-- -->");

struct OddValue {
    const char* name;
    QString value;
};

QString tenThousand()
{
    return QString(10000, QLatin1Char('D'));
}

// Names that no header of the sample holds, in every form a copied file might carry.
std::vector<OddValue> oddNames()
{
    return {
        {"Quotes", QStringLiteral("Delta \"OD\" 'x'")},
        {"SeparatorPieces", QStringLiteral("Delta<-- -->OD<-- -->")},
        {"LineBreaks", QStringLiteral("Delta\nOD\r\n")},
        {"Unicode", QStringLiteral("\u0394 OD \u00FC\u6F22 \U0001F600")},
        {"TenThousandCharacters", tenThousand()},
        {"ControlCharacters", QStringLiteral("Delta\tOD\u0001\u007F")},
    };
}

class BadSettings : public CliFixture {
protected:
    QString good() const { return path(QStringLiteral("screen/run1/ABC-1-1.xls")); }
    QString second() const { return path(QStringLiteral("screen/run1/ABC-1-2.xls")); }

    void SetUp() override
    {
        CliFixture::SetUp();
        writeWorkbooks({{good(), {plateData(1, 4)}}, {second(), {plateData(1, 4)}}});
        writeExistingOutput();
        setSetting(kStructure, QStringLiteral("Keys Columns"),
                   QStringLiteral("Plate") + kSeparator + QStringLiteral("Well"));
        setSetting(kStructure, QStringLiteral("Output Columns"),
                   QStringLiteral("Plate") + kSeparator + QStringLiteral("Well"));
        setSetting(kStructure, QStringLiteral("Data Column"), QStringLiteral("Delta OD"));
    }

    // A run on the two workbooks that takes its structure from the settings.
    CliResult runFromSettings(bool asNobody = false, bool replaceWithoutAsking = true)
    {
        QStringList args = {QStringLiteral("run"),
                            QStringLiteral("--files"),
                            good(),
                            second(),
                            QStringLiteral("--output"),
                            outputPath(),
                            QStringLiteral("--quiet")};
        if (replaceWithoutAsking)
            args.append(QStringLiteral("--yes"));
        return run(args, asNobody);
    }

    QStringList mismatch() const
    {
        return {QStringLiteral("pelgro-cli: Please check structure settings before start."),
                QString(), QStringLiteral("File used for format check:"), QString(),
                displayedFile(good())};
    }
};

} // namespace

TEST_F(BadSettings, AnOddDataColumnIsAStructureMismatch)
{
    for (const OddValue& odd : oddNames()) {
        SCOPED_TRACE(odd.name);
        setSetting(kStructure, QStringLiteral("Data Column"), odd.value);

        const CliResult result = runFromSettings();

        ASSERT_TRUE(endedWith(result, 1));
        EXPECT_TRUE(hasLines(result.err, mismatch()));
        EXPECT_TRUE(outputUnchanged());
    }
}

TEST_F(BadSettings, OddKeyAndOutputColumnListsAreAStructureMismatch)
{
    for (const QString& key : {QStringLiteral("Keys Columns"), QStringLiteral("Output Columns")}) {
        for (const OddValue& odd : oddNames()) {
            SCOPED_TRACE(key.toStdString() + " " + odd.name);
            setSetting(kStructure, key, QStringLiteral("Plate") + kSeparator + odd.value);

            const CliResult result = runFromSettings();

            ASSERT_TRUE(endedWith(result, 1));
            EXPECT_TRUE(hasLines(result.err, mismatch()));
            EXPECT_TRUE(outputUnchanged());
        }
        setSetting(kStructure, key, QStringLiteral("Plate") + kSeparator + QStringLiteral("Well"));
    }
}

TEST_F(BadSettings, EmptyPiecesAndRepeatedNamesInAColumnListEndClearly)
{
    enum class Ending { Mismatch, SampleProblem, Finished };
    struct Row {
        QString key;
        QString list;
        Ending ending;
    };
    const QString keys = QStringLiteral("Keys Columns");
    const QString outputs = QStringLiteral("Output Columns");
    const QString plate = QStringLiteral("Plate");
    // An empty piece names no column of the sample. A name given twice fails the structure
    // model's rebuild (error 457), which its constructor reports as a sample it could not
    // use; key names count as the same only when they match exactly, output names also
    // when they differ in case.
    const std::vector<Row> rows = {
        {keys, kSeparator, Ending::Mismatch},
        {keys, kSeparator + kSeparator, Ending::Mismatch},
        {keys, plate + kSeparator, Ending::Mismatch},
        {keys, kSeparator + plate, Ending::Mismatch},
        {keys, plate + kSeparator + plate, Ending::SampleProblem},
        {keys, plate + kSeparator + QStringLiteral("PLATE") + kSeparator + QStringLiteral("Well"),
         Ending::Finished},
        {outputs, kSeparator, Ending::Mismatch},
        {outputs, plate + kSeparator, Ending::Mismatch},
        {outputs, plate + kSeparator + plate, Ending::SampleProblem},
        {outputs, plate + kSeparator + QStringLiteral("PLATE"), Ending::SampleProblem},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key.toStdString() + " = " + row.list.toStdString());
        setSetting(kStructure, keys, plate + kSeparator + QStringLiteral("Well"));
        setSetting(kStructure, outputs, plate + kSeparator + QStringLiteral("Well"));
        setSetting(kStructure, row.key, row.list);
        writeExistingOutput();

        const CliResult result = runFromSettings();

        if (row.ending == Ending::Finished) {
            ASSERT_TRUE(endedWith(result, 0));
            EXPECT_TRUE(hasLines(result.err, {QStringLiteral("pelgro-cli: Process finished!")}));
            continue;
        }
        ASSERT_TRUE(endedWith(result, 1));
        if (row.ending == Ending::Mismatch)
            EXPECT_TRUE(hasLines(result.err, mismatch()));
        else
            EXPECT_TRUE(hasLines(result.err, {kSampleProblem}));
        EXPECT_TRUE(outputUnchanged());
    }
}

TEST_F(BadSettings, OddNamesThatTheWorkbooksHoldWork)
{
    const QString plate = QStringLiteral("Plate \"96\" 'a' \u00FC\u6F22");
    const QString data = QStringLiteral("\u0394 OD \U0001F600");
    SheetSpec sheet = plateData(1, 2);
    sheet.rows[1] = {plate, QStringLiteral("Well"), data};
    writeWorkbooks({{good(), {sheet}}});
    setSetting(kStructure, QStringLiteral("Keys Columns"),
               plate + kSeparator + QStringLiteral("Well"));
    setSetting(kStructure, QStringLiteral("Output Columns"), plate);
    setSetting(kStructure, QStringLiteral("Data Column"), data);

    const CliResult result =
        run({QStringLiteral("run"), QStringLiteral("--files"), good(), QStringLiteral("--output"),
             outputPath(), QStringLiteral("--yes"), QStringLiteral("--quiet")});

    ASSERT_TRUE(endedWith(result, 0));
    const auto grid = readSheetTexts(outputPath());
    ASSERT_EQ(grid.size(), 3u);
    EXPECT_EQ(grid[0].at(0), plate);
    EXPECT_EQ(grid[1], (std::vector<QString>{QStringLiteral("1"), QStringLiteral("0.25")}));
}

TEST_F(BadSettings, AnOutputPathIntoAMissingFolderIsRefusedAndWritesNothingElsewhere)
{
    const QString missing = path(QStringLiteral("missing/deeper/"));
    struct Row {
        const char* name;
        QString method;
        QString folder;
        QString file;
    };
    const std::vector<Row> rows = {
        {"MissingFolder", QStringLiteral("Output File by constant name"), missing,
         QStringLiteral("out.xlsx")},
        {"NoFileName", QStringLiteral("Output File by constant name"), missing, QString()},
        {"UnknownMethod", QStringLiteral("Output File by Magic"), missing,
         QStringLiteral("out.xlsx")},
        {"ByFolderWithoutName", QStringLiteral("Output File by Folder"), QString(), QString()},
    };
    QDir().mkpath(path(QStringLiteral("cwd")));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        setSetting(kMain, QStringLiteral("Output File Method"), row.method);
        setSetting(kMain, QStringLiteral("Output Path"), row.folder);
        setSetting(kMain, QStringLiteral("Output File"), row.file);

        const CliResult result = run({QStringLiteral("run"), QStringLiteral("--files"), good(),
                                      second(), QStringLiteral("--yes"), QStringLiteral("--quiet")},
                                     false, path(QStringLiteral("cwd")));

        ASSERT_TRUE(endedWith(result, 1));
        EXPECT_TRUE(hasLines(result.err, kOutputProblem));
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("missing"))));
        EXPECT_TRUE(QDir(path(QStringLiteral("cwd"))).isEmpty());
        EXPECT_TRUE(QDir(path(QStringLiteral("screen/run1"))).entryList(QDir::Files).size() == 2);
    }
}

TEST_F(BadSettings, FlagsThatAreNotNumbersEndClearly)
{
    // "Send Email on Error" only decides whether a report is mailed, and an unreadable value
    // means no mail; pelgro-cli never reads "Launch Output File". "Auto-Replace Output files"
    // is read before a run replaces an existing output without --yes, and a value that is not
    // a 16-bit whole number is an error there, reported under the run's own procedure name;
    // with --yes the setting is not consulted at all.
    for (const QString& value :
         {QStringLiteral("yes"), QStringLiteral("99999"), QString(), QStringLiteral("1.5")}) {
        for (const QString& key :
             {QStringLiteral("Send Email on Error"), QStringLiteral("Launch Output File")}) {
            SCOPED_TRACE(key.toStdString() + " = \"" + value.toStdString() + "\"");
            setSetting(kMain, key, value);
            writeExistingOutput();

            const CliResult result = runFromSettings();

            ASSERT_TRUE(endedWith(result, 0));
            EXPECT_TRUE(hasLines(result.err, {QStringLiteral("pelgro-cli: Process finished!")}));
            setSetting(kMain, key, QStringLiteral("0"));
        }
        SCOPED_TRACE("Auto-Replace Output files = \"" + value.toStdString() + "\"");
        setSetting(kMain, QStringLiteral("Auto-Replace Output files"), value);
        writeExistingOutput();
        EXPECT_TRUE(endedWith(runFromSettings(), 0));
        writeExistingOutput();

        const CliResult result = runFromSettings(false, false);

        ASSERT_TRUE(endedWith(result, 1));
        EXPECT_TRUE(hasLines(
            result.err,
            {QStringLiteral("pelgro-cli: An error occurred in procedure \"Form1.MainRun\"."),
             QString(), QStringLiteral("The Error has been written to a log file.")}));
        EXPECT_TRUE(outputUnchanged());
        setSetting(kMain, QStringLiteral("Auto-Replace Output files"), QStringLiteral("1"));
    }
}

TEST_F(BadSettings, SendEmailOnErrorYesStillReportsABadWorkbookWithoutMailing)
{
    setSetting(kMain, QStringLiteral("Send Email on Error"), QStringLiteral("yes"));
    writeBadWorkbook(BadWorkbook::ZeroBytes, second());

    const CliResult result = runFromSettings();

    ASSERT_TRUE(endedWith(result, 1));
    EXPECT_TRUE(hasLines(
        result.err, {QStringLiteral("pelgro-cli: An error occurred while processing the file ") +
                     displayedFile(second())}));
    EXPECT_TRUE(outputUnchanged());
}

class DamagedSettings : public BadSettings {
protected:
    void SetUp() override
    {
        BadSettings::SetUp();
        writeSettingsText(damaged);
    }

    const QByteArray damaged = QByteArray("[Main%20Section\n\xff\xfe\x00garbage=\"unterminated\n"
                                          "[File%20Structure]\nKeys%20Columns=@Invalid(\n",
                                          70);
};

TEST_F(DamagedSettings, AreReportedAndLeftAsTheyWere)
{
    const CliResult result = runFromSettings();

    ASSERT_TRUE(endedWith(result, 1));
    EXPECT_TRUE(
        hasLines(result.err,
                 {QStringLiteral("pelgro-cli: An error occurred in procedure \"Form1.MainRun\"."),
                  QString(), QStringLiteral("The Error has been written to a log file.")}));
    EXPECT_TRUE(logText().contains(QStringLiteral("is damaged.")));
    EXPECT_TRUE(outputUnchanged());
    EXPECT_EQ(fileBytes(settingsFile()), damaged);
}

// The run reads a private copy of the settings; the report must name the user's own file.
TEST_F(DamagedSettings, TheLogNamesTheUsersOwnFile)
{
    const CliResult result = runFromSettings();

    ASSERT_TRUE(endedWith(result, 1));
    EXPECT_TRUE(logText().contains(
        QStringLiteral("The settings file \"%1\" is damaged.").arg(settingsFile())));
}

// A line that lost its "=" in a section after the first one: the run must not go on with
// the default data column.
TEST_F(BadSettings, ALineWithoutEqualsIsDamageToo)
{
    QByteArray text = fileBytes(settingsFile());
    ASSERT_TRUE(text.contains("Data%20Column=Delta OD\n"));
    text.replace("Data%20Column=Delta OD\n", "Data%20Column OD 650\n");
    writeSettingsText(text);

    const CliResult result = runFromSettings();

    ASSERT_TRUE(endedWith(result, 1));
    EXPECT_TRUE(logText().contains(
        QStringLiteral("The settings file \"%1\" is damaged.").arg(settingsFile())));
    EXPECT_TRUE(outputUnchanged());
    EXPECT_EQ(fileBytes(settingsFile()), text);
}

TEST_F(BadSettings, AnUnreadableSettingsFileIsReported)
{
    const bool asNobody = modesIgnored();
    if (asNobody && !nobodyUnavailable().isEmpty())
        GTEST_SKIP() << nobodyUnavailable().toStdString();
    ASSERT_EQ(::chmod(QFile::encodeName(settingsFile()).constData(), 0), 0);

    const CliResult result = runFromSettings(asNobody);

    ASSERT_TRUE(endedWith(result, 1));
    EXPECT_TRUE(hasLines(
        result.err,
        {QStringLiteral("pelgro-cli: cannot read the settings file \"%1\"").arg(settingsFile())}));
    EXPECT_TRUE(outputUnchanged());
}

} // namespace pelgro::testing
