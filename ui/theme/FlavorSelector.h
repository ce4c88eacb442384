#pragma once

#include "ui/theme/PhosphorTheme.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

/** The three-way FLAVOR switch under the drive dial (the parameter "vt_q85_flavor_s": 0
    VINTAGE, 1 MODERN, 2 SHARP). Its component origin is (16, 380) of the editor's design
    units. Message thread only. */
class FlavorSelector : public juce::Component,
                       public PhosphorTheme::Listener
{
public:
    FlavorSelector (PhosphorTheme& theme, juce::RangedAudioParameter& flavorParameter);
    ~FlavorSelector() override;

    /** The new index after every FLAVOR change the selector sees. */
    std::function<void (int)> onChange;
    /** Hover help; an empty text when the mouse leaves. */
    std::function<void (juce::String)> onHelp;
    /** (old index, new index) when a click picks another segment. */
    std::function<void (int, int)> onSelect;

    void themeChanged() override { repaint(); }

private:
    PhosphorTheme& theme;
    juce::RangedAudioParameter& parameter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FlavorSelector)
};
