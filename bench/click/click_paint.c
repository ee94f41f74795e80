/* click_paint [-n CLICKS] [-t TIMEOUT_MS] INPUT_TITLE OUTPUT_TITLE X Y PROGRAM [ARGS...]
 *
 * Starts PROGRAM, clicks the left button at (X, Y) of its window named INPUT_TITLE once to bring up
 * the window named OUTPUT_TITLE, moves that window aside so that the two no longer overlap, and then
 * clicks there CLICKS more times (9 unless told). For each of those it prints one line: the
 * milliseconds from the press to the last drawing in the output window that the click caused, the
 * output painted as a person sees it. Then it ends the program.
 *
 * The clicks are real X input, made by the server's XTEST extension as xdotool makes them, so they
 * pass through the server, the window manager's focus handling and the toolkit's event queue as a
 * person's would. The drawing is seen through the X DAMAGE extension, as first_paint sees a first
 * paint. Run it on an X server with a window manager that raises and focuses windows on a click. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <unistd.h>

#include "x_timing.h"

/* A click's drawing comes in a burst: the output window loses the focus, takes the new lines, is
 * raised and focused again. The burst is over after this long without drawing; the caret's first
 * blink, half a second on, is well after it. */
#define QUIET_MS 60.0
#define CLICK_LIMIT_MS 450.0
/* Before each click the program must be idle: nothing drawn in the output window for this long. */
#define IDLE_MS 150.0

static Display *d;
static int damageEvent;
static Atom netWmName;

/* The viewable window named TITLE: a child of the root or, under a window manager, of its frame. */
static Window findViewable(Window parent, const char *title, int depth)
{
    Window root, up, *children = NULL;
    unsigned int n = 0;
    Window found = None;
    if (!XQueryTree(d, parent, &root, &up, &children, &n))
        return None;
    for (unsigned int i = 0; i < n && found == None; ++i) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable)
            continue;
        if (named(d, children[i], netWmName, title))
            found = children[i];
        else if (depth > 0)
            found = findViewable(children[i], title, depth - 1);
    }
    if (children)
        XFree(children);
    return found;
}

static Window waitForWindow(const char *title, double timeoutMs)
{
    const double start = nowMs();
    for (;;) {
        Window w = findViewable(DefaultRootWindow(d), title, 2);
        if (w != None || nowMs() - start > timeoutMs)
            return w;
        usleep(5000);
    }
}

/* Handles the server's events until `untilMs`, or until `quietMs` pass without drawing in `watched`
 * (when quietMs > 0). Returns the time of the last drawing in `watched`, or -1 for none. */
static double watch(Damage watched, double untilMs, double quietMs)
{
    double last = -1;
    double since = nowMs();
    const int fd = ConnectionNumber(d);
    for (;;) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == damageEvent + XDamageNotify) {
                XDamageNotifyEvent *de = (XDamageNotifyEvent *)&e;
                XDamageSubtract(d, de->damage, None, None);
                if (de->damage == watched)
                    last = since = nowMs();
            }
        }
        const double now = nowMs();
        if (now >= untilMs || (quietMs > 0 && now - since >= quietMs))
            return last;
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        struct timeval tick = {0, 2000};
        select(fd + 1, &readable, NULL, NULL, &tick);
    }
}

static void click(void)
{
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XFlush(d);
}

static void usage(void)
{
    fputs("usage: click_paint [-n CLICKS] [-t TIMEOUT_MS] INPUT_TITLE OUTPUT_TITLE X Y PROGRAM [ARGS...]\n",
          stderr);
}

static int number(const char *text, long *value)
{
    char *end = NULL;
    *value = strtol(text, &end, 10);
    return *text != '\0' && *end == '\0' && *value >= 0;
}

int main(int argc, char **argv)
{
    long clicks = 9;
    long timeoutMs = 10000;
    int opt;
    while ((opt = getopt(argc, argv, "+n:t:")) != -1) {
        long value;
        if (!number(optarg, &value) || (opt != 'n' && opt != 't')) {
            usage();
            return 2;
        }
        if (opt == 'n')
            clicks = value;
        else
            timeoutMs = value;
    }
    long x, y;
    if (argc - optind < 5 || !number(argv[optind + 2], &x) || !number(argv[optind + 3], &y)) {
        usage();
        return 2;
    }
    const char *inputTitle = argv[optind];
    const char *outputTitle = argv[optind + 1];
    char **program = argv + optind + 4;

    d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "click_paint: cannot open the display \"%s\"\n", XDisplayName(NULL));
        return 2;
    }
    int damageError, xtestEvent, xtestError, major, minor;
    if (!XDamageQueryExtension(d, &damageEvent, &damageError)) {
        fputs("click_paint: the X server has no DAMAGE extension\n", stderr);
        return 2;
    }
    if (!XTestQueryExtension(d, &xtestEvent, &xtestError, &major, &minor)) {
        fputs("click_paint: the X server has no XTEST extension\n", stderr);
        return 2;
    }
    XSetErrorHandler(ignoreXError);
    netWmName = XInternAtom(d, "_NET_WM_NAME", False);

    pid_t pid = fork();
    if (pid < 0) {
        perror("click_paint: fork");
        return 2;
    }
    if (pid == 0) {
        close(ConnectionNumber(d));
        execvp(program[0], program);
        fprintf(stderr, "click_paint: cannot start %s: %s\n", program[0], strerror(errno));
        _exit(127);
    }

    int result = 1;
    Window input = waitForWindow(inputTitle, (double)timeoutMs);
    if (input == None) {
        fprintf(stderr, "click_paint: no window named \"%s\" was shown within %ld ms\n", inputTitle,
                timeoutMs);
        goto end;
    }
    Damage inputDamage = XDamageCreate(d, input, XDamageReportNonEmpty);
    watch(inputDamage, nowMs() + (double)timeoutMs, 300);

    int rootX, rootY;
    Window child;
    XTranslateCoordinates(d, input, DefaultRootWindow(d), (int)x, (int)y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(d, -1, rootX, rootY, CurrentTime);
    XFlush(d);
    watch(inputDamage, nowMs() + 1000, 100);
    click();
    Window output = waitForWindow(outputTitle, (double)timeoutMs);
    if (output == None) {
        fprintf(stderr, "click_paint: the click at %ld,%ld of \"%s\" showed no window named \"%s\"\n", x, y,
                inputTitle, outputTitle);
        goto end;
    }
    /* Clear of the input window, so that neither covers the other as they take turns in front. */
    XWindowAttributes screen;
    XGetWindowAttributes(d, DefaultRootWindow(d), &screen);
    XMoveWindow(d, output, screen.width - 420, 40);
    Damage outputDamage = XDamageCreate(d, output, XDamageReportNonEmpty);
    XFlush(d);
    watch(outputDamage, nowMs() + 2000, 300);

    for (long i = 0; i < clicks; ++i) {
        watch(outputDamage, nowMs() + 3000, IDLE_MS);
        const double pressed = nowMs();
        click();
        const double last = watch(outputDamage, pressed + CLICK_LIMIT_MS, QUIET_MS);
        if (last < 0) {
            fprintf(stderr, "click_paint: click %ld at %ld,%ld of \"%s\" drew nothing in \"%s\"\n", i + 1, x,
                    y, inputTitle, outputTitle);
            goto end;
        }
        printf("%.3f\n", last - pressed);
    }
    result = 0;
end:
    endProgram(pid);
    XCloseDisplay(d);
    return result;
}
