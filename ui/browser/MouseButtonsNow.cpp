/*
 * Answers whether a mouse button is down, from the installed probe if there is one, else from the
 * first JUCE mouse source that is dragging.
 */
#include "ui/browser/MouseButtonsNow.h"

namespace q85p
{
namespace
{
    std::function<MouseButtonPress()>& installedProbe()
    {
        // Built on first use, so no caller can meet it unconstructed.
        static std::function<MouseButtonPress()> probe;
        return probe;
    }
}

    MouseButtonPress mouseButtonPressNow()
    {
        if (const auto& probe = installedProbe())
            return probe();

        for (const auto& source : juce::Desktop::getInstance().getMouseSources())
            if (source.isDragging())
                return { true, source.getLastMouseDownTime() };
        return {};
    }

    void setMouseButtonProbe (std::function<MouseButtonPress()> probe)
    {
        installedProbe() = std::move (probe);
    }
}
