/*
 * Lays out a strip with a brightness slider and two toggle buttons, and supplies the button and
 * slider classes it uses. The two switches reach the host through their attachments, while the
 * slider is no parameter: its moves leave through onIntensityChange and setIntensity brings values
 * in silently. Hover help from the buttons and the slider comes together in the row's onHelp. The
 * painted frame and sun symbol take their place from the slider's bounds, so they follow what
 * resized sets.
 */
#include "ui/theme/UtilityRow.h"

#include "shared/ParameterIds.h"
#include "ui/editor/HelpTexts.h"
#include "ui/theme/ControlGestures.h"

namespace
{
    const juce::String matchText = "MATCH";
    const juce::String bypassText = "BYPASS";

    constexpr double defaultIntensity = 55.0;
}

void PhosphorTextButton::mouseEnter (const juce::MouseEvent& e)
{
    q85p::reportHelp (onHover, helpText);
    juce::TextButton::mouseEnter (e);
}

void PhosphorTextButton::mouseExit (const juce::MouseEvent& e)
{
    q85p::reportHelp (onHover, {});
    juce::TextButton::mouseExit (e);
}

PhosphorPillButton::PhosphorPillButton (const juce::String& text, PhosphorTheme& themeToUse)
    : juce::Button (text), theme (&themeToUse)
{
}

void PhosphorPillButton::mouseEnter (const juce::MouseEvent& e)
{
    q85p::reportHelp (onHover, helpText);
    juce::Button::mouseEnter (e);
}

void PhosphorPillButton::mouseExit (const juce::MouseEvent& e)
{
    q85p::reportHelp (onHover, {});
    juce::Button::mouseExit (e);
}

void PhosphorPillButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // Inset by a pixel so the 1.2 px outline is not cut off at the edges. The clamps keep a
    // component under 2 px from giving a negative size.
    const juce::Rectangle<float> pill (1.0f, 1.0f, std::max (w - 2.0f, 0.0f), std::max (h - 2.0f, 0.0f));

    // Pressed is tested first, because a pressed button is usually highlighted as well.
    g.setColour (theme->colourAt (down ? 0.85f : highlighted ? 0.7f : 0.4f));
    g.drawRoundedRectangle (pill, pill.getHeight() / 2.0f, 1.2f);
    g.setFont (theme->font (9.0f));
    g.drawText (getButtonText(), pill, juce::Justification::centred, false);
}

void FineTuneSlider::mouseDown (const juce::MouseEvent& e)
{
    // A left drag with Ctrl, or any right drag, is a fine velocity drag.
    if (e.mods.isLeftButtonDown())
        setVelocityModeParameters (0.01, 0, 0.1, true, juce::ModifierKeys::ctrlModifier);
    else if (e.mods.isRightButtonDown())
        setVelocityModeParameters (0.01, 0, 0.1, true, juce::ModifierKeys::rightButtonModifier);
    // Comes after the velocity settings because the base reads them as the drag begins. The
    // modifier swaps the slider out of its normal absolute drag; for a right drag that modifier is
    // the button itself, so the whole drag is fine.
    juce::Slider::mouseDown (e);
}

void FineTuneSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Ignored events stop here, so nothing behind the slider scrolls either.
    if (! q85p::wheelAllowed (wheel))
        return;
    // The slider passes what it does not use on to its parent.
    juce::Slider::mouseWheelMove (e, wheel);
}

//==============================================================================
UtilityRow::UtilityRow (PhosphorTheme& themeToUse, juce::AudioProcessorValueTreeState& stateToUse)
    : theme (themeToUse),
      state (stateToUse),
      sliderLook (&themeToUse),
      matchLook (LAFs::ButtonLAF::match, &themeToUse),
      matchButton (matchText),
      bypassLook (LAFs::ButtonLAF::bypass, &themeToUse),
      bypassButton (bypassText)
{
    theme.addListener (this);

    intensitySlider.setSliderStyle (juce::Slider::LinearHorizontal);
    intensitySlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // Has to precede setValue: a JUCE slider starts with the range 0 to 10, which would clamp 55
    // to 10.
    intensitySlider.setRange (0.0, 100.0, 0.1);
    // The empty modifiers switch off JUCE's reset by a single modified click (Alt by default),
    // leaving the double-click.
    intensitySlider.setDoubleClickReturnValue (true, defaultIntensity, {});
    intensitySlider.setValue (defaultIntensity, juce::dontSendNotification);
    intensitySlider.addListener (this);
    // Mouse events over the slider go to the slider and not to its parent, so the row listens in
    // to show help there too.
    intensitySlider.addMouseListener (this, false);
    intensitySlider.setLookAndFeel (&sliderLook);
    intensitySlider.setWantsKeyboardFocus (false);
    addAndMakeVisible (intensitySlider);

    addSwitch (matchButton, matchLook, q85p::help::matchButton, q85p::ids::match, matchAttachment);
    addSwitch (bypassButton, bypassLook, q85p::help::bypassButton, q85p::ids::bypass, bypassAttachment);
}

void UtilityRow::addSwitch (PhosphorTextButton& button, LAFs::ButtonLAF& look, const juce::String& help,
                            const char* parameterId, std::unique_ptr<ButtonAttachment>& attachment)
{
    // The attachment follows the button's toggle state, so a click has to change it.
    button.setClickingTogglesState (true);
    button.helpText = help;
    // Reads onHelp at the time of the hover, so the owner can assign it after construction.
    button.onHover = [this] (juce::String text) { q85p::reportHelp (onHelp, text); };
    q85p::addWithLookAndFeel (*this, button, look);
    // Without its parameter the switch stays unbound.
    if (state.getParameter (parameterId) != nullptr)
        attachment = std::make_unique<ButtonAttachment> (state, parameterId, button);
}

UtilityRow::~UtilityRow()
{
    // Unhooks everything while all members still exist. The theme is not owned by the row and
    // would keep a pointer to it; the attachments refer to their buttons and so go before them.
    intensitySlider.removeMouseListener (this);
    intensitySlider.removeListener (this);
    intensitySlider.setLookAndFeel (nullptr);
    theme.removeListener (this);
    matchAttachment.reset();
    bypassAttachment.reset();
    matchButton.setLookAndFeel (nullptr);
    bypassButton.setLookAndFeel (nullptr);
}

void UtilityRow::setIntensity (float value)
{
    // Without a notification onIntensityChange stays quiet, so an owner can pass a value in
    // without getting it back. The slider also snaps to 0.1: 120 is stored as 100, and 33.33 as
    // 33.3.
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

void UtilityRow::resized()
{
    const auto w = getWidth();
    intensitySlider.setBounds (29, (getHeight() - 20) / 2, 91, 20);
    // The buttons are placed from the right edge, 6 px apart: at a width of 300 BYPASS starts at
    // 220 and MATCH covers 134 to 214. The slider ends at 120, so below a width of 286 MATCH would
    // overlap it.
    q85p::placeButton (w - 80, 0, 80, 24, bypassButton, bypassLook);
    q85p::placeButton (w - 166, 0, 80, 24, matchButton, matchLook);
}

void UtilityRow::mouseMove (const juce::MouseEvent& e)
{
    if (! onHelp)
        return;
    // Events come from the slider, through the listener, or from the row itself. For the row's
    // own, the position is converted to row coordinates and tested against the slider's bounds.
    const auto overSlider = e.eventComponent == &intensitySlider
                            || intensitySlider.getBounds().toFloat().contains (e.getEventRelativeTo (this).position);
    // Away from the slider the empty text clears help that was shown before.
    onHelp (overSlider ? q85p::help::intensity : juce::String());
}

void UtilityRow::mouseEnter (const juce::MouseEvent& e)
{
    mouseMove (e);
}

void UtilityRow::mouseExit (const juce::MouseEvent&)
{
    q85p::reportHelp (onHelp, {});
}

void UtilityRow::paint (juce::Graphics& g)
{
    const auto slider = intensitySlider.getBounds().toFloat();
    // With the slider at x = 29 the sun's centre is at 17.1, inside the frame drawn below.
    const juce::Point<float> sun (slider.getX() - 11.9f, slider.getY() + slider.getHeight() / 2.0f);

    g.setColour (theme.colourAt (0.3f));
    g.drawEllipse (juce::Rectangle<float> (6.16f, 6.16f).withCentre (sun), 1.26f);
    for (int k = 0; k < 8; ++k)
    {
        // Eight rays 45 degrees apart, from 4.06 to 6.16 px out. The ring's outer edge is at 3.08
        // + 0.63 = 3.71, which leaves a thin gap before them.
        const auto angle = juce::degreesToRadians (45.0f * (float) k);
        const juce::Point<float> direction (std::cos (angle), std::sin (angle));
        g.drawLine ({ sun + direction * 4.06f, sun + direction * 6.16f }, 1.26f);
    }

    g.setColour (theme.colourAt (0.18f));
    // For the slider at x = 29, 91 wide, the frame runs from 0.5 to 122.5 and so takes in the sun.
    // The half-pixel edges let the 1 px line fill whole pixels instead of blurring over two.
    g.drawRoundedRectangle (slider.getX() - 28.5f, slider.getY() - 1.5f, std::max (slider.getWidth() + 31.0f, 0.0f),
                            std::max (slider.getHeight() + 3.0f, 0.0f), 3.0f, 1.0f);
}

