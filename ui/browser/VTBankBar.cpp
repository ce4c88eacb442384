/*
 * Draws the preset bar and turns mouse presses into callbacks. resized splits the width into two
 * arrows and a name box, and both paint and mouseDown work from those rectangles, so the areas
 * drawn are the areas that react. The setters and the file check change the state that paint
 * reads, and ask for a repaint only when it differs. The bar loads nothing itself: onStep and
 * onNameClicked pass the press on.
 */
#include "ui/browser/VTBankBar.h"

#include "processor/PluginProcessor.h"
#include "shared/PresetKeys.h"
#include "ui/editor/PaletteOwners.h"
#include "ui/theme/Palette.h"

namespace
{
    constexpr int fileCheckMs = 1000;
    constexpr const char* deletedSuffix = " (deleted)";
    constexpr const char* shortened = "...";

    bool isGone (const juce::String& path)
    {
        const juce::File file (path);
        // A folder at this path counts as gone too, since it cannot be read as a preset file.
        return ! file.exists() || file.isDirectory();
    }

    void paintArrow (juce::Graphics& g, juce::Rectangle<int> area, float u, bool pointsLeft)
    {
        if (area.getWidth() <= 0 || area.getHeight() <= 0)
            return;
        const auto& palette = q85p::sharedPalette();
        const auto box = area.toFloat().reduced (u);
        g.setColour (palette[13]);
        g.fillRoundedRectangle (box, 3.0f * u);
        g.setColour (palette[73]);
        g.drawRoundedRectangle (box, 3.0f * u, u);

        const auto centre = area.toFloat().getCentre();
        // The base stands at centre + back and the tip at centre - back, so the sign of back alone
        // turns the triangle.
        const auto back = pointsLeft ? 3.0f * u : -3.0f * u;
        juce::Path triangle;
        triangle.addTriangle (centre.x + back, centre.y - 4.5f * u,
                              centre.x + back, centre.y + 4.5f * u,
                              centre.x - back, centre.y);
        g.setColour (palette[28]);
        g.fillPath (triangle);
    }
}

VTBankBar::VTBankBar (PluginProcessor& processorToUse)
    : processor (processorToUse), presetName (q85p::initialSlotName)
{
    setMouseClickGrabsKeyboardFocus (false);
    startTimer (fileCheckMs);
    // Runs the check once now, so a missing file shows from the start and not only after the first
    // second.
    timerCallback();
}

VTBankBar::~VTBankBar()
{
    stopTimer();
}

void VTBankBar::setPresetName (const juce::String& name)
{
    if (name == presetName)
        return;
    presetName = name;
    repaint();
}

void VTBankBar::setModified (bool isModified)
{
    if (isModified == modified)
        return;
    modified = isModified;
    repaint();
}

void VTBankBar::timerCallback()
{
    // The paths are copied under the processor lock; the disk is asked after it is released.
    const auto loaded = processor.getLoadedPresetPath();
    const auto orphaned = processor.getOrphanedPresetPath();

    bool gone = false;
    // The orphaned path counts only while the loaded path is empty; with both empty nothing is
    // marked deleted.
    if (loaded.isNotEmpty())
        gone = isGone (loaded);
    else if (orphaned.isNotEmpty())
        gone = isGone (orphaned);

    if (gone == deleted)
        return;
    deleted = gone;
    repaint();
}

void VTBankBar::resized()
{
    const auto w = getWidth(), h = getHeight();
    const auto a = juce::roundToInt ((float) h * 20.0f / 21.0f);
    // At 280 by 19, a is 18 and g is 2: the arrows take 0 to 18 and 262 to 280, and the name box
    // gets 240 px from x = 20. In a narrow bar the left arrow is served first, and the name box
    // shrinks to 0 but not below.
    leftArrow = { 0, 0, juce::jmin (w, a), h };
    const auto rightWidth = juce::jmin (a, w - leftArrow.getWidth());
    rightArrow = { w - rightWidth, 0, rightWidth, h };
    const auto g = juce::roundToInt ((float) h * 2.0f / 21.0f);
    nameBox = { leftArrow.getWidth() + g, 0,
                juce::jmax (w - leftArrow.getWidth() - rightWidth - 2 * g, 0), juce::jmax (h, 0) };
}

juce::String VTBankBar::shownText (const juce::String& name, bool isDeleted, const juce::Font& font, float width)
{
    if (! isDeleted || name.isEmpty())
        return isDeleted ? juce::String (deletedSuffix) : name;
    const auto whole = name + deletedSuffix;
    if (font.getStringWidthFloat (whole) <= width)
        return whole;

    auto kept = name;
    // The whole name is known not to fit, so a character goes before the first measurement: "Init
    // Pad" is tried as "Init Pa... (deleted)", then as "Init P... (deleted)".
    while (kept.isNotEmpty())
    {
        kept = kept.dropLastCharacters (1);
        const auto candidate = kept + shortened + deletedSuffix;
        if (font.getStringWidthFloat (candidate) <= width)
            return candidate;
    }
    // Reached when even the bare suffix is too wide; drawText then shortens it.
    return juce::String (shortened) + deletedSuffix;
}

void VTBankBar::paint (juce::Graphics& g)
{
    q85p::activatePaletteFor (this);
    const auto& palette = q85p::sharedPalette();
    const auto h = (float) getHeight();
    const auto u = h / 21.0f;

    paintArrow (g, leftArrow, u, true);
    paintArrow (g, rightArrow, u, false);

    const auto box = nameBox.toFloat();
    g.setColour (palette[8]);
    g.fillRoundedRectangle (box, 3.0f * u);
    g.setColour (palette[69]);
    g.drawRoundedRectangle (box, 3.0f * u, u);

    const juce::Font font (juce::Font::getDefaultSansSerifFontName(), 0.68f * h,
                           juce::Font::bold | (deleted ? juce::Font::italic : 0));
    // The inset comes off both sides, which keeps the text centred and leaves the left strip to
    // the modified dot: at height 21 the inset is 16 and the dot spans 7.5 to 13.5.
    const auto inset = juce::roundToInt (0.76f * h);
    const auto textArea = nameBox.withTrimmedLeft (juce::jmin (inset, nameBox.getWidth()))
                              .withWidth (juce::jmax (0, nameBox.getWidth() - 2 * inset));
    g.setFont (font);
    g.setColour (deleted ? palette[27].withAlpha ((juce::uint8) 0xc7) : palette[27]);
    g.drawText (shownText (presetName, deleted, font, (float) textArea.getWidth()), textArea,
                juce::Justification::centred, true);

    if (modified)
    {
        const auto base = palette[27];
        const auto dotColour = juce::Colour::fromHSV (base.getHue(), base.getSaturation(),
                                                      juce::jmin (1.0f, base.getBrightness() * 1.1f), base.getFloatAlpha());
        const auto diameter = 6.0f * u;
        g.setColour (dotColour);
        g.fillEllipse (box.getX() + (box.getHeight() - diameter) / 2.0f, box.getCentreY() - diameter / 2.0f,
                       diameter, diameter);
    }
}

void VTBankBar::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    if (nameBox.contains (p))
    {
        // A right press on the name does nothing, while the arrows take any button.
        if (! e.mods.isRightButtonDown() && onNameClicked)
            onNameClicked();
        return;
    }
    if (leftArrow.contains (p) && onStep)
        onStep (-1);
    else if (rightArrow.contains (p) && onStep)
        onStep (1);
}
