#include "app/FolderListing.h"

#include <cerrno>
#include <optional>
#include <ostream>

#include <sys/stat.h>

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
    void makeFile(const QString& relative) const
    {
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << relative.toStdString();
    }
    void setMode(const QString& relative, mode_t mode) const
    {
        ASSERT_EQ(::chmod(QFile::encodeName(path(relative)).constData(), mode), 0);
    }
    // The description of the error listFiles raises for folder, in a process whose file
    // modes bind it; nothing when there is no such process here.
    std::optional<QString> unprivilegedListingError(const QString& folder) const
    {
        return pelgro::testing::textAsUnprivileged([folder] {
            AppError caught(0, QString(), QString());
            const int number = errorNumberOf([&] { listFiles(folder); }, &caught);
            return QString::number(number) + QLatin1Char(' ') + caught.description();
        });
    }

    QTemporaryDir dir_;
};

} // namespace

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
