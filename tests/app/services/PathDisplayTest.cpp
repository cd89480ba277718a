/*
 * Checks how folder and file paths are shortened for display and that a missing folder raises an
 * error. A fixture builds a small real folder tree before each test, because the functions under
 * test accept only folders that exist. The tests then compare the returned text, or the number of
 * the raised error, with the expected one.
 */
#include "app/services/basFuncs.h"

#include <array>

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/AppError.h"
#include "ServicesTestSupport.h"

using namespace pelgro;
using namespace pelgro::basFuncs;

namespace {

// The folders must exist, so the deep cases live in a temporary tree; the cases at and just
// below the root use the folder that holds the temporary tree.
class PathDisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp_.isValid());
        // canonicalPath resolves symbolic links, so belowRoot_ is taken from the real location and
        // not from a link that leads to it.
        root_ = QDir(temp_.path()).canonicalPath();
        ASSERT_TRUE(QDir().mkpath(root_ + QStringLiteral("/lab/screens/run7")));
        ASSERT_TRUE(QDir().mkpath(root_ + QStringLiteral("/a/b/c")));
        const QStringList names = root_.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        ASSERT_FALSE(names.isEmpty());
        // For a root_ of /tmp/abc the names are tmp and abc, so belowRoot_ becomes /tmp, a real
        // folder just one name deep.
        belowRoot_ = QLatin1Char('/') + names.first();
    }

    QTemporaryDir temp_;
    QString root_;
    QString belowRoot_;
};

TEST_F(PathDisplayTest, ShortenFolderPathShowsTheLastTwoNames)
{
    struct Case {
        QString path;
        bool addSeparator;
        QString shown;
    };
    // Only the last two names stay, after "/...". A ".." is resolved before the names are counted,
    // so a/b/../b/c shows b/c. A separator at the end of the input is dropped unless addSeparator
    // asks for one, and the root never gets a second one.
    const std::array<Case, 9> cases{{
        {root_ + QStringLiteral("/lab/screens/run7"), false, QStringLiteral("/.../screens/run7")},
        {root_ + QStringLiteral("/lab/screens/run7/"), false, QStringLiteral("/.../screens/run7")},
        {root_ + QStringLiteral("/lab/screens"), false, QStringLiteral("/.../lab/screens")},
        {root_ + QStringLiteral("/a/b/c"), true, QStringLiteral("/.../b/c/")},
        {root_ + QStringLiteral("/a/b/../b/c"), false, QStringLiteral("/.../b/c")},
        {QStringLiteral("/"), false, QStringLiteral("/")},
        {QStringLiteral("/"), true, QStringLiteral("/")},
        {belowRoot_, false, belowRoot_},
        {belowRoot_, true, belowRoot_ + QLatin1Char('/')},
    }};
    for (const Case& c : cases)
        EXPECT_EQ(ShortenFolderPath(c.path, c.addSeparator), c.shown) << c.path.toStdString();
}

TEST_F(PathDisplayTest, ShortenFilePathKeepsTheFileName)
{
    EXPECT_EQ(ShortenFilePath(root_ + QStringLiteral("/a/b/c/out.xls")),
              QStringLiteral("/.../b/c/out.xls"));
    EXPECT_EQ(ShortenFilePath(belowRoot_ + QStringLiteral("/out.xls")),
              belowRoot_ + QStringLiteral("/out.xls"));
}

TEST_F(PathDisplayTest, AFolderThatDoesNotExistFails)
{
    for (const QString& path : {root_ + QStringLiteral("/missing"), QString(),
                                root_ + QStringLiteral("/missing/out.xls")}) {
        // The call has to throw, so ADD_FAILURE is reached only when it returns. An empty path
        // counts as a missing folder too, and for the .xls path it is the folder part that is
        // missing.
        try {
            if (path.endsWith(QStringLiteral(".xls")))
                ShortenFilePath(path);
            else
                ShortenFolderPath(path, false);
            ADD_FAILURE() << "no error for " << path.toStdString();
        } catch (const AppError& error) {
            EXPECT_EQ(error.number(), ErrorNumber::PathNotFound) << path.toStdString();
        }
    }
}

} // namespace
