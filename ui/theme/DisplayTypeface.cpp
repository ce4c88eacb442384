/*
 * Presents two fonts as one typeface, filling its glyph table on demand. A text or outline query
 * locks, then calls CustomTypeface, which asks loadGlyphIfPossible for a character it does not
 * hold yet. That takes the glyph from the primary font, else the secondary, else stores a blank.
 */
#include "ui/theme/DisplayTypeface.h"

#include "ui/theme/EmbeddedFonts.h"

DisplayTypeface::DisplayTypeface (juce::Typeface::Ptr primaryFace, CharacterMap primaryMap,
                                  juce::Typeface::Ptr secondaryFace, CharacterMap secondaryMap)
    : primary (std::move (primaryFace)),
      secondary (std::move (secondaryFace)),
      primaryCharacters (std::move (primaryMap)),
      secondaryCharacters (std::move (secondaryMap))
{
    jassert (primary != nullptr && secondary != nullptr);
    // The parameters were moved from above, so the members are used here. Name, style and ascent
    // come from the primary alone.
    setCharacteristics (primary->getName(), primary->getStyle(), primary->getAscent(), L' ');
}

float DisplayTypeface::getStringWidth (const juce::String& text)
{
    // Even a width query can add glyphs to the table, so it needs the lock as much as drawing
    // does.
    const juce::ScopedLock lock (glyphLock);
    return CustomTypeface::getStringWidth (text);
}

void DisplayTypeface::getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets)
{
    const juce::ScopedLock lock (glyphLock);
    CustomTypeface::getGlyphPositions (text, glyphs, xOffsets);
}

bool DisplayTypeface::getOutlineForGlyph (int glyphNumber, juce::Path& path)
{
    const juce::ScopedLock lock (glyphLock);
    return CustomTypeface::getOutlineForGlyph (glyphNumber, path);
}

juce::EdgeTable* DisplayTypeface::getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float fontHeight)
{
    const juce::ScopedLock lock (glyphLock);
    return CustomTypeface::getEdgeTableForGlyph (glyphNumber, transform, fontHeight);
}

// Runs inside the locked calls above and takes no lock itself.
bool DisplayTypeface::loadGlyphIfPossible (juce::juce_wchar character)
{
    // The sources are JUCE typefaces whose glyph numbers are the characters themselves.
    const auto text = juce::String::charToString (character);
    // A source whose map lacks the character becomes null and is skipped, since asking it would
    // yield its missing-glyph shape.
    for (auto* source : { primaryCharacters.contains (character) ? primary.get() : nullptr,
                          secondaryCharacters.contains (character) ? secondary.get() : nullptr })
    {
        juce::Path outline;
        if (source != nullptr && source->getOutlineForGlyph ((int) character, outline))
        {
            addGlyph (character, outline, source->getStringWidth (text));
            return true;
        }
    }

    // In neither font: a blank as wide as the primary's missing glyph, never another font's box.
    addGlyph (character, {}, primary->getStringWidth (text));
    // The blank is stored as well, so the character counts as found and CustomTypeface does not
    // turn to a fallback font.
    return true;
}

juce::Typeface::Ptr q85p::makeDisplayTypeface()
{
    const auto display = fonts::displayFontData();
    const auto italic = fonts::italicFontData();
    // Each face and its map are made from the same bytes, so they describe the same font.
    return new DisplayTypeface (juce::Typeface::createSystemTypefaceFor (display.data, display.numBytes),
                                CharacterMap::read (display.data, display.numBytes),
                                juce::Typeface::createSystemTypefaceFor (italic.data, italic.numBytes),
                                CharacterMap::read (italic.data, italic.numBytes));
}
