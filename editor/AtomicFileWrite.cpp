#include "editor/AtomicFileWrite.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::error_code lastError()
{
    return { errno, std::generic_category() };
}

// A new file beside the target, removed again unless it was renamed over the target.
class PendingFile
{
public:
    explicit PendingFile (const juce::File& target)
    {
        // Hidden, and named after the target, so a file left by a crash says whose it was.
        const auto prefix = target.getParentDirectory().getChildFile ("." + target.getFileName().substring (0, 40)).getFullPathName();
        juce::Random random;

        for (int attempt = 0; attempt < 100 && descriptor < 0; ++attempt)
        {
            path = prefix + "." + juce::String::toHexString (random.nextInt64()) + ".tmp";
            descriptor = ::open (path.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);

            if (descriptor < 0 && errno != EEXIST)
                break;
        }

        if (descriptor < 0)
            openError = lastError();
    }

    ~PendingFile()
    {
        if (descriptor >= 0)
            ::close (descriptor);

        if (! renamed && openError == std::error_code())
            ::unlink (path.toRawUTF8());
    }

    std::error_code write (const void* data, size_t size) const
    {
        const auto* bytes = static_cast<const char*> (data);

        for (size_t done = 0; done < size;)
        {
            const auto written = ::write (descriptor, bytes + done, size - done);

            if (written < 0 && errno == EINTR)
                continue;

            if (written < 0)
                return lastError();

            if (written == 0)
                return std::make_error_code (std::errc::io_error);

            done += static_cast<size_t> (written);
        }

        return {};
    }

    std::error_code finish (size_t expectedSize, const juce::File& target)
    {
        if (::fsync (descriptor) != 0)
            return lastError();

        struct stat written
        {
        };

        if (::fstat (descriptor, &written) != 0)
            return lastError();

        if (written.st_size < 0 || static_cast<size_t> (written.st_size) != expectedSize)
            return std::make_error_code (std::errc::io_error);

        // A file the user replaces keeps who may read it.
        struct stat existing
        {
        };

        if (::stat (target.getFullPathName().toRawUTF8(), &existing) == 0 && S_ISREG (existing.st_mode)
            && ::fchmod (descriptor, existing.st_mode & 0777) != 0)
            return lastError();

        // Some file systems report a failed write-back only here.
        const auto closed = ::close (std::exchange (descriptor, -1));

        if (closed != 0)
            return lastError();

        if (::rename (path.toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
            return lastError();

        renamed = true;
        return {};
    }

    std::error_code error() const { return openError; }

private:
    juce::String path;
    int descriptor = -1;
    std::error_code openError;
    bool renamed = false;
};

// A write past the process's file size limit raises SIGXFSZ, whose default action ends the
// program: the app, or in a plug-in the host. Held back on this thread while it writes, the
// write fails with EFBIG like one into a full disk, and the signal it raised is taken back
// before it can be delivered.
class HeldFileSizeSignal
{
public:
    HeldFileSizeSignal()
    {
        sigemptyset (&fileSize);
        sigaddset (&fileSize, SIGXFSZ);
        sigset_t previous;
        ::pthread_sigmask (SIG_BLOCK, &fileSize, &previous);
        wasHeld = sigismember (&previous, SIGXFSZ) == 1;
    }

    ~HeldFileSizeSignal()
    {
        // Already held by the caller: what is pending is the caller's to take.
        if (wasHeld)
            return;

        const timespec now {};

        while (::sigtimedwait (&fileSize, nullptr, &now) == SIGXFSZ)
        {
        }

        ::pthread_sigmask (SIG_UNBLOCK, &fileSize, nullptr);
    }

    HeldFileSizeSignal (const HeldFileSizeSignal&) = delete;
    HeldFileSizeSignal& operator= (const HeldFileSizeSignal&) = delete;

private:
    sigset_t fileSize;
    bool wasHeld = false;
};

// Makes the rename itself survive a power cut; the file is already whole, so a failure here
// changes nothing the user can see.
void flushFolder (const juce::File& folder)
{
    const auto descriptor = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (descriptor >= 0)
    {
        ::fsync (descriptor);
        ::close (descriptor);
    }
}
} // namespace

std::error_code writeFileAtomically (const juce::File& target, const void* data, size_t size)
{
    const HeldFileSizeSignal held;
    PendingFile pending (target);

    if (const auto failed = pending.error())
        return failed;

    if (const auto failed = pending.write (data, size))
        return failed;

    if (const auto failed = pending.finish (size, target))
        return failed;

    flushFolder (target.getParentDirectory());
    return {};
}
