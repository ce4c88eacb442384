#pragma once

#include "processor/ABSlots.h"
#include "ui/theme/Glow.h"
#include "ui/theme/LAFs.h"
#include "ui/theme/PhosphorTheme.h"
#include "ui/theme/UtilityRow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The title strip across the top of the editor: the title, the channel format, the A/B toggle,
    the copy button and the "Menu" button. It does no A/B work: it reads the processor's slots
    for its labels and reports clicks to the editor. Laid out in its own 700 x 80 units.
    Message thread only; the slots are read without the processor lock, as the A/B operations
    that change them run on the message thread too. */
class TarvTopStrip : public juce::Component,
                     public PhosphorTheme::Listener
{
public:
    /** The A/B toggle: a text button with hover help, on while slot A is shown. */
    class ABToggleButton : public PhosphorTextButton
    {
    public:
        using PhosphorTextButton::PhosphorTextButton;
    };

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

    /** Whether the dot between the copy and "Menu" buttons shows: both slots hold values and
        they differ. */
    bool slotsDiffer() const;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    void themeChanged() override { repaint(); }

    // The buttons, for the editor's layout checks and for tests.
    ABToggleButton& getABButton() noexcept         { return abButton; }
    PhosphorTextButton& getCopyButton() noexcept   { return copyButton; }
    PhosphorMenuButton& getMenuButton() noexcept   { return menuButton; }

private:
    void reportHoverAt (juce::Point<float> position);
    void report (const juce::String& text);

    PhosphorTheme& theme;
    ABSlots& slots;

    // The looks are declared before the buttons, so they outlive them.
    LAFs::ButtonLAF abLook { LAFs::ButtonLAF::abSplit, &theme };
    LAFs::ButtonLAF copyLook { LAFs::ButtonLAF::copy, &theme };
    LAFs::ButtonLAF menuLook { LAFs::ButtonLAF::menu, &theme };
    ABToggleButton abButton;
    PhosphorTextButton copyButton;
    PhosphorMenuButton menuButton;

    juce::String channelFormat { "-" };
    GlowCache titleGlow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarvTopStrip)
};

namespace q85p
{
    /** True when the maps differ in size, in any key, or in any value, compared exactly (a NaN
        on either side counts as different). */
    bool valueMapsDiffer (const ParameterValueMap& a, const ParameterValueMap& b);
}
