#pragma once

#include <juce_graphics/juce_graphics.h>

#include <unordered_map>
#include <vector>

// Letter-spaced text: every character is measured, spaced by the tracking and drawn on its own
// at a whole-pixel position (JUCE's text layout cannot add a fixed number of pixels between
// letters). Justification: centredHorizontally centres the text on x, right ends it at x,
// anything else starts it at x.

/** One cached measurement: the advance of a one-character text in a font. */
struct GlyphAdvanceEntry
{
    juce::Font font;
    juce::String text;
    float advance = 0.0f;
};

namespace q85p
{
    /** Character advances by font, measured once on the message thread. Holds at most
        maxKeys keys: a new key beyond them empties it first. Message thread only. */
    class GlyphAdvanceCache
    {
    public:
        static constexpr int maxKeys = 4096;

        /** The process's cache, made on first use. */
        static GlyphAdvanceCache& instance();

        /** The key of a (font, one-character text) pair: FNV-style mixing of the text's
            hashCode64, the font height's bits and the font's style flags. */
        static juce::uint64 keyFor (const juce::Font& font, const juce::String& text) noexcept;

        /** The cached advance of an equal font and byte-for-byte equal text, or a negative
            number when there is none. */
        float find (const juce::Font& font, const juce::String& text) const;

        void store (const juce::Font& font, const juce::String& text, float advance);

        int numKeys() const noexcept { return (int) entries.size(); }
        void clear() { entries.clear(); }

    private:
        std::unordered_map<juce::uint64, std::vector<GlyphAdvanceEntry>> entries;
    };

    /** The advance of a one-character text in pixels; cached on the message thread, measured
        without the cache anywhere else. */
    float glyphAdvance (const juce::Font& font, const juce::String& text);

    /** The advance width of a text, spaces at its end included. Any thread. */
    float measureTextWidth (const juce::Font& font, const juce::String& text);

    /** Where a text of this width starts when it is justified at x. */
    float trackedTextLeft (float x, float width, int justificationFlags) noexcept;

    /** The width drawTrackedText uses: the characters' advances plus tracking between them. */
    float trackedTextWidth (const juce::Font& font, const juce::String& text, float tracking);

    /** Draws the text in the context's font and colour, each character at whole pixels from x
        along the baseline y, tracking pixels apart. */
    void drawTrackedText (juce::Graphics& g, const juce::String& text, float x, float baselineY,
                          float tracking, int justificationFlags);

    /** A horizontal dashed line from (x1, y) to (x2, y) in the colour, dash on and gap off,
        starting with a dash. */
    void drawDashedRule (juce::Graphics& g, juce::Colour colour, float x1, float x2, float y,
                         float dash, float gap, float thickness);
}
