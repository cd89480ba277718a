/*
 * Checks file counting, the write check and the choice of log folder against a real folder tree,
 * then the shared objects and paths of the running program. The fixture gives a test its own
 * temporary root; its helpers take names relative to that root, while the functions under test get
 * absolute paths. A test builds its tree, makes the call, and looks at the answer and often at
 * what is left on disk. Where file modes decide, the call runs in an unprivileged process or the
 * test skips, because root is not bound by them.
 */
#include "app/services/basFuncs.h"

#include <cstdio>
#include <functional>
#include <vector>
#include <utility>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/errors/clsAppLog.h"
#include "app/services/basGlobals.h"
#include "support/AppError.h"
#include "support/clsFileSys.h"
#include "ServicesTestSupport.h"
#include "testing/ErrorNumberOf.h"
#include "testing/Unprivileged.h"

using namespace pelgro;
using namespace pelgro::basFuncs;
using pelgro::testing::errorNumberOf;

namespace {

// GoogleTest builds a new fixture object for each test, so temp_ is a fresh folder each time and
// is removed when the object is destroyed. A test that takes permissions away from a folder gives
// them back first, or that removal can fail.
class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp_.isValid());
        root_ = temp_.path();
        // Keeps the log folder fallback out of the real user's data folder. The folder is not
        // created here: one test needs to see the fallback create it, another puts a plain file in
        // its place.
        qputenv("XDG_DATA_HOME", QFile::encodeName(root_ + QStringLiteral("/data-home")));
    }

    // An empty name gives the root with a trailing slash, which the chmod loops use to open up the
    // root itself.
    QString path(const QString& relative) const { return root_ + QLatin1Char('/') + relative; }
    void makeFolder(const QString& relative) const { ASSERT_TRUE(QDir().mkpath(path(relative))); }
    void makeFile(const QString& relative, const QByteArray& bytes = "x") const
    {
        ASSERT_TRUE(servicestest::writeFile(path(relative), bytes)) << relative.toStdString();
    }
    QStringList entries(const QString& relative) const
    {
        // Hidden entries are listed too, so a dot-named temporary left behind by a check shows up.
        return QDir(path(relative))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir temp_;
    QString root_;
};

TEST_F(ServicesTest, CountFilesCountsEveryFileAtAnyDepth)
{
    makeFolder(QStringLiteral("screen/s1"));
    makeFolder(QStringLiteral("screen/s2/nested"));
    makeFolder(QStringLiteral("screen/empty"));
    for (const char* file : {"screen/a.xls", "screen/.hidden", "screen/s1/1.xls", "screen/s1/2.txt",
                             "screen/s1/3", "screen/s2/1.xls", "screen/s2/2.xls", "screen/s2/3.xls",
                             "screen/s2/4.xls", "screen/s2/nested/deep.xls"})
        makeFile(QString::fromLatin1(file));
    // A named pipe is an entry like any other, not a folder to walk into.
    ASSERT_EQ(mkfifo(QFile::encodeName(path(QStringLiteral("screen/s1/pipe"))).constData(), 0600),
              0);
    // Two files lie directly in "screen", three and the pipe in "s1", four in "s2" and one in
    // "nested": 2 + 4 + 4 + 1 = 11. The folders themselves add nothing.
    EXPECT_EQ(CountFiles(path(QStringLiteral("screen"))), 11);
    EXPECT_EQ(CountFiles(path(QStringLiteral("screen/empty"))), 0);
}

// The count is a progress figure over whatever tree the user picked, "/" included: a
// sub-folder that may not be read adds nothing instead of failing the count.
TEST_F(ServicesTest, CountFilesPassesOverASubFolderThatMayNotBeRead)
{
    makeFolder(QStringLiteral("screen/day1"));
    makeFolder(QStringLiteral("screen/closed/inner"));
    for (const char* file : {"screen/a.xls", "screen/day1/1.xls", "screen/day1/2.xls",
                             "screen/closed/x.xls", "screen/closed/inner/y.xls"})
        makeFile(QString::fromLatin1(file));
    // A link to a folder is neither walked into nor counted.
    ASSERT_EQ(
        ::symlink("day1", QFile::encodeName(path(QStringLiteral("screen/again"))).constData()), 0);
    // The temporary root is made for its owner alone, so another user could not even reach
    // "screen" without this.
    for (const char* open : {"", "screen", "screen/day1"})
        ASSERT_EQ(::chmod(QFile::encodeName(path(QString::fromLatin1(open))).constData(), 0755), 0);
    // Mode 0 closes the folder to its listing, which hides x.xls and, below it, inner/y.xls.
    ASSERT_EQ(::chmod(QFile::encodeName(path(QStringLiteral("screen/closed"))).constData(), 0), 0);
    const QString screen = path(QStringLiteral("screen"));
    // The result comes back from the other process as text, hence the conversion. No value means
    // that no such process could be used.
    const std::optional<QString> counted = pelgro::testing::textAsUnprivileged(
        [&screen] { return QString::number(CountFiles(screen)); });
    // Restored before the possible skip, so that the second count and the removal of the temporary
    // folder can enter it again.
    ASSERT_EQ(::chmod(QFile::encodeName(path(QStringLiteral("screen/closed"))).constData(), 0755),
              0);
    if (!counted)
        GTEST_SKIP() << "no process here is bound by file modes";
    // a.xls and the two files of "day1". Had the link "again" been followed, those two would count
    // twice and give 5.
    EXPECT_EQ(*counted, QStringLiteral("3"));
    // The same tree with "closed" readable: its two files join the three, and the link still adds
    // nothing.
    EXPECT_EQ(CountFiles(screen), 5);
}

TEST_F(ServicesTest, CountFilesFailsOnAMissingFolder)
{
    // Only a sub-folder is passed over in silence; the starting folder has to exist.
    EXPECT_EQ(errorNumberOf([&] { CountFiles(path(QStringLiteral("missing"))); }),
              ErrorNumber::PathNotFound);
}

TEST_F(ServicesTest, CanWriteFileLeavesNoNewFileBehind)
{
    makeFolder(QStringLiteral("out"));
    EXPECT_TRUE(CanWriteFile(path(QStringLiteral("out/result.xls"))));
    EXPECT_TRUE(entries(QStringLiteral("out")).isEmpty());
}

TEST_F(ServicesTest, CanWriteFileKeepsAnExistingFileAsItWas)
{
    makeFolder(QStringLiteral("out"));
    makeFile(QStringLiteral("out/result.xls"), "earlier output\r\n");
    EXPECT_TRUE(CanWriteFile(path(QStringLiteral("out/result.xls"))));
    EXPECT_EQ(servicestest::readAll(path(QStringLiteral("out/result.xls"))), "earlier output\r\n");
}

// Another run's save, landing while this run checks the same output path: its temporary is
// renamed into place.
QString otherRunsTemporary;
// Kept at namespace scope because the probe takes no arguments and so cannot be handed the two
// paths.
QString otherRunsOutput;
void otherRunSavesItsOutput()
{
    std::rename(QFile::encodeName(otherRunsTemporary).constData(),
                QFile::encodeName(otherRunsOutput).constData());
}

TEST_F(ServicesTest, CanWriteFileLeavesAnOutputSavedMeanwhileInPlace)
{
    makeFolder(QStringLiteral("out"));
    makeFile(QStringLiteral("out/.result.xlsx.other"), "the other run's finished output");
    otherRunsTemporary = path(QStringLiteral("out/.result.xlsx.other"));
    otherRunsOutput = path(QStringLiteral("out/result.xlsx"));
    setWriteCheckProbe(otherRunSavesItsOutput);
    const bool writable = CanWriteFile(otherRunsOutput);
    // The probe outlives the test unless it is cleared, and later tests that call CanWriteFile
    // would run the rename again.
    setWriteCheckProbe(nullptr);
    EXPECT_TRUE(writable);
    EXPECT_EQ(servicestest::readAll(otherRunsOutput), "the other run's finished output");
    // The rename used up the other run's temporary, and the check left none of its own.
    EXPECT_EQ(entries(QStringLiteral("out")), QStringList{QStringLiteral("result.xlsx")});
}

// The modes of the file and of its folder decide, as the system judges them for this
// process: the save writes its temporary beside the file, so a folder that takes no new files
// refuses an existing file too. Run as nobody where this process is root.
TEST_F(ServicesTest, CanWriteFileFollowsTheModesOfTheFileAndItsFolder)
{
    makeFolder(QStringLiteral("locked"));
    makeFolder(QStringLiteral("open"));
    makeFile(QStringLiteral("locked/existing.xlsx"));
    makeFile(QStringLiteral("open/read-only.xlsx"));
    makeFile(QStringLiteral("open/writable.xlsx"));
    // Set only after the files exist, since "locked" at 0555 can be entered but takes no new
    // entry. The empty name opens the root so that another user can get in.
    for (const auto& [name, mode] :
         std::vector<std::pair<const char*, mode_t>>{{"", 0755},
                                                     {"locked", 0555},
                                                     {"open", 0777},
                                                     {"locked/existing.xlsx", 0666},
                                                     {"open/read-only.xlsx", 0444},
                                                     {"open/writable.xlsx", 0666}})
        ASSERT_EQ(::chmod(QFile::encodeName(path(QString::fromLatin1(name))).constData(), mode), 0);
    const QStringList names = {
        QStringLiteral("locked/new.xlsx"), QStringLiteral("locked/existing.xlsx"),
        QStringLiteral("open/read-only.xlsx"), QStringLiteral("open/writable.xlsx"),
        QStringLiteral("open/new.xlsx")};
    const auto check = [&] {
        QStringList results;
        for (const QString& name : names)
            results.append(
                name + (CanWriteFile(path(name)) ? QStringLiteral(" yes") : QStringLiteral(" no")));
        return results.join(QLatin1Char(','));
    };
    // Root would pass the mode checks, so the calls move to another process; an ordinary user is
    // bound by the modes already and runs them directly.
    const std::optional<QString> seen =
        geteuid() == 0 ? pelgro::testing::textAsUnprivileged(check) : std::optional(check());
    ::chmod(QFile::encodeName(path(QStringLiteral("locked"))).constData(), 0755);
    if (!seen)
        GTEST_SKIP() << "no unprivileged process can be run here";
    // Both sides must agree: "locked/existing.xlsx" is writable itself but its folder refuses, and
    // "open/read-only.xlsx" is refused although its folder takes new files.
    EXPECT_EQ(*seen, QStringLiteral("locked/new.xlsx no,locked/existing.xlsx no,"
                                    "open/read-only.xlsx no,open/writable.xlsx yes,"
                                    "open/new.xlsx yes"));
    // The two files made above; the check of "open/new.xlsx" left nothing.
    EXPECT_EQ(entries(QStringLiteral("open")).size(), 2);
}

TEST_F(ServicesTest, CanWriteFileIsFalseWhereNothingCanBeWritten)
{
    makeFolder(QStringLiteral("out"));
    // No name at all, a folder that is missing, and a name that belongs to a folder.
    EXPECT_FALSE(CanWriteFile(QString()));
    EXPECT_FALSE(CanWriteFile(path(QStringLiteral("missing/result.xls"))));
    EXPECT_FALSE(CanWriteFile(path(QStringLiteral("out"))));
    // A refused check must neither remove the folder it was pointed at nor create the missing one.
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("out"))).isDir());
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("missing"))));
}

TEST_F(ServicesTest, CanWriteFileIsFalseForAReadOnlyFile)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes to read-only files";
    makeFile(QStringLiteral("locked.xls"), "kept");
    ASSERT_TRUE(QFile::setPermissions(path(QStringLiteral("locked.xls")), QFile::ReadOwner));
    EXPECT_FALSE(CanWriteFile(path(QStringLiteral("locked.xls"))));
    EXPECT_EQ(servicestest::readAll(path(QStringLiteral("locked.xls"))), "kept");
}

TEST_F(ServicesTest, LogFolderLiesBesideTheProgramFolder)
{
    makeFolder(QStringLiteral("app/bin"));
    // The ".." stays in the returned text, which ends with a slash so that a file name can be
    // appended directly.
    const QString folder = GetAppErrFolderFor(path(QStringLiteral("app/bin")));
    EXPECT_EQ(folder, path(QStringLiteral("app/bin/../AppErr/")));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("app/AppErr"))).isDir());
    // The write test leaves no log file behind.
    EXPECT_TRUE(entries(QStringLiteral("app/AppErr")).isEmpty());
    // The folder exists by now, and the answer stays the same.
    EXPECT_EQ(GetAppErrFolderFor(path(QStringLiteral("app/bin"))), folder);
}

TEST_F(ServicesTest, LogFolderFallsBackToTheUsersDataFolder)
{
    // None of these three levels exists yet, so the fallback has to create the whole chain.
    const QString perUser = path(QStringLiteral("data-home/PELGRO/AppErr/"));
    // The program folder's parent is missing: only one level is ever created beside it.
    EXPECT_EQ(GetAppErrFolderFor(path(QStringLiteral("gone/bin"))), perUser);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("gone"))));
    EXPECT_TRUE(QFileInfo(perUser).isDir());

    // "AppErr" beside the program is taken by a file.
    makeFolder(QStringLiteral("blocked/bin"));
    // A plain file of that name keeps the folder from being created.
    makeFile(QStringLiteral("blocked/AppErr"));
    EXPECT_EQ(GetAppErrFolderFor(path(QStringLiteral("blocked/bin"))), perUser);
}

TEST_F(ServicesTest, LogFolderFallsBackWhenTheProgramsParentIsReadOnly)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes to read-only folders";
    makeFolder(QStringLiteral("installed/bin"));
    // The folder can still be entered, but nothing new can be added beside "bin".
    ASSERT_TRUE(QFile::setPermissions(path(QStringLiteral("installed")),
                                      QFile::ReadOwner | QFile::ExeOwner));
    EXPECT_EQ(GetAppErrFolderFor(path(QStringLiteral("installed/bin"))),
              path(QStringLiteral("data-home/PELGRO/AppErr/")));
    QFile::setPermissions(path(QStringLiteral("installed")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(ServicesTest, LogFolderFailsWhenNeitherPlaceWorks)
{
    // A plain file where the data folder belongs blocks the fallback, and the missing "gone"
    // blocks the first choice.
    makeFile(QStringLiteral("data-home"));
    EXPECT_EQ(errorNumberOf([&] { GetAppErrFolderFor(path(QStringLiteral("gone/bin"))); }),
              ErrorNumber::PathNotFound);
}

TEST_F(ServicesTest, SharedInstancesAreSingle)
{
    EXPECT_EQ(&basGlobals::AppLog(), &basGlobals::AppLog());
    EXPECT_EQ(&basGlobals::GetFileSys(), &basGlobals::GetFileSys());
}

TEST_F(ServicesTest, ProgramFolderHoldsTheRunningExecutable)
{
    const QString folder = basGlobals::ProgramFolder();
    EXPECT_FALSE(folder.endsWith(QLatin1Char('/')));
    // This is the name of the test executable itself, so renaming that target means changing it
    // here.
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/test_services")).isFile())
        << folder.toStdString();
    EXPECT_EQ(basGlobals::HelpPagePath(), folder + QStringLiteral("/Help/pelgro.html"));
}

} // namespace
