#include "platform/Trash.h"

#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/FileUri.h"
#include "platform/Folders.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{
namespace
{
    constexpr const char* recordExtension = ".trashinfo";
    constexpr int mostNamesTried = 10000;

    std::mutex hookLock;
    std::shared_ptr<const TrashMountHook> installedHook;

    // A Trash folder ready for use, and the item's path as its record must give it.
    struct TrashPlace
    {
        juce::File folder;
        juce::String recordedPath;
    };

    const char* pathOf (const juce::File& file) { return file.getFullPathName().toRawUTF8(); }

    bool statOf (const juce::File& file, struct stat& info, bool followLinks)
    {
        return (followLinks ? ::stat (pathOf (file), &info) : ::lstat (pathOf (file), &info)) == 0;
    }

    juce::File mountTopFromHook (const juce::File& item)
    {
        std::shared_ptr<const TrashMountHook> hook;
        {
            const std::lock_guard<std::mutex> lock (hookLock);
            hook = installedHook;
        }
        return hook != nullptr ? (*hook) (item) : juce::File();
    }

    // The folder with every link in its path resolved, or an invalid File.
    juce::File resolvedFolder (const juce::File& folder)
    {
        std::unique_ptr<char, decltype (&std::free)> resolved (::realpath (pathOf (folder), nullptr), &std::free);
        return resolved != nullptr ? juce::File (juce::String::fromUTF8 (resolved.get())) : juce::File();
    }

    // The device of the folder, or of its nearest existing parent while it does not exist yet.
    bool deviceOf (juce::File folder, dev_t& device)
    {
        for (;;)
        {
            struct stat info;
            if (statOf (folder, info, true))
            {
                device = info.st_dev;
                return true;
            }
            const auto parent = folder.getParentDirectory();
            if (parent == folder)
                return false;
            folder = parent;
        }
    }

    // The top folder (mount point) of the file system that holds the resolved folder.
    juce::File mountTopOf (juce::File folder)
    {
        struct stat info;
        if (! statOf (folder, info, true))
            return {};
        for (;;)
        {
            const auto parent = folder.getParentDirectory();
            struct stat parentInfo;
            if (parent == folder || ! statOf (parent, parentInfo, true) || parentInfo.st_dev != info.st_dev)
                return folder;
            folder = parent;
        }
    }

    // The user's own Trash may be reached through a link, as some users keep it elsewhere.
    bool makeUserFolder (const juce::File& folder)
    {
        struct stat info;
        if (statOf (folder, info, true))
            return S_ISDIR (info.st_mode);
        const auto parent = folder.getParentDirectory();
        if (parent != folder && ! makeUserFolder (parent))
            return false;
        return (::mkdir (pathOf (folder), 0700) == 0 || errno == EEXIST) && statOf (folder, info, true) && S_ISDIR (info.st_mode);
    }

    // A Trash in a top folder that other users share must be a real folder of this user's own.
    bool makeOwnFolder (const juce::File& folder)
    {
        if (::mkdir (pathOf (folder), 0700) != 0 && errno != EEXIST)
            return false;
        struct stat info;
        return statOf (folder, info, false) && S_ISDIR (info.st_mode) && info.st_uid == ::getuid();
    }

    bool prepareUserTrash (const juce::File& trash)
    {
        return makeUserFolder (trash) && makeUserFolder (trash.getChildFile ("files"))
            && makeUserFolder (trash.getChildFile ("info"));
    }

    bool prepareTopTrash (const juce::File& trash)
    {
        return makeOwnFolder (trash) && makeOwnFolder (trash.getChildFile ("files"))
            && makeOwnFolder (trash.getChildFile ("info"));
    }

    // The drive's shared .Trash counts only as a real folder with the sticky bit, so no user
    // can remove or replace another's folder inside it.
    bool isSharedTrash (const juce::File& folder)
    {
        struct stat info;
        return statOf (folder, info, false) && S_ISDIR (info.st_mode) && (info.st_mode & S_ISVTX) != 0;
    }

    std::optional<TrashPlace> topTrashFor (const juce::File& item, const juce::File& top)
    {
        const auto resolvedTop = resolvedFolder (top);
        const auto parent = resolvedFolder (item.getParentDirectory());
        if (resolvedTop == juce::File() || parent == juce::File())
            return std::nullopt;

        // Records in a drive's Trash name the item relative to the drive's top folder.
        const auto fullPath = parent.getChildFile (item.getFileName()).getFullPathName();
        const auto topPath = resolvedTop.getFullPathName();
        const auto prefix = topPath.endsWithChar ('/') ? topPath : topPath + "/";
        if (! fullPath.startsWith (prefix))
            return std::nullopt;
        const auto relativePath = fullPath.substring (prefix.length());

        const auto uid = juce::String ((juce::int64) ::getuid());
        const auto shared = resolvedTop.getChildFile (".Trash");
        if (isSharedTrash (shared) && prepareTopTrash (shared.getChildFile (uid)))
            return TrashPlace { shared.getChildFile (uid), relativePath };

        const auto own = resolvedTop.getChildFile (".Trash-" + uid);
        if (prepareTopTrash (own))
            return TrashPlace { own, relativePath };
        return std::nullopt;
    }

    std::optional<TrashPlace> trashPlaceFor (const juce::File& item, const struct stat& itemInfo)
    {
        auto top = mountTopFromHook (item);
        if (top == juce::File())
        {
            const auto userTrash = trashFolder();
            dev_t userTrashDevice {};
            if (deviceOf (userTrash, userTrashDevice) && userTrashDevice == itemInfo.st_dev)
            {
                if (! prepareUserTrash (userTrash))
                    return std::nullopt;
                return TrashPlace { userTrash, item.getFullPathName() };
            }
            top = mountTopOf (resolvedFolder (item.getParentDirectory()));
            if (top == juce::File())
                return std::nullopt;
        }
        return topTrashFor (item, top);
    }

    // The n-th name tried for the item: its own name, then "Pad.2.Q85Preset", "Pad.3.Q85Preset"
    // (a folder or a name without extension: "Bass.2"), keeping the extension that tells the
    // file manager what the file is.
    juce::String candidateName (const juce::String& name, bool isFolder, int n)
    {
        if (n == 1)
            return name;
        const auto dot = name.lastIndexOfChar ('.');
        if (isFolder || dot <= 0)
            return name + "." + juce::String (n);
        return name.substring (0, dot) + "." + juce::String (n) + name.substring (dot);
    }

    juce::String localDateTime (std::int64_t secondsSince1970)
    {
        const auto seconds = static_cast<std::time_t> (secondsSince1970);
        std::tm local {};
        ::localtime_r (&seconds, &local);
        char text[64];
        std::snprintf (text, sizeof (text), "%04d-%02d-%02dT%02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                       local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
        return text;
    }

    bool writeRecord (NewFileWriter& writer, const juce::String& recordedPath)
    {
        const auto text = "[Trash Info]\nPath=" + percentEncodePath (recordedPath)
                        + "\nDeletionDate=" + localDateTime (wallClockSeconds()) + "\n";
        const auto* bytes = text.toRawUTF8();
        return writer.write (bytes, std::strlen (bytes)) && writer.flushToDisk() && writer.close();
    }

    TrashResult failed (const char* reason) { return { reason, {} }; }
}

TrashResult moveToTrash (const juce::File& item)
{
    struct stat itemInfo;
    if (item.getFullPathName().isEmpty() || item == item.getParentDirectory() || ! statOf (item, itemInfo, false))
        return failed (trashFailure::nothingThere);

    const auto place = trashPlaceFor (item, itemInfo);
    if (! place)
        return failed (trashFailure::noTrashFolder);

    const auto files = place->folder.getChildFile ("files");
    const auto records = place->folder.getChildFile ("info");
    const bool isFolder = S_ISDIR (itemInfo.st_mode);

    // The record is created first and exclusively: whoever creates it owns the name, so two
    // programs trashing the same name at once never take the same entry.
    for (int n = 1; n <= mostNamesTried; ++n)
    {
        const auto name = candidateName (item.getFileName(), isFolder, n);
        const auto record = records.getChildFile (name + recordExtension);
        const auto target = files.getChildFile (name);
        if (pathExists (target))
            continue;   // left behind without its record; never reuse it

        if (fileStepFails (FileStep::trashRecord, record))
            return failed (trashFailure::recordNotWritten);

        NewFileWriter writer (record);
        if (! writer.isOpen())
        {
            if (writer.nameWasTaken())
                continue;
            return failed (trashFailure::recordNotWritten);
        }
        if (! writeRecord (writer, place->recordedPath))
        {
            deleteFileOrLink (record);
            return failed (trashFailure::recordNotWritten);
        }

        if (! fileStepFails (FileStep::trashMove, target) && renameWithoutReplacing (item, target))
            return { {}, target };

        const bool nameTakenMeanwhile = pathExists (target) && pathExists (item);
        deleteFileOrLink (record);
        if (! nameTakenMeanwhile)
            return failed (trashFailure::moveRefused);
    }
    return failed (trashFailure::noFreeName);
}

void setTrashMountHook (TrashMountHook hook)
{
    auto shared = hook ? std::make_shared<const TrashMountHook> (std::move (hook)) : nullptr;
    const std::lock_guard<std::mutex> lock (hookLock);
    installedHook = std::move (shared);
}
}
