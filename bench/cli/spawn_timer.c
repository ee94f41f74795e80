/* Times two programs as whole processes, alternated run by run so that both see the same machine:
 *   spawn_timer RUNS PROGRAM [ARG]... -- FLOOR [ARG]...
 * Each run starts the program with standard output on /dev/null and waits for it to end; the wall
 * time from the spawn to the end counts. Both are started once first, unmeasured, to warm the
 * caches. Prints the medians, their ratio, and the median of the per-run ratios with its 95%
 * interval (by the ranks of a sign test, which assumes nothing of the spread). */
#include <fcntl.h>
#include <math.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char **environ;

static double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static double run_once(char **argv, posix_spawn_file_actions_t *actions)
{
    pid_t pid;
    int status;
    const double start = now_ms();
    if (posix_spawn(&pid, argv[0], actions, NULL, argv, environ) != 0) {
        fprintf(stderr, "spawn_timer: cannot start %s\n", argv[0]);
        exit(1);
    }
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "spawn_timer: %s failed\n", argv[0]);
        exit(1);
    }
    return now_ms() - start;
}

static int by_value(const void *a, const void *b)
{
    const double x = *(const double *)a, y = *(const double *)b;
    return (x > y) - (x < y);
}

static double median(double *values, int n)
{
    qsort(values, n, sizeof *values, by_value);
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int main(int argc, char **argv)
{
    if (argc < 5) {
        fprintf(stderr, "usage: spawn_timer RUNS PROGRAM [ARG]... -- FLOOR [ARG]...\n");
        return 2;
    }
    const int runs = atoi(argv[1]);
    int split = 2;
    while (split < argc && strcmp(argv[split], "--") != 0)
        ++split;
    if (runs < 1 || split == 2 || split >= argc - 1) {
        fprintf(stderr, "spawn_timer: give a positive RUNS and both programs\n");
        return 2;
    }
    argv[split] = NULL;
    char **program = argv + 2, **floor_program = argv + split + 1;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);

    double *a = malloc(runs * sizeof *a), *b = malloc(runs * sizeof *b), *r = malloc(runs * sizeof *r);
    if (!a || !b || !r)
        return 1;
    run_once(program, &actions);
    run_once(floor_program, &actions);
    for (int i = 0; i < runs; ++i) {
        /* Alternate which goes first, so neither always follows the other. */
        if (i % 2) {
            b[i] = run_once(floor_program, &actions);
            a[i] = run_once(program, &actions);
        } else {
            a[i] = run_once(program, &actions);
            b[i] = run_once(floor_program, &actions);
        }
        r[i] = a[i] / b[i];
    }
    const double ma = median(a, runs), mb = median(b, runs), mr = median(r, runs);
    /* r is sorted now. The 95% interval of a median lies between the ranks n/2 -+ 0.98 sqrt(n). */
    int lo = (int)floor(runs / 2.0 - 0.98 * sqrt(runs)), hi = (int)ceil(runs / 2.0 + 0.98 * sqrt(runs));
    lo = lo < 0 ? 0 : lo;
    hi = hi > runs - 1 ? runs - 1 : hi;
    /* median of the program, of the floor, their ratio, the median ratio and its interval, in ms */
    printf("%.3f %.3f %.3f %.3f %.3f %.3f\n", ma, mb, ma / mb, mr, r[lo], r[hi]);
    return 0;
}
