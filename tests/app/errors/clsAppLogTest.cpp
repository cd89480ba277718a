#include "app/errors/clsAppLog.h"

#include <array>
#include <cerrno>
#include <cstring>

#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/AppError.h"
#include "../services/ServicesTestSupport.h"

using namespace pelgro;
using servicestest::readAll;

namespace {

const QByteArray kBanner = QByteArray(30, '<') + "ERROR" + QByteArray(31, '>');
const QByteArray kClosing = QByteArray(66, '=');
const QString kDatePattern = QStringLiteral("\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d");

class AppLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp_.isValid());
        path_ = temp_.filePath(QStringLiteral("PELGRO.LOG"));
    }

    // The standard entry of the reporter, with its date line as a pattern.
    static QString standardEntryPattern(const QByteArray& number, const QByteArray& description,
                                        const QByteArray& source, const QByteArray& caughtBy)
    {
        const QByteArray before = "\r\n" + kBanner + "\r\n" + "Error Number   : " + number +
                                  "\r\n" + "Error Desc     : " + description + "\r\n" +
                                  "Error Source   : " + source + "\r\n" + "Date           : ";
        const QByteArray after =
            "\r\nCaught by      : " + caughtBy + "\r\n" + kClosing + "\r\n\r\n";
        return QRegularExpression::escape(QString::fromUtf8(before)) + kDatePattern +
               QRegularExpression::escape(QString::fromUtf8(after));
    }

    QTemporaryDir temp_;
    QString path_;
};

TEST_F(AppLogTest, StandardEntryIsLaidOutByteForByte)
{
    ASSERT_EQ(kBanner.size(), 66);
    clsAppLog log;
    log.SetLogFile(path_);
    log.Error(QString(), 457, QStringLiteral("Duplicate key"), QStringLiteral("clsStructure"),
              QString(), QStringLiteral("frmMain.Form_Load"), {.date = true, .banner = true});
    const QString written = QString::fromUtf8(readAll(path_));
    const QRegularExpression whole(
        QLatin1Char('^') +
        standardEntryPattern("457", "Duplicate key", "clsStructure", "frmMain.Form_Load") +
        QLatin1Char('$'));
    EXPECT_TRUE(whole.match(written).hasMatch()) << written.toStdString();
}

TEST_F(AppLogTest, OptionalLinesAppearOnlyWhenGiven)
{
    clsAppLog log;
    log.SetLogFile(path_);
    log.Error(QStringLiteral("ProcessFile"), -2147, QStringLiteral("d"), QStringLiteral("s"),
              QStringLiteral("row 7"), QString(), {});
    log.Error(QString(), 1, QString(), QString(), QString(), QString(), {.banner = true});
    EXPECT_EQ(readAll(path_), "\r\n"
                              "Error Number   : -2147\r\n"
                              "Error Desc     : d\r\n"
                              "Error Source   : s\r\n"
                              "Function Name  : ProcessFile\r\n"
                              "Additional Data: row 7\r\n"
                              "\r\n"
                              "\r\n" +
                                  kBanner +
                                  "\r\n"
                                  "Error Number   : 1\r\n"
                                  "Error Desc     : \r\n"
                                  "Error Source   : \r\n" +
                                  kClosing + "\r\n\r\n");
}

TEST_F(AppLogTest, EntriesAreAppendedInOrderAfterEarlierContent)
{
    ASSERT_TRUE(servicestest::writeFile(path_, "earlier run\r\n"));
    clsAppLog log;
    log.SetLogFile(path_);
    log.Error(QString(), 9, QStringLiteral("first"), QStringLiteral("a"), QString(),
              QStringLiteral("frmMain.ProcessFile"), {.date = true, .banner = true});
    log.CloseFile();
    log.SetLogFile(path_);
    log.Error(QString(), 13, QStringLiteral("second"), QStringLiteral("b"), QString(),
              QStringLiteral("frmMain.ProcessFolders"), {.date = true, .banner = true});
    const QString written = QString::fromUtf8(readAll(path_));
    const QRegularExpression whole(
        QStringLiteral("^earlier run\\r\\n") +
        standardEntryPattern("9", "first", "a", "frmMain.ProcessFile") +
        standardEntryPattern("13", "second", "b", "frmMain.ProcessFolders") + QLatin1Char('$'));
    EXPECT_TRUE(whole.match(written).hasMatch()) << written.toStdString();
}

TEST_F(AppLogTest, EachEntryIsOnDiskAtOnce)
{
    clsAppLog log;
    log.SetLogFile(path_);
    log.Error(QString(), 5, QString(), QString(), QString(), QStringLiteral("x"),
              {.date = true, .banner = true});
    EXPECT_TRUE(readAll(path_).contains("\r\nError Desc     : \r\n"));
    EXPECT_TRUE(readAll(path_).endsWith(kClosing + "\r\n\r\n"));
}

TEST_F(AppLogTest, AddTextBuildsOnePieceWithoutItsOwnLineEnd)
{
    struct Case {
        QString additional;
        int breaks;
        bool indent;
        QByteArray written;
    };
    const std::array<Case, 4> cases{{
        {QString(), 0, false, "run started"},
        {QString(), -3, false, "run started"},
        {QStringLiteral("3 files"), 2, false, "run started\r\nAdditional Data: 3 files\r\n\r\n"},
        {QStringLiteral("3 files"), 1, true, "\trun started\r\n\tAdditional Data: 3 files\r\n"},
    }};
    for (const Case& c : cases) {
        QFile::remove(path_);
        clsAppLog log;
        log.SetLogFile(path_);
        log.AddText(QStringLiteral("run started"), c.additional, false, c.breaks, c.indent);
        EXPECT_EQ(readAll(path_), c.written) << c.written.toStdString();
    }
    QFile::remove(path_);
    clsAppLog log;
    log.SetLogFile(path_);
    log.AddText(QStringLiteral("run started"), QString(), true, 0, true);
    const QRegularExpression timed(QStringLiteral("^\\trun started\\r\\n\\tTime: ") + kDatePattern +
                                   QLatin1Char('$'));
    EXPECT_TRUE(timed.match(QString::fromUtf8(readAll(path_))).hasMatch());
}

TEST_F(AppLogTest, FormatNowHasBothForms)
{
    EXPECT_TRUE(QRegularExpression(QLatin1Char('^') + kDatePattern + QLatin1Char('$'))
                    .match(clsAppLog::FormatNow(false))
                    .hasMatch());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d-\\d\\d-\\d{4} \\d\\d-\\d\\d-\\d\\d$"))
                    .match(clsAppLog::FormatNow(true))
                    .hasMatch());
}

TEST_F(AppLogTest, AClosedLogRefusesEntries)
{
    clsAppLog log;
    EXPECT_FALSE(log.isOpen());
    EXPECT_THROW(log.Error(QString(), 1, QString(), QString(), QString(), QString(),
                           {.date = true, .banner = true}),
                 AppError);
    log.SetLogFile(path_);
    EXPECT_TRUE(log.isOpen());
    log.CloseFile();
    EXPECT_FALSE(log.isOpen());
    EXPECT_THROW(log.AddText(QStringLiteral("x"), QString(), false, 0, false), AppError);
    EXPECT_EQ(readAll(path_), QByteArray());
}

TEST_F(AppLogTest, SetLogFileFailsWhenTheFolderIsMissing)
{
    clsAppLog log;
    const QString missing = temp_.filePath(QStringLiteral("AppErr/PELGRO.LOG"));
    try {
        log.SetLogFile(missing);
        ADD_FAILURE() << "no error";
    } catch (const AppError& error) {
        EXPECT_EQ(error.number(), ErrorNumber::PathNotFound);
    }
    EXPECT_FALSE(log.isOpen());
    EXPECT_EQ(log.Filename(), missing);
}

// The reporter tells by it whether to say that the error is in the log.
TEST_F(AppLogTest, TheLastFailureSaysWhyTheLastEntryWasNotWritten)
{
    clsAppLog log;
    EXPECT_THROW(log.SetLogFile(temp_.filePath(QStringLiteral("AppErr/PELGRO.LOG"))), AppError);
    EXPECT_EQ(log.lastFailure(), QString::fromLocal8Bit(std::strerror(ENOENT)));
    EXPECT_THROW(log.AddText(QStringLiteral("x"), QString(), false, 0, false), AppError);
    EXPECT_EQ(log.lastFailure(), QString::fromLocal8Bit(std::strerror(ENOENT)));

    log.SetLogFile(path_);
    EXPECT_EQ(log.lastFailure(), QString());
    log.AddText(QStringLiteral("x"), QString(), false, 0, false);
    EXPECT_EQ(log.lastFailure(), QString());
    log.CloseFile();
    EXPECT_THROW(log.AddText(QStringLiteral("x"), QString(), false, 0, false), AppError);
    EXPECT_EQ(log.lastFailure(), QStringLiteral("it is not open"));

    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full here";
    log.SetLogFile(QStringLiteral("/dev/full"));
    EXPECT_THROW(log.Error(QString(), 5, QString(), QString(), QString(), QString(),
                           {.date = true, .banner = true}),
                 AppError);
    EXPECT_EQ(log.lastFailure(), QString::fromLocal8Bit(std::strerror(ENOSPC)));
    log.SetLogFile(path_);
    log.Error(QString(), 5, QString(), QString(), QString(), QString(),
              {.date = true, .banner = true});
    EXPECT_EQ(log.lastFailure(), QString());
}

TEST_F(AppLogTest, DeleteRemovesTheFile)
{
    clsAppLog log;
    log.SetLogFile(path_);
    EXPECT_TRUE(log.Delete());
    EXPECT_FALSE(log.isOpen());
    EXPECT_FALSE(QFile::exists(path_));
    EXPECT_FALSE(log.Delete());

    log.SetLogFile(path_);
    log.CloseFile();
    ASSERT_TRUE(QFile::setPermissions(path_, QFileDevice::ReadOwner));
    EXPECT_FALSE(log.Delete());
    EXPECT_TRUE(QFile::exists(path_));
}

TEST_F(AppLogTest, NamesOutsideAsciiSurvive)
{
    clsAppLog log;
    log.SetLogFile(path_);
    const QString name = QString::fromUtf8("/runs/\xc3\xa9t\xc3\xa9/A-1-2.xls");
    log.Error(QString(), 53, name, QString(), QString(), QString(), {});
    EXPECT_TRUE(readAll(path_).contains("Error Desc     : " + name.toUtf8() + "\r\n"));
}

} // namespace

namespace {

// Every line of the log ends in CR LF: no line feed stands alone.
bool everyLineEndsInCrLf(const QByteArray& bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            return false;
        if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))
            return false;
    }
    return true;
}

} // namespace

// A value holding line breaks, or a whole forged "Caught by" line, stays on the one line of
// its label.
TEST_F(AppLogTest, ControlCharactersInAValueCannotForgeALine)
{
    clsAppLog log;
    log.SetLogFile(path_);
    log.Error(QStringLiteral("f\n"), 1004,
              QStringLiteral("Cannot read the workbook \"/runs/a\nb.xls\": damaged."),
              QStringLiteral("x\r\nCaught by      : forged"), QStringLiteral("tab\there\u0007"),
              QStringLiteral("frmMain.ProcessFile"), {.banner = true});
    const QByteArray written = readAll(path_);
    EXPECT_TRUE(everyLineEndsInCrLf(written)) << written.toStdString();
    const QByteArray expected = "\r\n" + kBanner + "\r\n" +
                                "Error Number   : 1004\r\n"
                                "Error Desc     : Cannot read the workbook \"/runs/a\\nb.xls\": "
                                "damaged.\r\n"
                                "Error Source   : x\\r\\nCaught by      : forged\r\n"
                                "Function Name  : f\\n\r\n"
                                "Caught by      : frmMain.ProcessFile\r\n"
                                "Additional Data: tab\\there\\x07\r\n" +
                                kClosing + "\r\n\r\n";
    EXPECT_EQ(written, expected);

    log.AddText(QStringLiteral("free\ntext"), QStringLiteral("more\r\n"), false, 1, false);
    EXPECT_TRUE(readAll(path_).endsWith("free\\ntext\r\nAdditional Data: more\\r\\n\r\n"));
}

// A value of millions of characters adds a few kilobytes, not megabytes, to the log.
TEST_F(AppLogTest, AnEntryHoldsAtMostAFewThousandCharactersOfAValue)
{
    clsAppLog log;
    log.SetLogFile(path_);
    const QString huge = QStringLiteral("the cell reference \"") + QString(10000000, u'A');
    log.Error(QString(), 1004, huge, huge, huge, huge, {.date = true, .banner = true});
    const QByteArray written = readAll(path_);
    EXPECT_LT(written.size(), 40000);
    EXPECT_TRUE(written.contains("Error Desc     : the cell reference \"AAAA"));
    EXPECT_TRUE(written.contains("AAA...\r\nError Source   : "));
}

// Past 10 MB the log is renamed PELGRO.LOG.1, in place of an older one, and begun afresh.
TEST_F(AppLogTest, AFullLogIsKeptAsTheOlderOneAndBegunAfresh)
{
    const QString older = path_ + QStringLiteral(".1");
    clsAppLog log;
    log.SetLogFile(path_);
    for (const char fill : {'a', 'b'}) {
        SCOPED_TRACE(fill);
        const QByteArray full(10 * 1024 * 1024 - 100, fill);
        {
            QFile file(path_);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
            file.write(full);
        }
        log.Error(QString(), 5, QStringLiteral("first"), QStringLiteral("s"), QString(),
                  QStringLiteral("c"), {});
        const QByteArray first = readAll(path_);
        EXPECT_TRUE(first.endsWith("Error Desc     : first\r\nError Source   : s\r\n"
                                   "Caught by      : c\r\n\r\n"));
        EXPECT_TRUE(readAll(older).isEmpty() || fill == 'b');
        // The next entry no longer fits: the file moves aside whole.
        log.Error(QString(), 5, QStringLiteral("second"), QStringLiteral("s"), QString(),
                  QStringLiteral("c"), {});
        EXPECT_EQ(readAll(older), first);
        EXPECT_EQ(readAll(path_), QByteArray("\r\nError Number   : 5\r\nError Desc     : second\r\n"
                                             "Error Source   : s\r\nCaught by      : c\r\n\r\n"));
        ASSERT_TRUE(QFile::resize(path_, 0));
    }
}

// Another program (a second window, a command-line run) that holds the log open writes its
// next entry to the new log, not to the one moved aside.
TEST_F(AppLogTest, AnEntryGoesToTheLogThatBearsTheName)
{
    clsAppLog first;
    clsAppLog second;
    first.SetLogFile(path_);
    second.SetLogFile(path_);
    {
        QFile file(path_);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
        file.write(QByteArray(10 * 1024 * 1024, 'x'));
    }
    first.Error(QString(), 5, QStringLiteral("by the first"), QString(), QString(), QString(), {});
    second.Error(QString(), 5, QStringLiteral("by the second"), QString(), QString(), QString(),
                 {});
    const QByteArray current = readAll(path_);
    EXPECT_TRUE(current.contains("by the first")) << current.left(200).toStdString();
    EXPECT_TRUE(current.contains("by the second"));
    EXPECT_EQ(readAll(path_ + QStringLiteral(".1")).size(), 10 * 1024 * 1024);
}
