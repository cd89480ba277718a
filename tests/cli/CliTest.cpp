// pelgro-cli end to end: real workbooks, the real binary, its exit status and its messages.
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <ostream>
#include <system_error>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "testing/TestWorkbooks.h"

using namespace pelgro::testing;

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

struct CliResult {
    int exitCode = -1;
    QString out;
    QString err;
};

class Cli : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(config() + QStringLiteral("/PELGRO"));
        QFile ini(config() + QStringLiteral("/PELGRO/PELGRO.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Main%20Section]\nSend%20Email%20on%20Error=0\n");
    }

    QString path(const QString& relative) const { return dir.path() + QLatin1Char('/') + relative; }
    QString config() const { return path(QStringLiteral("config")); }
    QByteArray settingsBytes() const
    {
        QFile ini(config() + QStringLiteral("/PELGRO/PELGRO.ini"));
        return ini.open(QIODevice::ReadOnly) ? ini.readAll() : QByteArray();
    }

    // inChild runs in the new process before the program starts.
    CliResult run(const QStringList& arguments, const std::function<void()>& inChild = {})
    {
        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config());
        env.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
        cli.setProcessEnvironment(env);
        if (inChild)
            cli.setChildProcessModifier(inChild);
        cli.start(program, arguments);
        EXPECT_TRUE(cli.waitForFinished(60000));
        return {cli.exitCode(), QString::fromUtf8(cli.readAllStandardOutput()),
                QString::fromUtf8(cli.readAllStandardError())};
    }

    void writeScreen()
    {
        std::vector<WorkbookSpec> books;
        for (int rep = 1; rep <= 2; ++rep) {
            books.push_back({path(QStringLiteral("screen/day1/R-1-%1.xls").arg(rep)),
                             {SheetSpec{QStringLiteral("data"),
                                        {{QStringLiteral("12/05/2002 10:31:08")},
                                         {QStringLiteral("Plate"), QStringLiteral("Well"),
                                          QStringLiteral("Delta OD")},
                                         {1, QStringLiteral("A01"), rep * 0.5},
                                         {1, QStringLiteral("A02"), rep * 0.25}}}}});
        }
        writeWorkbooks(books);
    }

    // The program starts in a working folder that no longer exists.
    CliResult runInRemovedFolder(const QStringList& arguments)
    {
        const QByteArray gone = QFile::encodeName(path(QStringLiteral("gone")));
        EXPECT_TRUE(QDir().mkpath(path(QStringLiteral("gone"))));
        return run(arguments, [gone] {
            if (::chdir(gone.constData()) != 0 || ::rmdir(gone.constData()) != 0)
                ::_exit(99);
        });
    }

    QStringList structure() const
    {
        return {QStringLiteral("--key"),           QStringLiteral("Plate"),
                QStringLiteral("--key"),           QStringLiteral("Well"),
                QStringLiteral("--output-column"), QStringLiteral("Well"),
                QStringLiteral("--data-column"),   QStringLiteral("Delta OD")};
    }

    // The program in a folder of its own (a hard link where the file system allows), so that
    // the error log beside that folder is this test's.
    void useOwnProgram()
    {
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("program/bin"))));
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("program/AppErr"))));
        const QString copy = path(QStringLiteral("program/bin/pelgro-cli"));
        if (::link(PELGRO_CLI_PATH, QFile::encodeName(copy).constData()) != 0) {
            ASSERT_TRUE(QFile::copy(QStringLiteral(PELGRO_CLI_PATH), copy));
        }
        program = copy;
    }

    QTemporaryDir dir;
    QString program = QStringLiteral(PELGRO_CLI_PATH);
};

// A path deeper than the system can look up, whether or not its folders exist.
QString deeperThanTheSystemAllows(const QString& base)
{
    QString deep = base;
    while (deep.size() < 5000)
        deep += QLatin1Char('/') + QString(200, QLatin1Char('d'));
    return deep;
}

} // namespace

TEST_F(Cli, UsageErrorsExitWithTwoAndAHint)
{
    for (const QStringList& args :
         {QStringList{}, QStringList{QStringLiteral("frobnicate")},
          QStringList{QStringLiteral("run"), QStringLiteral("--jobs"), QStringLiteral("x")},
          QStringList{QStringLiteral("run"), QStringLiteral("--folder")},
          QStringList{QStringLiteral("run"), QStringLiteral("--folder"), QStringLiteral("a"),
                      QStringLiteral("--files"), QStringLiteral("b")}}) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        const CliResult r = run(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("pelgro-cli: "))) << r.err.toStdString();
        EXPECT_EQ(r.err.count(QLatin1Char('\n')), 1);
    }
    EXPECT_EQ(run({QStringLiteral("--help")}).exitCode, 0);
    EXPECT_TRUE(run({QStringLiteral("--version")}).out.startsWith(QStringLiteral("pelgro-cli ")));
}

// A list naming a column twice is refused by the option that repeats, compared as the file
// structure compares that list: output columns ignoring case, keys exactly.
TEST_F(Cli, AColumnGivenTwiceIsRefusedByItsOption)
{
    writeScreen();
    struct Case {
        QStringList columns;
        const char* error; // nullptr: the run goes ahead
    };
    for (const Case& c :
         {Case{{QStringLiteral("--key"), QStringLiteral("Plate"), QStringLiteral("--output-column"),
                QStringLiteral("well"), QStringLiteral("--output-column"), QStringLiteral("Well")},
               "pelgro-cli: the column \"Well\" is given twice with --output-column (as \"well\" "
               "and \"Well\"; names are compared ignoring case)\n"},
          Case{{QStringLiteral("--key"), QStringLiteral("Plate"), QStringLiteral("--key"),
                QStringLiteral("Plate"), QStringLiteral("--output-column"), QStringLiteral("Well")},
               "pelgro-cli: the column \"Plate\" is given twice with --key\n"},
          Case{{QStringLiteral("--key"), QStringLiteral("Plate"), QStringLiteral("--key"),
                QStringLiteral("plate"), QStringLiteral("--key"), QStringLiteral("Well"),
                QStringLiteral("--output-column"), QStringLiteral("Well")},
               nullptr}}) {
        SCOPED_TRACE(c.columns.join(QLatin1Char(' ')).toStdString());
        const CliResult r =
            run(QStringList{QStringLiteral("run"), QStringLiteral("--folder"),
                            path(QStringLiteral("screen")), QStringLiteral("--output"),
                            path(QStringLiteral("out.xlsx")), QStringLiteral("--yes")} +
                c.columns);
        if (c.error) {
            EXPECT_EQ(r.exitCode, 2);
            EXPECT_EQ(r.err.toStdString(), c.error);
        } else {
            EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        }
    }
}

// A name from a share written by an older system: read as UTF-8 it would name no file.
TEST_F(Cli, AnArgumentThatIsNotUtf8IsRefusedByName)
{
    const QString cli = program;
    program = QStringLiteral("/bin/sh");
    // The shell makes the byte, which no QString can carry.
    const CliResult r =
        run({QStringLiteral("-c"),
             QStringLiteral("exec \"$0\" run --files \"$(printf 'day1/R\\344-1-1.xls')\""), cli});
    program = cli;
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err,
              QString::fromUtf8("pelgro-cli: the argument \"day1/R\uFFFD-1-1.xls\" is not valid "
                                "UTF-8: rename the file or folder it names\n"));
}

TEST_F(Cli, FolderRunWritesTheOutputAndLeavesTheSettingsAlone)
{
    writeScreen();
    const QByteArray before = settingsBytes();
    const CliResult r = run(QStringList{QStringLiteral("run"), QStringLiteral("--folder"),
                                        path(QStringLiteral("screen")), QStringLiteral("--output"),
                                        path(QStringLiteral("out.xlsx")), QStringLiteral("--jobs"),
                                        QStringLiteral("4")} +
                            structure());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed(), path(QStringLiteral("out.xlsx")));
    EXPECT_EQ(r.err, QStringLiteral("pelgro-cli: Process finished!\n"));
    const auto grid = readSheetTexts(path(QStringLiteral("out.xlsx")));
    ASSERT_EQ(grid.size(), 3u);
    EXPECT_EQ(grid[1], (std::vector<QString>{QStringLiteral("A01"), QStringLiteral("0.5"),
                                             QStringLiteral("1")}));
    EXPECT_EQ(settingsBytes(), before);
}

TEST_F(Cli, FilesModeTakesTheFilesInTheOrderGiven)
{
    writeScreen();
    const CliResult r =
        run(QStringList{QStringLiteral("run"), QStringLiteral("--files"),
                        path(QStringLiteral("screen/day1/R-1-2.xls")),
                        path(QStringLiteral("screen/day1/R-1-1.xls")), QStringLiteral("--output"),
                        path(QStringLiteral("out.xlsx"))} +
            structure());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(readSheetTexts(path(QStringLiteral("out.xlsx")))[0][0], QStringLiteral("Well"));
}

TEST_F(Cli, ACancelledRunPrintsItsMessageAndExitsWithOne)
{
    writeScreen();
    const CliResult r = run(QStringList{
        QStringLiteral("run"), QStringLiteral("--folder"), path(QStringLiteral("screen")),
        QStringLiteral("--output"), path(QStringLiteral("out.xlsx")), QStringLiteral("--key"),
        QStringLiteral("Barcode"), QStringLiteral("--output-column"), QStringLiteral("Well")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.startsWith(
        QStringLiteral("pelgro-cli: Please check structure settings before start.\n\n"
                       "File used for format check:\n\n")))
        << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("out.xlsx"))));
}

TEST_F(Cli, AnExistingOutputIsReplacedOnlyWhenAllowed)
{
    writeScreen();
    QFile ini(config() + QStringLiteral("/PELGRO/PELGRO.ini"));
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write("Auto-Replace%20Output%20files=0\n");
    ini.close();
    QFile existing(path(QStringLiteral("out.xlsx")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("PK\x03\x04 keep me");
    existing.close();
    const QStringList args = QStringList{QStringLiteral("run"), QStringLiteral("--folder"),
                                         path(QStringLiteral("screen")), QStringLiteral("--output"),
                                         path(QStringLiteral("out.xlsx"))} +
                             structure();
    const CliResult asked = run(args);
    EXPECT_EQ(asked.exitCode, 1);
    EXPECT_TRUE(asked.err.contains(
        QStringLiteral("\" exists. Would you like to replace it with a new output file?")))
        << asked.err.toStdString();
    QFile check(path(QStringLiteral("out.xlsx")));
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("PK\x03\x04 keep me"));
    check.close();
    EXPECT_EQ(run(args + QStringList{QStringLiteral("--yes")}).exitCode, 0);
}

TEST_F(Cli, ValidationMessagesOfTheWindow)
{
    QDir().mkpath(path(QStringLiteral("flat")));
    const CliResult noSub =
        run({QStringLiteral("run"), QStringLiteral("--folder"), path(QStringLiteral("flat")),
             QStringLiteral("--output"), path(QStringLiteral("out.xlsx"))});
    EXPECT_EQ(noSub.exitCode, 1);
    EXPECT_EQ(noSub.err,
              QStringLiteral("pelgro-cli: The folder you chose to process has no sub folders.\n"));
    writeScreen();
    // A first run has chosen no columns; the window's options never store an empty list.
    const CliResult noColumns =
        run({QStringLiteral("run"), QStringLiteral("--folder"), path(QStringLiteral("screen")),
             QStringLiteral("--output"), path(QStringLiteral("out.xlsx"))});
    EXPECT_EQ(noColumns.exitCode, 1);
    EXPECT_EQ(
        noColumns.err,
        QStringLiteral(
            "pelgro-cli: Please select at least one column for key columns, and output columns.\n"
            "(Give them with --key and --output-column, or choose them in the "
            "window's options.)\n"));
    const CliResult noOutput = run(QStringList{QStringLiteral("run"), QStringLiteral("--folder"),
                                               path(QStringLiteral("screen"))} +
                                   structure());
    EXPECT_EQ(noOutput.exitCode, 1);
    EXPECT_EQ(noOutput.err,
              QStringLiteral(
                  "pelgro-cli: Please specify a valid filename for the output file. \n(File could "
                  "be in use).\nCause: No output file is set. Give one with --output, or set it in "
                  "the window's options.\n"));
}

// Without a working folder a relative path cannot be made absolute; taken as it stands, an
// output "out.xls" would be written to the root folder.
TEST_F(Cli, ARelativePathIsRefusedWhenTheWorkingFolderIsGone)
{
    writeScreen();
    const QString rootOutput = QStringLiteral("pelgro-cli-test-%1.xls").arg(::getpid());
    const QString screen = path(QStringLiteral("screen"));
    const QString out = path(QStringLiteral("out.xlsx"));
    const QString runCommand = QStringLiteral("run");
    const QString folder = QStringLiteral("--folder");
    const QString output = QStringLiteral("--output");
    struct Case {
        QStringList arguments;
        QString relative;
        const char* option;
    };
    const std::vector<Case> cases = {
        {{runCommand, folder, QStringLiteral("screen"), output, out},
         QStringLiteral("screen"),
         "--folder"},
        {{runCommand, folder, screen, output, rootOutput}, rootOutput, "--output"},
        {{runCommand, QStringLiteral("--files"), screen + QStringLiteral("/day1/R-1-1.xls"),
          QStringLiteral("day1/R-1-2.xls"), output, out},
         QStringLiteral("day1/R-1-2.xls"),
         "--files"},
        {{QStringLiteral("structure"), folder, QStringLiteral("../screen")},
         QStringLiteral("../screen"),
         "--folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const bool isRun = c.arguments.first() == runCommand;
        const CliResult r = runInRemovedFolder(
            isRun ? c.arguments + structure() + QStringList{QStringLiteral("--yes")} : c.arguments);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, QStringLiteral(
                             "pelgro-cli: The path \"%1\" (%2) is relative, but the working folder "
                             "cannot be determined: %3.\n")
                             .arg(c.relative, QLatin1String(c.option),
                                  QString::fromStdString(std::generic_category().message(ENOENT))));
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_FALSE(QFile::exists(out));
        EXPECT_FALSE(QFile::remove(QStringLiteral("/") + rootOutput));
    }
}

// An entry the log does not take is not said to be in it; the log is named with the reason.
// A file size limit below the log's size stands for a full disk.
TEST_F(Cli, ALogThatCannotBeWrittenIsNamedWithTheReason)
{
    writeScreen();
    useOwnProgram();
    QFile log(path(QStringLiteral("program/AppErr/PELGRO.LOG")));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write(QByteArray(4096, 'x'));
    log.close();
    const auto logFull = [] {
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 1024;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, SIG_IGN);
    };
    const QString logLine = QStringLiteral("Log: could not write to %1: %2\n")
                                .arg(path(QStringLiteral("program/bin/../AppErr/PELGRO.LOG")),
                                     QString::fromLocal8Bit(std::strerror(EFBIG)));
    const QString settings = config() + QStringLiteral("/PELGRO/PELGRO.ini");
    const QStringList args = QStringList{QStringLiteral("run"), QStringLiteral("--folder"),
                                         path(QStringLiteral("screen")), QStringLiteral("--output"),
                                         path(QStringLiteral("out.xlsx"))} +
                             structure();

    QFile damaged(settings);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("[Main%20Section\nLast%20Path=/\n");
    damaged.close();
    const CliResult reported = run(args, logFull);
    EXPECT_EQ(reported.exitCode, 1);
    EXPECT_EQ(
        reported.err,
        QStringLiteral(
            "pelgro-cli: An error occurred in procedure \"Form1.MainRun\".\nCause: The settings "
            "file \"%1\" is damaged. Line 1 is not in the form of a settings "
            "file.\n")
                .arg(settings) +
            logLine);

    ASSERT_TRUE(QFile::remove(settings));
    QFile emptySample(path(QStringLiteral("screen/day1/R-1-1.xls")));
    ASSERT_TRUE(emptySample.open(QIODevice::WriteOnly | QIODevice::Truncate));
    emptySample.close();
    const CliResult sample = run(args, logFull);
    EXPECT_EQ(sample.exitCode, 1);
    EXPECT_TRUE(sample.err.endsWith(
        QStringLiteral("\nCause: Cannot read the workbook \"%1\": the file is empty.\n")
            .arg(emptySample.fileName()) +
        logLine))
        << sample.err.toStdString();

    EXPECT_EQ(log.size(), 4096);
}

// The cause after the fixed message comes from the look-up (or the opening) that failed.
TEST_F(Cli, AnOutputRefusalGivesTheRealCause)
{
    writeScreen();
    QFile file(path(QStringLiteral("afile")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString longName = QString(256, QLatin1Char('o')) + QStringLiteral(".xlsx");
    const QString inTheWay = QStringLiteral("\"%1\" is not a folder.").arg(file.fileName());
    struct Case {
        QString output;
        QString cause;
    };
    for (const Case& c : {
             Case{path(QStringLiteral("afile/out.xlsx")), inTheWay},
             Case{path(QStringLiteral("afile/sub/out.xlsx")), inTheWay},
             Case{path(longName),
                  QStringLiteral("the name \"%1\" is longer than the file system allows.")
                      .arg(longName)},
             Case{deeperThanTheSystemAllows(dir.path()) + QStringLiteral("/out.xlsx"),
                  QStringLiteral("the path is longer than the system allows.")},
             Case{path(QStringLiteral("missing/out.xlsx")),
                  QStringLiteral("its folder does not exist.")},
             Case{path(QStringLiteral("screen")), QStringLiteral("it is a folder.")},
         }) {
        SCOPED_TRACE(c.output.left(200).toStdString());
        const CliResult r =
            run(QStringList{QStringLiteral("run"), QStringLiteral("--folder"),
                            path(QStringLiteral("screen")), QStringLiteral("--output"), c.output} +
                structure());
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, QStringLiteral(
                             "pelgro-cli: Please specify a valid filename for the output file. \n"
                             "(File could be in use).\n"
                             "Cause: The output file \"%1\" cannot be written: %2\n")
                             .arg(c.output, c.cause));
    }
}

TEST_F(Cli, AFolderRefusalGivesTheRealCause)
{
    QFile file(path(QStringLiteral("afile")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString deep = deeperThanTheSystemAllows(dir.path());
    struct Case {
        QString folder;
        QString err;
    };
    const QString cannotBeRead =
        QStringLiteral("pelgro-cli: The folder \"%1\" cannot be read.\nCause: %2\n");
    for (const Case& c : {
             Case{file.fileName(),
                  cannotBeRead.arg(file.fileName(), QStringLiteral("It is not a folder."))},
             Case{file.fileName() + QStringLiteral("/sub"),
                  cannotBeRead.arg(file.fileName() + QStringLiteral("/sub"),
                                   QStringLiteral("\"%1\" is not a folder.").arg(file.fileName()))},
             Case{deep, cannotBeRead.arg(deep, QStringLiteral("The path is longer than the system "
                                                              "allows."))},
             Case{path(QStringLiteral("missing")),
                  QStringLiteral("pelgro-cli: The folder \"%1\" does not exist.\n")
                      .arg(path(QStringLiteral("missing")))},
         }) {
        SCOPED_TRACE(c.folder.left(200).toStdString());
        const CliResult r =
            run({QStringLiteral("structure"), QStringLiteral("--folder"), c.folder});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, c.err);
    }
}

TEST_F(Cli, StructureShowsTheSampleAndTheMatch)
{
    writeScreen();
    const CliResult r = run(
        {QStringLiteral("structure"), QStringLiteral("--folder"), path(QStringLiteral("screen"))});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Sample workbook: ") +
                               path(QStringLiteral("screen/day1/R-1-1.xls"))));
    EXPECT_TRUE(r.out.contains(QStringLiteral("    2  Well\n")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("Matches the saved structure: yes")));
}

// The whole grid of the example screen, every cell with its type, as an independent reader
// sees it in both output formats. The expected file was checked once against the inputs
// themselves (each key's replicate values read from its three workbooks with xlrd).
TEST_F(Cli, TheExampleScreenGivesItsGoldenGridInBothFormats)
{
    const QString source = QStringLiteral(PELGRO_SOURCE_DIR_PATH);
    QFile goldenFile(source + QStringLiteral("/tests/cli/golden/example-screen.tsv"));
    ASSERT_TRUE(goldenFile.open(QIODevice::ReadOnly));
    const QByteArray golden = goldenFile.readAll();
    for (const QString& name : {QStringLiteral("golden.xlsx"), QStringLiteral("golden.xls")}) {
        SCOPED_TRACE(name.toStdString());
        const CliResult r = run({QStringLiteral("run"),
                                 QStringLiteral("--folder"),
                                 source + QStringLiteral("/examples/screen"),
                                 QStringLiteral("--key"),
                                 QStringLiteral("Cell Plate #"),
                                 QStringLiteral("--key"),
                                 QStringLiteral("Cell Plate Wells ##"),
                                 QStringLiteral("--output-column"),
                                 QStringLiteral("Cell Plate #"),
                                 QStringLiteral("--output-column"),
                                 QStringLiteral("Cell Plate Wells ##"),
                                 QStringLiteral("--output-column"),
                                 QStringLiteral("Compound ID"),
                                 QStringLiteral("--output-column"),
                                 QStringLiteral("Compound #"),
                                 QStringLiteral("--output-column"),
                                 QStringLiteral("Conc (uM)"),
                                 QStringLiteral("--data-column"),
                                 QStringLiteral("Delta OD"),
                                 QStringLiteral("--output"),
                                 path(name),
                                 QStringLiteral("--yes"),
                                 QStringLiteral("--quiet")});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        QProcess dump;
        dump.start(QStringLiteral(PELGRO_TEST_PYTHON),
                   {source + QStringLiteral("/tests/cli/dump_first_sheet.py"), path(name)});
        ASSERT_TRUE(dump.waitForFinished(60000));
        ASSERT_EQ(dump.exitCode(), 0) << dump.readAllStandardError().toStdString();
        const QByteArray cells = dump.readAllStandardOutput();
        EXPECT_TRUE(cells == golden) << "the grid differs from tests/cli/golden/example-screen.tsv";
    }
}

TEST_F(Cli, TheBundledExampleScreenConsolidates)
{
    const QString screen = QStringLiteral(PELGRO_SOURCE_DIR_PATH "/examples/screen");
    const CliResult r = run({QStringLiteral("run"), QStringLiteral("--folder"), screen,
                             QStringLiteral("--key"), QStringLiteral("Cell Plate #"),
                             QStringLiteral("--key"), QStringLiteral("Cell Plate Wells ##"),
                             QStringLiteral("--output-column"), QStringLiteral("Cell Plate #"),
                             QStringLiteral("--output-column"), QStringLiteral("Compound ID"),
                             QStringLiteral("--output"), path(QStringLiteral("example.xlsx"))});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const auto grid = readSheetTexts(path(QStringLiteral("example.xlsx")));
    ASSERT_EQ(grid.size(), 1u + 3 * 2 * 96);
    EXPECT_EQ(grid[0][0], QStringLiteral("plate_96"));
    EXPECT_EQ(grid[0][2], QStringLiteral("A"));
    EXPECT_EQ(grid[0][4], QStringLiteral("C"));
    EXPECT_EQ(grid[1][0], QStringLiteral("101"));
    EXPECT_EQ(grid.back()[0], QStringLiteral("302"));
}

// The output is written only as a workbook of the format its name says: .xls or .xlsx in any
// case, and .xls for a name without an extension, whose full path the last line gives. Any
// other name is refused, naming it and the formats, before a workbook is read.
TEST_F(Cli, AnOutputIsWrittenOnlyInTheFormatItsNameSays)
{
    writeScreen();
    struct Case {
        const char* output;
        const char* written; // nullptr: refused
    };
    const Case cases[] = {
        {"out/all.csv", nullptr},         {"out/all.txt", nullptr},
        {"out/all.parquet", nullptr},     {"out/all.xls.bak", nullptr},
        {"out/all", "out/all.xls"},       {"out/All.XLS", "out/All.XLS"},
        {"out/all.Xlsx", "out/all.Xlsx"},
    };
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("out"))));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        const QString output = path(QString::fromUtf8(c.output));
        const CliResult r =
            run(QStringList{QStringLiteral("run"), QStringLiteral("--folder"),
                            path(QStringLiteral("screen")), QStringLiteral("--output"), output} +
                structure());
        if (!c.written) {
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_EQ(r.err,
                      QStringLiteral("pelgro-cli: The output file \"%1\" cannot be written: PELGRO "
                                     "writes its output only as an .xls (Excel 97-2003) "
                                     "or .xlsx (Excel) workbook, told by the extension of "
                                     "the file name.\n\nPlease give the output file the "
                                     "extension .xls or .xlsx.\n")
                          .arg(output));
            EXPECT_TRUE(r.out.isEmpty());
            EXPECT_FALSE(QFile::exists(output));
            continue;
        }
        const QString written = path(QString::fromUtf8(c.written));
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.err, QStringLiteral("pelgro-cli: Process finished!\n"));
        EXPECT_EQ(r.out, written + QLatin1Char('\n'));
        const std::vector<std::vector<QString>> sheet = readSheetTexts(written);
        ASSERT_EQ(sheet.size(), 3u);
        EXPECT_EQ(sheet[1][0], QStringLiteral("A01"));
        const QByteArray start = [&] {
            QFile file(written);
            return file.open(QIODevice::ReadOnly) ? file.read(4) : QByteArray();
        }();
        // A compound document (.xls) or a ZIP package (.xlsx), as the name says.
        EXPECT_EQ(start, written.endsWith(QLatin1String("x"), Qt::CaseInsensitive)
                             ? QByteArray("PK\x03\x04")
                             : QByteArray("\xD0\xCF\x11\xE0"));
        ASSERT_TRUE(QFile::remove(written));
    }
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("out/all"))));
}

// The command line as GNU tools have it, and each of its own messages: a value after "=",
// "--help" for every command, a prefix on every message, the cause of a structure that does
// not fit, and what to give when the folder or the output is missing. "@S" stands for the
// screen folder, "@O" for the output file.
TEST_F(Cli, EachConventionAndMessageOfTheCommandLine)
{
    writeScreen();
    struct Case {
        QStringList arguments;
        int exitCode;
        QString err;       // the whole of stderr
        QString outBegins; // the start of stdout
    };
    const QString screen = path(QStringLiteral("screen"));
    const QString out = path(QStringLiteral("out.xlsx"));
    const QString noFolder =
        QStringLiteral("pelgro-cli: No processing folder is chosen.\n"
                       "(Give one with --folder, or choose it in the window's chooser.)\n");
    const QString finished = QStringLiteral("pelgro-cli: Process finished!\n");
    const std::vector<Case> cases = {
        {{QStringLiteral("run"), QStringLiteral("--help")}, 0, QString(), QStringLiteral("Usage:")},
        {{QStringLiteral("structure"), QStringLiteral("-h")},
         0,
         QString(),
         QStringLiteral("Usage:")},
        {{QStringLiteral("run"), QStringLiteral("--folder=@S"), QStringLiteral("--output=@O"),
          QStringLiteral("--key=Plate"), QStringLiteral("--key=Well"),
          QStringLiteral("--output-column=Well"), QStringLiteral("--yes")},
         0,
         finished,
         out},
        {{QStringLiteral("run"), QStringLiteral("--output"), QStringLiteral("@O"),
          QStringLiteral("--key"), QStringLiteral("Plate"), QStringLiteral("--key"),
          QStringLiteral("Well"), QStringLiteral("--output-column"), QStringLiteral("Well"),
          QStringLiteral("--yes"), QStringLiteral("--files"), QStringLiteral("--"),
          QStringLiteral("@S/day1/R-1-1.xls"), QStringLiteral("@S/day1/R-1-2.xls")},
         0,
         finished,
         out},
        {{QStringLiteral("run"), QStringLiteral("--quiet=yes")},
         2,
         QStringLiteral("pelgro-cli: --quiet takes no value\n"),
         QString()},
        {{QStringLiteral("run"), QStringLiteral("--output=")},
         2,
         QStringLiteral("pelgro-cli: --output needs a value, not an empty text\n"),
         QString()},
        {{QStringLiteral("check"), QStringLiteral("--key"), QString()},
         2,
         QStringLiteral("pelgro-cli: --key needs a value, not an empty text\n"),
         QString()},
        {{QStringLiteral("structure"), QStringLiteral("stray")},
         2,
         QStringLiteral(
             "pelgro-cli: unexpected argument \"stray\"; see pelgro-cli structure --help\n"),
         QString()},
        // The structure drops every entry that names the data column before it looks for
        // repeats; so does the command line.
        {{QStringLiteral("run"), QStringLiteral("--folder"), QStringLiteral("@S"),
          QStringLiteral("--output"), QStringLiteral("@O"), QStringLiteral("--yes"),
          QStringLiteral("--key"), QStringLiteral("Plate"), QStringLiteral("--key"),
          QStringLiteral("Well"), QStringLiteral("--output-column"), QStringLiteral("Well"),
          QStringLiteral("--output-column"), QStringLiteral("Delta OD"),
          QStringLiteral("--output-column"), QStringLiteral("Plate"),
          QStringLiteral("--output-column"), QStringLiteral("delta od")},
         0,
         finished,
         out},
        {{QStringLiteral("run"), QStringLiteral("--folder"), QStringLiteral("@S"),
          QStringLiteral("--output"), QStringLiteral("@O"), QStringLiteral("--key"),
          QStringLiteral("Plat"), QStringLiteral("--output-column"), QStringLiteral("Well"),
          QStringLiteral("--output-column"), QStringLiteral("Compound")},
         1,
         QStringLiteral("pelgro-cli: Please check structure settings before start.\n\nFile used "
                        "for format check:\n\n%1\nCause: The sample lacks the columns \"Plat\" "
                        "(key column; did you mean \"Plate\"?), \"Compound\" (output column).\n")
             .arg(QStringLiteral("/.../screen/day1/R-1-1.xls")),
         QString()},
        {{QStringLiteral("structure"), QStringLiteral("--folder"), QStringLiteral("@S"),
          QStringLiteral("--key"), QStringLiteral("Plate"), QStringLiteral("--output-column"),
          QStringLiteral("WEL"), QStringLiteral("--data-column"), QStringLiteral("Delta")},
         1,
         QStringLiteral("Cause: The sample lacks the columns \"WEL\" (output column; did you "
                        "mean \"Well\"?), \"Delta\" (data column; did you mean \"Delta OD\"?).\n"),
         QStringLiteral("Sample workbook: ")},
        {{QStringLiteral("structure")}, 1, noFolder, QString()},
        {{QStringLiteral("run"), QStringLiteral("--key"), QStringLiteral("Plate"),
          QStringLiteral("--output-column"), QStringLiteral("Well")},
         1,
         noFolder,
         QString()},
    };
    for (const Case& c : cases) {
        QStringList arguments = c.arguments;
        for (QString& argument : arguments)
            argument.replace(QStringLiteral("@S"), screen).replace(QStringLiteral("@O"), out);
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const CliResult r = run(arguments);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.err, c.err);
        EXPECT_TRUE(r.out.startsWith(c.outBegins)) << r.out.toStdString();
    }
}

// A full disk under stdout is an error, not a silent success.
TEST_F(Cli, AWriteErrorOnStandardOutputFails)
{
    const QString cli = program;
    program = QStringLiteral("/bin/sh");
    const CliResult r =
        run({QStringLiteral("-c"), QStringLiteral("exec \"$0\" --version >/dev/full"), cli});
    program = cli;
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, QStringLiteral("pelgro-cli: write error on standard output: %1\n")
                         .arg(QString::fromLocal8Bit(std::strerror(ENOSPC))));
}

// check: every finding on stdout, a summary, the exit status by errors, a report on request.
TEST_F(Cli, CheckListsEveryProblemAndWritesNoOutput)
{
    writeScreen();
    const QStringList base =
        QStringList{QStringLiteral("check"),          QStringLiteral("--folder"),
                    path(QStringLiteral("screen")),   QStringLiteral("--output"),
                    path(QStringLiteral("out.xlsx")), QStringLiteral("--quiet")} +
        structure();
    CliResult r = run(base);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.toStdString(), "0 errors, 0 warnings in 2 workbooks (1 sub-folder)\n");
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("out.xlsx"))));

    // A third replicate repeats a key and holds text where the others hold numbers.
    writeWorkbooks(
        {{path(QStringLiteral("screen/day1/R-1-3.xls")),
          {SheetSpec{QStringLiteral("data"),
                     {{QStringLiteral("12/05/2002 10:31:08")},
                      {QStringLiteral("Plate"), QStringLiteral("Well"), QStringLiteral("Delta OD")},
                      {1, QStringLiteral("A01"), QStringLiteral("OVER")},
                      {1, QStringLiteral("A02"), 0.1},
                      {1, QStringLiteral("A02"), 0.2}}}}}});
    const QString file = path(QStringLiteral("screen/day1/R-1-3.xls"));
    r = run(base + QStringList{QStringLiteral("--report"), path(QStringLiteral("findings.csv"))});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    const QStringList lines = r.out.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 4) << r.out.toStdString();
    EXPECT_EQ(lines[0].toStdString(),
              QStringLiteral("warning: text-value: %1, row 3: The data cell holds text where the "
                             "other replicates hold numbers.")
                  .arg(file)
                  .toStdString());
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("error: duplicate-key: %1, row 5 and row 4: "
                                                   "Duplicate key in file '")
                                        .arg(file)))
        << lines[1].toStdString();
    EXPECT_EQ(lines[2].toStdString(), "1 error, 1 warning in 3 workbooks (1 sub-folder)");
    QFile report(path(QStringLiteral("findings.csv")));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QByteArray csv = report.readAll();
    EXPECT_EQ(csv.count("\r\nwarning,text-value,"), 1);
    EXPECT_EQ(csv.count("\r\nerror,duplicate-key,"), 1);

    // The run stops at the same error, in the same words.
    const CliResult stopped =
        run(QStringList{QStringLiteral("run"), QStringLiteral("--folder"),
                        path(QStringLiteral("screen")), QStringLiteral("--output"),
                        path(QStringLiteral("out.xlsx")), QStringLiteral("--quiet")} +
            structure());
    EXPECT_EQ(stopped.exitCode, 1);
    QString message = stopped.err.section(QStringLiteral("pelgro-cli: "), 1, 1).trimmed();
    message.replace(QLatin1Char('\n'), QLatin1Char(' '));
    EXPECT_TRUE(lines[1].endsWith(message.simplified())) << message.toStdString();

    // Any number of jobs finds the same.
    EXPECT_EQ(run(base + QStringList{QStringLiteral("--jobs"), QStringLiteral("1")}).out, r.out);
    EXPECT_EQ(run(base + QStringList{QStringLiteral("--jobs"), QStringLiteral("8")}).out, r.out);

    // A report that is neither .csv nor .xlsx is bad usage.
    r = run(base + QStringList{QStringLiteral("--report"), path(QStringLiteral("findings.txt"))});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("pelgro-cli: the report "))) << r.err.toStdString();
    EXPECT_EQ(
        run({QStringLiteral("run"), QStringLiteral("--report"), QStringLiteral("x.csv")}).exitCode,
        2);
}
