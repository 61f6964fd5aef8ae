/* The floor that start-up is measured against: what showing the same windows
 * costs with nothing but Xlib. One plain top-level window per line of the
 * placement file ("x y w h"), each given its place and size at creation and
 * mapped once, all requests sent in one flush. Like a note it asks for no
 * title bar and to stay where it was placed. The server paints the windows'
 * background itself. Runs until SIGTERM, then closes the display, which ends
 * all its windows at once.
 *
 * Usage: xfloor [-o] <placement-file>
 *   -o  the windows bypass the window manager (override-redirect): a plain
 *       cover over other windows that changes nothing else on the desktop
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static volatile sig_atomic_t stopping = 0;

static void OnTerm(int sig) {
    (void)sig;
    stopping = 1;
}

int main(int argc, char** argv) {
    int bypass = argc == 3 && strcmp(argv[1], "-o") == 0;
    if (argc != 2 + bypass) {
        fprintf(stderr, "usage: %s [-o] <placement-file>\n", argv[0]);
        return 2;
    }
    const char* file = argv[1 + bypass];
    FILE* placements = fopen(file, "r");
    if (!placements) {
        perror(file);
        return 1;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "xfloor: cannot open the display\n");
        return 1;
    }
    struct sigaction action = {0};
    action.sa_handler = OnTerm;
    sigaction(SIGTERM, &action, NULL);

    int screen = DefaultScreen(display);
    Window root = RootWindow(display, screen);
    /* No title bar or frame, like a note: the window manager's Motif hints. */
    Atom motifHints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    long noDecorations[5] = {2 /* decorations given */, 0, 0 /* none */, 0, 0};
    unsigned long background = 0xffff80; /* a pale note colour */
    int x, y, w, h, count = 0;
    while (fscanf(placements, "%d %d %d %d", &x, &y, &w, &h) == 4) {
        Window window =
            XCreateSimpleWindow(display, root, x, y, (unsigned)w, (unsigned)h, 0, 0, background);
        if (bypass) {
            XSetWindowAttributes attributes = {0};
            attributes.override_redirect = True;
            XChangeWindowAttributes(display, window, CWOverrideRedirect, &attributes);
        }
        /* Like a note: asks to be placed where it was created. */
        XSizeHints hints = {0};
        hints.flags = USPosition | PPosition;
        hints.x = x;
        hints.y = y;
        XSetWMNormalHints(display, window, &hints);
        XStoreName(display, window, "xfloor");
        XChangeProperty(display, window, motifHints, motifHints, 32, PropModeReplace,
                        (unsigned char*)noDecorations, 5);
        XMapWindow(display, window);
        ++count;
    }
    fclose(placements);
    XFlush(display);

    /* Idle until told to stop; events are read and dropped. */
    struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
    while (!stopping) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
        }
        if (poll(&fd, 1, -1) < 0 && errno != EINTR)
            break;
    }
    XCloseDisplay(display);
    return count > 0 ? 0 : 1;
}
