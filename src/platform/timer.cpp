/*
 * Wraps a QTimer and runs OnTimer through the application's Dispatch at each timeout.
 */
#include "timer.h"

#include "application.h"

TTimer::TTimer(QObject* parent) : QObject(parent) {
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (OnTimer)
            Application->Dispatch(OnTimer);
    });
}

void TTimer::SetInterval(int ms) {
    interval_ = ms;
    // Starting a running QTimer begins its period afresh, with the new interval.
    if (enabled_)
        timer_.start(interval_);
}

void TTimer::SetEnabled(bool on) {
    if (on == enabled_)
        return;
    enabled_ = on;
    if (on)
        timer_.start(interval_);
    else
        timer_.stop();
}
