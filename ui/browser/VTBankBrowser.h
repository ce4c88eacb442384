#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class PluginProcessor;

/** The preset bank browser the editor lays over its controls when the bank bar's name is
    clicked. The editor owns one, built hidden, and places it at (27, 38, 646, 330) of its
    700-wide units. Message thread only. */
class VTBankBrowser : public juce::Component
{
public:
    explicit VTBankBrowser (PluginProcessor& processor);
    ~VTBankBrowser() override;

    /** Set by the editor: a preset was loaded (its name), the loaded preset was renamed, a
        status text for the help line, whether a text fits the editor's help line. Each is
        called only when set. */
    std::function<void (const juce::String&)> onPresetLoaded;
    std::function<void (const juce::String&)> onLoadedNameChanged;
    std::function<void (const juce::String&)> onMessage;
    std::function<bool (const juce::String&)> fitsHelpLine;

    /** Opens or closes the browser. */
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

    /** Reads the bank again. */
    void rescanBank();

    /** Takes the colours of the shared palette (the display brightness changed). */
    void applyPalette();
    void refreshTheme();

    juce::String loadedName;

private:
    PluginProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VTBankBrowser)
};
