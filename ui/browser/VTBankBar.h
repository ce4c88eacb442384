#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class PluginProcessor;

/** The one-line preset bar above the drive dial: a left arrow, the loaded preset's name with a
    mark while the values differ from it, and a right arrow. It reports clicks to the editor and
    shows what the editor tells it. The editor places it at (236, 15, 280, 19) of its 700-wide
    units. Message thread only. */
class VTBankBar : public juce::Component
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

    /** Until the bar draws its arrows and name box, a double click anywhere on it counts as a
        click on the name, so the browser can be opened; single clicks do nothing yet. */
    void mouseDoubleClick (const juce::MouseEvent&) override;

private:
    PluginProcessor& processor;
    juce::String presetName;
    bool modified = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VTBankBar)
};
