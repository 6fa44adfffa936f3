/*
 * Keeps plug window ids in a fixed array of atomic slots, with 0 marking a free slot, so that
 * adding, removing and looking up take no lock.
 */
#include "platform/webview/CoveredPlugs.h"

namespace webview
{

bool CoveredPlugs::add (unsigned long plugId) noexcept
{
    if (plugId == 0)
        return false;

    for (auto& slot : slots)
    {
        auto free = 0UL;

        // Writes only into a slot that is still free, so two threads adding at once never claim
        // the same one.
        if (slot.compare_exchange_strong (free, plugId))
            return true;
    }

    return false;
}

void CoveredPlugs::remove (unsigned long plugId) noexcept
{
    if (plugId == 0)
        return;

    for (auto& slot : slots)
    {
        auto taken = plugId;

        // Clears only the first slot holding the id: an id added twice stays until removed twice.
        if (slot.compare_exchange_strong (taken, 0UL))
            return;
    }
}

bool CoveredPlugs::contains (unsigned long resourceId) const noexcept
{
    if (resourceId == 0)
        return false;

    for (const auto& slot : slots)
        if (slot.load() == resourceId)
            return true;

    return false;
}

} // namespace webview
