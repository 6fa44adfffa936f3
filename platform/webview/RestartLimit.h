#pragma once

#include <array>
#include <chrono>
#include <cstddef>

namespace webview
{

/** Decides whether a view whose process ended is started again. A process that dies as
    it starts (out of memory, a file size limit) would die again at once: after the third
    end within 30 seconds the view gives up, until the user asks for it again. Plain C++,
    shared by the editor and the helper. */
class RestartLimit
{
public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::size_t endsToGiveUp = 3;
    static constexpr auto within = std::chrono::seconds (30);

    /** Counts an end at that time; true when the view may start again. */
    bool mayRestart (Clock::time_point now);

    /** The user asked again: earlier ends no longer count. */
    void reset();

private:
    std::array<Clock::time_point, endsToGiveUp> ends {};
    std::size_t counted = 0; // the latest ends, oldest first
};

} // namespace webview
