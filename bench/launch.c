/*
 * Clocks, reads memory figures from /proc, and launches a program under watch; WatchRootWindow
 * must run before Launch, which takes its display.
 */
#define _GNU_SOURCE
#include "launch.h"

#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

double NowMs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

long SumKb(pid_t pid, const char* file, const char* const* keys) {
    char path[64], line[256];
    snprintf(path, sizeof path, "/proc/%d/%s", (int)pid, file);
    FILE* f = fopen(path, "r");
    if (!f)
        return -1;
    /* Stays 0 when the file opens but no key matches; -1 means only that it could not be opened. */
    long total = 0;
    while (fgets(line, sizeof line, f))
        for (const char* const* key = keys; *key; ++key) {
            size_t length = strlen(*key);
            long value;
            /* The key must start the line; "VmRSS:   1234 kB" adds 1234, as %ld skips the blanks
               and stops before the unit. */
            if (strncmp(line, *key, length) == 0 && sscanf(line + length, "%ld", &value) == 1)
                total += value;
        }
    fclose(f);
    return total;
}

long RssKb(pid_t pid) {
    static const char* const keys[] = {"VmRSS:", NULL};
    return SumKb(pid, "status", keys);
}

Display* WatchRootWindow(const char* tool) {
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "%s: cannot open the display\n", tool);
        return NULL;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    /* Selected before the launch: the program's first map is not missed. */
    XSync(display, False);
    return display;
}

pid_t Launch(Display* display, char** program) {
    pid_t child = fork();
    if (child == 0) {
        /* Closes just the child's descriptor; XCloseDisplay here could send requests over the
           connection shared with the parent. */
        close(ConnectionNumber(display));
        execvp(program[0], program);
        perror(program[0]);
        /* _exit leaves stdio buffers copied from the parent unflushed. */
        _exit(127);
    }
    return child;
}
