#include "IdleMonitor.h"

#include "core/AppModel.h"
#include "core/DayFiling.h"
#include "core/StoreCaches.h"
#include "model/StoreCoordinator.h"
#include "model/StoredEntry.h"
#include "platform/IdleTimeSource.h"
#include "platform/SleepWakeSource.h"
#include "platform/SuspendClock.h"
#include "prefs/Preferences.h"
#include "prefs/ProfileLastSeen.h"
#include "time/AppClock.h"

#include <algorithm>
#include <cmath>

namespace {

// Less than this is not a sleep worth looking at (and no threshold is this short).
constexpr double shortestSleepSeconds = 1.0;

QDateTime secondsBefore(const QDateTime &instant, double seconds)
{
    return instant.addMSecs(-qint64(std::llround(seconds * 1000.0)));
}

// How a held spell's reason is kept: only idle stretches and sleeps are held.
QString heldReasonText(IdleEvent::Reason reason)
{
    return reason == IdleEvent::Reason::sleep ? QStringLiteral("sleep") : QStringLiteral("idle");
}

IdleEvent::Reason heldReason(const QString &text)
{
    return text == QLatin1String("sleep") ? IdleEvent::Reason::sleep : IdleEvent::Reason::idle;
}

} // namespace

IdleMonitor::IdleMonitor(AppModel &model, IdleTimeSource &idleTime, SleepWakeSource &sleepWake,
                         const SuspendClock &suspend, QObject *parent)
    : QObject(parent),
      m_model(&model),
      m_idleTime(idleTime),
      m_sleepWake(sleepWake),
      m_suspend(suspend),
      m_ledger(suspend)
{
    m_timer.setInterval(pollIntervalMs);
    m_timer.setTimerType(Qt::CoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
    connect(&m_idleTime, &IdleTimeSource::availabilityChanged, this, &IdleMonitor::refresh);
}

void IdleMonitor::enable()
{
    if (m_enabled)
        return;
    m_enabled = true;
    // Sleeps before detection was on are not asked about.
    m_ledger.note();
    m_handledSuspended = m_ledger.notedSeconds();
    m_sleepConnection = connect(&m_sleepWake, &SleepWakeSource::aboutToSleep, this, &IdleMonitor::handleWillSleep);
    m_wakeConnection = connect(&m_sleepWake, &SleepWakeSource::woke, this, &IdleMonitor::handleDidWake);
    m_sleepWake.setDelaysSleep(true);
    refresh();
}

void IdleMonitor::stop()
{
    m_enabled = false;
    stopPolling();
    disconnect(m_sleepConnection);
    disconnect(m_wakeConnection);
    m_sleepWake.setDelaysSleep(false);
    m_sleepStart.reset();
    if (m_model)
        ProfileLastSeen::forgetHeldSpells(m_model->activeProfileID());
}

void IdleMonitor::refresh()
{
    const bool canTell = m_idleOverride || m_idleTime.isAvailable();
    // A sleep is held also where the session cannot tell its idle time.
    reportHeldSpells();
    if (m_enabled && canTell && hasRunningEntry()) {
        if (!m_timer.isActive())
            m_timer.start();
        return;
    }
    stopPolling();
}

bool IdleMonitor::isAvailable() const
{
    return m_idleTime.isAvailable();
}

void IdleMonitor::stopPolling()
{
    m_timer.stop();
    m_idleStart.reset();
}

bool IdleMonitor::hasRunningEntry() const
{
    return m_model && (m_model->caches().runningEntry() || m_model->caches().runningReadError());
}

bool IdleMonitor::runningEntryReads() const
{
    return m_model && m_model->caches().runningEntry();
}

void IdleMonitor::noteTimerRead()
{
    if (!m_model)
        return;
    if (const auto &running = m_model->caches().runningEntry())
        m_timerRead = TimerRead{m_model->activeProfileID(), running->id()};
    else if (!m_model->caches().runningReadError())
        m_timerRead.reset();
}

std::optional<QUuid> IdleMonitor::timerNow() const
{
    if (!m_model)
        return std::nullopt;
    if (const auto &running = m_model->caches().runningEntry())
        return running->id();
    if (m_timerRead && m_timerRead->profileID == m_model->activeProfileID())
        return m_timerRead->timerID;
    return std::nullopt;
}

std::optional<QDateTime> IdleMonitor::idleStart() const
{
    if (!m_model || m_idleStartOrigin.profileID != m_model->activeProfileID())
        return std::nullopt;
    return m_idleStart;
}

IdleMonitor::SpellOrigin IdleMonitor::originNow() const
{
    return {m_model ? m_model->activeProfileID() : QUuid(), timerNow()};
}

void IdleMonitor::reportSpell(const QDateTime &start, const QDateTime &end, IdleEvent::Reason reason,
                              const SpellOrigin &origin)
{
    // Begun in a profile left since: the switch kept it there.
    if (!m_model || origin.profileID != m_model->activeProfileID())
        return;
    if (runningEntryReads()) {
        if (continuesRun(origin.timerID))
            m_model->presentIdleEvent(start, end, reason);
    }
    // Nothing is kept for a profile on its stand-in store, nor once everything is erased.
    else if (hasRunningEntry() && !m_model->storeIsStandIn() && !m_model->hasErasedAllData())
        ProfileLastSeen::noteHeldSpell(origin.profileID, {origin.timerID, start, end, heldReasonText(reason)});
}

bool IdleMonitor::continuesRun(const std::optional<QUuid> &timer) const
{
    if (!timer)
        return true;
    // A timer the clock carried over a midnight since goes on as a later part of the same run.
    StoreContext &context = m_model->storeCoordinator().context();
    const QDateTime namedSince = m_model->partsNamedSince();
    for (auto part = m_model->caches().runningEntry(); part; part = partContinued(context, *part, namedSince))
        if (part->id() == *timer)
            return true;
    return false;
}

bool IdleMonitor::holdsSpell(const std::optional<QUuid> &timer, const QDateTime &from) const
{
    if (!continuesRun(timer))
        return false;
    StoreContext &context = m_model->storeCoordinator().context();
    const QDateTime namedSince = m_model->partsNamedSince();
    auto first = m_model->caches().runningEntry();
    while (const auto part = partContinued(context, *first, namedSince))
        first = part;
    const auto startedAt = first->startedAt();
    return !startedAt || *startedAt <= from;
}

void IdleMonitor::reportHeldSpells()
{
    noteTimerRead();
    // Before the profile's check (at a launch or a switch) its spells wait: what the check asks comes
    // first, and the timer read before it may be another profile's.
    if (!m_model || !m_model->hasCheckedTimeAway())
        return;
    // A stand-in store holds none of the profile's timers: what it reads says nothing of them.
    if (m_model->storeIsStandIn())
        return;
    const QUuid profileID = m_model->activeProfileID();
    // Read again with no timer running, there is nothing to take away.
    if (!hasRunningEntry()) {
        ProfileLastSeen::forgetHeldSpells(profileID);
        return;
    }
    if (!runningEntryReads())
        return;
    const auto held = ProfileLastSeen::heldSpells(profileID);
    if (held.empty())
        return;
    ProfileLastSeen::forgetHeldSpells(profileID);
    // The first is asked; the model keeps each later one for when it is answered. A timer other than
    // the one that ran when a spell began holds none of it.
    for (size_t i = 0; i < held.size(); ++i) {
        if (!runningEntryReads()) {
            for (; i < held.size(); ++i)
                ProfileLastSeen::noteHeldSpell(profileID, held[i]);
            return;
        }
        if (holdsSpell(held[i].timerID, held[i].from))
            m_model->presentIdleEvent(held[i].from, held[i].until, heldReason(held[i].reason), true);
    }
}

double IdleMonitor::thresholdSeconds() const
{
    // The threshold's raw value is in minutes.
    return rawValue(m_model->prefs().idleThreshold()) * 60.0;
}

QCoro::Task<std::optional<double>> IdleMonitor::systemIdleSeconds()
{
    if (m_idleOverride)
        co_return m_idleOverride;
    const QPointer<IdleMonitor> self(this);
    const std::optional<double> counted = co_await m_idleTime.idleSeconds();
    if (!self || !counted)
        co_return std::nullopt;
    m_ledger.note();
    const double lastInput = m_suspend.awakeSeconds() - *counted;
    co_return *counted + m_ledger.suspendedSince(lastInput);
}

QCoro::Task<> IdleMonitor::poll()
{
    if (!hasRunningEntry()) {
        m_idleStart.reset();
        co_return;
    }
    heartbeat();
    // A reading over D-Bus may still be on its way; the next tick asks again.
    if (m_pollRunning)
        co_return;
    m_pollRunning = true;
    const QPointer<IdleMonitor> self(this);
    const std::optional<double> idle = co_await systemIdleSeconds();
    if (!self)
        co_return;
    m_pollRunning = false;
    // Stopped, or the entry ended, while the reading was on its way.
    if (!idle || !m_timer.isActive() || !hasRunningEntry())
        co_return;

    const QDateTime now = AppClock::now();
    QDateTime lastInput = secondsBefore(now, *idle);
    m_model->noteUserAtWork(lastInput);
    if (m_lastWake && lastInput < *m_lastWake)
        lastInput = *m_lastWake;
    if (lastInput.msecsTo(now) / 1000.0 >= thresholdSeconds()) {
        if (!m_idleStart) {
            m_idleStart = lastInput;
            m_idleStartOrigin = originNow();
        }
        co_return;
    }
    if (!m_idleStart)
        co_return;
    const QDateTime start = *m_idleStart;
    m_idleStart.reset();
    reportSpell(start, lastInput, IdleEvent::Reason::idle, m_idleStartOrigin);
}

void IdleMonitor::heartbeat()
{
    reportHeldSpells();
    m_ledger.note();
    const double grown = m_ledger.notedSeconds() - m_handledSuspended;
    if (!m_enabled) {
        m_handledSuspended = m_ledger.notedSeconds();
        return;
    }
    if (grown >= shortestSleepSeconds)
        reportWake(grown);
}

void IdleMonitor::handleWillSleep()
{
    m_sleepStart = AppClock::now();
    m_sleepStartOrigin = originNow();
    m_ledger.note();
}

void IdleMonitor::handleDidWake()
{
    m_ledger.note();
    const double grown = m_ledger.notedSeconds() - m_handledSuspended;
    // The heartbeat got there first and reported this sleep already.
    if (!m_sleepStart && grown < shortestSleepSeconds) {
        m_idleStart.reset();
        return;
    }
    reportWake(grown);
}

void IdleMonitor::reportWake(double grownSeconds)
{
    m_handledSuspended = m_ledger.notedSeconds();
    // An idle stretch that began before the sleep is not reported on its own.
    m_idleStart.reset();
    const QDateTime now = AppClock::now();
    m_lastWake = now;
    const QDateTime start = m_sleepStart ? *m_sleepStart : secondsBefore(now, grownSeconds);
    const SpellOrigin origin = m_sleepStart ? m_sleepStartOrigin : originNow();
    m_sleepStart.reset();
    reportSpell(start, now, IdleEvent::Reason::sleep, origin);
}

void IdleMonitor::checkOvernightTimer()
{
    if (!m_model)
        return;
    m_model->checkOvernightTimer();
    // Spells held when the last session ended are asked once the timer reads, after the check's own.
    reportHeldSpells();
}
