#include "app/FolderListing.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <ostream>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/AppError.h"
#include "testing/ErrorNumberOf.h"
#include "testing/Unprivileged.h"

using namespace pelgro;
using pelgro::testing::errorNumberOf;

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

class FolderListingTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    QString path(const QString& relative) const
    {
        return dir_.path() + QLatin1Char('/') + relative;
    }
    QStringList paths(const QString& folder, const QStringList& names) const
    {
        QStringList full;
        for (const QString& name : names)
            full.append(path(folder + QLatin1Char('/') + name));
        return full;
    }
    void makeFile(const QString& relative) const
    {
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << relative.toStdString();
    }
    void makeLink(const char* target, const QString& relative) const
    {
        ASSERT_EQ(::symlink(target, QFile::encodeName(path(relative)).constData()), 0);
    }
    void setMode(const QString& relative, mode_t mode) const
    {
        ASSERT_EQ(::chmod(QFile::encodeName(path(relative)).constData(), mode), 0);
    }
    void makeSocket(const QString& relative) const
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path(relative));
        ASSERT_LT(static_cast<size_t>(name.size()), sizeof address.sun_path);
        std::copy(name.begin(), name.end(), address.sun_path);
        const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(socket, 0);
        EXPECT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(socket);
    }

    // The description of the error listFiles raises for folder, in a process whose file
    // modes bind it; nothing when there is no such process here.
    std::optional<QString> unprivilegedListingError(const QString& folder) const
    {
        return pelgro::testing::errorAsUnprivileged([folder] { listFiles(folder); });
    }

    QTemporaryDir dir_;
};

} // namespace

TEST_F(FolderListingTest, FilesIncludeBrokenLinksButNoFoldersPipesSocketsOrHiddenEntries)
{
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("day/nested"))));
    makeFile(QStringLiteral("day/b-1-2.xls"));
    makeFile(QStringLiteral("day/A-1-1.xls"));
    makeFile(QStringLiteral("day/.hidden-1-3.xls"));
    makeLink("b-1-2.xls", QStringLiteral("day/linked-1-4.xls"));
    // A workbook on a share that is not mounted, and a link that leads to itself.
    makeLink("/nonexistent-share/X-1-5.xls", QStringLiteral("day/gone-1-5.xls"));
    makeLink("loop-1-6.xls", QStringLiteral("day/loop-1-6.xls"));
    makeLink("/nonexistent-share/X-1-7.xls", QStringLiteral("day/.gone-hidden-1-7.xls"));
    makeLink("nested", QStringLiteral("day/folder-link"));
    ASSERT_EQ(
        ::mkfifo(QFile::encodeName(path(QStringLiteral("day/pipe-1-8.xls"))).constData(), 0600), 0);
    makeLink("pipe-1-8.xls", QStringLiteral("day/pipe-link-1-9.xls"));
    makeSocket(QStringLiteral("day/socket"));

    EXPECT_EQ(listFiles(path(QStringLiteral("day"))),
              paths(QStringLiteral("day"),
                    {QStringLiteral("A-1-1.xls"), QStringLiteral("b-1-2.xls"),
                     QStringLiteral("gone-1-5.xls"), QStringLiteral("linked-1-4.xls"),
                     QStringLiteral("loop-1-6.xls")}));
    // A link that leads nowhere may have been a sub-folder as well.
    EXPECT_EQ(
        listSubFolders(path(QStringLiteral("day"))),
        paths(QStringLiteral("day"), {QStringLiteral("folder-link"), QStringLiteral("gone-1-5.xls"),
                                      QStringLiteral("loop-1-6.xls"), QStringLiteral("nested")}));
}

TEST_F(FolderListingTest, ANameThatIsNotUtf8StopsTheListingByName)
{
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("screen/day1"))));
    const QByteArray screen = QFile::encodeName(path(QStringLiteral("screen")));
    // Latin-1 names, as a share written from an older system may hold; a hidden one is
    // left out like any hidden entry.
    for (const QByteArray& name :
         {QByteArray("/day1/S2\xe4-1-3.xls"), QByteArray("/day1/.S3\xe4-1-4.xls"),
          QByteArray("/day\xe4"
                     "2")}) {
        const QByteArray full = screen + name;
        if (name.endsWith("2"))
            ASSERT_EQ(::mkdir(full.constData(), 0755), 0);
        else
            ASSERT_EQ(::close(::open(full.constData(), O_CREAT | O_WRONLY, 0644)), 0);
    }

    struct Case {
        const char* folder;
        QStringList (*list)(const QString&);
        const char* named;
    };
    for (const Case& c : {Case{"screen/day1", listFiles, "screen/day1/S2\uFFFD-1-3.xls"},
                          Case{"screen", listSubFolders, "screen/day\uFFFD2"}}) {
        SCOPED_TRACE(c.folder);
        AppError caught(0, QString(), QString());
        EXPECT_EQ(errorNumberOf([&] { c.list(path(QString::fromUtf8(c.folder))); }, &caught),
                  ErrorNumber::BadFileName);
        EXPECT_EQ(caught.description(),
                  QStringLiteral("The name of \"%1\" is not valid UTF-8, so it cannot be opened. "
                                 "Please rename it.")
                      .arg(path(QString::fromUtf8(c.named))));
    }
    // A count reads no name.
    EXPECT_EQ(countSubFolders(path(QStringLiteral("screen"))), 2);
    // Qt cannot remove what it cannot name.
    std::filesystem::remove_all(screen.toStdString());
}

TEST_F(FolderListingTest, AFolderThatIsNotThereIsAPathNotFound)
{
    makeFile(QStringLiteral("a-file"));
    for (const QString& folder :
         {QString(), path(QStringLiteral("missing")), path(QStringLiteral("a-file"))}) {
        SCOPED_TRACE(folder.toStdString());
        for (const auto list : {listFiles, listSubFolders}) {
            AppError caught(0, QString(), QString());
            EXPECT_EQ(errorNumberOf([&] { list(folder); }, &caught), ErrorNumber::PathNotFound);
            EXPECT_EQ(caught.description(), QStringLiteral("Path not found: \"%1\"").arg(folder));
        }
    }
}

TEST_F(FolderListingTest, TheCauseFollowsTheErrorOfTheLookUp)
{
    struct Case {
        int error;
        const char* description;
    };
    for (const Case& c : {Case{EACCES, "Cannot read the folder \"/screen/d1\": permission denied."},
                          Case{EPERM, "Cannot read the folder \"/screen/d1\": permission denied."},
                          Case{ENOENT, "Path not found: \"/screen/d1\""},
                          Case{ENOTDIR, "Path not found: \"/screen/d1\""},
                          Case{ELOOP, "Path not found: \"/screen/d1\""}}) {
        SCOPED_TRACE(c.error);
        const AppError error = folderListingError(QStringLiteral("/screen/d1"), c.error);
        EXPECT_EQ(error.number(), ErrorNumber::PathNotFound);
        EXPECT_EQ(error.description(), QString::fromUtf8(c.description));
    }
}

TEST_F(FolderListingTest, AFolderThatMayNotBeReadSaysPermissionDenied)
{
    setMode(QString(), 0755);
    for (const char* folder : {"closed", "write-only", "not-enterable/inner"})
        ASSERT_TRUE(QDir().mkpath(path(QString::fromUtf8(folder))));
    // Neither readable nor enterable; enterable but not readable; inside a folder that is
    // readable but not enterable, where even looking the folder up is denied.
    setMode(QStringLiteral("closed"), 0);
    setMode(QStringLiteral("write-only"), 0333);
    setMode(QStringLiteral("not-enterable"), 0644);

    for (const char* folder : {"closed", "write-only", "not-enterable/inner"}) {
        SCOPED_TRACE(folder);
        const std::optional<QString> error =
            unprivilegedListingError(path(QString::fromUtf8(folder)));
        if (!error)
            GTEST_SKIP() << "no process here is bound by file modes";
        EXPECT_EQ(*error, QStringLiteral("76 Cannot read the folder \"%1\": permission denied.")
                              .arg(path(QString::fromUtf8(folder))));
    }
    setMode(QStringLiteral("closed"), 0755);
    setMode(QStringLiteral("not-enterable"), 0755);
}
