#pragma once

#include <QDateTime>
#include <QObject>

class QSocketNotifier;

// A one-shot timer that fires when the wall clock reaches an instant. Unlike QTimer it is not
// delayed by the time the machine slept, and it follows a change of the system clock: a
// notification due at 13:00 still comes at 13:00 after a lid was closed over lunch.
class WallClockTimer : public QObject
{
    Q_OBJECT

public:
    explicit WallClockTimer(QObject *parent = nullptr);
    ~WallClockTimer() override;
    WallClockTimer(const WallClockTimer &) = delete;
    WallClockTimer &operator=(const WallClockTimer &) = delete;

    // Replaces any earlier instant; one already past fires at the next turn of the event loop.
    void fireAt(const QDateTime &instant);
    void stop();
    bool isActive() const { return m_active; }

signals:
    void fired();

private:
    void expire();

    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    bool m_active = false;
};
