#pragma once

#include "ui/theme/PhosphorTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The looks of the editor's own buttons and of the INTENSITY slider, drawn from a PhosphorTheme
// (not owned; it must outlive them). Owners detach these from their components before they go.
// Message thread only.
namespace LAFs
{
    /** Text buttons by style: 0 plain LookAndFeel_V4; 1, 2 and 3 an outlined box, filled while
        the look is "on" (BYPASS, MATCH, the A/B copy button); 4 the A/B split box; 5 the
        rounded box with the three-bar menu icon. */
    class ButtonLAF : public juce::LookAndFeel_V4
    {
    public:
        static constexpr int plain = 0, bypass = 1, match = 2, copy = 3, abSplit = 4, menu = 5;

        ButtonLAF (int style, PhosphorTheme* theme);
        ~ButtonLAF() override = default;

        int getStyle() const noexcept { return style; }

        void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                                   bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
        void drawButtonText (juce::Graphics&, juce::TextButton&,
                             bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    private:
        bool isOutlinedBox() const noexcept { return style >= bypass && style <= copy; }
        void drawSplitBox (juce::Graphics&, juce::Button&, bool highlighted);
        void drawMenuBox (juce::Graphics&, juce::Button&, bool lit);

        int style;
        PhosphorTheme* theme;
    };

    /** The INTENSITY fine-tune slider: horizontal, its reference tick at 55 % of the width (the
        default intensity). */
    class SliderLAF : public juce::LookAndFeel_V4
    {
    public:
        static constexpr float referenceProportion = 0.55f;

        explicit SliderLAF (PhosphorTheme* theme);
        ~SliderLAF() override = default;

        void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                               float sliderPos, float minSliderPos, float maxSliderPos,
                               juce::Slider::SliderStyle, juce::Slider&) override;

    private:
        int style = 1;   // its own drawing
        PhosphorTheme* theme;
    };
}

namespace q85p
{
    /** Sets the button's bounds. */
    void placeButton (int x, int y, int width, int height, juce::Button& button, LAFs::ButtonLAF& lookAndFeel);

    /** Gives the child the look-and-feel when it has another, keeps it from taking keyboard
        focus, and adds it to the parent visible. */
    void addWithLookAndFeel (juce::Component& parent, juce::Component& child, juce::LookAndFeel& lookAndFeel);
}
