/*
 * Runs the preset browser: a folder list, a file list, search controls, a button row and two
 * panels that open over them. User actions arrive through the callbacks set in wireCallbacks and
 * buildChildren. While the browser is open, a 250 ms timer refreshes hints and, on every sixth
 * tick, checks the favorites and starts a pass of the poll thread. Closing stops the timer and
 * asks the pass to exit without waiting; only the destructor waits, and then for a bounded time.
 * While a panel is up, a blurred picture of the browser lies behind it as a scrim, and the
 * keyboard focus goes back to the browser afterwards.
 */
#include "ui/browser/VTBankBrowser.h"

#include "processor/PluginProcessor.h"
#include "shared/PresetKeys.h"
#include "ui/browser/BrowserTexts.h"
#include "ui/browser/Deadlines.h"
#include "ui/editor/PaletteOwners.h"
#include "ui/editor/PluginEditor.h"
#include "ui/theme/Palette.h"

namespace
{
    namespace text = q85p::browsertext;

    constexpr int designWidth = 720;
    constexpr int tickMs = 250;
    constexpr int ticksPerPass = 6;            // a bank pass every 1.5 s while open
    constexpr int savePanelDesignWidth = 480, savePanelDesignHeight = 276;

    /** x in browser units, scaled by width / 720 and rounded. */
    struct Units
    {
        explicit Units (int width) : s ((float) width / (float) designWidth) {}
        int operator() (float x) const { return juce::roundToInt (x * s); }
        float s;
    };
}

VTBankBrowser::VTBankBrowser (PluginProcessor& processorToUse)
    : processor (processorToUse),
      cats (text::catsName, nullptr),
      files (text::filesName, this),
      newFolderButton (text::newFolderLabel),
      saveButton (text::saveLabel),
      saveAsButton (text::saveAsLabel),
      renameButton (text::renameLabel),
      deleteButton (text::deleteLabel),
      closeButton (text::closeLabel),
      loadedName (q85p::initialSlotName),
      tagsButton (text::tagsLabel),
      starButton (text::filledStar),
      pollThread (std::make_unique<FingerprintThread>())
{
    setLookAndFeel (&browserLaf);
    cats.setModel (&catModel);
    wireCallbacks();
    buildChildren();
    applyPalette();

    // The mode the previous browser left in the processor is taken over before the first scan.
    if (processor.browserInFavorites)
        listMode = ListMode::favorites;
    rescanBank();
}

VTBankBrowser::~VTBankBrowser()
{
    stopTimer();

    // A pass blocked on a slow mount must not freeze the host while the window closes: after a
    // bounded wait it finishes in the background, and its result finds no browser.
    pollThread->signalThreadShouldExit();
    // After the move pollThread is null, so nothing below may use it. A pass that ends in time is
    // deleted with the browser.
    if (! pollThread->waitForThreadToExit (q85p::pollThreadExitWaitMs))
        q85p::keepUntilFinished (std::move (pollThread));

    // Kept in the processor, which outlives the browser, for the next constructor to read.
    processor.browserInFavorites = (listMode == ListMode::favorites);
    // Models, listeners and look-and-feels are detached here, while all of them still exist;
    // otherwise the lists and buttons could be left pointing at members already destroyed.
    files.setModel (nullptr);
    cats.setModel (nullptr);
    files.removeMouseListener (&filesHold);
    cats.removeMouseListener (&catsHold);
    starButton.setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

void VTBankBrowser::wireCallbacks()
{
    // Gives a held press to the list's model as if the row had been right-clicked. The press may
    // come from a row component inside the list, so it is first converted to the list's
    // coordinates; a point on no row counts as a click on the background.
    const auto replayHold = [this] (BrowserListBox& list, juce::ListBoxModel& model, const juce::MouseEvent& press)
    {
        const auto event = press.getEventRelativeTo (&list);
        const auto row = list.rowAtPoint (event.getPosition());
        if (row >= 0)
            model.listBoxItemClicked (row, event);
        else
            model.backgroundClicked (event);
    };
    filesHold.onHold = [this, replayHold] (const juce::MouseEvent& e) { replayHold (files, *this, e); };
    catsHold.onHold = [this, replayHold] (const juce::MouseEvent& e) { replayHold (cats, catModel, e); };
    // The true also passes on presses on the list's children, which is where clicks on rows
    // arrive.
    files.addMouseListener (&filesHold, true);
    cats.addMouseListener (&catsHold, true);

    cats.onDragHover = [this] (int row)
    {
        // Drag moves come in far more often than the row changes, so the list is repainted only on
        // a change.
        if (row == dropHoverRow)
            return;
        dropHoverRow = row;
        cats.repaint();
    };
    cats.onDrop = [this] (const juce::var& description, int row) { handleDrop (description.toString(), row); };

    cats.keyHandler = [this] (const juce::KeyPress& key) { return handleKey (key, &cats); };
    files.keyHandler = [this] (const juce::KeyPress& key) { return handleKey (key, &files); };
    searchBox.keyHandler = [this] (const juce::KeyPress& key) { return handleKey (key, &searchBox); };

    cats.onKeySelectedRow = [this] (int row)
    {
        folderListActive = true;
        // Row 0 is the favorites and folders start at row 2, so row 2 shows folder 0 and row 5
        // folder 3. Row 1 changes nothing in the file list.
        if (row == 0)
            showFavorites();
        else if (row >= 2)
        {
            showFolder (row - 2);
            clearSearch();
        }
    };
    // Arrowing through "files" loads each preset in turn.
    files.onKeySelectedRow = [this] (int row)
    {
        showRowInfo (row);
        loadRow (row, false);
    };
}

void VTBankBrowser::buildChildren()
{
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);

    for (auto* list : { static_cast<juce::ListBox*> (&cats), static_cast<juce::ListBox*> (&files) })
    {
        list->setOutlineThickness (1);
        addAndMakeVisible (*list);
    }
    for (auto* button : { &newFolderButton, &saveButton, &saveAsButton, &renameButton, &deleteButton, &closeButton })
        addAndMakeVisible (*button);

    addAndMakeVisible (searchBox);
    searchBox.onTextChange = [this] { runSearch(); };

    addAndMakeVisible (tagsButton);
    addAndMakeVisible (starButton);
    starButton.setLookAndFeel (&glyphLaf);
    // JUCE flips the toggle state before it calls onClick, so the handler below reads the new
    // state.
    starButton.setClickingTogglesState (true);
    starButton.onClick = [this]
    {
        starFilter = starButton.getToggleState();
        // Outside search mode only the filter value is stored.
        if (listMode == ListMode::search)
        {
            runSearch();
            files.updateContent();
        }
        repaint();
    };
    tagsButton.onClick = [this] { showTagsMenu(); };

    searchCountLabel.setJustificationType (juce::Justification::centredRight);
    searchCountLabel.setFont (juce::Font (10.0f));
    searchCountLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (searchCountLabel);

    newFolderButton.onClick = [this] { newFolder(); };
    saveButton.onClick = [this] { openSavePanel (false); };
    saveAsButton.onClick = [this] { openSavePanel (true); };
    renameButton.onClick = [this] { renameSelected(); };
    deleteButton.onClick = [this] { deleteSelected(); };
    closeButton.onClick = [this] { setOpen (false); };

    addChildComponent (scrim);
    // The scrim takes the clicks itself, so the controls under it cannot be used while a panel is
    // up.
    scrim.setInterceptsMouseClicks (true, false);

    // Both panels share this handling. The scrim is updated first, and restoreFocusAfterPanel does
    // nothing if the other panel is still showing.
    for (auto* panel : { static_cast<InlinePanel*> (&savePanel), static_cast<InlinePanel*> (&warningPanel) })
    {
        panel->onVisibilityChanged = [this, panel] (bool visible)
        {
            if (! visible)
            {
                // Tab gives the panel's buttons the focus; hidden, they give it back up.
                panel->okButton.setWantsKeyboardFocus (false);
                panel->cancelButton.setWantsKeyboardFocus (false);
            }
            updateScrim (isPanelShowing());
            if (! visible)
                restoreFocusAfterPanel();
        };
        // Bringing a panel forward changes the order of the children, so the scrim is put back
        // directly behind the current panel.
        panel->onBroughtToFront = [this]
        {
            if (scrim.isVisible())
                if (auto* shown = currentPanel())
                    scrim.toBehind (shown);
        };
    }
    // Added hidden, unlike the controls above, until something opens them.
    addChildComponent (savePanel);
    addChildComponent (warningPanel);

    savePanel.descriptionEditor.onTextChange = [this] { savePanel.updateDescriptionCounter(); };
    savePanel.tagsEditor.onTextChange = [this] { savePanel.updateTagsCounter(); };
    savePanel.cancelButton.onClick = [this] { hideSavePanel(); };

    // The browser itself listens to these controls and to their children, so it also gets mouse
    // events that land on them and not on its own surface.
    for (auto* child : std::initializer_list<juce::Component*> {
             &cats, &files, &newFolderButton, &saveButton, &saveAsButton, &renameButton, &deleteButton,
             &closeButton, &savePanel.nameEditor, &savePanel.descriptionEditor, &searchBox, &tagsButton,
             &starButton, &savePanel.tagsEditor })
        child->addMouseListener (this, true);
}

//==============================================================================
void VTBankBrowser::setOpen (bool open)
{
    setVisible (open);

    if (open)
    {
        rescanBank();
        toFront (true);
        selectLoadedPreset();
        files.grabKeyboardFocus();
        folderListActive = false;
        showRowInfo (files.getSelectedRow());
        startTimer (tickMs);
        // Does not wait for the timer, whose first pass could be up to six ticks, or 1.5 s, away.
        startPollPass();
        return;
    }

    statusText.clear();
    statusDeadline = 0;
    stopTimer();
    pollThread->signalThreadShouldExit();    // not waited for: the pass ends at its next check
    clearSearch();
    hideSavePanel();
    warningPanel.setVisible (false);
    if (hasKeyboardFocus (true))
        giveAwayKeyboardFocus();
}

void VTBankBrowser::startPollPass()
{
    // A start is refused while an earlier pass still runs, for example one asked to exit when the
    // browser closed. That needs no handling here, as a later tick tries again. The two
    // generations travel with the pass and come back in its PollResult.
    pollThread->startPass (*this, bankIndex, removalGeneration, rescanGeneration);
}

void VTBankBrowser::setLoadedName (const juce::String& name)
{
    loadedName = name;
}

void VTBankBrowser::hideSavePanel()
{
    // The mode flags are cleared along with the panel, so the next opening does not inherit the
    // purpose of this one.
    savePanel.setVisible (false);
    panelForRename = false;
    panelForFolder = false;
    panelForDescription = false;
}

bool VTBankBrowser::isPanelShowing() const
{
    return savePanel.isVisible() || warningPanel.isVisible();
}

juce::Component* VTBankBrowser::currentPanel()
{
    // With both panels up the warning wins, so the scrim goes behind the warning.
    if (warningPanel.isVisible())
        return &warningPanel;
    if (savePanel.isVisible())
        return &savePanel;
    return nullptr;
}

PluginEditor* VTBankBrowser::findEditor() const
{
    // Null while the browser is not inside an editor.
    return findParentComponentOfClass<PluginEditor>();
}

//==============================================================================
void VTBankBrowser::timerCallback()
{
    if (savePanel.isVisible())
        updateSavePanelHints();
    else
    {
        helpTextForHover();
        panelMessageDeadline = 0;
        savePanel.setMessage ({});
    }

    if (q85p::hasPassed (statusDeadline))
    {
        statusDeadline = 0;
        statusText.clear();
        repaint();
    }

    if (++pollTicks % ticksPerPass != 0)
        return;

    if (listMode == ListMode::favorites)
    {
        // An open save panel holds back both the favorites check and the poll pass; the warning
        // panel does not.
        if (savePanel.isVisible())
            return;
        // The list is rebuilt only if the reloaded keys differ. The selection is carried over as a
        // path, because the same preset may stand in another row afterwards.
        const auto before = favoriteKeys;
        reloadFavorites();
        if (favoriteKeys != before)
        {
            const auto selected = rowPaths[files.getSelectedRow()];
            showFavorites();
            files.updateContent();
            reselectPath (selected);
            cats.repaint();
        }
    }

    if (! savePanel.isVisible())
        startPollPass();
}

//==============================================================================
juce::Rectangle<int> VTBankBrowser::infoBoxBounds() const
{
    const Units r (getWidth());
    auto area = getLocalBounds().reduced (r (10.0f));
    area.removeFromBottom (r (30.0f));
    return area.removeFromBottom (r (38.0f));
}

void VTBankBrowser::paint (juce::Graphics& g)
{
    q85p::activatePaletteFor (this);
    const auto& palette = q85p::sharedPalette();
    const Units r (getWidth());

    const auto bounds = getLocalBounds().toFloat();
    g.setColour (palette[4]);
    g.fillRoundedRectangle (bounds, 8.0f * r.s);
    g.setColour (palette[69]);
    g.drawRoundedRectangle (bounds, 8.0f * r.s, 1.4f * r.s);

    g.setColour (palette[8]);
    g.fillRoundedRectangle (infoBoxBounds().toFloat(), 4.0f * r.s);
    paintInfoLine (g);
}

void VTBankBrowser::paintInfoLine (juce::Graphics& g)
{
    const Units r (getWidth());
    juce::String line;
    // The first text that is not empty wins: a status message that has not expired, then the hover
    // hint, then the selected row's info, then the search hint.
    if (statusDeadline != 0 && statusText.isNotEmpty())
        line = statusText;
    else if (hoverHint.isNotEmpty())
        line = hoverHint;
    else if (infoText.isNotEmpty())
        line = infoText;
    else
        line = searchHintText();

    g.setColour (q85p::sharedPalette()[27]);
    g.setFont (juce::Font (15.0f * r.s));
    g.drawFittedText (line, infoBoxBounds().reduced (r (10.0f), r (4.0f)), juce::Justification::centredLeft, 2);
}

void VTBankBrowser::resized()
{
    const Units r (getWidth());
    auto area = getLocalBounds().reduced (r (10.0f));

    // The top row is filled from the right and the search box takes what is left. At width 720 the
    // row is 700 wide, the other controls and gaps use 226, and the box gets 474.
    auto top = area.removeFromTop (r (22.0f));
    area.removeFromTop (r (6.0f));
    searchCountLabel.setBounds (top.removeFromRight (r (90.0f)));
    top.removeFromRight (r (8.0f));
    // The width is the row's height, which makes the star button square.
    starButton.setBounds (top.removeFromRight (top.getHeight()));
    top.removeFromRight (r (8.0f));
    tagsButton.setBounds (top.removeFromRight (r (90.0f)));
    top.removeFromRight (r (8.0f));
    searchBox.setBounds (top);

    const juce::Font searchFont (15.0f * r.s);
    // Setting a font on a JUCE text editor affects only text entered later, so the text already
    // there is changed too.
    searchBox.applyFontToAllText (searchFont);
    const auto textHeight = (int) std::ceil (searchFont.getHeight());
    const auto border = searchBox.getBorder();
    const auto fieldHeight = searchBox.getHeight();
    // Keeps an indent of 4 while the text line fits below it, else centres the line. With borders
    // of 1, a 22 px field holds a 15 px line, as 1 + 4 + 15 is at most 21. At half that size, 11
    // px with an 8 px line, the sum 13 exceeds 10 and the indent becomes 0.
    const auto topIndent = border.getTop() + 4 + textHeight <= fieldHeight - border.getBottom()
                               ? 4
                               : juce::jmax (0, (fieldHeight - border.getTop() - border.getBottom() - textHeight) / 2);
    searchBox.setIndents (searchBox.getLeftIndent(), topIndent);
    searchCountLabel.setFont (juce::Font (10.0f * r.s));

    auto buttonRow = area.removeFromBottom (r (24.0f));
    area.removeFromBottom (r (6.0f));
    area.removeFromBottom (r (38.0f));     // the info line, painted
    area.removeFromBottom (r (6.0f));

    cats.setBounds (area.removeFromLeft (r (190.0f)));
    area.removeFromLeft (r (8.0f));
    files.setBounds (area);
    for (auto* list : { static_cast<juce::ListBox*> (&cats), static_cast<juce::ListBox*> (&files) })
    {
        // At least 1, because a very narrow browser would round the row height to 0.
        list->setRowHeight (juce::jmax (1, r (24.0f)));
        list->updateContent();
    }

    const juce::Array<juce::Button*> buttons { &newFolderButton, &saveButton, &saveAsButton, &renameButton, &deleteButton, &closeButton };
    const auto gap = r (6.0f);
    // Six buttons share the width less five gaps: (700 - 30) / 6 gives 111 px each, and the 4 px
    // lost to the division stay free at the right.
    const auto buttonWidth = (buttonRow.getWidth() - (buttons.size() - 1) * gap) / buttons.size();
    for (auto* button : buttons)
    {
        button->setBounds (buttonRow.removeFromLeft (buttonWidth));
        buttonRow.removeFromLeft (gap);
    }

    const auto w = getWidth(), h = getHeight();
    auto panelWidth = juce::jmax (0, w - 2 * (w / 6));
    auto panelHeight = juce::jmax (0, h - 2 * (h / 8));
    // The panel takes the middle two thirds of the width and about three quarters of the height if
    // its 480 by 276 shape fits. At 720 by 480 that is 480 by 360, placed at (120, 60).
    if (panelHeight >= juce::roundToInt ((float) panelWidth / (float) savePanelDesignWidth * (float) savePanelDesignHeight))
        savePanel.setBounds (w / 6, h / 8, panelWidth, panelHeight);
    else
    {
        // A short browser: the panel keeps its shape, centred within a small margin.
        const auto margin = juce::jmax (4, h / 40);
        const auto available = juce::jmax (0, h - 2 * margin);
        // The smaller of the two scales keeps the panel inside both limits. At 720 by 320 the
        // margin is 8 and 304 px are available, so k is 1 and the panel is 480 by 276 at (120,
        // 22).
        const auto k = juce::jmin ((float) available / (float) savePanelDesignHeight, (float) panelWidth / (float) savePanelDesignWidth);
        panelHeight = juce::jmin (juce::roundToInt (k * (float) savePanelDesignHeight), available);
        panelWidth = juce::roundToInt (k * (float) savePanelDesignWidth);
        savePanel.setBounds (w / 2 - panelWidth / 2, h / 2 - panelHeight / 2, panelWidth, panelHeight);
    }

    if (scrim.isVisible())
        updateScrim (true);

    warningPanel.setBounds (juce::roundToInt (0.1f * (float) w), juce::roundToInt (0.3f * (float) h),
                            juce::roundToInt (0.8f * (float) w), juce::roundToInt (0.4f * (float) h));
}

//==============================================================================
juce::Image VTBankBrowser::renderWithoutPanels()
{
    // An image needs at least one pixel each way, and the browser may still have no size.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, getWidth()), juce::jmax (1, getHeight()), true,
                       juce::SoftwareImageType());
    juce::Graphics g (image);
    paint (g);
    // The children are drawn one by one in their stacking order, so that the panels and the scrim
    // can be left out; otherwise the scrim's picture would contain the scrim itself.
    for (auto* child : getChildren())
    {
        if (! child->isVisible() || child == &savePanel || child == &warningPanel || child == &scrim)
            continue;
        // Restores the clip and origin after each child, so the next one starts from the browser's
        // own coordinates.
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (child->getBounds());
        g.setOrigin (child->getPosition());
        child->paintEntireComponent (g, true);
    }
    paintOverChildren (g);
    return image;
}

void VTBankBrowser::updateScrim (bool panelUp)
{
    auto* panel = currentPanel();
    if (! panelUp || panel == nullptr)
    {
        scrim.setVisible (false);
        // Drops the picture, so no image memory is held while no panel is up.
        scrim.snapshot = {};
        return;
    }

    // Blurring a quarter-size copy handles a sixteenth of the pixels and spreads each one four
    // times as far. A 720 by 400 browser is blurred at 180 by 100, where the kernel's reach of 2
    // px equals 8 px on screen.
    const auto quarter = renderWithoutPanels().rescaled (juce::jmax (1, getWidth() / 4), juce::jmax (1, getHeight() / 4),
                                                         juce::Graphics::highResamplingQuality);
    juce::Image blurred (juce::Image::ARGB, quarter.getWidth(), quarter.getHeight(), true, juce::SoftwareImageType());
    juce::ImageConvolutionKernel kernel (5);
    kernel.createGaussianBlur (2.0f);
    kernel.applyToImage (blurred, quarter, quarter.getBounds());

    scrim.snapshot = blurred;
    scrim.panelArea = panel->getBounds();
    scrim.setBounds (getLocalBounds());
    scrim.setVisible (true);
    scrim.toBehind (panel);
}

//==============================================================================
void VTBankBrowser::rememberFocusBeforePanel()
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    // Focus outside the browser is not remembered. Neither is focus inside a panel, so if one
    // panel opens from the other, the control used before the first is kept.
    if (focused == nullptr || ! (focused == this || isParentOf (focused)))
        return;
    for (auto* panel : { static_cast<juce::Component*> (&savePanel), static_cast<juce::Component*> (&warningPanel) })
        if (focused == panel || panel->isParentOf (focused))
            return;
    focusBeforePanel = focused;
}

void VTBankBrowser::restoreFocusAfterPanel()
{
    if (! isShowing() || isPanelShowing())
        return;
    // If the user has moved on to a component outside the browser, the focus stays there; with no
    // focus at all it is restored.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused != nullptr && focused != this && ! isParentOf (focused))
        return;

    // The remembered control may have been deleted or hidden in the meantime, and then the file
    // list takes the focus.
    if (auto* before = focusBeforePanel.get(); before != nullptr && before->isShowing())
        before->grabKeyboardFocus();
    else if (files.isShowing())
        files.grabKeyboardFocus();
}

//==============================================================================
void VTBankBrowser::visibilityChanged()
{
    updateOutsideCatcher();
}

void VTBankBrowser::parentHierarchyChanged()
{
    // The catcher lies in the browser's parent, so a new parent, like a new parent size below,
    // requires it to be placed again.
    updateOutsideCatcher();
}

void VTBankBrowser::parentSizeChanged()
{
    updateOutsideCatcher();
}
