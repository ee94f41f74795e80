/* What the X timers (first_paint, click_paint) share: the clock, finding a window by its name, and
 * ending the program they started. */
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static inline double nowMs(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

/* Windows can be destroyed between the event that told of them and our requests about them; that is no
 * error for us, the window simply is not the one we wait for. */
static inline int ignoreXError(Display *d, XErrorEvent *e)
{
    (void)d;
    (void)e;
    return 0;
}

static inline int textIs(Display *d, XTextProperty *p, const char *title)
{
    char **list = NULL;
    int n = 0;
    int hit = 0;
    if (Xutf8TextPropertyToTextList(d, p, &list, &n) >= Success && n > 0)
        hit = strcmp(list[0], title) == 0;
    if (list)
        XFreeStringList(list);
    return hit;
}

/* Toolkits set both the ICCCM name and the UTF-8 EWMH name (the atom `netWmName`); either one naming
 * the window is enough. */
static inline int named(Display *d, Window w, Atom netWmName, const char *title)
{
    XTextProperty p;
    int hit = 0;
    if (XGetWMName(d, w, &p) && p.value) {
        hit = textIs(d, &p, title);
        XFree(p.value);
    }
    if (!hit && netWmName != None && XGetTextProperty(d, w, &p, netWmName) && p.value) {
        hit = textIs(d, &p, title);
        XFree(p.value);
    }
    return hit;
}

/* Ends the program: politely first, then for certain. Returns its peak resident memory in KiB, or -1
 * when it cannot be had. */
static inline long endProgram(pid_t pid)
{
    struct rusage usage;
    int status;
    kill(pid, SIGTERM);
    for (int waited = 0; waited < 2000; waited += 10) {
        if (wait4(pid, &status, WNOHANG, &usage) == pid)
            return usage.ru_maxrss;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    if (wait4(pid, &status, 0, &usage) == pid)
        return usage.ru_maxrss;
    return -1;
}
