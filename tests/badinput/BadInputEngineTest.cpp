// The bad-input table through the engine with scripted prompts: the message the user would
// see (naming the file), the run cancelled (error 17), the cause in the error log, and the
// output file of an earlier run left byte for byte as it was.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "BadWorkbooks.h"
#include "EngineFixture.h"
#include "app/settings/basSettings.h"
#include "engine/clsPELGRO.h"

namespace pelgro::testing {

namespace {

const QString kFileError = QStringLiteral("An error occurred while processing the file ");
const QString kProcessFoldersError =
    QStringLiteral("An error occurred in procedure \"frmMain.ProcessFolders\".\r\n\r\nThe Error "
                   "has been written to a log file.");
// Starts like a ZIP file but is no real workbook, so a run that saves anything over it is certain
// to change the bytes that outputUnchanged compares.
const QByteArray kEarlierOutput("PK\x03\x04 the output of an earlier run\n");

// Both paths are relative to the fixture's folder and lie in the same sub-folder; path() turns
// them into full ones.
const QString kGood = QStringLiteral("screen/run1/ABC-1-1.xls");
const QString kSecond = QStringLiteral("screen/run1/ABC-1-2.xls");

// A failed assertion here leaves this helper alone; the calling test goes on with the old mode.
void setMode(const QString& path, mode_t mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

class BadInputEngine : public EngineTest {
protected:
    // The base fixture is set up first, because the calls after it work on its state. Tests that
    // need folder mode or other columns call the same setters again in their body, which then
    // replace these defaults.
    void SetUp() override
    {
        EngineTest::SetUp();
        setStructure({QStringLiteral("Plate"), QStringLiteral("Well")},
                     {QStringLiteral("Plate"), QStringLiteral("Well")});
        setFilesMode();
        writeFileBytes(outputPath(), kEarlierOutput);
    }

    // A deleted output counts as changed too: fileBytes then returns its "<unreadable>" marker,
    // which differs from kEarlierOutput.
    bool outputUnchanged() const { return fileBytes(outputPath()) == kEarlierOutput; }
    // Compares whole prompts, not parts of them, so expected texts must include the file name and
    // the exact line breaks.
    bool shown(const QString& prompt) const { return shownPrompts().contains(prompt); }

    ::testing::AssertionResult logNames(const QString& entry, const QString& cause) const
    {
        // Both texts must stand on the same log line; found on two different lines they do not
        // count. An empty cause is contained in every line, so passing QString() checks the entry
        // alone.
        for (const QString& line : logText().split(QLatin1Char('\n'))) {
            if (line.contains(entry) && line.contains(cause))
                return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "no log line with \"" << entry.toStdString()
                                             << "\" and \"" << cause.toStdString() << "\" in:\n"
                                             << logText().toStdString();
    }
};

class BadWorkbookEngine : public BadInputEngine,
                          public ::testing::WithParamInterface<BadWorkbookCase> {
protected:
    // The name follows the case's extension, so a ".xlsx" case gives screen/run1/ABC-1-2.xlsx
    // beside the good ABC-1-1.xls.
    QString bad() const
    {
        return QStringLiteral("screen/run1/ABC-1-2") + QLatin1String(GetParam().extension);
    }
};

} // namespace

// The good workbook comes first so that the count of 1 below shows the run got as far as the
// damaged file and stopped there, with one workbook's data already read and still nothing saved.
TEST_P(BadWorkbookEngine, ALaterWorkbookIsReportedByName)
{
    writeWorkbook(kGood, {plateData(1, 4)});
    writeBadWorkbook(GetParam().kind, path(bad()));

    EXPECT_FALSE(runFiles({kGood, bad()}));

    EXPECT_TRUE(shown(kFileError + displayedFile(path(bad()))))
        << shownPrompts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(events.errors.contains(QStringLiteral("Error while processing file ") +
                                       displayedFile(path(bad()))));
    // Cases with an empty cause are only checked for the entry that names the workbook.
    EXPECT_TRUE(
        logNames(unreadableWorkbookEntry(path(bad())), QString::fromUtf8(GetParam().cause)));
    EXPECT_EQ(events.processed, 1);
    EXPECT_TRUE(outputUnchanged());
}

// The row's name becomes part of the test name, so names in the table must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, BadWorkbookEngine, ::testing::ValuesIn(badWorkbookCases()),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(BadInputEngine, ASubFolderThatDisappearsBeforeItsTurnIsReportedByFile)
{
    setFolderMode();
    writeWorkbook(kGood, {plateData(1, 4)});
    writeWorkbook(kSecond, {plateData(1, 4)});
    writeWorkbook(QStringLiteral("screen/run2/ABC-2-1.xls"), {plateData(101, 4)});
    // The hook fires while the engine is running, so run2 goes after the run has begun but before
    // its file is opened. Further calls find no folder and change nothing.
    prompts->onProcessEvents = [this] {
        QDir(path(QStringLiteral("screen/run2"))).removeRecursively();
    };

    EXPECT_FALSE(runFolder());

    // The folder is gone, so the message names the file by its full path.
    const QString lost = path(QStringLiteral("screen/run2/ABC-2-1.xls"));
    EXPECT_TRUE(shown(kFileError + lost)) << shownPrompts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(events.errors.contains(QStringLiteral("Error while processing folder ") +
                                       path(QStringLiteral("screen/run2/"))))
        << events.errors.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(logNames(QStringLiteral("\"%1\"").arg(lost), QString()));
    // Both workbooks of run1 were finished before the run reached the missing file in run2.
    EXPECT_EQ(events.processed, 2);
    EXPECT_TRUE(outputUnchanged());
}

TEST_F(BadInputEngine, TheSubFolderBeingProcessedDisappearingIsReportedByFile)
{
    setFolderMode();
    writeWorkbook(kGood, {plateData(1, 4)});
    writeWorkbook(kSecond, {plateData(1, 4)});
    // This time the hook removes the folder the engine is working in: the first workbook has been
    // read, the second is gone when its turn comes. That is why one file is counted as processed
    // below.
    prompts->onProcessEvents = [this] {
        QDir(path(QStringLiteral("screen/run1"))).removeRecursively();
    };

    EXPECT_FALSE(runFolder());

    // The full path is expected here as well, since run1 no longer exists when the message is
    // made.
    EXPECT_TRUE(shown(kFileError + path(kSecond)))
        << shownPrompts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(events.processed, 1);
    EXPECT_TRUE(outputUnchanged());
}

TEST_F(BadInputEngine, WithReadAheadADisappearingSubFolderEitherFailsByFileOrWasReadInTime)
{
    setFolderMode();
    writeWorkbook(kGood, {plateData(1, 4)});
    writeWorkbook(kSecond, {plateData(1, 4)});
    writeWorkbook(QStringLiteral("screen/run2/ABC-2-1.xls"), {plateData(101, 4)});
    prompts->onProcessEvents = [this] {
        QDir(path(QStringLiteral("screen/run2"))).removeRecursively();
    };
    // Set through beforeRun because the engine object is only at hand once the run creates it.
    beforeRun = [](clsPELGRO& engine) { engine.setReadAheadJobs(4); };

    // Whether the worker threads had read the folder's file before it went is a race; both
    // endings are right, a crash, a hang or a half-written output are not.
    if (runFolder()) {
        EXPECT_FALSE(outputUnchanged());
        // The two workbooks of run1 hold the same plates 1 to 4 and share four keys; run2 adds
        // plates 101 to 104. With the header that makes 1 + 4 + 4 = 9 rows.
        EXPECT_EQ(output().size(), 9u); // header and eight distinct keys
    } else {
        EXPECT_TRUE(shown(kFileError + path(QStringLiteral("screen/run2/ABC-2-1.xls"))))
            << shownPrompts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(outputUnchanged());
    }
}

// The parameter is the job count handed to the fixture before the run.
class BrokenLinkEngine : public BadInputEngine, public ::testing::WithParamInterface<int> {};

// A replicate on a share that is not mounted: its link is reported like a file that
// vanished, instead of its column being left out without a word.
TEST_P(BrokenLinkEngine, AWorkbookLinkWhoseTargetIsGoneIsReportedByName)
{
    setFolderMode();
    writeWorkbook(kGood, {plateData(1, 4)});
    writeWorkbook(kSecond, {plateData(1, 4)});
    writeWorkbook(QStringLiteral("screen/run2/ABC-2-1.xls"), {plateData(101, 4)});
    const QString link = path(QStringLiteral("screen/run2/ABC-2-2.xls"));
    // symlink() does not create folders, so run2 has to exist before the link is placed in it. The
    // call succeeds although the target is missing, which is what leaves a dangling link.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("screen/run2"))));
    ASSERT_EQ(::symlink("/nonexistent-share/ABC-2-2.xls", QFile::encodeName(link).constData()), 0);
    jobs = GetParam();

    EXPECT_FALSE(runFolder());

    EXPECT_TRUE(shown(kFileError + displayedFile(link)))
        << shownPrompts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(logNames(QStringLiteral("File not found: \"%1\"").arg(link), QString()));
    // The three real workbooks come before the link in the order of processing, so all of them are
    // counted.
    EXPECT_EQ(events.processed, 3);
    EXPECT_TRUE(outputUnchanged());
}

// The link is broken from the start, so there is no race as with a folder that disappears, and
// both job counts must end the same way.
INSTANTIATE_TEST_SUITE_P(ReadAhead, BrokenLinkEngine, ::testing::Values(0, 4));

TEST_F(BadInputEngine, AnOutputFolderThatCannotBeWrittenIsReportedAndNothingIsWritten)
{
    writeWorkbook(kGood, {plateData(1, 4)});
    // Root writes anywhere but where no file can be made.
    const QString folder =
        modesIgnored() ? QStringLiteral("/proc") : path(QStringLiteral("closed"));
    const QString target = folder + QStringLiteral("/out.xlsx");
    // The old file has to be written before the folder is closed, since mode 0555 lets no one but
    // root create a file in it.
    if (!modesIgnored()) {
        writeFileBytes(target, kEarlierOutput);
        setMode(folder, 0555);
    }
    basSettings::SetOutputFilePath(target);

    EXPECT_FALSE(runFiles({kGood}));
    // Write permission is given back before the checks, because out.xlsx cannot be deleted from a
    // folder that lacks it.
    if (!modesIgnored())
        setMode(folder, 0755);

    EXPECT_TRUE(shown(kProcessFoldersError)) << shownPrompts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(logNames(QStringLiteral("Cannot save the workbook \"%1\"").arg(target),
                         QStringLiteral("not writable")));
    // As root there was no earlier file at the target, so the check is that none has appeared;
    // otherwise the old bytes must still be there.
    if (modesIgnored())
        EXPECT_FALSE(QFileInfo::exists(target));
    else
        EXPECT_EQ(fileBytes(target), kEarlierOutput);
}

TEST_F(BadInputEngine, AReadOnlyOutputFileIsReportedAndLeftAsItWas)
{
    if (modesIgnored())
        GTEST_SKIP() << "root ignores file modes; test_badinput_cli runs this case as nobody";
    writeWorkbook(kGood, {plateData(1, 4)});
    // Only the file is read-only, its folder stays writable. A save that renamed a new file over
    // the old one would get past this mode, so the test also guards against that.
    setMode(outputPath(), 0444);

    EXPECT_FALSE(runFiles({kGood}));

    EXPECT_TRUE(shown(kProcessFoldersError)) << shownPrompts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(logNames(QStringLiteral("Cannot save the workbook \"%1\"").arg(outputPath()),
                         QStringLiteral("read-only")));
    EXPECT_TRUE(outputUnchanged());
}

TEST_F(BadInputEngine, AWorkbookLockedAgainstReadingIsReportedByName)
{
    if (modesIgnored())
        GTEST_SKIP() << "root ignores file modes; test_badinput_cli runs this case as nobody";
    writeWorkbook(kGood, {plateData(1, 4)});
    writeWorkbook(kSecond, {plateData(1, 4)});
    // chmod needs an existing file, so the collected workbooks are written now instead of being
    // left to the run. Clearing the list keeps them from being written a second time.
    writeWorkbooks(pending);
    pending.clear();
    setMode(path(kSecond), 0);

    EXPECT_FALSE(runFiles({kGood, kSecond}));

    EXPECT_TRUE(shown(kFileError + displayedFile(path(kSecond))));
    EXPECT_TRUE(
        logNames(QStringLiteral("Cannot open the file \"%1\"").arg(path(kSecond)), QString()));
    EXPECT_TRUE(outputUnchanged());
}

TEST_F(BadInputEngine, AFileNameWithSpacesQuotesALeadingDashUnicodeAnd250CharactersWorks)
{
    QString name = QStringLiteral("-lead \"double\" 'single' \u00FC \u6F22 ");
    const QString tail = QStringLiteral("-1-1.xls");
    // The opening part has 28 characters and the tail 8, so 214 times "x" fill the name up to 250.
    // In UTF-8 the two non-ASCII letters add three bytes, giving 253, just under the usual limit
    // of 255 bytes for a file name.
    name += QString(250 - name.size() - tail.size(), QLatin1Char('x')) + tail;
    const QString relative = QStringLiteral("screen/run 1 \u00FC/") + name;
    writeWorkbook(relative, {plateData(1, 2)});

    ASSERT_TRUE(runFiles({relative})) << shownPrompts().join(QLatin1Char('|')).toStdString();

    const Grid got = output();
    ASSERT_EQ(got.size(), 3u);
    // The first data row of plateData(1, 2): plate 1, well A1, value 0.25 * 1.
    EXPECT_EQ(got[1], (std::vector<QString>{QStringLiteral("1"), QStringLiteral("A1"),
                                            QStringLiteral("0.25")}));
}

TEST_F(BadInputEngine, AFolderNameThatCannotNameASheetIsReportedUnderProcessFolders)
{
    setFolderMode();
    // Excel allows none of the characters [ ] : ? in a sheet name. The fault lies in no single
    // workbook, so the message names the procedure and not a file.
    const QString folder = QStringLiteral("day [1]: plates?");
    writeWorkbook(folder + QStringLiteral("/run1/ABC-1-1.xls"), {plateData(1, 2)});

    EXPECT_FALSE(runFolder(folder));

    EXPECT_TRUE(shown(kProcessFoldersError)) << shownPrompts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(outputUnchanged());
}

TEST_F(BadInputEngine, AnErrorValueInA1StopsTheRunWhenDateIsUsed)
{
    // With "Date" among the output columns the run has to take a date from cell A1, which the
    // default columns do not ask for.
    setStructure({QStringLiteral("Plate"), QStringLiteral("Well")},
                 {QStringLiteral("Plate"), QStringLiteral("Date")});
    writeWorkbook(kGood, {plateData(1, 4)});
    writeWorkbook(kSecond, {plateData(5, 4, errorCell(QStringLiteral("#DIV/0!")))});

    EXPECT_FALSE(runFiles({kGood, kSecond}));

    // The whole list is compared, so this must be the only prompt: the first workbook's A1 raised
    // none, and no general error message follows.
    EXPECT_EQ(
        shownPrompts(),
        QStringList{QStringLiteral("Problem occurred while trying to extract the date from Column "
                                   "\"A1\".Please make sure date format is as required.\r\n\r\n"
                                   "Filename: ") +
                    displayedFile(path(kSecond))});
    EXPECT_TRUE(outputUnchanged());
}

} // namespace pelgro::testing
