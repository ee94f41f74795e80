/* The read floor of checking pages: each file opened, read whole and closed, with nothing parsed. A
 * program that looks at every page cannot do less. */

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    int status = 0;
    unsigned long total = 0;
    for (int i = 1; i < argc; ++i) {
        int fd = open(argv[i], O_RDONLY | O_CLOEXEC);
        struct stat st;
        if (fd < 0 || fstat(fd, &st) != 0) {
            fprintf(stderr, "read_floor: %s: failed\n", argv[i]);
            status = 2;
            continue;
        }
        char *bytes = malloc((size_t)st.st_size + 1);
        ssize_t n;
        size_t got = 0;
        while (bytes && (n = read(fd, bytes + got, (size_t)st.st_size + 1 - got)) > 0)
            got += (size_t)n;
        total += got;
        free(bytes);
        close(fd);
    }
    printf("%lu bytes\n", total);
    return status;
}
