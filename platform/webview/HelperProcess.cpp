/*
 * Finds the helper program beside the binary that holds this code and spawns it with one end of a
 * socket pair as its fd 3, stdin and stdout on /dev/null, signals back at their defaults and every
 * descriptor above 3 closed, while the other end stays in the returned object. Both hasEnded and
 * stop poll with waitpid and count a child that some other code already reaped as ended. The
 * destructor calls stop with no wait, so an unstopped helper is killed at once, and then closes
 * the socket unless takeSocket handed it over.
 */
#include "platform/webview/HelperProcess.h"

#include <cerrno>
#include <csignal>
#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace webview
{

static constexpr const char* programName = "QuorlinWebView";
static constexpr int helperSocketFd = 3;

// Its address lies inside this module, so dladdr names the shared object this code was loaded from
// rather than the host program.
static void moduleAnchor() {}

juce::File HelperProcess::findProgram()
{
    Dl_info info {};

    if (dladdr (reinterpret_cast<const void*> (&moduleAnchor), &info) == 0 || info.dli_fname == nullptr)
        return {};

    const juce::String module (juce::CharPointer_UTF8 (info.dli_fname));

    // Hosts load plug-ins by full path; only the main program can show up under the
    // (possibly relative) name it was started with.
    const auto binary = juce::File::isAbsolutePath (module) ? juce::File (module)
                                                            : juce::File ("/proc/self/exe").getLinkedTarget();

    return binary.getSiblingFile (programName);
}

std::unique_ptr<HelperProcess> HelperProcess::start (const juce::File& program, const juce::StringArray& arguments)
{
    int ends[2];

    // Close-on-exec keeps both ends out of any other program the host starts meanwhile.
    if (::socketpair (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return nullptr;

    // Above the helper's fd 3, so that dup2 really copies it (and drops close-on-exec).
    const auto childEnd = ::fcntl (ends[1], F_DUPFD_CLOEXEC, helperSocketFd + 1);
    ::close (ends[1]);

    if (childEnd < 0)
    {
        ::close (ends[0]);
        return nullptr;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    // Only stdin and stdout are replaced; stderr is inherited as it is.
    posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2 (&actions, childEnd, helperSocketFd);
    // With everything above 3 closed, the helper holds only fds 0 to 3.
    posix_spawn_file_actions_addclosefrom_np (&actions, helperSocketFd + 1);

    // A host may block or ignore signals on its threads; the helper starts clean.
    posix_spawnattr_t attributes;
    posix_spawnattr_init (&attributes);
    sigset_t signals;
    sigemptyset (&signals);
    posix_spawnattr_setsigmask (&attributes, &signals);
    // The full set given to setsigdefault puts every signal back to its default action, after the
    // mask above was emptied.
    sigfillset (&signals);
    posix_spawnattr_setsigdefault (&attributes, &signals);
    posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    const auto path = program.getFullPathName().toStdString();
    // For example, the arguments become the path, then "--fd 3 --parent <our pid>", then the
    // caller's own arguments in order.
    std::vector<std::string> texts { path, "--fd", std::to_string (helperSocketFd),
                                     "--parent", std::to_string (::getpid()) };

    for (const auto& argument : arguments)
        texts.push_back (argument.toStdString());

    std::vector<char*> argv;

    // The pointers point into texts, which stays alive until posix_spawn has copied them.
    for (auto& text : texts)
        argv.push_back (text.data());

    argv.push_back (nullptr);

    pid_t pid = 0;
    const auto result = ::posix_spawn (&pid, path.c_str(), &actions, &attributes, argv.data(), environ);

    posix_spawnattr_destroy (&attributes);
    posix_spawn_file_actions_destroy (&actions);
    ::close (childEnd);

    if (result != 0)
    {
        ::close (ends[0]);
        return nullptr;
    }

    return std::unique_ptr<HelperProcess> (new HelperProcess (pid, ends[0]));
}

HelperProcess::HelperProcess (pid_t p, int s) : pid (p), socket (s) {}

HelperProcess::~HelperProcess()
{
    stop (0);

    if (socket >= 0)
        ::close (socket);
}

int HelperProcess::takeSocket() noexcept
{
    return std::exchange (socket, -1);
}

bool HelperProcess::hasEnded()
{
    if (pid <= 0)
        return true;

    // A result of 0 means it is still running, and pid is kept for the next check.
    const auto result = ::waitpid (pid, nullptr, WNOHANG);

    // Gone, or already reaped by a host that collects every child.
    if (result == pid || (result < 0 && errno == ECHILD))
        pid = 0;

    return pid <= 0;
}

void HelperProcess::stop (int timeoutMs)
{
    if (pid <= 0)
        return;

    // With a timeout of 0 the deadline is now, so there is one check and then a kill.
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);

    for (;;)
    {
        const auto result = ::waitpid (pid, nullptr, WNOHANG);

        // Gone, or already reaped by a host that collects every child.
        if (result == pid || (result < 0 && errno != EINTR))
        {
            pid = 0;
            return;
        }

        if (juce::Time::getMillisecondCounter() >= deadline)
            break;

        // The check repeats every 2 ms, so the default 1000 ms wait allows about 500 checks.
        juce::Thread::sleep (2);
    }

    ::kill (pid, SIGKILL);

    // A blocking wait is retried until it returns, so the killed child is reaped before pid is
    // cleared.
    while (::waitpid (pid, nullptr, 0) < 0 && errno == EINTR)
    {
    }

    pid = 0;
}

} // namespace webview
