#pragma once

#include "ui/theme/CharacterMap.h"

#include <juce_graphics/juce_graphics.h>

/** The display face with a fallback: each character takes the primary font's glyph when the
    primary's character map has one, else the secondary's when that has one, else a blank of the
    primary's missing-glyph width. JUCE 7 has no font fallback of its own, and the display font
    lacks arrows, stars, triangles and most non-Latin letters. Named and measured as the primary
    font. Any thread: glyphs are loaded under a lock. */
class DisplayTypeface final : public juce::CustomTypeface
{
public:
    DisplayTypeface (juce::Typeface::Ptr primary, CharacterMap primaryCharacters,
                     juce::Typeface::Ptr secondary, CharacterMap secondaryCharacters);

    float getStringWidth (const juce::String& text) override;
    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override;
    bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override;
    juce::EdgeTable* getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float fontHeight) override;

protected:
    bool loadGlyphIfPossible (juce::juce_wchar character) override;

private:
    juce::Typeface::Ptr primary, secondary;
    CharacterMap primaryCharacters, secondaryCharacters;
    juce::CriticalSection glyphLock;
};

namespace q85p
{
    /** A new display typeface: VT323 with Inter SemiBold Italic's glyphs where VT323 has none.
        Every display typeface is made here. JUCE's glyph-image cache tells faces apart only by
        name, style and height, so two faces both called "VT323" must draw the same glyphs. */
    juce::Typeface::Ptr makeDisplayTypeface();
}
