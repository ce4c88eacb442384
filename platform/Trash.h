#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// The desktop Trash as this system's file managers share it (the freedesktop layout): every
// item moved there gets a record of where it came from, so the file manager can put it back.
namespace platform
{
    /** Reasons moveToTrash gives, to complete a sentence such as "Could not move it to the
        Trash: " + reason + ".". */
    namespace trashFailure
    {
        inline constexpr const char* nothingThere = "nothing is at that path";
        inline constexpr const char* noTrashFolder = "no Trash folder could be made on that drive";
        inline constexpr const char* recordNotWritten = "the Trash's record of it could not be written";
        inline constexpr const char* moveRefused = "the system refused to move it into the Trash";
        inline constexpr const char* noFreeName = "no free name was left in the Trash";
    }

    struct TrashResult
    {
        juce::String failure;      // empty when the item is in the Trash, else one of trashFailure
        juce::File trashedItem;    // where the item now lies inside the Trash, on success

        bool succeeded() const noexcept { return failure.isEmpty(); }
    };

    /** Moves a file, a folder (with everything in it) or a link (as a link; its target is left
        alone) to the Trash, never replacing anything there: the user's Trash for items on the
        same drive, else the drive's own Trash at its top folder (.Trash/<uid> or .Trash-<uid>).
        The item is renamed, never copied; when that is impossible it stays where it is and the
        result says why. Missing Trash folders are made (owner only). Any thread; blocks on the
        disk for as long as flushing a small file takes. */
    TrashResult moveToTrash (const juce::File& item);

    /** Tests only: given an item, returns the top folder of the other drive the item should be
        taken to lie on, or an invalid File to let the system say. An empty hook removes it. */
    using TrashMountHook = std::function<juce::File (const juce::File& item)>;
    void setTrashMountHook (TrashMountHook hook);
}
