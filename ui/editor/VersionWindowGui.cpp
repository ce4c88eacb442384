/*
 * Builds and draws the About window and works out the addresses it and the quick guide use. The
 * web site setting decides both the link's label and its target: with no site, both turn to the
 * installed guide. Address and label are fixed at construction, while link colour is taken again
 * at each showing and layout follows the window's size. A failed launch travels from the link
 * through its onFailure to the window's onLinkFailed.
 */
#include "ui/editor/VersionWindowGui.h"

#include "Q85BuildDate.h"
#include "platform/FileUri.h"
#include "platform/Folders.h"
#include "platform/Opener.h"
#include "processor/PluginProcessor.h"
#include "shared/PluginIdentity.h"
#include "ui/editor/PaletteOwners.h"
#include "ui/theme/Palette.h"

#include <cmath>

#ifndef Q85_WEB_SITE
 #error "Q85_WEB_SITE must give the maker's web site (empty for none)"
#endif

namespace
{
    const juce::String quickGuideFolderName = "q85_tarv_quick_guide";
    const juce::String quickGuidePage = "index.html";
    const juce::String quickGuideLinkText = "Q85 Tarv quick guide";
    const juce::String versionPrefix = " v";
    const juce::String buildDatePrefix = "Build date: ";
    const juce::String pluginFor = " plug-in for ";
    const juce::String badgeTitle = "Q85", badgeSubtitle = "Tarv";
    constexpr int osNameLength = 7;
    constexpr int maximumTextLines = 12;
    constexpr int linkColourEntry = 51;

    // The optional tells "no override" from an override with an empty string, which makes the
    // build look as if it named no site. The function-local static is constructed on first use.
    std::optional<juce::String>& webSiteOverride()
    {
        static std::optional<juce::String> site;
        return site;
    }

    juce::Path hexagon (juce::Point<float> centre, float radius)
    {
        juce::Path path;
        for (int corner = 0; corner < 6; ++corner)
        {
            // The first corner straight above the centre.
            const auto angle = (float) corner * juce::MathConstants<float>::pi / 3.0f;
            // Sine for x and negated cosine for y turn clockwise from the top, as y grows
            // downwards: corner 1, at 60 degrees, lies 0.866 of the radius to the right and half a
            // radius above the centre.
            const juce::Point<float> point (centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle));
            corner == 0 ? path.startNewSubPath (point) : path.lineTo (point);
        }
        path.closeSubPath();
        return path;
    }
}

//==============================================================================
juce::String q85p::formatBuildDate (int year, int month, int day)
{
    static const char* const months[] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    const auto monthName = juce::isPositiveAndBelow (month - 1, 12) ? juce::String (months[month - 1]) : juce::String ("???");
    return monthName + " " + juce::String (day).paddedLeft (' ', 2) + " " + juce::String (year);
}

juce::String q85p::buildDate()
{
    // From a header written on every build: the compiler's own date macro would come out of
    // the compiler cache stamped with the day the object was first made.
    return formatBuildDate (Q85_BUILD_YEAR, Q85_BUILD_MONTH, Q85_BUILD_DAY);
}

juce::String q85p::webSite()
{
    // Blanks go before the slashes, so a slash followed by a space is still found. Callers can
    // then add their own "/" without doubling it, and a setting of nothing but slashes counts as
    // no site.
    auto site = webSiteOverride().value_or (juce::String (Q85_WEB_SITE)).trim();
    while (site.endsWithChar ('/'))
        site = site.dropLastCharacters (1);
    return site;
}

void q85p::overrideWebSiteForTesting (std::optional<juce::String> site)
{
    webSiteOverride() = std::move (site);
}

juce::File q85p::installedQuickGuide()
{
    return platform::userGuidesFolder().getChildFile (quickGuideFolderName).getChildFile (quickGuidePage);
}

juce::String q85p::quickGuideAddress()
{
    const auto site = webSite();
    // On the site the address is the guide's folder, with a closing slash; locally it is the page
    // file itself.
    return site.isEmpty() ? platform::fileUri (installedQuickGuide()) : site + "/" + quickGuideFolderName + "/";
}

juce::String q85p::aboutLinkAddress()
{
    const auto site = webSite();
    return site.isEmpty() ? platform::fileUri (installedQuickGuide()) : site;
}

//==============================================================================
void VersionWindowGui::SiteLink::clicked()
{
    // Never HyperlinkButton's own: it hands the address to a shell.
    if (! platform::openWithDefaultApplication (address, scope.guard ([this] { reportFailure(); })))
        reportFailure();
}

void VersionWindowGui::SiteLink::reportFailure()
{
    if (onFailure)
        onFailure();
}

//==============================================================================
VersionWindowGui::VersionWindowGui (PluginProcessor& processorToDescribe, PhosphorTheme& themeToUse)
    : processor (processorToDescribe), theme (themeToUse),
      version (q85p::identity::versionString), buildDate (q85p::buildDate())
{
    // This already calls resized(), which places the link and sets its font, so it relies on link
    // and theme being initialised above.
    setSize (designWidth, designHeight);

    const auto site = q85p::webSite();
    link.address = q85p::aboutLinkAddress();
    // The label follows the same test as aboutLinkAddress(), so the text shown and the address
    // opened agree.
    link.setButtonText (site.isEmpty() ? quickGuideLinkText : site);
    // onLinkFailed is looked up when the failure happens, so the owner may set it after
    // construction.
    link.onFailure = [this] {
        if (onLinkFailed)
            onLinkFailed();
    };
    applyLinkColour();
    link.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (link);

    theme.addListener (this);
}

VersionWindowGui::~VersionWindowGui()
{
    // The theme is held by reference and must outlive the window; without this call it would keep
    // a listener that is gone.
    theme.removeListener (this);
}

juce::String VersionWindowGui::getAboutText() const
{
    const juce::String emptyLine;
    // Gives five lines, two of them blank. The system name is cut to its first seven characters,
    // so "Windows 11" would read "Windows".
    return juce::StringArray (juce::String (q85p::identity::productName) + versionPrefix + version,
                              emptyLine,
                              buildDatePrefix + buildDate,
                              emptyLine,
                              processor.wrapperTypeName + pluginFor + processor.osName.substring (0, osNameLength))
        .joinIntoString ("\n");
}

float VersionWindowGui::getTextFontSize() const noexcept
{
    // A window 500 high gives 24, one 125 high gives 6; the width has no say.
    return 12.0f * (float) getHeight() / (float) designHeight;
}

void VersionWindowGui::applyLinkColour()
{
    // The button stores a copy of the colour, so a later palette change reaches it only when this
    // runs again.
    link.setColour (juce::HyperlinkButton::textColourId, q85p::sharedPalette()[linkColourEntry]);
}

void VersionWindowGui::mouseDown (const juce::MouseEvent& e)
{
    // The link's bounds are in this window's coordinates, so the event is converted to them first;
    // it may have come from another component.
    if (link.getBounds().contains (e.getEventRelativeTo (this).getPosition()))
        return;
    // Hidden before the flag drops, so the editor's visibility check leaves the children to
    // its watchdog.
    setVisible (false);
    isOpen = 0;
}

void VersionWindowGui::visibilityChanged()
{
    // Hiding also triggers this callback, and only a showing may claim the palette.
    if (! isVisible())
        return;
    // The palette is activated before the link colour is read from it.
    q85p::activatePaletteFor (this);
    applyLinkColour();
}

void VersionWindowGui::resized()
{
    const auto w = getWidth(), h = getHeight();
    const auto linkWidth = (int) (0.9f * (float) w);
    const auto linkHeight = (int) (0.06f * (float) h);
    // At 480 x 250 this gives a box of 432 x 15 at (24, 230), centred near the bottom edge.
    link.setBounds ((int) (0.5f * (float) w) - linkWidth / 2, (int) (0.95f * (float) h) - linkHeight / 2,
                    linkWidth, linkHeight);
    // The false keeps the font at size 10; otherwise the button would fit it to its own height.
    link.setFont (theme.font (10.0f), false, juce::Justification::centred);
}

void VersionWindowGui::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto corner = 0.02f * w;
    g.setColour (theme.getBaseColour());
    g.fillRoundedRectangle (getLocalBounds().toFloat(), corner);
    g.setColour (theme.colourAt (0.18f));
    g.drawRoundedRectangle (1.0f, 1.0f, w - 2.0f, h - 2.0f, corner, 1.0f);

    // Beside each other in a landscape parent (the editor always is), else stacked.
    const auto* parent = getParentComponent();
    // The parent's shape decides, not the window's own, which is wider than high by design;
    // without a parent the stacked layout is used.
    const bool landscape = parent != nullptr && parent->getWidth() > parent->getHeight();
    const auto side = 0.3f * w;
    juce::Rectangle<int> textArea;
    if (landscape)
    {
        // At 480 x 250 the badge is 144 square around (120, 125), and the text takes the
        // right-hand 240 units.
        paintBadge (g, juce::Rectangle<float> (side, side).withCentre ({ 0.25f * w, 0.5f * h }));
        textArea = getLocalBounds().removeFromRight (std::min (getWidth(), (int) (0.5f * w)));
    }
    else
    {
        paintBadge (g, juce::Rectangle<float> (side, side).withCentre ({ 0.5f * w, 0.15f * h }));
        textArea = getLocalBounds().removeFromBottom ((int) (0.8f * h));
    }

    g.setColour (theme.colourAt (0.7f));
    g.setFont (theme.font (getTextFontSize()));
    // The final 1.0f is the smallest horizontal scale permitted, so the letters are not squeezed
    // to fit.
    g.drawFittedText (getAboutText(), textArea, juce::Justification::centred, maximumTextLines, 1.0f);
}

void VersionWindowGui::paintBadge (juce::Graphics& g, juce::Rectangle<float> square) const
{
    const auto centre = square.getCentre();
    // A radius of 0.45 leaves a twentieth of the square free above and below the hexagon, room for
    // its stroke. The fonts and text boxes below are fractions of r, so the badge scales as a
    // whole.
    const auto r = 0.45f * square.getWidth();

    g.setColour (theme.colourAt (0.7f));
    g.strokePath (hexagon (centre, r), juce::PathStrokeType (1.5f));
    g.setColour (theme.colourAt (0.4f));
    g.strokePath (hexagon (centre, 0.78f * r), juce::PathStrokeType (1.0f));

    g.setColour (theme.colourAt (0.85f));
    g.setFont (theme.font (0.55f * r));
    g.drawText (badgeTitle, juce::Rectangle<float> (centre.x - r, centre.y - 0.4f * r, 2.0f * r, 0.8f * r).toNearestInt(),
                juce::Justification::centred, false);
    g.setColour (theme.colourAt (0.3f));
    g.setFont (theme.font (0.2f * r));
    g.drawText (badgeSubtitle, juce::Rectangle<float> (centre.x - r, centre.y + 0.25f * r, 2.0f * r, 0.3f * r).toNearestInt(),
                juce::Justification::centred, false);
}
