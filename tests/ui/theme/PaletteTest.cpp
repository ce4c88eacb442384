// The palette's defaults and the colours it takes from a display theme.

#include "ui/theme/Palette.h"
#include "ui/theme/PhosphorTheme.h"

#include <gtest/gtest.h>

#include <variant>

namespace
{
    // Taken while the test program loads, before main: the palette must already hold its
    // defaults, whatever order the static initialisers run in.
    Palette& paletteAtLoad = q85p::sharedPalette();
    // The values are copied out as plain integers here, so the first test compares what the
    // palette held during loading even if other code changes the shared one before it runs.
    const juce::uint32 whiteAtLoad = paletteAtLoad[47].getARGB();
    const juce::uint32 firstEntryAtLoad = paletteAtLoad[0].getARGB();

    juce::Colour argb (juce::uint32 value) { return juce::Colour (value); }
}

TEST (Palette, HoldsItsDefaultsBeforeAnythingRuns)
{
    EXPECT_EQ (whiteAtLoad, 0xffffffffu);
    EXPECT_EQ (firstEntryAtLoad, 0xff1b1b1du);
    // Addresses are compared here, not colours: the reference taken during loading must be the
    // same object that later callers get.
    EXPECT_EQ (&paletteAtLoad, &q85p::sharedPalette());
}

TEST (Palette, DefaultsDerivedFromOtherColoursMatchJuceColourArithmetic)
{
    const Palette p;
    const auto white = argb (0xffffffff);
    const auto black = argb (0xff000000);
    struct Case { int entry; juce::Colour expected; };
    // Some expectations read other entries of the same palette, so they check a relation and not a
    // fixed colour: entry 53 must be whatever entry 48 is, at 0.22 opacity, and entry 56 must
    // equal entry 53.
    const Case cases[] = {
        { 9, black.withAlpha (0.62f) },   { 10, white.withAlpha (0.06f) },  { 16, white.withAlpha (0.08f) },
        { 17, white.withAlpha (0.11f) },  { 18, white.withAlpha (0.17f) },  { 19, white.withAlpha (0.24f) },
        { 20, white.withAlpha (0.05f) },  { 25, p[24].withAlpha (0.55f) },  { 26, p[24].withAlpha (0.8f) },
        { 32, white.withAlpha (0.75f) },  { 33, white.withAlpha (0.55f) },  { 38, white.withAlpha (0.4f) },
        { 40, white.withAlpha (0.75f) },  { 41, white.withAlpha (0.65f) },  { 53, p[48].withAlpha (0.22f) },
        { 54, p[48].withAlpha (0.3f) },   { 55, p[5].brighter (0.03f) },    { 56, p[53] },
        { 57, p[48].withAlpha (0.4f) },   { 59, black.withAlpha (0.2f) },   { 60, p[15].withAlpha (0.2f) },
        { 61, p[15].withAlpha (0.55f) },  { 62, white.withAlpha (0.3f) },   { 63, p[52].withAlpha (0.35f) },
        { 70, p[69].withAlpha (0.45f) },  { 71, p[69].brighter (0.15f) },   { 72, p[5].darker (0.25f) },
        { 75, white.withAlpha (0.25f) },  { 76, white.withAlpha (0.55f) },  { 77, white.withAlpha (0.4f) },
        { 78, white.withAlpha (0.16f) },  { 79, white.withAlpha (0.45f) },  { 6, p[3] },
    };
    for (const auto& c : cases)
        EXPECT_EQ (p[c.entry].getARGB(), c.expected.getARGB()) << "entry " << c.entry;

    EXPECT_EQ (p[47].getARGB(), 0xffffffffu);
    EXPECT_EQ (p[46].getARGB(), 0xff000000u);
    EXPECT_EQ (p[49].getARGB(), 0x00000000u);
}

namespace
{
    // How fromTheme fills each entry, written out as a table of rules; an entry that names
    // another reads that entry's expected colour (always one of lower index).
    struct Keep {};
    struct Base {};
    // Proportion 0 would give the base colour and 1 the colour at level 0.7; 0.10 is a tenth of
    // the way from base.
    struct TowardL70 { float proportion; };
    struct Level { float level; };
    struct LevelAlpha { float level; juce::uint8 alpha; };
    // Replaces the alpha of another entry's colour. Entry 63 reads entry 52, which is a Keep, so
    // its red, green and blue stay those of a default even with a theme.
    struct EntryAlpha { int entry; juce::uint8 alpha; };
    struct EntryCopy { int entry; };
    struct Brighter { int entry; float amount; };
    struct Darker { int entry; float amount; };
    struct Black { juce::uint8 alpha; };
    // Runs the other way from TowardL70: from the level 0.3 colour, 0.4 of the way to base.
    struct L30TowardBase {};
    using Rule = std::variant<Keep, Base, TowardL70, Level, LevelAlpha, EntryAlpha, EntryCopy, Brighter, Darker, Black, L30TowardBase>;

    constexpr float L18 = 0.18f, L30 = 0.3f, L55 = 0.55f, L70 = 0.7f, L85 = 0.85f;

    // The position in the table is the entry number, and the comment at the end of a row gives its
    // first index, so a rule inserted or dropped shifts all the rules after it. Entry 53, for
    // example, is the fourth rule in the row marked 50: entry 48 with alpha 0x38, where 48 is the
    // colour at level 0.55. If the table were too short, the entries left over would become Keep,
    // the variant's first alternative.
    const Rule fromThemeRules[Palette::numEntries] = {
        Base {}, TowardL70 { 0.10f }, TowardL70 { 0.05f }, TowardL70 { 0.08f }, TowardL70 { 0.06f },           //  0
        TowardL70 { 0.03f }, EntryCopy { 3 }, TowardL70 { 0.14f }, Base {}, Black { 0x9e },                     //  5
        LevelAlpha { L70, 0x0f }, TowardL70 { 0.08f }, TowardL70 { 0.04f }, TowardL70 { 0.14f }, TowardL70 { 0.22f }, // 10
        Black { 0xff }, LevelAlpha { L85, 0x14 }, LevelAlpha { L85, 0x1c }, LevelAlpha { L85, 0x2b }, LevelAlpha { L85, 0x3d }, // 15
        LevelAlpha { L85, 0x0d }, Keep {}, Keep {}, Level { L70 }, Level { L30 },                               // 20
        EntryAlpha { 24, 0x8c }, EntryAlpha { 24, 0xcc }, Level { L70 }, Level { L70 }, Base {},                // 25
        L30TowardBase {}, Level { L70 }, LevelAlpha { L70, 0xbf }, LevelAlpha { L70, 0x8c }, Level { L85 },     // 30
        Level { L85 }, Level { L85 }, Level { L85 }, LevelAlpha { L85, 0x66 }, Level { L85 },                   // 35
        LevelAlpha { L85, 0xbf }, LevelAlpha { L85, 0xa6 }, Level { L85 }, Keep {}, Keep {},                    // 40
        EntryCopy { 0 }, Keep {}, Keep {}, Level { L55 }, Keep {},                                              // 45
        Level { L85 }, Level { L70 }, Keep {}, EntryAlpha { 48, 0x38 }, EntryAlpha { 48, 0x4c },                // 50
        Brighter { 5, 0.03f }, EntryAlpha { 48, 0x38 }, EntryAlpha { 48, 0x66 }, TowardL70 { 0.25f }, Black { 0x33 }, // 55
        EntryAlpha { 15, 0x33 }, EntryAlpha { 15, 0x8c }, LevelAlpha { L85, 0x4c }, EntryAlpha { 52, 0x59 }, Keep {}, // 60
        Keep {}, Keep {}, Keep {}, Keep {}, Level { L18 },                                                      // 65
        EntryAlpha { 69, 0x73 }, Brighter { 69, 0.15f }, Darker { 5, 0.25f }, Level { L18 }, TowardL70 { 0.12f }, // 70
        LevelAlpha { L85, 0x40 }, LevelAlpha { L85, 0x8c }, LevelAlpha { L85, 0x66 }, LevelAlpha { L85, 0x29 }, LevelAlpha { L70, 0x73 }, // 75
        Keep {}, Keep {},                                                                                       // 80
    };

    // Entries are filled in index order because a rule may read one filled earlier. A rule that
    // named a higher index would read a default-constructed colour, transparent black, with no
    // error.
    std::array<juce::Colour, Palette::numEntries> expectedFromTheme (const PhosphorTheme& theme)
    {
        const Palette defaults;
        const auto base = theme.getBaseColour();
        std::array<juce::Colour, Palette::numEntries> e;
        for (int i = 0; i < Palette::numEntries; ++i)
        {
            e[(size_t) i] = std::visit ([&] (const auto& rule) -> juce::Colour {
                using R = std::decay_t<decltype (rule)>;
                // The branches are chosen at compile time because the rule types have different
                // fields. The final else is meant for L30TowardBase, but a new rule type without a
                // branch of its own would also land there and compile.
                if constexpr (std::is_same_v<R, Keep>)            return defaults[i];
                else if constexpr (std::is_same_v<R, Base>)       return base;
                else if constexpr (std::is_same_v<R, TowardL70>)  return base.interpolatedWith (theme.colourAt (L70), rule.proportion);
                else if constexpr (std::is_same_v<R, Level>)      return theme.colourAt (rule.level);
                else if constexpr (std::is_same_v<R, LevelAlpha>) return theme.colourAt (rule.level).withAlpha (rule.alpha);
                else if constexpr (std::is_same_v<R, EntryAlpha>) return e[(size_t) rule.entry].withAlpha (rule.alpha);
                else if constexpr (std::is_same_v<R, EntryCopy>)  return e[(size_t) rule.entry];
                else if constexpr (std::is_same_v<R, Brighter>)   return e[(size_t) rule.entry].brighter (rule.amount);
                else if constexpr (std::is_same_v<R, Darker>)     return e[(size_t) rule.entry].darker (rule.amount);
                else if constexpr (std::is_same_v<R, Black>)      return juce::Colour (0xff000000).withAlpha (rule.alpha);
                else                                              return theme.colourAt (L30).interpolatedWith (base, 0.4f);
            }, fromThemeRules[i]);
        }
        return e;
    }
}

TEST (Palette, FromThemeFillsEveryEntryByItsRule)
{
    // The middle value is 0.55 of the last one. At 0.2475, levels 0.7 and 0.85 both pass the top
    // of the ramp and give the same colour, so a rule with those two levels mixed up shows up only
    // at the lower brightnesses.
    for (const float brightness : { 0.0f, 0.136125f, 0.2475f })
    {
        PhosphorTheme theme;
        theme.setBrightness (brightness);
        const auto palette = Palette::fromTheme (theme);
        const auto expected = expectedFromTheme (theme);
        for (int i = 0; i < Palette::numEntries; ++i)
            EXPECT_EQ (palette[i].getARGB(), expected[(size_t) i].getARGB()) << "entry " << i << " at brightness " << brightness;
    }
}

TEST (Palette, FollowsTheThemeBrightnessAndIsAPlainValue)
{
    PhosphorTheme dim, sameAsDim, bright;
    dim.setBrightness (0.1f);
    sameAsDim.setBrightness (0.1f);
    bright.setBrightness (0.2f);

    EXPECT_EQ (Palette::fromTheme (dim), Palette::fromTheme (sameAsDim));
    EXPECT_NE (Palette::fromTheme (dim), Palette::fromTheme (bright));

    // At brightness 0 the primary text is the ramp's 0.7 stop.
    EXPECT_EQ (Palette::fromTheme (PhosphorTheme())[23].getARGB(), 0xffffe14du);

    // The altered copy is compared with a freshly built palette: writing to one must not reach
    // into later results, and a single changed entry is enough to make two palettes unequal.
    auto copy = Palette::fromTheme (bright);
    copy[0] = juce::Colour (0xff123456);
    EXPECT_NE (copy, Palette::fromTheme (bright));
}
