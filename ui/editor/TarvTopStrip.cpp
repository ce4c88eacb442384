/*
 * Paints the title, the channel format and the slot-difference dot, and passes clicks and hovers
 * on to whichever callbacks the owner has set. A click goes out through its callback first, and
 * for the two slot buttons the labels are then read back from the shared slots. Nothing here
 * listens for slot changes, so code that changes the slots elsewhere must call updateCopyButton,
 * whose repaint also re-evaluates the dot.
 */
#include "ui/editor/TarvTopStrip.h"

#include "shared/PluginIdentity.h"
#include "ui/editor/HelpTexts.h"
#include "ui/theme/TrackedText.h"

#include <cmath>

namespace
{
    // "→" is not in the display font; the theme's face draws it from its fallback.
    const juce::String abButtonText = "AB";
    // The literal is split because a hex escape takes every hex digit that follows: unsplit,
    // "\x92B" would be read as one escape. The same holds for the "A" below.
    const juce::String copyAToBText = juce::String::fromUTF8 ("A\xe2\x86\x92" "B");
    const juce::String copyBToAText = juce::String::fromUTF8 ("B\xe2\x86\x92" "A");
    const juce::String menuButtonText = "Menu";
    const juce::String channelFormatPrefix = juce::String::fromUTF8 ("\xc2\xb7 ");
    const juce::String subtitle = juce::String::fromUTF8 ("A/D CLIPPER \xc2\xb7 VENNOX TRASKEL");

    // Strip units. The copy button and the toggle stand left of "Menu" at its height.
    const juce::Rectangle<int> menuBounds { 655, 12, 24, 24 };
    // Copy spans x 597 to 647, leaving 8 units before "Menu" for the dot; the toggle spans 535 to
    // 593.
    const juce::Rectangle<int> copyBounds { menuBounds.getX() - 58, menuBounds.getY(), 50, menuBounds.getHeight() };
    const juce::Rectangle<int> abBounds { menuBounds.getX() - 120, menuBounds.getY(), 58, menuBounds.getHeight() };

    // Hover zones, tested in this order.
    bool isOverTitle (juce::Point<float> p)         { return p.x >= 10 && p.x < 210 && p.y >= 8 && p.y < 60; }
    bool isOverChannelFormat (juce::Point<float> p) { return p.x >= 186 && p.x <= 275 && p.y >= 38 && p.y <= 53; }

    constexpr float dotSize = 4.0f;
}

// Walks both maps in step, so they must iterate in the same key order. Two empty maps count as
// equal.
bool q85p::valueMapsDiffer (const ParameterValueMap& a, const ParameterValueMap& b)
{
    // Equal sizes also keep y from running past its end, as the loop tests only x.
    if (a.size() != b.size())
        return true;
    for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y)
    {
        if (x->first != y->first)
            return true;
        // Unequal or unordered: a NaN on either side differs.
        if (! (x->second == y->second))
            return true;
    }
    return false;
}

// Theme and slots are held by reference and must outlive the strip; the destructor still uses the
// theme.
TarvTopStrip::TarvTopStrip (PhosphorTheme& themeToUse, ABSlots& slotsToShow)
    : theme (themeToUse), slots (slotsToShow),
      abButton (abButtonText), copyButton (copyAToBText), menuButton (menuButtonText)
{
    abButton.helpText = q85p::help::abToggle;
    menuButton.helpText = q85p::help::menuButton;
    theme.addListener (this);

    // The buttons forward their help through onHelp as it is when they are hovered, so the
    // editor may set it after the first layout.
    const auto forward = [this] (juce::String text) { report (text); };
    abButton.onHover = forward;
    copyButton.onHover = forward;
    menuButton.onHover = forward;

    abButton.onClick = [this] {
        // 1 - index flips between the slots: 0 asks for 1, and 1 asks for 0.
        if (onSwitchSlot)
            onSwitchSlot (1 - slots.activeIndex());
        // Runs whether or not the switch took place, so the labels show the slot that is really
        // active.
        updateCopyButton();
    };
    copyButton.onClick = [this] {
        if (onCopy)
            onCopy();
        updateCopyButton();
    };

    q85p::addWithLookAndFeel (*this, abButton, abLook);
    q85p::addWithLookAndFeel (*this, copyButton, copyLook);
    q85p::addWithLookAndFeel (*this, menuButton, menuLook);
    // Gives the copy button its first help text and the toggle its first state.
    updateCopyButton();

    menuButton.onClick = [this] {
        if (onMenu)
            onMenu();
    };
}

TarvTopStrip::~TarvTopStrip()
{
    theme.removeListener (this);
    // The casts give the list one element type, as the buttons are of different classes.
    for (auto* button : { static_cast<juce::Button*> (&abButton), static_cast<juce::Button*> (&copyButton),
                          static_cast<juce::Button*> (&menuButton) })
        button->setLookAndFeel (nullptr);
}

void TarvTopStrip::updateCopyButton()
{
    const bool onA = slots.activeIndex() == 0;
    // With a notification this would fire onClick, and a mere refresh would switch slots again.
    abButton.setToggleState (onA, juce::dontSendNotification);
    copyButton.setButtonText (onA ? copyAToBText : copyBToAText);
    copyButton.helpText = onA ? q85p::help::copyIntoB : q85p::help::copyIntoA;
    repaint();
}

void TarvTopStrip::setChannelFormat (const juce::String& text)
{
    if (text == channelFormat)
        return;
    channelFormat = text;
    repaint();
}

juce::Rectangle<int> TarvTopStrip::getMenuButtonBounds() const
{
    return menuBounds;
}

bool TarvTopStrip::slotsDiffer() const
{
    // An unfilled slot keeps the dot off, whatever values the other holds.
    return slots.filled[0] && slots.filled[1] && q85p::valueMapsDiffer (slots.slot[0].values, slots.slot[1].values);
}

void TarvTopStrip::resized()
{
    q85p::placeButton (menuBounds.getX(), menuBounds.getY(), menuBounds.getWidth(), menuBounds.getHeight(), menuButton, menuLook);
    q85p::placeButton (copyBounds.getX(), copyBounds.getY(), copyBounds.getWidth(), copyBounds.getHeight(), copyButton, copyLook);
    q85p::placeButton (abBounds.getX(), abBounds.getY(), abBounds.getWidth(), abBounds.getHeight(), abButton, abLook);
}

void TarvTopStrip::paint (juce::Graphics& g)
{
    g.setFont (theme.font (20.0f).boldened());
    q85p::drawGlowText (g, titleGlow, q85p::identity::productName, 16.0f, 30.0f, 4.0f,
                        theme.colourAt (0.55f), juce::Justification::left);

    g.setFont (theme.font (10.0f));
    g.setColour (theme.colourAt (0.4f));
    q85p::drawTrackedText (g, channelFormatPrefix + channelFormat, 150.0f, 30.0f, 2.0f, juce::Justification::left);
    q85p::drawTrackedText (g, subtitle, 16.0f, 50.0f, 1.0f, juce::Justification::left);

    if (slotsDiffer())
    {
        // Taken from the placed button, so the dot follows it: with a right edge at 647 it spans
        // 649 to 653.
        const auto copy = copyButton.getBounds().toFloat();
        g.setColour (theme.colourAt (0.85f));
        g.fillEllipse (copy.getRight() + 2.0f, copy.getCentreY() - dotSize / 2.0f, dotSize, dotSize);
    }
}

void TarvTopStrip::report (const juce::String& text)
{
    if (onHelp)
        onHelp (text);
}

void TarvTopStrip::reportHoverAt (juce::Point<float> position)
{
    if (! onHelp)
        return;
    // The zones overlap between x 186 and 210, where the title wins: (200, 45) reports the title.
    if (isOverTitle (position))
        report (q85p::help::title);
    else if (isOverChannelFormat (position))
        report (q85p::help::channelFormat);
    else
        report ({});
}

void TarvTopStrip::mouseMove (const juce::MouseEvent& e)
{
    reportHoverAt (e.getEventRelativeTo (this).position);
}

void TarvTopStrip::mouseEnter (const juce::MouseEvent& e)
{
    reportHoverAt (e.getEventRelativeTo (this).position);
}

void TarvTopStrip::mouseExit (const juce::MouseEvent&)
{
    // Moving onto one of the buttons also leaves the strip; that button then reports its own help.
    report ({});
}
