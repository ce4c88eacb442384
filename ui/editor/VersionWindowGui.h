#pragma once

#include "ui/theme/PhosphorTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

class PluginProcessor;

/** The About window the help menu opens over the editor: the product badge, version, build date,
    plug-in format and operating system, and a link to the maker's web site. Built hidden with
    the editor; any click on it outside the link closes it. Message thread only. */
class VersionWindowGui : public juce::Component,
                         public PhosphorTheme::Listener
{
public:
    /** Design size 480 x 250; the text scales with the height. */
    static constexpr int designWidth = 480, designHeight = 250;

    VersionWindowGui (PluginProcessor& processor, PhosphorTheme& theme);
    ~VersionWindowGui() override;

    /** 1 while the editor shows the window; the editor sets and clears it, and the window clears
        it when a click closes it. */
    int isOpen = 0;

    /** The link to the maker's web site (clicks on it leave the window open). */
    juce::Component& getLinkButton() noexcept { return link; }

    void themeChanged() override { repaint(); }

private:
    PluginProcessor& processor;
    PhosphorTheme& theme;
    juce::HyperlinkButton link;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VersionWindowGui)
};
