/* Pings a window for a while and reports how long its program took to answer: the pause a user
 * feels, measured from outside the process.
 *
 *   ping_window WINDOW-ID SECONDS [INTERVAL-MS [X Y]]
 *
 * The toolkit does not answer the window manager's ping (_NET_WM_PING) here, so the ping is a
 * drag-and-drop hover: an XdndPosition over the window's centre (or X, Y in the window), offering a type nobody takes,
 * which the program answers with XdndStatus from its user-interface thread, as it must for a drag
 * from another program. Nothing is dropped: the hover ends with XdndLeave.
 *
 * Prints "pings N answered N longest MS median MS" and exits 0; exits 1 when a ping found no
 * answer within five seconds, 2 on bad arguments or no display. One ping is in flight at a time,
 * the next sent INTERVAL-MS (default 10) after the answer, so a stalled program shows as one long
 * wait rather than a queue of them.
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <stdio.h>
#include <stdlib.h>
#include <sys/select.h>
#include <time.h>

static double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static int compare(const void* a, const void* b)
{
    const double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

static Atom atom(Display* display, const char* name)
{
    return XInternAtom(display, name, False);
}

static void send(Display* display, Window target, Window source, const char* type, long l1, long l2, long l3, long l4)
{
    XEvent event = {0};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = atom(display, type);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)source;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
}

/* Waits for the target's XdndStatus, sent to our source window. */
static int wait_status(Display* display, Atom status, Window target, double deadline)
{
    const int fd = ConnectionNumber(display);
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == ClientMessage && event.xclient.message_type == status &&
                (Window)event.xclient.data.l[0] == target)
                return 1;
        }
        const double left = deadline - now_ms();
        if (left <= 0)
            return 0;
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        struct timeval timeout = {(time_t)(left / 1e3), (suseconds_t)((long)(left * 1e3) % 1000000)};
        select(fd + 1, &readable, NULL, NULL, &timeout);
    }
}

int main(int argc, char** argv)
{
    if (argc < 3)
        return fprintf(stderr, "usage: %s WINDOW-ID SECONDS [INTERVAL-MS [X Y]]\n", argv[0]), 2;
    const Window window = (Window)strtoul(argv[1], NULL, 0);
    const double seconds = atof(argv[2]);
    const double interval = argc > 3 ? atof(argv[3]) : 10;
    Display* display = XOpenDisplay(NULL);
    if (!display || !window || seconds <= 0)
        return fprintf(stderr, "ping_window: no display or bad arguments\n"), 2;
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return fprintf(stderr, "ping_window: no window 0x%lx\n", window), 2;
    int x, y;
    Window child;
    const int atX = argc > 5 ? atoi(argv[4]) : attributes.width / 2;
    const int atY = argc > 5 ? atoi(argv[5]) : attributes.height / 2;
    XTranslateCoordinates(display, window, root, atX, atY, &x, &y, &child);
    const Window source = XCreateWindow(display, root, 0, 0, 1, 1, 0, 0, InputOnly, CopyFromParent, 0, NULL);
    const Atom status = atom(display, "XdndStatus");
    send(display, window, source, "XdndEnter", 5L << 24, (long)atom(display, "application/x-kiv-ping"), 0, 0);

    size_t capacity = 1024, count = 0;
    double* waits = malloc(capacity * sizeof *waits);
    const double end = now_ms() + seconds * 1e3;
    while (now_ms() < end) {
        const double sent = now_ms();
        send(display, window, source, "XdndPosition", 0, (long)x << 16 | y, CurrentTime,
             (long)atom(display, "XdndActionCopy"));
        if (!wait_status(display, status, window, sent + 5000)) {
            printf("pings %zu answered %zu: no answer to a ping within 5000 ms\n", count + 1, count);
            return 1;
        }
        if (count == capacity)
            waits = realloc(waits, (capacity *= 2) * sizeof *waits);
        waits[count++] = now_ms() - sent;
        const struct timespec pause = {0, (long)(interval * 1e6)};
        nanosleep(&pause, NULL);
    }
    send(display, window, source, "XdndLeave", 0, 0, 0, 0);
    qsort(waits, count, sizeof *waits, compare);
    printf("pings %zu answered %zu longest %.1f median %.1f\n", count, count, waits[count - 1], waits[count / 2]);
    XCloseDisplay(display);
    return 0;
}
