/*
 * Plays the source side of an XDND drag so that a program's answer can be awaited. The calls share
 * one xdnd_hover: xdnd_enter fills it, xdnd_position and xdnd_wait_status may then alternate, and
 * xdnd_leave ends it.
 */
#include "xdnd_hover.h"

#include <string.h>
#include <sys/select.h>
#include <time.h>

double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static void send(const struct xdnd_hover* hover, const char* type, long l1, long l2, long l3, long l4)
{
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = hover->target;
    event.xclient.message_type = XInternAtom(hover->display, type, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)hover->source;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    /* With an empty event mask the message goes to the client that created the target, whatever
       events it selected. */
    XSendEvent(hover->display, hover->target, False, NoEventMask, &event);
    XFlush(hover->display);
}

static int shown(Display* display, Window window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

void xdnd_enter(struct xdnd_hover* hover, Display* display, Window target, int x, int y)
{
    hover->display = display;
    hover->target = target;
    hover->x = x;
    hover->y = y;
    hover->source = XCreateWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, InputOnly, CopyFromParent,
                                  0, NULL);
    /* The top byte carries the protocol version, 5; the clear low bit says that the types stand in
       the message itself. */
    send(hover, "XdndEnter", 5L << 24, (long)XInternAtom(display, "application/x-kiv-ping", False), 0, 0);
}

void xdnd_position(const struct xdnd_hover* hover)
{
    /* The point is packed into one long: x 300, y 200 gives 0x012C00C8. */
    send(hover, "XdndPosition", 0, (long)hover->x << 16 | hover->y, CurrentTime,
         (long)XInternAtom(hover->display, "XdndActionCopy", False));
}

int xdnd_wait_status(const struct xdnd_hover* hover, double deadline, int watch_gone)
{
    Display* display = hover->display;
    const Atom status = XInternAtom(display, "XdndStatus", False);
    const int fd = ConnectionNumber(display);
    for (;;) {
        /* Events Xlib has already queued do not wake select, so the queue is emptied first. A
           status is matched by target only, so keep one position in flight at a time. */
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == ClientMessage && event.xclient.message_type == status &&
                (Window)event.xclient.data.l[0] == hover->target)
                return 1;
        }
        const double left = deadline - now_ms();
        if (left <= 0)
            return 0;
        /* For a destroyed window this query raises an X error, and Xlib's default handler exits; a
           caller that watches needs its own handler. */
        if (watch_gone && !shown(display, hover->target))
            return 4;
        /* At most 100 ms at a time when watching, to notice a window that goes. */
        const double wait = watch_gone && left > 100 ? 100 : left;
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        /* 2500 ms becomes 2 s and 500000 µs. */
        struct timeval timeout = {(time_t)(wait / 1e3), (suseconds_t)((long)(wait * 1e3) % 1000000)};
        select(fd + 1, &readable, NULL, NULL, &timeout);
    }
}

void xdnd_leave(struct xdnd_hover* hover)
{
    /* Sent before the source window it names is destroyed; another hover needs a new xdnd_enter. */
    send(hover, "XdndLeave", 0, 0, 0, 0);
    XDestroyWindow(hover->display, hover->source);
    XFlush(hover->display);
}
