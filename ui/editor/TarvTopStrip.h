#pragma once

#include "processor/ABSlots.h"
#include "ui/theme/PhosphorTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The title strip across the top of the editor: the title, the channel format, the A/B toggle,
    the copy button and the "Menu" button. It does no A/B work: it reads the processor's slots
    for its labels and reports clicks to the editor. Laid out in its own 700 x 80 units.
    Message thread only. */
class TarvTopStrip : public juce::Component,
                     public PhosphorTheme::Listener
{
public:
    TarvTopStrip (PhosphorTheme& theme, ABSlots& slots);
    ~TarvTopStrip() override;

    /** Hover help for the editor's help line; an empty text clears it. */
    std::function<void (const juce::String&)> onHelp;
    /** The "Menu" button was clicked. */
    std::function<void()> onMenu;
    /** The A/B toggle was clicked; the slot to switch to, 0 (A) or 1 (B). */
    std::function<void (int)> onSwitchSlot;
    /** The copy button was clicked. */
    std::function<void()> onCopy;

    /** Labels the toggle and the copy button from the active slot; repaints. */
    void updateCopyButton();

    /** The text after the title; repaints only on a change. */
    void setChannelFormat (const juce::String& text);
    const juce::String& getChannelFormat() const noexcept { return channelFormat; }

    /** Where the "Menu" button sits, in the strip's coordinates (the help menu hangs from it). */
    juce::Rectangle<int> getMenuButtonBounds() const;

    void themeChanged() override { repaint(); }

private:
    PhosphorTheme& theme;
    ABSlots& slots;
    juce::String channelFormat { "-" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarvTopStrip)
};
