#include "platform/webview/EarlyHelper.h"
#include "platform/webview/Frames.h"

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace webview
{

namespace
{
struct Waiting
{
    std::unique_ptr<HelperProcess> process;
    juce::String program;
    juce::StringArray arguments;
    juce::String url;
    std::uint64_t serial = 0;
};

Waiting& waiting()
{
    static Waiting w;
    return w;
}

std::uint64_t& lastSerial()
{
    static std::uint64_t serial = 0;
    return serial;
}

bool sendAll (int socket, const std::string& bytes)
{
    for (std::size_t done = 0; done < bytes.size();)
    {
        const auto n = ::send (socket, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);

        if (n < 0 && errno == EINTR)
            continue;

        if (n <= 0)
            return false;

        done += static_cast<std::size_t> (n);
    }

    return true;
}
} // namespace

EarlyHelper::EarlyHelper (const juce::File& program, const juce::StringArray& arguments, const juce::String& url)
{
    auto& w = waiting();

    if (w.process != nullptr)
        return;

    auto process = HelperProcess::start (program, arguments);

    if (process == nullptr)
        return;

    // The helper reads this once its loop runs, before any view could ask for the page;
    // a few bytes into an empty socket never block.
    if (! sendAll (process->getSocket(), frames::encode ({ frames::navigate, 0, url.toStdString(), {} })))
        return;

    serial = ++lastSerial();
    w = { std::move (process), program.getFullPathName(), arguments, url, serial };
}

EarlyHelper::~EarlyHelper()
{
    auto& w = waiting();

    if (! isWaiting())
        return;

    // Its socket closing makes the helper end by itself, its web engine processes with it.
    ::close (w.process->takeSocket());
    w.process->stop (1000);
    w = {};
}

bool EarlyHelper::isWaiting() const
{
    // Once taken, the one waiting may be another object's.
    const auto& w = waiting();
    return serial != 0 && w.process != nullptr && w.serial == serial;
}

std::unique_ptr<HelperProcess> EarlyHelper::take (const juce::File& program, const juce::StringArray& arguments, const juce::String& url)
{
    auto& w = waiting();

    if (w.process == nullptr || w.program != program.getFullPathName() || w.arguments != arguments || w.url != url)
        return nullptr;

    auto process = std::move (w.process);
    w = {};

    // One may wait for hours in a host; a view given one that has died would stay empty.
    if (process->hasEnded())
        return nullptr;

    return process;
}

} // namespace webview
