#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace q85p
{
    /** The display whose area holds the component: for a showing component with a size, the one
        holding its screen bounds; else the one holding (or nearest to) the mouse; else the main
        display. Null when there is no display at all (no window server). Message thread. */
    const juce::Displays::Display* displayForComponent (const juce::Component& component);

    /** While it lives, displayForComponent answers with this display for every component, or
        with none (nullopt), whatever the window server has, so that sizes can be checked against
        a display of a known size, or without one. Message thread; one at a time. */
    class ScopedDisplayOverride
    {
    public:
        explicit ScopedDisplayOverride (std::optional<juce::Displays::Display> display);
        ~ScopedDisplayOverride();

        /** Another display from now on, as when the window moves to another monitor. */
        void set (std::optional<juce::Displays::Display> display);

        /** A main display with this user area (and total area). */
        static juce::Displays::Display withUserArea (juce::Rectangle<int> userArea);

        ScopedDisplayOverride (const ScopedDisplayOverride&) = delete;
        ScopedDisplayOverride& operator= (const ScopedDisplayOverride&) = delete;

    private:
        std::optional<juce::Displays::Display> display;
    };
}
