/* first_paint [-t TIMEOUT_MS] [-s SETTLE_MS] TITLE PROGRAM [ARGS...]
 *
 * Starts PROGRAM and prints one line: the milliseconds from its exec to the first drawn pixels of its
 * top-level window named TITLE after that window is mapped, the milliseconds to the map itself, and
 * the program's peak resident memory in KiB SETTLE_MS after the paint. Then it ends the program.
 *
 * Run it on an X server without a window manager: top-level windows are then children of the root
 * window, so their creation and mapping reach us as the root's substructure events. The paint is seen
 * through the X DAMAGE extension, which reports what a person would see arrive on the screen. */
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include "x_timing.h"

static void usage(void)
{
    fputs("usage: first_paint [-t TIMEOUT_MS] [-s SETTLE_MS] TITLE PROGRAM [ARGS...]\n", stderr);
}

int main(int argc, char **argv)
{
    long timeoutMs = 10000;
    long settleMs = 300;
    int opt;
    while ((opt = getopt(argc, argv, "+t:s:")) != -1) {
        char *end = NULL;
        long value = strtol(optarg, &end, 10);
        if (*optarg == '\0' || *end != '\0' || value < 0) {
            usage();
            return 2;
        }
        if (opt == 't')
            timeoutMs = value;
        else if (opt == 's')
            settleMs = value;
        else {
            usage();
            return 2;
        }
    }
    if (argc - optind < 2) {
        usage();
        return 2;
    }
    const char *title = argv[optind];
    char **program = argv + optind + 1;

    Display *d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "first_paint: cannot open the display \"%s\"\n", XDisplayName(NULL));
        return 2;
    }
    int damageEvent, damageError;
    if (!XDamageQueryExtension(d, &damageEvent, &damageError)) {
        fputs("first_paint: the X server has no DAMAGE extension\n", stderr);
        return 2;
    }
    XSetErrorHandler(ignoreXError);
    Atom netWmName = XInternAtom(d, "_NET_WM_NAME", False);
    Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, False);

    /* The exec's failure comes back through a pipe that a successful exec closes. */
    int execPipe[2];
    if (pipe2(execPipe, O_CLOEXEC) != 0) {
        perror("first_paint: pipe");
        return 2;
    }
    const double t0 = nowMs();
    pid_t pid = fork();
    if (pid < 0) {
        perror("first_paint: fork");
        return 2;
    }
    if (pid == 0) {
        close(execPipe[0]);
        close(ConnectionNumber(d));
        execvp(program[0], program);
        int error = errno;
        ssize_t written = write(execPipe[1], &error, sizeof error);
        (void)written;
        _exit(127);
    }
    close(execPipe[1]);
    int execError = 0;
    ssize_t got;
    do
        got = read(execPipe[0], &execError, sizeof execError);
    while (got < 0 && errno == EINTR);
    close(execPipe[0]);
    if (got == (ssize_t)sizeof execError) {
        waitpid(pid, NULL, 0);
        fprintf(stderr, "first_paint: cannot start %s: %s\n", program[0], strerror(execError));
        return 1;
    }

    double mapped = -1;
    double painted = -1;
    Window target = None;
    int exited = 0;
    int status = 0;
    const int fd = ConnectionNumber(d);
    while (painted < 0 && !exited && nowMs() - t0 < (double)timeoutMs) {
        while (painted < 0 && XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            const double t = nowMs() - t0;
            if (e.type == CreateNotify) {
                /* Watch every new top-level window from its creation, before anything can be drawn
                 * in it, and send the request now rather than with the next batch. */
                XDamageCreate(d, e.xcreatewindow.window, XDamageReportNonEmpty);
                XFlush(d);
            } else if (e.type == MapNotify && target == None && named(d, e.xmap.window, netWmName, title)) {
                target = e.xmap.window;
                mapped = t;
            } else if (e.type == damageEvent + XDamageNotify) {
                XDamageNotifyEvent *de = (XDamageNotifyEvent *)&e;
                XDamageSubtract(d, de->damage, None, None);
                if (target != None && de->drawable == target)
                    painted = t;
            }
        }
        if (painted >= 0)
            break;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            exited = 1;
            break;
        }
        /* Sleep until the server says something, waking now and then to notice the program's end. */
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        struct timeval tick = {0, 5000};
        select(fd + 1, &readable, NULL, NULL, &tick);
    }

    if (exited) {
        if (WIFEXITED(status))
            fprintf(stderr, "first_paint: %s exited with status %d before ", program[0], WEXITSTATUS(status));
        else
            fprintf(stderr, "first_paint: %s was killed by signal %d before ", program[0], WTERMSIG(status));
        fprintf(stderr, "%s\n", mapped < 0 ? "a window of that name was mapped" : "its window was painted");
        return 1;
    }
    if (painted < 0) {
        endProgram(pid);
        if (mapped < 0)
            fprintf(stderr, "first_paint: no window named \"%s\" was mapped within %ld ms\n", title,
                    timeoutMs);
        else
            fprintf(stderr, "first_paint: the window \"%s\" was mapped but not painted within %ld ms\n",
                    title, timeoutMs);
        return 1;
    }

    /* Peak memory a moment after the paint, so that work the program does just after showing itself
     * counts too. */
    usleep((useconds_t)settleMs * 1000);
    long peakKib = endProgram(pid);
    XCloseDisplay(d);
    printf("%.2f %.2f %ld\n", painted, mapped, peakKib);
    return 0;
}
