/*
 * Lays out and paints the browser's two inline panels and the dimmed layer behind them. Sizes are
 * given in design units and scaled by the panel's current width, so resized() and paint() must use
 * the same design width. resized() places the child components and stores the rectangles for the
 * message, note and padlock, which paint() then fills in. The panels decide nothing themselves:
 * button clicks, visibility changes and z-order changes go out through std::function hooks, and an
 * unset hook is skipped.
 */
#include "ui/browser/BrowserPanels.h"

#include "presets/PresetRules.h"
#include "ui/editor/PaletteOwners.h"
#include "ui/theme/Palette.h"

namespace
{
    constexpr const char* okText = "OK";
    constexpr const char* cancelText = "CANCEL";
    constexpr float saveDesignWidth = 480.0f, warningDesignWidth = 576.0f;

    /** n design units at this panel width, rounded. */
    struct Scale
    {
        // At a width of 720 the 480-unit form has s = 1.5, so r (12) gives 18 pixels and r (22)
        // gives 33.
        Scale (int width, float designWidth) : s ((float) width / designWidth) {}
        // Each length is rounded by itself, so a sum of scaled parts can differ by a pixel from
        // the scaled sum.
        int operator() (float n) const { return juce::roundToInt (n * s); }
        float s;
    };

    juce::Font sansSerif (float height)
    {
        return juce::Font (juce::Font::getDefaultSansSerifFontName(), height, juce::Font::plain);
    }

    /** The tags text's pieces: split at commas, trimmed, empties dropped. */
    int countTags (const juce::String& text)
    {
        // " warm, ,pad," counts as 2. The empty quote set means that quotation marks do not
        // protect a comma, and a repeated tag counts each time.
        juce::StringArray pieces;
        pieces.addTokens (text, ",", {});
        pieces.trim();
        pieces.removeEmptyStrings();
        return pieces.size();
    }

    // Draws a filled body and a stroked shackle around the centre of the area. With s = 1 and the
    // centre at (13, 11), the body spans y 8.5 to 17.5, and the arc is centred at y 4.5 with its
    // top at 0.5.
    void paintPadlock (juce::Graphics& g, juce::Rectangle<int> area, float s)
    {
        const auto centre = area.toFloat().getCentre();
        const juce::Rectangle<float> body (centre.x - 6.5f * s, centre.y - 2.5f * s, 13.0f * s, 9.0f * s);
        g.setColour (q85p::sharedPalette()[24].withAlpha ((juce::uint8) 0xe6));
        g.fillRoundedRectangle (body, 1.5f * s);

        const auto radius = 4.0f * s;
        const juce::Point<float> arcCentre (centre.x, body.getY() - 4.0f * s);
        juce::Path shackle;
        shackle.startNewSubPath (arcCentre.x - radius, body.getY());
        shackle.lineTo (arcCentre.x - radius, arcCentre.y);
        // JUCE measures arc angles clockwise from the top, so this runs from the left leg over the
        // top to the right one. It continues the open sub-path, which makes legs and arc one
        // stroke.
        shackle.addCentredArc (arcCentre.x, arcCentre.y, radius, radius, 0.0f,
                               -juce::MathConstants<float>::halfPi, juce::MathConstants<float>::halfPi);
        shackle.lineTo (arcCentre.x + radius, body.getY());
        g.strokePath (shackle, juce::PathStrokeType (1.6f * s));
    }
}

InlinePanel::InlinePanel()
    : okButton (okText), cancelButton (cancelText)
{
    okButton.setLookAndFeel (&primaryLookAndFeel);
    cancelButton.setLookAndFeel (&plainLookAndFeel);
    // A click on OK or CANCEL leaves the keyboard focus where it was, for instance in the field
    // being edited.
    for (auto* button : { &okButton, &cancelButton })
        button->setMouseClickGrabsKeyboardFocus (false);
}

InlinePanel::~InlinePanel()
{
    // The buttons only refer to the looks, which this panel owns. Clearing the references first
    // means that no component points to a look while it is destroyed, whatever the member order.
    okButton.setLookAndFeel (nullptr);
    cancelButton.setLookAndFeel (nullptr);
}

void InlinePanel::visibilityChanged()
{
    // setVisible leads here, so the hook also hears of the warning panel hiding itself on CANCEL.
    if (onVisibilityChanged)
        onVisibilityChanged (isVisible());
}

void InlinePanel::broughtToFront()
{
    if (onBroughtToFront)
        onBroughtToFront();
}

//==============================================================================
SavePanel::SavePanel()
    : nameCaption ({}, "NAME"),
      descriptionCaption ({}, "DESCRIPTION"),
      tagsCaption ({}, "TAGS (comma separated)")
{
    // Starting size only: resized() replaces it with a font scaled to the panel.
    for (auto* caption : { &nameCaption, &descriptionCaption, &tagsCaption })
        caption->setFont (sansSerif (10.0f));

    // Wraps long lines; together with the next call, Return adds a line here instead of ending the
    // edit.
    descriptionEditor.setMultiLine (true, true);
    descriptionEditor.setReturnKeyStartsNewLine (true);
    // Escape and Return from the one-line fields belong to the browser's key handling.
    for (auto* field : { &nameEditor, &descriptionEditor, &tagsEditor })
        field->setEscapeAndReturnKeysConsumed (false);
    // Focusing the field selects the whole name, so typing replaces it.
    nameEditor.setSelectAllWhenFocused (true);

    for (auto* counter : { &descriptionCounter, &tagsCounter })
    {
        counter->setJustificationType (juce::Justification::centredRight);
        counter->setFont (sansSerif (10.0f));
        counter->setInterceptsMouseClicks (false, false);
    }

    // The list's type is spelled out because labels, editors and buttons have no common pointer
    // type to deduce. The children are members, so adding them passes no ownership.
    for (auto* child : std::initializer_list<juce::Component*> { &nameCaption, &descriptionCaption, &descriptionCounter,
                                                                 &tagsCaption, &tagsCounter, &nameEditor,
                                                                 &descriptionEditor, &tagsEditor, &okButton, &cancelButton })
        addAndMakeVisible (*child);
}

// Use this rather than assigning message directly: the position of the message line, the field
// height and the note area depend on how wide the text is.
void SavePanel::setMessage (const juce::String& text)
{
    if (text == message)
        return;
    message = text;
    // Before the first setBounds the scale would be 0. The text is kept, and the first resized()
    // measures it.
    if (! getBounds().isEmpty())
        resized();
    repaint();
}

bool SavePanel::isNameLocked() const
{
    // Read-only and disabled both count. The state is derived at each call, so there is no flag to
    // keep in step with the editor.
    return nameEditor.isReadOnly() || ! nameEditor.isEnabled();
}

void SavePanel::updateDescriptionCounter()
{
    // Counts what is left after trimming, so spaces and line breaks at the ends cost nothing. With
    // a limit of 200, a text of 203 characters shows -3 in entry 48, while exactly 200 shows 0 in
    // entry 24.
    const auto left = q85p::maximumDescriptionLength - descriptionEditor.getText().trim().length();
    descriptionCounter.setText (juce::String (left), juce::dontSendNotification);
    descriptionCounter.setColour (juce::Label::textColourId, q85p::sharedPalette()[left < 0 ? 48 : 24]);
}

void SavePanel::updateTagsCounter()
{
    // Shows tags used, not tags left. With a limit of 12, "12 / 12" keeps entry 24 and "13 / 12"
    // turns to entry 48. The length of a single tag is not looked at.
    const auto count = countTags (tagsEditor.getText());
    tagsCounter.setText (juce::String (count) + " / " + juce::String (q85p::maximumTagsPerPreset), juce::dontSendNotification);
    tagsCounter.setColour (juce::Label::textColourId, q85p::sharedPalette()[count > q85p::maximumTagsPerPreset ? 48 : 24]);
}

void SavePanel::resized()
{
    const auto w = getWidth(), h = getHeight();
    const Scale r (w, saveDesignWidth);

    for (auto* label : { &nameCaption, &descriptionCaption, &tagsCaption, &descriptionCounter, &tagsCounter })
        label->setFont (sansSerif (10.0f * r.s));
    // Restyles text already in the fields as well; setFont alone would affect only text inserted
    // later.
    for (auto* field : { &nameEditor, &descriptionEditor, &tagsEditor })
        field->applyFontToAllText (sansSerif (14.0f * r.s));

    // The message takes one line, or two when it does not fit in one.
    messageArea = { r (12), h - r (52), juce::jmax (w - 2 * r (12), 0), r (16) };
    // withTop keeps the bottom edge, so a second line grows upward, away from the buttons. At a
    // width of 480 a message wider than 456 pixels gets a height of 31 instead of 16, and paint()
    // recognises the two-line case by that height.
    if (sansSerif (12.0f * r.s).getStringWidthFloat (message) > (float) messageArea.getWidth())
        messageArea = messageArea.withTop (messageArea.getY() - r (15));

    const auto mx = r (12), my = r (10);
    juce::Rectangle<int> area (mx, my, juce::jmax (w - 2 * mx, 0), juce::jmax (h - 2 * my, 0));
    // Cuts the next strip off the top, never more than is left, so in a panel that is too short
    // the later rows shrink to nothing instead of overlapping.
    const auto row = [&area] (int height) { return area.removeFromTop (juce::jmin (height, area.getHeight())); };

    nameCaption.setBounds (row (r (14)));
    auto nameRow = row (r (22));
    // Reserved whether or not the name is locked, so the field keeps its width when the padlock
    // appears.
    lockArea = nameRow.removeFromRight (juce::jmin (r (26), nameRow.getWidth()));
    nameEditor.setBounds (nameRow);

    row (r (6));
    auto descriptionRow = row (r (14));
    descriptionCounter.setBounds (descriptionRow.removeFromRight (juce::jmin (r (56), descriptionRow.getWidth())));
    descriptionCaption.setBounds (descriptionRow);
    // The description takes the spare height. The 42 units are the tags rows below it (6 + 14 +
    // 22) and the 30 are the gap for the note. At 480 x 300 with a one-line message this is 248 -
    // 30 - 42 - 66 = 110, and it never drops below 52 units.
    const auto fieldHeight = juce::jmax (messageArea.getY() - r (30) - r (42) - area.getY(), r (52));
    descriptionEditor.setBounds (row (fieldHeight));

    row (r (6));
    auto tagsRow = row (r (14));
    tagsCounter.setBounds (tagsRow.removeFromRight (juce::jmin (r (56), tagsRow.getWidth())));
    tagsCaption.setBounds (tagsRow);
    tagsEditor.setBounds (row (r (22)));

    // The rows above have consumed the top of area, so the buttons are placed from the bottom
    // right of the full padded rectangle.
    const juce::Rectangle<int> inner (mx, my, juce::jmax (w - 2 * mx, 0), juce::jmax (h - 2 * my, 0));
    const auto buttonHeight = juce::jmin (r (24), area.getHeight());
    const auto buttonY = inner.getBottom() - buttonHeight;
    cancelButton.setBounds (inner.getRight() - r (90), buttonY, r (90), buttonHeight);
    okButton.setBounds (cancelButton.getX() - r (8) - r (90), buttonY, r (90), buttonHeight);

    // The note starts under the lowest field shown: directly under the name when the description
    // and tags are hidden.
    const auto* lowest = tagsEditor.isVisible() ? &tagsEditor
                       : descriptionEditor.isVisible() ? &descriptionEditor
                       : &nameEditor;
    noteArea = juce::Rectangle<int>::leftTopRightBottom (r (12), lowest->getBottom() + r (4),
                                                         w - r (12), messageArea.getY() - r (2));
    // Less than 10 units of height cannot hold a line, so the area is emptied and paint() skips
    // the note.
    if (noteArea.getHeight() < r (10) || noteArea.getWidth() <= 0)
        noteArea = {};
}

void SavePanel::showNoteAndTags (const juce::String& note, const juce::StringArray& tags)
{
    // The false argument suppresses the editors' change messages, which is why both counters are
    // refreshed explicitly afterwards.
    descriptionEditor.setText (q85p::applyModeNote (note), false);
    tagsEditor.setText (q85p::joinTags (tags), false);
    updateDescriptionCounter();
    updateTagsCounter();
}

// Changes visibility only. The note's position is worked out in resized(), so it follows at the
// next layout, such as the one a changed message causes.
void SavePanel::showDescriptionAndTags (bool shouldShow)
{
    for (auto* part : std::initializer_list<juce::Component*> { &descriptionEditor, &tagsEditor, &descriptionCaption,
                                                                &tagsCaption, &descriptionCounter, &tagsCounter })
        part->setVisible (shouldShow);
}

void SavePanel::paint (juce::Graphics& g)
{
    // The palette is shared, so it is activated for this component before any entry is read. The
    // other paint methods here keep the same order.
    q85p::activatePaletteFor (this);
    const auto& palette = q85p::sharedPalette();
    const Scale r (getWidth(), saveDesignWidth);
    const auto s = r.s;

    const auto bounds = getLocalBounds().toFloat();
    g.setColour (palette[3]);
    g.fillRoundedRectangle (bounds, 6.0f * s);
    g.setColour (palette[23]);
    // The inset is half the stroke's 2.5 units, which keeps the whole border within the panel's
    // bounds, where it is not clipped.
    g.drawRoundedRectangle (bounds.reduced (1.25f * s), 6.0f * s, 2.5f * s);

    g.setColour (palette[24]);
    g.setFont (sansSerif (12.0f * s));
    // Two lines are wrapped without squeezing the text; a single line that is still too long ends
    // in an ellipsis.
    if (messageArea.getHeight() > r (16))
        g.drawFittedText (message, messageArea, juce::Justification::centredLeft, 2, 1.0f);
    else
        g.drawText (message, messageArea, juce::Justification::centredLeft, true);

    if (note.isNotEmpty() && ! noteArea.isEmpty())
    {
        g.setFont (sansSerif (10.0f * s));
        // The number of lines follows from the height: 24 pixels at 12 per line allow 2. The inner
        // jmax prevents a division by zero when a tiny width rounds r (12) to 0.
        g.drawFittedText (note, noteArea, juce::Justification::topLeft,
                          juce::jmax (noteArea.getHeight() / juce::jmax (1, r (12)), 1), 0.85f);
    }

    if (isNameLocked() && ! lockArea.isEmpty())
        paintPadlock (g, lockArea, s);
}

//==============================================================================
WarningInlinePanel::WarningInlinePanel()
{
    for (auto* button : { &okButton, &cancelButton })
        addAndMakeVisible (*button);
    // OK does not hide the panel itself; that is left to onConfirm. Likewise, once onCancel is
    // set, hiding is up to that handler.
    okButton.onClick = [this] { if (onConfirm) onConfirm(); };
    cancelButton.onClick = [this] {
        if (onCancel)
            onCancel();
        else
            setVisible (false);
    };
}

void WarningInlinePanel::resized()
{
    const Scale r (getWidth(), warningDesignWidth);
    auto inner = getLocalBounds().withTrimmedLeft (r (16)).withTrimmedRight (r (16)).withTrimmedTop (r (12)).withTrimmedBottom (r (12));
    // A panel smaller than its margins would give a negative size; an empty rectangle gives the
    // buttons zero size instead.
    if (inner.getWidth() < 0 || inner.getHeight() < 0)
        inner = {};
    auto buttons = inner.removeFromBottom (juce::jmin (r (24), inner.getHeight()));
    // Filled from the right: at a width of 576, CANCEL spans x 470 to 560 and OK spans 372 to 462.
    cancelButton.setBounds (buttons.removeFromRight (juce::jmin (r (90), buttons.getWidth())));
    buttons.removeFromRight (juce::jmin (r (8), buttons.getWidth()));
    okButton.setBounds (buttons.removeFromRight (juce::jmin (r (90), buttons.getWidth())));
}

void WarningInlinePanel::paint (juce::Graphics& g)
{
    q85p::activatePaletteFor (this);
    const auto& palette = q85p::sharedPalette();
    const Scale r (getWidth(), warningDesignWidth);
    const auto s = r.s;

    const auto bounds = getLocalBounds().toFloat();
    g.setColour (palette[3]);
    g.fillRoundedRectangle (bounds, 6.0f * s);
    g.setColour (palette[69]);
    g.drawRoundedRectangle (bounds, 6.0f * s, 1.4f * s);

    g.setColour (palette[23]);
    g.setFont (sansSerif (12.0f * s));
    // The 32 units kept free at the bottom are the 24 of the button row and a gap of 8, so the
    // message stays above the buttons.
    const juce::Rectangle<int> area (r (16), r (12), juce::jmax (0, getWidth() - 2 * r (16)),
                                     juce::jmax (0, getHeight() - 2 * r (12) - r (32)));
    g.drawFittedText (message, area, juce::Justification::centredTop, 4);
}

//==============================================================================
void SaveScrim::paint (juce::Graphics& g)
{
    q85p::activatePaletteFor (this);
    const auto& palette = q85p::sharedPalette();
    // The snapshot is stretched over the whole layer. Without a valid one only the translucent
    // fill is drawn, and the live browser shows through it.
    if (snapshot.isValid())
        g.drawImage (snapshot, getLocalBounds().toFloat());
    g.fillAll (palette[15].withAlpha ((juce::uint8) 0x73));
    // Drawn here because a panel cannot paint outside its own bounds. The radius grows with the
    // panel: 480 pixels wide gives 16, and narrow panels keep at least 6.
    if (! panelArea.isEmpty())
        juce::DropShadow (palette[15].withAlpha ((juce::uint8) 0xd9), juce::jmax (panelArea.getWidth() / 30, 6), {})
            .drawForRectangle (g, panelArea);
}
