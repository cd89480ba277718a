#include "app/services/basFuncs.h"

#include <cstdio>
#include <functional>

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

using namespace pelgro;
using namespace pelgro::basFuncs;
using pelgro::testing::errorNumberOf;

namespace {

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp_.isValid());
        root_ = temp_.path();
        qputenv("XDG_DATA_HOME", QFile::encodeName(root_ + QStringLiteral("/data-home")));
    }

    QString path(const QString& relative) const { return root_ + QLatin1Char('/') + relative; }
    void makeFolder(const QString& relative) const { ASSERT_TRUE(QDir().mkpath(path(relative))); }
    void makeFile(const QString& relative, const QByteArray& bytes = "x") const
    {
        ASSERT_TRUE(servicestest::writeFile(path(relative), bytes)) << relative.toStdString();
    }
    QStringList entries(const QString& relative) const
    {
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
    EXPECT_EQ(CountFiles(path(QStringLiteral("screen"))), 11);
    EXPECT_EQ(CountFiles(path(QStringLiteral("screen/empty"))), 0);
}

TEST_F(ServicesTest, CountFilesFailsOnAMissingFolder)
{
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
    setWriteCheckProbe(nullptr);
    EXPECT_TRUE(writable);
    EXPECT_EQ(servicestest::readAll(otherRunsOutput), "the other run's finished output");
    EXPECT_EQ(entries(QStringLiteral("out")), QStringList{QStringLiteral("result.xlsx")});
}

TEST_F(ServicesTest, CanWriteFileIsFalseForANewFileInAFolderThatTakesNone)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes to read-only folders";
    makeFolder(QStringLiteral("locked"));
    ASSERT_TRUE(QFile::setPermissions(path(QStringLiteral("locked")),
                                      QFile::ReadOwner | QFile::ExeOwner));
    EXPECT_FALSE(CanWriteFile(path(QStringLiteral("locked/result.xlsx"))));
    QFile::setPermissions(path(QStringLiteral("locked")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(ServicesTest, CanWriteFileIsFalseWhereNothingCanBeWritten)
{
    makeFolder(QStringLiteral("out"));
    EXPECT_FALSE(CanWriteFile(QString()));
    EXPECT_FALSE(CanWriteFile(path(QStringLiteral("missing/result.xls"))));
    EXPECT_FALSE(CanWriteFile(path(QStringLiteral("out"))));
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
    const QString folder = GetAppErrFolderFor(path(QStringLiteral("app/bin")));
    EXPECT_EQ(folder, path(QStringLiteral("app/bin/../AppErr/")));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("app/AppErr"))).isDir());
    // The write test leaves no log file behind.
    EXPECT_TRUE(entries(QStringLiteral("app/AppErr")).isEmpty());
    EXPECT_EQ(GetAppErrFolderFor(path(QStringLiteral("app/bin"))), folder);
}

TEST_F(ServicesTest, LogFolderFallsBackToTheUsersDataFolder)
{
    const QString perUser = path(QStringLiteral("data-home/PELGRO/AppErr/"));
    // The program folder's parent is missing: only one level is ever created beside it.
    EXPECT_EQ(GetAppErrFolderFor(path(QStringLiteral("gone/bin"))), perUser);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("gone"))));
    EXPECT_TRUE(QFileInfo(perUser).isDir());

    // "AppErr" beside the program is taken by a file.
    makeFolder(QStringLiteral("blocked/bin"));
    makeFile(QStringLiteral("blocked/AppErr"));
    EXPECT_EQ(GetAppErrFolderFor(path(QStringLiteral("blocked/bin"))), perUser);
}

TEST_F(ServicesTest, LogFolderFallsBackWhenTheProgramsParentIsReadOnly)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes to read-only folders";
    makeFolder(QStringLiteral("installed/bin"));
    ASSERT_TRUE(QFile::setPermissions(path(QStringLiteral("installed")),
                                      QFile::ReadOwner | QFile::ExeOwner));
    EXPECT_EQ(GetAppErrFolderFor(path(QStringLiteral("installed/bin"))),
              path(QStringLiteral("data-home/PELGRO/AppErr/")));
    QFile::setPermissions(path(QStringLiteral("installed")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(ServicesTest, LogFolderFailsWhenNeitherPlaceWorks)
{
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
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/test_services")).isFile())
        << folder.toStdString();
    EXPECT_EQ(basGlobals::HelpPagePath(), folder + QStringLiteral("/Help/pelgro.html"));
}

} // namespace
