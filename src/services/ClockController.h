#pragma once

#include "core/ClockRestarting.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <optional>

class AppModel;
class IdleMonitor;

// The application's sense of time. Ticks at each whole minute (a single-shot precise timer armed
// anew every time; nothing faster is needed, and the process stays asleep in between), and at once
// when asked (after a wake, after a change of time zone). A tick advances the model's `now` to the
// new minute while an entry runs and notices a new calendar day: each running timer is then ended at
// midnight and continued by a new running entry, unless the user was away across midnight (no tick
// ran for 120 s or more and the user was idle for that gap less 120 s, or the idle monitor watched
// them away since before midnight: the idle-return question covers the time away), or a question
// about that timer's time away waits for its answer. The timer runs on the monotonic clock, which
// stands still during suspend, so the gap since the previous tick is measured in wall time. Main
// thread only.
class ClockController final : public QObject, public ClockRestarting
{
    Q_OBJECT

public:
    // The operation name a failed rollover save reports.
    static inline const QString rolloverOperation = QStringLiteral("the timer rollover");
    static constexpr double longGapSeconds = 120.0;

    explicit ClockController(AppModel &app, QObject *parent = nullptr);

    // Where the idle time of a day change comes from; none measures nothing.
    void setIdleMonitor(IdleMonitor *monitor) { m_idleMonitor = monitor; }

    // Nothing under previews or while the timer already runs.
    void start() override;
    bool isRunning() const { return m_timer.isActive(); }
    // One tick, then the timer armed for the next minute; nothing before `start`.
    void tickNow();

    // The steps of a tick, in order.
    void tick();
    void handleDayChange(const QDateTime &day, std::optional<double> idleSeconds, double gapSeconds);
    void rollOverRunningEntry(const QDateTime &day);
    void refreshAfterRollover();

    QDateTime lastTickAt() const { return m_lastTickAt; }
    QDateTime loadedDay() const { return m_loadedDay; }

private:
    QCoro::Task<> measureIdleThenChangeDay(QDateTime day, double gapSeconds);
    void arm();

    AppModel &m_app;
    QPointer<IdleMonitor> m_idleMonitor;
    QTimer m_timer;
    QDateTime m_lastTickAt;
    QDateTime m_loadedDay;
    bool m_started = false;
    // A day change waits for its idle reading; ticks meanwhile leave the day alone.
    bool m_changingDay = false;
};
