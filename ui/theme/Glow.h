#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <limits>

// A soft phosphor glow under bright elements: a wide and a tight blurred copy of the element,
// kept in the element's GlowCache and rebuilt only when what it shows changes. Message thread
// only (painting).

/** The finished glow of one element; owned by value by the control that draws it. */
struct GlowCache
{
    static constexpr std::uint64_t nothing = std::numeric_limits<std::uint64_t>::max();

    juce::Image wide, tight;              // exist only while a glow is rendered
    juce::Image composite;                // what is drawn; empty until the first render
    float scale = 1.0f;                   // 0.5 when rendered at half resolution
    juce::Rectangle<int> area;            // the glow area, in the caller's coordinates
    std::uint64_t key = nothing;          // what was rendered

    /** Drops the three images. */
    void release();
};

namespace q85p
{
    using GlowPainter = std::function<void (juce::Graphics&)>;

    /** A glow key: FNV-1a style, (key XOR word) x 0x100000001b3 for each word in order. Floats
        enter as their 32-bit patterns, colours as ARGB. */
    class GlowKey
    {
    public:
        static constexpr std::uint64_t offsetBasis = 0xcbf29ce484222325ull;

        explicit GlowKey (std::uint64_t seed = offsetBasis) noexcept : value (seed) {}

        GlowKey& add (std::uint64_t word) noexcept;   // a 64-bit value as one word
        GlowKey& add (juce::uint32 word) noexcept;
        GlowKey& add (int word) noexcept;
        GlowKey& add (float word) noexcept;
        GlowKey& add (juce::Colour colour) noexcept;

        std::uint64_t get() const noexcept { return value; }

    private:
        std::uint64_t value;
    };

    /** The two blur sigmas and the margin around the element, by glow size: 2 for the 0 dBFS
        marker, 3 for the signal arc, anything else for text, rings, dots and small marks. */
    struct GlowSigmas
    {
        float wide, tight;
        int margin;   // ceil (wide x 2.5)
    };
    GlowSigmas glowSigmas (int size) noexcept;

    /** Glows wider or higher than this many pixels are not drawn. */
    inline constexpr int largestGlow = 4096;
    /** Glow areas of more pixels than this are blurred at half resolution. */
    inline constexpr int largestFullResolutionGlow = 20000;

    /** The context's physical pixel scale, part of every glow key. */
    float physicalPixelScale (juce::Graphics& g);

    /** Draws the element's glow (rendered again when the key or the glow area changed), then
        the sharp element with the painter. */
    void drawWithGlow (juce::Graphics& g, GlowCache& cache, std::uint64_t key,
                       juce::Rectangle<float> elementArea, int size, const GlowPainter& painter);

    /** Renders the painter's picture of the glow area, blurred wide and tight, into the cache. */
    void renderGlow (GlowCache& cache, juce::Rectangle<int> glowArea, float wideSigma, float tightSigma,
                     const GlowPainter& painter);

    /** The three box widths whose successive box blurs approximate a Gaussian of this sigma. */
    std::array<int, 3> blurBoxSizes (float sigma) noexcept;

    /** Blurs an image in place, each byte of a pixel on its own; integer running sums, pixels
        outside the image count as zero. Sigma below 0.5 leaves it unchanged. */
    void blurImage (juce::Image& image, float sigma);

    /** Draws the cache's composite over the glow area. */
    void drawGlowImage (juce::Graphics& g, const GlowCache& cache, juce::Rectangle<int> glowArea);

    /** Tracked text with a size-1 glow, in the context's current font. */
    void drawGlowText (juce::Graphics& g, GlowCache& cache, const juce::String& text, float x, float baselineY,
                       float tracking, juce::Colour colour, int justificationFlags);

    /** A path stroked with curved joints and rounded ends, with a glow. */
    void drawGlowPath (juce::Graphics& g, GlowCache& cache, std::uint64_t key, const juce::Path& path,
                       juce::Colour colour, float strokeWidth, int size);

    /** A filled dot with a glow. */
    void drawGlowDot (juce::Graphics& g, GlowCache& cache, juce::Point<float> centre, float radius,
                      juce::Colour colour, int size);
}
