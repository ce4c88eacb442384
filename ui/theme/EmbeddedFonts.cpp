/*
 * Hands out pointers to the font bytes compiled into the program, without copying them, and builds
 * the italic typeface from the same pointer and size that callers get.
 */
#include "ui/theme/EmbeddedFonts.h"

#include "EmbeddedFontData.h"

namespace q85p::fonts
{
    FontData displayFontData() noexcept
    {
        return { q85fonts::VT323_400Regular_ttf, (size_t) q85fonts::VT323_400Regular_ttfSize };
    }

    FontData italicFontData() noexcept
    {
        return { q85fonts::Inter_600SemiBold_Italic_ttf, (size_t) q85fonts::Inter_600SemiBold_Italic_ttfSize };
    }

    juce::Typeface::Ptr makeItalicTypeface()
    {
        const auto font = italicFontData();
        return juce::Typeface::createSystemTypefaceFor (font.data, font.numBytes);
    }
}
