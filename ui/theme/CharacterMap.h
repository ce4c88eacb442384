#pragma once

#include <juce_core/juce_core.h>

/** Which characters a TrueType or OpenType font file maps to a glyph of its own, read from its
    'cmap' table (formats 4 and 12). JUCE's typefaces cannot tell: a character a font lacks comes
    back as the font's missing-glyph shape. Any thread; immutable once read. */
class CharacterMap
{
public:
    CharacterMap() = default;

    /** The Unicode map of the font file; empty when the data holds none or is malformed. */
    static CharacterMap read (const void* fontData, size_t numBytes);

    bool contains (juce::juce_wchar character) const noexcept { return characters.contains ((int) character); }
    bool isEmpty() const noexcept { return characters.isEmpty(); }

private:
    juce::SparseSet<int> characters;
};
