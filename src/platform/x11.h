#pragma once
// The few X11 requests Qt has no call for. On other platforms (offscreen in
// tests) they do nothing.

class QWidget;

namespace X11 {
bool Available();
// Keeps a window off taskbars and pagers. Must be set again before every show,
// since a window manager may drop the state of a withdrawn window.
void SkipTaskbarAndPager(QWidget* window);
// Sends queued requests (a restack asked for from a timer would otherwise wait
// for the next event).
void Flush();
} // namespace X11
