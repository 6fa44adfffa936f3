/*
 * Keeps the latest three end times, oldest first; ends at 0, 10 and 20 seconds give up, because 20
 * is under 30.
 */
#include "platform/webview/RestartLimit.h"

#include <algorithm>

namespace webview
{

bool RestartLimit::mayRestart (Clock::time_point now)
{
    if (counted == ends.size())
        std::rotate (ends.begin(), ends.begin() + 1, ends.end());
    else
        ++counted;

    ends[counted - 1] = now;
    return counted < ends.size() || now - ends.front() >= within;
}

void RestartLimit::reset()
{
    counted = 0;
}

} // namespace webview
