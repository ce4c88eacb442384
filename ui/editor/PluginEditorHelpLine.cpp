// The editor's help line: hover help, transient messages, the intro line, the strip's own hover
// and click, and the inline menu's openers (whose rows announce their help lines there).

#include "ui/editor/PluginEditor.h"

#include "platform/Clock.h"
#include "presets/GlobalSettings.h"
#include "ui/editor/HelpTexts.h"
#include "ui/theme/TrackedText.h"

#include <cmath>

namespace
{
    // A strip click up to and including 250 ms after the last recorded one is ignored: with that
    // one at 1000, a press at 1250 does nothing and one at 1251 goes on to the double-click test.
    constexpr juce::uint32 clickDebounceMs = 250;
    constexpr juce::uint32 doubleClickMs = 800;
    // Right limit for help text, in the same units as TooltipStrip::textX and the tracked text
    // width.
    constexpr float helpLineRight = 660.0f;

    /** True while now is before the deadline. The counter wraps every 49.7 days, so the two are
        compared by their signed difference, never as plain unsigned numbers. */
    bool isBefore (juce::uint32 now, juce::uint32 deadline) noexcept
    {
        // A deadline of 5 and a now of 0xFFFFFFFB differ by 10, so the time is still before it
        // although now is the larger number. Equal values give 0, which counts as expired. This
        // holds only while the two lie less than 2^31 ms, about 24.8 days, apart.
        return (juce::int32) (deadline - now) > 0;
    }
}

bool PluginEditor::helpLinesOn() const noexcept
{
    return PluginProcessor::tooltipsEnabled.load() != 0;
}

bool PluginEditor::isBeforeDeadline (juce::uint32 now) const noexcept
{
    // The 0 test has to come first: measured against a deadline of 0, any counter value above 2^31
    // would look like a message still showing.
    return messageDeadline != 0 && isBefore (now, messageDeadline);
}

bool PluginEditor::isMessageShowing() const
{
    return isBeforeDeadline (platform::millisecondCounter());
}

bool PluginEditor::isOverlayOpen() const
{
    return versionWindow.isOpen != 0 || modKeysCard.isVisible()
        || (bankBrowser != nullptr && bankBrowser->isVisible()) || inlineMenu.isVisible();
}

void PluginEditor::showLine (const juce::String& text, bool introWhileOverlay)
{
    // Tested before the help-line switch, so that a message stays up even while help lines are
    // off.
    if (isMessageShowing())
        return;   // a message holds the strip; help asked for meanwhile is dropped

    if (! helpLinesOn())
    {
        tooltipStrip.setText ({});
        return;
    }

    const bool intro = text.isEmpty() || (introWhileOverlay && isOverlayOpen());
    tooltipStrip.setText (intro ? q85p::help::introLine : text);
}

void PluginEditor::setHelpLine (const juce::String& text)
{
    showLine (text, true);
}

void PluginEditor::hoverLineFor (const juce::String& text)
{
    showLine (text, false);
}

void PluginEditor::showMessage (const juce::String& text, int milliseconds)
{
    // Writes to the strip directly instead of through showLine, so it replaces an earlier message
    // and ignores the switch.
    tooltipStrip.setText (text);
    messageHeld = true;
    // A negative duration becomes 0, so the message expires at once; messageHeld still makes the
    // next upkeepHelpLine replace its text.
    messageDeadline = platform::millisecondCounter() + (juce::uint32) juce::jmax (0, milliseconds);
    if (messageDeadline == 0)
        messageDeadline = 1;   // 0 means no message
}

bool PluginEditor::flipSwitch (std::atomic<int>& on)
{
    int previous = on.load();
    // A failed exchange, spurious ones included, reloads previous, so each retry works from the
    // current value and no flip from elsewhere is lost.
    while (! on.compare_exchange_weak (previous, previous != 0 ? 0 : 1))
    {
    }
    // Judged by the replaced value: 0 became 1 and gives true, while 1 or 5 became 0 and gives
    // false.
    return previous == 0;
}

void PluginEditor::toggleHelpLines()
{
    const bool on = flipSwitch (PluginProcessor::tooltipsEnabled);

    // A failed save is not reported: the switch changes for this process regardless.
    q85p::storeTooltipSwitch (on);

    // Ends any held message first; otherwise its deadline would keep blocking hover help after the
    // strip was blanked. When switching on, the intro goes up as a message and holds for
    // introHoldMs.
    messageDeadline = 0;
    messageHeld = false;
    if (on)
        showMessage (q85p::help::introLine, introHoldMs);
    else
        tooltipStrip.setText ({});
}

bool PluginEditor::fitsHelpLine (const juce::String& text) const
{
    const auto width = q85p::trackedTextWidth (tooltipStrip.textFont(), text, TooltipStrip::textTracking);
    return width + TooltipStrip::textX <= helpLineRight;
}

void PluginEditor::upkeepHelpLine()
{
    updateModifiedMark();

    // messageHeld outlives the deadline, so an expiry is handled exactly once; the empty text then
    // brings the intro, or a blank strip while help lines are off.
    if (messageHeld && ! isMessageShowing())
    {
        messageHeld = false;
        messageDeadline = 0;
        setHelpLine ({});
    }

    const bool messageShowing = isMessageShowing();
    // The switch is shared by the process but toggleHelpLines blanks only its own strip, so other
    // open editors catch up here.
    if (! helpLinesOn() && ! messageShowing && tooltipStrip.getRequested().isNotEmpty())
        tooltipStrip.setText ({});

    const bool menuVisible = inlineMenu.isVisible();
    // Acts on the change from visible to hidden, replacing the last menu row's help line.
    if (menuWasVisible && ! menuVisible)
        setHelpLine ({});
    menuWasVisible = menuVisible;

    // Restores the intro on a blank strip, as after another editor switched help on, or over hover
    // text left when an overlay opened. An open inline menu is exempt because its rows write their
    // own lines.
    if (helpLinesOn() && ! messageShowing && ! menuVisible
        && (tooltipStrip.getRequested().isEmpty() || isOverlayOpen())
        && tooltipStrip.getRequested() != q85p::help::introLine)
        tooltipStrip.setText (q85p::help::introLine);
}

//==============================================================================
juce::Rectangle<float> PluginEditor::stripBoundsInEditor() const
{
    // A child's transform moves its bounds within the parent too.
    return tooltipStrip.getBounds().toFloat().transformedBy (tooltipStrip.getTransform());
}

void PluginEditor::mouseMove (const juce::MouseEvent& e)
{
    if (e.eventComponent != this)
        return;

    if (! isOverlayOpen() && stripBoundsInEditor().contains (e.position))
    {
        setHelpLine (q85p::help::helpStrip);
        stripHoverShown = true;
    }
    else if (stripHoverShown)
    {
        // Runs once on leaving the strip; without the flag, every move elsewhere would overwrite
        // the help line.
        setHelpLine ({});
        stripHoverShown = false;
    }
}

void PluginEditor::mouseExit (const juce::MouseEvent& e)
{
    if (e.eventComponent != this || ! stripHoverShown)
        return;
    setHelpLine ({});
    stripHoverShown = false;
}

void PluginEditor::mouseDown (const juce::MouseEvent& e)
{
    // Read before the click can close the window, so that the closing click still counts as made
    // under an overlay and does not also toggle help lines.
    const bool aboutWasOpen = versionWindow.isOpen != 0;
    if (aboutWasOpen)
    {
        auto& link = versionWindow.getLinkButton();
        if (! link.getLocalBounds().toFloat().contains (link.getLocalPoint (this, e.position)))
        {
            versionWindow.isOpen = 0;
            versionWindow.setVisible (false);
        }
    }

    const auto now = platform::millisecondCounter();

    const bool overlayWasOpen = aboutWasOpen || modKeysCard.isVisible()
                             || (bankBrowser != nullptr && bankBrowser->isVisible()) || inlineMenu.isVisible();
    if (e.mods.isRightButtonDown() || e.mods.isMiddleButtonDown() || e.eventComponent != this || overlayWasOpen)
        return;

    // Elapsed times are unsigned differences, right across a wrap of the counter.
    if (now - lastStripClickMs <= clickDebounceMs)
        return;
    if (! stripBoundsInEditor().contains (e.position))
        return;
    // The second press of a double-click must not undo the first. It still records its time, so a
    // quick run of clicks keeps being ignored until a gap of 800 ms.
    if (e.getNumberOfClicks() > 1 && now - lastStripClickMs < doubleClickMs)
    {
        lastStripClickMs = now;
        return;
    }

    lastStripClickMs = now;
    toggleHelpLines();
}

void PluginEditor::BarHoverHelp::mouseEnter (const juce::MouseEvent&)
{
    editor.setHelpLine (q85p::help::bankBar);
}

void PluginEditor::BarHoverHelp::mouseExit (const juce::MouseEvent&)
{
    editor.setHelpLine ({});
}

//==============================================================================
void PluginEditor::showInlineMenuPages (juce::Component& anchorComponent, juce::Point<int> point,
                                        std::vector<InlineMenu::Page> pages, std::function<void (int)> onResult)
{
    // Both the anchor and the visible height are divided by this scale, so it must not be zero.
    const float s = uiScale > 0.0f ? uiScale : 1.0f;

    const auto inEditor = getLocalPoint (&anchorComponent, point.toFloat());
    // Window pixels become design units: at scale 1.5, a point at (300, 150) gives an anchor of
    // (200, 100).
    juce::Point<int> anchor (juce::roundToInt (inEditor.x / s), juce::roundToInt (inEditor.y / s));

    const auto transform = juce::AffineTransform::scale (s);
    inlineMenu.setTransform (transform);
    inlineMenu.backdrop.setTransform (transform);

    // The menu never covers the help line, where its rows explain themselves.
    const int visibleHeight = juce::jlimit (1, designHeight, (int) std::floor (stripBoundsInEditor().getY() / s));
    // A click on or below the strip is anchored at the strip's top edge, the lower limit of the
    // area passed to show.
    anchor.y = juce::jmin (visibleHeight, anchor.y);

    inlineMenu.show (*this, anchor, { 0, 0, designWidth, visibleHeight }, std::move (pages), std::move (onResult));
}

void PluginEditor::showInlineMenu (juce::Component& anchorComponent, juce::Point<int> point,
                                   InlineMenu::Page items, std::function<void (int)> onResult)
{
    std::vector<InlineMenu::Page> pages;
    // Moved in with push_back because an initializer list would copy the page.
    pages.push_back (std::move (items));
    showInlineMenuPages (anchorComponent, point, std::move (pages), std::move (onResult));
}
