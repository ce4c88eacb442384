#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// Lets every open editor keep its own Palette while all painting reads the one sharedPalette:
// each editor registers as a palette owner with an action that copies its palette into the
// shared one, and a component that paints with palette colours first activates the palette of
// the editor it belongs to. Process-wide, message thread only.

/** One registered owner (an editor). */
struct PaletteOwner
{
    juce::Component* owner = nullptr;    // finds and removes its entries
    std::function<bool()> isAlive;       // true while the owner exists
    std::function<void()> activate;      // makes the owner's palette the current one
    void* key = nullptr;                 // the owner's most-derived address: what lookups compare
};

namespace q85p
{
    /** The registered owners, oldest first. */
    std::vector<PaletteOwner>& paletteOwners();

    /** Activates the newest live owner; empty while no owner is registered. */
    std::function<void()>& fallbackPaletteActivator();

    /** Whether help lines are on, for the browser's hints; empty until an editor sets it. */
    std::function<bool()>& helpLinesEnabledHook();

    /** Sets helpLinesEnabledHook to the process-wide help-line switch (the "tooltip_on" setting
        held by the processor); the hook holds no editor. */
    void installHelpLinesEnabledHook();

    /** Registers the owner, replacing an earlier entry of it; nothing for a null owner or an
        empty action. */
    void registerPaletteOwner (juce::Component* owner, std::function<void()> activate);

    /** Removes every entry of the owner; purges the registry when one was removed. */
    void unregisterPaletteOwner (juce::Component* owner);

    /** Erases the entries whose owner is gone and resets the fallback. */
    void purgePaletteOwners();

    /** Activates the palette of the first registered owner among the component and its
        parents, else runs the fallback. Safe with null. */
    void activatePaletteFor (juce::Component* component);
}
