#include "screen.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace {
constexpr int SettleMs = 2000;
std::function<void()> onAreasChanged;
std::function<void()> onAreasChanging;
std::optional<QList<QRect>> areasForTesting;
std::optional<QList<QRect>> geometriesForTesting;

// Every screen, the primary one first.
QList<QScreen*> Screens() {
    QList<QScreen*> screens;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        screens << primary;
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != primary)
            screens << screen;
    return screens;
}

// A change: told at once, and the call after the screens are still (re)started.
void Changing(QTimer* timer) {
    if (onAreasChanging)
        onAreasChanging();
    timer->start();
}

void Watch(QScreen* screen, QTimer* timer) {
    QObject::connect(screen, &QScreen::availableGeometryChanged, timer,
                     [timer] { Changing(timer); });
}

// One pending call for a burst of changes: a new monitor or a new resolution
// reports the new size, then the panels' new work area, one after the other,
// and a desktop that rearranges its monitors may pass through a layout without
// one of them for a moment. The call comes once the screens have been still
// for a while, so that nothing is moved for a layout that is gone again.
// Made once per application, watching every screen there is and will be.
QTimer* AreasChangedTimer() {
    static QPointer<QTimer> timer;
    if (timer)
        return timer;
    QTimer* t = new QTimer(qApp);
    timer = t;
    t->setSingleShot(true);
    t->setInterval(SettleMs);
    QObject::connect(t, &QTimer::timeout, [t] {
        t->setInterval(SettleMs);
        if (onAreasChanged)
            onAreasChanged();
    });
    QObject::connect(qGuiApp, &QGuiApplication::screenAdded, t, [t](QScreen* screen) {
        Watch(screen, t);
        Changing(t);
    });
    QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, t, [t] { Changing(t); });
    for (QScreen* screen : QGuiApplication::screens())
        Watch(screen, t);
    return t;
}
} // namespace

namespace Screen {
int Width() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 0;
}
int Height() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 0;
}

QList<QRect> AvailableAreas() {
    if (areasForTesting)
        return *areasForTesting;
    QList<QRect> areas;
    for (QScreen* screen : Screens())
        areas << screen->availableGeometry();
    return areas;
}

QList<QRect> Geometries() {
    if (geometriesForTesting)
        return *geometriesForTesting;
    if (areasForTesting)
        return *areasForTesting;
    QList<QRect> geometries;
    for (QScreen* screen : Screens())
        geometries << screen->geometry();
    return geometries;
}

QRect AvailableAreaAt(const QPoint& point) {
    const QList<QRect> areas = AvailableAreas();
    const QList<QRect> geometries = Geometries();
    for (qsizetype i = 0; i < geometries.size() && i < areas.size(); ++i)
        if (geometries[i].contains(point))
            return areas[i];
    return areas.isEmpty() ? QRect() : areas.first();
}

void SetOnAreasChanged(std::function<void()> handler) {
    onAreasChanged = std::move(handler);
    AreasChangedTimer();
}

void SetOnAreasChanging(std::function<void()> handler) {
    onAreasChanging = std::move(handler);
    AreasChangedTimer();
}

void SetAreasForTesting(std::optional<QList<QRect>> areas, std::optional<QList<QRect>> geometries) {
    areasForTesting = std::move(areas);
    geometriesForTesting = std::move(geometries);
    if (onAreasChanging)
        onAreasChanging();
    // Tests see the change at the next turn of the event loop, without the
    // wait; the timer takes its interval back when it fires.
    AreasChangedTimer()->start(0);
}
} // namespace Screen
