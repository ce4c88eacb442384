#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class PluginProcessor;

/** The one-line preset bar above the drive dial: a left arrow, the loaded preset's name with a
    mark while the values differ from it, and a right arrow. It reports clicks to the editor,
    shows what the editor tells it, and checks once a second whether the loaded preset's file
    is still there. The editor places it at (236, 15, 280, 19) of its 700-wide units; every
    size it draws follows its own height. Message thread only. */
class VTBankBar : public juce::Component,
                  public juce::Timer
{
public:
    explicit VTBankBar (PluginProcessor& processor);
    ~VTBankBar() override;

    /** An arrow was clicked: -1 (left) or +1 (right). */
    std::function<void (int)> onStep;
    /** The name box was clicked. */
    std::function<void()> onNameClicked;

    /** The name shown ("INIT" at construction); repaints only on a change. */
    void setPresetName (const juce::String& name);
    const juce::String& getPresetName() const noexcept { return presetName; }

    /** The modified mark; repaints only on a change. */
    void setModified (bool isModified);
    bool isModified() const noexcept { return modified; }

    /** The loaded preset's file (else the orphaned one's) is missing or a folder. */
    bool isDeleted() const noexcept { return deleted; }

    /** The text the name box shows in this width with this font: the name, or while deleted
        the name shortened until "..." and " (deleted)" fit after it. */
    static juce::String shownText (const juce::String& name, bool deleted, const juce::Font& font, float width);

    /** The file check: every second, and at once after the browser trashed the loaded file. */
    void timerCallback() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    juce::Rectangle<int> leftArrow, nameBox, rightArrow;

private:
    PluginProcessor& processor;
    juce::String presetName;
    bool modified = false;
    bool deleted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VTBankBar)
};
