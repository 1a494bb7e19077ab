#pragma once

#include "SuspendLedger.h"
#include "core/IdleDetectionSwitching.h"
#include "core/IdleEvent.h"
#include "core/IdleRefreshing.h"

#include <QCoroTask>
#include <QDateTime>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUuid>
#include <optional>

class AppModel;
class IdleTimeSource;
class SleepWakeSource;
class SuspendClock;

// Finds time during which a timer ran while nobody worked, and hands each stretch to the model's
// idle-return question: no input for at least the idle threshold (polled every 5 s while enabled and
// an entry runs), a sleep of the machine, and at launch a timer left running since an earlier day.
// Idle times are wall time: the suspended time after the last input is added to what the session
// counts. Sleeps come from the sleep-and-wake source, or, when it stays silent, from the heartbeat
// (the suspended time grew between two checks); each sleep is reported once. Every poll also tells
// the model when the last input was, the last moment the user was seen at work. While the running
// timer cannot be read it is still there: idle stretches and sleeps are noted as ever, and those that
// ended meanwhile are kept for the profile (a quit, a switch or a crash loses none) and handed over
// once it reads again, after the profile's check, only to the timer that ran when each began. Holds
// the model weakly. Main thread only.
class IdleMonitor final : public QObject, public IdleRefreshing, public IdleDetectionSwitching
{
    Q_OBJECT

public:
    static constexpr int pollIntervalMs = 5000;

    IdleMonitor(AppModel &model, IdleTimeSource &idleTime, SleepWakeSource &sleepWake, const SuspendClock &suspend,
                QObject *parent = nullptr);

    bool isEnabled() const override { return m_enabled; }
    // Switches detection on: observes sleep and wake, then refreshes. Nothing when already on.
    void enable() override;
    // Switches detection off and forgets the open idle stretch, sleep start and the spells held.
    void stop() override;
    // Polls while enabled and an entry runs (and the session can tell its idle time), else stops
    // polling and drops the open idle stretch.
    void refresh() override;
    bool isPolling() const { return m_timer.isActive(); }
    // Whether the session can tell its idle time at all (the settings say so when not).
    bool isAvailable() const;

    // Wall seconds since the last input; none when the session cannot tell.
    QCoro::Task<std::optional<double>> systemIdleSeconds();
    // Replaces the session's idle time everywhere (simulations).
    void setSystemIdleOverride(std::optional<double> seconds) { m_idleOverride = seconds; }

    // At launch: a running entry left from an earlier day is asked about (the model's overnight
    // check), then the spells held when the last session ended. Runs whether or not detection is on.
    void checkOvernightTimer();
    // The clock's every tick: a sleep that no wake announced is reported now, and the spells held while
    // the timer could not be read are handed over once it reads.
    void heartbeat();
    // One poll; the timer's action.
    QCoro::Task<> poll();

    // None once the profile it began in is left: the switch kept it there.
    std::optional<QDateTime> idleStart() const override;
    std::optional<QDateTime> sleepStart() const { return m_sleepStart; }

private:
    void handleWillSleep();
    void handleDidWake();
    // Reports the sleep that ended now: from the announced start, else as long as the suspended
    // time that grew.
    void reportWake(double grownSeconds);
    void stopPolling();
    // A timer runs, also one the store cannot give back right now.
    bool hasRunningEntry() const;
    bool runningEntryReads() const;
    // The profile open and the timer that ran (when known) as a spell began.
    struct SpellOrigin {
        QUuid profileID;
        std::optional<QUuid> timerID;
    };
    SpellOrigin originNow() const;
    // Asks about the spell, or holds it for the profile while the running timer cannot be read; only
    // the profile and run it began under hold it.
    void reportSpell(const QDateTime &start, const QDateTime &end, IdleEvent::Reason reason,
                     const SpellOrigin &origin);
    void reportHeldSpells();
    // Whether the timer read now is the one that ran when the spell began: the same run, begun by then.
    bool holdsSpell(const std::optional<QUuid> &timer, const QDateTime &from) const;
    // Whether the timer read now is a part of the same run as `timer` (any run when unknown).
    bool continuesRun(const std::optional<QUuid> &timer) const;
    // The running timer as last read in the open profile, kept while it cannot be read.
    void noteTimerRead();
    std::optional<QUuid> timerNow() const;
    double thresholdSeconds() const;

    QPointer<AppModel> m_model;
    IdleTimeSource &m_idleTime;
    SleepWakeSource &m_sleepWake;
    const SuspendClock &m_suspend;
    SuspendLedger m_ledger;
    QTimer m_timer;
    bool m_enabled = false;
    bool m_pollRunning = false;
    std::optional<double> m_idleOverride;
    std::optional<QDateTime> m_idleStart;
    std::optional<QDateTime> m_sleepStart;
    // Idle time before the last wake belongs to that sleep, never to an idle stretch.
    std::optional<QDateTime> m_lastWake;
    // The noted suspended seconds already handled as sleeps.
    double m_handledSuspended = 0.0;
    struct TimerRead {
        QUuid profileID;
        QUuid timerID;
    };
    std::optional<TimerRead> m_timerRead;
    // Where the open idle stretch and the announced sleep began.
    SpellOrigin m_idleStartOrigin;
    SpellOrigin m_sleepStartOrigin;
    QMetaObject::Connection m_sleepConnection;
    QMetaObject::Connection m_wakeConnection;
};
