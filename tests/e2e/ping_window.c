/* Pings a window for a while and reports how long its program took to answer: the pause a user
 * feels, measured from outside the process.
 *
 *   ping_window WINDOW-ID SECONDS [INTERVAL-MS [X Y]]
 *
 * The ping is a drag-and-drop hover over the window's centre, or over X, Y in the window
 * (xdnd_hover.h).
 *
 * Prints "pings N answered N longest MS median MS" and exits 0; exits 1 when a ping found no
 * answer within five seconds, 2 on bad arguments or no display. One ping is in flight at a time,
 * the next sent INTERVAL-MS (default 10) after the answer, so a stalled program shows as one long
 * wait rather than a queue of them.
 */
#include "xdnd_hover.h"

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static int compare(const void* a, const void* b)
{
    const double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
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
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return fprintf(stderr, "ping_window: no window 0x%lx\n", window), 2;
    int x, y;
    Window child;
    const int atX = argc > 5 ? atoi(argv[4]) : attributes.width / 2;
    const int atY = argc > 5 ? atoi(argv[5]) : attributes.height / 2;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), atX, atY, &x, &y, &child);
    struct xdnd_hover hover;
    xdnd_enter(&hover, display, window, x, y);

    size_t capacity = 1024, count = 0;
    double* waits = malloc(capacity * sizeof *waits);
    const double end = now_ms() + seconds * 1e3;
    while (now_ms() < end) {
        const double sent = now_ms();
        xdnd_position(&hover);
        if (!xdnd_wait_status(&hover, sent + 5000, 0)) {
            printf("pings %zu answered %zu: no answer to a ping within 5000 ms\n", count + 1, count);
            return 1;
        }
        if (count == capacity)
            waits = realloc(waits, (capacity *= 2) * sizeof *waits);
        waits[count++] = now_ms() - sent;
        const struct timespec pause = {0, (long)(interval * 1e6)};
        nanosleep(&pause, NULL);
    }
    xdnd_leave(&hover);
    qsort(waits, count, sizeof *waits, compare);
    printf("pings %zu answered %zu longest %.1f median %.1f\n", count, count, waits[count - 1], waits[count / 2]);
    XCloseDisplay(display);
    return 0;
}
