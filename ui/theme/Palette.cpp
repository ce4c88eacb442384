/*
 * Fills an indexed colour table in layers. The constructor copies literal defaults; fromTheme then
 * overwrites base entries from the theme's levels and calls applyAccents, which tints the accent
 * entries and recomputes those derived from base entries. Base entries must therefore be final
 * before applyAccents runs. Entries that neither step writes, such as 52 and 64, keep their
 * defaults. One process-wide palette is handed out by reference.
 */
#include "ui/theme/Palette.h"

#include "ui/theme/PhosphorTheme.h"

namespace
{
    // Index order; an entry whose default is derived from another holds that result here.
    constexpr std::array<juce::uint32, Palette::numEntries> defaultColours {
        0xff1b1b1d, 0xff3a3029, 0xff2a231d, 0xff342b25, 0xff2e2620,   //  0 ..  4
        0xff3f352c, 0xff342b25, 0xff453a31, 0xff16160f, 0x9e000000,   //  5 ..  9
        0x0fffffff, 0xff332a24, 0xff1e1813, 0xff453a31, 0xff54473c,   // 10 .. 14
        0xff000000, 0x14ffffff, 0x1cffffff, 0x2bffffff, 0x3dffffff,   // 15 .. 19
        0x0dffffff, 0xffc9c9c9, 0xff797979, 0xffe4dccf, 0xffa2968a,   // 20 .. 24
        0x8ca2968a, 0xcca2968a, 0xffd9b36a, 0xffe4dccf, 0xff1a1a16,   // 25 .. 29
        0xff8a8a82, 0xffffffff, 0xbfffffff, 0x8cffffff, 0xffffffff,   // 30 .. 34
        0xffffffff, 0xffffffff, 0xffffffff, 0x66ffffff, 0xffffffff,   // 35 .. 39
        0xbfffffff, 0xa6ffffff, 0xffffffff, 0xffff5050, 0xffadff2f,   // 40 .. 44
        0xff000000, 0xff000000, 0xffffffff, 0xffa05a14, 0x00000000,   // 45 .. 49
        0xffe8a83c, 0xffe8a83c, 0xffffa500, 0x38a05a14, 0x4ca05a14,   // 50 .. 54
        0xff443a32, 0x38a05a14, 0x66a05a14, 0xff55524a, 0x33000000,   // 55 .. 59
        0x33000000, 0x8c000000, 0x4cffffff, 0x59ffa500, 0xffff0000,   // 60 .. 64
        0xff49a75b, 0xffadff2f, 0xff006400, 0xff8b0000, 0xff6b5a4b,   // 65 .. 69
        0x736b5a4b, 0xff7e6f62, 0xff322a23, 0xff655547, 0xff3f3f3a,   // 70 .. 74
        0x40ffffff, 0x8cffffff, 0x66ffffff, 0x29ffffff, 0x73ffffff,   // 75 .. 79
        0xff000000, 0xffff0000                                        // 80 .. 81
    };

    constexpr juce::uint32 opaqueBlack = 0xff000000;
}

Palette::Palette() noexcept
{
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i] = juce::Colour (defaultColours[i]);
}

Palette Palette::fromTheme (const PhosphorTheme& theme)
{
    Palette p;
    const auto base = theme.getBaseColour();
    const auto l18 = theme.colourAt (0.18f);
    const auto l30 = theme.colourAt (0.3f);
    const auto l55 = theme.colourAt (0.55f);
    const auto l70 = theme.colourAt (0.7f);
    const auto l85 = theme.colourAt (0.85f);
    // Mixes the base colour towards the 0.7 level. At brightness 0 the base has red 10 and the
    // level red 255, so a proportion of 0.10 gives about 34, a faint tint over the base.
    const auto towardL70 = [&] (float proportion) { return base.interpolatedWith (l70, proportion); };

    p[0] = base;
    p[1] = towardL70 (0.10f);
    p[2] = towardL70 (0.05f);
    p[3] = towardL70 (0.08f);
    p[4] = towardL70 (0.06f);
    p[5] = towardL70 (0.03f);
    p[7] = towardL70 (0.14f);
    p[8] = base;
    p[11] = towardL70 (0.08f);
    p[12] = towardL70 (0.04f);
    p[13] = towardL70 (0.14f);
    p[14] = towardL70 (0.22f);
    p[15] = juce::Colour (opaqueBlack);
    p[24] = l30;
    p[23] = l70;
    p[27] = l70;
    p[28] = l70;
    p[29] = base;
    p[30] = l30.interpolatedWith (base, 0.4f);
    p[48] = l55;
    p[50] = l85;
    p[58] = towardL70 (0.25f);
    p[69] = l18;
    p[73] = l18;
    p[74] = towardL70 (0.12f);

    // Needs entries 0, 3, 5, 15, 24, 48, 50 and 69 as set above; called earlier, it would derive
    // its colours from the defaults instead.
    p.applyAccents (l70, l85);
    // applyAccents has just copied entry 50, the 0.85 level, into 51, so the 0.7 level has to be
    // put there afterwards.
    p[51] = l70;
    return p;
}

// Reads entries 0, 3, 5, 15, 24, 48, 50, 52 and 69 but writes none of them, so a repeated call
// with the same accents gives the same palette instead of brightening or darkening it further.
void Palette::applyAccents (juce::Colour primary, juce::Colour secondary) noexcept
{
    auto& e = *this;
    const auto black = juce::Colour (opaqueBlack);
    const auto primaryWith = [primary] (juce::uint8 alpha) { return primary.withAlpha (alpha); };
    const auto secondaryWith = [secondary] (juce::uint8 alpha) { return secondary.withAlpha (alpha); };

    e[10] = primaryWith (0x0f);
    e[16] = secondaryWith (0x14);
    e[17] = secondaryWith (0x1c);
    e[18] = secondaryWith (0x2b);
    e[19] = secondaryWith (0x3d);
    e[20] = secondaryWith (0x0d);
    e[32] = primaryWith (0xbf);
    e[33] = primaryWith (0x8c);
    e[40] = secondaryWith (0xbf);
    e[41] = secondaryWith (0xa6);
    e[31] = primary;
    e[38] = secondaryWith (0x66);
    for (const int index : { 34, 39, 42, 37, 35, 36 })
        e[index] = secondary;
    // withAlpha replaces the alpha and keeps the RGB: with the defaults, 0xffa2968a in entry 24
    // becomes 0x8ca2968a here.
    e[25] = e[24].withAlpha ((juce::uint8) 0x8c);
    e[26] = e[24].withAlpha ((juce::uint8) 0xcc);
    e[51] = e[50];
    e[45] = e[0];
    e[75] = secondaryWith (0x40);
    e[76] = secondaryWith (0x8c);
    e[77] = secondaryWith (0x66);
    e[78] = secondaryWith (0x29);
    e[79] = primaryWith (0x73);
    e[70] = e[69].withAlpha ((juce::uint8) 0x73);
    e[53] = e[48].withAlpha ((juce::uint8) 0x38);
    e[54] = e[48].withAlpha ((juce::uint8) 0x4c);
    e[56] = e[48].withAlpha ((juce::uint8) 0x38);
    e[55] = e[5].brighter (0.03f);
    e[57] = e[48].withAlpha ((juce::uint8) 0x66);
    e[62] = secondaryWith (0x4c);
    e[71] = e[69].brighter (0.15f);
    e[6] = e[3];
    // Divides each colour channel by 1.25: the default entry 5, 0xff3f352c, gives 0xff322a23.
    e[72] = e[5].darker (0.25f);
    e[9] = black.withAlpha ((juce::uint8) 0x9e);
    e[59] = black.withAlpha ((juce::uint8) 0x33);
    e[60] = e[15].withAlpha ((juce::uint8) 0x33);
    e[61] = e[15].withAlpha ((juce::uint8) 0x8c);
    e[63] = e[52].withAlpha ((juce::uint8) 0x59);
}

// The reference is writable, so assigning a whole palette through it changes the colours for each
// later reader in the process.
Palette& q85p::sharedPalette()
{
    static Palette palette;
    return palette;
}
