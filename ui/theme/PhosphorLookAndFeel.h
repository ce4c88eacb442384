#pragma once

#include "ui/theme/PhosphorTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's own look-and-feel, coloured from its PhosphorTheme (not owned; it must outlive
    this). Message thread only. */
class PhosphorLookAndFeel : public juce::LookAndFeel_V4
{
public:
    explicit PhosphorLookAndFeel (PhosphorTheme* theme);
    ~PhosphorLookAndFeel() override = default;

    /** Sets the window, label, text button and slider text-box colours from the theme and the
        theme's typeface as the default sans-serif face. Called again after every brightness
        change. */
    void applyTheme();

    /** The theme font of size 12, whatever the button's height. */
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;

    /** Horizontal sliders: the fine-tune look around the centre; every other style as
        LookAndFeel_V4 draws it. */
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider&) override;

private:
    PhosphorTheme* theme;
};

namespace q85p
{
    /** The fine-tune slider: a track through the middle of the area, the span between the
        reference x and the thumb, a tick at the reference and the thumb. */
    void drawFineTuneSlider (juce::Graphics& g, const PhosphorTheme& theme, int x, int y, int width, int height,
                             float thumbX, float referenceX);
}
