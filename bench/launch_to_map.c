/* A program's start as the user meets it: starts the program and reports how long it took until
 * its window was mapped on the X server, and until that window held a picture (more than one
 * colour along three rows across it). Measured from outside the process, from just before the
 * program is started, with the X server's own notice of the map.
 *
 *   launch_to_map <timeout ms> <program> [argument ...]
 *
 * Prints "MAP_MS PAINT_MS" and exits 0; the program is then ended (SIGTERM, SIGKILL if it does
 * not end within five seconds). Exits 1 when no window was mapped or painted in time, 2 on bad
 * arguments or no display. Meant for a screen of its own with no window manager, where the
 * program's top-level windows are the root window's children.
 */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

static int ignore_errors(Display* display, XErrorEvent* error)
{
    (void)display;
    (void)error;
    return 0;
}

static void end_program(pid_t pid)
{
    kill(pid, SIGTERM);
    for (int i = 0; i < 500; ++i) {
        if (waitpid(pid, NULL, WNOHANG) == pid)
            return;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, NULL, 0);
}

/* Whether a row of the window shows more than one colour. */
static int row_has_picture(Display* display, Window window, int width, int y)
{
    XImage* image = XGetImage(display, window, 0, y, (unsigned)width, 1, AllPlanes, ZPixmap);
    if (!image)
        return 0;
    const unsigned long first = XGetPixel(image, 0, 0);
    int varied = 0;
    for (int x = 1; x < width && !varied; ++x)
        varied = XGetPixel(image, x, 0) != first;
    XDestroyImage(image);
    return varied;
}

int main(int argc, char** argv)
{
    if (argc < 3)
        return fprintf(stderr, "usage: %s <timeout ms> <program> [argument ...]\n", argv[0]), 2;
    const double timeout = atof(argv[1]);
    Display* display = XOpenDisplay(NULL);
    if (!display)
        return fprintf(stderr, "launch_to_map: no display\n"), 2;
    XSetErrorHandler(ignore_errors);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const double start = now_ms();
    const pid_t pid = fork();
    if (pid < 0)
        return perror("fork"), 2;
    if (pid == 0) {
        execvp(argv[2], argv + 2);
        _exit(127);
    }

    /* The first map of a top-level window large enough to be the program's window (not a
     * tooltip or a helper), then its picture. */
    Window window = 0;
    int width = 0, height = 0;
    double mapped = -1, painted = -1;
    struct pollfd connection = {ConnectionNumber(display), POLLIN, 0};
    while (mapped < 0 && now_ms() - start < timeout) {
        if (!XPending(display)) {
            poll(&connection, 1, 20);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != MapNotify || event.xmap.override_redirect)
            continue;
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, event.xmap.window, &attributes) || attributes.width < 100 ||
            attributes.height < 100)
            continue;
        mapped = now_ms() - start;
        window = event.xmap.window;
        width = attributes.width;
        height = attributes.height;
    }
    while (mapped >= 0 && painted < 0 && now_ms() - start < timeout) {
        if (row_has_picture(display, window, width, height / 4) || row_has_picture(display, window, width, height / 2) ||
            row_has_picture(display, window, width, 3 * height / 4))
            painted = now_ms() - start;
        else
            usleep(2000);
    }
    end_program(pid);
    XCloseDisplay(display);
    if (painted < 0) {
        fprintf(stderr, "launch_to_map: %s\n", mapped < 0 ? "no window mapped in time" : "the window was not painted in time");
        return 1;
    }
    printf("%.1f %.1f\n", mapped, painted);
    return 0;
}
