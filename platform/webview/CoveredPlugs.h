#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace webview
{

/** The X windows of the plugs taken in whose errors are ignored. An id counts once for each
    time it was added, so a plug taken in again before an earlier component of it has gone
    stays covered. Read by an X error handler on whichever thread meets an error, so it takes
    no lock, and it is never freed: a handler chained above ours may call ours at any time. */
class CoveredPlugs
{
public:
    static constexpr std::size_t capacity = 64;

    /** False when it is full (or the id is none): that plug's errors are not covered. */
    bool add (unsigned long plugId) noexcept;

    /** Takes away one count of the id. */
    void remove (unsigned long plugId) noexcept;

    bool contains (unsigned long resourceId) const noexcept;

private:
    std::array<std::atomic<unsigned long>, capacity> slots {}; // 0 is a free slot
};

} // namespace webview
