#pragma once
// Measuring the program's event loop from inside, for the plain benchmark
// programs: how long the interface thread stalls while something happens,
// and how often the program's threads wake while it idles.

#include <functional>

// The interface thread's processor time so far, in milliseconds.
double ThreadCpuMs();

// Runs the event loop, with a probe ticking every millisecond, from `start`
// until `done` holds (or `limitMs` passes), and `afterMs` beyond. The longest
// gap between two ticks is the longest stall: on the wall clock, which a busy
// machine stretches by running other programs in between, and in the
// interface thread's own processor time, which counts only its own work.
struct Probe {
    double longestGapMs = 0;
    double longestWorkMs = 0;
    bool done = false;
};
Probe ProbeLoop(const std::function<void()>& start, const std::function<bool()>& done, int limitMs,
                int afterMs = 200);

// Lets the program idle for `seconds` in its event loop (once it has
// settled) while another thread watches; prints the wake-ups of all its
// threads, by thread, and returns their sum.
long long MeasureIdle(const char* when, int seconds);
