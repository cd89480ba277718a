#include "support/RemoveOnSignal.h"

#include <csignal>

#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pelgro;

namespace {

// Each case runs in a child process (a death test), which the signal ends; the parent then
// sees what is left of the files. The child shares the parent's folder, so the fast style.
class RemoveOnSignalDeathTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "fast");
        ASSERT_TRUE(dir_.isValid());
        for (const QString& file : {tracked(), alsoTracked(), released()}) {
            QFile created(file);
            ASSERT_TRUE(created.open(QIODevice::WriteOnly));
        }
    }

    QString tracked() const { return dir_.filePath(QStringLiteral("tracked")); }
    QString alsoTracked() const { return dir_.filePath(QStringLiteral("also tracked \u00fc")); }
    QString released() const { return dir_.filePath(QStringLiteral("released")); }

    // In the child: two files tracked, one no longer, then the signal.
    void trackAndRaise(int signal) const
    {
        installRemoveOnSignal();
        RemoveOnSignal first;
        first.track(released());
        first.track(tracked());
        RemoveOnSignal second;
        second.track(alsoTracked());
        RemoveOnSignal third;
        third.track(released());
        third.release();
        std::raise(signal);
        ::_exit(0);
    }

    QTemporaryDir dir_;
};

} // namespace

TEST_P(RemoveOnSignalDeathTest, TheSignalTakesTheTrackedFilesAndStillEndsTheProcess)
{
    const int signal = GetParam();
    EXPECT_EXIT(trackAndRaise(signal), ::testing::KilledBySignal(signal), "");
    EXPECT_FALSE(QFile::exists(tracked()));
    EXPECT_FALSE(QFile::exists(alsoTracked()));
    EXPECT_TRUE(QFile::exists(released()));
}

// As under nohup: the process goes on, and so do its files.
TEST_P(RemoveOnSignalDeathTest, ASignalIgnoredFromTheStartStaysIgnored)
{
    const int signal = GetParam();
    EXPECT_EXIT(
        {
            std::signal(signal, SIG_IGN);
            trackAndRaise(signal);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(QFile::exists(tracked()));
    EXPECT_TRUE(QFile::exists(alsoTracked()));
}

INSTANTIATE_TEST_SUITE_P(EndingSignals, RemoveOnSignalDeathTest,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP));
