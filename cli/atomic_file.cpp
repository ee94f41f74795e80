#include "cli/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>

namespace brisklet {

namespace {

// The cause with the system's word for `error`, when there is one.
std::string reason(std::string_view what, int error)
{
    return error ? std::string(what) + ": " + std::strerror(error) : std::string(what);
}

// A name from the file system inside a one-line message: quotes, backslashes and control characters
// escaped, so that a hostile name cannot forge a line of its own.
std::string quotedName(std::string_view name)
{
    static constexpr char Hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += Hex[byte >> 4];
            out += Hex[byte & 0xF];
        } else {
            out += c;
        }
    }
    return out + '"';
}

class Descriptor
{
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(Descriptor &&other) noexcept : fd_(other.release()) {}
    Descriptor &operator=(Descriptor &&other) noexcept
    {
        reset(other.release());
        return *this;
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd = -1)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// Holds back the signals that end a program while a file is being replaced. A write past the
// file-size limit raises SIGXFSZ besides failing with EFBIG; the failure is reported, so the signal
// is taken off again rather than let through to end the run.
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
    ~SignalsHeld()
    {
        sigset_t pending;
        sigset_t fileSize;
        sigemptyset(&fileSize);
        sigaddset(&fileSize, SIGXFSZ);
        const timespec now{};
        if (sigpending(&pending) == 0 && sigismember(&pending, SIGXFSZ) == 1)
            sigtimedwait(&fileSize, nullptr, &now);
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    SignalsHeld(const SignalsHeld &) = delete;
    SignalsHeld &operator=(const SignalsHeld &) = delete;

private:
    sigset_t old_;
};

bool sameTime(const timespec &a, const timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

struct stat statOf(int fd)
{
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0)
        throw FileError(reason("cannot read it", errno));
    return st;
}

// The kernel's protected_symlinks rule: in a sticky folder that anyone may write to, a link is
// followed only by its owner or when it belongs to the folder's owner, so that another user cannot
// plant one there for a privileged program to write through.
bool mayFollow(const struct stat &link, const struct stat &folder)
{
    if (link.st_uid == ::geteuid())
        return true;
    if ((folder.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH))
        return true;
    return link.st_uid == folder.st_uid;
}

// The names of a path; one ending in "/" gets a last "." so that it must name a folder.
std::deque<std::string> namesOf(std::string_view path)
{
    std::deque<std::string> names;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        if (slash > start)
            names.emplace_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    if (path.ends_with('/') && !names.empty())
        names.emplace_back(".");
    return names;
}

std::string linkText(int link)
{
    std::string text(PATH_MAX, '\0');
    const ssize_t n = ::readlinkat(link, "", text.data(), text.size());
    if (n < 0)
        throw FileError(reason("cannot read it", errno));
    if (static_cast<std::size_t>(n) >= text.size())
        throw FileError(reason("cannot read it", ENAMETOOLONG));
    text.resize(static_cast<std::size_t>(n));
    if (text.empty())
        throw FileError(reason("cannot read it", ENOENT));
    return text;
}

// Adds a folder the walk entered to its path as shown. Every name in it is a real folder, links
// already replaced by where they lead, so ".." can take the last one off.
void enter(std::string &shown, const std::string &name)
{
    if (name == "." || (name == ".." && shown == "/"))
        return;
    if (name == ".." && !shown.empty() && !shown.ends_with("../")) {
        shown.resize(shown.rfind('/', shown.size() - 2) + 1);
        return;
    }
    shown += name;
    shown += '/';
}

Descriptor openStart(bool absolute)
{
    Descriptor fd(::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0)
        throw FileError(reason("cannot read it", errno));
    return fd;
}

// Where a path leads: the folder that holds its last name, open, and what that name was then.
struct Place
{
    Descriptor folder;
    std::string shownFolder; // the folder as the walk reached it, for messages: "" or ending in "/"
    std::string name;
    struct stat st;
};

// Walks `path` a name at a time, as the kernel would, each step relative to the folder reached by the
// last, so that nothing is looked up twice by its text. Links are followed where mayFollow() allows.
Place walk(const std::string &path)
{
    constexpr int MaxLinks = 40; // the kernel's own bound
    std::deque<std::string> names = namesOf(path);
    if (names.empty())
        throw FileError(path.empty() ? reason("cannot read it", ENOENT) : "it is not a regular file");
    Descriptor folder = openStart(path.starts_with('/'));
    std::string shown = path.starts_with('/') ? "/" : "";
    for (int links = 0;;) {
        std::string name = std::move(names.front());
        names.pop_front();
        Descriptor next(::openat(folder.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (next.get() < 0)
            throw FileError(reason("cannot read it", errno));
        const struct stat st = statOf(next.get());
        if (S_ISLNK(st.st_mode)) {
            if (!mayFollow(st, statOf(folder.get())))
                throw FileError("the symbolic link " + quotedName(shown + name) +
                                " is not followed: it is in a folder that anyone may write to and that has "
                                "the sticky bit, and it belongs neither to you nor to the folder's owner");
            if (++links > MaxLinks)
                throw FileError(reason("cannot read it", ELOOP));
            const std::string target = linkText(next.get());
            const std::deque<std::string> more = namesOf(target);
            names.insert(names.begin(), more.begin(), more.end());
            if (target.starts_with('/')) {
                folder = openStart(true);
                shown.assign(1, '/');
            }
            if (names.empty()) // a link to "/"
                throw FileError("it is not a regular file");
            continue;
        }
        if (names.empty())
            return Place{std::move(folder), shown, std::move(name), st};
        if (!S_ISDIR(st.st_mode))
            throw FileError(reason("cannot read it", ENOTDIR));
        folder = std::move(next);
        enter(shown, name);
    }
}

// Interrupts a blocking call of this thread every tenth of a second while it lives, so that a wait
// for a lock can give up; the wait itself still shows in /proc/locks as waiting.
class Ticker
{
public:
    Ticker()
    {
        struct sigaction quiet
        {
        };
        quiet.sa_handler = [](int) {};
        sigemptyset(&quiet.sa_mask);
        ::sigaction(SIGALRM, &quiet, &oldAction_); // no SA_RESTART: the call returns EINTR
        sigset_t alarm;
        sigemptyset(&alarm);
        sigaddset(&alarm, SIGALRM);
        pthread_sigmask(SIG_UNBLOCK, &alarm, &oldMask_);
        sigevent event{};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = SIGALRM;
        event._sigev_un._tid = ::gettid(); // glibc names no field for it
        armed_ = ::timer_create(CLOCK_MONOTONIC, &event, &timer_) == 0;
        const itimerspec tenth{{0, 100'000'000}, {0, 100'000'000}};
        if (armed_)
            ::timer_settime(timer_, 0, &tenth, nullptr);
    }
    ~Ticker()
    {
        if (armed_)
            ::timer_delete(timer_);
        // A tick still queued would meet the old action, which may be to end the program.
        sigset_t alarm;
        sigemptyset(&alarm);
        sigaddset(&alarm, SIGALRM);
        pthread_sigmask(SIG_BLOCK, &alarm, nullptr);
        const timespec now{};
        while (sigtimedwait(&alarm, nullptr, &now) == SIGALRM) {
        }
        pthread_sigmask(SIG_SETMASK, &oldMask_, nullptr);
        ::sigaction(SIGALRM, &oldAction_, nullptr);
    }
    Ticker(const Ticker &) = delete;
    Ticker &operator=(const Ticker &) = delete;
    bool armed() const { return armed_; }

private:
    struct sigaction oldAction_
    {
    };
    sigset_t oldMask_{};
    timer_t timer_{};
    bool armed_ = false;
};

// Takes the exclusive lock that every update of the file takes. A file system without flock leaves
// the file unlocked: the inode check before the rename still stands.
void lockFile(int fd, std::chrono::milliseconds wait)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK)
        return;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    const Ticker ticker;
    while (std::chrono::steady_clock::now() < deadline) {
        if (ticker.armed() && (::flock(fd, LOCK_EX) == 0 || errno != EINTR))
            return;
        if (!ticker.armed() && (::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK))
            return;
        if (!ticker.armed()) {
            const timespec pause{0, 10'000'000};
            ::nanosleep(&pause, nullptr);
        }
    }
    const auto tenths = wait.count() / 100;
    throw FileError("another program has held a lock on it for " + std::to_string(tenths / 10) +
                    (tenths % 10 ? "." + std::to_string(tenths % 10) : "") + " seconds");
}

// The name no longer holds the file the walk found: another update renamed its copy over it between
// the two, which a second walk settles.
class SwappedMeanwhile : public FileError
{
public:
    SwappedMeanwhile() : FileError("it was replaced while it was being read") {}
};

// Opens the regular file that the walk found, and checks it is still the one at that name.
Descriptor openFile(const Place &place, std::size_t sizeLimit)
{
    if (!S_ISREG(place.st.st_mode))
        throw FileError("it is not a regular file");
    // Non-blocking and without following a link, so that nothing swapped in since can hang the run or
    // lead elsewhere.
    Descriptor fd(::openat(place.folder.get(), place.name.c_str(),
                           O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0 && errno == ELOOP)
        throw SwappedMeanwhile();
    if (fd.get() < 0)
        throw FileError(reason("cannot read it", errno));
    const struct stat st = statOf(fd.get());
    if (!sameFile(st, place.st))
        throw SwappedMeanwhile();
    if (st.st_nlink > 1)
        throw FileError("it has " + std::to_string(st.st_nlink) +
                        " hard links, and a new file in its place would split them; hard-linked pages are "
                        "not updated");
    if (static_cast<std::size_t>(st.st_size) > sizeLimit)
        throw FileError("it is larger than the limit of " + std::to_string(sizeLimit >> 20) + " MiB");
    return fd;
}

// True when the name in the folder still holds the file open at `fd`.
bool stillNamed(const Place &place, int fd)
{
    struct stat named
    {
    };
    return ::fstatat(place.folder.get(), place.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           sameFile(named, statOf(fd));
}

std::string readAll(int fd, std::size_t sizeLimit, std::size_t expected)
{
    std::string bytes(std::min(expected, sizeLimit), '\0');
    std::size_t got = 0;
    while (true) {
        if (got == bytes.size()) {
            // It may have grown since fstat; read on until the end, within the limit.
            if (bytes.size() >= sizeLimit + 1)
                break;
            bytes.resize(std::min(sizeLimit + 1, bytes.size() + 65536));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw FileError(reason("cannot read it", errno));
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    if (got > sizeLimit)
        throw FileError("it is larger than the limit of " + std::to_string(sizeLimit >> 20) + " MiB");
    return bytes;
}

bool inGroup(gid_t gid)
{
    if (gid == ::getegid())
        return true;
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    const int n = ::getgroups(static_cast<int>(groups.size()), groups.data());
    return std::find(groups.begin(), groups.begin() + std::max(n, 0), gid) != groups.begin() + std::max(n, 0);
}

// A page its owner made read-only is meant to stay as it is, as an editor would have it, though the
// folder lets a rename replace it. Root may write anything, so for root a write bit must be set.
bool readOnly(const struct stat &st)
{
    if (::geteuid() == 0)
        return (st.st_mode & 0222) == 0;
    if (st.st_uid == ::geteuid())
        return (st.st_mode & S_IWUSR) == 0;
    return (st.st_mode & (inGroup(st.st_gid) ? S_IWGRP : S_IWOTH)) == 0;
}

// The name the new copy has for the moment between link and rename; a page's name is cut to stay
// well inside the longest name a folder takes, with a sum of the whole so that two long names that
// begin alike keep apart.
std::string copyName(const std::string &name)
{
    // Built by appends: "." + name trips a false -Wrestrict of g++ 12.
    std::string copy(1, '.');
    if (name.size() <= 200)
        return copy.append(name).append(".brisklet-new");
    std::size_t sum = 14695981039346656037ull; // FNV-1a
    for (const char c : name)
        sum = (sum ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    static constexpr char Hex[] = "0123456789abcdef";
    std::string tail;
    for (int shift = 60; shift >= 0; shift -= 4)
        tail += Hex[(sum >> shift) & 0xF];
    return copy.append(name, 0, 180).append(1, '-').append(tail).append(".brisklet-new");
}

} // namespace

AtomicFile::AtomicFile(std::string path, std::size_t sizeLimit, std::chrono::milliseconds lockWait)
    : path_(std::move(path)), sizeLimit_(sizeLimit), lockWait_(lockWait)
{
}

AtomicFile::~AtomicFile()
{
    if (file_ >= 0)
        ::close(file_);
    if (folder_ >= 0)
        ::close(folder_);
}

std::string AtomicFile::read()
{
    // Another update may rename its new copy over the name while this one waits for the lock on the
    // old file: then the new one is read instead.
    for (int tries = 0;; ++tries) {
        Place place = walk(path_);
        Descriptor fd;
        try {
            fd = openFile(place, sizeLimit_);
        } catch (const SwappedMeanwhile &) {
            if (tries < 8)
                continue;
            throw;
        }
        lockFile(fd.get(), lockWait_);
        if (!stillNamed(place, fd.get())) {
            if (tries < 8)
                continue;
            throw FileError("it was replaced again and again while it was being read");
        }
        std::string bytes = readAll(fd.get(), sizeLimit_, static_cast<std::size_t>(statOf(fd.get()).st_size));
        read_ = statOf(fd.get());
        target_ = place.shownFolder + place.name;
        name_ = std::move(place.name);
        if (file_ >= 0)
            ::close(file_);
        if (folder_ >= 0)
            ::close(folder_);
        file_ = fd.release();
        folder_ = place.folder.release();
        return bytes;
    }
}

namespace {

// The new copy of a file, in the folder of the file, until it is renamed into place.
class NewCopy
{
public:
    NewCopy(int folder, std::string name) : folder_(folder), name_(std::move(name))
    {
        fd_.reset(::openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
        if (fd_.get() >= 0)
            return;
        // Not every file system has unnamed files; then the copy has its name from the start.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            throw FileError(reason("cannot write a new copy in its folder", errno));
        fd_.reset(
            ::openat(folder_, name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd_.get() < 0 && errno == EEXIST)
            throw inTheWay();
        if (fd_.get() < 0)
            throw FileError(reason("cannot write a new copy in its folder", errno));
        named_ = true;
    }
    ~NewCopy()
    {
        if (named_ && isOurs())
            ::unlinkat(folder_, name_.c_str(), 0);
    }
    NewCopy(const NewCopy &) = delete;
    NewCopy &operator=(const NewCopy &) = delete;

    int fd() const { return fd_.get(); }

    void write(std::string_view bytes)
    {
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t n = ::write(fd_.get(), bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                throw FileError(reason("cannot write the new copy", n < 0 ? errno : ENOSPC));
            done += static_cast<std::size_t>(n);
        }
    }

    // Gives the unnamed copy its name; the caller renames it at once.
    void linkIn()
    {
        if (named_)
            return;
        // Linking a descriptor needs CAP_DAC_READ_SEARCH; others link it by its /proc name.
        int linked = ::linkat(fd_.get(), "", folder_, name_.c_str(), AT_EMPTY_PATH);
        if (linked != 0 && errno == ENOENT) {
            const std::string proc = "/proc/self/fd/" + std::to_string(fd_.get());
            linked = ::linkat(AT_FDCWD, proc.c_str(), folder_, name_.c_str(), AT_SYMLINK_FOLLOW);
        }
        if (linked != 0 && errno == EEXIST)
            throw inTheWay();
        if (linked != 0)
            throw FileError(reason("cannot put the new copy in its place", errno));
        named_ = true;
    }

    void renameOver(const std::string &target)
    {
        if (::renameat(folder_, name_.c_str(), folder_, target.c_str()) != 0)
            throw FileError(reason("cannot put the new copy in its place", errno));
        named_ = false;
    }

    bool isOurs() const
    {
        struct stat named
        {
        };
        return ::fstatat(folder_, name_.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
               sameFile(named, statOf(fd_.get()));
    }

    FileError inTheWay() const
    {
        return FileError("a file that is not its new copy is in the way of it: " + quotedName(name_));
    }

private:
    int folder_;
    std::string name_;
    Descriptor fd_;
    bool named_ = false;
};

// Removes the copy that a killed run left under `name`: a plain file of the page's owner or of this
// user, as a run leaves it. Anything else there is left alone, and the page is not updated.
void removeLeftover(int folder, const std::string &name, const struct stat &page)
{
    struct stat st
    {
    };
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    if (!S_ISREG(st.st_mode) || st.st_nlink != 1 || (st.st_uid != page.st_uid && st.st_uid != ::geteuid()))
        throw FileError("a file that is not its new copy is in the way of it: " + quotedName(name));
    ::unlinkat(folder, name.c_str(), 0);
}

// Set before the mode: a change of owner clears the setuid and setgid bits.
void keepOwner(const NewCopy &copy, const struct stat &page)
{
    if ((page.st_uid == ::geteuid() && page.st_gid == ::getegid()) ||
        ::fchown(copy.fd(), page.st_uid, page.st_gid) == 0)
        return;
    if (errno != EPERM)
        throw FileError(reason("cannot give the new copy the page's owner", errno));
    if (page.st_uid != ::geteuid())
        throw FileError(
            "it belongs to another user, and a new copy written by you would belong to you; it is "
            "left as it is rather than change hands");
    throw FileError("its group is not one of yours, so a new copy could not keep it; it is left as it is "
                    "rather than change hands");
}

void checkUnchanged(int folder, const std::string &name, const struct stat &read)
{
    struct stat now
    {
    };
    if (::fstatat(folder, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0)
        throw FileError(reason("it was removed while it was being updated", errno == ENOENT ? 0 : errno));
    if (!sameFile(now, read))
        throw FileError("it was replaced while it was being updated");
    if (now.st_size != read.st_size || !sameTime(now.st_mtim, read.st_mtim) ||
        !sameTime(now.st_ctim, read.st_ctim))
        throw FileError("it was changed by something else while it was being updated");
}

} // namespace

void AtomicFile::replace(std::string_view bytes)
{
    if (file_ < 0)
        throw FileError("it was not read first");
    if (readOnly(read_))
        throw FileError("it is read-only for you");
    const SignalsHeld held;
    const std::string copyAs = copyName(name_);
    removeLeftover(folder_, copyAs, read_);
    NewCopy copy(folder_, copyAs);
    keepOwner(copy, read_);
    copy.write(bytes);
    // After the owner, and after the write, which clears the setuid and setgid bits.
    if (::fchmod(copy.fd(), read_.st_mode & 07777) != 0)
        throw FileError(reason("cannot give the new copy the page's permissions", errno));
    if (::fsync(copy.fd()) != 0)
        throw FileError(reason("cannot flush the new copy to disk", errno));
    copy.linkIn();
    checkUnchanged(folder_, name_, read_);
    copy.renameOver(name_);
    struct stat now
    {
    };
    if (::fstatat(folder_, name_.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
        !sameFile(now, statOf(copy.fd())))
        throw FileError("it was replaced by something else just as it was being updated");
    ::close(std::exchange(file_, -1));
}

void AtomicFile::Folders::add(const AtomicFile &file)
{
    struct stat st
    {
    };
    if (file.folder_ < 0 || ::fstat(file.folder_, &st) != 0 || open_.contains({st.st_dev, st.st_ino}))
        return;
    // Each open folder is a descriptor: past a few hundred, flush those so far rather than run out.
    if (open_.size() >= 256)
        flush();
    // The walk's descriptor only finds names; a flush needs the folder open for reading.
    const int fd = ::openat(file.folder_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
        open_[{st.st_dev, st.st_ino}] = fd;
}

void AtomicFile::Folders::flush()
{
    for (const auto &[key, fd] : open_) {
        ::fsync(fd);
        ::close(fd);
    }
    open_.clear();
}

} // namespace brisklet
