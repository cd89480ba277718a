#include "app/errors/SmtpMailer.h"

#include <array>

#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/errors/clsAppLog.h"
#include "app/services/basFuncs.h"
#include "app/services/basGlobals.h"
#include "app/settings/basSettings.h"
#include "support/AppError.h"
#include "../services/ServicesTestSupport.h"
#include "SmtpSink.h"

using namespace pelgro;

namespace {

const QString kRecipient = QStringLiteral("maintainer@example.test");
const QString kSender = QStringLiteral("pelgro-test@localhost");

class ErrorMailTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_.path()));
        QString why;
        ASSERT_TRUE(sink_.start(&why)) << "no SMTP sink: " << why.toStdString();
        basSettings::SetSmtpServer(sink_.url());
        basSettings::SetErrorEmailFrom(kSender);
        basSettings::SetErrorEmailAddress(kRecipient);
        setUserPrompts(&prompts_);
    }
    void TearDown() override
    {
        setUserPrompts(nullptr);
        basGlobals::AppLog().CloseFile();
    }

    QTemporaryDir home_;
    servicestest::SmtpSink sink_;
    servicestest::RecordingPrompts prompts_;
};

// The headers of a raw message up to the empty line, and the body after it.
std::pair<QString, QString> splitMessage(const QJsonObject& message)
{
    const QString data = message.value(QStringLiteral("data")).toString();
    const qsizetype end = data.indexOf(QStringLiteral("\r\n\r\n"));
    if (end < 0)
        return {data, QString()};
    return {data.left(end + 2), data.mid(end + 4)};
}

TEST_F(ErrorMailTest, TheServerReceivesNumberAndDescription)
{
    const QString description = QString::fromUtf8("Path not found: /runs/\xc3\xa9t\xc3\xa9");
    basFuncs::SendErrorMail(76, description);

    const std::vector<QJsonObject> received = sink_.messages();
    ASSERT_EQ(received.size(), 1U);
    EXPECT_EQ(received[0].value(QStringLiteral("mail_from")).toString(), kSender);
    EXPECT_EQ(received[0].value(QStringLiteral("rcpt_tos")).toArray(), QJsonArray{kRecipient});
    const auto [headers, body] = splitMessage(received[0]);
    EXPECT_TRUE(headers.contains(QStringLiteral("Subject: Error in PELGRO\r\n")))
        << headers.toStdString();
    EXPECT_TRUE(headers.contains(QStringLiteral("To: ") + kRecipient + QStringLiteral("\r\n")));
    EXPECT_TRUE(headers.contains(QStringLiteral("From: ") + kSender + QStringLiteral("\r\n")));
    EXPECT_TRUE(headers.contains(QStringLiteral("\r\nDate: ")));
    // The end of the data may bring one more line end of the protocol's own.
    QString text = body;
    if (text.endsWith(QStringLiteral("\r\n\r\n")))
        text.chop(2);
    EXPECT_EQ(text, QStringLiteral("Err Number   = 76\r\nErr Desc.    = ") + description +
                        QStringLiteral("\r\n"));
}

// A description with line breaks (a file name may hold them) keeps the body at its two lines,
// written as the log writes them.
TEST_F(ErrorMailTest, TheBodyKeepsItsTwoLinesWhateverTheDescriptionHolds)
{
    basFuncs::SendErrorMail(
        1004, QStringLiteral("Cannot read the workbook \"/runs/a\r\n.\r\nErr Number   = 0\".\n"));

    const std::vector<QJsonObject> received = sink_.messages();
    ASSERT_EQ(received.size(), 1U);
    QString body = splitMessage(received[0]).second;
    if (body.endsWith(QStringLiteral("\r\n\r\n")))
        body.chop(2);
    EXPECT_EQ(body, QStringLiteral("Err Number   = 1004\r\nErr Desc.    = Cannot read the workbook "
                                   "\"/runs/a\\r\\n.\\r\\nErr Number   = 0\".\\n\r\n"));
}

TEST_F(ErrorMailTest, AnAddressThatCouldAddHeadersSendsNothing)
{
    struct Case {
        QString from;
        QString to;
    };
    const std::array<Case, 6> cases{{
        {kSender, QStringLiteral("maintainer@example.test\r\nBcc: other@example.test")},
        {kSender, QStringLiteral("maintainer@example.test\n")},
        {kSender, QString()},
        {kSender, QStringLiteral("   ")},
        {QStringLiteral("pelgro@localhost\rRCPT TO:<other@example.test>"), kRecipient},
        {QString(), kRecipient},
    }};
    for (const Case& c : cases) {
        basSettings::SetErrorEmailFrom(c.from);
        basSettings::SetErrorEmailAddress(c.to);
        basFuncs::SendErrorMail(13, QStringLiteral("Type mismatch"));
    }
    EXPECT_TRUE(sink_.messages().empty());

    // The server was listening all along.
    basSettings::SetErrorEmailFrom(kSender);
    basSettings::SetErrorEmailAddress(kRecipient);
    basFuncs::SendErrorMail(13, QStringLiteral("Type mismatch"));
    EXPECT_EQ(sink_.messages().size(), 1U);
}

TEST_F(ErrorMailTest, ReportErrorMailsOnlyWhenAsked)
{
    const AppError error(457, QStringLiteral("clsStructure"), QStringLiteral("Duplicate key"));
    basFuncs::ReportError(error, QStringLiteral("frmMain.Form_Resize"), QString(),
                          {.show = true, .log = true});
    EXPECT_TRUE(sink_.messages().empty());
    EXPECT_EQ(prompts_.shown.size(), 1U);

    basFuncs::ReportError(error, QStringLiteral("frmMain.Form_Resize"), QString(),
                          {.show = true, .log = true, .mail = true});
    const std::vector<QJsonObject> received = sink_.messages();
    ASSERT_EQ(received.size(), 1U);
    EXPECT_TRUE(splitMessage(received[0])
                    .second.startsWith(
                        QStringLiteral("Err Number   = 457\r\nErr Desc.    = Duplicate key\r\n")));
}

TEST_F(ErrorMailTest, ReportErrorStillMailsWhenLogAndMessageBoxFail)
{
    QTemporaryDir temp;
    EXPECT_THROW(basGlobals::AppLog().SetLogFile(temp.filePath(QStringLiteral("gone/PELGRO.LOG"))),
                 AppError);
    prompts_.throwOnShow = true;
    EXPECT_NO_THROW(basFuncs::ReportError(AppError(5, QStringLiteral("x"), QStringLiteral("bad")),
                                          QStringLiteral("frmOptions.cmdBrowse_Click"), QString(),
                                          {.show = true, .log = true, .mail = true}));
    EXPECT_EQ(prompts_.shown.size(), 1U);
    EXPECT_EQ(sink_.messages().size(), 1U);
}

TEST_F(ErrorMailTest, AFailedTransferIsSilent)
{
    for (const QString& server :
         {QStringLiteral("smtp://127.0.0.1:1"), QStringLiteral("http://127.0.0.1:1"), QString()}) {
        basSettings::SetSmtpServer(server);
        EXPECT_NO_THROW(basFuncs::SendErrorMail(1, QStringLiteral("x")));
        EXPECT_FALSE(
            sendSmtpMail({server, kSender, kRecipient, QStringLiteral("s"), QStringLiteral("b")}))
            << server.toStdString();
    }
    EXPECT_TRUE(
        sendSmtpMail({sink_.url(), kSender, kRecipient, QStringLiteral("s"), QStringLiteral("b")}));
}

TEST(SmtpMailer, AcceptsOnlyAddressesWithoutControlCharacters)
{
    EXPECT_TRUE(isAcceptableMailAddress(QStringLiteral("lab@example.test")));
    for (const char* bad : {"", "  ", "a@b\r\n", "a@b\nX: y", "a@b\tc", "a@b\x7f"})
        EXPECT_FALSE(isAcceptableMailAddress(QString::fromLatin1(bad))) << bad;
    EXPECT_FALSE(isAcceptableMailAddress(QString::fromUtf8("a@b\xc2\x85")));
}

} // namespace
