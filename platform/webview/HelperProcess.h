#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <sys/types.h>

namespace webview
{

/** One running web view helper. It gets one end of a socket pair as fd 3 and no
    other descriptor of ours; the other end stays here for the connection. */
class HelperProcess
{
public:
    /** Starts the program with the arguments after its own name; null when it cannot start. */
    static std::unique_ptr<HelperProcess> start (const juce::File& program, const juce::StringArray& arguments);

    /** The helper program beside the binary this code was loaded from: the plug-in's
        shared object inside its bundle, or the application itself. */
    static juce::File findProgram();

    ~HelperProcess();

    HelperProcess (const HelperProcess&) = delete;
    HelperProcess& operator= (const HelperProcess&) = delete;

    pid_t getPid() const noexcept { return pid; }

    /** The editor's end of the socket; it is handed over, and closed by whoever takes it. */
    int takeSocket() noexcept;

    /** The editor's end of the socket while nobody has taken it, else -1. */
    int getSocket() const noexcept { return socket; }

    /** True once the helper has ended by itself; it is reaped then. */
    bool hasEnded();

    /** Waits up to the timeout for the helper to end by itself, then kills it; always reaps it. */
    void stop (int timeoutMs);

private:
    HelperProcess (pid_t, int socket);

    pid_t pid = 0;
    int socket = -1;
};

} // namespace webview
