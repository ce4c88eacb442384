#include "ui/theme/TrimKnob.h"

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
    attachment.sendInitialUpdate();
}

TrimKnob::~TrimKnob()
{
    theme.removeListener (this);
    if (dragging)
        endGesture();
}

float TrimKnob::currentValue() const
{
    const auto& range = parameter.getNormalisableRange();
    return range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter.getValue())));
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
