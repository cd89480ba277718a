#include "app/services/basGeneral.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "testing/ScriptedPrompts.h"

using namespace pelgro;

namespace {

// The desktop's opener replaced by a script in a folder of its own on PATH.
class OpenDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp_.isValid());
        oldPath_ = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(temp_.path()));
    }
    void TearDown() override { qputenv("PATH", oldPath_); }

    // The openers delete themselves from the event loop, which must see that before the
    // application object goes.
    static void deleteFinishedOpeners()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void useOpener(const QByteArray& body)
    {
        QFile opener(temp_.path() + QStringLiteral("/xdg-open"));
        ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
        opener.write("#!/bin/sh\n" + body + "\n");
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Turns the event loop until a message is shown, for at most a minute.
    void waitForMessage()
    {
        const QDeadlineTimer deadline(60000);
        while (prompts_.shown.empty() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    QTemporaryDir temp_;
    QByteArray oldPath_;
    pelgro::testing::ScriptedPrompts prompts_;
};

} // namespace

TEST_F(OpenDocumentTest, AFailedOpeningNamesTheFileAndTheCause)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    const QString file = temp_.path() + QStringLiteral("/out put.xlsx");
    const QString noProgram =
        QStringLiteral("The file \"%1\" could not be opened: no program is set to open it.")
            .arg(file);
    struct Case {
        QByteArray opener; // empty: there is none
        QString message;
    };
    for (const Case& c : {
             Case{"exit 3", noProgram},
             Case{"exit 4", noProgram},
             Case{"exit 2",
                  QStringLiteral("The file \"%1\" could not be opened: it does not exist.")
                      .arg(file)},
             Case{QByteArray(), noProgram},
         }) {
        SCOPED_TRACE(c.opener.toStdString());
        QFile::remove(temp_.path() + QStringLiteral("/xdg-open"));
        if (!c.opener.isEmpty())
            useOpener(c.opener);
        prompts_.shown.clear();
        basGeneral::OpenDocument(file);
        waitForMessage();
        ASSERT_EQ(prompts_.shown.size(), 1u);
        EXPECT_EQ(prompts_.shown[0].prompt, c.message);
        EXPECT_TRUE(prompts_.shown[0].standard);
    }
    deleteFinishedOpeners();
}

TEST_F(OpenDocumentTest, ASuccessfulOpeningSaysNothing)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    const QByteArray marker = QFile::encodeName(temp_.path() + QStringLiteral("/opened"));
    // The same opener succeeds for one file and fails for the other; the failure's message
    // is the only one, whichever ending the event loop sees first.
    useOpener("case \"$1\" in *good*) /usr/bin/touch '" + marker + "'; exit 0;; esac; exit 3");
    basGeneral::OpenDocument(temp_.path() + QStringLiteral("/good.xlsx"));
    const QDeadlineTimer deadline(60000);
    while (!QFile::exists(QFile::decodeName(marker)) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    basGeneral::OpenDocument(temp_.path() + QStringLiteral("/bad.xlsx"));
    waitForMessage();
    for (int turn = 0; turn < 10; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(prompts_.shown.size(), 1u);
    EXPECT_TRUE(prompts_.shown[0].prompt.contains(QStringLiteral("bad.xlsx")));
    deleteFinishedOpeners();
}
