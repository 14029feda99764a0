/* Waits until the screen pixel at (x, y) shows the colour rrggbb and prints the wall-clock
 * time, in seconds since the epoch, at which it was first seen. Reads the pixel straight from
 * the X server every 2 ms, so the time is that of the screen, not of a screenshot tool.
 *
 * usage: pixel_wait <x> <y> <rrggbb> <timeout ms>
 * exit code 0 when seen, 1 on timeout (the last colour is printed), 2 on usage or no display. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/time.h>
#include <time.h>

static double now(void)
{
    struct timeval tv;
    gettimeofday(&tv, NULL);
    return tv.tv_sec + tv.tv_usec / 1e6;
}

int main(int argc, char** argv)
{
    if (argc != 5) {
        fprintf(stderr, "usage: pixel_wait <x> <y> <rrggbb> <timeout ms>\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display)
        return 2;
    const int x = atoi(argv[1]), y = atoi(argv[2]);
    const unsigned long wanted = strtoul(argv[3], NULL, 16);
    const double deadline = now() + atoi(argv[4]) / 1000.0;
    const Window root = DefaultRootWindow(display);
    const struct timespec pause = {0, 2000000};
    unsigned long seen = 0;
    for (;;) {
        const double at = now();
        XImage* image = XGetImage(display, root, x, y, 1, 1, AllPlanes, ZPixmap);
        if (image) {
            seen = XGetPixel(image, 0, 0) & 0xFFFFFF;
            XDestroyImage(image);
        }
        if (seen == wanted) {
            printf("%.6f\n", at);
            return 0;
        }
        if (at > deadline) {
            fprintf(stderr, "pixel_wait: still %06lx\n", seen);
            return 1;
        }
        nanosleep(&pause, NULL);
    }
}
