#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The process's shared look-and-feel that supplies the two embedded fonts: the display face as
    the default sans-serif face, the italic face for italic requests of that name. In JUCE 7 every
    font resolves its typeface through the Desktop's default look-and-feel only, never a
    component's, so this instance works only while it is that default. Message thread only. */
class Q85FontLookAndFeel : public juce::LookAndFeel_V4
{
public:
    Q85FontLookAndFeel();

    /** When this is the Desktop's default it stops being it; JUCE's typeface and glyph caches
        and the glyph-advance cache are emptied, so no font keeps a typeface of this one. */
    ~Q85FontLookAndFeel() override;

    /** The display face for the default sans-serif name (any style but italic) and for the
        family "VT323"; the italic face for italic default sans-serif and for "Inter"; anything
        else as LookAndFeel_V4 resolves it. A memory font cannot be found by its name, so the two
        families are mapped here (styles such as bold ask by name). */
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    /** Makes this the Desktop's default look-and-feel (which tells every desktop component) and
        empties the caches that hold typefaces resolved before. Nothing when it already is. */
    void makeDesktopDefault();

    bool isDesktopDefault() const;

    juce::Typeface::Ptr getDisplayTypeface() const noexcept { return regular; }
    juce::Typeface::Ptr getItalicTypeface() const noexcept  { return italic; }

private:
    juce::Typeface::Ptr regular, italic;
};

namespace q85p
{
    /** The process's Q85FontLookAndFeel: alive while some editor holds it, made anew when the
        next editor opens after all have closed. Any thread (a spin lock guards the holder). */
    std::shared_ptr<Q85FontLookAndFeel> sharedFontLookAndFeel();
}
