#include "ui/editor/VersionWindowGui.h"

VersionWindowGui::VersionWindowGui (PluginProcessor& processorToDescribe, PhosphorTheme& themeToUse)
    : processor (processorToDescribe), theme (themeToUse)
{
    setSize (designWidth, designHeight);
    theme.addListener (this);
}

VersionWindowGui::~VersionWindowGui()
{
    theme.removeListener (this);
}
