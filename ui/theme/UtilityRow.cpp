#include "ui/theme/UtilityRow.h"

namespace
{
    void reportHover (const std::function<void (juce::String)>& onHover, const juce::String& text)
    {
        if (onHover)
            onHover (text);
    }
}

void PhosphorTextButton::mouseEnter (const juce::MouseEvent& e)
{
    reportHover (onHover, helpText);
    juce::TextButton::mouseEnter (e);
}

void PhosphorTextButton::mouseExit (const juce::MouseEvent& e)
{
    reportHover (onHover, {});
    juce::TextButton::mouseExit (e);
}

void PhosphorMenuButton::mouseEnter (const juce::MouseEvent& e)
{
    reportHover (onHover, helpText);
    juce::TextButton::mouseEnter (e);
}

void PhosphorMenuButton::mouseExit (const juce::MouseEvent& e)
{
    reportHover (onHover, {});
    juce::TextButton::mouseExit (e);
}

PhosphorPillButton::PhosphorPillButton (const juce::String& text, PhosphorTheme& themeToUse)
    : juce::Button (text), theme (&themeToUse)
{
}

void PhosphorPillButton::mouseEnter (const juce::MouseEvent& e)
{
    reportHover (onHover, helpText);
    juce::Button::mouseEnter (e);
}

void PhosphorPillButton::mouseExit (const juce::MouseEvent& e)
{
    reportHover (onHover, {});
    juce::Button::mouseExit (e);
}

void PhosphorPillButton::paintButton (juce::Graphics&, bool, bool)
{
}

UtilityRow::UtilityRow (PhosphorTheme& themeToUse, juce::AudioProcessorValueTreeState& stateToUse)
    : theme (themeToUse), state (stateToUse)
{
    theme.addListener (this);
    intensitySlider.setRange (0.0, 100.0, 0.1);
    intensitySlider.setValue (55.0, juce::dontSendNotification);
    intensitySlider.addListener (this);
}

UtilityRow::~UtilityRow()
{
    intensitySlider.removeListener (this);
    theme.removeListener (this);
}

void UtilityRow::setIntensity (float value)
{
    intensitySlider.setValue (juce::jlimit (0.0f, 100.0f, value), juce::dontSendNotification);
}

float UtilityRow::getIntensity() const
{
    return (float) intensitySlider.getValue();
}

void UtilityRow::sliderValueChanged (juce::Slider* slider)
{
    if (slider == &intensitySlider && onIntensityChange)
        onIntensityChange ((float) intensitySlider.getValue());
}
