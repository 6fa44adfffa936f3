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
    std::unique_ptr<HelperConnection> connection;
    std::vector<frames::Frame> held;
    WebBrowserComponent::ResourceProvider sharedFiles;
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

void answerOrHold (std::uint64_t serial, frames::Frame frame)
{
    auto& w = waiting();

    // Taken by someone that did not take its frames on.
    if (w.serial != serial || w.connection == nullptr)
        return;

    if (frame.type == frames::resourceRequest)
    {
        const auto address = juce::String::fromUTF8 (frame.a.data(), static_cast<int> (frame.a.size()));

        if (auto file = w.sharedFiles (address))
            if (w.connection->send (frames::resourceAnswer, frame.id, file->mimeType.toStdString(), std::move (file->data)))
                return;
    }

    w.held.push_back (std::move (frame));
}

/** Starts reading the waiting helper's socket, unless it was taken or ended meanwhile. */
void serve (std::uint64_t serial)
{
    auto& w = waiting();

    if (w.serial != serial || w.process == nullptr || w.connection != nullptr || ! w.sharedFiles)
        return;

    w.connection = std::make_unique<HelperConnection> (
        w.process->takeSocket(),
        [serial] (frames::Frame frame)
        { answerOrHold (serial, std::move (frame)); },
        [] {});
}
} // namespace

EarlyHelper::EarlyHelper (const juce::File& program, const juce::StringArray& arguments, const juce::String& url,
                          WebBrowserComponent::ResourceProvider sharedFiles)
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
    w = { std::move (process), nullptr, {}, std::move (sharedFiles), program.getFullPathName(), arguments, url, serial };

    // The socket's reader joins the message thread's loop, which a host may run itself.
    juce::MessageManager::callAsync ([s = serial]
                                     { serve (s); });
}

EarlyHelper::~EarlyHelper()
{
    auto& w = waiting();

    if (! isWaiting())
        return;

    // Its socket closing makes the helper end by itself, its web engine processes with it.
    if (w.connection != nullptr)
        w.connection.reset();
    else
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

EarlyHelper::Taken EarlyHelper::take (const juce::File& program, const juce::StringArray& arguments, const juce::String& url)
{
    auto& w = waiting();

    if (w.process == nullptr || w.program != program.getFullPathName() || w.arguments != arguments || w.url != url)
        return {};

    Taken taken { std::move (w.process), std::move (w.connection), std::move (w.held) };
    w = {};

    // One may wait for hours in a host; a view given one that has died would stay empty.
    if (taken.process->hasEnded() || (taken.connection != nullptr && ! taken.connection->isOpen()))
        return {};

    return taken;
}

} // namespace webview
