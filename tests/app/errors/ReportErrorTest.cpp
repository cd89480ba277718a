#include "app/services/basFuncs.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/UserPrompts.h"
#include "app/errors/clsAppLog.h"
#include "app/services/basGlobals.h"
#include "support/AppError.h"
#include "../services/ServicesTestSupport.h"

using namespace pelgro;
using namespace pelgro::basFuncs;

namespace {

class ReportErrorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp_.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(temp_.path()));
        logPath_ = temp_.filePath(QStringLiteral("PELGRO.LOG"));
        basGlobals::AppLog().SetLogFile(logPath_);
        setUserPrompts(&prompts_);
    }
    void TearDown() override
    {
        setUserPrompts(nullptr);
        basGlobals::AppLog().CloseFile();
    }

    QByteArray log() const { return servicestest::readAll(logPath_); }

    QTemporaryDir temp_;
    QString logPath_;
    servicestest::RecordingPrompts prompts_;
};

const AppError kDuplicate(457, QStringLiteral("clsStructure"),
                          QStringLiteral("This key is already associated with an element of "
                                         "this collection"));

TEST_F(ReportErrorTest, StandardTextNamesTheProcedureAndTheLogHasTheEntry)
{
    ReportError(kDuplicate, QStringLiteral("frmMain.Form_Resize"), QString(),
                {.show = true, .log = true});

    ASSERT_EQ(prompts_.shown.size(), 1U);
    EXPECT_EQ(prompts_.shown[0].text,
              QStringLiteral("An error occurred in procedure \"frmMain.Form_Resize\".\r\n\r\n"
                             "The Error has been written to a log file."));
    EXPECT_EQ(prompts_.shown[0].icon, UserPrompts::Icon::Exclamation);
    EXPECT_EQ(prompts_.shown[0].buttons, UserPrompts::Buttons::Ok);
    EXPECT_EQ(prompts_.shown[0].title, QStringLiteral("PELGRO"));

    const QByteArray entry = log();
    EXPECT_TRUE(entry.startsWith("\r\n" + QByteArray(30, '<') + "ERROR"));
    EXPECT_TRUE(entry.contains("\r\nError Number   : 457\r\n"));
    EXPECT_TRUE(
        entry.contains("\r\nError Desc     : " + kDuplicate.description().toUtf8() + "\r\n"));
    EXPECT_TRUE(entry.contains("\r\nError Source   : clsStructure\r\n"));
    EXPECT_TRUE(entry.contains("\r\nDate           : "));
    EXPECT_TRUE(entry.contains("\r\nCaught by      : frmMain.Form_Resize\r\n"));
    EXPECT_FALSE(entry.contains("Function Name"));
    EXPECT_FALSE(entry.contains("Additional Data"));
    ASSERT_EQ(prompts_.causes.size(), 1U);
    EXPECT_EQ(prompts_.causes[0].cause, kDuplicate.description());
    EXPECT_EQ(prompts_.causes[0].logFile, logPath_);
    EXPECT_EQ(prompts_.causes[0].logFailure, QString());
}

// The log escapes the line breaks of a description; what the user is shown keeps them.
TEST_F(ReportErrorTest, OnlyTheLogEscapesControlCharacters)
{
    const AppError error(1004, QStringLiteral("WorkbookFiles"),
                         QStringLiteral("Cannot read the workbook \"/runs/a\nb.xls\": damaged."));
    ReportError(error, QStringLiteral("frmMain.ProcessFile"), QString(),
                {.show = true, .log = true});

    EXPECT_TRUE(log().contains(
        "\r\nError Desc     : Cannot read the workbook \"/runs/a\\nb.xls\": damaged.\r\n"));
    ASSERT_EQ(prompts_.causes.size(), 1U);
    EXPECT_EQ(prompts_.causes[0].cause, error.description());
}

// Where the entry cannot be written, no text says it was; the log is named with the reason.
// /dev/full opens like any file and refuses every write, as a full disk does.
TEST_F(ReportErrorTest, AnEntryThatCannotBeWrittenIsNotSaidToBeWritten)
{
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full here";
    basGlobals::AppLog().SetLogFile(QStringLiteral("/dev/full"));
    const QString unload = QStringLiteral("Errors during Unload.");
    const QString own = QStringLiteral("The sample file cannot be read.");
    struct Case {
        QString message;
        QString shown;
    };
    for (const Case& c : {
             Case{QString(),
                  QStringLiteral("An error occurred in procedure \"frmMain.Form_Unload\".")},
             Case{unload + QStringLiteral("\r\n\r\nThe Error has been written to a log file."),
                  unload},
             Case{own, own},
         }) {
        SCOPED_TRACE(c.shown.toStdString());
        prompts_.shown.clear();
        prompts_.causes.clear();
        ReportError(kDuplicate, QStringLiteral("frmMain.Form_Unload"), c.message,
                    {.show = true, .log = true});
        ASSERT_EQ(prompts_.shown.size(), 1U);
        EXPECT_EQ(prompts_.shown[0].text, c.shown);
        ASSERT_EQ(prompts_.causes.size(), 1U);
        EXPECT_EQ(prompts_.causes[0].logFile, QStringLiteral("/dev/full"));
        EXPECT_EQ(prompts_.causes[0].logFailure, QString::fromLocal8Bit(std::strerror(ENOSPC)));
    }
}

TEST_F(ReportErrorTest, OwnMessageIsShownExactlyAndStillLogged)
{
    const QString own = QStringLiteral("The sample file cannot be read.");
    ReportError(kDuplicate, QStringLiteral("frmStructure.cmdSampleFile_Click"), own,
                {.show = true, .log = true});
    ASSERT_EQ(prompts_.shown.size(), 1U);
    EXPECT_EQ(prompts_.shown[0].text, own);
    EXPECT_TRUE(log().contains("\r\nCaught by      : frmStructure.cmdSampleFile_Click\r\n"));
}

TEST_F(ReportErrorTest, AnUnopenableLogStillShowsTheMessage)
{
    basGlobals::AppLog().CloseFile();
    EXPECT_THROW(basGlobals::AppLog().SetLogFile(temp_.filePath(QStringLiteral("gone/PELGRO.LOG"))),
                 AppError);
    EXPECT_NO_THROW(ReportError(kDuplicate, QStringLiteral("frmMain.Form_Load"), QString(),
                                {.show = true, .log = true}));
    ASSERT_EQ(prompts_.shown.size(), 1U);
    EXPECT_EQ(prompts_.shown[0].text,
              QStringLiteral("An error occurred in procedure \"frmMain.Form_Load\"."));
    ASSERT_EQ(prompts_.causes.size(), 1U);
    EXPECT_EQ(prompts_.causes[0].logFile, temp_.filePath(QStringLiteral("gone/PELGRO.LOG")));
    EXPECT_EQ(prompts_.causes[0].logFailure, QString::fromLocal8Bit(std::strerror(ENOENT)));
}

TEST_F(ReportErrorTest, SwitchesLeaveOutTheirSteps)
{
    ReportError(kDuplicate, QStringLiteral("frmMain.mnuRun_Click"), QString(), {.log = true});
    EXPECT_TRUE(prompts_.shown.empty());
    EXPECT_TRUE(log().contains("frmMain.mnuRun_Click"));

    ReportError(kDuplicate, QStringLiteral("frmMain.mnuExit_Click"), QString(), {.show = true});
    EXPECT_EQ(prompts_.shown.size(), 1U);
    EXPECT_FALSE(log().contains("frmMain.mnuExit_Click"));
}

TEST_F(ReportErrorTest, AFailingMessageBoxDoesNotEscape)
{
    prompts_.throwOnShow = true;
    EXPECT_NO_THROW(ReportError(kDuplicate, QStringLiteral("frmMain.optFiles_Click"), QString(),
                                {.show = true, .log = true}));
    EXPECT_TRUE(log().contains("frmMain.optFiles_Click"));
}

TEST_F(ReportErrorTest, OtherExceptionsAreReportedWithTheirText)
{
    ReportError(std::runtime_error("disk on fire"), QStringLiteral("Form1.MainRun"), QString(),
                {.log = true});
    EXPECT_TRUE(log().contains("\r\nError Number   : 1004\r\nError Desc     : disk on fire\r\n"));

    try {
        throw kDuplicate;
    } catch (...) {
        ReportCurrentError(QStringLiteral("frmMain.ProcessFile"), QString(), {.log = true});
    }
    EXPECT_TRUE(log().contains("\r\nError Number   : 457\r\n"));

    try {
        throw 42;
    } catch (...) {
        ReportCurrentError(QStringLiteral("frmMain.ProcessFolders"), QString(), {.log = true});
    }
    EXPECT_TRUE(log().contains("\r\nError Number   : 1004\r\nError Desc     : "
                               "Application-defined or object-defined error\r\n"));
}

} // namespace
