/*
 * Sound codes are played through the global messageSounds() while a RecordingSounds stands in for
 * the desktop player, and the requests it collected are compared with the expected list.
 * Installing and removing the recorder is tied to its lifetime, so each case starts with an empty
 * list and leaves the desktop player behind.
 */
#include "ui/MessageSounds.h"

#include <gtest/gtest.h>

#include "RecordingSounds.h"

namespace pelgro {
namespace {

struct SoundCase {
    int code;
    // An empty list means that the code stays silent.
    QStringList asked;
};

class MessageSoundsCodes : public ::testing::TestWithParam<SoundCase> {};

TEST_P(MessageSoundsCodes, AsksForTheSoundOfItsCode)
{
    // Must exist before Play() is called, because its constructor is what redirects
    // messageSounds() to it.
    RecordingSounds sounds;
    messageSounds().Play(GetParam().code);
    EXPECT_EQ(sounds.asked, GetParam().asked);
}

// Zero and negative codes make no request at all, whereas 10 and above make one request with a
// null name, so {} and {QString()} are different results. Codes 4 and 7 share one sound.
INSTANTIATE_TEST_SUITE_P(AllCodes, MessageSoundsCodes,
                         ::testing::Values(SoundCase{-3, {}}, SoundCase{0, {}},
                                           SoundCase{1, {QStringLiteral("<beep>")}},
                                           SoundCase{2, {QStringLiteral("complete")}},
                                           SoundCase{3, {QStringLiteral("dialog-error")}},
                                           SoundCase{4, {QStringLiteral("dialog-warning")}},
                                           SoundCase{5, {QStringLiteral("dialog-information")}},
                                           SoundCase{6, {QStringLiteral("dialog-question")}},
                                           SoundCase{7, {QStringLiteral("dialog-warning")}},
                                           SoundCase{8, {QStringLiteral("window-close")}},
                                           SoundCase{9, {QStringLiteral("window-new")}},
                                           // Beyond the table a sound without a name is asked for.
                                           SoundCase{10, {QString()}},
                                           SoundCase{500, {QString()}}));

TEST(MessageSounds, UninstallingGoesBackToTheDesktopPlayer)
{
    // Taken before the recorder exists, so that the same object can be recognised once the inner
    // scope has ended.
    MessageSounds* desktop = &messageSounds();
    {
        RecordingSounds sounds;
        EXPECT_EQ(&messageSounds(), &sounds);
    }
    EXPECT_EQ(&messageSounds(), desktop);
}

} // namespace
} // namespace pelgro
