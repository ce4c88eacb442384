/*
 * Paints three lamps with labels and lets a click on one set the parameter. The parameter holds
 * the selection, so a click and a change from the host take the same way back: the attachment's
 * callback repaints and reports the index through onChange. Hover and click share segmentAt, which
 * works in design units, so both handlers add the origin to the mouse position first.
 */
#include "ui/theme/FlavorSelector.h"

#include "ui/editor/HelpTexts.h"
#include "ui/theme/ControlGestures.h"
#include "ui/theme/TrackedText.h"

#include <cmath>

namespace
{
    // Around the centres 126, 236 and 346 this gives boxes from 81 to 171, 191 to 281 and 301 to
    // 391, with gaps of 20 that belong to no segment.
    constexpr float boxHalfWidth = 45.0f, boxTop = 396.0f, boxBottom = 435.0f;
    constexpr float lampY = 408.0f, lampRadius = 6.0f, labelBaseline = 429.0f;

    const juce::String& helpTextFor (int index)
    {
        // Must keep the order of flavourSegments. The index is not checked here, so callers pass 0
        // to 2.
        const juce::String* texts[] = { &q85p::help::vintage, &q85p::help::modern, &q85p::help::sharp };
        return *texts[index];
    }
}

FlavorSelector::FlavorSelector (PhosphorTheme& themeToUse, juce::RangedAudioParameter& flavorParameter)
    : theme (themeToUse),
      parameter (flavorParameter),
      attachment (flavorParameter,
                  [this] (float value)
                  {
                      repaint();
                      if (onChange)
                          onChange (indexOf (value));
                  })
{
    theme.addListener (this);
    // Runs the callback while onChange is still empty, so an owner that needs the first index asks
    // currentIndex.
    attachment.sendInitialUpdate();
}

FlavorSelector::~FlavorSelector()
{
    theme.removeListener (this);
}

int FlavorSelector::indexOf (float value) noexcept
{
    // Rounded first, then held: 1.4 gives 1, and 2.7 rounds to 3 and is held to 2.
    return juce::jlimit (0, 2, juce::roundToInt (value));
}

int FlavorSelector::currentIndex() const
{
    return indexOf (q85p::shownValueOf (parameter));
}

int FlavorSelector::segmentAt (juce::Point<float> p) noexcept
{
    // The top and left edges belong to the box, the bottom and right ones do not. The negated test
    // also turns away NaN.
    if (! (p.y >= boxTop && p.y < boxBottom))
        return -1;
    for (int i = 0; i < (int) flavourSegments.size(); ++i)
    {
        const auto c = flavourSegments[(size_t) i].centreX;
        if (p.x >= c - boxHalfWidth && p.x < c + boxHalfWidth)
            return i;
    }
    return -1;
}

void FlavorSelector::paint (juce::Graphics& g)
{
    g.addTransform (juce::AffineTransform::translation (-originX, -originY));
    const auto selected = currentIndex();
    for (int i = 0; i < (int) flavourSegments.size(); ++i)
        paintSegment (g, i, i == selected);
}

void FlavorSelector::paintSegment (juce::Graphics& g, int index, bool selected)
{
    const auto& segment = flavourSegments[(size_t) index];
    const auto c = segment.centreX;
    const juce::Rectangle<float> ring (c - lampRadius, lampY - lampRadius, 2.0f * lampRadius, 2.0f * lampRadius);
    const juce::String label (segment.label);
    g.setFont (theme.font (13.0f));

    if (selected)
    {
        q85p::drawGlowDot (g, lampGlows[(size_t) index], { c, lampY }, lampRadius, theme.colourAt (0.55f), 2);
        // Needed again because drawGlowDot leaves its own, dimmer colour set in the context.
        g.setColour (theme.colourAt (0.7f));
        g.drawEllipse (ring, 1.0f);
        q85p::drawGlowText (g, labelGlows[(size_t) index], label, c, labelBaseline, 2.0f, theme.colourAt (0.7f),
                            juce::Justification::horizontallyCentred);
    }
    else
    {
        g.setColour (theme.colourAt (0.3f));
        g.drawEllipse (ring, 1.2f);
        q85p::drawTrackedText (g, label, c, labelBaseline, 2.0f, juce::Justification::horizontallyCentred);
    }
}

void FlavorSelector::mouseMove (const juce::MouseEvent& e)
{
    if (! onHelp)
        return;
    const auto index = segmentAt (e.position + juce::Point<float> (originX, originY));
    onHelp (index < 0 ? juce::String() : helpTextFor (index));
}

void FlavorSelector::mouseExit (const juce::MouseEvent&)
{
    q85p::reportHelp (onHelp, {});
}

void FlavorSelector::mouseDown (const juce::MouseEvent& e)
{
    const auto index = segmentAt (e.position + juce::Point<float> (originX, originY));
    const auto old = currentIndex();
    // A click on the lit segment ends here, so the host sees no empty gesture.
    if (index < 0 || index == old)
        return;

    // Called before the parameter changes, so the handler still finds the old FLAVOR in place;
    // onChange follows from the set below.
    if (onSelect)
        onSelect (old, index);
    attachment.setValueAsCompleteGesture ((float) index);
}
