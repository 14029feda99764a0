/* The drag-and-drop hover the X helpers use as a ping: an XdndPosition over a window, offering a
 * type nobody takes, which its program answers with XdndStatus from its user-interface thread
 * (after every event sent to it before), as it must for a drag from another program. Nothing is
 * dropped: the hover ends with XdndLeave. The toolkit here does not answer the window manager's
 * own ping (_NET_WM_PING). */
#pragma once

#include <X11/Xlib.h>

/* Milliseconds of the monotonic clock. */
double now_ms(void);

struct xdnd_hover {
    Display* display;
    Window target;
    Window source; /* our side of the drag: an input-only window of our own */
    int x, y;      /* where on the screen the hover points */
};

/* Enters `target` from a new source window, pointing at its (x, y). */
void xdnd_enter(struct xdnd_hover* hover, Display* display, Window target, int x, int y);
/* Sends one XdndPosition. */
void xdnd_position(const struct xdnd_hover* hover);
/* Waits for the target's XdndStatus until `deadline` (now_ms); 1 when answered, 0 on the
 * deadline, 4 when `watch_gone` is set and the target is unmapped or destroyed meanwhile. */
int xdnd_wait_status(const struct xdnd_hover* hover, double deadline, int watch_gone);
/* Ends the hover with XdndLeave and destroys the source window. */
void xdnd_leave(struct xdnd_hover* hover);
