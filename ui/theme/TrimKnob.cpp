/*
 * Draws a round knob for one parameter, turns drags, wheel moves and double-clicks into host
 * gestures, and gives a label an editor that commits on Tab. Apart from the value at the start of
 * a drag, the knob keeps no copy: input goes out through the attachment, whose callback repaints
 * and calls onValueChange, and painting reads the parameter again. beginGesture, setValueInGesture
 * and endGesture run in that order and share `dragging`. In the label, Tab travels from the
 * editor's keyPressed through a posted message to tabArrived.
 */
#include "ui/theme/TrimKnob.h"

#include "ui/editor/HelpTexts.h"
#include "ui/theme/ControlGestures.h"

namespace
{
    constexpr juce::uint32 outerRingArgb = 0xff403000;
    constexpr float maximumDb = 30.0f;
    constexpr float trackRadius = 22.0f, trackStroke = 2.5f, endAngle = 150.0f;
    // Slightly under maximumDb, so a value that rounding leaves at 29.96 still lights the end dot.
    constexpr float fullScaleDb = 29.95f;

    void strokeTrack (juce::Graphics& g, juce::Point<float> centre, float fromDegrees, float toDegrees)
    {
        g.strokePath (q85p::arcPath (centre, trackRadius, fromDegrees, toDegrees),
                      juce::PathStrokeType (trackStroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

TrimKnob::TrimKnob (PhosphorTheme& themeToUse, juce::RangedAudioParameter& trimParameter)
    : theme (themeToUse),
      parameter (trimParameter),
      attachment (trimParameter,
                  [this] (float value)
                  {
                      repaint();
                      if (onValueChange)
                          onValueChange (value);
                  })
{
    theme.addListener (this);
    // Runs the callback once with the present value. onValueChange is still empty here, so this
    // just repaints; an owner that needs the starting value asks currentValue().
    attachment.sendInitialUpdate();
}

TrimKnob::~TrimKnob()
{
    theme.removeListener (this);
    // The attachment is still alive in the destructor body, so a drag cut short here still gives
    // the host the end that matches its begin.
    if (dragging)
        endGesture();
}

float TrimKnob::currentValue() const
{
    return q85p::shownValueOf (parameter);
}

void TrimKnob::beginGesture()
{
    attachment.beginGesture();
    dragging = true;
}

void TrimKnob::setValueInGesture (float db)
{
    attachment.setValueAsPartOfGesture (db);
}

void TrimKnob::endGesture()
{
    attachment.endGesture();
    dragging = false;
}

void TrimKnob::setValueAsCompleteGesture (float db)
{
    attachment.setValueAsCompleteGesture (db);
}

//==============================================================================
void TrimKnob::paint (juce::Graphics& g)
{
    const juce::Point<float> centre ((float) getWidth() / 2.0f, (float) getHeight() / 2.0f);

    g.setColour (juce::Colour (outerRingArgb));
    g.drawEllipse (juce::Rectangle<float> (50.0f, 50.0f).withCentre (centre), 0.8f);

    g.setColour (theme.colourAt (0.3f).withAlpha ((juce::uint8) 0x8c));
    strokeTrack (g, centre, -endAngle, endAngle);

    // 0 dB points to +150 degrees, 30 dB to -150.
    const auto value = currentValue();
    // Linear, 10 degrees a dB: 12 dB gives 150 - 12 / 30 * 300 = 30 degrees.
    const auto angle = endAngle - value / maximumDb * 2.0f * endAngle;
    // Holds from 0.05 dB up. A shorter arc would be little more than its two rounded caps, a blob
    // at the 0 dB end.
    if (angle <= 149.5f)
    {
        g.setColour (theme.colourAt (0.55f));
        strokeTrack (g, centre, angle, endAngle);
    }

    // The key covers what moves the pointer line: the centre, which follows the component's size,
    // and the angle, which follows the value.
    const auto pointerKey = q85p::GlowKey().add (centre.x).add (centre.y).add (angle).get();
    q85p::drawGlowPath (g, pointerGlow, pointerKey, q85p::radialLine (centre, 0.0f, 18.0f, angle),
                        theme.colourAt (0.55f), 2.2f, 1);
    q85p::drawGlowDot (g, centreGlow, centre, 3.0f, theme.colourAt (0.55f), 1);

    if (value >= fullScaleDb)
        q85p::drawGlowDot (g, fullScaleGlow, q85p::pointOnCircle (centre, trackRadius, -endAngle), 2.6f,
                           theme.colourAt (0.95f), 1);
}

void TrimKnob::mouseEnter (const juce::MouseEvent&)
{
    q85p::reportHelp (onHelp, q85p::help::trimKnob);
}

void TrimKnob::mouseExit (const juce::MouseEvent&)
{
    q85p::reportHelp (onHelp, {});
}

void TrimKnob::mouseDown (const juce::MouseEvent& e)
{
    beginGesture();
    // The drag is measured from this value and position, not from the previous event, so rounding
    // and clamping do not add up over many small moves.
    startValue = currentValue();
    startX = e.getPosition().x;
    startY = e.getPosition().y;
}

void TrimKnob::mouseDrag (const juce::MouseEvent& e)
{
    // endGesture is public, so the gesture can be closed while the button is still down; the rest
    // of the drag then sends nothing.
    if (! dragging)
        return;

    // Right or up lowers the attenuation by 0.3 dB a unit (0.03 in fine mode).
    const auto position = e.getPosition();
    const auto travel = (float) ((position.x - startX) + (startY - position.y));
    // From 12 dB, 10 units right and 10 up make a travel of 20, so the value goes to 12 - 20 * 0.3
    // = 6 dB.
    setValueInGesture (juce::jlimit (0.0f, maximumDb, startValue - travel * 0.3f * q85p::dragScale (e.mods)));
}

void TrimKnob::mouseUp (const juce::MouseEvent&)
{
    if (dragging)
        endGesture();
}

void TrimKnob::mouseDoubleClick (const juce::MouseEvent&)
{
    // JUCE calls this after the second click's mouseUp, so the drag gesture is already closed and
    // this one does not nest inside it.
    setValueAsCompleteGesture (0.0f);
}

void TrimKnob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto step = q85p::wheelStep (e, wheel);
    if (! step.has_value())
        return;

    // Wheel up lowers the attenuation, 4.5 dB a unit of wheel delta.
    const auto& range = parameter.getNormalisableRange();
    const auto current = currentValue();
    // A step of 0.2 from 12 dB aims at 12 - 0.9 = 11.1 dB before snapping. The step is negated in
    // the last argument too, as the value runs against the wheel.
    const auto v = q85p::wheelTarget (range, range.snapToLegalValue (current - *step * maximumDb * 0.15f), current, -*step);
    setValueAsCompleteGesture (v);
}

//==============================================================================
EditableValueLabel::TabAwareEditor::TabAwareEditor (EditableValueLabel& owner)
    : juce::TextEditor (owner.getName()), label (&owner)
{
}

bool EditableValueLabel::TabAwareEditor::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::tabKey)
        return juce::TextEditor::keyPressed (key);

    // Posted, so the commit runs after the key handling that may still use this editor.
    juce::MessageManager::callAsync ([target = label, shift = key.getModifiers().isShiftDown()] {
        // The message holds its own copy of the SafePointer and not the editor, which may be gone
        // by the time this runs.
        if (auto* owner = target.getComponent())
            owner->tabArrived (shift);
    });
    // Reports Tab as used, so JUCE does not also move the keyboard focus with it.
    return true;
}

EditableValueLabel::~EditableValueLabel()
{
    // True drops the typed text, so nothing is committed and no listener hears of an edit during
    // destruction.
    hideEditor (true);
}

void EditableValueLabel::tabArrived (bool shift)
{
    // Commits the typed text and tells the listeners, as Return does.
    hideEditor (false);
    if (shift)
    {
        if (onShiftTab)
            onShiftTab();
    }
    else if (onTab)
    {
        onTab();
    }
}

juce::TextEditor* EditableValueLabel::createEditorComponent()
{
    // The base label takes ownership of the returned editor and deletes it when editing ends.
    auto* editor = new TabAwareEditor (*this);
    editor->setJustification (getJustificationType());
    editor->setBorder (getBorderSize());
    editor->applyFontToAllText (getFont());
    copyAllExplicitColoursTo (*editor);
    editor->setLookAndFeel (&editorLookAndFeel);

    // Set after the label's explicit colours are copied, so these win over whatever the copy
    // brought for the same ids.
    const auto text = findColour (juce::Label::textWhenEditingColourId);
    const auto background = findColour (juce::Label::backgroundWhenEditingColourId);
    editor->setColour (juce::TextEditor::textColourId, text);
    editor->setColour (juce::TextEditor::backgroundColourId, background);
    editor->setColour (juce::TextEditor::highlightedTextColourId, text);
    // The text colour at 76 / 255, about 30 % opacity, so selected text in that same colour stays
    // readable.
    editor->setColour (juce::TextEditor::highlightColourId, text.withAlpha ((juce::uint8) 0x4c));
    editor->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    editor->setColour (juce::CaretComponent::caretColourId, text);
    editor->applyColourToAllText (text);
    return editor;
}

void EditableValueLabel::editorShown (juce::TextEditor* editor)
{
    juce::Label::editorShown (editor);
    // The base call tells the listeners, and one of them may close the editor; comparing with the
    // current editor keeps a deleted one from being touched.
    if (textForEditing && editor != nullptr && getCurrentTextEditor() == editor)
    {
        editor->setText (textForEditing(), false);
        editor->selectAll();
    }
}
