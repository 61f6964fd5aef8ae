#pragma once
// A message-loop timer. Enabling a running timer does not restart its period;
// enabling a stopped one starts a fresh period.

#include <QObject>
#include <QTimer>
#include <functional>

class TTimer : public QObject {
    Q_OBJECT
public:
    explicit TTimer(QObject* parent = nullptr);
    int Interval() const { return interval_; }
    void SetInterval(int ms);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    std::function<void()> OnTimer;

private:
    QTimer timer_;
    int interval_ = 1000;
    bool enabled_ = false;
};
