/*
 * Keeps one process-wide list of palette owners and picks whose action runs before something
 * paints. Registering appends an entry and then purges, which also rebuilds the fallback from what
 * is left. A lookup climbs from a component through its parents and runs the first live match;
 * only when none matches does the fallback take the newest live owner. Nothing here locks, so all
 * calls must stay on one thread.
 */
#include "ui/editor/PaletteOwners.h"

#include "processor/PluginProcessor.h"

#include <algorithm>

namespace q85p
{
    std::vector<PaletteOwner>& paletteOwners()
    {
        // Built on the first call, so the list can be used during start-up whatever order other
        // statics are made in.
        static std::vector<PaletteOwner> owners;
        return owners;
    }

    std::function<void()>& fallbackPaletteActivator()
    {
        static std::function<void()> activator;
        return activator;
    }

    std::function<bool()>& helpLinesEnabledHook()
    {
        static std::function<bool()> hook;
        return hook;
    }

    void installHelpLinesEnabledHook()
    {
        helpLinesEnabledHook() = [] { return PluginProcessor::tooltipsEnabled.load() != 0; };
    }

    namespace
    {
        // Compares the stored address without following it, so entries of a component already
        // destroyed can be erased too. The result tells whether the list shrank.
        bool eraseEntriesOf (juce::Component* owner)
        {
            auto& owners = paletteOwners();
            const auto before = owners.size();
            owners.erase (std::remove_if (owners.begin(), owners.end(),
                                          [owner] (const PaletteOwner& entry) { return entry.owner == owner; }),
                          owners.end());
            return owners.size() != before;
        }

        // An action may register or remove owners: it runs as a copy, outside the registry.
        void runDetached (std::function<void()> action)
        {
            action();
        }
    }

    void registerPaletteOwner (juce::Component* owner, std::function<void()> activate)
    {
        if (owner == nullptr || ! activate)
            return;

        // Erasing first puts a re-registered owner at the end of the list, which makes it the
        // newest one and so the fallback's choice.
        eraseEntriesOf (owner);
        // The entry holds a weak pointer beside the raw one: the raw address can't tell whether
        // the component still exists.
        juce::Component::SafePointer<juce::Component> weakOwner (owner);
        paletteOwners().push_back ({ owner,
                                     [weakOwner] { return weakOwner != nullptr; },
                                     std::move (activate),
                                     dynamic_cast<void*> (owner) });
        purgePaletteOwners();
    }

    void unregisterPaletteOwner (juce::Component* owner)
    {
        if (eraseEntriesOf (owner))
            purgePaletteOwners();
    }

    void purgePaletteOwners()
    {
        auto& owners = paletteOwners();
        owners.erase (std::remove_if (owners.begin(), owners.end(),
                                      [] (const PaletteOwner& entry) { return ! entry.isAlive(); }),
                      owners.end());

        if (owners.empty())
        {
            fallbackPaletteActivator() = nullptr;
            return;
        }
        // Captures nothing and reads the list when it runs, so it stays right as owners come and
        // go. Walking backwards finds the newest first.
        fallbackPaletteActivator() = [] {
            const auto& entries = paletteOwners();
            for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
                if (entry->isAlive())
                {
                    runDetached (entry->activate);
                    return;
                }
        };
    }

    void activatePaletteFor (juce::Component* component)
    {
        const auto& owners = paletteOwners();
        if (! owners.empty())
            for (auto* c = component; c != nullptr; c = c->getParentComponent())
            {
                // The cast yields the address of the whole object, so the same component compares
                // equal whichever base class the pointer came through.
                const auto* key = dynamic_cast<void*> (c);
                for (const auto& entry : owners)
                    if (entry.key == key && entry.isAlive())
                    {
                        runDetached (entry.activate);
                        return;
                    }
            }

        // Also reached with a null component, since the loop then ends at once. The test matters
        // because calling an empty std::function throws.
        if (auto& fallback = fallbackPaletteActivator())
            fallback();
    }
}
