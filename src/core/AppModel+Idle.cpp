// The question asked when the user comes back while a timer ran, and its answers.
#include "AppModel.h"

#include "DayFiling.h"
#include "OvernightRun.h"
#include "StoreCaches.h"
#include "model/StoreCoordinator.h"
#include "model/StoredBreak.h"
#include "model/StoredEntry.h"
#include "model/SyncRecordReference.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContext.h"
#include "prefs/Preferences.h"
#include "prefs/ProfileLastSeen.h"
#include "time/AppClock.h"
#include "time/DayKey.h"
#include "time/LocalCalendar.h"

namespace {

constexpr qint64 simulatedIdleSeconds = 1200;
constexpr qint64 simulatedSleepSeconds = 10800;
// Less than this reads 0:00 in every row and total.
constexpr qint64 shortestKeptSeconds = 30;

bool stillRuns(const StoredEntry *entry)
{
    return entry && !entry->isDeleted() && entry->isRunning();
}

} // namespace

void AppModel::checkOvernightTimer()
{
    const auto running = caches().runningEntry();
    if (!running)
        return;
    const QDateTime now = AppClock::now();
    const QDateTime lastSeen = ProfileLastSeen::read(m_activeProfileID).value_or(QDateTime());
    if (const auto awayFrom = overnightAwayStart(*running, now, lastSeen))
        presentIdleEvent(*awayFrom, now, IdleEvent::Reason::overnight);
}

void AppModel::noteLeavingProfile()
{
    // After erasing everything nothing is written again.
    if (!m_erased)
        ProfileLastSeen::note(m_activeProfileID, AppClock::now());
}

void AppModel::presentIdleEvent(const QDateTime &start, const QDateTime &end, IdleEvent::Reason reason)
{
    const auto running = caches().runningEntry();
    if (!running || m_pending.idle)
        return;
    // Only the part of the period the entry ran is its time away: answering "break" ends the entry
    // at the start, which must not lie before the entry began.
    QDateTime awayFrom = start;
    if (const auto startedAt = running->startedAt(); startedAt && awayFrom < *startedAt)
        awayFrom = *startedAt;
    if (awayFrom >= end)
        return;
    // The threshold's raw value is in minutes; an overnight run is always worth asking about.
    const double thresholdSeconds = rawValue(m_prefs.idleThreshold()) * 60.0;
    if (reason != IdleEvent::Reason::overnight && awayFrom.msecsTo(end) / 1000.0 < thresholdSeconds)
        return;

    PendingState pending = m_pending;
    pending.idle = IdleEvent{QUuid::createUuid(), running, awayFrom, end, reason};
    setPending(pending);
    if (!isRunningUnitTests(launch()))
        emit mainWindowRequested();
}

Outcome AppModel::keepIdleTime(const IdleEvent &event)
{
    dismissIdleEvent();
    const auto &entry = event.entry;
    if (!stillRuns(entry.get()) || !isEntryEditable(*entry))
        return Outcome::done();
    // Kept across midnight: the rollover the clock left for the user's return happens now, so what
    // they work from here on is filed under today.
    if (!continueOnDay(context(), *entry, LocalCalendar::startOfDay(AppClock::now())))
        return Outcome::done();
    return Outcome::ofSave(save());
}

Outcome AppModel::resolveIdleAsBreak(const IdleEvent &event)
{
    return endIdleTime(event, true);
}

Outcome AppModel::discardIdleTime(const IdleEvent &event)
{
    return endIdleTime(event, false);
}

Outcome AppModel::endIdleTime(const IdleEvent &event, bool asBreak)
{
    // An entry stopped in the meantime leaves nothing to answer.
    if (!stillRuns(event.entry.get())) {
        dismissIdleEvent();
        return Outcome::done();
    }
    if (!isEntryEditable(*event.entry))
        return Outcome::refused(textKey("entry.refusal.locked"));

    if (asBreak) {
        // Not clamped to the day: the break covers exactly the away period, filed under its first day.
        context().insert(StoredBreak::init(QUuid::createUuid(), dayKey(LocalCalendar::startOfDay(event.idleStart)),
                                           event.idleStart, event.idleEnd, std::nullopt, BreakKind::regular));
    }
    // An entry away from its first minute (a timer carried over midnight, away since then) would
    // keep nothing but a row reading 0:00: it goes instead.
    const auto startedAt = event.entry->startedAt();
    Outcome outcome = Outcome::done();
    if (startedAt && startedAt->secsTo(event.idleStart) < shortestKeptSeconds) {
        const SyncRecordReference reference{SyncRecordKind::entry, event.entry->id()};
        outcome = deleteAndSave(
            event.entry, [&] { return std::vector{reference}; }, &AppModel::save);
    } else {
        endOnEachDay(context(), *event.entry, event.idleStart);
        outcome = Outcome::ofSave(save());
    }
    dismissIdleEvent();
    return outcome;
}

void AppModel::dismissIdleEvent()
{
    PendingState pending = m_pending;
    pending.idle.reset();
    setPending(pending);
}

void AppModel::simulateIdle()
{
    const QDateTime now = AppClock::now();
    presentIdleEvent(now.addSecs(-simulatedIdleSeconds), now, IdleEvent::Reason::idle);
}

void AppModel::simulateSleepReturn()
{
    const QDateTime now = AppClock::now();
    presentIdleEvent(now.addSecs(-simulatedSleepSeconds), now, IdleEvent::Reason::sleep);
}
