#pragma once

#include "platform/Spawn.h"
#include "ui/theme/PhosphorTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

class PluginProcessor;

/** The About window the help menu opens over the editor: the product badge, version, build date,
    plug-in format and operating system, and a link to the maker's web site (or, when the build
    names none, to the quick guide installed with the user guides). Built hidden with the
    editor; any click on it outside the link closes it. Message thread only. */
class VersionWindowGui : public juce::Component,
                         public PhosphorTheme::Listener
{
public:
    /** Design size 480 x 250; the text scales with the height. */
    static constexpr int designWidth = 480, designHeight = 250;

    /** The link: opens its address with the desktop's default application, never through a
        shell, and reports a launch that did not work. */
    class SiteLink : public juce::HyperlinkButton
    {
    public:
        /** The address opened: a full URL (a file URL for the installed quick guide). */
        juce::String address;
        /** The launch could not start, or the opener ended in failure soon after. */
        std::function<void()> onFailure;

    protected:
        void clicked() override;

    private:
        void reportFailure();

        platform::CallbackScope scope;   // a failure reported after the window went reaches nobody
    };

    VersionWindowGui (PluginProcessor& processor, PhosphorTheme& theme);
    ~VersionWindowGui() override;

    /** 1 while the editor shows the window; the editor sets and clears it, and the window clears
        it when a click closes it. */
    int isOpen = 0;

    /** Told when the link's address could not be opened; the window itself shows nothing. */
    std::function<void()> onLinkFailed;

    /** The link to the maker's web site (clicks on it leave the window open). */
    SiteLink& getLinkButton() noexcept { return link; }

    /** The text block: name and version, build date, plug-in format and operating system. */
    juce::String getAboutText() const;
    /** The text block's font size: 12 at the design height, in proportion to the height. */
    float getTextFontSize() const noexcept;
    const juce::String& getBuildDate() const noexcept { return buildDate; }

    void mouseDown (const juce::MouseEvent&) override;
    void visibilityChanged() override;
    void resized() override;
    void paint (juce::Graphics&) override;

    void themeChanged() override { repaint(); }

private:
    void applyLinkColour();
    void paintBadge (juce::Graphics&, juce::Rectangle<float> square) const;

    PluginProcessor& processor;
    PhosphorTheme& theme;
    SiteLink link;
    const juce::String version;
    const juce::String buildDate;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VersionWindowGui)
};

namespace q85p
{
    /** "Mmm dd yyyy" as the compiler's date macro writes it: the day right-aligned in two
        characters ("Dec  7 2026"). */
    juce::String formatBuildDate (int year, int month, int day);

    /** The day this build was made, formatted as above. */
    juce::String buildDate();

    /** The maker's web site from the build setting, without a trailing slash; empty when the
        build names none. */
    juce::String webSite();

    /** Tests only: replaces the build setting until called with nothing. */
    void overrideWebSiteForTesting (std::optional<juce::String> site);

    /** The one-page quick guide installed with the user guides. */
    juce::File installedQuickGuide();

    /** The quick guide's address: <site>/q85_tarv_quick_guide/, or the installed page as a file
        URL when there is no site. */
    juce::String quickGuideAddress();

    /** What the About window links to: the site, or the installed quick guide as a file URL. */
    juce::String aboutLinkAddress();
}
