/*
 * Builds the plug-in window from its panels, connects their callbacks to the processor and to one
 * another, and keeps layout, palette and parameter gestures in step. Panels report through
 * callbacks set here, and the handlers write to the processor or pass the result to another panel.
 * Layout uses two fixed unit systems, childUnitsWidth for the panels and designWidth for the menu
 * and the reference card, each scaled to the window by a transform. Brightness flows from the
 * stored intensity to the theme, then to this editor's palette and the shared one. The
 * constructor's order matters, because several steps read what earlier ones made, and the
 * destructor must undo registrations and open gestures before the members go.
 */
#include "ui/editor/PluginEditor.h"

#include "platform/Clock.h"
#include "shared/NumberText.h"
#include "shared/ParameterIds.h"
#include "ui/editor/EditorMessages.h"
#include "ui/editor/HelpMenu.h"
#include "ui/editor/PaletteOwners.h"
#include "ui/theme/TrackedText.h"

#include <cmath>
#include <optional>

namespace
{
    // The id must be one the processor makes: the assertion acts in debug builds only, and the
    // pointer is dereferenced either way.
    juce::RangedAudioParameter& requireParameter (PluginProcessor& processor, const char* id)
    {
        auto* parameter = processor.valueTreeState.getParameter (id);
        jassert (parameter != nullptr);   // the processor makes all six
        return *parameter;
    }

    /** The brightness a display intensity of 0..100 gives. */
    float brightnessFor (float intensity) noexcept
    {
        // Linear from 0 to 0.2475: an intensity of 55 gives about 0.136.
        return intensity / 100.0f * 0.2475f;
    }

    // Used when the session holds no readable intensity or one outside 0..100.
    constexpr float defaultIntensity = 55.0f;
    constexpr float ruleLevel = 0.18f;
    constexpr juce::uint32 overlayDimArgb = 0xff232323;
    constexpr float overlayDimOpacity = 0.2f;

    /** Buttons never take the keyboard focus, and sliders reset by double-click alone, so the
        arrow keys always reach the editor. */
    void keepArrowKeysForEditor (juce::Component& parent)
    {
        // Visits only the children present at the time of the call, at any depth, so a panel added
        // later needs a pass of its own.
        for (auto* child : parent.getChildren())
        {
            if (auto* button = dynamic_cast<juce::Button*> (child))
                button->setWantsKeyboardFocus (false);
            // Hands the slider its own return value back, so only the modifier changes: without
            // the empty ModifierKeys, JUCE's default would let an Alt-click reset the slider as
            // well.
            if (auto* slider = dynamic_cast<juce::Slider*> (child); slider != nullptr && slider->isDoubleClickReturnEnabled())
                slider->setDoubleClickReturnValue (true, slider->getDoubleClickReturnValue(), juce::ModifierKeys());
            keepArrowKeysForEditor (*child);
        }
    }

    // The channel flags are fixed when the panel is made, so a change of layout needs a new panel
    // rather than an update.
    std::unique_ptr<ReadoutPanel> makeReadoutPanel (PhosphorTheme& theme, PluginProcessor& processor, q85p::LayoutFlags flags)
    {
        return std::make_unique<ReadoutPanel> (theme, requireParameter (processor, q85p::ids::trim),
                                               flags.hasLfe, flags.moreThanFourChannels, flags.hasHeight);
    }

    /** A number held by a session value, whether stored as a number or as text. */
    std::optional<double> numberIn (const juce::var& value)
    {
        // A bool counts as a number here, true giving 1. Other values are turned into text and
        // parsed.
        if (value.isDouble() || value.isInt() || value.isInt64() || value.isBool())
            return static_cast<double> (value);
        return q85p::parseLeadingNumber (value.toString());
    }
}

//==============================================================================
std::shared_ptr<Q85FontLookAndFeel> PluginEditor::fontsAsDesktopDefault()
{
    // A font keeps the typeface it resolved first, and resolves through the Desktop's default
    // look-and-feel: the fonts must be the default before any child makes one.
    auto fonts = q85p::sharedFontLookAndFeel();
    fonts->makeDesktopDefault();
    return fonts;
}

PluginEditor::PluginEditor (PluginProcessor& p)
    : juce::AudioProcessorEditor (p),
      freshInstance (p.isFreshInstance()),
      fontLookAndFeel (fontsAsDesktopDefault()),
      processor (p),
      lookAndFeel (&theme),
      topStrip (theme, p.abSlots),
      driveDial (theme, requireParameter (p, q85p::ids::drive)),
      flavorSelector (theme, requireParameter (p, q85p::ids::flavor)),
      readoutLayout (p.getLayoutFlags()),
      readoutPanel (makeReadoutPanel (theme, p, readoutLayout)),
      utilityRow (theme, p.valueTreeState),
      tooltipStrip (theme),
      versionWindow (p, theme),
      matchAttachment (requireParameter (p, q85p::ids::match), [] (float) {})
{
    lookAndFeel.applyTheme();
    // Clicks pass through the strip to whatever lies beneath it.
    tooltipStrip.setInterceptsMouseClicks (false, false);

    // Done before the slot and preset names are read further down, so the bar starts from the
    // state after the default preset.
    if (processor.wrapperType == juce::AudioProcessor::wrapperType_AAX && freshInstance)
    {
        processor.applyDefaultPreset();
        topStrip.updateCopyButton();
    }

    setLookAndFeel (&lookAndFeel);

    addAndMakeVisible (topStrip);
    addAndMakeVisible (driveDial);
    addAndMakeVisible (flavorSelector);
    addAndMakeVisible (*readoutPanel);
    addAndMakeVisible (utilityRow);
    addAndMakeVisible (tooltipStrip);

    // Runs while bankBar and bankBrowser are still null, which refreshPalette allows for. The
    // palette must be filled before the registration below, because the fallback copies it
    // straight away.
    refreshPalette();
    // The registered action may outlive this editor in a copy, so it checks a weak pointer instead
    // of capturing this alone.
    juce::Component::SafePointer<PluginEditor> weakThis (this);
    q85p::registerPaletteOwner (this, [weakThis]
    {
        if (weakThis != nullptr)
            q85p::sharedPalette() = weakThis->palette;
    });
    // This editor has just become the newest owner, so the fallback copies its palette into the
    // shared one before the browser and the bar are made.
    if (auto fallback = q85p::fallbackPaletteActivator())
        fallback();
    q85p::installHelpLinesEnabledHook();

    bankBrowser = std::make_unique<VTBankBrowser> (processor);
    addChildComponent (*bankBrowser);
    bankBar = std::make_unique<VTBankBar> (processor);
    addAndMakeVisible (*bankBar);
    // True makes the listener hear the bar's nested children too. The destructor takes it off
    // again.
    bankBar->addMouseListener (&barHoverHelp, true);

    // The active slot's own name wins, with its index held to 0..1; only an empty one falls back
    // to the loaded preset's name. When both are empty, the bar and the browser are left as they
    // were made.
    const auto slots = processor.session.getSlotsView();
    auto presetName = slots.names[(size_t) juce::jlimit (0, 1, slots.active)];
    if (presetName.isEmpty())
        presetName = processor.getLoadedPresetName();
    if (presetName.isNotEmpty())
    {
        bankBar->setPresetName (presetName);
        bankBrowser->setLoadedName (presetName);
    }

    wireChildren();
    resized();

    addChildComponent (versionWindow);
    versionWindow.addComponentListener (this);
    // The backdrop goes in before the card, so it lies above the panels but below the card.
    addChildComponent (modKeysCard.backdrop);
    addChildComponent (modKeysCard);
    modKeysCard.setContent (buildModKeysContent());
    modKeysCard.addComponentListener (this);
    versionWindow.onLinkFailed = [this] { showMessage (q85p::helpMenu::quickGuideNotOpened, messageMs); };

    topStrip.onHelp = [this] (const juce::String& text) { setHelpLine (text); };
    driveDial.onHelp = [this] (juce::String text) { setHelpLine (text); };
    flavorSelector.onHelp = [this] (juce::String text) { setHelpLine (text); };
    wireReadoutPanel();
    utilityRow.onHelp = [this] (juce::String text) { setHelpLine (text); };

    utilityRow.onIntensityChange = [this] (float value) { setIntensity (value); };
    // The first palette refresh since the browser was made, so this is what gives it its colours.
    // False because showing a stored value is no change the host needs to save.
    applyStoredIntensity (false);

    // FlavorSelector's onChange and onSelect stay unset: the selector drives its parameter.
    driveDial.onShiftDragStart = [this] { beginShiftDrag(); };
    driveDial.onShiftDragDelta = [this] (float driveChangeDb) { dragTrimBy (driveChangeDb); };
    driveDial.onShiftDragEnd = [this] { endShiftDrag(); };
    topStrip.setChannelFormat (processor.getChannelFormatLabel());
    topStrip.onMenu = [this] { showHelpMenu(); };
    topStrip.onSwitchSlot = [this] (int slot) { switchToSlot (slot); };
    topStrip.onCopy = [this] { copyToOtherSlot(); };

    // JUCE's LV2 wrapper writes Bypass from the host's enable port in every block, undoing a
    // click at once: there the button only shows the state.
    if (processor.wrapperType == juce::AudioProcessor::wrapperType_LV2)
        utilityRow.getBypassButton().setEnabled (false);

    setWantsKeyboardFocus (true);
    findManuals();

    // Read before the limits: setting them resizes the editor at once, and resized stores the
    // width it passes through.
    const int storedWidth = readStoredWidth();
    sizeConstrainer.setFixedAspectRatio (aspectRatio);
    setConstrainer (&sizeConstrainer);
    setResizable (true, true);
    updateSizeLimits();
    // The larger of the two wins, so a stored width below minimumWidth opens the window at
    // minimumWidth.
    const auto size = sizeForWidth (juce::jmax (storedWidth, minimumWidth));
    // One pixel larger in between, so that a host sees a change even at its default size.
    setBounds (size);
    setBounds (size.withSize (size.getWidth() + 1, size.getHeight() + 1));
    setBounds (size);

    startTimer (readoutTimer, readoutIntervalMs);
    startTimer (overlayTimer, overlayIntervalMs);

    if (const auto pending = processor.session.takePendingMessage(); pending.isNotEmpty())
        showMessage (pending, pendingMessageMs);

    // Must follow the last child added above, since it walks the tree as it stands.
    keepArrowKeysForEditor (*this);

    generation = processor.restoreGeneration.load();

    // The published baseline comes first and is read without taking the lock here. Only when it is
    // empty is the active slot's baseline read, under processorLock, and the lock is released
    // before captureBaseline, the last resort, runs.
    baseline = processor.getPublishedBaseline();
    if (baseline.empty())
    {
        const juce::ScopedLock lock (processor.processorLock);
        baseline = processor.abSlots.baselineFor (processor.abSlots.activeIndex());
    }
    if (baseline.empty())
        captureBaseline();
    updateModifiedMark();

    startTimer (hostStateTimer, hostStateIntervalMs);
    // Taken after the last setBounds and before sizeTimer starts, so the size records begin at the
    // settled width and not at the one-pixel step in between.
    lastWidth = prevTickWidth = getWidth();
    referenceSize = { 0, 0, getWidth(), getHeight() };
    openedAtMs = platform::millisecondCounter();
    startTimer (sizeTimer, sizeIntervalMs);
}

PluginEditor::~PluginEditor()
{
    // Comes first, so no later paint of another component can choose this editor's palette.
    q85p::unregisterPaletteOwner (this);

    if (bankBar != nullptr)
    {
        // Keeps the name on the bar with the active slot. It is read before locking, so the lock
        // covers only the write to abSlots.
        const auto shownName = bankBar->getPresetName();
        const juce::ScopedLock lock (processor.processorLock);
        processor.abSlots.startedFrom[(size_t) processor.abSlots.activeIndex()] = shownName;
    }

    if (bankBar != nullptr)
        bankBar->removeMouseListener (&barHoverHelp);
    inlineMenu.dismiss();
    versionWindow.removeComponentListener (this);
    modKeysCard.removeComponentListener (this);

    // A window closed during a Shift-drag would leave the host's TRIM gesture open and the
    // gain link held for every later move.
    endShiftDrag();

    stopTimer (overlayTimer);
    stopTimer (readoutTimer);
    stopTimer (hostStateTimer);
    stopTimer (sizeTimer);

    // The look-and-feel is a member of this class, while the Component base is destroyed after the
    // members: without this the base would hold a pointer to a dead object.
    setLookAndFeel (nullptr);
}

void PluginEditor::wireChildren()
{
    bankBar->onNameClicked = [this] { bankBrowser->setOpen (! bankBrowser->isVisible()); };
    bankBar->onStep = [this] (int delta) { bankBrowser->stepPreset (delta); };
    bankBrowser->onPresetLoaded = [this] (const juce::String& name) { presetLoaded (name); };
    bankBrowser->onLoadedNameChanged = [this] (const juce::String& name)
    {
        bankBar->setPresetName (name);
        bankBrowser->loadedName = name;
    };
    bankBrowser->onMessage = [this] (const juce::String& text) { showMessage (text, messageMs); };
    bankBrowser->fitsHelpLine = [this] (const juce::String& text) { return fitsHelpLine (text); };
    inlineMenu.onHover = [this] (const juce::String& text) { hoverLineFor (text); };
}

// The callbacks live in the panel object, so they have to be set again on each replacement.
void PluginEditor::wireReadoutPanel()
{
    readoutPanel->onHelp = [this] (const juce::String& text) { setHelpLine (text); };
    readoutPanel->onReset = [this] { processor.requestMeterReset(); };
}

// Swaps the readout panel for one built for other channel flags, keeping its place in the stacking
// order and its visibility. The new panel goes in before the old one leaves, at the old one's
// index.
void PluginEditor::replaceReadoutPanel (q85p::LayoutFlags flags)
{
    // The Shift-drag holds the old knob's gesture.
    endShiftDrag();

    auto replacement = makeReadoutPanel (theme, processor, flags);
    const int place = getIndexOfChildComponent (readoutPanel.get());
    // While an overlay hides the controls the new panel waits hidden with them.
    const bool hidden = ! readoutPanel->isVisible();
    replacement->setVisible (! hidden);
    addChildComponent (*replacement, place);
    // Listed with the controls an overlay has hidden, so it is not left out when they are shown
    // again.
    if (hidden)
        hiddenForOverlay.emplace_back (replacement.get());

    // Taken out of the editor before the assignment below destroys it.
    removeChildComponent (readoutPanel.get());
    readoutPanel = std::move (replacement);
    readoutLayout = flags;
    wireReadoutPanel();
    // The constructor's pass ran over the old panel, and resized below gives the new one its
    // bounds and transform.
    keepArrowKeysForEditor (*readoutPanel);
    resized();
}

// May return null for an unknown id, unlike requireParameter, so callers test the result.
juce::RangedAudioParameter* PluginEditor::parameterFor (const char* id) const
{
    return processor.valueTreeState.getParameter (id);
}

//==============================================================================
// The Shift-drag on DRIVE moves TRIM in one gesture of its own, with the gain link held.

void PluginEditor::beginShiftDrag()
{
    // Ends a drag still open, so each beginGesture on the knob gets exactly one endGesture.
    if (shiftDragOpen)
        endShiftDrag();

    auto& knob = readoutPanel->getTrimKnob();
    // Kept for the whole drag: dragTrimBy adds each change to this value, not to the knob's latest
    // one.
    trimAtShiftDragStart = knob.currentValue();
    knob.beginGesture();
    processor.setGainLinkRequest (true);
    shiftDragOpen = true;
}

void PluginEditor::dragTrimBy (float driveChangeDb)
{
    // The change counts from the start of the drag. Starting at 28, a change of +5 gives 33 and is
    // held at 30; moving back to +1 gives 29 at once, because the clamped part is not remembered.
    if (shiftDragOpen)
        readoutPanel->getTrimKnob().setValueInGesture (juce::jlimit (0.0f, 30.0f, trimAtShiftDragStart + driveChangeDb));
}

void PluginEditor::endShiftDrag()
{
    // Makes the call harmless when no drag is open, which the destructor and replaceReadoutPanel
    // rely on.
    if (! shiftDragOpen)
        return;
    readoutPanel->getTrimKnob().endGesture();
    processor.setGainLinkRequest (false);
    shiftDragOpen = false;
}

//==============================================================================
void PluginEditor::applyStoredIntensity (bool markChanged)
{
    // Takes the session's intensity into the control, the theme and the palette. The value may be
    // missing, a number or text, and numberIn sorts that out.
    const auto stored = numberIn (processor.getExtraValueObject (q85p::ids::intensity, q85p::ids::extraTag));
    auto value = stored.has_value() ? (float) *stored : defaultIntensity;
    // Written as a negated range test so that NaN, which fails both comparisons, also falls back
    // to 55.
    if (! (value >= 0.0f && value <= 100.0f))
        value = defaultIntensity;

    // Compared with what the control reports after being set, so a value it already shows does not
    // mark the state as changed.
    const auto before = utilityRow.getIntensity();
    utilityRow.setIntensity (value);
    theme.setBrightness (brightnessFor (value));
    lookAndFeel.applyTheme();
    refreshPalette();

    if (markChanged && utilityRow.getIntensity() != before)
        processor.hostStateDirty = true;
}

// Handles a move of the intensity control, so it stores the value and marks the host state as
// changed without setting the control again. The theme must have its new brightness before
// applyTheme and refreshPalette run, since the palette is computed from the theme.
void PluginEditor::setIntensity (float value)
{
    theme.setBrightness (brightnessFor (value));
    processor.setExtraValue ((double) value, q85p::ids::intensity, q85p::ids::extraTag);
    processor.hostStateDirty = true;
    lookAndFeel.applyTheme();
    refreshPalette();
}

void PluginEditor::refreshPalette()
{
    palette = Palette::fromTheme (theme);
    // Written directly as well as through the registry, because the constructor's first call comes
    // before this editor is registered.
    q85p::sharedPalette() = palette;

    if (bankBar != nullptr)
        bankBar->repaint();
    if (bankBrowser != nullptr)
    {
        // Climbs from the browser to this editor and runs its registered action, so the shared
        // palette is this editor's when the browser takes its colours.
        q85p::activatePaletteFor (bankBrowser.get());
        bankBrowser->applyPalette();
        bankBrowser->sendLookAndFeelChange();
        bankBrowser->repaint();
    }
    if (inlineMenu.isVisible())
        inlineMenu.repaint();
}


//==============================================================================
void PluginEditor::resized()
{
    const int width = getWidth();
    // A window without size would give a scale of zero, and the children's transforms could not be
    // inverted.
    if (width < 1 || getHeight() < 1)
        return;

    // Window pixels per design unit: 1 at designWidth, 1.5 at one and a half times that width.
    uiScale = (float) width / (float) designWidth;
    const auto menuTransform = juce::AffineTransform::scale (uiScale);
    if (inlineMenu.isVisible())
    {
        inlineMenu.setTransform (menuTransform);
        inlineMenu.backdrop.setTransform (menuTransform);
    }

    storeWindowWidth();

    // Children keep fixed bounds and are scaled about the editor's top left corner, position
    // included. At twice childUnitsWidth the scale is 2, so the flavour selector at 16, 380 with
    // 434 x 55 units covers 868 x 110 pixels from 32, 760.
    const auto childTransform = juce::AffineTransform::scale ((float) width / (float) childUnitsWidth);
    auto place = [&childTransform] (juce::Component& child, int x, int y, int w, int h)
    {
        child.setBounds (x, y, w, h);
        child.setTransform (childTransform);
    };

    // The numbers interlock: the dial ends at 16 + 434 = 450, where the readout panel begins, and
    // at 80 + 300 = 380, the selector's top. The utility row ends at 452 + 24 = 476, where the
    // help strip starts. Changing one means changing its neighbours.
    place (topStrip, 0, 0, 700, 80);
    place (driveDial, 16, 80, 434, 300);
    place (flavorSelector, 16, 380, 434, 55);
    place (*readoutPanel, 450, 80, 234, 370);
    place (utilityRow, 16, 452, 668, 24);
    place (tooltipStrip, 0, 476, 700, 42);

    const int aboutWidth = 490;
    // The cast keeps the division in floating point, so the window's proportions survive until the
    // final rounding.
    const int aboutHeight = juce::roundToInt (aboutWidth * (double) VersionWindowGui::designHeight / VersionWindowGui::designWidth);
    place (versionWindow, (childUnitsWidth - aboutWidth) / 2, (contentHeight - aboutHeight) / 2, aboutWidth, aboutHeight);

    // Centres the bar on y = 24: 19 / 2 is 9 in whole numbers, so it spans 15 to 34, and the
    // browser opens 4 units below it at 38.
    if (bankBar != nullptr)
        place (*bankBar, 236, 24 - 19 / 2, 280, 19);
    if (bankBrowser != nullptr)
        place (*bankBrowser, (childUnitsWidth - 646) / 2, 38, 646, 330);

    // Measured on each resize, because the font that fits depends on the scale. The card is in
    // design units and so takes menuTransform, not childTransform. It is centred on y = 288: a
    // height of 201 puts its top at 288 - 100 = 188.
    const auto card = modKeysCard.measure ({ 0, 0, designWidth, designHeight }, uiScale);
    modKeysCard.setBounds (designWidth / 2 - card.getWidth() / 2, 288 - card.getHeight() / 2, card.getWidth(), card.getHeight());
    modKeysCard.setTransform (menuTransform);
    modKeysCard.backdrop.setBounds (0, 0, designWidth, designHeight);
    modKeysCard.backdrop.setTransform (menuTransform);
}

void PluginEditor::paint (juce::Graphics& g)
{
    // While either overlay is open, a still picture of the editor stands in for the hidden
    // controls.
    if (versionWindow.isOpen != 0 || modKeysCard.isVisible())
    {
        // Without a picture only the plain base colour is drawn, with no dimming.
        if (! backdropSnapshot.isValid())
        {
            g.fillAll (theme.getBaseColour());
            return;
        }
        // Stretched to the present bounds, so a picture taken at another window size still fills
        // the editor.
        g.drawImage (backdropSnapshot, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
        // Blends one fifth of the dark grey over the picture: a white level of 255 becomes 255 x
        // 0.8 + 35 x 0.2 = 211.
        g.setColour (juce::Colour (overlayDimArgb).withMultipliedAlpha (overlayDimOpacity));
        g.fillAll();
        return;
    }

    g.fillAll (theme.getBaseColour());
    const juce::Graphics::ScopedSaveState saved (g);
    // The rule's coordinates are in the same units as the panels in resized, where 80 is the lower
    // edge of the top strip.
    g.addTransform (juce::AffineTransform::scale ((float) getWidth() / (float) childUnitsWidth));
    q85p::drawDashedRule (g, theme.colourAt (ruleLevel), 16.0f, 684.0f, 80.0f, 2.0f, 4.0f, 0.5f);
}

//==============================================================================
bool PluginEditor::keyPressed (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    const bool horizontal = code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey;
    const bool vertical = code == juce::KeyPress::upKey || code == juce::KeyPress::downKey;
    // Returning false leaves other keys for the parent components and the host.
    if (! horizontal && ! vertical)
        return false;

    // During a drag of DRIVE or FLAVOR a key's gesture would open inside the drag's.
    if (juce::Desktop::getInstance().getNumDraggingMouseSources() > 0)
        return true;

    // Left and right step the flavour; up and down move the drive by 1, or by 0.1 with Shift held.
    if (horizontal)
        stepFlavor (code == juce::KeyPress::leftKey ? -1 : +1);
    else
        stepDrive ((code == juce::KeyPress::upKey ? 1.0f : -1.0f) * (key.getModifiers().isShiftDown() ? 0.1f : 1.0f));
    return true;
}

// Moves to the neighbouring flavour and wraps at both ends. Adding 2 or 4 before the remainder
// means one down or one up without going negative: left from 0 gives 2 % 3 = 2, and right from 2
// gives 6 % 3 = 0.
void PluginEditor::stepFlavor (int direction)
{
    auto* parameter = parameterFor (q85p::ids::flavor);
    if (parameter == nullptr)
        return;

    const auto& range = parameter->getNormalisableRange();
    // The parameter stores 0..1, so it is converted back to a whole index; rounding absorbs float
    // error that truncation would turn into the flavour below.
    const int index = juce::jlimit (0, 2, juce::roundToInt (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter->getValue()))));
    // Wraps over the three flavours.
    const int next = (index + (direction < 0 ? 2 : 4)) % 3;

    // The begin and end calls bracket the change, so the host sees one complete edit per key
    // press.
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) next));
    parameter->endChangeGesture();
}

void PluginEditor::stepDrive (float stepDb)
{
    auto* parameter = parameterFor (q85p::ids::drive);
    if (parameter == nullptr)
        return;

    const auto& range = parameter->getNormalisableRange();
    const auto current = range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter->getValue()));
    // Limited first and snapped after, so a step past either end stops at that end: half a decibel
    // below range.end, a step of 1 reaches range.end. At the end itself the same value is sent
    // again.
    const auto next = range.snapToLegalValue (juce::jlimit (range.start, range.end, current + stepDb));

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (range.convertTo0to1 (next));
    parameter->endChangeGesture();
}
