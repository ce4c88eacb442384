#pragma once

#include "ui/theme/Glow.h"
#include "ui/theme/PhosphorTheme.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>

/** The three-way FLAVOR switch under the drive dial (the parameter "vt_q85_flavor_s": 0
    VINTAGE, 1 MODERN, 2 SHARP). Its component origin is (16, 380) of the editor's design
    units; it paints and hit-tests in those units. The selection is the parameter's value: the
    selector holds no index of its own. Message thread only. */
class FlavorSelector : public juce::Component,
                       public PhosphorTheme::Listener
{
public:
    static constexpr float originX = 16.0f, originY = 380.0f;

    /** One lamp and its label, in index order. */
    struct Segment
    {
        const char* label;
        float centreX;
    };
    static constexpr std::array<Segment, 3> flavourSegments { { { "VINTAGE", 126.0f }, { "MODERN", 236.0f }, { "SHARP", 346.0f } } };

    FlavorSelector (PhosphorTheme& theme, juce::RangedAudioParameter& flavorParameter);
    ~FlavorSelector() override;

    /** The new index after every FLAVOR change the selector sees. */
    std::function<void (int)> onChange;
    /** Hover help; an empty text when the mouse leaves. */
    std::function<void (juce::String)> onHelp;
    /** (old index, new index) when a click picks another segment. */
    std::function<void (int, int)> onSelect;

    /** The FLAVOR index: the value converted, snapped, rounded and held to 0..2. */
    int currentIndex() const;

    /** The segment whose 90 x 39 box holds the point (design units), or -1. */
    static int segmentAt (juce::Point<float> designPoint) noexcept;

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;

    void themeChanged() override { repaint(); }

private:
    void paintSegment (juce::Graphics&, int index, bool selected);
    static int indexOf (float value) noexcept;

    PhosphorTheme& theme;
    juce::RangedAudioParameter& parameter;
    std::array<GlowCache, 3> lampGlows, labelGlows;
    juce::ParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FlavorSelector)
};
