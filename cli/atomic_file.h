#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace brisklet {

/// A file that cannot be read or replaced; what() is the cause, one line, without the file's name.
class FileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// A regular file read whole and replaced whole: the new text goes to a temporary file in the same
/// folder, is flushed to disk, gets the old file's permissions and owner, and is renamed over the old
/// one, so the file is at every moment either old or new. A symbolic link is followed and its target
/// replaced. A file with more than one hard link is refused: renaming over one name would split it
/// from the others.
class AtomicFile
{
public:
    static constexpr std::size_t DefaultSizeLimit = std::size_t{64} << 20;

    explicit AtomicFile(std::string path, std::size_t sizeLimit = DefaultSizeLimit);

    /// Reads the whole file. Throws FileError.
    std::string read();

    /// Replaces the file read with `bytes`. Throws FileError and leaves the file as it was when it has
    /// gone, was replaced or was changed since read(), or when anything on the way fails. The usual
    /// ending signals are held back meanwhile, so that no temporary file is left behind.
    void replace(std::string_view bytes);

    /// The file that is read and replaced: the path with symbolic links resolved.
    const std::string &target() const { return target_; }
    /// The folder that holds target().
    std::string folder() const;

    /// Flushes a folder's entries to disk, so that the renames in it outlast a crash. Without it a
    /// crash can bring back the old page, never a broken one; one call per folder after all its
    /// pages are replaced costs far less than one per page.
    static void syncFolder(const std::string &folder);

private:
    std::string path_;
    std::string target_;
    std::size_t sizeLimit_;
    struct stat read_
    {
    };
    bool isRead_ = false;
};

} // namespace brisklet
