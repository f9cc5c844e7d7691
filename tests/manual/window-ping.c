// Asks a window's program whether it answers, over and over, the way a window manager does before it offers to
// kill a frozen program (_NET_WM_PING), and prints the longest answer time.
// Usage: window-ping WINDOW_ID SECONDS [EVERY_MS [LOG]]
//        (a ping EVERY_MS after the last answer, 20 by default; an answer not heard within 10 s counts as lost;
//        SIGINT ends it once the ping under way is answered (or lost), SIGTERM at once, with the summary: a
//        ping that a window held is answered once the window is let go, often just when the pings are stopped;
//        LOG gets a line for each ping: when it was sent on the monotonic clock in seconds, and its answer time
//        in ms, for telling which action a late one fell in)
//        window-ping --answer
//        (a peer: a window of its own that answers every ping at once, until SIGTERM or SIGINT; prints its id.
//        Pinged beside a program's window, its longest answer is what the machine's load alone costs a ping
//        in the same run, which a limit on the program's answers adds to)
//        window-ping --shown SECONDS PID [TITLE [BUT]]
//        (waits up to SECONDS for a window of process PID (0: of any) to be on screen, titled TITLE when that is
//        given and not empty, other than window BUT; prints its id, the topmost one's. Exit 1 when none showed,
//        at once when the process ended)
//        window-ping --hidden SECONDS WINDOW
//        (waits up to SECONDS for WINDOW to leave the screen, unmapped or destroyed. Exit 1 when it stayed)
// The waits take the X server's word for each change and look again on each event it sends: they start no
// program and leave the machine alone while nothing changes.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <sys/types.h>
#include <time.h>

static volatile sig_atomic_t stopping = 0, finishing = 0;

static void stop(int signal)
{
    (void)signal;
    stopping = 1;
}

static void finish(int signal)
{
    (void)signal;
    finishing = 1;
}

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// The peer: answers each ping to its window as a program with nothing to do does.
static int answer(void)
{
    Display *display = XOpenDisplay(NULL);
    if (!display)
        return 2;
    signal(SIGTERM, stop);
    signal(SIGINT, stop);
    const Window root = DefaultRootWindow(display);
    const Window window = XCreateSimpleWindow(display, root, 0, 0, 16, 16, 0, 0, 0);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    Atom wanted = ping;
    XSetWMProtocols(display, window, &wanted, 1);
    XMapWindow(display, window);
    XSync(display, False);
    printf("0x%lx\n", (unsigned long)window);
    fflush(stdout);
    while (!stopping) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == ClientMessage && event.xclient.message_type == protocols
                && (Atom)event.xclient.data.l[0] == ping && event.xclient.window != root) {
                event.xclient.window = root;
                XSendEvent(display, root, False, StructureNotifyMask | SubstructureRedirectMask, &event);
                XFlush(display);
            }
        }
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(ConnectionNumber(display), &fds);
        struct timeval wait = {0, 100000};
        select(ConnectionNumber(display) + 1, &fds, NULL, NULL, &wait);
    }
    XCloseDisplay(display);
    return 0;
}

// A window that went while it was looked at answers with an error, which only says it is gone.
static int ignoreErrors(Display *display, XErrorEvent *error)
{
    (void)display;
    (void)error;
    return 0;
}

// Waits for the X server's next event, or a tenth of a second (a change that sends none, as a title set
// before the window was looked at, is seen all the same); takes in what came.
static void awaitEvents(Display *display)
{
    if (!XPending(display)) {
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(ConnectionNumber(display), &fds);
        struct timeval wait = {0, 100000};
        select(ConnectionNumber(display) + 1, &fds, NULL, NULL, &wait);
    }
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
    }
}

// Whether process pid has ended: gone, or a zombie (its windows gone, a thread of it held by the kernel).
static int ended(pid_t pid)
{
    if (kill(pid, 0) != 0 && errno == ESRCH)
        return 1;
    char path[64], line[512];
    snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
    FILE *stat = fopen(path, "r");
    if (!stat)
        return 1;
    const size_t read = fread(line, 1, sizeof line - 1, stat);
    fclose(stat);
    line[read] = 0;
    const char *name_end = strrchr(line, ')'); // the state follows the name, which may hold anything
    return name_end && name_end[1] == ' ' && name_end[2] == 'Z';
}

struct Wanted {
    Atom pid_atom, name_atom, utf8;
    long pid; // 0: any
    const char *title; // NULL: any
    Window but;
};

// Whether window is the one wanted, on screen.
static int matches(Display *display, Window window, const XWindowAttributes *attributes, const struct Wanted *wanted)
{
    if (attributes->map_state != IsViewable || window == wanted->but)
        return 0;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = NULL;
    if (wanted->pid) {
        const int got = XGetWindowProperty(display, window, wanted->pid_atom, 0, 1, False, XA_CARDINAL, &type,
            &format, &count, &after, &data);
        const int same = got == Success && data && format == 32 && count == 1 && *(long *)data == wanted->pid;
        if (data)
            XFree(data);
        if (!same)
            return 0;
    }
    if (!wanted->title)
        return 1;
    data = NULL;
    int same = 0;
    if (XGetWindowProperty(display, window, wanted->name_atom, 0, 1024, False, wanted->utf8, &type, &format,
            &count, &after, &data)
            == Success
        && data && format == 8)
        same = strcmp((const char *)data, wanted->title) == 0;
    else {
        char *name = NULL;
        if (XFetchName(display, window, &name) && name)
            same = strcmp(name, wanted->title) == 0;
        if (name)
            XFree(name);
    }
    if (data)
        XFree(data);
    return same;
}

// The topmost window at or below window (depth levels at most: a window manager's frame holds the program's
// window) that is the one wanted, or None. Each window on screen is watched for what changes below it and in
// its properties, so that a window shown or titled later wakes the wait.
static Window search(Display *display, Window window, int depth, const struct Wanted *wanted)
{
    Window root, parent, *children = NULL;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return None;
    Window found = None;
    for (unsigned int i = count; i-- > 0 && found == None;) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        XSelectInput(display, children[i], SubstructureNotifyMask | PropertyChangeMask);
        if (matches(display, children[i], &attributes, wanted))
            found = children[i];
        else if (depth > 1)
            found = search(display, children[i], depth - 1, wanted);
    }
    if (children)
        XFree(children);
    return found;
}

static int shown(double seconds, long pid, const char *title, Window but)
{
    Display *display = XOpenDisplay(NULL);
    if (!display)
        return 2;
    XSetErrorHandler(ignoreErrors);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    const struct Wanted wanted = {XInternAtom(display, "_NET_WM_PID", False),
        XInternAtom(display, "_NET_WM_NAME", False),
        XInternAtom(display, "UTF8_STRING", False),
        pid,
        title && *title ? title : NULL,
        but};
    const double start = now();
    for (;;) {
        const Window found = search(display, root, 3, &wanted);
        if (found != None) {
            printf("%lu\n", (unsigned long)found);
            XCloseDisplay(display);
            return 0;
        }
        if (now() - start >= seconds || (pid && ended((pid_t)pid)))
            break;
        awaitEvents(display);
    }
    XCloseDisplay(display);
    return 1;
}

static int hidden(double seconds, Window window)
{
    Display *display = XOpenDisplay(NULL);
    if (!display)
        return 2;
    XSetErrorHandler(ignoreErrors);
    XSelectInput(display, window, StructureNotifyMask);
    const double start = now();
    for (;;) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) {
            XCloseDisplay(display);
            return 0;
        }
        if (now() - start >= seconds)
            break;
        awaitEvents(display);
    }
    XCloseDisplay(display);
    return 1;
}

int main(int argc, char **argv)
{
    if (argc == 2 && strcmp(argv[1], "--answer") == 0)
        return answer();
    if (argc >= 4 && argc <= 6 && strcmp(argv[1], "--shown") == 0)
        return shown(atof(argv[2]), atol(argv[3]), argc > 4 ? argv[4] : NULL,
            argc > 5 ? strtoul(argv[5], NULL, 0) : None);
    if (argc == 4 && strcmp(argv[1], "--hidden") == 0)
        return hidden(atof(argv[2]), strtoul(argv[3], NULL, 0));
    if (argc < 3) {
        fprintf(stderr,
            "usage: window-ping WINDOW_ID SECONDS [EVERY_MS [LOG]] | --answer | --shown SECONDS PID [TITLE [BUT]]"
            " | --hidden SECONDS WINDOW\n");
        return 2;
    }
    const long every = argc > 3 ? atol(argv[3]) : 20;
    FILE *log = argc > 4 ? fopen(argv[4], "w") : NULL;
    if (argc > 4 && !log)
        return 2;
    if (log)
        setvbuf(log, NULL, _IOLBF, 0); // each line kept should the window go and end this program with it
    Display *display = XOpenDisplay(NULL);
    if (!display)
        return 2;
    signal(SIGTERM, stop);
    signal(SIGINT, finish);
    const Window window = strtoul(argv[1], NULL, 0);
    const double seconds = atof(argv[2]);
    const Window root = DefaultRootWindow(display);
    // The program sends its answer to the root window for the clients that listen there for its structure
    // (a window manager listens for SubstructureRedirect, which only one client may select): StructureNotify
    // is what any other client can select and still hear it.
    XSelectInput(display, root, StructureNotifyMask);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    double longest = 0;
    int pings = 0, lost = 0, slow = 0;
    long serial = 1;
    const double start = now();
    while (!stopping && !finishing && now() - start < seconds) {
        XEvent event = {0};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long)ping;
        event.xclient.data.l[1] = ++serial;
        event.xclient.data.l[2] = (long)window;
        XSendEvent(display, window, False, NoEventMask, &event);
        XFlush(display);
        const double sent = now();
        int answered = 0;
        while (!answered && !stopping && now() - sent < 10) {
            while (!answered && XPending(display)) {
                XEvent reply;
                XNextEvent(display, &reply);
                // The answer names the window pinged: another pinger beside this one (the peer's) counts its
                // serials as this one does, and its answers come to the root window too.
                answered = reply.type == ClientMessage && reply.xclient.message_type == protocols
                    && (Atom)reply.xclient.data.l[0] == ping && reply.xclient.data.l[1] == serial
                    && (Window)reply.xclient.data.l[2] == window;
            }
            if (!answered) {
                fd_set fds;
                FD_ZERO(&fds);
                FD_SET(ConnectionNumber(display), &fds);
                struct timeval wait = {0, 2000};
                select(ConnectionNumber(display) + 1, &fds, NULL, NULL, &wait);
            }
        }
        const double took = now() - sent;
        if (!answered && stopping)
            break; // ended while waiting: that ping is no measure
        if (!answered)
            ++lost;
        if (took > 0.25)
            ++slow;
        if (took > longest)
            longest = took;
        ++pings;
        if (log)
            fprintf(log, "%.6f %.1f\n", sent, took * 1000);
        if (finishing)
            break;
        struct timespec pause = {every / 1000, (every % 1000) * 1000 * 1000};
        nanosleep(&pause, NULL);
    }
    if (log)
        fclose(log);
    printf("%d pings, %d lost, %d over 250 ms, longest answer %.0f ms\n", pings, lost, slow, longest * 1000);
    return lost > 0 ? 1 : 0;
}
