/* What the timers that start a program and watch it from the outside
 * (launchwatch, bigstart) share: a clock, the program's memory as /proc tells
 * it, and the launch itself, with the root window's maps watched from before
 * it starts. */
#pragma once
#include <X11/Xlib.h>
#include <sys/types.h>

/* A monotonic clock, in milliseconds. */
double NowMs(void);
/* The sum of the given keys (NULL-ended) of /proc/<pid>/<file>, in kB, or -1. */
long SumKb(pid_t pid, const char* file, const char* const* keys);
long RssKb(pid_t pid);
/* The display, with every window mapped, created or configured on its root
 * reported (SubstructureNotify); NULL, said on stderr in `tool`'s name, when
 * it cannot be opened. */
Display* WatchRootWindow(const char* tool);
/* Starts program[0] with its arguments; the child does not keep the display's
 * connection. The program's pid. */
pid_t Launch(Display* display, char** program);
