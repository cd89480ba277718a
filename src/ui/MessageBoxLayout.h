#pragma once

#include <functional>
#include <vector>

namespace pelgro {

// A rectangle in twips (15 to the pixel) in the message box's client area.
struct TwipRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    int right() const { return left + width; }
    int bottom() const { return top + height; }
    bool operator==(const TwipRect&) const = default;
};

// The message box as designed, in twips.
namespace MessageBoxDesign {
constexpr int kClientWidth = 4560;
constexpr int kClientHeight = 1575;
// The sizing rules work on the outer window size; these are the frame and caption bar that
// the outer size adds to the client area (a 3-pixel frame and a 20-pixel caption bar).
constexpr int kFrameWidth = 90;
constexpr int kFrameHeight = 345;
constexpr TwipRect kPrompt{885, 180, 900, 255};
constexpr TwipRect kButton{105, 1080, 870, 390};
constexpr int kIconLeft = 180;
constexpr int kIconTop = 210;
constexpr int kIconSize = 480;
constexpr int kPromptLeftWithoutIcon = 150;
constexpr int kButtonGap = 200;
constexpr int kCaptionPadding = 200;
} // namespace MessageBoxDesign

struct MessageBoxLayoutInput {
    // The number of buttons; the designed button stands even when no caption is given.
    int buttonCount = 1;
    // The widest button caption, twips.
    int widestCaption = 0;
    bool hasIcon = false;
    // The height that the word-wrapped prompt takes at a width, both in twips.
    std::function<int(int width)> promptHeight;
};

struct MessageBoxLayout {
    int windowWidth = 0; // outer size
    int windowHeight = 0;
    std::vector<TwipRect> buttons;
    TwipRect prompt;

    int clientWidth() const { return windowWidth - MessageBoxDesign::kFrameWidth; }
    int clientHeight() const { return windowHeight - MessageBoxDesign::kFrameHeight; }
};

// Sizes the box to its captions and its prompt: buttons as wide as the widest caption plus
// padding (never narrower than designed), 200 apart; a window widened to hold the row or
// else the row centred; the prompt as wide as the window allows, and the buttons and the
// window moved down when the prompt reaches into the space above the buttons.
MessageBoxLayout LayOutMessageBox(const MessageBoxLayoutInput& input);

// Rounds to a whole twip, halves to even.
int RoundTwips(double twips);

// Twips to whole pixels and back (15 twips per pixel).
int TwipsToPixels(int twips);
int PixelsToTwips(int pixels);

} // namespace pelgro
