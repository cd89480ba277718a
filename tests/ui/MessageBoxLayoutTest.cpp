/*
 * The layout is computed from plain numbers, a button count, the widest caption and a
 * prompt-measuring callback, so no window is needed. Each test feeds one input and compares the
 * resulting twip rectangles with values worked out by hand. The buttons settle the window width,
 * that width settles the prompt's width, and the prompt's height then decides whether the buttons
 * move down.
 */
#include "ui/MessageBoxLayout.h"

#include <gtest/gtest.h>

namespace pelgro {
namespace {

using namespace MessageBoxDesign;

constexpr int kDesignedWidth = kClientWidth + kFrameWidth;    // outer
constexpr int kDesignedHeight = kClientHeight + kFrameHeight; // outer

// The measuring callback ignores the width it is given, which keeps the prompt height fixed
// whatever the buttons do. The default of 255 ends the prompt at 180 + 255 = 435, far above the
// buttons at 1080.
MessageBoxLayoutInput input(int buttons, int widest, bool icon = true, int promptHeight = 255)
{
    MessageBoxLayoutInput in;
    in.buttonCount = buttons;
    in.widestCaption = widest;
    in.hasIcon = icon;
    in.promptHeight = [promptHeight](int) { return promptHeight; };
    return in;
}

TEST(MessageBoxLayout, ShortSingleCaptionKeepsTheDesignAndIsCentred)
{
    // 300 plus 200 of padding is only 500, so the designed button width of 870 holds.
    const MessageBoxLayout layout = LayOutMessageBox(input(1, 300));
    EXPECT_EQ(layout.windowWidth, kDesignedWidth);
    EXPECT_EQ(layout.windowHeight, kDesignedHeight);
    ASSERT_EQ(layout.buttons.size(), 1u);
    // shift = (4650 - 870) / 2 - 100 = 1790
    EXPECT_EQ(layout.buttons[0], (TwipRect{105 + 1790, 1080, 870, 390}));
}

TEST(MessageBoxLayout, ButtonsTakeTheWidestCaptionPlusPaddingAndStand200Apart)
{
    const MessageBoxLayout layout = LayOutMessageBox(input(2, 1000));
    ASSERT_EQ(layout.buttons.size(), 2u);
    // 1000 + 200 exceeds the designed 870, so both buttons grow to 1200, the width the widest
    // caption needs.
    EXPECT_EQ(layout.buttons[0].width, 1200);
    EXPECT_EQ(layout.buttons[1].width, 1200);
    EXPECT_EQ(layout.buttons[1].left, layout.buttons[0].right() + 200);
    // The row (2600 wide) is shifted by (4650 - 2600) / 2 - 100 = 925.
    EXPECT_EQ(layout.buttons[0].left, 105 + 925);
    EXPECT_EQ(layout.windowWidth, kDesignedWidth);
}

TEST(MessageBoxLayout, ManyButtonsWidenTheWindowWithoutShifting)
{
    // The row is 6 * 1100 + 5 * 200 = 7600 wide, more than the 4650 available, so it stays at 105
    // and the window grows to 7705 + 205 = 7910.
    const MessageBoxLayout layout = LayOutMessageBox(input(6, 900));
    ASSERT_EQ(layout.buttons.size(), 6u);
    EXPECT_EQ(layout.buttons[0].left, 105);
    EXPECT_EQ(layout.buttons[5].right(), 105 + 6 * 1100 + 5 * 200);
    EXPECT_EQ(layout.windowWidth, layout.buttons[5].right() + 105 + 100);
    // The prompt follows the wider window.
    EXPECT_EQ(layout.prompt.width, layout.windowWidth - 885 - 250);
}

TEST(MessageBoxLayout, HalfTwipShiftsRoundToEven)
{
    // Row 871 wide: (4650 - 871) / 2 - 100 = 1789.5, which rounds to 1790.
    const MessageBoxLayout layout = LayOutMessageBox(input(1, 671));
    EXPECT_EQ(layout.buttons[0].width, 871);
    EXPECT_EQ(layout.buttons[0].left, 105 + 1790);
    // Rounding halves upward would also turn 1789.5 into 1790; only 2.5 giving 2 shows that halves
    // go to the even neighbour.
    EXPECT_EQ(RoundTwips(2.5), 2);
    EXPECT_EQ(RoundTwips(3.5), 4);
}

TEST(MessageBoxLayout, PromptStartsRightOfTheIconOrNearTheEdge)
{
    const MessageBoxLayout withIcon = LayOutMessageBox(input(1, 300, true));
    EXPECT_EQ(withIcon.prompt.left, 885);
    EXPECT_EQ(withIcon.prompt.width, kDesignedWidth - 885 - 250);
    const MessageBoxLayout without = LayOutMessageBox(input(1, 300, false));
    // Without an icon the prompt gains the 735 twips between 150 and 885.
    EXPECT_EQ(without.prompt.left, 150);
    EXPECT_EQ(without.prompt.width, kDesignedWidth - 150 - 250);
    EXPECT_EQ(without.prompt.top, 180);
}

TEST(MessageBoxLayout, PromptIsMeasuredAtItsFinalWidth)
{
    MessageBoxLayoutInput in = input(6, 900);
    int measuredAt = 0;
    // Six wide buttons stretch the window, so measuring at the designed width would record a
    // different number from the final 6775.
    in.promptHeight = [&measuredAt](int width) {
        measuredAt = width;
        return 255;
    };
    const MessageBoxLayout layout = LayOutMessageBox(in);
    EXPECT_EQ(measuredAt, layout.prompt.width);
}

// A prompt height in twips, and whether it is tall enough to move the buttons and enlarge the
// window.
struct HeightCase {
    int promptHeight;
    bool grows;
};

class MessageBoxLayoutHeight : public ::testing::TestWithParam<HeightCase> {};

TEST_P(MessageBoxLayoutHeight, TallPromptPushesTheButtonsDown)
{
    const MessageBoxLayout layout = LayOutMessageBox(input(2, 300, true, GetParam().promptHeight));
    // At height 700 the prompt ends at 880 and the buttons still fit at 1080. At 701 it ends at
    // 881, so they move to 1081 and the window becomes 1081 + 390 + 450 = 1921 high.
    const int promptBottom = 180 + GetParam().promptHeight;
    EXPECT_EQ(layout.prompt.height, GetParam().promptHeight);
    for (const TwipRect& b : layout.buttons) {
        EXPECT_EQ(b.top, GetParam().grows ? promptBottom + 200 : 1080);
        EXPECT_EQ(b.height, 390);
    }
    EXPECT_EQ(layout.windowHeight,
              GetParam().grows ? promptBottom + 200 + 390 + 450 : kDesignedHeight);
    EXPECT_EQ(layout.windowWidth, kDesignedWidth); // a prompt never widens the box
}

// The buttons move once the prompt reaches into the 200 twips above them (bottom > 880).
INSTANTIATE_TEST_SUITE_P(Boundaries, MessageBoxLayoutHeight,
                         ::testing::Values(HeightCase{195, false}, HeightCase{700, false},
                                           HeightCase{701, true}, HeightCase{3000, true}));

TEST(MessageBoxLayout, NoCaptionsStillLeavesTheDesignedButton)
{
    // A count of zero is laid out as one button, and a caption width of 0 falls back to the
    // designed 870.
    const MessageBoxLayout layout = LayOutMessageBox(input(0, 0));
    ASSERT_EQ(layout.buttons.size(), 1u);
    EXPECT_EQ(layout.buttons[0].width, 870);
}

TEST(MessageBoxLayout, TwipsConvertAtFifteenToThePixel)
{
    EXPECT_EQ(TwipsToPixels(4560), 304);
    EXPECT_EQ(TwipsToPixels(885), 59);
    // 22 / 15 is about 1.47, which gives one whole pixel; the two cases above divide evenly.
    EXPECT_EQ(TwipsToPixels(22), 1);
    EXPECT_EQ(PixelsToTwips(32), 480);
}

} // namespace
} // namespace pelgro
