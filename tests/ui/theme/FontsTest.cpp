// The embedded fonts: how fonts resolve while the font look-and-feel is the default, the display
// face's glyphs from the italic font where the display font has none, and the shared instance.

#include "support/UiTest.h"
#include "ui/theme/CharacterMap.h"
#include "ui/theme/DisplayTypeface.h"
#include "ui/theme/EmbeddedFonts.h"
#include "ui/theme/TrackedText.h"

namespace
{
    // The tests reach the held look-and-feel through the inherited `fonts` member, and two of them
    // reset it early to see what happens when the last holder lets go. The FontLookAndFeel test
    // below uses plain TEST instead, because it has to draw with the system face before any font
    // look-and-feel is held.
    class Fonts : public q85test::UiTest {};

    const juce::Colour black (0xff000000);
    const juce::Colour white (0xffffffff);
    constexpr float glyphHeight = 40.0f;

    // The literals below hold raw UTF-8 bytes, while juce::String's constructor from a plain char
    // pointer expects ASCII.
    juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }

    // Each entry is a single character of three bytes, so utf8 (text)[0] gives the whole code
    // point.
    const char* const fallbackCharacters[] = { "\xe2\x86\x92", "\xe2\x96\xb3", "\xe2\x98\x85", "\xe2\x98\x86" };   // → △ ★ ☆
    const char* const inNeitherFont = "\xe2\x8c\x95";                                                             // ⌕

    // White text on black with its baseline at y 45, so a pixel that differs from black is ink.
    // The font is built from the typeface itself and not from a name, which lets callers tell
    // apart two faces of the same name and style.
    juce::Image drawText (const juce::Typeface::Ptr& typeface, const juce::String& text, int width = 80)
    {
        return q85test::paintPicture (width, 60, 1.0f, black, [&] (juce::Graphics& g) {
            g.setColour (white);
            g.setFont (juce::Font (typeface).withHeight (glyphHeight));
            g.drawSingleLineText (text, 10, 45);
        });
    }

    // The display font's data loaded straight into JUCE, without the fallback to the italic font.
    // It is the reference that makeDisplayTypeface() is compared with.
    juce::Typeface::Ptr plainDisplayFont()
    {
        const auto data = q85p::fonts::displayFontData();
        return juce::Typeface::createSystemTypefaceFor (data.data, data.numBytes);
    }

    // The tests compare the resulting pointers, so an equal-looking second copy of a face would
    // fail.
    juce::Typeface::Ptr resolved (const juce::Font& font) { return font.getTypefacePtr(); }
}

TEST_F (Fonts, FontsResolveToTheEmbeddedFacesByFamilyAndStyle)
{
    const auto& laf = fonts->lookAndFeel();
    const auto display = laf.getDisplayTypeface();
    const auto italic = laf.getItalicTypeface();
    // The table below asks for fonts by these names, so the test stops here if the embedded data
    // reports others.
    ASSERT_EQ (display->getName(), "VT323");
    ASSERT_EQ (italic->getName(), "Inter");
    ASSERT_EQ (italic->getStyle(), "SemiBold Italic");

    // This is JUCE's placeholder for the default sans family, not the name of an installed font;
    // resolving it is left to the look-and-feel.
    const auto sans = juce::Font::getDefaultSansSerifFontName();
    struct Case { const char* what; juce::Font font; juce::Typeface* expected; };
    // Bold never changes the face. Italic moves the default sans family to the italic face, but a
    // family asked for by name wins over the style: plain "Inter" still gives the semi-bold
    // italic.
    const Case cases[] = {
        { "default font", juce::Font(), display.get() },
        { "default sans plain", juce::Font (sans, 12.0f, juce::Font::plain), display.get() },
        { "default sans bold", juce::Font (sans, 12.0f, juce::Font::bold), display.get() },
        { "default sans italic", juce::Font (sans, 12.0f, juce::Font::italic), italic.get() },
        { "default sans bold italic", juce::Font (sans, 12.0f, juce::Font::bold | juce::Font::italic), italic.get() },
        { "VT323 bold", juce::Font ("VT323", 12.0f, juce::Font::bold), display.get() },
        { "display font boldened", juce::Font (display).withHeight (30.0f).boldened(), display.get() },
        { "Inter plain", juce::Font ("Inter", 12.0f, juce::Font::plain), italic.get() },
    };
    for (const auto& c : cases)
        EXPECT_EQ (resolved (c.font).get(), c.expected) << c.what;

    // Other families resolve through JUCE's own rules, italic or not.
    for (const auto style : { juce::Font::plain, juce::Font::italic })
    {
        // Only the two faces it must not be are checked, so the result does not depend on which
        // face the system supplies for this family.
        const auto other = resolved (juce::Font ("DejaVu Sans", 12.0f, style));
        EXPECT_NE (other.get(), display.get());
        EXPECT_NE (other.get(), italic.get());
    }
}

TEST (CharacterMap, ReadsWhichCharactersEachFontHas)
{
    const auto displayData = q85p::fonts::displayFontData();
    const auto italicData = q85p::fonts::italicFontData();
    const auto display = CharacterMap::read (displayData.data, displayData.numBytes);
    const auto italic = CharacterMap::read (italicData.data, italicData.numBytes);

    for (const auto c : { 'A', 'z', '0', ' ', '|' })
    {
        EXPECT_TRUE (display.contains ((juce::juce_wchar) c)) << c;
        EXPECT_TRUE (italic.contains ((juce::juce_wchar) c)) << c;
    }
    for (const auto* text : fallbackCharacters)
    {
        // Indexing a juce::String yields a code point, not a byte.
        const auto c = utf8 (text)[0];
        EXPECT_FALSE (display.contains (c)) << text;
        EXPECT_TRUE (italic.contains (c)) << text;
    }
    EXPECT_FALSE (display.contains (utf8 (inNeitherFont)[0]));
    EXPECT_FALSE (italic.contains (utf8 (inNeitherFont)[0]));
    // This code point needs more than 16 bits. A lookup that cut it down would search for 0xf600
    // instead.
    EXPECT_FALSE (display.contains (0x1f600));

    // Truncated or foreign data reads as an empty map, never past its end.
    EXPECT_TRUE (CharacterMap::read (displayData.data, 64).isEmpty());
    // The length is the ten characters without the terminator, so a read past it would leave the
    // stated data.
    EXPECT_TRUE (CharacterMap::read ("not a font", 10).isEmpty());
    EXPECT_TRUE (CharacterMap::read (nullptr, 0).isEmpty());
}

TEST_F (Fonts, DisplayFaceDrawsTheItalicFontsGlyphsWhereTheDisplayFontHasNone)
{
    const auto display = q85p::makeDisplayTypeface();
    const auto plain = plainDisplayFont();
    const auto italic = q85p::fonts::makeItalicTypeface();

    for (const auto* text : fallbackCharacters)
    {
        // The plain display font draws a blank for these; its glyph images would be shared with
        // the display face's (same name, style and height), so each drawing starts afresh.
        juce::Typeface::clearTypefaceCache();
        // An empty box means no ink at all. This shows that the ink found below comes from the
        // fallback and not from the display font's own data.
        EXPECT_TRUE (q85test::boxDifferingFrom (drawText (plain, utf8 (text)), black).isEmpty()) << text;

        juce::Typeface::clearTypefaceCache();
        const auto drawn = drawText (display, utf8 (text));
        EXPECT_FALSE (q85test::boxDifferingFrom (drawn, black).isEmpty()) << text;
        // The italic drawing needs no clearing before it, since that face has another name and
        // shares no glyph images with the display face.
        EXPECT_TRUE (q85test::imagesEqual (drawn, drawText (italic, utf8 (text)))) << text;
        EXPECT_FLOAT_EQ (display->getStringWidth (utf8 (text)), italic->getStringWidth (utf8 (text))) << text;
    }

    // Characters the display font has keep its own glyphs.
    juce::Typeface::clearTypefaceCache();
    // The reference is drawn first and kept as an image, then the cache is cleared. Otherwise the
    // second drawing could reuse the first one's glyphs and match whatever the display face does.
    const auto ownA = drawText (plain, "A=|");
    juce::Typeface::clearTypefaceCache();
    EXPECT_TRUE (q85test::imagesEqual (drawText (display, "A=|"), ownA));
    EXPECT_FLOAT_EQ (display->getStringWidth ("A=|"), plain->getStringWidth ("A=|"));
}

TEST_F (Fonts, ACharacterInNeitherFontIsABlankOfTheMissingGlyphsWidth)
{
    const auto display = q85p::makeDisplayTypeface();
    const auto text = utf8 (inNeitherFont);

    juce::Typeface::clearTypefaceCache();
    // The literal is split before the B because B is a hex digit: unsplit, the escape would run on
    // as \x92B and not end at the byte 0x92.
    q85test::saveSnapshot (drawText (display, utf8 ("A\xe2\x86\x92" "B \xe2\x96\xb3 \xe2\x98\x85\xe2\x98\x86 \xe2\x8c\x95|"), 320), "fallback");
    juce::Typeface::clearTypefaceCache();
    EXPECT_TRUE (q85test::boxDifferingFrom (drawText (display, text), black).isEmpty());
    EXPECT_NEAR (display->getStringWidth (text), 0.4f, 0.01f);   // 0.4 em; the display font's em is its height
}

TEST_F (Fonts, TheFontLookAndFeelIsSharedWhileHeldAndMadeAnewAfterAllLetGo)
{
    // A weak pointer watches the instance without holding it, so expired() turns true exactly when
    // the last shared holder goes.
    std::weak_ptr<Q85FontLookAndFeel> first;
    {
        auto a = q85p::sharedFontLookAndFeel();
        auto b = q85p::sharedFontLookAndFeel();
        EXPECT_EQ (a, b);
        EXPECT_EQ (a.get(), &fonts->lookAndFeel());   // the fixture holds it too
        first = a;
    }
    // a and b are gone here, but the fixture's hold is enough to keep the instance alive.
    EXPECT_FALSE (first.expired());

    fonts.reset();   // the last holder lets go
    EXPECT_TRUE (first.expired());
    EXPECT_FALSE (dynamic_cast<Q85FontLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()) != nullptr);

    auto again = q85p::sharedFontLookAndFeel();
    // The old instance has expired, so lock() gives null and this checks that a real instance came
    // back.
    EXPECT_FALSE (first.lock() == again);
    // Taking the shared instance does not by itself install it as the desktop default.
    EXPECT_FALSE (again->isDesktopDefault());
}

TEST (FontLookAndFeel, TextDrawnBeforeItBecameTheDefaultIsLaidOutAfresh)
{
    // Each of JUCE's cached text calls, drawn once with the system face and again with ours.
    const std::function<void (juce::Graphics&)> calls[] = {
        [] (juce::Graphics& g) { g.drawSingleLineText ("INTENSITY", 10, 40); },
        [] (juce::Graphics& g) { g.drawText ("INTENSITY", juce::Rectangle<float> (0, 0, 200, 60), juce::Justification::centred, false); },
        [] (juce::Graphics& g) { g.drawMultiLineText ("INTENSITY", 10, 40, 200); },
        [] (juce::Graphics& g) { g.drawFittedText ("INTENSITY", 0, 0, 200, 60, juce::Justification::centred, 1); },
    };
    // The font is made inside the painter, so each call resolves it under whichever look-and-feel
    // is the default at that moment.
    const auto draw = [] (const std::function<void (juce::Graphics&)>& call) {
        return q85test::paintPicture (200, 60, 1.0f, black, [&] (juce::Graphics& g) {
            g.setColour (white);
            g.setFont (juce::Font (24.0f));
            call (g);
        });
    };
    // The pictures are dropped. This pass only leaves layouts made with the system face in JUCE's
    // text cache, so it has to run before `fonts` is created.
    for (const auto& call : calls)
        draw (call);

    const q85test::FontLookAndFeelScope fonts;
    // Building the arrangement directly goes round the cached text calls, so this reference cannot
    // contain an old layout. It starts at (10, 40), as calls[0] does.
    const auto byHand = q85test::paintPicture (200, 60, 1.0f, black, [&] (juce::Graphics& g) {
        juce::GlyphArrangement arrangement;
        arrangement.addLineOfText (juce::Font (24.0f), "INTENSITY", 10.0f, 40.0f);
        g.setColour (white);
        arrangement.draw (g);
    });
    const auto first = draw (calls[0]);
    q85test::saveSnapshot (first);
    EXPECT_TRUE (q85test::imagesEqual (first, byHand));
    for (const auto& call : calls)
        EXPECT_EQ (draw (call).getPixelAt (0, 0), black);   // drawn without a fault
    // Centred, the display face's text is the by-hand line moved as a whole.
    const auto centred = q85test::boxDifferingFrom (draw (calls[1]), black);
    EXPECT_EQ (centred.getWidth(), q85test::boxDifferingFrom (byHand, black).getWidth());
}

TEST_F (Fonts, TheLastHolderResetsTheDesktopDefaultAndEmptiesTheCaches)
{
    // Holding the face here keeps it alive past the reset, so its reference count can still be
    // read at the end.
    const auto display = fonts->lookAndFeel().getDisplayTypeface();
    ASSERT_TRUE (fonts->lookAndFeel().isDesktopDefault());
    EXPECT_EQ (resolved (juce::Font (14.0f)).get(), display.get());
    // Measuring one character in one font stores one key. The cache is a single instance for the
    // process, so the count of 1 also relies on earlier tests having left it empty.
    q85p::glyphAdvance (juce::Font (14.0f), "A");
    EXPECT_EQ (q85p::GlyphAdvanceCache::instance().numKeys(), 1);

    fonts.reset();

    EXPECT_EQ (q85p::GlyphAdvanceCache::instance().numKeys(), 0);
    EXPECT_NE (resolved (juce::Font (14.0f)).get(), display.get());
    // A reference left behind in a font or typeface cache would make this 2 or more.
    EXPECT_EQ (display->getReferenceCount(), 1);   // nothing but this test holds the old face
}
