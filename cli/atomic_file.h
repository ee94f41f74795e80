#pragma once

#include <sys/stat.h>

#include <chrono>
#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace brisklet {

/// A file that cannot be read or replaced; what() is the cause, one line, without the file's name.
class FileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// A regular file read whole and replaced whole, safe in folders that other users may write to.
///
/// read() walks the path a name at a time and keeps the file's folder open: every later step goes
/// through that descriptor, so a folder renamed or swapped for a link meanwhile sends nothing
/// elsewhere. A symbolic link is followed as the kernel's protected_symlinks rule would follow it,
/// whatever the machine's setting: not when it sits in a sticky folder anyone may write to and
/// belongs neither to this user nor to that folder's owner (the message names the link). From read() until
/// replace() or the end of the object the file is locked (flock, exclusive, waiting at most `lockWait` for
/// another holder), so two updates of one file wait for each other instead of losing one change.
///
/// replace() writes an unnamed file in that folder (O_TMPFILE), gives it the old file's owner and
/// group, then its permission bits, flushes it, links it in as `.NAME.brisklet-new` and at once
/// renames it over the file, after checking that the name still holds the inode read, unchanged
/// (device, inode, size, change and modification time). The file is at every moment old or new.
/// Where the file system has no unnamed files the copy is written under that name from the start. A
/// leftover of that name (SIGKILL between link and rename) is removed by the next replace() when it
/// is a plain file of the file's owner or of this user; anything else there refuses the file.
///
/// Refused with FileError, the file left as it was: anything but a regular file; more than one hard
/// link (a new file renamed over one name would split it from the others); over the size limit; no
/// write permission in its mode bits (for root: no write bit at all); an owner or group that the new
/// copy cannot keep (a user other than root and the owner: the file would change hands).
class AtomicFile
{
public:
    static constexpr std::size_t DefaultSizeLimit = std::size_t{64} << 20;
    static constexpr std::chrono::milliseconds DefaultLockWait{10'000};

    explicit AtomicFile(std::string path, std::size_t sizeLimit = DefaultSizeLimit,
                        std::chrono::milliseconds lockWait = DefaultLockWait);
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    /// Reads the whole file and locks it. Throws FileError.
    std::string read();

    /// Replaces the file read with `bytes`. Throws FileError and leaves the file as it was when it has
    /// gone, was replaced or was changed since read(), or when anything on the way fails. The usual
    /// ending signals are held back meanwhile, and a write past the file-size limit (SIGXFSZ) is an
    /// error like a full disk.
    void replace(std::string_view bytes);

    /// The file that is read and replaced, as the walk found it: the path with its links resolved.
    const std::string &target() const { return target_; }

    /// The folders of replaced files, each flushed to disk once by flush() (or at the end), so that
    /// the renames in it outlast a crash. Without it a crash can bring back the old file, never a
    /// broken one; one flush per folder after all its files are replaced costs far less than one per
    /// file.
    class Folders
    {
    public:
        Folders() = default;
        ~Folders() { flush(); }
        Folders(const Folders &) = delete;
        Folders &operator=(const Folders &) = delete;

        /// Takes the folder of `file`, which read() has found.
        void add(const AtomicFile &file);
        void flush();

    private:
        std::map<std::pair<dev_t, ino_t>, int> open_;
    };

private:
    std::string path_;
    std::string target_;
    std::string name_; // the file's name in its folder
    std::size_t sizeLimit_;
    std::chrono::milliseconds lockWait_;
    int folder_ = -1; // the folder that holds the file, as the walk found it
    int file_ = -1;   // the file read, open and locked until replace()
    struct stat read_
    {
    };
};

} // namespace brisklet
