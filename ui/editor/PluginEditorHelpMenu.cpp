// The editor's help menu: opening it at the Menu button, what each row does, the user guides,
// the quick guide, the preset folder and the mouse-wheel switch.

#include "ui/editor/PluginEditor.h"

#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/Opener.h"
#include "presets/BankFolder.h"
#include "presets/GlobalSettings.h"
#include "ui/editor/HelpMenu.h"

namespace menu = q85p::helpMenu;

void PluginEditor::showHelpMenu()
{
    // Built afresh at each opening, so the switch rows show the current state.
    auto pages = menu::buildPages (helpLinesOn(), PluginProcessor::mouseWheelEnabled.load() != 0);
    showInlineMenuPages (topStrip, topStrip.getMenuButtonBounds().getBottomLeft(), std::move (pages),
                         [this] (int id) { handleHelpMenuResult (id); });
}

void PluginEditor::handleHelpMenuResult (int id)
{
    if (id >= menu::ids::firstManual && id <= menu::ids::lastManual)
    {
        openManual (manualPaths[(size_t) (id - menu::ids::firstManual)]);
        return;
    }

    switch (id)
    {
        case menu::ids::about:        showAbout(); break;
        case menu::ids::quickGuide:   openQuickGuide(); break;
        case menu::ids::presetFolder: openPresetFolder(); break;
        case menu::ids::defaultSize:
            if (! saveDefaultSize())
                showMessage (menu::defaultSizeNotSaved, messageMs);
            break;
        case menu::ids::helpLines:    toggleHelpLines(); break;
        case menu::ids::modKeys:      showModKeys(); break;
        case menu::ids::mouseWheel:   toggleMouseWheel(); break;
        default:                      break;
    }
}

void PluginEditor::findManuals()
{
    static_assert (std::tuple_size_v<decltype (manualPaths)> == menu::manualCount);
    manualPaths = menu::manualPathsIn (platform::userGuidesFolder());
}

void PluginEditor::openManual (const juce::String& path)
{
    // Anything but a regular file (nothing there, a dangling link, a folder of that name) is a
    // guide that was never installed.
    if (! juce::File::isAbsolutePath (path) || ! platform::isRegularFile (juce::File (path)))
    {
        showMessage (menu::guideNotInstalled, messageMs);
        return;
    }
    openWithSystem (path, menu::guideNotOpened);
}

void PluginEditor::openQuickGuide()
{
    // Without a web site the quick guide is the page installed with the guides.
    if (q85p::webSite().isEmpty() && ! platform::isRegularFile (q85p::installedQuickGuide()))
    {
        showMessage (menu::guideNotInstalled, messageMs);
        return;
    }
    openWithSystem (q85p::quickGuideAddress(), menu::quickGuideNotOpened);
}

void PluginEditor::openPresetFolder()
{
    const auto root = q85p::getBankRoot();
    if (root.getFullPathName().isEmpty() || ! root.isDirectory())
        return;

    auto onFailure = launchScope.guard ([this] { showMessage (menu::presetFolderNotOpened, messageMs); });
    if (! platform::revealInFileManager (root, std::move (onFailure)))
        showMessage (menu::presetFolderNotOpened, messageMs);
}

void PluginEditor::toggleMouseWheel()
{
    // A failed save is not reported: the switch changes for this process regardless.
    q85p::storeMouseWheelSwitch (flipSwitch (PluginProcessor::mouseWheelEnabled));
}

void PluginEditor::openWithSystem (const juce::String& fileOrUrl, const juce::String& failureMessage)
{
    auto onFailure = launchScope.guard ([this, failureMessage] { showMessage (failureMessage, messageMs); });
    if (! platform::openWithDefaultApplication (fileOrUrl, std::move (onFailure)))
        showMessage (failureMessage, messageMs);
}
