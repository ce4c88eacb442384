#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

class PhosphorTheme;

/** The 82 colours with which the browser, the bank bar, the inline menu, the mouse-and-keys card
    and the About window's link paint, addressed by index everywhere. A plain value: editors copy
    whole palettes. Message thread only. */
class Palette
{
public:
    static constexpr int numEntries = 82;

    /** The default colours. Built from ARGB literals only, so a palette made while the library
        loads never reads JUCE's named colours before they exist. */
    Palette() noexcept;

    /** The defaults with the entries that follow the display theme rebuilt from its levels. */
    static Palette fromTheme (const PhosphorTheme& theme);

    /** Rewrites the entries that carry the primary and the secondary accent (alpha bytes
        replaced, RGB kept) and those derived from other entries. */
    void applyAccents (juce::Colour primary, juce::Colour secondary) noexcept;

    juce::Colour& operator[] (int index) noexcept             { jassert (isIndex (index)); return entries[(size_t) index]; }
    const juce::Colour& operator[] (int index) const noexcept { jassert (isIndex (index)); return entries[(size_t) index]; }

    bool operator== (const Palette& other) const noexcept { return entries == other.entries; }
    bool operator!= (const Palette& other) const noexcept { return ! operator== (other); }

private:
    static bool isIndex (int index) noexcept { return juce::isPositiveAndBelow (index, numEntries); }

    std::array<juce::Colour, numEntries> entries;
};

namespace q85p
{
    /** The one palette of the process, built with the defaults on first use (thread-safe) and
        holding the colours of the editor being painted. */
    Palette& sharedPalette();
}
