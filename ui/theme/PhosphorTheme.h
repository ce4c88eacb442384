#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** One stop of the theme's colour ramp. */
struct PhosphorRampStop
{
    float level;
    juce::uint32 argb;
};

/** The amber ramp, in ascending level; levels outside it clamp to its ends. */
inline constexpr std::array<PhosphorRampStop, 6> phosphorRamp { {
    { 0.18f, 0xff665000 },
    { 0.30f, 0xff806600 },
    { 0.40f, 0xffa88200 },
    { 0.55f, 0xffffd700 },
    { 0.70f, 0xffffe14d },
    { 0.85f, 0xffffe99b },
} };

/** The display theme of one editor window: the brightness set by INTENSITY, the fixed base
    colour, the display typeface, and the components that follow the theme. Every custom control
    asks it for colours by level and fonts by size, so one brightness change re-tints the whole
    window. Message thread only. */
class PhosphorTheme
{
public:
    /** A component that follows the theme; called after every change of brightness. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void themeChanged() = 0;
    };

    static constexpr juce::uint32 baseArgb = 0xff0a0800;
    /** The alarm level: always the same colour, whatever the brightness. */
    static constexpr float alarmLevel = 0.95f;
    static constexpr juce::uint32 alarmArgb = 0xffffeec2;

    PhosphorTheme();

    /** Clamps to -1..1; tells every listener when the stored value changes. */
    void setBrightness (float value);
    float getBrightness() const noexcept { return brightness; }

    /** The ramp colour at level + brightness (the alarm level ignores the brightness). */
    juce::Colour colourAt (float level) const noexcept;

    /** The display face at height size x 1.15 x 1.18. */
    juce::Font font (float size) const;

    juce::Typeface::Ptr getTypeface() const noexcept { return typeface; }
    juce::Colour getBaseColour() const noexcept { return juce::Colour (baseArgb); }

    void addListener (Listener* listener)    { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

private:
    float brightness = 0.0f;
    juce::Typeface::Ptr typeface;
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE (PhosphorTheme)
};
