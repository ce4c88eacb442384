#pragma once

#include "ui/theme/LAFs.h"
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
class PhosphorMenuButton : public PhosphorTextButton
{
public:
    using PhosphorTextButton::PhosphorTextButton;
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

/** The INTENSITY slider: a left drag with Ctrl, or any right drag, fine-tunes. The wheel
    follows the process-wide wheel setting, and an ignored wheel event scrolls nothing behind. */
class FineTuneSlider : public juce::Slider
{
public:
    using juce::Slider::Slider;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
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

    FineTuneSlider& getIntensitySlider() noexcept    { return intensitySlider; }
    PhosphorTextButton& getMatchButton() noexcept    { return matchButton; }
    PhosphorTextButton& getBypassButton() noexcept   { return bypassButton; }

    void resized() override;
    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    void themeChanged() override { repaint(); }

private:
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    void sliderValueChanged (juce::Slider*) override;
    void addSwitch (PhosphorTextButton& button, LAFs::ButtonLAF& look, const juce::String& help,
                    const char* parameterId, std::unique_ptr<ButtonAttachment>& attachment);

    PhosphorTheme& theme;
    juce::AudioProcessorValueTreeState& state;

    LAFs::SliderLAF sliderLook;
    FineTuneSlider intensitySlider;
    LAFs::ButtonLAF matchLook;
    PhosphorTextButton matchButton;
    std::unique_ptr<ButtonAttachment> matchAttachment;
    LAFs::ButtonLAF bypassLook;
    PhosphorTextButton bypassButton;
    std::unique_ptr<ButtonAttachment> bypassAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UtilityRow)
};
