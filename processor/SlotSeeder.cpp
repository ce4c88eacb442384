/*
 * Merges requests for handleAsyncUpdate into one posted call that may outlive the seeder. The
 * queued lambda shares ownership of the Link, whose back pointer and pending flag tell it whether
 * the seeder still exists and the update is still wanted.
 */
#include "processor/PresetSession.h"

PresetSession::SlotSeeder::SlotSeeder (PresetSession& ownerSession)
    : owner (ownerSession), link (std::make_shared<Link>())
{
    link->seeder = this;
}

PresetSession::SlotSeeder::~SlotSeeder()
{
    detach();
}

void PresetSession::SlotSeeder::triggerAsyncUpdate()
{
    if (link->pending.exchange (true))
        return; // a call is already on its way

    auto shared = link;
    const bool posted = juce::MessageManager::callAsync ([shared]
    {
        const std::lock_guard<std::mutex> guard (shared->lock);
        // The flag is cleared before the handler runs, so a trigger from inside it posts a new
        // call. The handler runs with the lock held and must not call detach or
        // handleUpdateNowIfNeeded, which take the same non-recursive mutex.
        if (shared->seeder != nullptr && shared->pending.exchange (false))
            shared->seeder->handleAsyncUpdate();
    });

    // Without a message loop the seeding waits for handleUpdateNowIfNeeded.
    juce::ignoreUnused (posted);
}

void PresetSession::SlotSeeder::handleUpdateNowIfNeeded()
{
    const std::lock_guard<std::mutex> guard (link->lock);
    if (link->seeder != nullptr && link->pending.exchange (false))
        handleAsyncUpdate();
}

void PresetSession::SlotSeeder::cancelPendingUpdate() noexcept
{
    link->pending.store (false);
}

bool PresetSession::SlotSeeder::isUpdatePending() const noexcept
{
    return link->pending.load();
}

void PresetSession::SlotSeeder::detach()
{
    // Waits for a handler that is running on another thread; calls still queued then find a null
    // seeder.
    const std::lock_guard<std::mutex> guard (link->lock);
    link->seeder = nullptr;
    link->pending.store (false);
}
