#pragma once

#include "platform/Spawn.h"
#include "processor/PluginProcessor.h"
#include "ui/browser/VTBankBar.h"
#include "ui/browser/VTBankBrowser.h"
#include "ui/editor/FitInsideConstrainer.h"
#include "ui/editor/InlineMenu.h"
#include "ui/editor/ModKeysCard.h"
#include "ui/editor/TarvTopStrip.h"
#include "ui/editor/TooltipStrip.h"
#include "ui/editor/VersionWindowGui.h"
#include "ui/theme/DriveDial.h"
#include "ui/theme/FlavorSelector.h"
#include "ui/theme/Palette.h"
#include "ui/theme/PhosphorLookAndFeel.h"
#include "ui/theme/PhosphorTheme.h"
#include "ui/theme/Q85FontLookAndFeel.h"
#include "ui/theme/ReadoutPanel.h"
#include "ui/theme/UtilityRow.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

/** The plug-in's editor window: owns the display theme, the editor look-and-feel and every
    child, builds them in a fixed order, wires their callbacks to itself and to the processor,
    lays them out in design units scaled to the window's width, paints the background, steps
    DRIVE and FLAVOR from the arrow keys, and shows help lines and messages at its foot.
    Several can be open in one process; they share the palette registry, the font
    look-and-feel and the help-line switch. Message thread only. */
class PluginEditor : public juce::AudioProcessorEditor,
                     public juce::MultiTimer,
                     public juce::ComponentListener
{
public:
    explicit PluginEditor (PluginProcessor& processor);
    ~PluginEditor() override;

    //==============================================================================
    // Sizes: the window keeps 780:577; the main children are laid out 700 units wide, the
    // overlays and the inline menu in 780 x 577.
    static constexpr int designWidth = 780, designHeight = 577, childUnitsWidth = 700;
    static constexpr double aspectRatio = 780.0 / 577.0;
    static constexpr int minimumWidth = 410, minimumHeight = 303;
    static constexpr int maximumWidth = 3120, maximumHeight = 2308;
    static constexpr int defaultWidth = 780;
    // The limits take this share of the display; a restored width is followed, and the host's
    // own rounding ignored, this long after opening.
    static constexpr float displayShare = 0.9f;
    static constexpr juce::uint32 openingWindowMs = 2000;

    // The timers' ids and intervals.
    static constexpr int readoutTimer = 2, overlayTimer = 0, hostStateTimer = 3, sizeTimer = 4;
    static constexpr int readoutIntervalMs = 16, overlayIntervalMs = 100, hostStateIntervalMs = 100, sizeIntervalMs = 500;

    // How long the editor's messages hold the help line.
    static constexpr int messageMs = 4000, pendingMessageMs = 8000, introHoldMs = 2500;

    //==============================================================================
    // The help line.

    /** The controls' hover help: shown while help lines are on and no message holds the strip;
        the intro line for an empty text or while an overlay is open. */
    void setHelpLine (const juce::String& text);
    /** As setHelpLine without the overlay test: the open inline menu's rows. */
    void hoverLineFor (const juce::String& text);
    /** A transient message that holds the strip for this long, also while help lines are off. */
    void showMessage (const juce::String& text, int milliseconds);
    bool isMessageShowing() const;
    /** The About window is open, or the reference card, the browser or the inline menu shows. */
    bool isOverlayOpen() const;
    /** Flips the process-wide help-line switch and stores it in the settings file. */
    void toggleHelpLines();

    /** Whether a text fits the help line as the strip draws it. */
    bool fitsHelpLine (const juce::String& text) const;

    //==============================================================================
    // Menus.

    /** Opens the editor's inline menu at a point of the anchor component, scaled with the
        window, above the help line. */
    void showInlineMenuPages (juce::Component& anchor, juce::Point<int> point,
                              std::vector<InlineMenu::Page> pages, std::function<void (int)> onResult);
    void showInlineMenu (juce::Component& anchor, juce::Point<int> point,
                         InlineMenu::Page items, std::function<void (int)> onResult);

    void showHelpMenu();
    void handleHelpMenuResult (int id);
    /** Fills manualPaths from the user guides folder; whether the guides exist is asked only
        when one is opened. */
    void findManuals();
    /** Opens a guide in the desktop's viewer, or says that it is not installed or could not be
        opened. */
    void openManual (const juce::String& path);
    /** Opens the one-page quick guide: on the web site when the build names one, else the page
        installed with the guides. */
    void openQuickGuide();
    /** Shows the bank folder in the file manager; nothing when the folder is missing. */
    void openPresetFolder();
    /** Flips the process-wide mouse-wheel switch and stores it in the settings file. */
    void toggleMouseWheel();
    const std::array<juce::String, 6>& getManualPaths() const noexcept { return manualPaths; }

    //==============================================================================
    // A/B slots, the preset name and the overlays.
    void captureBaseline();
    void updateModifiedMark();
    void presetLoaded (const juce::String& name);
    void copyToOtherSlot();
    void switchToSlot (int slot);
    void showAbout();
    void showModKeys();
    void hideChildrenForOverlay (bool restore);
    void takeBackdropSnapshot();

    //==============================================================================
    // The display intensity.

    /** Takes the intensity stored in the processor (55 unless it lies in 0..100) into the
        slider, the theme and the palette; with markChanged, a changed value marks the host
        state as changed. */
    void applyStoredIntensity (bool markChanged);
    /** The INTENSITY slider moved: theme, session value, palette. */
    void setIntensity (float value);
    /** Rebuilds this editor's palette from the theme and makes it the shared one. */
    void refreshPalette();

    //==============================================================================
    // Size.

    /** The width to open with: the state's, the session value's, the Default preset's, else
        780; at least 410. */
    int readStoredWidth() const;
    /** The largest size of the fixed aspect for a wanted width that the limits allow. Halves
        round to even. */
    juce::Rectangle<int> sizeForWidth (int wanted);
    /** Limits from the display the editor is on (0.9 of its user area, at most 3120 x 2308, at
        least 410 x 303 where it fits); shrinks the editor when it no longer fits. Without a
        display the limits are 410 x 303 to 3120 x 2308. */
    void updateSizeLimits();
    /** Writes the current width into the state, so the host session keeps it. */
    void storeWindowWidth();
    /** Stores the current width in the Default preset, the default for new instances; false
        when the preset could not be written. */
    bool saveDefaultSize();
    /** Takes a width that a state restore brought, within two seconds of opening and before the
        user resized the window. */
    void followRestoredWidth();
    /** Whether a size is within the host's rounding of the size the editor opened with. */
    bool isRoundingResize (juce::Rectangle<int> size) const;

    //==============================================================================
    // Refresh.
    void refreshReadouts();
    void overlayWatchdog();
    void updateHostState();
    void syncFromProcessor();
    /** Every 500 ms: a changed display, the opening's rounding window, a width for the host. */
    void checkWindowSize();
    void timerCallback (int timerId) override;

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    void moved() override;
    bool keyPressed (const juce::KeyPress&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void componentVisibilityChanged (juce::Component&) override;

    //==============================================================================
    // The parts, for the owner's own use and for tests.
    PhosphorTheme& getTheme() noexcept                { return theme; }
    const Palette& getPalette() const noexcept        { return palette; }
    float getUiScale() const noexcept                 { return uiScale; }
    TarvTopStrip& getTopStrip() noexcept              { return topStrip; }
    DriveDial& getDriveDial() noexcept                { return driveDial; }
    FlavorSelector& getFlavorSelector() noexcept      { return flavorSelector; }
    ReadoutPanel& getReadoutPanel() noexcept          { return *readoutPanel; }
    UtilityRow& getUtilityRow() noexcept              { return utilityRow; }
    TooltipStrip& getTooltipStrip() noexcept          { return tooltipStrip; }
    VersionWindowGui& getVersionWindow() noexcept     { return versionWindow; }
    ModKeysCard& getModKeysCard() noexcept            { return modKeysCard; }
    VTBankBrowser* getBankBrowser() noexcept          { return bankBrowser.get(); }
    VTBankBar* getBankBar() noexcept                  { return bankBar.get(); }
    InlineMenu& getInlineMenu() noexcept              { return inlineMenu; }

private:
    /** Turns a process-wide on/off switch over (any value but 0 counts as on); true when it is
        on now. */
    static bool flipSwitch (std::atomic<int>& on);

    /** Hover help of the bank bar and its children. */
    class BarHoverHelp : public juce::MouseListener
    {
    public:
        explicit BarHoverHelp (PluginEditor& owner) : editor (owner) {}
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;

    private:
        PluginEditor& editor;
    };

    static std::shared_ptr<Q85FontLookAndFeel> fontsAsDesktopDefault();

    bool helpLinesOn() const noexcept;
    bool isBeforeDeadline (juce::uint32 now) const noexcept;
    juce::Rectangle<float> stripBoundsInEditor() const;
    void showLine (const juce::String& text, bool introWhileOverlay);
    void upkeepHelpLine();

    /** Opens a file or URL with the desktop's program; the message shows when nothing started
        or, later, when the program reported failure while this editor still exists. */
    void openWithSystem (const juce::String& fileOrUrl, const juce::String& failureMessage);

    void wireChildren();
    void wireReadoutPanel();
    /** A new readout panel for another channel layout, in the old one's place. */
    void replaceReadoutPanel (q85p::LayoutFlags flags);
    /** The user area of the display the editor is on; none without a display. */
    std::optional<juce::Rectangle<int>> displayUserArea() const;
    void beginShiftDrag();
    void dragTrimBy (float driveChangeDb);
    void endShiftDrag();
    void stepFlavor (int direction);
    void stepDrive (float stepDb);

    juce::RangedAudioParameter* parameterFor (const char* id) const;

    bool freshInstance;
    std::shared_ptr<Q85FontLookAndFeel> fontLookAndFeel;
    PluginProcessor& processor;
    PhosphorTheme theme;
    PhosphorLookAndFeel lookAndFeel;
    TarvTopStrip topStrip;
    DriveDial driveDial;
    FlavorSelector flavorSelector;
    // Not by value: no wrapper builds the editor again when the bus layout changes, so the
    // panel is replaced for a layout with other rows.
    q85p::LayoutFlags readoutLayout;
    std::unique_ptr<ReadoutPanel> readoutPanel;
    UtilityRow utilityRow;
    TooltipStrip tooltipStrip;
    VersionWindowGui versionWindow;
    ModKeysCard modKeysCard;
    std::unique_ptr<VTBankBrowser> bankBrowser;
    std::unique_ptr<VTBankBar> bankBar;
    InlineMenu inlineMenu;
    float uiScale = 1.0f;
    Palette palette;
    ParameterValueMap baseline;
    juce::uint32 messageDeadline = 0;
    bool messageHeld = false;
    int generation = 0;
    BarHoverHelp barHoverHelp { *this };
    std::vector<juce::Component::SafePointer<juce::Component>> hiddenForOverlay;
    bool menuWasVisible = false;
    juce::uint32 lastStripClickMs = 0;
    bool stripHoverShown = false;
    FitInsideConstrainer sizeConstrainer;
    juce::Rectangle<int> displayArea, referenceSize;
    juce::uint32 openedAtMs = 0;
    int lastWidth = 0, prevTickWidth = 0;
    juce::Image backdropSnapshot;
    std::array<juce::String, 6> manualPaths;
    int contentHeight = 518;
    int readoutTick = 0;
    bool matchWasOn = false;
    juce::ParameterAttachment matchAttachment;
    float trimAtShiftDragStart = 0.0f;
    bool shiftDragOpen = false;   // a Shift-drag holds the TRIM gesture and the gain link
    platform::CallbackScope launchScope;   // silences launch failures reported after the editor went

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginEditor)
};
