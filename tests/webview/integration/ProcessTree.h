#pragma once

#include <juce_core/juce_core.h>

#include <sys/types.h>
#include <vector>

/** What /proc says about the processes below this one. */
namespace processtree
{
/** Fields of /proc/<pid>/stat after the command name: index 0 is the state. */
inline juce::StringArray statFields (pid_t pid)
{
    const auto stat = juce::File ("/proc/" + juce::String (pid) + "/stat").loadFileAsString();
    return juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false).trim(), " ", {});
}

/** Running: present and not a zombie waiting for a parent that may never reap it. */
inline bool isRunning (pid_t pid)
{
    const auto fields = statFields (pid);
    return fields.size() > 0 && fields[0] != "Z" && fields[0] != "X";
}

inline juce::String nameOf (pid_t pid)
{
    return juce::File ("/proc/" + juce::String (pid) + "/comm").loadFileAsString().trim();
}

inline std::vector<pid_t> descendantsOf (pid_t root)
{
    std::vector<pid_t> found { root };

    for (size_t i = 0; i < found.size(); ++i)
        for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
        {
            const auto pid = static_cast<pid_t> (entry.getFile().getFileName().getIntValue());

            if (pid > 0 && statFields (pid)[1].getIntValue() == found[i] && isRunning (pid))
                found.push_back (pid);
        }

    found.erase (found.begin());
    return found;
}

/** User plus system time, in clock ticks. */
inline juce::int64 cpuTicks (pid_t pid)
{
    const auto fields = statFields (pid);
    return fields.size() > 12 ? fields[11].getLargeIntValue() + fields[12].getLargeIntValue() : 0;
}

/** Anonymous memory files (memfd) the process holds open, of those whose name starts with
    name; all of them for an empty name. */
inline int openMemoryFiles (pid_t pid, const juce::String& name = {})
{
    int count = 0;

    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc/" + juce::String (pid) + "/fd"), false, "*", juce::File::findFilesAndDirectories))
        if (entry.getFile().getLinkedTarget().getFullPathName().startsWith ("/memfd:" + name))
            ++count;

    return count;
}

inline int residentKb (pid_t pid)
{
    const auto status = juce::File ("/proc/" + juce::String (pid) + "/status").loadFileAsString();
    return status.fromFirstOccurrenceOf ("VmRSS:", false, false).trim().getIntValue();
}
} // namespace processtree
