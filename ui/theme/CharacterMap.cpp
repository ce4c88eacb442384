/*
 * Reads a font file's character map straight from its bytes: it finds the cmap table, picks one
 * Unicode subtable and turns its entries into ranges of characters that have a real glyph. Every
 * read goes through FontBytes, which answers nothing past the end, and the readers turn that into
 * failure. They may already have added ranges by then, so CharacterMap::read hands out the map
 * only after success.
 */
#include "ui/theme/CharacterMap.h"

#include <optional>

namespace
{
    // Big-endian reads that refuse to run past the end of the font data.
    class FontBytes
    {
    public:
        FontBytes (const void* data, size_t size) noexcept : bytes (static_cast<const juce::uint8*> (data)), numBytes (size) {}

        std::optional<juce::uint32> u16 (size_t offset) const noexcept
        {
            // Null data fails here too, so callers need no check of their own.
            if (bytes == nullptr || offset + 2 > numBytes)
                return std::nullopt;
            return (juce::uint32) ((bytes[offset] << 8) | bytes[offset + 1]);
        }

        std::optional<juce::uint32> u32 (size_t offset) const noexcept
        {
            const auto high = u16 (offset);
            const auto low = u16 (offset + 2);
            if (! high || ! low)
                return std::nullopt;
            return (*high << 16) | *low;
        }

    private:
        const juce::uint8* bytes;
        size_t numBytes;
    };

    constexpr juce::uint32 cmapTag = 0x636d6170;   // 'cmap'
    constexpr int lastCodePoint = 0x10ffff;

    std::optional<size_t> findTable (const FontBytes& font, juce::uint32 tag)
    {
        const auto numTables = font.u16 (4);
        if (! numTables)
            return std::nullopt;
        for (juce::uint32 i = 0; i < *numTables; ++i)
        {
            // The table directory follows a 12-byte header in 16-byte records, so record 2 starts
            // at 44. The tag comes first, and the table's offset from the start of the file sits 8
            // bytes in.
            const size_t record = 12 + 16 * (size_t) i;
            if (font.u32 (record) == tag)
                if (const auto offset = font.u32 (record + 8))
                    return (size_t) *offset;
        }
        return std::nullopt;
    }

    bool readFormat4 (const FontBytes& font, size_t table, juce::SparseSet<int>& characters)
    {
        const auto segCountX2 = font.u16 (table + 6);
        if (! segCountX2)
            return false;
        const size_t segCount = *segCountX2 / 2;
        const size_t ends = table + 14;
        // The extra 2 skips a padding field between the end and start codes. With two segments the
        // ends begin at table + 14, the starts at + 20, the deltas at + 24 and the range offsets
        // at + 28.
        const size_t starts = ends + 2 * segCount + 2;
        const size_t deltas = starts + 2 * segCount;
        const size_t rangeOffsets = deltas + 2 * segCount;

        for (size_t i = 0; i < segCount; ++i)
        {
            const auto end = font.u16 (ends + 2 * i);
            const auto start = font.u16 (starts + 2 * i);
            const auto delta = font.u16 (deltas + 2 * i);
            const auto rangeOffset = font.u16 (rangeOffsets + 2 * i);
            if (! end || ! start || ! delta || ! rangeOffset)
                return false;

            int runStart = -1;
            // Collects neighbouring mapped characters into one range; next is the first character
            // after the run. With no run open it adds nothing.
            const auto closeRun = [&] (int next) {
                if (runStart >= 0)
                    characters.addRange ({ runStart, next });
                runStart = -1;
            };
            // 0xffff is left out, as the format uses it to close the segment list. The 32-bit
            // counter can pass a 16-bit end without wrapping.
            for (juce::uint32 c = *start; c <= *end && c < 0xffff; ++c)
            {
                juce::uint32 glyph = 0;
                if (*rangeOffset == 0)
                {
                    // Deltas work modulo 65536, which lets them be negative: 0x41 + 0xffe3 =
                    // 0x10024, masked to glyph 0x24.
                    glyph = (c + *delta) & 0xffff;
                }
                else
                {
                    // The range offset counts from the position of its own entry in the array,
                    // hence the base of rangeOffsets + 2 * i.
                    const auto entry = font.u16 (rangeOffsets + 2 * i + *rangeOffset + 2 * (c - *start));
                    if (! entry)
                        return false;
                    // A zero entry means no glyph and must stay zero; adding the delta would make
                    // it look mapped.
                    glyph = *entry == 0 ? 0 : ((*entry + *delta) & 0xffff);
                }
                if (glyph != 0 && runStart < 0)
                    runStart = (int) c;
                else if (glyph == 0)
                    closeRun ((int) c);
            }
            // Closes a run that reaches the segment's end: an end of 0x7e gives an exclusive limit
            // of 0x7f, and an end of 0xffff stops after 0xfffe.
            closeRun ((int) std::min<juce::uint32> (*end, 0xfffe) + 1);
        }
        return true;
    }

    bool readFormat12 (const FontBytes& font, size_t table, juce::SparseSet<int>& characters)
    {
        const auto numGroups = font.u32 (table + 12);
        if (! numGroups)
            return false;
        for (juce::uint32 i = 0; i < *numGroups; ++i)
        {
            // Groups of 12 bytes follow a 16-byte header. An overstated group count fails at the
            // first group beyond the data.
            const size_t group = table + 16 + 12 * (size_t) i;
            const auto first = font.u32 (group);
            const auto last = font.u32 (group + 4);
            const auto firstGlyph = font.u32 (group + 8);
            if (! first || ! last || ! firstGlyph)
                return false;
            // Glyph 0 is the missing-glyph shape, not a glyph of the character.
            const auto from = (juce::int64) *first + (*firstGlyph == 0 ? 1 : 0);
            // Clamping in 64 bits keeps both ends within int. A group from 0x20 to 0x22 starting
            // at glyph 0 adds 0x21 and 0x22 only.
            const auto to = std::min<juce::int64> (*last, lastCodePoint);
            if (from <= to)
                characters.addRange ({ (int) from, (int) to + 1 });
        }
        return true;
    }
}

CharacterMap CharacterMap::read (const void* fontData, size_t numBytes)
{
    const FontBytes font (fontData, numBytes);
    const auto cmap = findTable (font, cmapTag);
    if (! cmap)
        return {};
    const auto numSubtables = font.u16 (*cmap + 2);
    if (! numSubtables)
        return {};

    // The full-repertoire map (format 12) when there is one, else the 16-bit map (format 4).
    std::optional<size_t> format4, format12;
    for (juce::uint32 i = 0; i < *numSubtables; ++i)
    {
        const size_t record = *cmap + 4 + 8 * (size_t) i;
        const auto platform = font.u16 (record);
        const auto encoding = font.u16 (record + 2);
        const auto offset = font.u32 (record + 4);
        if (! platform || ! encoding || ! offset)
            return {};
        // Platform 0 is Unicode whatever its encoding; on platform 3 encoding 1 is the 16-bit set
        // and 10 the full one.
        const bool unicode = *platform == 0 || (*platform == 3 && (*encoding == 1 || *encoding == 10));
        if (! unicode)
            continue;
        // Subtable offsets count from the start of cmap, not of the file. The first subtable of
        // each format wins.
        const size_t table = *cmap + *offset;
        const auto format = font.u16 (table);
        if (format == 12u && ! format12)
            format12 = table;
        else if (format == 4u && ! format4)
            format4 = table;
    }

    CharacterMap map;
    const bool read = format12 ? readFormat12 (font, *format12, map.characters)
                    : format4  ? readFormat4 (font, *format4, map.characters)
                               : false;
    // Ranges gathered before a failure are dropped, and a failed format 12 read is not retried
    // with format 4.
    return read ? map : CharacterMap();
}
