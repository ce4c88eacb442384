/*
 * Checks that the platform folders stay inside the redirected test root and keep their names below
 * the base folders.
 */
#include "platform/Folders.h"

#include <gtest/gtest.h>

TEST (Folders, EveryFolderLiesUnderTheTestRoot)
{
    const auto root = platform::redirectRoot();
    ASSERT_TRUE (root.isDirectory());
    // The prefix is the temp folder's parent, so a root beside the temp folder passes as well as
    // one inside it.
    EXPECT_TRUE (root.getFullPathName().startsWith (juce::File::getSpecialLocation (juce::File::tempDirectory)
                                                        .getParentDirectory().getFullPathName()));

    // A folder is not a child of itself, so one that resolved to the root would fail here.
    for (const auto& folder : { platform::documentsFolder(), platform::configFolder(), platform::dataFolder(),
                                platform::productDocumentsFolder(), platform::presetBankFolder(),
                                platform::userGuidesFolder(), platform::settingsFolder(), platform::trashFolder() })
        EXPECT_TRUE (folder.isAChildOf (root)) << folder.getFullPathName();
}

TEST (Folders, ProductFoldersHaveTheirFixedNames)
{
    const auto docs = platform::documentsFolder();
    // The literal paths make a renamed folder fail here, before existing files would be looked for
    // elsewhere.
    EXPECT_EQ (platform::presetBankFolder(), docs.getChildFile ("Vennox Traskel/Q85 Tarv/Presets"));
    EXPECT_EQ (platform::userGuidesFolder(), docs.getChildFile ("Vennox Traskel/Q85 Tarv/User Guides"));
    EXPECT_EQ (platform::settingsFolder(), platform::configFolder().getChildFile ("Vennox Traskel/Q85 Tarv/Settings"));
    EXPECT_EQ (platform::trashFolder(), platform::dataFolder().getChildFile ("Trash"));
}
