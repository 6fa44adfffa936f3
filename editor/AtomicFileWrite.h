#pragma once

#include <juce_core/juce_core.h>

#include <system_error>

/** Writes bytes to a temporary file in the target's folder, checks every write and the final
    size, flushes it to disk and only then renames it over the target. On failure the target
    is left exactly as it was and the temporary file is removed.

    A new file gets the usual permissions (0666 less the umask); a replaced file keeps its own.
    Returns the error of the step that failed, or no error when the target now holds the bytes. */
std::error_code writeFileAtomically (const juce::File& target, const void* data, size_t size);
