#pragma once

#include "ui/theme/PhosphorTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The help line at the foot of the editor: one line of text that fades out and back in when it
    changes, under a dashed and a solid rule. Laid out in the editor's 700-wide units (700 x 42);
    mouse clicks pass through it to the editor. Message thread only. */
class TooltipStrip : public juce::Component,
                     public PhosphorTheme::Listener,
                     private juce::Timer
{
public:
    explicit TooltipStrip (PhosphorTheme& theme);
    ~TooltipStrip() override;

    /** Asks for a new line; an unchanged request is ignored. A change between two lines fades
        out (100 ms) and in (180 ms); a change to or from the empty line is immediate. */
    void setText (const juce::String& text);

    /** Shows a text at once, without a fade. */
    void resetTo (const juce::String& text);

    const juce::String& getRequested() const noexcept { return requested; }
    const juce::String& getShown() const noexcept     { return shown; }
    float getAlpha() const noexcept                   { return alpha; }
    bool isFading() const noexcept                    { return isTimerRunning(); }

    /** The text drawn: the theme face at height 14.927 (size 11), tracking 1, from x 40 on the
        baseline 32. */
    juce::Font textFont() const                       { return theme.font (textSize); }
    static constexpr float textSize = 11.0f, textTracking = 1.0f, textX = 40.0f, textBaseline = 32.0f;

    /** One fade step; the strip's own 10 ms timer calls it while a fade runs. */
    void timerCallback() override;

    void paint (juce::Graphics&) override;
    void themeChanged() override { repaint(); }

private:
    void showAtOnce (const juce::String& text);

    PhosphorTheme& theme;
    juce::String requested, shown, target;
    float alpha = 1.0f;
    bool fadingOut = false;
    bool hasText = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TooltipStrip)
};
