#pragma once

#include "ui/theme/PhosphorTheme.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

/** A text button that reports its help text while the mouse is over it (MATCH, BYPASS, the A/B
    copy button). */
class PhosphorTextButton : public juce::TextButton
{
public:
    using juce::TextButton::TextButton;

    std::function<void (juce::String)> onHover;
    juce::String helpText;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
};

/** The top strip's "Menu" button: a text button with the same hover help. */
class PhosphorMenuButton : public juce::TextButton
{
public:
    using juce::TextButton::TextButton;

    std::function<void (juce::String)> onHover;
    juce::String helpText;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
};

/** The readout panel's "reset" pill. */
class PhosphorPillButton : public juce::Button
{
public:
    PhosphorPillButton (const juce::String& text, PhosphorTheme& theme);

    std::function<void (juce::String)> onHover;
    juce::String helpText;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    PhosphorTheme* theme;
};

/** The INTENSITY slider: a left drag with Ctrl, or any right drag, fine-tunes. */
class FineTuneSlider : public juce::Slider
{
public:
    using juce::Slider::Slider;
};

/** The strip under the drive dial: INTENSITY (display brightness, not a host parameter) on the
    left, MATCH and BYPASS on the right. Message thread only. */
class UtilityRow : public juce::Component,
                   public PhosphorTheme::Listener,
                   private juce::Slider::Listener
{
public:
    UtilityRow (PhosphorTheme& theme, juce::AudioProcessorValueTreeState& state);
    ~UtilityRow() override;

    /** Hover help of the row and its buttons; an empty text on leaving. */
    std::function<void (juce::String)> onHelp;
    /** The INTENSITY slider moved (0..100). */
    std::function<void (float)> onIntensityChange;

    /** Sets the slider to the value clamped to 0..100, without notification. */
    void setIntensity (float value);
    float getIntensity() const;

    void themeChanged() override { repaint(); }

private:
    void sliderValueChanged (juce::Slider*) override;

    PhosphorTheme& theme;
    juce::AudioProcessorValueTreeState& state;
    FineTuneSlider intensitySlider;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UtilityRow)
};
