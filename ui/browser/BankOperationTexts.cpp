#include "ui/browser/BankOperationTexts.h"

#include "platform/Folders.h"

namespace q85p::browsertext
{
    juce::String quote (const juce::String& text)
    {
        return "\"" + text + "\"";
    }

    juce::String folderQuestion (const juce::String& name, int presets, int others)
    {
        juce::String question = "Move the folder " + quote (name) + " to the Trash?";
        if (presets + others == 0)
            return question + "\n\nIt is empty.";

        question << "\n\nIt contains " << presets << " preset" << (presets == 1 ? "" : "s");
        if (others > 0)
            question << " and " << others << " other file" << (others == 1 ? "" : "s");
        question << (presets + others == 1 ? ", which goes with it." : ", which go with it.");
        return question + " You can put them back from the Trash.";
    }

    juce::String deleteFolderRowText (int presets)
    {
        if (presets == 0)
            return deleteFolderRow;
        return "Delete folder (" + juce::String (presets) + (presets == 1 ? " preset)..." : " presets)...");
    }

    juce::String moreTagsRow (int distinctTags)
    {
        return "More tags... (" + juce::String (distinctTags) + " in the bank)";
    }

    juce::String revealFailed()
    {
        return juce::String ("Could not open ") + platform::fileManagerName() + " there: no file manager would start.";
    }
}
