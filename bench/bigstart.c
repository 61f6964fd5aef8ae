/* Starts the program on a large data file and times it from the outside, by
 * what the X server sees: the first note window mapped, the tray menu
 * answering a click made at a given moment of the start, all note windows
 * mapped, and the end after SIGTERM sent at a given moment; with the
 * program's resident memory along the way.
 *
 * Usage: bigstart [-m <menu-at-ms>] [-t <term-at-ms>] [-w <wait-ms>] <count> <icon-x> <icon-y>
 *                 <program> [args...]
 *
 * Note windows are counted as the window manager's frames are mapped
 * (MapNotify on the root of a window that is not override-redirect); the
 * menu is the first override-redirect window more than 60 pixels wide mapped
 * after the click, which xdotool makes at the tray icon's place (-m: that
 * long after the launch; none without -m), and Escape closes it again.
 * SIGTERM goes at -t ms after the launch, or once <count> notes are mapped,
 * or after -w ms (default 120,000) at the latest.
 *
 * Prints one line, "key=value" separated by blanks (-1 for what did not happen):
 *   first_ms   launch until the first note window is mapped
 *   menu_ms    the click until the menu is mapped
 *   shown      note windows mapped before SIGTERM
 *   all_ms     launch until <count> were mapped
 *   rss_kb     the program's resident memory just before SIGTERM
 *   hwm_kb     its peak resident memory then
 *   exit_ms    SIGTERM until the program has ended
 *   status     its exit status
 */
#define _GNU_SOURCE
#include "launch.h"

#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

/* Runs a command through sh without waiting for it. */
static void Spawn(const char* command) {
    if (fork() == 0) {
        execl("/bin/sh", "sh", "-c", command, (char*)NULL);
        _exit(127);
    }
}

int main(int argc, char** argv) {
    double menuAt = -1, termAt = -1, waitMs = 120000;
    int opt;
    while ((opt = getopt(argc, argv, "+m:t:w:")) != -1) {
        if (opt == 'm')
            menuAt = atof(optarg);
        else if (opt == 't')
            termAt = atof(optarg);
        else if (opt == 'w')
            waitMs = atof(optarg);
        else
            return 2;
    }
    if (argc - optind < 4) {
        fprintf(stderr, "usage: bigstart [-m ms] [-t ms] [-w ms] count icon-x icon-y program...\n");
        return 2;
    }
    const int wanted = atoi(argv[optind]);
    const int iconX = atoi(argv[optind + 1]), iconY = atoi(argv[optind + 2]);
    char** program = argv + optind + 3;

    Display* display = WatchRootWindow("bigstart");
    if (!display)
        return 1;

    const double start = NowMs();
    const pid_t child = Launch(display, program);
    int shown = 0;
    double first = -1, all = -1, clicked = -1, menu = -1;
    struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
    for (;;) {
        const double t = NowMs() - start;
        if (termAt >= 0 ? t >= termAt : (all >= 0 || t >= waitMs))
            break;
        if (waitpid(child, NULL, WNOHANG) == child) {
            fprintf(stderr, "bigstart: the program ended by itself\n");
            return 1;
        }
        if (menuAt >= 0 && clicked < 0 && t >= menuAt) {
            char command[128];
            snprintf(command, sizeof command, "xdotool mousemove %d %d click 3", iconX, iconY);
            clicked = t;
            Spawn(command);
        }
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != MapNotify)
                continue;
            const double at = NowMs() - start;
            if (!event.xmap.override_redirect) {
                if (++shown == 1)
                    first = at;
                if (shown == wanted)
                    all = at;
                continue;
            }
            if (clicked >= 0 && menu < 0) {
                XWindowAttributes a;
                if (XGetWindowAttributes(display, event.xmap.window, &a) && a.width > 60) {
                    menu = at - clicked;
                    Spawn("xdotool key Escape");
                }
            }
        }
        poll(&fd, 1, 10);
    }
    static const char* const peak[] = {"VmHWM:", NULL};
    const long rss = RssKb(child), hwm = SumKb(child, "status", peak);
    const double termed = NowMs();
    kill(child, SIGTERM);
    int status = -1;
    while (waitpid(child, &status, 0) < 0)
        ;
    const double exitMs = NowMs() - termed;
    printf("first_ms=%.0f menu_ms=%.0f shown=%d all_ms=%.0f rss_kb=%ld hwm_kb=%ld exit_ms=%.0f "
           "status=%d\n",
           first, menu, shown, all, rss, hwm, exitMs, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    XCloseDisplay(display);
    return 0;
}
