// The editor's size: the width it opens with, the limits of the display it is on, a width that
// a restored state brings, the width handed back to the host, and the default for new instances.

#include "ui/editor/PluginEditor.h"

#include "platform/Clock.h"
#include "presets/BankFolder.h"
#include "shared/NumberText.h"
#include "shared/ParameterIds.h"
#include "ui/editor/DisplayForComponent.h"

#include <cmath>

namespace
{
    /** Nearest integer, halves to even (the default rounding of floating-point arithmetic). */
    int roundHalfToEven (double value)
    {
        return (int) std::nearbyint (value);
    }

    double heightForWidth (double width) { return width * PluginEditor::designHeight / PluginEditor::designWidth; }
    double widthForHeight (double height) { return height * PluginEditor::designWidth / PluginEditor::designHeight; }
}

std::optional<juce::Rectangle<int>> PluginEditor::displayUserArea() const
{
    if (const auto* display = q85p::displayForComponent (*this))
        return display->userArea;
    return std::nullopt;
}

int PluginEditor::readStoredWidth() const
{
    int width = 0;
    {
        const juce::ScopedLock lock (processor.processorLock);
        width = q85p::readIntegerText (processor.valueTreeState.state.getProperty (q85p::ids::windowWidth).toString());
    }
    if (width < 1)
        width = q85p::readIntegerText (processor.getExtraValue (q85p::ids::windowWidth));
    if (width < 1)
        width = q85p::readDefaultWindowWidth();
    if (width < 1)
        width = defaultWidth;
    return juce::jmax (width, minimumWidth);
}

juce::Rectangle<int> PluginEditor::sizeForWidth (int wanted)
{
    // The constrainer holds the limits updateSizeLimits took from the display (JUCE always
    // leaves the editor one).
    double maxWidth = maximumWidth, maxHeight = maximumHeight;
    if (const auto* constrainer = getConstrainer())
    {
        maxWidth = constrainer->getMaximumWidth();
        maxHeight = constrainer->getMaximumHeight();
    }

    const int firstWidth = maxWidth < wanted ? (int) maxWidth : wanted;
    int width = firstWidth;
    int height = roundHalfToEven (heightForWidth (firstWidth));
    if (maxHeight < height)
    {
        height = (int) maxHeight;
        width = roundHalfToEven (widthForHeight (maxHeight));
    }
    return { 0, 0, width, height };
}

void PluginEditor::updateSizeLimits()
{
    // Without a display (a headless build step that makes the editor to describe it, say) the
    // fixed limits keep the editor resizable.
    const auto area = displayUserArea();
    displayArea = area.value_or (juce::Rectangle<int>());

    float maxWidth = (float) maximumWidth, maxHeight = (float) maximumHeight;
    if (area.has_value())
    {
        maxWidth = juce::jmin (displayShare * (float) area->getWidth(), (float) maximumWidth);
        maxHeight = juce::jmin (displayShare * (float) area->getHeight(), (float) maximumHeight);
    }
    const int maxW = (int) maxWidth, maxH = (int) maxHeight;
    const int minW = (int) juce::jmin ((float) minimumWidth, maxWidth);
    const int minH = (int) juce::jmin ((float) minimumHeight, maxHeight);

    // As JUCE's own limits would: resizable unless there is no room, constrained at once.
    sizeConstrainer.setSizeLimits (minW, minH, maxW, maxH);
    setResizable (minW != maxW || minH != maxH, true);
    setBoundsConstrained (getBounds());

    int width = getWidth(), height = getHeight();
    if (width >= 1 && width > maxW)
    {
        width = maxW;
        height = (int) heightForWidth (maxW);
        if (height > maxH)
        {
            height = maxH;
            width = (int) widthForHeight (maxH);
        }
    }
    else if (height > maxH)
    {
        height = maxH;
        width = (int) widthForHeight (maxH);
    }
    else
    {
        return;
    }
    setSize (width, height);
}

void PluginEditor::storeWindowWidth()
{
    const juce::ScopedLock lock (processor.processorLock);
    processor.valueTreeState.state.setProperty (q85p::ids::windowWidth, getWidth(), nullptr);
}

void PluginEditor::moved()
{
    // Hosts embed the editor as a child, so this rarely comes; the size timer looks too.
    if (const auto area = displayUserArea(); area.has_value() && *area != displayArea)
        updateSizeLimits();
}

bool PluginEditor::isRoundingResize (juce::Rectangle<int> size) const
{
    const double referenceWidth = referenceSize.getWidth(), referenceHeight = referenceSize.getHeight();
    const double ratio = referenceWidth / (referenceHeight >= 2 ? referenceHeight : 1.0);
    return std::ceil (ratio) + 1 >= std::abs (referenceWidth - size.getWidth())
        && std::ceil (1.0 / ratio) + 1 >= std::abs (referenceHeight - size.getHeight());
}

void PluginEditor::followRestoredWidth()
{
    const int restored = processor.restoredWidth.load();
    if (restored <= 0 || referenceSize.getWidth() <= 0 || referenceSize.getHeight() <= 0)
        return;
    // Elapsed times are unsigned differences, right across a wrap of the counter.
    if (platform::millisecondCounter() - openedAtMs > openingWindowMs || ! isRoundingResize (getLocalBounds()))
        return;

    const auto size = sizeForWidth (juce::jmax (restored, minimumWidth));
    if (size.getWidth() != referenceSize.getWidth())
        setSize (size.getWidth(), size.getHeight());
    referenceSize = { 0, 0, getWidth(), getHeight() };
    lastWidth = prevTickWidth = getWidth();
}

void PluginEditor::checkWindowSize()
{
    if (const auto area = displayUserArea(); area.has_value() && *area != displayArea)
        updateSizeLimits();

    // In the first two seconds a host rounds the size it was given; that is no change of ours.
    const int width = getWidth();
    if (platform::millisecondCounter() - openedAtMs <= openingWindowMs && isRoundingResize (getLocalBounds()))
        lastWidth = width;

    // A width that held for a whole tick goes to the host, which keeps it with the session.
    if (width == prevTickWidth && width != lastWidth)
    {
        lastWidth = width;
        processor.hostStateDirty = true;
    }
    prevTickWidth = width;
}

bool PluginEditor::saveDefaultSize()
{
    storeWindowWidth();
    const bool stored = processor.session.storeDefaultWidth (getWidth());
    if (stored && bankBrowser != nullptr && bankBrowser->isVisible() && ! bankBrowser->isPanelShowing())
        bankBrowser->rescanBank();

    processor.hostStateDirty = true;
    return stored;
}
