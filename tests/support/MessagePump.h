#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace quorlin::test
{
/** Runs the message loop until the condition holds; false if it did not within the time. */
inline bool pumpUntil (const std::function<bool()>& condition, juce::uint32 timeoutMs = 20000)
{
    const auto deadline = juce::Time::getMillisecondCounter() + timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;

        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }

    return true;
}
} // namespace quorlin::test
