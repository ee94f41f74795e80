/* The input-output floor of updating pages: each file read whole, written unchanged to a temporary
 * file in its folder, flushed to disk and renamed over itself, with nothing parsed. A program that
 * updates pages safely cannot do less. */

#define _GNU_SOURCE /* mkostemp */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static int copyOver(const char *path)
{
    int in = open(path, O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (in < 0 || fstat(in, &st) != 0)
        return -1;
    char *bytes = malloc((size_t)st.st_size + 1);
    size_t got = 0;
    ssize_t n;
    while (bytes && (n = read(in, bytes + got, (size_t)st.st_size + 1 - got)) > 0)
        got += (size_t)n;
    close(in);

    size_t length = strlen(path);
    char *temporary = malloc(length + 16);
    if (!bytes || !temporary) {
        free(bytes);
        free(temporary);
        return -1;
    }
    memcpy(temporary, path, length);
    memcpy(temporary + length, ".tmp-XXXXXX", 12);
    int out = mkostemp(temporary, O_CLOEXEC);
    int ok = out >= 0 && write(out, bytes, got) == (ssize_t)got && fchmod(out, st.st_mode & 07777) == 0 &&
             fsync(out) == 0;
    if (out >= 0)
        ok = close(out) == 0 && ok;
    ok = ok && rename(temporary, path) == 0;
    if (!ok && out >= 0)
        unlink(temporary);
    free(bytes);
    free(temporary);
    return ok ? 0 : -1;
}

int main(int argc, char **argv)
{
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        if (copyOver(argv[i]) != 0) {
            fprintf(stderr, "update_floor: %s: failed\n", argv[i]);
            status = 2;
        }
    }
    return status;
}
