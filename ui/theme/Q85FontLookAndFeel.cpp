#include "ui/theme/Q85FontLookAndFeel.h"

#include "ui/theme/DisplayTypeface.h"
#include "ui/theme/EmbeddedFonts.h"
#include "ui/theme/TrackedText.h"

namespace
{
    bool isItalicStyle (const juce::String& style)
    {
        return style.containsIgnoreCase ("Italic") || style.containsIgnoreCase ("Oblique");
    }

    // A face without glyphs: text laid out in it resolves nothing through any look-and-feel.
    struct BlankTypeface final : juce::CustomTypeface
    {
        BlankTypeface() { setCharacteristics ("Q85 blank", "Regular", 1.0f, L' '); }
        bool loadGlyphIfPossible (juce::juce_wchar character) override
        {
            addGlyph (character, {}, 0.0f);
            return true;
        }
    };

    // JUCE 7's Graphics keeps the last 128 laid-out texts of each of its four text calls, keyed
    // by font name, style and height: a text laid out before would keep the old face's glyph
    // positions. Drawing 128 other texts through each call pushes them all out.
    void evictLaidOutTexts()
    {
        constexpr int arrangementsKeptPerCall = 128;
        juce::Image scratch (juce::Image::ARGB, 1, 1, false);
        juce::Graphics g (scratch);
        g.setFont (juce::Font (juce::Typeface::Ptr (new BlankTypeface())));
        for (int i = 0; i < arrangementsKeptPerCall; ++i)
        {
            const juce::String text (i);
            g.drawSingleLineText (text, 0, 0);
            g.drawMultiLineText (text, 0, 0, 1);
            g.drawText (text, juce::Rectangle<float> (0.0f, 0.0f, 1.0f, 1.0f), juce::Justification::left, false);
            g.drawFittedText (text, 0, 0, 1, 1, juce::Justification::left, 1);
        }
    }

    // Every cache that holds typefaces resolved through the old default, or measures made with
    // them: JUCE's laid-out texts, typefaces and glyph images, and the glyph-advance cache.
    void emptyTypefaceCaches()
    {
        evictLaidOutTexts();
        juce::Typeface::clearTypefaceCache();
        q85p::GlyphAdvanceCache::instance().clear();
    }
}

Q85FontLookAndFeel::Q85FontLookAndFeel()
    : regular (q85p::makeDisplayTypeface()),
      italic (q85p::fonts::makeItalicTypeface())
{
    setDefaultSansSerifTypeface (regular);
}

Q85FontLookAndFeel::~Q85FontLookAndFeel()
{
    // Emptied first, so that what desktop components resolve while they hear of the change
    // comes from the new default.
    emptyTypefaceCaches();
    if (isDesktopDefault())
        juce::Desktop::getInstance().setDefaultLookAndFeel (nullptr);
}

juce::Typeface::Ptr Q85FontLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    const auto family = font.getTypefaceName();
    if (family == juce::Font::getDefaultSansSerifFontName())
        return isItalicStyle (font.getTypefaceStyle()) ? italic : regular;
    if (family == q85p::fonts::displayFamily)
        return regular;
    if (family == q85p::fonts::italicFamily)
        return italic;
    return LookAndFeel_V4::getTypefaceForFont (font);
}

void Q85FontLookAndFeel::makeDesktopDefault()
{
    if (isDesktopDefault())
        return;
    emptyTypefaceCaches();
    juce::Desktop::getInstance().setDefaultLookAndFeel (this);
}

bool Q85FontLookAndFeel::isDesktopDefault() const
{
    return &juce::LookAndFeel::getDefaultLookAndFeel() == this;
}

std::shared_ptr<Q85FontLookAndFeel> q85p::sharedFontLookAndFeel()
{
    static juce::SpinLock lock;
    static std::weak_ptr<Q85FontLookAndFeel> current;

    const juce::SpinLock::ScopedLockType held (lock);
    if (auto alive = current.lock())
        return alive;
    auto made = std::make_shared<Q85FontLookAndFeel>();
    current = made;
    return made;
}
