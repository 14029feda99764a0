/* Waits until a window has taken in what was sent to it and its picture has come to rest: the
 * step the end-to-end scripts take after a click or a start instead of sleeping for a guess.
 *
 *   window_settle WINDOW-ID [QUIET-MS] [LIMIT-MS] [--painted]
 *
 * First the window's program is pinged with a drag-and-drop hover (xdnd_hover.h), answered after
 * every event sent to it before, so input already sent has been handled; a program that leaves
 * the ping unanswered for 20 s is taken as hung. Then the window's area of the screen is read every 20 ms
 * until it has stayed the same for QUIET-MS (default 200). With --painted it must also hold more
 * than one colour (a window mapped but not drawn yet is one).
 *
 * Exits 0 when settled; 1 when LIMIT-MS (default 10000) of reading passed first (a window that
 * keeps moving, such as a busy indicator, never settles; the caller decides whether that
 * matters); 3 when the ping found no answer; 4 when the window is gone or hidden (closed, or
 * made anew);
 * 2 on bad arguments or no display.
 */
#include "xdnd_hover.h"

#include <X11/Xutil.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static int ignore_errors(Display* display, XErrorEvent* error)
{
    (void)display;
    (void)error;
    return 0;
}

/* The window is there and shown (one unmapped or destroyed has nothing more to settle). */
static int exists(Display* display, Window window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

/* One hover answered by `deadline`; 1 when answered, 4 when the window went meanwhile, 0 on the
 * deadline. */
static int ping(Display* display, Window window, int x, int y, double deadline)
{
    struct xdnd_hover hover;
    xdnd_enter(&hover, display, window, x, y);
    xdnd_position(&hover);
    const int answered = xdnd_wait_status(&hover, deadline, 1);
    xdnd_leave(&hover);
    return answered;
}

/* The window's area of the screen as bytes (malloc'd), or NULL when it cannot be read. */
static char* grab(Display* display, Window window, size_t* size, int* colours)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return NULL;
    const Window root = DefaultRootWindow(display);
    int x, y;
    Window child;
    XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);
    const int screen_w = DisplayWidth(display, DefaultScreen(display));
    const int screen_h = DisplayHeight(display, DefaultScreen(display));
    int w = attributes.width, h = attributes.height;
    if (x < 0) w += x, x = 0;
    if (y < 0) h += y, y = 0;
    if (x + w > screen_w) w = screen_w - x;
    if (y + h > screen_h) h = screen_h - y;
    if (w <= 0 || h <= 0)
        return NULL;
    XImage* image = XGetImage(display, root, x, y, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
    if (!image)
        return NULL;
    *size = (size_t)image->bytes_per_line * (size_t)image->height;
    char* bytes = malloc(*size);
    memcpy(bytes, image->data, *size);
    const unsigned long first = XGetPixel(image, 0, 0);
    *colours = 1;
    for (int row = 0; row < h && *colours == 1; row += 7)
        for (int column = 0; column < w; column += 7)
            if (XGetPixel(image, column, row) != first) {
                *colours = 2;
                break;
            }
    XDestroyImage(image);
    return bytes;
}

int main(int argc, char** argv)
{
    if (argc < 2)
        return fprintf(stderr, "usage: %s WINDOW-ID [QUIET-MS] [LIMIT-MS] [--painted]\n", argv[0]), 2;
    const Window window = (Window)strtoul(argv[1], NULL, 0);
    const double quiet = argc > 2 ? atof(argv[2]) : 200;
    const double limit = argc > 3 ? atof(argv[3]) : 10000;
    const int painted = argc > 4 && strcmp(argv[4], "--painted") == 0;
    Display* display = XOpenDisplay(NULL);
    if (!display || !window)
        return fprintf(stderr, "window_settle: no display or bad arguments\n"), 2;
    XSetErrorHandler(ignore_errors);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return 4;

    const int answer = ping(display, window, attributes.width / 2, attributes.height / 2, now_ms() + 20000);
    if (answer == 4)
        return 4;
    if (!answer) {
        fprintf(stderr, "window_settle: the window's program left a ping unanswered for 20 s\n");
        return 3;
    }

    const double deadline = now_ms() + limit;
    char* last = NULL;
    size_t last_size = 0;
    double still_since = now_ms();
    const struct timespec pause = {0, 20 * 1000000L};
    for (;;) {
        size_t size = 0;
        int colours = 0;
        char* bytes = grab(display, window, &size, &colours);
        if (!bytes && !exists(display, window))
            return 4;
        const double at = now_ms();
        const int same = bytes && last && size == last_size && memcmp(bytes, last, size) == 0;
        if (!same)
            still_since = at;
        free(last);
        last = bytes;
        last_size = size;
        if (bytes && at - still_since >= quiet && (!painted || colours > 1))
            return 0;
        if (at > deadline) {
            fprintf(stderr, "window_settle: the window did not come to rest within %.0f ms\n", limit);
            return 1;
        }
        nanosleep(&pause, NULL);
    }
}
