/* Starts a program and times it from the outside, by what the X server sees:
 * the time from launch until a given number of new top-level windows of a
 * given size (or up to 4 pixels more, for a frame's border) are mapped (MapNotify on the root
 * window; under a window manager these are the managers' frames, mapped after the client window
 * inside), the X server's CPU time over the same span and until the server has settled, and, on
 * SIGTERM, the time until the program is gone.
 *
 * Usage: launchwatch [-v] [-x <command>] [-e <command>] <count> <width>x<height> <xserver-pid>
 *                    <program> [args...]
 *
 * Prints one line of figures, "key=value" separated by blanks:
 *   viewable_ms     launch until <count> windows of that size are mapped
 *   xcpu_view_ms    the server's CPU time (user + system) over that span
 *   settle_ms       launch until the server's CPU stopped growing (after viewable)
 *   xcpu_ms         the server's CPU time from launch until then
 *   uss_kb          the program's private memory (Private_Clean + Private_Dirty)
 *   shm_kb          System V shared memory segments the program created
 *   xrss_delta_kb   the server's resident memory then, against before launch
 *   exit_ms         SIGTERM (or the -e command) until the program has ended (waitpid)
 *   status          its exit status
 * -v prints every map, create and configure event on the root to stderr;
 * -x <command> runs the command (through sh, with WATCHED_PID set to the
 * program's pid) once the server has settled, before the SIGTERM;
 * -e <command> ends the program with the command (likewise) instead of
 * SIGTERM: exit_ms then runs from the command's start.
 */
#define _GNU_SOURCE
#include "launch.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

enum { MaxTracked = 65536 };

static struct {
    Window id;
    int width, height;
    int counted;
} tracked[MaxTracked];
static int trackedCount = 0;

/* utime + stime of a process in milliseconds, or -1. */
static double CpuMs(pid_t pid) {
    char path[64], buffer[4096];
    snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
    FILE* f = fopen(path, "r");
    if (!f)
        return -1;
    size_t n = fread(buffer, 1, sizeof buffer - 1, f);
    fclose(f);
    buffer[n] = 0;
    /* Fields after the command name, which ends with the last ')'. */
    char* p = strrchr(buffer, ')');
    if (!p)
        return -1;
    unsigned long utime = 0, stime = 0;
    /* state ppid pgrp session tty tpgid flags minflt cminflt majflt cmajflt utime stime */
    if (sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2)
        return -1;
    return (utime + stime) * 1000.0 / sysconf(_SC_CLK_TCK);
}

static long UssKb(pid_t pid) {
    static const char* const keys[] = {"Private_Clean:", "Private_Dirty:", NULL};
    return SumKb(pid, "smaps_rollup", keys);
}

/* Bytes of the System V shared memory segments that pid created, in kB. */
static long ShmKb(pid_t pid) {
    FILE* f = fopen("/proc/sysvipc/shm", "r");
    if (!f)
        return -1;
    char line[512];
    long total = 0;
    if (!fgets(line, sizeof line, f)) { /* header */
        fclose(f);
        return -1;
    }
    while (fgets(line, sizeof line, f)) {
        long key, shmid, perms, size, cpid;
        if (sscanf(line, "%ld %ld %lo %ld %ld", &key, &shmid, &perms, &size, &cpid) == 5 &&
            cpid == pid)
            total += size;
    }
    fclose(f);
    return total / 1024;
}

static int Find(Window id) {
    for (int i = trackedCount - 1; i >= 0; --i)
        if (tracked[i].id == id)
            return i;
    return -1;
}

static void Track(Window id, int width, int height) {
    int i = Find(id);
    if (i < 0) {
        if (trackedCount == MaxTracked)
            return;
        i = trackedCount++;
        tracked[i].id = id;
        tracked[i].counted = 0;
    }
    tracked[i].width = width;
    tracked[i].height = height;
}

int main(int argc, char** argv) {
    int verbose = 0;
    const char* settledCommand = NULL;
    const char* exitCommand = NULL;
    int arg = 1;
    for (;;) {
        if (arg < argc && strcmp(argv[arg], "-v") == 0) {
            verbose = 1;
            ++arg;
        } else if (arg + 1 < argc && strcmp(argv[arg], "-x") == 0) {
            settledCommand = argv[arg + 1];
            arg += 2;
        } else if (arg + 1 < argc && strcmp(argv[arg], "-e") == 0) {
            exitCommand = argv[arg + 1];
            arg += 2;
        } else {
            break;
        }
    }
    int wantedWidth = 0, wantedHeight = 0;
    if (argc - arg < 4 || sscanf(argv[arg + 1], "%dx%d", &wantedWidth, &wantedHeight) != 2) {
        fprintf(stderr,
                "usage: %s [-v] [-x <command>] [-e <command>] <count> <width>x<height> "
                "<xserver-pid> <program> [args...]\n",
                argv[0]);
        return 2;
    }
    int wanted = atoi(argv[arg]);
    pid_t server = (pid_t)atoi(argv[arg + 2]);
    char** program = argv + arg + 3;

    Display* display = WatchRootWindow("launchwatch");
    if (!display)
        return 1;

    long serverRssBefore = RssKb(server);
    double serverCpuStart = CpuMs(server);
    double start = NowMs();
    pid_t child = Launch(display, program);

    /* Until the wanted windows are mapped (at most 120 s, or
     * WRENPAD_WATCH_SECONDS: under openbox the floor itself takes minutes for
     * 10,000 windows, the window manager's cost growing with each). */
    const char* limitText = getenv("WRENPAD_WATCH_SECONDS");
    const double limit = (limitText && atoi(limitText) > 0 ? atoi(limitText) : 120) * 1000.0;
    int mapped = 0, otherMaps = 0;
    double viewable = -1;
    struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
    while (mapped < wanted && NowMs() - start < limit) {
        while (mapped < wanted && XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            double t = NowMs() - start;
            switch (event.type) {
            case CreateNotify:
                Track(event.xcreatewindow.window, event.xcreatewindow.width,
                      event.xcreatewindow.height);
                if (verbose)
                    fprintf(stderr, "%9.1f create 0x%lx %dx%d%s\n", t, event.xcreatewindow.window,
                            event.xcreatewindow.width, event.xcreatewindow.height,
                            event.xcreatewindow.override_redirect ? " override" : "");
                break;
            case ConfigureNotify:
                Track(event.xconfigure.window, event.xconfigure.width, event.xconfigure.height);
                if (verbose)
                    fprintf(stderr, "%9.1f configure 0x%lx %dx%d+%d+%d\n", t,
                            event.xconfigure.window, event.xconfigure.width,
                            event.xconfigure.height, event.xconfigure.x, event.xconfigure.y);
                break;
            case MapNotify: {
                int i = Find(event.xmap.window);
                /* A window manager's frame may add a thin border. */
                int fits = i >= 0 && !tracked[i].counted && tracked[i].width - wantedWidth >= 0 &&
                           tracked[i].width - wantedWidth <= 4 &&
                           tracked[i].height - wantedHeight >= 0 &&
                           tracked[i].height - wantedHeight <= 4;
                if (fits) {
                    tracked[i].counted = 1;
                    ++mapped;
                } else {
                    ++otherMaps;
                }
                if (verbose)
                    fprintf(stderr, "%9.1f map 0x%lx%s\n", t, event.xmap.window,
                            fits ? " counted" : "");
                break;
            }
            default:
                break;
            }
        }
        if (mapped < wanted) {
            int status;
            if (waitpid(child, &status, WNOHANG) == child) {
                fprintf(stderr, "launchwatch: %s ended before its windows were mapped\n",
                        program[0]);
                return 1;
            }
            poll(&fd, 1, 100);
        }
    }
    if (mapped < wanted) {
        fprintf(stderr, "launchwatch: only %d of %d windows mapped (and %d of other sizes)\n",
                mapped, wanted, otherMaps);
        kill(child, SIGKILL);
        waitpid(child, NULL, 0);
        return 1;
    }
    viewable = NowMs() - start;
    double serverCpuView = CpuMs(server);

    /* Settled: the server's CPU time unchanged over 300 ms (clock ticks are 10 ms). */
    double serverCpu = serverCpuView, settled = NowMs();
    while (NowMs() - settled < 300 && NowMs() - start < limit) {
        usleep(50000);
        double now = CpuMs(server);
        if (now != serverCpu) {
            serverCpu = now;
            settled = NowMs();
        }
    }
    double settleMs = settled - start;
    long uss = UssKb(child);
    long shm = ShmKb(child);
    long serverRss = RssKb(server);
    char pid[16];
    snprintf(pid, sizeof pid, "%d", (int)child);
    setenv("WATCHED_PID", pid, 1);
    fflush(stdout);
    if (settledCommand && system(settledCommand) != 0)
        fprintf(stderr, "launchwatch: %s failed\n", settledCommand);

    double stopStart = NowMs();
    if (!exitCommand)
        kill(child, SIGTERM);
    else if (system(exitCommand) != 0)
        fprintf(stderr, "launchwatch: %s failed\n", exitCommand);
    /* Until it has ended, within a minute (the -e command may have missed). */
    int status = 0, ended = 0;
    while (!(ended = waitpid(child, &status, WNOHANG) == child) && NowMs() - stopStart < 60000)
        usleep(500);
    double exitMs = NowMs() - stopStart;
    if (!ended) {
        fprintf(stderr, "launchwatch: %s did not end within a minute\n", program[0]);
        kill(child, SIGKILL);
        waitpid(child, NULL, 0);
        return 1;
    }

    printf("viewable_ms=%.1f xcpu_view_ms=%.0f settle_ms=%.1f xcpu_ms=%.0f uss_kb=%ld shm_kb=%ld "
           "xrss_delta_kb=%ld exit_ms=%.1f status=%d\n",
           viewable, serverCpuView - serverCpuStart, settleMs, serverCpu - serverCpuStart, uss, shm,
           serverRss - serverRssBefore, exitMs,
           WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    XCloseDisplay(display);
    return 0;
}
