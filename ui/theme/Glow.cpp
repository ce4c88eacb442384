/*
 * Gives text, paths and dots a soft halo: the element is painted off screen, blurred at two widths
 * and merged into one picture that lies under the sharp element. The text, path and dot functions
 * each build an area, a key and a painter for drawWithGlow, which calls renderGlow when the cache
 * no longer matches and then draws the stored picture. The painter runs a second time whenever the
 * halo is rendered, so it must draw the same thing each time, and the key must cover whatever
 * visibly alters the halo.
 */
#include "ui/theme/Glow.h"

#include "ui/theme/TrackedText.h"

#include <bit>
#include <cmath>
#include <vector>

// Leaves key and area as they are: the missing composite is enough to make drawWithGlow render
// again.
void GlowCache::release()
{
    wide = {};
    tight = {};
    composite = {};
}

namespace
{
    // One box-blur pass along a line of n pixels, step bytes apart, each of their channels on
    // its own: a running sum over 2r + 1 pixels, pixels outside the line counting as zero.
    void blurLine (juce::uint8* first, int n, int step, int channels, int r, std::vector<juce::uint8>& scratch)
    {
        // The line is copied first because the results overwrite the pixels that the running sum
        // still has to subtract.
        scratch.resize ((size_t) (n * channels));
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c)
                scratch[(size_t) (i * channels + c)] = first[i * step + c];

        const int width = 2 * r + 1;
        for (int c = 0; c < channels; ++c)
        {
            // Starts as the sum for pixel 0, which covers pixels 0 to r. With r = 1, pixel 0
            // becomes (p0 + p1) / 3: the divisor stays at the full width, so the picture fades out
            // at its edges.
            int sum = 0;
            for (int i = 0; i <= r && i < n; ++i)
                sum += scratch[(size_t) (i * channels + c)];
            for (int i = 0; i < n; ++i)
            {
                first[i * step + c] = (juce::uint8) (sum / width);
                if (i + r + 1 < n)
                    sum += scratch[(size_t) ((i + r + 1) * channels + c)];
                if (i - r >= 0)
                    sum -= scratch[(size_t) ((i - r) * channels + c)];
            }
        }
    }

    juce::Rectangle<int> nonNegative (juce::Rectangle<int> r)
    {
        return r.withSize (std::max (0, r.getWidth()), std::max (0, r.getHeight()));
    }

    juce::Rectangle<float> nonNegative (juce::Rectangle<float> r)
    {
        return r.withSize (std::max (0.0f, r.getWidth()), std::max (0.0f, r.getHeight()));
    }
}

namespace q85p
{
    constexpr std::uint64_t fnvPrime = 0x100000001b3ull;

    GlowKey& GlowKey::add (std::uint64_t word) noexcept
    {
        // Each word is mixed into the result so far, so the order of the add calls counts as well
        // as their values.
        value = (value ^ word) * fnvPrime;
        return *this;
    }

    GlowKey& GlowKey::add (juce::uint32 word) noexcept { return add ((std::uint64_t) word); }
    // Goes through 32 bits, so a negative number is not sign-extended: -1 adds 0xffffffff.
    GlowKey& GlowKey::add (int word) noexcept          { return add ((juce::uint32) word); }
    GlowKey& GlowKey::add (float word) noexcept        { return add (std::bit_cast<juce::uint32> (word)); }
    GlowKey& GlowKey::add (juce::Colour colour) noexcept { return add (colour.getARGB()); }

    GlowSigmas glowSigmas (int size) noexcept
    {
        // The margin is 2.5 wide sigmas rounded up, room for the halo to fade out: 8 gives 20, and
        // 4.5 gives 11.25 and so 12.
        const auto make = [] (float wide, float tight) { return GlowSigmas { wide, tight, (int) std::ceil (wide * 2.5f) }; };
        switch (size)
        {
            case 2:  return make (8.0f, 3.0f);
            case 3:  return make (12.0f, 4.5f);
            default: return make (4.5f, 1.5f);
        }
    }

    float physicalPixelScale (juce::Graphics& g)
    {
        return g.getInternalContext().getPhysicalPixelScaleFactor();
    }

    void drawWithGlow (juce::Graphics& g, GlowCache& cache, std::uint64_t key,
                       juce::Rectangle<float> elementArea, int size, const GlowPainter& painter)
    {
        const auto sigmas = glowSigmas (size);
        const auto glowArea = nonNegative (elementArea.getSmallestIntegerContainer().expanded (sigmas.margin));

        // An empty or oversized area skips the halo alone; the element itself is still painted
        // below.
        if (glowArea.getWidth() > 0 && glowArea.getHeight() > 0
            && glowArea.getWidth() <= largestGlow && glowArea.getHeight() <= largestGlow)
        {
            if (key != cache.key || glowArea != cache.area || ! cache.composite.isValid())
            {
                renderGlow (cache, glowArea, sigmas.wide, sigmas.tight, painter);
                cache.key = key;
                cache.area = glowArea;
            }
            drawGlowImage (g, cache, glowArea);
        }

        // Painted last so that the sharp element lies on top of its halo.
        painter (g);
    }

    void renderGlow (GlowCache& cache, juce::Rectangle<int> glowArea, float wideSigma, float tightSigma,
                     const GlowPainter& painter)
    {
        cache.release();
        const auto pixels = (juce::int64) glowArea.getWidth() * glowArea.getHeight();
        // Large halos are rendered at half size to save blurring work. The sigmas are scaled by
        // the same factor, so the halo looks equally wide once drawGlowImage stretches it back.
        const auto scale = pixels <= largestFullResolutionGlow ? 1.0f : 0.5f;
        const auto width = std::max ((int) std::ceil ((float) glowArea.getWidth() * scale), 1);
        const auto height = std::max ((int) std::ceil ((float) glowArea.getHeight() * scale), 1);

        juce::Image picture (juce::Image::ARGB, width, height, true);
        {
            juce::Graphics pg (picture);
            // Moves the area's corner to the picture's origin first and scales second, so painters
            // can go on using their usual coordinates.
            pg.addTransform (juce::AffineTransform::translation ((float) -glowArea.getX(), (float) -glowArea.getY())
                                 .scaled (scale));
            painter (pg);
        }

        cache.tight = picture;
        // Images share their pixels when assigned, so without a real copy both blurs would run
        // over the same picture.
        cache.wide = picture.createCopy();
        blurImage (cache.wide, wideSigma * scale);
        blurImage (cache.tight, tightSigma * scale);

        juce::Image composite (juce::Image::ARGB, width, height, true);
        {
            juce::Graphics cg (composite);
            // The wide blur goes underneath at 0.65 and the tight one over it at 0.8. Where both
            // are opaque the result is 0.8 + 0.2 * 0.65 = 0.93.
            cg.setOpacity (0.65f);
            cg.drawImageAt (cache.wide, 0, 0);
            cg.setOpacity (0.8f);
            cg.drawImageAt (cache.tight, 0, 0);
        }

        cache.composite = composite;
        cache.scale = scale;
        cache.wide = {};
        cache.tight = {};
    }

    // Three box blurs in a row come close to a Gaussian. The widths are odd so that each box
    // centres on a pixel, and m of them take the smaller width to bring the total spread near
    // sigma. For sigma 12 the root is 24.02, so w becomes 24 and then 23; m is -144 / -96 = 1.5,
    // rounded to 2, and the boxes are 23, 23 and 25.
    std::array<int, 3> blurBoxSizes (float sigma) noexcept
    {
        const auto s = (double) sigma;
        auto w = (int) std::floor (std::sqrt (4.0 * s * s + 1.0));
        if (w % 2 == 0)
            --w;
        const auto m = (int) std::round ((12.0 * s * s - 3.0 * w * w - 12.0 * w - 9.0) / (-4.0 * w - 4.0));
        std::array<int, 3> sizes {};
        for (int i = 0; i < 3; ++i)
            sizes[(size_t) i] = i < m ? w : w + 2;
        return sizes;
    }

    void blurImage (juce::Image& image, float sigma)
    {
        if (sigma < 0.5f || ! image.isValid())
            return;

        const juce::Image::BitmapData bits (image, juce::Image::BitmapData::readWrite);
        const int channels = bits.pixelStride;
        std::vector<juce::uint8> scratch;

        for (const int boxSize : blurBoxSizes (sigma))
        {
            const int radius = (boxSize - 1) / 2;
            // A box of one pixel would change nothing.
            if (radius < 1)
                continue;
            // Rows first, then columns, which together blur in both directions. A line of one
            // pixel is left out, as blurring it against the zeros outside would just dim it.
            if (bits.width > 1)
                for (int y = 0; y < bits.height; ++y)
                    blurLine (bits.getLinePointer (y), bits.width, bits.pixelStride, channels, radius, scratch);
            if (bits.height > 1)
                for (int x = 0; x < bits.width; ++x)
                    blurLine (bits.getPixelPointer (x, 0), bits.height, bits.lineStride, channels, radius, scratch);
        }
    }

    void drawGlowImage (juce::Graphics& g, const GlowCache& cache, juce::Rectangle<int> glowArea)
    {
        if (! cache.composite.isValid() || g.isClipEmpty() || ! g.getClipBounds().intersects (glowArea))
            return;

        // Restores the caller's colour and opacity afterwards; full opacity is set because image
        // drawing would otherwise take on the caller's.
        const juce::Graphics::ScopedSaveState saved (g);
        g.setOpacity (1.0f);
        if (cache.scale < 1.0f)
            g.drawImage (cache.composite, glowArea.toFloat(), juce::RectanglePlacement::stretchToFit);
        else
            g.drawImageAt (cache.composite, glowArea.getX(), glowArea.getY());
    }

    void drawGlowText (juce::Graphics& g, GlowCache& cache, const juce::String& text, float x, float baselineY,
                       float tracking, juce::Colour colour, int justificationFlags)
    {
        if (text.isEmpty())
            return;

        const auto font = g.getCurrentFont();
        const auto width = trackedTextWidth (font, text, tracking);
        const auto left = trackedTextLeft (x, width, justificationFlags);
        const auto height = font.getHeight();
        // Reaches one font height above the baseline and 0.35 below it for descenders: 30 and 10.5
        // units at height 30.
        const juce::Rectangle<float> area (left - 2.0f, baselineY - height, width + 4.0f, 1.35f * height);

        // Position is part of the key because the text is baked into the picture at its place. The
        // plain 1 is the glow size passed to drawWithGlow.
        const auto key = GlowKey ((std::uint64_t) text.hashCode64())
                             .add (colour).add (x).add (baselineY).add (height).add (tracking)
                             .add (justificationFlags).add (1).add (font.getStyleFlags())
                             .add ((std::uint64_t) font.getTypefaceName().hashCode64())
                             .add (physicalPixelScale (g))
                             .get();

        drawWithGlow (g, cache, key, area, 1, [&] (juce::Graphics& pg) {
            // The off-screen picture has a context of its own, so the caller's font has to be set
            // there again.
            pg.setFont (font);
            pg.setColour (colour);
            drawTrackedText (pg, text, x, baselineY, tracking, justificationFlags);
        });
    }

    void drawGlowPath (juce::Graphics& g, GlowCache& cache, std::uint64_t key, const juce::Path& path,
                       juce::Colour colour, float strokeWidth, int size)
    {
        const auto area = nonNegative (path.getBounds().expanded (strokeWidth));
        // The path itself is not hashed: the caller's key has to change whenever its shape does,
        // or the old halo stays.
        const auto glowKey = GlowKey (key).add (colour).add (strokeWidth).add (size).add (physicalPixelScale (g)).get();

        drawWithGlow (g, cache, glowKey, area, size, [&] (juce::Graphics& pg) {
            pg.setColour (colour);
            pg.strokePath (path, juce::PathStrokeType (strokeWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        });
    }

    void drawGlowDot (juce::Graphics& g, GlowCache& cache, juce::Point<float> centre, float radius,
                      juce::Colour colour, int size)
    {
        const juce::Rectangle<float> area (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
        // Position, radius, colour and size describe a dot in full, so no key is asked of the
        // caller.
        const auto key = GlowKey().add (centre.x).add (centre.y).add (radius).add (colour).add (size)
                                  .add (physicalPixelScale (g)).get();

        drawWithGlow (g, cache, key, area, size, [&] (juce::Graphics& pg) {
            pg.setColour (colour);
            pg.fillEllipse (area);
        });
    }
}
