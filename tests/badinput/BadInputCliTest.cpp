// The bad-input table end to end through pelgro-cli: for every damaged, hostile, locked or
// oddly named input, the program's message (naming the file), its exit status, no crash and
// no hang, and an output file of an earlier run left byte for byte as it was.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "BadWorkbooks.h"
#include "CliFixture.h"
#include "testing/TestWorkbooks.h"

namespace pelgro::testing {

namespace {

// Both texts end with the space before the file name; the tests append displayedFile() to get the
// whole line.
const QString kFileError =
    QStringLiteral("pelgro-cli: An error occurred while processing the file ");
const QString kFileEvent = QStringLiteral("pelgro-cli: Error while processing file ");

// The line of the log (or of the output) that names the file also gives the cause.
::testing::AssertionResult logNames(const QString& log, const QString& entry, const QString& cause)
{
    // Entry and cause must stand on the same line; finding them on two different lines is not
    // enough. A null cause is contained in every line, so then the entry alone decides.
    for (const QString& line : log.split(QLatin1Char('\n'))) {
        if (line.contains(entry) && line.contains(cause))
            return ::testing::AssertionSuccess();
    }
    // The log is cut to its first 3000 characters to keep the failure message readable.
    return ::testing::AssertionFailure() << "no line with \"" << entry.toStdString() << "\" and \""
                                         << cause.toStdString() << "\" in:\n"
                                         << log.left(3000).toStdString();
}

// The file the "Log: " line of the output names.
QString namedLog(const QString& err)
{
    // The prefix has to begin the line, and the first such line wins: "Log: /tmp/a.log" gives
    // "/tmp/a.log". With no such line the result is a null string, which no file can be opened by.
    const QString prefix = QStringLiteral("Log: ");
    for (const QString& line : err.split(QLatin1Char('\n'))) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    }
    return QString();
}

// A failed assertion marks the test as failed but returns from this helper only, so the calling
// test goes on.
void setMode(const QString& path, mode_t mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

// Giving a file to another user needs root's rights, so the tests call this only when the program
// is going to run as nobody. The same number serves as user and as group.
void giveToNobody(const QString& path)
{
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0) << path.toStdString();
}

// Each test of this fixture runs once for every row of badWorkbookCases(). The row decides how the
// workbook is damaged, which extension it bears and which cause has to be reported.
class BadWorkbookCli : public CliFixture, public ::testing::WithParamInterface<BadWorkbookCase> {
protected:
    QString good() const { return path(QStringLiteral("screen/run1/ABC-1-1.xls")); }
    QString bad() const
    {
        return path(QStringLiteral("screen/run1/ABC-1-2") + QLatin1String(GetParam().extension));
    }
};

} // namespace

TEST_P(BadWorkbookCli, ALaterWorkbookIsReportedByName)
{
    // The sound workbook is given first and so serves as the sample. The run gets past its opening
    // check and meets the damage in the second file.
    writeWorkbooks({{good(), {plateData(1, 4)}}});
    writeBadWorkbook(GetParam().kind, bad());
    // Written before the run, so that outputUnchanged() has an earlier result to compare with.
    writeExistingOutput();

    const CliResult result = run(runArguments({QStringLiteral("--files"), good(), bad()}));

    // Fatal, unlike most checks below: after a crash or a wrong exit status the messages would
    // tell nothing.
    ASSERT_TRUE(endedWith(result, 1));
    EXPECT_TRUE(hasLines(result.err,
                         {kFileError + displayedFile(bad()), kFileEvent + displayedFile(bad())}));
    // The same cause is looked for in three places: the log, the "Cause: " line of the error
    // output, and the log file that this output names.
    const QString cause = QString::fromUtf8(GetParam().cause);
    EXPECT_TRUE(logNames(logText(), unreadableWorkbookEntry(bad()), cause));
    // Nothing but the program's own messages: no checks or warnings of a library that failed
    // on the file.
    EXPECT_FALSE(result.err.contains(QLatin1String("CRITICAL"))) << result.err.toStdString();
    EXPECT_FALSE(result.err.contains(QLatin1String("WARNING **"))) << result.err.toStdString();
    // The command line has no window to open the log from: it shows the cause and the log.
    EXPECT_TRUE(
        logNames(result.err, QStringLiteral("Cause: ") + unreadableWorkbookEntry(bad()), cause));
    // Opened by the path the program printed, not by the one the fixture knows, to prove that the
    // user is sent to a file which really holds the entry.
    QFile namedLogFile(namedLog(result.err));
    ASSERT_TRUE(namedLogFile.open(QIODevice::ReadOnly)) << result.err.toStdString();
    EXPECT_TRUE(
        logNames(QString::fromUtf8(namedLogFile.readAll()), unreadableWorkbookEntry(bad()), cause));
    EXPECT_TRUE(outputUnchanged());
}

TEST_P(BadWorkbookCli, AsTheSampleItStopsTheRunBeforeItStarts)
{
    // The damaged workbook is the only one given, so it is itself the sample, and the message is
    // the sample's instead of the one for a file being processed.
    writeBadWorkbook(GetParam().kind, bad());
    writeExistingOutput();

    const CliResult result = run(runArguments({QStringLiteral("--files"), bad()}));

    ASSERT_TRUE(endedWith(result, 1));
    EXPECT_TRUE(hasLines(result.err, {kSampleProblem}));
    EXPECT_FALSE(result.err.contains(QLatin1String("WARNING **"))) << result.err.toStdString();
    const QString cause = QString::fromUtf8(GetParam().cause);
    EXPECT_TRUE(logNames(logText(), unreadableWorkbookEntry(bad()), cause));
    EXPECT_TRUE(
        logNames(result.err, QStringLiteral("Cause: ") + unreadableWorkbookEntry(bad()), cause));
    EXPECT_TRUE(outputUnchanged());
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores; GoogleTest rejects anything else.
INSTANTIATE_TEST_SUITE_P(Table, BadWorkbookCli, ::testing::ValuesIn(badWorkbookCases()),
                         [](const auto& row) { return std::string(row.param.name); });

// For inputs that need a set-up of their own: tests mostly start from sound workbooks and an
// existing output, then spoil one thing, so that a failure can be put down to it.
class BadInputCli : public CliFixture {
protected:
    QString good() const { return path(QStringLiteral("screen/run1/ABC-1-1.xls")); }
    QString second() const { return path(QStringLiteral("screen/run1/ABC-1-2.xls")); }

    void writeTwoWorkbooks()
    {
        writeWorkbooks({{good(), {plateData(1, 4)}}, {second(), {plateData(1, 4)}}});
        writeExistingOutput();
    }

    // Run as nobody, the program must be able to write the output, so that only the input
    // can fail it.
    void letNobodyWriteTheOutput()
    {
        // Both are needed: the check before the run opens the file itself, while the save creates
        // a new file in the folder and renames it.
        giveToNobody(path(QStringLiteral("out")));
        giveToNobody(outputPath());
    }
};

// A cell reference of ten million characters, in a workbook of a few kilobytes: the message
// quotes a few hundred of them and names the file whole, and the log entry stays as short.
TEST_F(BadInputCli, ARunawayValueIsQuotedShortInTheMessageAndTheLog)
{
    writeTwoWorkbooks();
    const QString bad = path(QStringLiteral("screen/run1/ABC-1-3.xlsx"));
    writeBadWorkbook(BadWorkbook::LongReference, bad);
    // Guards the premise of the test: the file has to stay small although the value in it is huge.
    ASSERT_LT(QFileInfo(bad).size(), 100000);

    const CliResult result = run(runArguments({QStringLiteral("--files"), good(), second(), bad}));

    ASSERT_TRUE(endedWith(result, 1));
    // Bounds the whole output, not just the quoted value, so a second, uncut copy elsewhere in it
    // would be noticed.
    EXPECT_LT(result.err.size(), 5000) << result.err.left(2000).toStdString();
    const QString cause = QStringLiteral("Cannot read the workbook \"%1\": ").arg(bad);
    // The path is escaped because its dots would otherwise match any character. The quotation mark
    // before the letters and the dots after them make the count exact: 299 or 301 letters do not
    // match. As ".*" does not cross a line break, the quote must be on the line that names the
    // file.
    const QRegularExpression cut(QRegularExpression::escape(cause) +
                                 QStringLiteral(".*the cell reference \"[A-Z]{300}\\.\\.\\.\""));
    EXPECT_TRUE(cut.match(result.err).hasMatch()) << result.err.left(2000).toStdString();
    // The log is shared by every run of the program: only this file's entry counts.
    int entries = 0;
    for (const QString& line : logText().split(QLatin1Char('\n'))) {
        if (!line.contains(cause))
            continue;
        ++entries;
        EXPECT_LT(line.size(), 2000);
    }
    // Without this the loop would also pass on a log that has no entry for the file at all.
    EXPECT_GE(entries, 1);
    EXPECT_TRUE(outputUnchanged());
}

TEST_F(BadInputCli, AWorkbookLockedAgainstReadingIsReportedByName)
{
    // Where modes do not bind the current user, the program is run as nobody instead.
    // nobodyUnavailable() gives the reason when that cannot be done, and the test is then skipped,
    // since a locked file would simply be read.
    const bool asNobody = modesIgnored();
    if (asNobody && !nobodyUnavailable().isEmpty())
        GTEST_SKIP() << nobodyUnavailable().toStdString();
    writeTwoWorkbooks();
    // Locked after it was written, and second in the list, so the sample can still be read and the
    // run fails on a later file.
    setMode(second(), 0);
    if (asNobody)
        letNobodyWriteTheOutput();

    const CliResult result =
        run(runArguments({QStringLiteral("--files"), good(), second()}), asNobody);

    ASSERT_TRUE(endedWith(result, 1));
    EXPECT_TRUE(hasLines(
        result.err, {kFileError + displayedFile(second()), kFileEvent + displayedFile(second())}));
    // No cause is asked for, so the system's wording after the colon is left open.
    EXPECT_TRUE(logNames(logText(), QStringLiteral("Cannot open the file \"%1\"").arg(second()),
                         QString()));
    EXPECT_TRUE(outputUnchanged());
}

TEST_F(BadInputCli, ALockedSampleWorkbookStopsTheRunBeforeItStarts)
{
    const bool asNobody = modesIgnored();
    if (asNobody && !nobodyUnavailable().isEmpty())
        GTEST_SKIP() << nobodyUnavailable().toStdString();
    writeTwoWorkbooks();
    // The same lock as in the test before, but on the first file, which is the sample; this alone
    // changes the expected message.
    setMode(good(), 0);
    if (asNobody)
        letNobodyWriteTheOutput();

    const CliResult result =
        run(runArguments({QStringLiteral("--files"), good(), second()}), asNobody);

    ASSERT_TRUE(endedWith(result, 1));
    EXPECT_TRUE(hasLines(result.err, {kSampleProblem}));
    EXPECT_TRUE(outputUnchanged());
}

// A screen folder that can be entered but not listed: the message gives the listing's cause.
TEST_F(BadInputCli, AScreenFolderThatCannotBeListedSaysWhy)
{
    const bool asNobody = modesIgnored();
    if (asNobody && !nobodyUnavailable().isEmpty())
        GTEST_SKIP() << nobodyUnavailable().toStdString();
    // Beside the private folder, whose tree a run as nobody opens to everyone.
    QTemporaryDir beside;
    ASSERT_TRUE(beside.isValid());
    // QTemporaryDir makes a folder for its owner alone; nobody has to get through it to reach the
    // screen folder, or the failure would have another cause.
    setMode(beside.path(), 0755);
    const QString screen = beside.filePath(QStringLiteral("screen"));
    writeWorkbooks({{screen + QStringLiteral("/run1/ABC-1-1.xls"), {plateData(1, 4)}}});
    writeExistingOutput();
    // The execute bits allow entering and the absent read bits forbid listing. This comes last
    // because the workbook has to be written first.
    setMode(screen, 0111);

    const CliResult result = run(runArguments({QStringLiteral("--folder"), screen}), asNobody);
    // Set back before the assertions, which may leave the test early, so that the temporary folder
    // can be removed.
    setMode(screen, 0755);

    ASSERT_TRUE(endedWith(result, 1));
    EXPECT_TRUE(hasLines(
        result.err,
        {QStringLiteral("pelgro-cli: The folder \"%1\" cannot be read.").arg(screen),
         QStringLiteral("Cause: Cannot read the folder \"%1\": permission denied.").arg(screen)}));
    EXPECT_TRUE(outputUnchanged());
}

TEST_F(BadInputCli, AnOutputFolderThatCannotBeWrittenFailsTheRunAndLeavesTheOutput)
{
    const bool asNobody = modesIgnored();
    if (asNobody && !nobodyUnavailable().isEmpty())
        GTEST_SKIP() << nobodyUnavailable().toStdString();
    writeTwoWorkbooks();
    // As nobody the folder and the file (root's) are closed anyway; the mode is for
    // everyone else.
    setMode(path(QStringLiteral("out")), 0555);

    const CliResult result =
        run(runArguments({QStringLiteral("--files"), good(), second()}), asNobody);
    // Set back at once, since a fatal assertion below would leave the folder closed to the
    // clean-up.
    setMode(path(QStringLiteral("out")), 0755);

    ASSERT_TRUE(endedWith(result, 1));
    // Which message comes depends on who runs the program. Nobody may not open root's file and is
    // stopped by the check; the file's owner may, and fails only at the save.
    if (hasLines(result.err, kOutputProblem)) {
        // The check before the run saw that the file cannot be written.
    } else {
        // A writable file in a closed folder passes that check (it opens the file for
        // appending); the save, which writes beside the file and renames, then fails.
        EXPECT_TRUE(
            hasLines(result.err,
                     {QStringLiteral(
                          "pelgro-cli: An error occurred in procedure \"frmMain.ProcessFolders\"."),
                      QString(), QStringLiteral("The Error has been written to a log file.")}));
        EXPECT_TRUE(logNames(logText(),
                             QStringLiteral("Cannot save the workbook \"%1\"").arg(outputPath()),
                             QStringLiteral("not writable")));
    }
    EXPECT_TRUE(outputUnchanged());
    // Hidden entries are listed too, so a temporary file left behind by the failed save would be
    // found, even with a name that begins with a dot.
    EXPECT_EQ(QDir(path(QStringLiteral("out")))
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("out.xlsx")});
}

TEST_F(BadInputCli, AReadOnlyOutputFileIsRefusedBeforeTheRun)
{
    const bool asNobody = modesIgnored();
    if (asNobody && !nobodyUnavailable().isEmpty())
        GTEST_SKIP() << nobodyUnavailable().toStdString();
    writeTwoWorkbooks();
    if (asNobody)
        letNobodyWriteTheOutput(); // but for the file's own mode: read-only even to its owner
    // The folder stays writable, so a save by renaming could replace even a read-only file. The
    // refusal therefore has to come from the check before the run, and no second outcome is
    // accepted here.
    setMode(outputPath(), 0444);

    const CliResult result =
        run(runArguments({QStringLiteral("--files"), good(), second()}), asNobody);

    ASSERT_TRUE(endedWith(result, 1));
    EXPECT_TRUE(hasLines(result.err, kOutputProblem));
    EXPECT_TRUE(outputUnchanged());
}

// A planted link, or a mistyped output name, must not let the run overwrite a file that is
// no workbook: the run stops before it reads anything and that file stays as it was.
TEST_F(BadInputCli, AnOutputThatIsNoWorkbookIsRefusedBeforeTheRunAndKept)
{
    writeTwoWorkbooks();
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("home"))));
    const QString notes = path(QStringLiteral("home/notes.txt"));
    const QByteArray text("the user's own notes\n");
    struct Case {
        const char* name;
        bool link;
    };
    // In the first case the text is in notes.txt and the output is a link to it; in the second the
    // output is itself the text file.
    for (const Case& c : {Case{"link to a text file", true}, Case{"a text file", false}}) {
        SCOPED_TRACE(c.name);
        // Clears what stands in the way: the workbook of the earlier run in the first round, the
        // link in the second. Removing a link leaves its target alone.
        QFile::remove(outputPath());
        writeFileBytes(c.link ? notes : outputPath(), text);
        if (c.link) {
            ASSERT_TRUE(QFile::link(notes, outputPath()));
        }

        const CliResult result = run(runArguments({QStringLiteral("--files"), good(), second()}));

        ASSERT_TRUE(endedWith(result, 1));
        // For a link the message has to name the target as well, since the output's own name does
        // not show which file is at stake.
        const QString what =
            c.link ? QStringLiteral("it is a link to \"%1\", which is text").arg(notes)
                   : QStringLiteral("it is text");
        EXPECT_TRUE(hasLines(result.err,
                             {QStringLiteral("pelgro-cli: The output file \"%1\" is not replaced: "
                                             "%2, not a workbook (.xls or .xlsx).")
                                  .arg(displayedFile(outputPath()), what)}))
            << result.err.toStdString();
        EXPECT_FALSE(result.err.contains(kSampleProblem));
        // The text is compared where it really lies, and the link must still be a link: a save by
        // renaming would put a plain file in its place and leave the notes intact, which the bytes
        // alone would not show.
        EXPECT_EQ(fileBytes(c.link ? notes : outputPath()), text);
        EXPECT_EQ(QFileInfo(outputPath()).isSymLink(), c.link);
    }
}

TEST_F(BadInputCli, APipeAsTheOutputIsRefusedBeforeTheRunAndLeftAsItWas)
{
    writeTwoWorkbooks();
    // mkfifo fails when the name is taken, so the earlier output has to go first. For the same
    // reason outputUnchanged() is not used in this test.
    QFile::remove(outputPath());
    ASSERT_EQ(::mkfifo(QFile::encodeName(outputPath()).constData(), 0644), 0);

    // Nothing reads from the pipe, so a program that simply opened it for writing would wait
    // without end.
    const CliResult result = run(runArguments({QStringLiteral("--files"), good(), second()}));

    ASSERT_TRUE(endedWith(result, 1));
    EXPECT_TRUE(hasLines(result.err, kOutputProblem));
    EXPECT_TRUE(
        result.err.contains(QStringLiteral("Cause: The output file \"") + outputPath() +
                            QStringLiteral("\" cannot be written: it is a pipe or a device.")))
        << result.err.toStdString();
    struct stat after {};
    // stat looks at the pipe without opening it, so the test itself cannot block here.
    ASSERT_EQ(::stat(QFile::encodeName(outputPath()).constData(), &after), 0);
    EXPECT_TRUE(S_ISFIFO(after.st_mode));
}

TEST_F(BadInputCli, APipeOrADeviceGivenAsAWorkbookIsReportedByNameAtOnce)
{
    const QString good = path(QStringLiteral("screen/run1/ABC-1-1.xls"));
    writeWorkbooks({{good, {plateData(1, 4)}}});
    writeExistingOutput();
    const QString pipe = path(QStringLiteral("screen/run1/ABC-1-2.xls"));
    // No one writes to this pipe, so a plain open for reading would wait for ever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    const QString device = path(QStringLiteral("screen/run1/ABC-1-3.xls"));
    // The device fails in another way: it opens at once but has no end, so reading it whole would
    // never finish.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device));

    // Each is given after the sound workbook, which serves as the sample, so the message is that
    // of a later file.
    for (const QString& bad : {pipe, device}) {
        SCOPED_TRACE(bad.toStdString());
        const CliResult result = run(runArguments({QStringLiteral("--files"), good, bad}));
        ASSERT_TRUE(endedWith(result, 1));
        EXPECT_TRUE(hasLines(result.err,
                             {kFileError + displayedFile(bad), kFileEvent + displayedFile(bad)}));
        EXPECT_TRUE(logNames(logText(), unreadableWorkbookEntry(bad),
                             QStringLiteral("it is not a file but a folder, a pipe or a device.")));
        EXPECT_TRUE(outputUnchanged());
    }
}

TEST_F(BadInputCli, FileNamesWithSpacesQuotesALeadingDashUnicodeAnd250CharactersWork)
{
    // A dash, both kinds of quotation marks, spaces, and two characters that take more than one
    // byte in UTF-8.
    QString name = QStringLiteral("-lead \"double\" 'single' \u00FC \u6F22 ");
    const QString tail = QStringLiteral("-1-1.xls");
    // Filled up to 250 characters: the start has 28 and the tail 8, so 214 times "x" go between.
    // The tail keeps the last two hyphenated parts plain numbers.
    name += QString(250 - name.size() - tail.size(), QLatin1Char('x')) + tail;
    ASSERT_EQ(name.size(), 250);
    // File systems commonly limit a name to 255 bytes, not characters. In UTF-8 the two special
    // letters take 2 and 3 bytes, which makes 253 here.
    ASSERT_LE(QFile::encodeName(name).size(), 255);
    // The same name is used twice: below a screen folder, to be found by the search, and in
    // another folder, to be given on the command line.
    const QString inFolder = path(QStringLiteral("screen/run 1 \u00FC/") + name);
    const QString selected = path(QStringLiteral("picked/") + name);
    writeWorkbooks({{inFolder, {plateData(1, 3)}}, {selected, {plateData(1, 3)}}});
    // Both runs must give this same table, so the way a file was chosen leaves no trace in the
    // result. The data rows end after the third column although the header has nine.
    const std::vector<std::vector<QString>> expected = {
        {QStringLiteral("Plate"), QStringLiteral("Well"), QStringLiteral("A"),
         QStringLiteral("screen_num"), QStringLiteral("row_num"), QStringLiteral("vic_num"),
         QStringLiteral("plate_384"), QStringLiteral("well_384"), QStringLiteral("plate_id")},
        {QStringLiteral("1"), QStringLiteral("A1"), QStringLiteral("0.25")},
        {QStringLiteral("2"), QStringLiteral("A2"), QStringLiteral("0.5")},
        {QStringLiteral("3"), QStringLiteral("A3"), QStringLiteral("0.75")},
    };

    const CliResult byFolder =
        run(runArguments({QStringLiteral("--folder"), path(QStringLiteral("screen"))}));
    ASSERT_TRUE(endedWith(byFolder, 0));
    EXPECT_TRUE(hasLines(byFolder.err, {QStringLiteral("pelgro-cli: Process finished!")}));
    // Standard output carries the path of the result and nothing else; the message that the run
    // has finished goes to the error output.
    EXPECT_EQ(byFolder.out, outputPath() + QLatin1Char('\n'));
    EXPECT_EQ(readSheetTexts(outputPath()), expected);

    // Otherwise the second comparison could pass on the file the first run left.
    QFile::remove(outputPath());
    // "--" ends the options (all of them, so it comes last), so that a file name may start
    // with a dash.
    const CliResult byFiles = run(
        runArguments({}) + QStringList{QStringLiteral("--files"), QStringLiteral("--"), selected});
    ASSERT_TRUE(endedWith(byFiles, 0));
    EXPECT_TRUE(hasLines(byFiles.err, {QStringLiteral("pelgro-cli: Process finished!")}));
    EXPECT_EQ(readSheetTexts(outputPath()), expected);
}

TEST_F(BadInputCli, AFolderNameThatCannotNameASheetIsReportedUnderProcessFolders)
{
    // Both are valid folder names but not valid sheet names: the first has brackets, a colon and a
    // question mark, the second has 40 characters where Excel allows 31.
    for (const QString& folder :
         {QStringLiteral("day [1]: plates?"), QString(40, QLatin1Char('d'))}) {
        SCOPED_TRACE(folder.toStdString());
        const QString workbook = path(folder + QStringLiteral("/run1/ABC-1-1.xls"));
        writeWorkbooks({{workbook, {plateData(1, 2)}}});
        writeExistingOutput();

        const CliResult result = run(runArguments({QStringLiteral("--folder"), path(folder)}));

        ASSERT_TRUE(endedWith(result, 1));
        EXPECT_TRUE(
            hasLines(result.err,
                     {QStringLiteral(
                          "pelgro-cli: An error occurred in procedure \"frmMain.ProcessFolders\"."),
                      QString(), QStringLiteral("The Error has been written to a log file.")}));
        EXPECT_TRUE(outputUnchanged());
    }
}

TEST_F(BadInputCli, AnErrorValueInA1StopsTheRunWhenDateIsUsed)
{
    // The error value is in the second workbook, so the sample passes its check and the run stops
    // at a later file.
    writeWorkbooks({{good(), {plateData(1, 4)}},
                    {second(), {plateData(5, 4, errorCell(QStringLiteral("#N/A")))}}});
    writeExistingOutput();
    QStringList args = runArguments({QStringLiteral("--files"), good(), second()});
    // Date as an output column instead of Well.
    args[args.indexOf(QStringLiteral("Well"), args.indexOf(QStringLiteral("--output-column")))] =
        QStringLiteral("Date");

    const CliResult result = run(args);

    ASSERT_TRUE(endedWith(result, 1));
    EXPECT_TRUE(hasLines(
        result.err,
        {QStringLiteral("pelgro-cli: Problem occurred while trying to extract the date from Column "
                        "\"A1\".Please make sure date format is as required."),
         QString(), QStringLiteral("Filename: ") + displayedFile(second()),
         kFileEvent + displayedFile(second())}));
    EXPECT_TRUE(outputUnchanged());
}

// Under the message of an unexpected error the cause says what to mend: the part of the
// file name that is no day number, the day number and its limit, the workbook whose "data"
// sheet has no header row (the sample's, or a later workbook's).
TEST_F(BadInputCli, ACauseSaysWhatToMend)
{
    // Both sheets lack a header row but for different reasons, and each has its own message: this
    // one has cells, all of them numbers, and the next has none.
    const SheetSpec noHeader{QStringLiteral("data"), {{1, 2, 0.5}, {2, 3, 0.25}}};
    const SheetSpec empty{QStringLiteral("data"), {}};
    // The first place takes the whole file name, the second the part found where the day number
    // should be.
    const QString notANumber = QStringLiteral(
        "The day number is the second-to-last part of the file name, between hyphens: in \"%1\" "
        "that is \"%2\", which is not a number. Please name the files "
        "\"<XXX>-<X>-<REPLICATION-NUM>.xls\".");
    struct Case {
        const char* name;
        const char* file; // in screen/run1, read after good() or, as the sample, before it
        SheetSpec sheet;
        bool sample;
        bool dayNumUsed; // "day_num" an output column
        // A "%1" still in the text stands for the displayed file name, which is known only once
        // the path is built in the loop.
        QString cause;
    };
    // The day number is found by splitting at the hyphens: "ABC-2.xls" has two parts, so the
    // second-to-last is "ABC"; "ABC-d3-2.xls" gives "d3", "ABC--2.xls" an empty part, and
    // "SCR-40000-1.xls" the number 40000, above the limit of 32767.
    const Case cases[] = {
        {"day number not a number", "ABC-2.xls", plateData(5, 4), false, true,
         notANumber.arg(QStringLiteral("ABC-2.xls"), QStringLiteral("ABC"))},
        {"day number of letters and digits", "ABC-d3-2.xls", plateData(5, 4), false, true,
         notANumber.arg(QStringLiteral("ABC-d3-2.xls"), QStringLiteral("d3"))},
        {"day number empty", "ABC--2.xls", plateData(5, 4), false, true,
         QStringLiteral("The day number is the second-to-last part of the file name, between "
                        "hyphens: in \"ABC--2.xls\" that part is empty. Please name the files "
                        "\"<XXX>-<X>-<REPLICATION-NUM>.xls\".")},
        {"day number too large", "SCR-40000-1.xls", plateData(5, 4), false, true,
         QStringLiteral("The day number is the second-to-last part of the file name, between "
                        "hyphens: in \"SCR-40000-1.xls\" it is 40000, but a day number may be at "
                        "most 32767.")},
        {"sample without a header row", "ABC-1-2.xls", noHeader, true, false,
         QStringLiteral("The \"data\" sheet of the sample %1 has no header row: no cell of "
                        "column A above the data holds text, such as a column name.")},
        {"sample with an empty data sheet", "ABC-1-2.xls", empty, true, false,
         QStringLiteral("The \"data\" sheet of the sample %1 is empty: it has no header row.")},
        {"later workbook without a header row", "ABC-1-2.xls", noHeader, false, false,
         QStringLiteral("The \"data\" sheet of the workbook %1 has no header row: no cell of "
                        "column A above the data holds text, such as a column name.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes away the workbooks of the row before, so each row runs with just the two files
        // written for it.
        QDir(path(QStringLiteral("screen"))).removeRecursively();
        const QString file = path(QStringLiteral("screen/run1/") + QString::fromUtf8(c.file));
        writeWorkbooks({{good(), {plateData(1, 4)}}, {file, {c.sheet}}});
        writeExistingOutput();
        // The first file given is the sample, so swapping the two decides which check meets the
        // faulty workbook.
        QStringList args = runArguments(
            {QStringLiteral("--files"), c.sample ? file : good(), c.sample ? good() : file});
        // Puts "day_num" in the place of "Well" among the output columns, so that the run asks for
        // the day number.
        if (c.dayNumUsed)
            args[args.indexOf(QStringLiteral("Well"),
                              args.indexOf(QStringLiteral("--output-column")))] =
                QStringLiteral("day_num");

        const CliResult result = run(args);

        ASSERT_TRUE(endedWith(result, 1));
        const QString message = c.sample ? kSampleProblem : kFileError + displayedFile(file);
        // QString::arg warns when the text has no place for its argument, so it is called only for
        // causes that name the file.
        const QString cause =
            c.cause.contains(QLatin1String("%1")) ? c.cause.arg(displayedFile(file)) : c.cause;
        EXPECT_TRUE(hasLines(result.err, {message, QStringLiteral("Cause: ") + cause}))
            << result.err.toStdString();
        EXPECT_TRUE(outputUnchanged());
    }
}

} // namespace pelgro::testing
