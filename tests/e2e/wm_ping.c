/* Measures how fast a window's program answers, from outside it, as a user feels it: sends the
 * window manager's ping (_NET_WM_PING) again and again and times each answer, which the program
 * can only give from its event loop.
 * Usage: wm_ping <window id> <duration ms> [gap ms]
 * Prints the longest answer time and the number of pings in milliseconds: "longest <ms> pings <n>".
 * An unanswered ping counts up to the end of the duration. */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/select.h>
#include <time.h>

static double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: %s <window id> <duration ms> [gap ms]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    const Window window = (Window)strtoul(argv[1], NULL, 0);
    const double duration = atof(argv[2]);
    const double gap = argc > 3 ? atof(argv[3]) : 10;
    const Window root = DefaultRootWindow(display);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    /* The answer is sent to the root window with the substructure masks. */
    XSelectInput(display, root, SubstructureNotifyMask);

    const double end = now_ms() + duration;
    double longest = 0;
    long pings = 0;
    long serial = 1;
    while (now_ms() < end) {
        XEvent event = {0};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long)ping;
        event.xclient.data.l[1] = serial; /* a timestamp field; any value comes back unchanged */
        event.xclient.data.l[2] = (long)window;
        const double sent = now_ms();
        XSendEvent(display, window, False, NoEventMask, &event);
        XFlush(display);
        int answered = 0;
        while (!answered) {
            while (XPending(display)) {
                XEvent reply;
                XNextEvent(display, &reply);
                if (reply.type == ClientMessage && reply.xclient.message_type == protocols &&
                    (Atom)reply.xclient.data.l[0] == ping && reply.xclient.data.l[1] == serial)
                    answered = 1;
            }
            if (answered)
                break;
            const double left = end + 2000 - now_ms();
            if (left <= 0)
                break;
            fd_set fds;
            FD_ZERO(&fds);
            FD_SET(ConnectionNumber(display), &fds);
            struct timeval wait = {0, 5000};
            select(ConnectionNumber(display) + 1, &fds, NULL, NULL, &wait);
        }
        const double took = now_ms() - sent;
        if (took > longest)
            longest = took;
        ++pings;
        ++serial;
        if (!answered)
            break;
        const double resume = now_ms() + gap;
        while (now_ms() < resume) {
            struct timespec pause = {0, 1000000};
            nanosleep(&pause, NULL);
        }
    }
    printf("longest %.1f pings %ld\n", longest, pings);
    XCloseDisplay(display);
    return 0;
}
