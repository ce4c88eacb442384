/*
 * Maps an operation number to the hint sentence shown for it, with an empty string for numbers
 * that have none.
 */
#include "ui/browser/BrowserMessages.h"

namespace q85p::browsertext
{
    juce::String savePanelHintText (int kind)
    {
        switch (kind)
        {
            case 0: return "The name of the new preset. It is also its file name.";
            case 1: return "The folder is created inside whichever folder is selected on the left.";
            case 2: return "Edit the description and tags here. Use Rename to change the name.";
            // The 12 and 24 are literal text, so they do not follow a change of the tag limits.
            case 5: return "Up to 12 tags, 24 characters each, comma separated. Search #warm to find them.";
            case 6: return "The new name of this folder. Its presets and stars move with it.";
            case 7: return "The new name of this preset. It is also its file name.";
            case 8: return "SAVE writes over the loaded preset. Use SAVE AS for a new name.";
            // 3, 4 and numbers outside the table end in the empty string below.
            default: break;
        }
        return {};
    }
}
