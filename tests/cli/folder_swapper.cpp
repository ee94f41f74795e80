// A hostile user's side of the folder-swap attack: exchanges two names in a folder (a real folder of
// pages and a symbolic link to somewhere else) as fast as it can, until SIGTERM, so that every path
// walk through that folder may land on either. Prints the number of exchanges at the end.
//
// Usage: folder_swapper FOLDER NAME OTHER-NAME

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <cstdio>

namespace {

volatile sig_atomic_t stopped = 0;

void stop(int)
{
    stopped = 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s FOLDER NAME OTHER-NAME\n", argv[0]);
        return 2;
    }
    const int folder = ::open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        std::perror(argv[1]);
        return 2;
    }
    struct sigaction action
    {
    };
    action.sa_handler = stop;
    ::sigaction(SIGTERM, &action, nullptr);

    unsigned long long swaps = 0;
    while (!stopped) {
        if (::renameat2(folder, argv[2], folder, argv[3], RENAME_EXCHANGE) != 0) {
            std::perror("renameat2");
            return 1;
        }
        ++swaps;
        // Tells the test, once, that the attack is running.
        if (swaps == 1) {
            std::printf("swapping\n");
            std::fflush(stdout);
        }
    }
    // An even count leaves the names as they were given.
    if (swaps % 2 != 0 && ::renameat2(folder, argv[2], folder, argv[3], RENAME_EXCHANGE) == 0)
        ++swaps;
    std::printf("%llu\n", swaps);
    return 0;
}
