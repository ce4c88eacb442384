/*
 * Picks the display that sizes are measured against, trying the component, then the mouse, then
 * the main display. An override short-circuits all of that: its constructor points a file-wide
 * pointer at its own member and its destructor clears it, so the answer changes for every caller
 * at once.
 */
#include "ui/editor/DisplayForComponent.h"

namespace q85p
{
namespace
{
    // The stand-in display a test installed: null for none installed, else what to answer.
    const std::optional<juce::Displays::Display>* overrideDisplay = nullptr;
}

    const juce::Displays::Display* displayForComponent (const juce::Component& component)
    {
        // Two levels: a null pointer means no override, while a set pointer to an empty optional
        // means an override that answers with no display.
        if (overrideDisplay != nullptr)
            return overrideDisplay->has_value() ? &**overrideDisplay : nullptr;

        const auto& displays = juce::Desktop::getInstance().getDisplays();
        if (displays.displays.isEmpty())
            return nullptr;   // no window server: JUCE has no main display either

        if (component.isShowing() && ! component.getScreenBounds().isEmpty())
            if (const auto* display = displays.getDisplayForRect (component.getScreenBounds()))
                return display;

        const auto mouse = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
        if (const auto* display = displays.getDisplayForPoint (mouse))
            return display;

        return displays.getPrimaryDisplay();
    }

    ScopedDisplayOverride::ScopedDisplayOverride (std::optional<juce::Displays::Display> displayToUse)
        : display (std::move (displayToUse))
    {
        // Overrides do not nest, as the destructor resets to null and not to a previous one.
        jassert (overrideDisplay == nullptr);
        overrideDisplay = &display;
    }

    ScopedDisplayOverride::~ScopedDisplayOverride()
    {
        overrideDisplay = nullptr;
    }

    void ScopedDisplayOverride::set (std::optional<juce::Displays::Display> displayToUse)
    {
        // The file-wide pointer already leads to this member, so assigning it is enough.
        display = std::move (displayToUse);
    }

    juce::Displays::Display ScopedDisplayOverride::withUserArea (juce::Rectangle<int> userArea)
    {
        juce::Displays::Display display {};
        display.isMain = true;
        display.totalArea = display.userArea = userArea;
        display.scale = 1.0;
        display.dpi = 96.0;
        return display;
    }
}
