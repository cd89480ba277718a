#include "MessageBoxLayout.h"

#include <algorithm>
#include <cmath>

namespace pelgro {

using namespace MessageBoxDesign;

int RoundTwips(double twips)
{
    return static_cast<int>(std::nearbyint(twips)); // the default rounding mode: half to even
}

int TwipsToPixels(int twips)
{
    return RoundTwips(twips / 15.0);
}

int PixelsToTwips(int pixels)
{
    return pixels * 15;
}

MessageBoxLayout LayOutMessageBox(const MessageBoxLayoutInput& input)
{
    MessageBoxLayout layout;
    layout.windowWidth = kClientWidth + kFrameWidth;
    layout.windowHeight = kClientHeight + kFrameHeight;

    TwipRect button = kButton;
    button.width = std::max(kButton.width, input.widestCaption + kCaptionPadding);
    const int count = std::max(1, input.buttonCount);
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            button.left = layout.buttons.back().right() + kButtonGap;
        layout.buttons.push_back(button);
    }

    const TwipRect& first = layout.buttons.front();
    const TwipRect& last = layout.buttons.back();
    const int required = last.right() + first.left + 100;
    if (layout.windowWidth < required) {
        layout.windowWidth = required;
    } else {
        const int rowWidth = last.right() - first.left;
        const int shift = RoundTwips((layout.windowWidth - rowWidth) / 2.0 - 100);
        for (TwipRect& b : layout.buttons)
            b.left += shift;
    }

    layout.prompt = kPrompt;
    if (!input.hasIcon)
        layout.prompt.left = kPromptLeftWithoutIcon;
    layout.prompt.width = layout.windowWidth - layout.prompt.left - 250;
    if (input.promptHeight)
        layout.prompt.height = input.promptHeight(layout.prompt.width);

    // Only a prompt that reaches into the 200 twips above the buttons pushes them down.
    if (first.top - 200 < layout.prompt.bottom()) {
        for (TwipRect& b : layout.buttons)
            b.top = layout.prompt.bottom() + 200;
        layout.windowHeight = first.height + first.top + 450;
    }
    return layout;
}

} // namespace pelgro
