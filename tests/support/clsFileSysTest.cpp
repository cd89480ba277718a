#include "support/clsFileSys.h"

#include <gtest/gtest.h>

using namespace pelgro;

TEST(clsFileSys, SplitsAtTheLastSeparator)
{
    clsFileSys fs;
    const QString path = QStringLiteral("/data/run1/A-1-2.xls");
    EXPECT_EQ(fs.GetFilePath(path, true), QStringLiteral("/data/run1/"));
    EXPECT_EQ(fs.GetFilePath(path, false), QStringLiteral("/data/run1"));
    EXPECT_EQ(fs.GetFileTitle(path, false), QStringLiteral("A-1-2.xls"));
    EXPECT_EQ(fs.GetFileTitle(path, true), QStringLiteral("A-1-2"));
    EXPECT_EQ(fs.GetFilePath(QStringLiteral("name.xls"), true), QString());
    EXPECT_EQ(fs.GetFileTitle(QStringLiteral("name.xls"), false), QStringLiteral("name.xls"));
    EXPECT_EQ(fs.GetFilePath(QStringLiteral("/"), true), QStringLiteral("/"));
    EXPECT_EQ(fs.GetFileTitle(QStringLiteral("/"), false), QString());
}

TEST(clsFileSys, DropExtentionLeavesFolderDotsAlone)
{
    clsFileSys fs;
    EXPECT_EQ(fs.DropExtention(QStringLiteral("/rel.2/plate")), QStringLiteral("/rel.2/plate"));
    EXPECT_EQ(fs.DropExtention(QStringLiteral("/run/a.b.xls")), QStringLiteral("/run/a.b"));
}
