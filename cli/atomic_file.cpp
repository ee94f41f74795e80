/*
 * Takes a file's whole text into memory and later swaps in a new text by renaming a finished copy
 * over it. read() resolves the path into target_ and records the file's stat data in read_;
 * replace() depends on both, so it refuses to run until a read() has succeeded. Just before the
 * rename it compares the file on disk with read_ and gives up if they differ. Failures surface as
 * FileError, and descriptors and the signal mask are restored by destructors on every way out.
 */
#include "cli/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

namespace brisklet {

namespace {

// The cause with the system's word for `error`, when there is one.
std::string reason(std::string_view what, int error)
{
    return error ? std::string(what) + ": " + std::strerror(error) : std::string(what);
}

class Descriptor
{
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return fd_; }
    // Leaves -1 behind, so the destructor does not close the number a second time, when it might
    // already belong to another file.
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// Holds back the signals that end a program while a file is being replaced.
class SignalsHeld
{
public:
    SignalsHeld()
    {
        sigset_t set;
        sigemptyset(&set);
        for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ})
            sigaddset(&set, sig);
        pthread_sigmask(SIG_BLOCK, &set, &old_);
    }
    // Restores the caller's own mask instead of unblocking the set, so a signal that was blocked
    // before stays blocked. One that arrived meanwhile is pending and takes effect here.
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
    SignalsHeld(const SignalsHeld &) = delete;
    SignalsHeld &operator=(const SignalsHeld &) = delete;

private:
    sigset_t old_;
};

bool sameTime(const timespec &a, const timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

AtomicFile::AtomicFile(std::string path, std::size_t sizeLimit)
    : path_(std::move(path)), sizeLimit_(sizeLimit)
{
}

std::string AtomicFile::folder() const
{
    // For "/srv/a.html" the slash is at 5 and the result "/srv"; for "/a.html" it is at 0, and one
    // character is kept to give "/" instead of an empty name.
    const std::size_t slash = target_.rfind('/');
    return target_.substr(0, slash == 0 ? 1 : slash);
}

std::string AtomicFile::read()
{
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path_.c_str(), nullptr),
                                                               &std::free);
    if (!resolved)
        throw FileError(reason("cannot read it", errno));
    target_ = resolved.get();

    // Non-blocking, so that a FIFO given by mistake does not hang the run.
    Descriptor fd(::open(target_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0)
        throw FileError(reason("cannot read it", errno));
    struct stat st
    {
    };
    if (::fstat(fd.get(), &st) != 0)
        throw FileError(reason("cannot read it", errno));
    if (!S_ISREG(st.st_mode))
        throw FileError("it is not a regular file");
    if (st.st_nlink > 1)
        throw FileError("it has " + std::to_string(st.st_nlink) +
                        " hard links, and a new file in its place would split them; hard-linked pages are "
                        "not updated");
    if (static_cast<std::size_t>(st.st_size) > sizeLimit_)
        throw FileError("it is larger than the limit of " + std::to_string(sizeLimit_ >> 20) + " MiB");

    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t got = 0;
    // A full buffer grows before the next read, since a read of zero bytes would look like the
    // end. A 10-byte file fills its 10 bytes, grows to 65546, reads 0 and is trimmed back to 10.
    // The cap of one byte past the limit is enough to tell a file that is too large from one that
    // just fits.
    while (true) {
        if (got == bytes.size()) {
            // It may have grown since fstat; read on until the end, within the limit.
            if (bytes.size() >= sizeLimit_ + 1)
                break;
            bytes.resize(std::min(sizeLimit_ + 1, bytes.size() + 65536));
        }
        const ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw FileError(reason("cannot read it", errno));
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    if (got > sizeLimit_)
        throw FileError("it is larger than the limit of " + std::to_string(sizeLimit_ >> 20) + " MiB");
    if (::fstat(fd.get(), &st) != 0)
        throw FileError(reason("cannot read it", errno));
    read_ = st;
    isRead_ = true;
    return bytes;
}

void AtomicFile::replace(std::string_view bytes)
{
    if (!isRead_)
        throw FileError("it was not read first");
    // The folder decides whether a rename may replace the file, but a page its owner made read-only
    // is meant to stay as it is, as an editor would have it.
    if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES)
        throw FileError("it is read-only for you");
    // Declared before the descriptor, so it is destroyed after it and the signals stay held
    // through the cleanup.
    const SignalsHeld held;

    const std::size_t slash = target_.rfind('/');
    // Kept well inside the longest name a folder takes.
    const std::string name = target_.substr(slash + 1, 200);
    // "/srv/a.html" gives "/srv/.a.html.brisklet-XXXXXX"; mkostemp overwrites the X's in this
    // string, which unlink and rename then use.
    std::string temporary = target_.substr(0, slash + 1) + "." + name + ".brisklet-XXXXXX";
    Descriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0)
        throw FileError(reason("cannot write a new copy in its folder", errno));

    // Always throws, so the steps below need no return after it. The caller's errno is passed by
    // value before unlink can change it.
    const auto fail = [&](std::string_view what, int error) {
        ::unlink(temporary.c_str());
        throw FileError(reason(what, error));
    };
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write that takes nothing is treated as a full disk, or the loop might never end.
        if (n <= 0)
            fail("cannot write the new copy", n < 0 ? errno : ENOSPC);
        done += static_cast<std::size_t>(n);
    }
    if (::fchmod(fd.get(), read_.st_mode & 07777) != 0)
        fail("cannot give the new copy the page's permissions", errno);
    // Only root may give a file away; others keep what they may, and a failure there is no loss.
    if ((read_.st_uid != ::geteuid() || read_.st_gid != ::getegid()) &&
        ::fchown(fd.get(), read_.st_uid, read_.st_gid) != 0 && errno != EPERM)
        fail("cannot give the new copy the page's owner", errno);
    // Must come before the rename, or a crash could leave the page's name on data that never
    // reached the disk.
    if (::fsync(fd.get()) != 0)
        fail("cannot flush the new copy to disk", errno);
    if (::close(fd.release()) != 0)
        fail("cannot write the new copy", errno);

    struct stat now
    {
    };
    // lstat does not follow links, so a symbolic link put in the file's place shows its own inode
    // and is refused below.
    if (::lstat(target_.c_str(), &now) != 0)
        fail("it was removed while it was being updated", errno == ENOENT ? 0 : errno);
    if (now.st_dev != read_.st_dev || now.st_ino != read_.st_ino)
        fail("it was replaced while it was being updated", 0);
    if (now.st_size != read_.st_size || !sameTime(now.st_mtim, read_.st_mtim))
        fail("it was changed by something else while it was being updated", 0);
    if (::rename(temporary.c_str(), target_.c_str()) != 0)
        fail("cannot put the new copy in its place", errno);

    // read_ now describes the file that was replaced, so another replace() needs a new read().
    isRead_ = false;
}

void AtomicFile::syncFolder(const std::string &folder)
{
    const Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
}

} // namespace brisklet
