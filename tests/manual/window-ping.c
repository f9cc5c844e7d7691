// Asks a window's program whether it answers, over and over, the way a window manager does before it offers to
// kill a frozen program (_NET_WM_PING), and prints the longest answer time.
// Usage: window-ping WINDOW_ID SECONDS [EVERY_MS [LOG]]
//        (a ping EVERY_MS after the last answer, 20 by default; an answer not heard within 10 s counts as lost;
//        SIGTERM or SIGINT ends it early, with the summary; LOG gets a line for each ping: when it was sent on
//        the monotonic clock in seconds, and its answer time in ms, for telling which action a late one fell in)
//        window-ping --answer
//        (a peer: a window of its own that answers every ping at once, until SIGTERM or SIGINT; prints its id.
//        Pinged beside a program's window, its longest answer is what the machine's load alone costs a ping
//        in the same run, which a limit on the program's answers adds to)
#include <X11/Xlib.h>

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <time.h>

static volatile sig_atomic_t stopping = 0;

static void stop(int signal)
{
    (void)signal;
    stopping = 1;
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

int main(int argc, char **argv)
{
    if (argc == 2 && strcmp(argv[1], "--answer") == 0)
        return answer();
    if (argc < 3) {
        fprintf(stderr, "usage: window-ping WINDOW_ID SECONDS [EVERY_MS [LOG]]\n");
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
    signal(SIGINT, stop);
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
    while (!stopping && now() - start < seconds) {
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
                answered = reply.type == ClientMessage && reply.xclient.message_type == protocols
                    && (Atom)reply.xclient.data.l[0] == ping && reply.xclient.data.l[1] == serial;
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
        struct timespec pause = {every / 1000, (every % 1000) * 1000 * 1000};
        nanosleep(&pause, NULL);
    }
    if (log)
        fclose(log);
    printf("%d pings, %d lost, %d over 250 ms, longest answer %.0f ms\n", pings, lost, slow, longest * 1000);
    return lost > 0 ? 1 : 0;
}
