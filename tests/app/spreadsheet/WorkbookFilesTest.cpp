#include "app/spreadsheet/WorkbookFiles.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/spreadsheet/Workbook.h"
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

std::unique_ptr<Workbook> workbookHolding(const QString& text)
{
    auto workbook = std::make_unique<Workbook>();
    workbook->addWorksheet(QStringLiteral("data")).setCell(1, 1, Value(text));
    return workbook;
}

class WorkbookFilesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    QString path(const QString& relative) const
    {
        return dir_.path() + QLatin1Char('/') + relative;
    }
    void makeLink(const QString& target, const QString& relative) const
    {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(),
                            QFile::encodeName(path(relative)).constData()),
                  0);
    }
    void setMode(const QString& relative, mode_t mode) const
    {
        ASSERT_EQ(::chmod(QFile::encodeName(path(relative)).constData(), mode), 0);
    }

    // The number and description of the error reading path raises in a process whose file
    // modes bind it; nothing when there is no such process here.
    static std::optional<QString> unprivilegedReadError(const QString& path)
    {
        return pelgro::testing::textAsUnprivileged([path] {
            AppError caught(0, QString(), QString());
            const int number = errorNumberOf([&] { readWorkbookFile(path); }, &caught);
            return QString::number(number) + QLatin1Char(' ') + caught.description();
        });
    }

    QTemporaryDir dir_;
};

} // namespace

TEST_F(WorkbookFilesTest, TheLookUpErrorNamesTheFileAndTheCause)
{
    struct Case {
        int error;
        int number;
        QString description;
    };
    const QString file = QStringLiteral("/screen/d1/X-1-1.xls");
    const auto cannotOpen = [&](int error) {
        return QStringLiteral("Cannot open the file \"%1\": %2")
            .arg(file, QString::fromLocal8Bit(std::strerror(error)));
    };
    for (const Case& c :
         {Case{ENOENT, ErrorNumber::FileNotFound,
               QStringLiteral("File not found: \"%1\"").arg(file)},
          Case{ENOTDIR, ErrorNumber::FileNotFound,
               QStringLiteral("File not found: \"%1\"").arg(file)},
          Case{EACCES, ErrorNumber::PermissionDenied, cannotOpen(EACCES)},
          Case{EPERM, ErrorNumber::PermissionDenied, cannotOpen(EPERM)},
          Case{ELOOP, ErrorNumber::PathFileAccess, cannotOpen(ELOOP)},
          Case{ENAMETOOLONG, ErrorNumber::PathFileAccess, cannotOpen(ENAMETOOLONG)}}) {
        SCOPED_TRACE(c.error);
        const AppError error = fileLookupError(file, c.error);
        EXPECT_EQ(error.number(), c.number);
        EXPECT_EQ(error.description(), c.description);
    }
}

TEST_F(WorkbookFilesTest, AMissingWorkbookAndABrokenLinkAreNotFound)
{
    makeLink(QStringLiteral("/nonexistent-share/X-1-2.xls"), QStringLiteral("X-1-2.xls"));
    for (const QString& file :
         {path(QStringLiteral("X-1-1.xls")), path(QStringLiteral("X-1-2.xls"))}) {
        SCOPED_TRACE(file.toStdString());
        AppError caught(0, QString(), QString());
        EXPECT_EQ(errorNumberOf([&] { readWorkbookFile(file); }, &caught),
                  ErrorNumber::FileNotFound);
        EXPECT_EQ(caught.description(), QStringLiteral("File not found: \"%1\"").arg(file));
    }
}

// A folder that may be read but not entered shows its files' names, but not the files.
TEST_F(WorkbookFilesTest, AWorkbookThatMayNotBeOpenedSaysPermissionDenied)
{
    setMode(QString(), 0755);
    for (const char* folder : {"not-enterable", "open"}) {
        ASSERT_TRUE(QDir().mkpath(path(QString::fromUtf8(folder))));
        saveWorkbookFile(*workbookHolding(QStringLiteral("x")),
                         path(QString::fromUtf8(folder) + QStringLiteral("/X-1-1.xls")));
    }
    setMode(QStringLiteral("not-enterable"), 0644);
    setMode(QStringLiteral("open/X-1-1.xls"), 0);

    for (const char* file : {"not-enterable/X-1-1.xls", "open/X-1-1.xls"}) {
        SCOPED_TRACE(file);
        const std::optional<QString> error = unprivilegedReadError(path(QString::fromUtf8(file)));
        if (!error)
            GTEST_SKIP() << "no process here is bound by file modes";
        EXPECT_EQ(*error, QStringLiteral("70 Cannot open the file \"%1\": %2")
                              .arg(path(QString::fromUtf8(file)),
                                   QString::fromLocal8Bit(std::strerror(EACCES))));
    }
    setMode(QStringLiteral("not-enterable"), 0755);
}
