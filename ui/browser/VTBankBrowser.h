#pragma once

#include "shared/PresetSnapshot.h"
#include "ui/browser/BankIndex.h"
#include "ui/browser/BrowserListBoxes.h"
#include "ui/browser/BrowserLookAndFeels.h"
#include "ui/browser/BrowserPanels.h"
#include "ui/browser/CatModel.h"
#include "ui/browser/FingerprintThread.h"
#include "ui/browser/HoldToMenu.h"
#include "ui/browser/OutsideCatcher.h"
#include "ui/editor/InlineMenu.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

class PluginProcessor;
class PluginEditor;

/** The preset bank browser the editor lays over its controls when the bank bar's name is
    clicked: the folder list "cats" (Favorites, Search, the bank's folders) and the preset list
    "files", a search box with TAGS and a star filter, six action buttons and an info line, two
    inline panels over a blurred scrim, and the bank poll thread that keeps the lists in step
    with the disk. The editor owns one, built hidden, and places it at (27, 38, 646, 330) of its
    700-wide units; every size here follows width / 720. Message thread only, but for the poll
    thread's pass. */
class VTBankBrowser : public juce::Component,
                      public juce::DragAndDropContainer,
                      public juce::Timer,
                      public juce::ListBoxModel
{
public:
    using BrowserLAF = ::BrowserLAF;
    using GlyphFitLAF = ::GlyphFitLAF;
    using EdgeButtonLAF = ::EdgeButtonLAF;
    using CatModel = ::CatModel;
    using SavePanel = ::SavePanel;
    using WarningInlinePanel = ::WarningInlinePanel;
    using SaveScrim = ::SaveScrim;
    using OutsideCatcher = ::OutsideCatcher;
    using FingerprintThread = ::FingerprintThread;

    enum class ListMode { folder = 0, favorites = 1, search = 2 };

    /** Builds the browser hidden, with its lists filled from the disk once. */
    explicit VTBankBrowser (PluginProcessor& processor);

    /** Waits a bounded time for a bank pass in progress; one that is still reading (a hung
        network mount) goes on in the background and its result is dropped. */
    ~VTBankBrowser() override;

    //==============================================================================
    // What the editor uses.

    /** Set by the editor: a preset was loaded (its name), the loaded preset was renamed, a
        status text for the help line, whether a text fits the editor's help line. Each is
        called only when set. */
    std::function<void (const juce::String&)> onPresetLoaded;
    std::function<void (const juce::String&)> onLoadedNameChanged;
    std::function<void (const juce::String&)> onMessage;
    std::function<bool (const juce::String&)> fitsHelpLine;

    /** Opens (re-reading the bank, selecting the loaded preset, starting the poll) or closes
        (status, search and panels cleared, the poll asked to stop). */
    void setOpen (bool open);

    /** Steps to the previous (-1) or next (+1) preset (the bank bar's arrows). */
    void stepPreset (int delta);

    /** The browser's copy of the loaded preset's name; "INIT" at construction. */
    void setLoadedName (const juce::String& name);
    const juce::String& getLoadedName() const noexcept { return loadedName; }

    /** Hides the save panel and forgets what it was opened for. */
    void hideSavePanel();
    /** The save panel or the warning panel is showing. */
    bool isPanelShowing() const;

    /** Re-reads the folder tree, the favourites and the current list from the disk. */
    void rescanBank();
    /** The fingerprint a pass would find on the disk now, walked on the message thread. */
    static juce::int64 bankFingerprint();

    /** After a write of the browser's own that does not call rescanBank (a tag toggle, a
        description edit): the bank's fingerprint is taken again, so neither the next pass nor
        one under way reports the write as a change made on disk. */
    void noteOwnBankWrite();

    /** Takes the colours of the shared palette (the display brightness changed). */
    void applyPalette();
    /** Activates this browser's palette, applies it, tells the children and repaints. */
    void refreshTheme();

    /** Renews the blurred snapshot behind the showing panel, or hides it. */
    void updateScrim (bool panelUp);

    void rememberFocusBeforePanel();
    void restoreFocusAfterPanel();

    /** The PluginEditor among the parents, or null. */
    PluginEditor* findEditor() const;

    /** The one exit of every operation's result: the status line for 4000 ms while open (and
        the save panel's message line while it shows), else the editor's help line. */
    void postMessage (const juce::String& text);
    void setStatusText (const juce::String& text);
    void setPanelMessage (const juce::String& text);

    //==============================================================================
    // The lists' contents.

    void showFolder (int folder);
    void showFavorites();
    void runSearch();
    void clearSearch();

    /** A pass's result, carried by a PollResult: its rescan generation is held while
        handlePollResult runs. */
    void adoptPollResult (juce::int64 fingerprint, BankIndexPtr index, int removalGeneration, int rescanGeneration);
    void handlePollResult (juce::int64 fingerprint, BankIndexPtr index, int removalGeneration);

    juce::int64 folderSetFingerprint() const;
    juce::StringArray bankWalkList();
    void rememberStepContext (int row);
    juce::String listKey() const;
    bool selectFolderOf (const juce::File& file);
    int indexOfFolder (const juce::File& folder) const;
    int folderDepth (int folder) const;
    juce::String folderLabel (int folder) const;

    void addPendingRemovedPath (const juce::String& path);
    void addPendingRemovedFolder (const juce::File& folder);
    bool isPendingRemoved (const juce::String& path) const;

    juce::String searchHintText() const;
    int catsRowForMode() const;
    void focusCats();
    void focusFiles (bool selectFirst);
    bool selectPath (const juce::File& file);
    void selectLoadedPreset();
    juce::Component* currentPanel();

    //==============================================================================
    // The "files" model.

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
    void backgroundClicked (const juce::MouseEvent&) override;
    void selectedRowsChanged (int lastRowSelected) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& rows) override;

    bool isInStarZone (int row, const juce::MouseEvent&) const;
    void showRowInfo (int row);

    /** Paints one "cats" row (CatModel's painter). */
    void paintCatsRow (int row, juce::Graphics&, int width, int height, bool selected);
    void catsRowClicked (int row, const juce::MouseEvent&);

    //==============================================================================
    // Loading and stepping.

    void loadRow (int row, bool closeAfter);
    void stepAcrossBank (int delta);
    static juce::String fitToHelpLine (const juce::String& note, const std::function<bool (const juce::String&)>& fits);
    static juce::String unreadableReason (const juce::File& file, const juce::String& what);
    static juce::String skippedMessage (const juce::File& file);
    static juce::int64 fileTimeMs (const juce::File& file);
    static bool hasPresetName (const juce::File& file, const juce::String& name);
    static bool isDefaultPresetFile (const juce::File& file);
    juce::String viewName() const;

    //==============================================================================
    // Keys, hover help and the info line.

    bool keyPressed (const juce::KeyPress&) override;
    bool keyStateChanged (bool isKeyDown) override;
    bool handleKey (const juce::KeyPress& key, juce::Component* origin);
    juce::Component* nextPanelFocus (juce::Component* current, bool forward);
    void updateOutsideCatcher();
    bool isInfoLineClickable (juce::Point<int> point) const;
    void helpTextForHover();
    /** The hover text for a point on the screen (helpTextForHover asks with the mouse's). */
    juce::String hoverTextAt (juce::Point<int> screenPoint);
    static juce::String hoverDescription (const juce::StringArray& tags, const juce::String& note);
    void updateSavePanelHints();
    juce::String savePanelHint (int kind) const;
    bool isOpenWithoutPanel() const;
    bool isCatcherHolding() const;

    //==============================================================================
    // Rename, delete, new folder and move.

    void deleteSelected();
    void deletePresetFile (const juce::File& file);
    void confirmDeleteFolder (const juce::File& folder);
    void deleteFolder (const juce::File& folder);
    void notifyFilesDeleted (const juce::File& path, const juce::String& name);
    void renameSelected();
    void renamePresetFile (const PresetSnapshot& snapshot, const juce::File& oldFile, const juce::String& oldStem, juce::int64 oldTimeMs);
    void newFolder();
    void openRenameFolderPanel (const juce::File& folder);
    void commitFolderPanel();
    void movePreset (const juce::File& preset, int folder);
    void moveFolder (const juce::File& folder, int destination);
    /** Where folder k is, for the move sentences: "the top of the bank" for the root, else
        its own name (asLabel false) or its folderLabel, quoted. */
    juce::String destinationText (int folder, bool asLabel) const;

    //==============================================================================
    // Stars, tags, drops and menus.

    void toggleStar (int row);
    static juce::Rectangle<int> starHitSquare (int rowHeight);
    bool isRowFavorite (int row) const;
    /** The preset's bank key is among favoriteKeys. */
    bool isFavoritePath (const juce::String& path) const;
    void reloadFavorites();
    void postListRefresh();
    void refreshListAfterStar();
    void showTagsMenu();
    void showTagsMenuAt (const juce::File& preset, juce::Point<int> point);
    /** The distinct tags of the bank, most used first: (folded tag, count), and the first
        written form of each in the same order. */
    void bankTagCounts (std::vector<std::pair<juce::String, int>>& counts, juce::StringArray& tags) const;
    /** The tags menu of a preset; tags gets the tag each id 100 + i stands for. */
    void buildTagMenuItems (const juce::File& preset, InlineMenu::Page& items, juce::StringArray& tags) const;
    void handleTagsMenuResult (const juce::File& preset, const juce::StringArray& tags, int id);
    void toggleTag (const juce::File& preset, const juce::String& tag);
    void handleDrop (const juce::String& description, int row);
    void showPresetMenu (int row, const juce::MouseEvent&);
    void showFolderMenu (int row, const juce::MouseEvent&);

    /** What a menu acts on, copied when it opens. */
    struct MenuTarget
    {
        juce::File item;            // the preset or folder hit; empty for none
        juce::File openedIn;        // the preset menu: its folder (the bank root outside folder mode)
        bool hit = false;           // a preset row, or a folder other than the root
        bool viewRow = false;       // the folder menu: Favorites or Search
    };
    InlineMenu::Page presetMenuItems (int row, MenuTarget& target) const;
    InlineMenu::Page folderMenuItems (int row, MenuTarget& target) const;
    void handlePresetMenuResult (const MenuTarget& target, int id);
    void handleFolderMenuResult (const MenuTarget& target, int id);
    /** A menu's result callback: the handler with the target, while the browser lives. */
    std::function<void (int)> menuResultFor (const MenuTarget& target, void (VTBankBrowser::*handler) (const MenuTarget&, int));
    void showMenuForEvent (const juce::MouseEvent&, InlineMenu::Page items, std::function<void (int)> onResult);
    void showMenuAt (juce::Point<int> point, InlineMenu::Page items, std::function<void (int)> onResult);
    /** Shows the item in the file manager; when nothing starts, one sentence says so. */
    void revealItem (const juce::File& item);

    //==============================================================================
    // Saving and the panels.

    void openSavePanel (bool asNew);
    void resetSavePanel();
    /** Shows the save panel in front, its OK button doing onOk, the keyboard focus in focus. */
    void presentSavePanel (std::function<void()> onOk, juce::Component& focus);
    void fillNameFromLoaded();
    void confirmSavePanel (bool asNew);
    void writePresetFromPanel (const juce::String& name, const juce::String& description, const juce::String& tagsText, bool asNew);
    void saveStartupDefault();
    void editDescriptionAndTags();
    void writeDescriptionAndTags (const juce::File& preset);
    void showWarningPanel (const juce::String& message, std::function<void()> action);
    bool tagsAcceptable (const juce::String& tagsText);
    bool descriptionAcceptable (const juce::String& description);

    //==============================================================================
    // juce::Component.

    void mouseMove (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void parentSizeChanged() override;

    /** The 250 ms tick: hints and the status expiry, and a bank pass every sixth tick. */
    void timerCallback() override;

    /** The info line's box in the browser's coordinates. */
    juce::Rectangle<int> infoBoxBounds() const;

    //==============================================================================
    // The browser's state, in the order it is built. Public for the tests.

    BrowserLAF browserLaf;
    int previousSelectedRow = -1, selectedRow = -1;
    bool selectionByPress = false;                      // the last "files" selection came with a button down
    std::optional<juce::Time> selectionPressTime;       // the mouse-down time of that press
    juce::WeakReference<juce::Component> focusBeforePanel;
    PluginProcessor& processor;

    CatListBox cats;
    BrowserListBox files;
    CatModel catModel { this };
    HoldToMenu filesHold, catsHold;

    juce::TextButton newFolderButton, saveButton, saveAsButton, renameButton, deleteButton, closeButton;

    juce::StringArray folderPaths;                      // the bank root, then every sub-folder
    juce::StringArray rowPaths;                         // the "files" rows' full paths
    int currentFolder = 0;
    ListMode listMode = ListMode::folder;
    juce::StringArray favoriteKeys;
    bool bankHasContent = false;
    juce::String stepPrevPath, stepNextPath, stepListKey;
    juce::int64 folderSetStamp = 0;
    juce::StringArray walkListCache;
    juce::int64 walkListStamp = 0;
    const juce::StringArray* walkListOverride = nullptr;

    juce::String loadedName;
    juce::String infoText;
    juce::String statusText;
    juce::uint32 statusDeadline = 0;
    juce::String hoverHint;

    struct CachedDescription
    {
        juce::int64 time = 0;
        juce::String text;
    };
    std::map<juce::String, CachedDescription> descriptionCache;

    BankIndexPtr bankIndex;
    std::unordered_set<juce::String, BankIndex::PathHash> pendingRemovedPaths;
    juce::StringArray pendingRemovedFolders;            // each with a separator at its end
    int removalGeneration = 0;
    int rescanGeneration = 0;
    int passRescanGeneration = -1;

    SearchEditor searchBox;
    juce::TextButton tagsButton;
    GlyphFitLAF glyphLaf;
    juce::TextButton starButton;
    juce::Label searchCountLabel;
    bool starFilter = false;
    int matchCount = 0;

    SavePanel savePanel;
    juce::uint32 panelMessageDeadline = 0;
    SaveScrim scrim;
    OutsideCatcher outsideCatcher { *this };
    bool panelForRename = false, panelForFolder = false, panelForDescription = false;
    juce::File renameFolderTarget, newFolderParent;
    WarningInlinePanel warningPanel;
    bool folderListActive = false;
    int dropHoverRow = -1;
    juce::int64 lastBankFingerprint = 0;
    int pollTicks = 0;

    /** On the heap, so that a pass still running when the browser goes can outlive it. */
    std::unique_ptr<FingerprintThread> pollThread;

private:
    void buildChildren();
    void wireCallbacks();
    void startPollPass();
    void reselectPath (const juce::String& path);
    void paintInfoLine (juce::Graphics&);
    juce::Image renderWithoutPanels();

    JUCE_DECLARE_NON_COPYABLE (VTBankBrowser)
};
