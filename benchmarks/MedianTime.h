#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

/** The median wall time of `runs` calls of fn, in milliseconds: one slow run on a busy
    machine does not move it. */
template <typename Fn>
double medianMs (int runs, Fn&& fn)
{
    std::vector<double> times;

    for (int i = 0; i < runs; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        fn();
        times.push_back (std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count());
    }

    std::sort (times.begin(), times.end());
    return times[times.size() / 2];
}
