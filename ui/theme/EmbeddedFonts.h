#pragma once

#include <juce_graphics/juce_graphics.h>

// The two fonts built into the library (SIL Open Font License 1.1; the licence texts ship with
// the bundles): "VT323" Regular, the display face, and "Inter" SemiBold Italic, the italic face.
namespace q85p::fonts
{
    struct FontData
    {
        const void* data;
        size_t numBytes;
    };

    inline constexpr const char* displayFamily = "VT323";
    inline constexpr const char* italicFamily = "Inter";

    FontData displayFontData() noexcept;
    FontData italicFontData() noexcept;

    /** A typeface read straight from the italic font's data. */
    juce::Typeface::Ptr makeItalicTypeface();
}
