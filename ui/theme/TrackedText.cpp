/*
 * Draws text one character at a time with extra space between characters, and measures the widths
 * this needs. Drawing first adds up the glyph advances to find the left edge for the
 * justification, then walks the same characters again with a pen. Advances come from a
 * process-wide cache that is used on the message thread only, as it has no lock; other threads
 * measure afresh each time. A dashed horizontal rule is drawn here too.
 */
#include "ui/theme/TrackedText.h"

#include <juce_events/juce_events.h>

#include <bit>

namespace
{
    constexpr juce::uint64 fnvPrime = 0x100000001b3ull;

    // Asks without creating a message manager; when there is none the answer is false and the
    // cache is left alone.
    bool onMessageThread()
    {
        const auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
        return messageManager != nullptr && messageManager->isThisTheMessageThread();
    }

    // Steps by whole characters, not bytes: the three-byte triangle in the DRIFT label is visited
    // once.
    template <typename Visit>
    void forEachCharacter (const juce::String& text, Visit&& visit)
    {
        for (auto p = text.getCharPointer(); ! p.isEmpty();)
            visit (juce::String::charToString (p.getAndAdvance()));
    }
}

namespace q85p
{
    GlyphAdvanceCache& GlyphAdvanceCache::instance()
    {
        static GlyphAdvanceCache cache;
        return cache;
    }

    // The typeface name is not part of the key, so two fonts of equal height and style share one;
    // find tells them apart by comparing the whole font. Height goes in by its bits, which keeps
    // 13.0 and 13.5 distinct.
    juce::uint64 GlyphAdvanceCache::keyFor (const juce::Font& font, const juce::String& text) noexcept
    {
        auto h = (juce::uint64) text.hashCode64();
        h = (h ^ (juce::uint64) std::bit_cast<juce::uint32> (font.getHeight())) * fnvPrime;
        h = (h ^ (juce::uint64) (juce::uint32) font.getStyleFlags()) * fnvPrime;
        return h;
    }

    // A miss is -1 because 0 is a valid advance.
    float GlyphAdvanceCache::find (const juce::Font& font, const juce::String& text) const
    {
        const auto found = entries.find (keyFor (font, text));
        if (found == entries.end())
            return -1.0f;
        for (const auto& entry : found->second)
            if (entry.text == text && entry.font == font)
                return entry.advance;
        return -1.0f;
    }

    void GlyphAdvanceCache::store (const juce::Font& font, const juce::String& text, float advance)
    {
        const auto key = keyFor (font, text);
        // Only a new key can push the map past its limit, and then everything is dropped at once.
        // An entry is added without looking for a duplicate, so callers must have missed in find
        // first.
        if (entries.count (key) == 0 && entries.size() >= (size_t) maxKeys)
            entries.clear();
        entries[key].push_back ({ font, text, advance });
    }

    float measureTextWidth (const juce::Font& font, const juce::String& text)
    {
        // The advance of the whole text is where a bar after it starts.
        juce::GlyphArrangement arrangement;
        // The huge width keeps the line from being cut short, which could remove the bar being
        // measured.
        arrangement.addCurtailedLineOfText (font, text + "|", 0.0f, 0.0f, 1.0e10f, false);
        const auto numGlyphs = arrangement.getNumGlyphs();
        return numGlyphs > 0 ? arrangement.getGlyph (numGlyphs - 1).getLeft() : 0.0f;
    }

    float glyphAdvance (const juce::Font& font, const juce::String& text)
    {
        if (text.isEmpty())
            return 0.0f;
        if (! onMessageThread())
            return measureTextWidth (font, text);

        auto& cache = GlyphAdvanceCache::instance();
        if (const auto cached = cache.find (font, text); cached >= 0.0f)
            return cached;
        const auto advance = measureTextWidth (font, text);
        cache.store (font, text, advance);
        return advance;
    }

    // Centring is tested before right: x 560 with width 80 gives 520 centred, 480 right and 560
    // otherwise.
    float trackedTextLeft (float x, float width, int justificationFlags) noexcept
    {
        if ((justificationFlags & juce::Justification::horizontallyCentred) != 0)
            return x - width / 2.0f;
        if ((justificationFlags & juce::Justification::right) != 0)
            return x - width;
        return x;
    }

    // Tracking counts between characters, not after the last: three advances of 6 with tracking 1
    // make 20.
    float trackedTextWidth (const juce::Font& font, const juce::String& text, float tracking)
    {
        float width = 0.0f;
        bool first = true;
        forEachCharacter (text, [&] (const juce::String& character) {
            width += glyphAdvance (font, character) + (first ? 0.0f : tracking);
            first = false;
        });
        return width;
    }

    void drawTrackedText (juce::Graphics& g, const juce::String& text, float x, float baselineY,
                          float tracking, int justificationFlags)
    {
        // The graphics context's current font is used for measuring and drawing, so callers set it
        // beforehand.
        const auto font = g.getCurrentFont();
        auto penX = trackedTextLeft (x, trackedTextWidth (font, text, tracking), justificationFlags);
        const auto baseline = juce::roundToInt (baselineY);
        forEachCharacter (text, [&] (const juce::String& character) {
            // Only the drawing position is rounded; the pen keeps its fraction.
            g.drawSingleLineText (character, juce::roundToInt (penX), baseline, juce::Justification::left);
            penX += glyphAdvance (font, character) + tracking;
        });
    }

    void drawDashedRule (juce::Graphics& g, juce::Colour colour, float x1, float x2, float y,
                         float dash, float gap, float thickness)
    {
        const float pattern[] = { dash, gap };
        g.setColour (colour);
        g.drawDashedLine ({ x1, y, x2, y }, pattern, 2, thickness);
    }
}
