#pragma once
// The screens: the primary display's size, the areas of all screens that
// windows may use, and a call when those areas change.

#include <QList>
#include <QRect>
#include <functional>
#include <optional>

namespace Screen {
// The primary display.
int Width();
int Height();

// The area of every screen that windows may use (without docks and panels),
// in screen pixels, the primary screen first.
QList<QRect> AvailableAreas();
// The whole area of every screen, in the same order.
QList<QRect> Geometries();
// The usable area of the screen that holds the point (the primary screen's
// when none does).
QRect AvailableAreaAt(const QPoint& point);

// `handler` runs once the screens have been still for two seconds after one
// was added or removed or its usable area changed; changes that arrive
// together give one call. An empty handler stops the calls.
void SetOnAreasChanged(std::function<void()> handler);
// `handler` runs at once at each such change, before the moves that the window
// manager makes of windows for it (off a screen that went away) reach the
// program, and before the call above. An empty handler stops the calls.
void SetOnAreasChanging(std::function<void()> handler);

// Tests: `areas` take the place of the real screens' usable areas and
// `geometries` of their whole areas (the usable ones when not given);
// std::nullopt gives the real ones back. The change is told at once to the
// handler of SetOnAreasChanging, and to that of SetOnAreasChanged at the next
// turn of the event loop, without the wait.
void SetAreasForTesting(std::optional<QList<QRect>> areas,
                        std::optional<QList<QRect>> geometries = std::nullopt);
} // namespace Screen
