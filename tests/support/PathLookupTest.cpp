#include "support/PathLookup.h"

#include <cerrno>
#include <ostream>
#include <system_error>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pelgro;

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

QString systemText(int error)
{
    return QString::fromStdString(std::generic_category().message(error));
}

} // namespace

// Each cause is that of a real look-up: its errno comes from the file system, not from the
// case.
TEST(PathLookup, TheCauseNamesWhatMadeTheLookUpFail)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/folder")));
    QFile file(root + QStringLiteral("/folder/file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString longName = QString(256, QLatin1Char('n'));
    QString deep = root;
    while (deep.size() < 5000)
        deep += QLatin1Char('/') + QString(200, QLatin1Char('d'));
    ASSERT_TRUE(QFile::link(QStringLiteral("loop"), root + QStringLiteral("/loop")));

    struct Case {
        QString path;
        int error;
        QString cause;
    };
    const QString inTheWay = QStringLiteral("\"%1\" is not a folder").arg(file.fileName());
    for (const Case& c : {
             Case{file.fileName() + QStringLiteral("/out.xls"), ENOTDIR, inTheWay},
             Case{file.fileName() + QStringLiteral("/sub/out.xls"), ENOTDIR, inTheWay},
             Case{root + QStringLiteral("/folder/") + longName, ENAMETOOLONG,
                  QStringLiteral("the name \"%1\" is longer than the file system allows")
                      .arg(longName)},
             Case{root + QLatin1Char('/') + longName + QStringLiteral("/out.xls"), ENAMETOOLONG,
                  QStringLiteral("the name \"%1\" is longer than the file system allows")
                      .arg(longName)},
             Case{deep + QStringLiteral("/out.xls"), ENAMETOOLONG,
                  QStringLiteral("the path is longer than the system allows")},
             Case{root + QStringLiteral("/loop"), ELOOP, systemText(ELOOP)},
         }) {
        SCOPED_TRACE(c.path.left(200).toStdString());
        const int error = pathLookupError(c.path);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(pathLookupCause(c.path, error), c.cause);
    }
}
