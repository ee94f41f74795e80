#pragma once

#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

/// The whole of the file at `path`, byte for byte; empty when there is none.
inline std::string readFile(const std::filesystem::path &path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::filesystem::path &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

/// A fresh folder that goes, with all in it, when the test ends; optionally a small tmpfs of its
/// own, so that the disk can fill up or turn read-only under the code.
class Scratch
{
public:
    Scratch()
    {
        // Named after the test program, so that a folder left behind says where it came from.
        std::string pattern = (std::filesystem::temp_directory_path() /
                               (std::string(program_invocation_short_name) + "-XXXXXX"))
                                  .string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a scratch folder");
        path_ = pattern;
    }
    ~Scratch()
    {
        if (mounted_)
            ::umount2(path_.c_str(), MNT_DETACH);
        std::filesystem::remove_all(path_);
    }
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;

    /// Mounts a tmpfs of `size` here; false (with the reason in `why`) when this process may not.
    bool mountTmpfs(const char *size, std::string &why)
    {
        const std::string options = std::string("size=") + size + ",mode=0755";
        if (::mount("brisklet-test", path_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            why = std::string("cannot mount a tmpfs (needs root or CAP_SYS_ADMIN): ") + std::strerror(errno);
            return false;
        }
        mounted_ = true;
        return true;
    }

    /// Turns the tmpfs that mountTmpfs() put here read-only.
    bool makeReadOnly()
    {
        return ::mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

    const std::filesystem::path &path() const { return path_; }

    /// Names in the folder other than `keep`: a temporary copy that was left behind shows here.
    std::vector<std::string> strays(const std::vector<std::string> &keep) const
    {
        std::vector<std::string> out;
        for (const auto &entry : std::filesystem::directory_iterator(path_)) {
            const std::string name = entry.path().filename().string();
            if (std::find(keep.begin(), keep.end(), name) == keep.end())
                out.push_back(name);
        }
        return out;
    }

private:
    std::filesystem::path path_;
    bool mounted_ = false;
};
