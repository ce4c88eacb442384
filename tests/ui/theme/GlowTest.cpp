// The glow: the blur against hand-computed bytes, and when a cached glow is rendered again.

#include "support/UiTest.h"
#include "ui/theme/Glow.h"
#include "ui/theme/PhosphorTheme.h"
#include "ui/theme/TrackedText.h"

namespace
{
    // Each test gets its own fixture object, so `paints` starts at 0 and `cache` starts with
    // nothing rendered. Most tests draw through `g` or a picture of their own and then read the
    // cache's fields to see whether a glow was rendered, where and at what scale.
    class Glow : public q85test::UiTest
    {
    protected:
        // The image starts out fully transparent. An opaque white pixel is 255 in all four
        // premultiplied bytes, so every channel blurs alike and one number describes a pixel.
        static juce::Image pixelLine (int width, int height, std::initializer_list<juce::Point<int>> whitePixels)
        {
            juce::Image image (juce::Image::ARGB, width, height, true);
            for (const auto p : whitePixels)
                image.setPixelAt (p.x, p.y, juce::Colour (0xffffffff));
            return image;
        }

        // Every byte (premultiplied ARGB) of the pixel.
        static std::array<int, 4> bytesAt (const juce::Image& image, int x, int y)
        {
            // Four bytes are read per pixel, so the image has to be ARGB; a format with fewer
            // bytes per pixel would run into the next pixel.
            const juce::Image::BitmapData bits (image, juce::Image::BitmapData::readOnly);
            const auto* p = bits.getPixelPointer (x, y);
            return { p[0], p[1], p[2], p[3] };
        }

        static std::array<int, 4> all (int value) { return { value, value, value, value }; }

        // Each run of the painter adds one to `paints`, which is how the tests tell a reused glow
        // from a new one. The painter captures `this`, so it must not outlive the fixture.
        q85p::GlowPainter countingSquare (juce::Rectangle<float> area)
        {
            return [this, area] (juce::Graphics& g) {
                ++paints;
                g.setColour (juce::Colour (0xffffe14d));
                g.fillRect (area);
            };
        }

        // Members are initialised in the order they are declared, so the image has to stand before
        // the Graphics that draws into it.
        juce::Image target { juce::Image::ARGB, 400, 300, true };
        juce::Graphics g { target };
        GlowCache cache;
        int paints = 0;
    };
}

TEST_F (Glow, BoxSizesApproximateTheGaussian)
{
    struct Case { float sigma; std::array<int, 3> boxes; };
    // A box of width w has variance (w * w - 1) / 12, and variances add up over passes. For sigma
    // 4.5, three boxes of 9 give 3 * 80 / 12 = 20, close to 4.5 squared, 20.25. The widths are odd
    // so that each box is centred on a pixel.
    const Case cases[] = {
        { 4.5f, { 9, 9, 9 } }, { 8.0f, { 15, 15, 17 } }, { 12.0f, { 23, 23, 25 } }, { 3.0f, { 5, 5, 7 } },
        { 1.5f, { 3, 3, 3 } }, { 2.25f, { 3, 5, 5 } }, { 0.6f, { 1, 1, 3 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (q85p::blurBoxSizes (c.sigma), c.boxes) << "sigma " << c.sigma;

    struct Size { int size; float wide, tight; int margin; };
    // The margins listed are 2.5 times the wide sigma, rounded up: 11.25 becomes 12, then 20 and
    // 30. Size 7 has no values of its own and gets those of size 1.
    for (const auto& s : { Size { 1, 4.5f, 1.5f, 12 }, Size { 2, 8.0f, 3.0f, 20 }, Size { 3, 12.0f, 4.5f, 30 }, Size { 7, 4.5f, 1.5f, 12 } })
    {
        const auto sigmas = q85p::glowSigmas (s.size);
        EXPECT_EQ (sigmas.wide, s.wide);
        EXPECT_EQ (sigmas.tight, s.tight);
        EXPECT_EQ (sigmas.margin, s.margin) << "size " << s.size;
    }
}

TEST_F (Glow, BlurSpreadsASinglePixelAsComputedByHand)
{
    // Sigma 1.5: three boxes of radius 1 along a one-pixel-high line (no vertical passes).
    auto line = pixelLine (9, 1, { { 4, 0 } });
    // Each pass divides by 3 and drops the remainder. The first gives 85 85 85, the second 28 56
    // 85 56 28, and the third has (56 + 85 + 56) / 3 = 65 in the middle. Rounding to nearest would
    // give other bytes.
    q85p::blurImage (line, 1.5f);
    const int expected[] = { 0, 9, 28, 56, 65, 56, 28, 9, 0 };
    for (int x = 0; x < 9; ++x)
        EXPECT_EQ (bytesAt (line, x, 0), all (expected[x])) << "x " << x;

    // At an edge the pixels beyond count as zero, so it fades.
    auto edge = pixelLine (5, 1, { { 0, 0 } });
    // The divisor stays 3 at the edge: the passes give 85 85, then 56 56 28, then (0 + 56 + 56) /
    // 3 = 37 for the first pixel. Dividing by the pixels actually present would keep the edge
    // brighter.
    q85p::blurImage (edge, 1.5f);
    const int faded[] = { 37, 46, 28, 9, 0 };
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ (bytesAt (edge, x, 0), all (faded[x])) << "x " << x;

    // Sigma 0.6: one box of radius 1, across then down: a 3 x 3 square of 255 / 3 / 3.
    auto square = pixelLine (5, 5, { { 2, 2 } });
    q85p::blurImage (square, 0.6f);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
        {
            const bool inside = std::abs (x - 2) <= 1 && std::abs (y - 2) <= 1;
            EXPECT_EQ (bytesAt (square, x, y), all (inside ? 28 : 0)) << x << ", " << y;
        }

    // Below sigma 0.5 nothing changes.
    auto untouched = pixelLine (5, 5, { { 2, 2 } });
    q85p::blurImage (untouched, 0.4f);
    EXPECT_TRUE (q85test::imagesEqual (untouched, pixelLine (5, 5, { { 2, 2 } })));
}

TEST_F (Glow, RendersOncePerKeyAndArea)
{
    const juce::Rectangle<float> element (50, 50, 10, 10);
    // The cached picture is reused only while both the key and the glow area stay the same. A
    // reuse adds 1 to `paints` for the sharp element, and a new rendering adds 2.
    q85p::drawWithGlow (g, cache, 42, element, 1, countingSquare (element));
    EXPECT_EQ (paints, 2);   // the glow's picture, then the sharp element
    EXPECT_EQ (cache.key, 42u);
    // The square runs from 50 to 60 and size 1 has a margin of 12, so the area starts at 50 - 12 =
    // 38 and is 10 + 24 = 34 wide.
    EXPECT_EQ (cache.area, juce::Rectangle<int> (38, 38, 34, 34));
    // The two blurred layers are let go once they are combined, so only the composite keeps
    // memory.
    EXPECT_FALSE (cache.wide.isValid());
    EXPECT_FALSE (cache.tight.isValid());
    // The address of the pixel data identifies the rendered picture: the same address after the
    // next draw means it was kept.
    const auto* rendered = cache.composite.getPixelData();
    ASSERT_NE (rendered, nullptr);

    q85p::drawWithGlow (g, cache, 42, element, 1, countingSquare (element));
    EXPECT_EQ (paints, 3);
    EXPECT_EQ (cache.composite.getPixelData(), rendered);

    // A move by one pixel changes the glow area: rendered again under the same key.
    const auto moved = element.translated (1, 0);
    q85p::drawWithGlow (g, cache, 42, moved, 1, countingSquare (moved));
    EXPECT_EQ (paints, 5);
    EXPECT_EQ (cache.area, juce::Rectangle<int> (39, 38, 34, 34));

    q85p::drawWithGlow (g, cache, 43, moved, 1, countingSquare (moved));
    EXPECT_EQ (paints, 7);
    EXPECT_EQ (cache.key, 43u);

    cache.release();
    // Key and area are unchanged in the next draw, yet it has to render again because release()
    // dropped the picture.
    EXPECT_FALSE (cache.composite.isValid());
    q85p::drawWithGlow (g, cache, 43, moved, 1, countingSquare (moved));
    EXPECT_EQ (paints, 9);
}

TEST_F (Glow, LargeAreasBlurAtHalfResolutionAndHugeOnesNotAtAll)
{
    // The choice goes by pixel count: 20000 still renders at full size, 22500 at half. An odd side
    // is rounded up, so 151 gives 76 and the last column is not lost.
    struct Case { juce::Rectangle<int> area; float scale; int width, height; };
    const Case cases[] = {
        { { 0, 0, 150, 150 }, 0.5f, 75, 75 },     // 22500 pixels
        { { 0, 0, 100, 200 }, 1.0f, 100, 200 },   // 20000 pixels
        { { 5, 5, 151, 151 }, 0.5f, 76, 76 },
        { { 0, 0, 1, 1 }, 1.0f, 1, 1 },
    };
    for (const auto& c : cases)
    {
        // One cache serves all the cases, so each rendering has to replace the scale and size left
        // by the one before. For the 1 x 1 area, reduced (20) leaves nothing to paint, and a
        // picture is still made.
        q85p::renderGlow (cache, c.area, 4.5f, 1.5f, countingSquare (c.area.toFloat().reduced (20)));
        EXPECT_EQ (cache.scale, c.scale) << c.area.toString();
        EXPECT_EQ (cache.composite.getWidth(), c.width) << c.area.toString();
        EXPECT_EQ (cache.composite.getHeight(), c.height) << c.area.toString();
    }

    // Wider than 4096 pixels: sharp only, the cache untouched.
    GlowCache untouched;
    paints = 0;
    // With the margin of 12 on both sides the glow would be 5024 wide.
    const juce::Rectangle<float> wide (0, 10, 5000, 10);
    q85p::drawWithGlow (g, untouched, 7, wide, 1, countingSquare (wide));
    EXPECT_EQ (paints, 1);
    EXPECT_EQ (untouched.key, GlowCache::nothing);
    EXPECT_FALSE (untouched.composite.isValid());

    // Exactly 4096 wide still glows.
    const juce::Rectangle<float> widest (12, 10, 4096 - 24, 4);
    // 4072 plus twice the margin of 12 is exactly 4096, so the limit itself is allowed.
    q85p::drawWithGlow (g, untouched, 8, widest, 1, countingSquare (widest));
    EXPECT_EQ (untouched.area.getWidth(), 4096);
    EXPECT_TRUE (untouched.composite.isValid());
}

TEST_F (Glow, ADotGlowsAroundItsSharpShape)
{
    const juce::Colour colour (0xffffe14d);
    const auto image = q85test::paintPicture (120, 120, 1.0f, juce::Colour (0xff000000), [&] (juce::Graphics& pg) {
        // The dot spans 55 to 65 and its glow area 43 to 77, which is why the checks below look at
        // y 70 for the halo and y 80 for untouched background.
        q85p::drawGlowDot (pg, cache, { 60.0f, 60.0f }, 5.0f, colour, 1);
    });
    q85test::saveSnapshot (image);

    EXPECT_TRUE (q85test::pixelIs (image, 60, 60, colour.getARGB()));      // the sharp dot over its glow
    const auto halo = image.getPixelAt (60, 70);                           // 5 pixels outside the dot
    EXPECT_GT (halo.getRed(), 0);
    EXPECT_LT (halo.getRed(), colour.getRed());
    EXPECT_TRUE (q85test::pixelIs (image, 60, 80, 0xff000000));           // beyond the margin of 12
    EXPECT_TRUE (cache.area.contains (q85test::boxDifferingFrom (image, juce::Colour (0xff000000))));
}

TEST_F (Glow, HalfResolutionGlowsAreStretchedBackOverTheirArea)
{
    const juce::Colour colour (0xffffe14d);
    juce::Path ring;
    ring.addEllipse (100, 60, 150, 150);
    const auto image = q85test::paintPicture (400, 300, 1.0f, juce::Colour (0xff000000), [&] (juce::Graphics& pg) {
        q85p::drawGlowPath (pg, cache, 1, ring, colour, 8.0f, 2);
    });
    q85test::saveSnapshot (image);

    // The ring's 150 x 150 bounds alone are 22500 pixels, already a half-size case, and the stroke
    // and margin only add to that. Without the half scale the checks below would say nothing about
    // stretching.
    ASSERT_EQ (cache.scale, 0.5f);
    const auto painted = q85test::boxDifferingFrom (image, juce::Colour (0xff000000));
    EXPECT_TRUE (cache.area.contains (painted));
    // The stroke reaches 4 pixels beyond the path on each side, making the sharp ring 158 wide. A
    // width above 166 can only come from the glow.
    EXPECT_GT (painted.getWidth(), 150 + 2 * 8);   // the glow reaches past the stroke on every side
    EXPECT_GT (painted.getHeight(), 150 + 2 * 8);
}

TEST_F (Glow, TextGlowsInTheCurrentFontAndAnEmptyTextDrawsNothing)
{
    const PhosphorTheme theme;
    const auto colour = theme.colourAt (0.7f);
    // The font is set on the Graphics first because drawGlowText takes no font and uses the
    // current one.
    const auto drawText = [&] (const juce::String& text) {
        return q85test::paintPicture (200, 60, 1.0f, juce::Colour (0xff000000), [&] (juce::Graphics& pg) {
            pg.setFont (theme.font (30.0f));
            q85p::drawGlowText (pg, cache, text, 100.0f, 40.0f, 0.0f, colour, juce::Justification::horizontallyCentred);
        });
    };

    EXPECT_TRUE (q85test::boxDifferingFrom (drawText ({}), juce::Colour (0xff000000)).isEmpty());
    // Empty text returns before the cache is touched, so a glow held for other text would survive
    // it.
    EXPECT_EQ (cache.key, GlowCache::nothing);

    const auto glowing = drawText ("-3.0");
    q85test::saveSnapshot (glowing);
    // The same text, position and justification without the glow, as the reference for how far the
    // sharp letters reach.
    const auto sharp = q85test::paintPicture (200, 60, 1.0f, juce::Colour (0xff000000), [&] (juce::Graphics& pg) {
        pg.setFont (theme.font (30.0f));
        pg.setColour (colour);
        q85p::drawTrackedText (pg, "-3.0", 100.0f, 40.0f, 0.0f, juce::Justification::horizontallyCentred);
    });
    const auto glowBox = q85test::boxDifferingFrom (glowing, juce::Colour (0xff000000));
    const auto sharpBox = q85test::boxDifferingFrom (sharp, juce::Colour (0xff000000));
    EXPECT_TRUE (glowBox.contains (sharpBox.expanded (2)));
    EXPECT_NE (cache.key, GlowCache::nothing);

    // The same text again is not rendered again; another text is. The first picture is held, so
    // a new one cannot be given its freed memory and pass for it.
    const auto first = cache.composite;
    // Copied now because the draws below overwrite the cache's key.
    const auto firstKey = cache.key;
    drawText ("-3.0");
    EXPECT_EQ (cache.composite.getPixelData(), first.getPixelData());
    // The two texts differ in one character only, so the key has to depend on the content and not
    // just on the length.
    drawText ("-3.1");
    EXPECT_NE (cache.composite.getPixelData(), first.getPixelData());
    EXPECT_NE (cache.key, firstKey);
}
