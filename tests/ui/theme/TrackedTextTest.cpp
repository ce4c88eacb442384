// Letter-spaced text: measuring, the advance cache and drawing at whole pixels.

#include "support/UiTest.h"
#include "ui/theme/PhosphorTheme.h"
#include "ui/theme/TrackedText.h"

#include <thread>

namespace
{
    class TrackedText : public q85test::UiTest
    {
    protected:
        // The cache is one instance for the whole process, so it is emptied before each test; the
        // key counts below hold only from an empty start.
        void SetUp() override
        {
            UiTest::SetUp();
            cache().clear();
        }

        static q85p::GlyphAdvanceCache& cache() { return q85p::GlyphAdvanceCache::instance(); }

        juce::Image draw (const std::function<void (juce::Graphics&)>& painter) const
        {
            return q85test::paintPicture (200, 40, 1.0f, black, [&] (juce::Graphics& g) {
                g.setFont (font);
                g.setColour (white);
                painter (g);
            });
        }

        // Members are initialised in the order they are declared, so the theme has to stand before
        // the font that is made from it.
        PhosphorTheme theme;
        juce::Font font = theme.font (13.0f);
        const juce::Colour black { 0xff000000 }, white { 0xffffffff };
    };
}

TEST_F (TrackedText, WidthsCountAdvancesTrackingAndTrailingBlanks)
{
    const auto a = q85p::glyphAdvance (font, "A");
    const auto b = q85p::glyphAdvance (font, "B");
    ASSERT_GT (a, 0.0f);

    // Tracking goes between characters and not after the last one: two characters have one gap of
    // 4, one character has none, and empty text is 0 wide.
    EXPECT_FLOAT_EQ (q85p::trackedTextWidth (font, "AB", 4.0f), a + b + 4.0f);
    EXPECT_FLOAT_EQ (q85p::trackedTextWidth (font, "A", 4.0f), a);
    EXPECT_FLOAT_EQ (q85p::trackedTextWidth (font, "", 4.0f), 0.0f);
    EXPECT_FLOAT_EQ (q85p::glyphAdvance (font, ""), 0.0f);
    EXPECT_GT (q85p::measureTextWidth (font, "AB  "), q85p::measureTextWidth (font, "AB"));
    EXPECT_FLOAT_EQ (q85p::measureTextWidth (font, "A"), a);

    // Non-ASCII characters are measured one code point at a time.
    const auto arrow = juce::String::fromUTF8 ("\xe2\x86\x92");
    EXPECT_FLOAT_EQ (q85p::trackedTextWidth (font, "A" + arrow, 1.0f), a + q85p::glyphAdvance (font, arrow) + 1.0f);
}

TEST_F (TrackedText, AdvancesAreCachedPerFontAndText)
{
    q85p::glyphAdvance (font, "A");
    q85p::glyphAdvance (font, "A");
    EXPECT_EQ (cache().numKeys(), 1);
    q85p::glyphAdvance (font, "B");
    q85p::glyphAdvance (font.withHeight (20.0f), "A");
    q85p::glyphAdvance (font.boldened(), "A");
    EXPECT_EQ (cache().numKeys(), 4);

    // A system face of the same height and style shares the key and keeps its own advance.
    const juce::Font other ("DejaVu Sans", font.getHeight(), juce::Font::plain);
    // The key does not tell the two faces apart, and the checks below depend on that. Each font is
    // measured twice, so the second round shows that storing the other face's advance did not
    // overwrite the first.
    ASSERT_EQ (q85p::GlyphAdvanceCache::keyFor (other, "W"), q85p::GlyphAdvanceCache::keyFor (font, "W"));
    const auto ours = q85p::glyphAdvance (font, "W");
    const auto theirs = q85p::glyphAdvance (other, "W");
    EXPECT_NE (ours, theirs);
    EXPECT_FLOAT_EQ (q85p::glyphAdvance (font, "W"), ours);
    EXPECT_FLOAT_EQ (q85p::glyphAdvance (other, "W"), theirs);
    EXPECT_FLOAT_EQ (theirs, q85p::measureTextWidth (other, "W"));
    // Two entries for "W" sit under one key, so the count rises by one from 4 and not by two.
    EXPECT_EQ (cache().numKeys(), 5);
}

TEST_F (TrackedText, TheCacheHoldsAtMost4096KeysAndEmptiesForTheNext)
{
    // The loop is bounded by the number of keys and not by i, so heights that happened to share a
    // key would just take more rounds.
    for (int i = 0; cache().numKeys() < q85p::GlyphAdvanceCache::maxKeys; ++i)
        cache().store (font.withHeight (10.0f + (float) i * 0.01f), "A", 1.0f);
    ASSERT_EQ (cache().numKeys(), 4096);

    // More entries under a key already held do not count as keys.
    cache().store (juce::Font ("DejaVu Sans", 10.0f, juce::Font::plain), "A", 2.0f);
    EXPECT_EQ (cache().numKeys(), 4096);
    EXPECT_FLOAT_EQ (cache().find (font.withHeight (10.0f), "A"), 1.0f);

    // The loop stored nothing but "A", so "Z" is a new key. With the cache full, it is emptied
    // first and then holds this one entry; find answers a missing entry with a negative number.
    const auto advance = q85p::glyphAdvance (font, "Z");
    EXPECT_EQ (cache().numKeys(), 1);
    EXPECT_FLOAT_EQ (cache().find (font, "Z"), advance);
    EXPECT_LT (cache().find (font.withHeight (10.0f), "A"), 0.0f);
}

TEST_F (TrackedText, MeasuringOffTheMessageThreadLeavesTheCacheAlone)
{
    // Starts at a value no width can have, so a thread that failed to write it would be noticed.
    // The join comes before the read, which makes the other thread's write visible here.
    float measured = -1.0f;
    std::thread other ([&] { measured = q85p::glyphAdvance (font, "Q"); });
    other.join();

    EXPECT_FLOAT_EQ (measured, q85p::measureTextWidth (font, "Q"));
    EXPECT_EQ (cache().numKeys(), 0);
}

TEST_F (TrackedText, JustificationPlacesTheTextAroundX)
{
    const auto width = q85p::trackedTextWidth (font, "AB", 4.0f);
    const auto leftAligned = [&] (float left) {
        return draw ([&] (juce::Graphics& g) { q85p::drawTrackedText (g, "AB", left, 30.0f, 4.0f, juce::Justification::left); });
    };
    const auto centred = draw ([&] (juce::Graphics& g) {
        q85p::drawTrackedText (g, "AB", 100.0f, 30.0f, 4.0f, juce::Justification::horizontallyCentred);
    });
    const auto rightAligned = draw ([&] (juce::Graphics& g) {
        q85p::drawTrackedText (g, "AB", 100.0f, 30.0f, 4.0f, juce::Justification::right);
    });
    // Left-aligned drawings serve as the reference: centred text must start half its width before
    // x, and right-aligned text its whole width before x.
    EXPECT_TRUE (q85test::imagesEqual (centred, leftAligned (100.0f - width / 2.0f)));
    EXPECT_TRUE (q85test::imagesEqual (rightAligned, leftAligned (100.0f - width)));

    // One character is centred on x with no tracking.
    const auto one = draw ([&] (juce::Graphics& g) {
        // If a gap were counted after the single letter, the tracking of 9 would push it 4.5 to
        // the left.
        q85p::drawTrackedText (g, "A", 100.0f, 30.0f, 9.0f, juce::Justification::horizontallyCentred);
    });
    EXPECT_TRUE (q85test::imagesEqual (one, draw ([&] (juce::Graphics& g) {
        q85p::drawTrackedText (g, "A", 100.0f - q85p::glyphAdvance (font, "A") / 2.0f, 30.0f, 0.0f, juce::Justification::left);
    })));

    const auto empty = draw ([&] (juce::Graphics& g) {
        q85p::drawTrackedText (g, "", 100.0f, 30.0f, 4.0f, juce::Justification::horizontallyCentred);
    });
    EXPECT_TRUE (q85test::boxDifferingFrom (empty, black).isEmpty());
}

TEST_F (TrackedText, EachCharacterIsDrawnAtWholePixelsWhileThePenKeepsItsFraction)
{
    // With a fractional step the second letter lands where the rounded running x says, not at
    // the first letter's rounded position plus a rounded step.
    const auto advance = q85p::glyphAdvance (font, "I");
    const auto tracking = 0.45f;
    const auto x = 10.3f;
    const auto tracked = draw ([&] (juce::Graphics& g) { q85p::drawTrackedText (g, "III", x, 30.4f, tracking, 0); });
    // With an advance of 7, say, the step is 7.45 and the letters start at 10.3, 17.75 and 25.2,
    // drawn at 10, 18 and 25; adding rounded steps of 7 would give 10, 17 and 24.
    const auto byHand = draw ([&] (juce::Graphics& g) {
        for (int i = 0; i < 3; ++i)
            g.drawSingleLineText ("I", juce::roundToInt (x + (float) i * (advance + tracking)), 30);
    });
    EXPECT_TRUE (q85test::imagesEqual (tracked, byHand));
    q85test::saveSnapshot (tracked);
}

TEST_F (TrackedText, DashedRuleStartsWithADash)
{
    const auto image = q85test::paintPicture (30, 11, 1.0f, black, [] (juce::Graphics& g) {
        q85p::drawDashedRule (g, juce::Colour (0xffffe14d), 0.0f, 30.0f, 5.5f, 2.0f, 4.0f, 1.0f);
    });
    // Two on and four off repeat every 6 pixels, so dashes start at 0, 6, 12, 18 and 24. A rule 1
    // thick centred on y 5.5 fills pixel row 5 exactly.
    for (const int x : { 0, 1, 6, 7, 12, 13 })
        EXPECT_TRUE (q85test::pixelIs (image, x, 5, 0xffffe14d)) << "dash at " << x;
    for (const int x : { 2, 3, 4, 5, 8, 11 })
        EXPECT_TRUE (q85test::pixelIs (image, x, 5, 0xff000000)) << "gap at " << x;
    // The last dash covers pixels 24 and 25, and the next would start at 30, where the rule ends;
    // hence a box 26 wide.
    EXPECT_TRUE (q85test::boxIs (image, juce::Colour (0xff000000), { 0, 5, 26, 1 }));
}
