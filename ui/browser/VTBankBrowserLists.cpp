// The two lists' models: row painting, clicks and selection tracking, drag sources, and the
// info line of the selected preset.

#include "ui/browser/VTBankBrowser.h"

#include "platform/FileSystem.h"
#include "presets/PresetFile.h"
#include "ui/browser/BrowserTexts.h"
#include "ui/browser/MouseButtonsNow.h"
#include "ui/editor/PaletteOwners.h"
#include "ui/theme/Palette.h"

namespace
{
    namespace text = q85p::browsertext;

    /** The star square of a row h high: inset max(1, h / 8), side max(1, h - 2 x inset). */
    juce::Rectangle<int> starSquare (int rowHeight)
    {
        // At height 24 the inset is 3 and the side 18. The inner max keeps a gap when integer
        // division gives 0, and the outer one keeps the side at 1 for very low rows: height 2
        // gives inset 1 and side 1.
        const auto inset = juce::jmax (1, rowHeight / 8);
        const auto side = juce::jmax (1, rowHeight - 2 * inset);
        return { inset, inset, side, side };
    }

    /** The magnifier standing in for "⌕" (in neither font): a ring up and to the right of the
        glyph's blank, its handle running down to the left. */
    void drawSearchGlyph (juce::Graphics& g, juce::Rectangle<float> blank, float fontHeight)
    {
        const auto radius = 0.2f * fontHeight;
        const auto stroke = juce::jmax (1.0f, 0.08f * fontHeight);
        const juce::Point<float> centre (blank.getCentreX() + 0.12f * blank.getWidth(), blank.getCentreY() - 0.08f * fontHeight);
        g.drawEllipse (juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre), stroke);

        // Half of the square root of 2 is the cosine and sine of 45 degrees, so the handle starts
        // exactly on the ring's lower left edge; y grows downwards, hence the minus on x and the
        // plus on y.
        const auto diagonal = juce::MathConstants<float>::sqrt2 * 0.5f;
        const juce::Point<float> rim (centre.x - radius * diagonal, centre.y + radius * diagonal);
        const auto reach = 0.85f * radius;
        g.drawLine ({ rim, { rim.x - reach, rim.y + reach } }, 1.4f * stroke);
    }
}

//==============================================================================
int VTBankBrowser::getNumRows()
{
    return rowPaths.size();
}

// Paints back to front: selection fill, star, folder text, then the name in whatever width is
// left. It works from the path alone and never opens the preset file, so repainting stays cheap.
void VTBankBrowser::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    // The palette is shared, so it is activated for this component before the reference below is
    // used.
    q85p::activatePaletteFor (this);
    // JUCE may ask for rows past the end of the list to fill the visible area, so a row number is
    // not proof that a path exists.
    if (! juce::isPositiveAndBelow (row, rowPaths.size()))
        return;

    const auto& palette = q85p::sharedPalette();
    const juce::File file (rowPaths[row]);
    const auto name = file.getFileNameWithoutExtension();

    if (selected)
    {
        g.setColour (palette[53]);
        g.fillRect (0, 0, width, height);
    }

    const auto star = starSquare (height);
    const bool starred = isRowFavorite (row);
    g.setColour (palette[starred ? 48 : 24]);
    g.setFont (juce::Font (0.95f * (float) star.getHeight()));
    g.drawFittedText (starred ? text::filledStar : text::hollowStar, star, juce::Justification::centred, 1);

    // The name starts after the star and a gap: at height 24 that is 18 + 7 + 3 = 28.
    const auto nameX = star.getWidth() + juce::roundToInt (0.3f * (float) height) + star.getX();

    juce::String folderText;
    // Outside folder mode the rows can come from different folders, so each one shows its own. The
    // path is taken relative to the root, with separators replaced by the joiner.
    if (listMode != ListMode::folder)
    {
        const auto parent = file.getParentDirectory();
        const auto& root = folderPaths[0];
        folderText = platform::pathsAreEqual (parent.getFullPathName(), root)
                         ? juce::String (text::rootShort)
                         : parent.getRelativePathFrom (juce::File (root))
                               .replace (juce::String::charToString (juce::File::getSeparatorChar()), text::folderJoiner);
    }

    const auto rightGap = juce::roundToInt (0.2f * (float) height);
    // With width 300 and height 24 the right gap is 5 and the name starts at 28, leaving 267. The
    // max stops a very narrow list from giving a negative width.
    auto available = juce::jmax (0, width - rightGap - nameX);

    if (folderText.isNotEmpty())
    {
        const juce::Font folderFont (0.5f * (float) height);
        // The folder text takes its measured width plus padding, but at most half the space (133
        // of 267), so a long path cannot squeeze out the name.
        const auto folderWidth = juce::jmin ((int) std::ceil (folderFont.getStringWidthFloat (folderText)) + juce::roundToInt (0.4f * (float) height),
                                             available / 2);
        g.setColour (palette[24]);
        g.setFont (folderFont);
        g.drawText (folderText, width - rightGap - folderWidth, 0, folderWidth, height, juce::Justification::centredRight, true);
        available -= folderWidth;
    }

    g.setColour (palette[23]);
    g.setFont (juce::Font (0.6f * (float) height));
    g.drawText (name, nameX, 0, available, height, juce::Justification::centredLeft, true);
}

// Tests against the same square that the painter fills, so the clickable area follows the drawn
// star. The event position must be relative to the row, not to the whole list.
bool VTBankBrowser::isInStarZone (int row, const juce::MouseEvent& e) const
{
    if (! juce::isPositiveAndBelow (row, rowPaths.size()))
        return false;
    return starSquare (files.getRowHeight()).contains (e.getPosition());
}

juce::Rectangle<int> VTBankBrowser::starHitSquare (int rowHeight)
{
    return starSquare (rowHeight);
}

// A right click selects the row and opens its menu, a click on the star only toggles the
// favourite, and any other click shows the info and loads the preset while leaving the browser
// open.
void VTBankBrowser::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    // JUCE reports a click on a row that was not selected right after selecting it at the
    // press, and on a selected row at the release: a press that selected the row shows here.
    const bool pressSelected = selectionByPress && row == selectedRow && selectionPressTime.has_value()
                            && *selectionPressTime == e.mouseDownTime;
    // Copied now because a later selection change runs selectedRowsChanged, which overwrites
    // previousSelectedRow.
    const auto before = previousSelectedRow;
    selectionByPress = false;

    if (filesHold.fired && filesHold.firedPressTime == e.mouseDownTime && ! e.mods.isRightButtonDown())
        return;   // the hold already opened the menu for this press

    folderListActive = false;

    if (e.mods.isRightButtonDown())
    {
        // Selected before the menu opens because editDescriptionAndTags works on the list's
        // selected row rather than on a row passed to it.
        files.selectRow (row);
        showPresetMenu (row, e);
        showRowInfo (row);
    }
    else if (isInStarZone (row, e))
    {
        toggleStar (row);
        // If row 5 was selected and the star of row 8 is pressed, JUCE has already moved the
        // selection to 8, and this returns it to 5. With no usable earlier row the selection is
        // cleared instead.
        if (pressSelected)
        {
            // The press on the star also moved the selection: put the old one back.
            if (before < 0 || before >= rowPaths.size() || before == row)
                files.deselectAllRows();
            else
                files.selectRow (before, true, true);
        }
    }
    else
    {
        showRowInfo (row);
        loadRow (row, false);
    }
    // Cleared again because the selectRow calls above re-enter selectedRowsChanged while the
    // button may still be down, which would set the flag for a later click.
    selectionByPress = false;
}

// The star zone is left out so that quick repeated clicks on a star do not load the preset and
// close the browser.
void VTBankBrowser::listBoxItemDoubleClicked (int row, const juce::MouseEvent& e)
{
    if (! isInStarZone (row, e))
        loadRow (row, true);
}

// Shifts the current row into previousSelectedRow and notes whether a mouse press caused the
// change. A selection made by keyboard or code with no button down leaves the flag false and the
// time empty, so no later click can match it.
void VTBankBrowser::selectedRowsChanged (int)
{
    previousSelectedRow = selectedRow;
    selectedRow = files.getSelectedRow();
    const auto press = q85p::mouseButtonPressNow();
    selectionByPress = press.down;
    selectionPressTime.reset();
    if (press.down)
        selectionPressTime = press.pressTime;
}

// A preset is dragged as its bare full path. An empty var tells JUCE not to start a drag, which is
// the answer for several rows or a stale index.
juce::var VTBankBrowser::getDragSourceDescription (const juce::SparseSet<int>& rows)
{
    if (rows.size() == 1 && juce::isPositiveAndBelow (rows[0], rowPaths.size()))
        return rowPaths[rows[0]];
    return {};
}

// Reads the preset from disk each time, so the line shows what the file holds now. An invalid row
// leaves the text empty, and the repaint at the end is needed for that case too.
void VTBankBrowser::showRowInfo (int row)
{
    infoText.clear();
    if (juce::isPositiveAndBelow (row, rowPaths.size()))
    {
        PresetSnapshot snapshot;
        if (! q85p::loadPresetFile (juce::File (rowPaths[row]), snapshot))
            infoText = text::unreadablePreset;
        else
        {
            infoText = snapshot.note;
            if (! snapshot.tags.isEmpty())
                infoText = snapshot.tags.joinIntoString (", ") + text::tagsJoiner + infoText;
        }
    }
    repaint();
}

//==============================================================================
void VTBankBrowser::paintCatsRow (int row, juce::Graphics& g, int width, int height, bool selected)
{
    // Row 0 is the favourites, row 1 the search, and folders follow from row 2, so row 2 is
    // folderPaths[0], the bank root.
    q85p::activatePaletteFor (this);
    if (row < 0)
        return;

    const auto& palette = q85p::sharedPalette();
    const auto h = (float) height;
    const auto left = juce::roundToInt (0.4f * h), indent = juce::roundToInt (0.55f * h), right = juce::roundToInt (0.2f * h);
    const juce::Font font (0.6f * h, selected ? juce::Font::bold : juce::Font::plain);

    // Called only after a branch has settled that the row exists, so rows past the last folder
    // stay blank. The drop highlight goes over the selection fill, since a row can have both.
    const auto marks = [&]
    {
        if (selected)
        {
            g.setColour (palette[53]);
            g.fillRect (0, 0, width, height);
        }
        if (dropHoverRow == row)
        {
            g.setColour (palette[54]);
            g.fillRect (0, 0, width, height);
            g.setColour (palette[48]);
            g.fillRect (0, 0, juce::jmax (1, juce::roundToInt (0.1f * h)), height);
        }
    };
    const auto label = [&] (const juce::String& line, int x)
    {
        g.setFont (font);
        g.drawText (line, x, 0, width - right - x, height, juce::Justification::centredLeft, true);
    };

    if (row == 0)
    {
        marks();
        g.setColour (palette[48]);
        // The number is that of the stored favourite keys, not of the rows now in the file list.
        label (text::filledStar + text::favoritesRow + juce::String (favoriteKeys.size()) + ")", left);
        return;
    }
    if (row == 1)
    {
        marks();
        const bool searching = listMode == ListMode::search;
        g.setColour (palette[searching ? 48 : 24]);
        label (text::searchGlyph + (searching ? text::searchRow + juce::String (matchCount) + ")" : juce::String (text::searchRowIdle)), left);
        // The glyph stays in the label text to reserve its blank, and is measured with the same
        // font so the drawn magnifier lands inside it. The magnifier uses the colour set above.
        const auto glyphWidth = font.getStringWidthFloat (text::searchGlyph);
        drawSearchGlyph (g, { (float) left, 0.0f, glyphWidth, h }, font.getHeight());
        return;
    }

    const auto folder = row - 2;
    if (folder >= folderPaths.size())
        return;
    marks();
    g.setColour (palette[selected ? 23 : 24]);
    const auto name = folder == 0 ? juce::String (text::rootFolder) : juce::File (folderPaths[folder]).getFileName();
    // Each level of depth adds one indent: at height 20 the left margin is 8 and the indent 11, so
    // depth 2 starts at 30.
    label (name, left + folderDepth (folder) * indent);
}

void VTBankBrowser::catsRowClicked (int row, const juce::MouseEvent& e)
{
    if (catsHold.fired && catsHold.firedPressTime == e.mouseDownTime && ! e.mods.isRightButtonDown())
        return;

    folderListActive = true;
    if (row == 0)
        showFavorites();
    else if (row == 1)
        searchBox.grabKeyboardFocus();   // the view changes only when the user types
    else if (listMode != ListMode::folder || row - 2 != currentFolder)
    {
        // Reached only when this folder is not already on show, so clicking it again keeps the
        // list and the search text. From favourites or search, even the current folder is shown
        // anew.
        showFolder (row - 2);
        clearSearch();
    }

    cats.selectRow (row);
    if (e.mods.isRightButtonDown())
        showFolderMenu (row, e);
}

//==============================================================================
int CatModel::getNumRows()
{
    // The two extra rows are favourites and search; without a browser the list is empty.
    return browser != nullptr ? browser->folderPaths.size() + 2 : 0;
}

void CatModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (browser != nullptr)
        browser->paintCatsRow (row, g, width, height, selected);
}

void CatModel::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    if (browser != nullptr)
        browser->catsRowClicked (row, e);
}

void CatModel::backgroundClicked (const juce::MouseEvent& e)
{
    // Row -1 tells the menu that no folder row was hit.
    if (browser != nullptr && e.mods.isRightButtonDown())
        browser->showFolderMenu (-1, e);
}

juce::var CatModel::getDragSourceDescription (const juce::SparseSet<int>& rows)
{
    if (browser == nullptr || rows.size() != 1)
        return {};
    // Neither the view rows nor the bank root can be dragged.
    const auto folder = rows[0] - 2;
    // Rows 0, 1 and 2 give -2, -1 and 0, so the first row that can be dragged is row 3.
    if (folder < 1 || folder >= browser->folderPaths.size())
        return {};
    // The prefix tells a folder drag from a preset drag, which carries a plain path.
    return juce::String (q85p::browsertext::folderDragPrefix) + browser->folderPaths[folder];
}
