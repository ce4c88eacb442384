// Loading a preset from the list and stepping to the previous or next one.

#include "ui/browser/VTBankBrowser.h"

#include "platform/FileSystem.h"
#include "presets/BankFolder.h"
#include "presets/PresetFile.h"
#include "presets/PresetRules.h"
#include "processor/PluginProcessor.h"
#include "ui/browser/BrowserMessages.h"
#include "ui/browser/BrowserTexts.h"
#include "ui/browser/PathLists.h"

namespace
{
    namespace text = q85p::browsertext;

    bool isReadable (const juce::String& path)
    {
        // The snapshot is thrown away; only the success of the full read counts. A walk uses this
        // to pass over a bad file before anything in the browser changes.
        PresetSnapshot snapshot;
        return q85p::loadPresetFile (juce::File (path), snapshot);
    }

    /** Where a walk begins and where it gives up: at the loaded preset, or (stop -1) after
        every position. */
    struct WalkStart
    {
        // The walk wraps its index into 0 to n - 1, so a stop of -1 can never match.
        int start = 0, stop = -1;
    };

    /** The start from the step context when the loaded preset is not in the list: the
        remembered neighbours' positions p and q (-1 when absent). */
    WalkStart startFromContext (int p, int q, int n, int delta)
    {
        // With only the following neighbour known at 5, a backward step starts at 4. With neither
        // known it starts at the last position. A result of -1, from a neighbour at 0, is wrapped
        // by the walk.
        if (delta < 0)
            return { p >= 0 ? p : (q >= 0 ? q - 1 : n - 1), -1 };
        // The following neighbour has moved up into the gap, so it is itself the next one: with p
        // = 3 and q = 4 a forward step starts at 4. With neither known it starts at the top.
        return { q >= 0 ? q : (p >= 0 ? p + 1 : 0), -1 };
    }

    /** Visits at most every position of paths from the start in the step's direction,
        ending at stop; tryShow loads one (true) or passes it over (false). The last path
        passed over is named afterwards, and nothingElse ends the sentence when none loaded. */
    void walk (VTBankBrowser& browser, const juce::StringArray& paths, WalkStart from, int delta,
               const std::function<bool (int)>& tryShow, const char* nothingElse)
    {
        const auto n = paths.size();
        // Only the sign of delta matters here; its size has already gone into the start position.
        const auto dir = delta < 0 ? -1 : 1;
        juce::String skipped;
        auto index = from.start;
        for (int visited = 0; visited < n; ++visited)
        {
            // C++ keeps the sign of a remainder, so n is added before the second one: for n = 5,
            // index -1 becomes 4 and index 5 becomes 0.
            index = ((index % n) + n) % n;
            // From a preset at 2 of 5, a forward step tries 3, 4, 0 and 1 and gives up on coming
            // back to 2, so the loaded preset is not loaded again.
            if (index == from.stop)
                break;
            if (tryShow (index))
            {
                // Posted after the load, so it follows the preset's note that loadRow may have
                // sent out.
                if (skipped.isNotEmpty())
                    browser.postMessage (VTBankBrowser::skippedMessage (juce::File (skipped)));
                return;
            }
            skipped = paths[index];
            index += dir;
        }
        browser.postMessage (skipped.isNotEmpty() ? VTBankBrowser::skippedMessage (juce::File (skipped)) + " " + nothingElse
                                                  : juce::String (nothingElse));
    }

    bool sameParent (const juce::String& a, const juce::String& b)
    {
        // Compares folders with the platform's own path rule instead of plain text.
        return platform::pathsAreEqual (juce::File (a).getParentDirectory().getFullPathName(),
                                        juce::File (b).getParentDirectory().getFullPathName());
    }
}

//==============================================================================
void VTBankBrowser::loadRow (int row, bool closeAfter)
{
    if (! juce::isPositiveAndBelow (row, rowPaths.size()))
        return;

    const juce::File file (rowPaths[row]);
    const auto name = file.getFileNameWithoutExtension();
    // The session takes the file's time before it reads, so a write after the read shows.
    const auto outcome = processor.session.loadPreset (file, name);
    // Leaves before the name, the selection or the step context change, and also before closeAfter
    // is looked at, so a failed load keeps the browser open.
    if (! outcome.loaded)
    {
        postMessage (unreadableReason (file, text::nothingLoaded));
        return;
    }

    loadedName = name;
    // An open panel was filled for an earlier state, yet confirmSavePanel looks up the loaded path
    // only when OK is pressed. Left open, it could write one preset's description into another's
    // file.
    if (savePanel.isVisible())
        hideSavePanel();
    files.selectRow (row);
    rememberStepContext (row);

    if (onPresetLoaded)
        onPresetLoaded (loadedName);
    if (onMessage && outcome.snapshot.note.isNotEmpty())
        onMessage (fitToHelpLine (outcome.snapshot.note, fitsHelpLine));
    if (closeAfter)
        setOpen (false);
}

void VTBankBrowser::stepPreset (int delta)
{
    // A hidden browser rescans before stepping, but only when the folder fingerprint has changed,
    // so ordinary steps avoid the scan.
    if (! isVisible() && folderSetStamp != folderSetFingerprint())
        rescanBank();

    if (listMode == ListMode::folder)
    {
        const auto loaded = processor.getLoadedPresetPath();
        // While hidden, the list may stand at another folder than the loaded preset's; it is moved
        // there first, provided the file still exists.
        if (! isVisible() && loaded.isNotEmpty() && juce::File (loaded).existsAsFile() && q85p::lastIndexOfPath (rowPaths, loaded) < 0)
            selectFolderOf (juce::File (loaded));
        stepAcrossBank (delta);
        return;
    }

    const auto n = rowPaths.size();
    if (n == 0)
    {
        postMessage (viewName() + text::viewIsEmpty);
        return;
    }

    const auto loaded = processor.getLoadedPresetPath();
    auto idx = q85p::lastIndexOfPath (rowPaths, loaded);
    if (idx < 0)
    {
        // When the path is not listed, the loaded name is tried. It is cleaned first because
        // hasPresetName compares with cleaned file names. The search runs from the end, as
        // lastIndexOfPath does, and a known path limits matches to its own folder.
        const auto name = q85p::cleanDisplayText (loadedName);
        if (name.isNotEmpty())
            for (int k = n; --k >= 0 && idx < 0;)
                if (hasPresetName (juce::File (rowPaths[k]), name) && (loaded.isEmpty() || sameParent (rowPaths[k], loaded)))
                    idx = k;
    }

    WalkStart from;
    if (idx >= 0)
    {
        // Neighbours are recorded at the present position, so stepping can go on from here if this
        // preset later leaves the list. In a list of one, the start wraps onto the stop and
        // nothing is loaded.
        rememberStepContext (idx);
        from = { idx + delta, idx };
    }
    else
    {
        // Remembered neighbours count only when they were recorded for this same list; otherwise
        // both are -1 and the walk starts at an end.
        const bool sameList = stepListKey.isNotEmpty() && stepListKey == listKey();
        from = startFromContext (sameList ? q85p::lastIndexOfPath (rowPaths, stepPrevPath) : -1,
                                 sameList ? q85p::lastIndexOfPath (rowPaths, stepNextPath) : -1, n, delta);
    }

    // The walk keeps a reference to this array while loadRow runs callbacks, so it gets its own
    // copy instead of the member.
    const auto paths = rowPaths;
    walk (*this, paths, from, delta,
          [this, &paths] (int k)
          {
              // Checked first so that a bad file is skipped quietly, without the error message
              // loadRow would post.
              if (! isReadable (paths[k]))
                  return false;
              loadRow (k, false);
              return true;
          },
          text::nothingElseHere);
}

void VTBankBrowser::stepAcrossBank (int delta)
{
    const auto walkList = bankWalkList();
    const auto n = walkList.size();
    if (n == 0)
    {
        postMessage (text::bankHasNoPresets);
        return;
    }
    // With a single preset there is nowhere to step, so only a message is given and nothing is
    // loaded.
    if (n == 1)
    {
        postMessage (isDefaultPresetFile (juce::File (walkList[0])) ? text::onlyTheDefault : text::noOtherPreset);
        return;
    }

    const auto loaded = processor.getLoadedPresetPath();
    auto idx = q85p::firstIndexOfPath (walkList, loaded);
    if (idx < 0)
    {
        const auto name = q85p::cleanDisplayText (loadedName);
        if (name.isNotEmpty())
        {
            const auto named = [&] (int k) { return hasPresetName (juce::File (walkList[k]), name); };
            // With no loaded path, a name match in the list on show wins over one elsewhere in the
            // bank, which the second loop then looks for. With a known path, only its own folder
            // counts and the second loop does not run.
            for (int k = 0; k < n && idx < 0; ++k)
                if (named (k) && (loaded.isEmpty() ? q85p::firstIndexOfPath (rowPaths, walkList[k]) >= 0 : sameParent (walkList[k], loaded)))
                    idx = k;
            for (int k = 0; k < n && idx < 0 && loaded.isEmpty(); ++k)
                if (named (k))
                    idx = k;
        }
    }

    WalkStart from;
    if (idx >= 0)
        from = { idx + delta, idx };
    else
    {
        const bool sameList = stepListKey.isNotEmpty() && stepListKey == listKey();
        from = startFromContext (sameList ? q85p::firstIndexOfPath (walkList, stepPrevPath) : -1,
                                 sameList ? q85p::firstIndexOfPath (walkList, stepNextPath) : -1, n, delta);
    }

    walk (*this, walkList, from, delta,
          [this, &walkList] (int k)
          {
              const juce::File file (walkList[k]);
              // Readability comes first so that the list does not jump to a folder for a file that
              // will be skipped. The row is looked up only afterwards, because changing folder
              // changes rowPaths.
              if (! isReadable (walkList[k]) || ! selectFolderOf (file))
                  return false;
              const auto row = q85p::lastIndexOfPath (rowPaths, walkList[k]);
              // A file that reads but cannot be shown is passed over too, so a step never
              // ends with nothing loaded and nothing said.
              if (row < 0)
                  return false;
              // The override is set just for the loadRow call and then put back, because walkList
              // is a local and the pointer would dangle once this method returns.
              const auto* before = walkListOverride;
              walkListOverride = &walkList;
              loadRow (row, false);
              walkListOverride = before;
              return true;
          },
          text::nothingElseInBank);
}

//==============================================================================
juce::String VTBankBrowser::fitToHelpLine (const juce::String& note, const std::function<bool (const juce::String&)>& fits)
{
    // Without a measuring function the note is passed on whole.
    if (! fits || note.isEmpty() || fits (note))
        return note;

    // Whole sentences first: the longest run of them that fits.
    juce::String best;
    const auto length = note.length();
    for (int k = 1; k <= length; ++k)
    {
        const auto c = note[k - 1];
        if (c != '.' && c != '!' && c != '?')
            continue;
        // A mark inside a word is no sentence end, so the dot in "1.5" is passed over.
        if (k < length && ! juce::CharacterFunctions::isWhitespace (note[k]))
            continue;
        const auto candidate = note.substring (0, k).trimEnd();
        // Longer runs are taken not to fit either. With room for 25 characters, "Warm pad. Slow
        // attack. Use the wheel." is cut to its first 22, ending after "attack."
        if (! fits (candidate))
            break;
        best = candidate;
    }
    if (best.isNotEmpty())
        return best;

    // Else whole words, without a dangling comma, semicolon or colon.
    juce::StringArray words;
    words.addTokens (note, " ", {});
    words.removeEmptyStrings();
    const auto trimmed = [] (const juce::String& s) { return s.trimCharactersAtEnd (",;:"); };
    juce::String acc;
    for (const auto& word : words)
    {
        const auto attempt = acc.isEmpty() ? word : acc + " " + word;
        // Measured without its trailing punctuation, which acc keeps in case more words follow:
        // with room for 5, "Warm, slow pad" gives "Warm".
        if (! fits (trimmed (attempt)))
            break;
        acc = attempt;
    }
    const auto result = trimmed (acc);
    // A first word that is too long is returned anyway, so a note with words never yields an empty
    // line. For a note of spaces alone, JUCE returns an empty string for the missing element.
    return result.isNotEmpty() ? result : words[0];
}

juce::String VTBankBrowser::unreadableReason (const juce::File& file, const juce::String& what)
{
    // A file that is still there gets the unreadable text alone; what is added only when the file
    // is gone.
    if (file.getFullPathName().isNotEmpty() && file.existsAsFile())
        return text::couldNotRead;
    return text::movedOrVanished + what + ".";
}

juce::String VTBankBrowser::skippedMessage (const juce::File& file)
{
    return "Skipped \"" + file.getFileNameWithoutExtension() + "\". " + unreadableReason (file, text::nothingLoadedFromIt);
}

juce::int64 VTBankBrowser::fileTimeMs (const juce::File& file)
{
    return platform::getLastWriteTimeMs (file);
}

bool VTBankBrowser::hasPresetName (const juce::File& file, const juce::String& name)
{
    // Only the file's side is cleaned here, so the caller must pass a name that is already
    // cleaned.
    return q85p::cleanDisplayText (file.getFileNameWithoutExtension()) == name;
}

bool VTBankBrowser::isDefaultPresetFile (const juce::File& file)
{
    return platform::pathsAreEqual (file.getFullPathName(), q85p::getDefaultPresetFile().getFullPathName());
}

juce::String VTBankBrowser::viewName() const
{
    // Every mode other than favourites is named as search, so call this only outside folder mode,
    // as the callers here do.
    return listMode == ListMode::favorites ? text::favoritesView : text::searchView;
}
