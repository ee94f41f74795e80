#pragma once

#include "tests/support/scratch_folder.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

/// What a program that ran wrote and how it ended: its exit code, or 128 plus the signal that ended it.
struct ProgramResult
{
    std::string out;
    std::string err;
    int code = -1;
};

/// Where a program's standard streams go, when not to /dev/null (input) and to files in the folder
/// it runs in (output and error).
struct ProgramStreams
{
    int in = -1;           // a descriptor for standard input
    std::string inPath{};  // a file for standard input
    int out = -1;          // a descriptor for standard output
    std::string outPath{}; // a file for standard output
    bool boundMemory = false;
};

/// Memory a program may use when a test bounds it: far more than it needs, far less than an
/// unbounded read of an endless input would take before the test gave up.
constexpr rlim_t ProgramMemoryBound = 256 << 20;

/// Starts `program` with `args` in `dir`; finishProgram() waits for it and reads what it wrote.
inline pid_t startProgram(const std::filesystem::path &dir, const std::string &program,
                          const std::vector<std::string> &args, const ProgramStreams &streams = {})
{
    std::vector<std::string> copies{program};
    copies.insert(copies.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &arg : copies)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const std::string in = streams.inPath.empty() ? "/dev/null" : streams.inPath;
    const std::string out = streams.outPath.empty() ? (dir / ".stdout").string() : streams.outPath;
    const std::string err = (dir / ".stderr").string();

    const pid_t pid = fork();
    if (pid == 0) {
        const int inFd = streams.in >= 0 ? streams.in : open(in.c_str(), O_RDONLY);
        const int outFd =
            streams.out >= 0 ? streams.out : open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (inFd < 0 || outFd < 0 || errFd < 0 || dup2(inFd, 0) < 0 || dup2(outFd, 1) < 0 ||
            dup2(errFd, 2) < 0 || chdir(dir.c_str()) != 0)
            _exit(127);
        if (streams.boundMemory) {
#if BRISKLET_SANITIZE
            // The sanitizer reserves far more address space than any bound; it watches the memory
            // in use itself.
            std::string options = "hard_rss_limit_mb=" + std::to_string(ProgramMemoryBound >> 20);
            if (const char *given = getenv("ASAN_OPTIONS"))
                options = std::string(given) + ":" + options;
            setenv("ASAN_OPTIONS", options.c_str(), 1);
#else
            const rlimit bound{ProgramMemoryBound, ProgramMemoryBound};
            if (setrlimit(RLIMIT_AS, &bound) != 0)
                _exit(127);
#endif
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (pid < 0)
        throw std::runtime_error("cannot start " + program);
    return pid;
}

/// Waits for the program that startProgram() started in `dir`. The files its output and error went
/// to are read and removed, so that the folder holds only what the program itself made.
inline ProgramResult finishProgram(const std::filesystem::path &dir, pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        throw std::runtime_error("cannot wait for the program");
    ProgramResult result;
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = readFile(dir / ".stdout");
    result.err = readFile(dir / ".stderr");
    std::filesystem::remove(dir / ".stdout");
    std::filesystem::remove(dir / ".stderr");
    return result;
}

inline ProgramResult runProgram(const std::filesystem::path &dir, const std::string &program,
                                const std::vector<std::string> &args, const ProgramStreams &streams = {})
{
    return finishProgram(dir, startProgram(dir, program, args, streams));
}
