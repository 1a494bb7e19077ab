/*
 * Reminds the user once a day, at a chosen minute, when nothing has been recorded. A single-shot
 * timer re-arms itself for each new minute and starts a tick; the tick checks whether the reminder
 * is due, refreshes the permission, checks again, delivers, and then asks for a scheduling pass.
 * The last reminder day in the preferences is what keeps a day from being reminded twice. The
 * coroutines can outlive the service, so each holds a guarded pointer and tests it after a wait
 * before touching a member.
 */
#include "InactivityReminderService.h"

#include "core/AppModel.h"
#include "model/StoreCoordinator.h"
#include "model/StoredDayOff.h"
#include "model/StoredEntry.h"
#include "platform/store/StoreContext.h"
#include "prefs/Log.h"
#include "prefs/Preferences.h"
#include "time/AppClock.h"
#include "time/DayKey.h"
#include "time/Weekday.h"

#include <QPointer>
#include <algorithm>

namespace {

// Ticks land half a second into each minute, so clock jitter cannot move one into the minute before.
constexpr int tickOffsetMs = 500;

} // namespace

InactivityReminderService::InactivityReminderService(AppModel &app,
                                                     std::unique_ptr<InactivityReminderDelivering> notifications,
                                                     QObject *parent)
    : ReminderAuthorizing(parent),
      m_app(app),
      m_notifications(std::move(notifications)),
      m_testMode(usesInMemoryAPI(app.launch()))
{
    // Each shot is measured afresh from the clock, so delays do not add up from minute to minute.
    m_timer.setSingleShot(true);
    // A coarse timer may be off by 5 percent, here up to 3 s in 60 s, which the half-second offset
    // could not absorb.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Armed first, because the tick may wait on the desktop and the next minute must not
        // depend on its answer.
        armTimer();
        tick();
    });
}

InactivityReminderService::~InactivityReminderService() = default;

int InactivityReminderService::minutesSinceMidnight(const QDateTime &instant)
{
    // Local time, as the user set the reminder; 08:30:42 gives 8 * 60 + 30 = 510.
    const QTime time = instant.toLocalTime().time();
    return time.hour() * 60 + time.minute();
}

InactivityReminderPreferences &InactivityReminderService::reminderPreferences() const
{
    return m_app.prefs().inactivityReminder();
}

void InactivityReminderService::start(bool requestPermission)
{
    if (m_testMode)
        return;
    // Read before the stop and compared at the end, so a restart that leaves the timer as it was
    // emits nothing.
    const bool hadTimer = hasTimer();
    m_timer.stop();
    // Runs also when the reminder is disabled, so that reminders still pending on the desktop are
    // cleared.
    reschedule();
    if (reminderPreferences().enabled()) {
        armTimer();
        // The values are passed as parameters, not captured: a coroutine keeps its parameters in
        // its own frame, while captures would be gone with this temporary lambda at the first
        // wait.
        [](QPointer<InactivityReminderService> self, bool request) -> QCoro::Task<> {
            co_await self->refreshAuthorization(request);
            if (self)
                self->reschedule();
        }(this, requestPermission);
    }
    if (hadTimer != hasTimer())
        emit timerChanged();
}

void InactivityReminderService::armTimer()
{
    const QTime time = AppClock::now().toLocalTime().time();
    const int intoMinuteMs = time.second() * 1000 + time.msec();
    // At 08:29:12.300 this waits 60000 - 12300 + 500 = 48200 ms and fires at 08:30:00.500. A shot
    // that comes early, at 08:29:59.900, waits another 600 ms and still reaches 08:30.
    m_timer.start(60 * 1000 - intoMinuteMs + tickOffsetMs);
}

QCoro::Task<> InactivityReminderService::tick()
{
    const QPointer<InactivityReminderService> self(this);
    co_await checkForReminder(AppClock::now());
    if (self)
        reschedule();
}

QCoro::Task<> InactivityReminderService::checkForReminder(QDateTime now)
{
    const QPointer<InactivityReminderService> self(this);
    // Comes before the due check, which then finds today already marked if a scheduled reminder
    // covered it.
    markDeliveredScheduledReminder(now);
    // A tick that arrives while an earlier check still waits for the desktop does nothing.
    if (m_checking || !isReminderDue(now))
        co_return;
    setChecking(true);
    const QUuid profile = m_app.activeProfileID();
    co_await refreshAuthorization(false);
    if (!self)
        co_return;
    // The wait may have let the user switch profiles, start an entry or disable the reminder, so
    // everything is tested again, with the same `now` so that a slow answer does not miss the
    // minute.
    if (m_app.activeProfileID() == profile && m_authorization == ReminderAuthorization::authorized
        && isReminderDue(now)) {
        // Marked first: a failed delivery still counts, so the day is never reminded twice.
        reminderPreferences().setLastReminderDay(dayKey(now));
        try {
            co_await m_notifications->deliverReminder();
        } catch (const AppError &error) {
            qCCritical(Log::notifications()).noquote()
                << QStringLiteral("Inactivity reminder delivery failed: %1").arg(error.logDescription());
        }
        if (!self)
            co_return;
    }
    setChecking(false);
}

bool InactivityReminderService::isReminderDue(const QDateTime &now) const
{
    // Only the exact minute counts; an earlier one is not made up later. The store is queried only
    // when it matches.
    return minutesSinceMidnight(now) == reminderPreferences().minutes() && shouldRemind(now);
}

bool InactivityReminderService::shouldRemind(const QDateTime &now) const
{
    const InactivityReminderPreferences &reminder = reminderPreferences();
    const QString today = dayKey(now);
    if (!reminder.enabled() || reminder.lastReminderDay() == today)
        return false;
    if (m_app.prefs().hiddenWeekdays().contains(storedWeekdayFromQt(now.toLocalTime().date().dayOfWeek())))
        return false;
    // The empty stand-in says nothing of what the profile's file holds for today.
    if (m_app.storeIsStandIn())
        return false;
    try {
        StoreContext &context = m_app.store().context();
        if (!context.fetch<StoredEntry>(FetchDescriptor(field("spentDate") == today, {}, 1)).empty())
            return false;
        // A timer started before midnight may carry yesterday's date, so the query by day alone
        // would not find it.
        if (!context.fetch<StoredEntry>(FetchDescriptor(StoredEntry::runningPredicate(), {}, 1)).empty())
            return false;
        const auto daysOff = context.fetch<StoredDayOff>(FetchDescriptor(field("date") == today));
        if (daysOff.empty())
            return true;
        qint64 timeOff = 0;
        // The longest record counts, not the sum: 14400 s and 7200 s give 14400 s off. A record
        // without seconds counts as 0.
        for (const auto &dayOff : daysOff)
            timeOff = std::max(timeOff, dayOff->secondsOff().value_or(0));
        const Preferences &prefs = m_app.prefs();
        // Strictly greater: with a goal of 28800 s, 14400 s off still leaves work to remind of,
        // while 28800 s off does not.
        return GoalMath::dailyGoalSeconds(prefs.weeklyGoalHours(), prefs.workDaysPerWeek()) > double(timeOff);
    } catch (const AppError &error) {
        qCCritical(Log::notifications()).noquote()
            << QStringLiteral("Checking records for an inactivity reminder failed: %1").arg(error.logDescription());
        // Records that cannot be read give no ground to say that nothing was recorded.
        return false;
    }
}

QCoro::Task<> InactivityReminderService::refreshAuthorization(bool request)
{
    const QPointer<InactivityReminderService> self(this);
    const ReminderAuthorization status = co_await m_notifications->authorizationStatus();
    if (!self)
        co_return;
    setAuthorization(status);
    // The user is asked only on request, while the reminder is enabled, before any answer exists
    // and with no other question open. The preference is read after the wait, so a reminder
    // disabled meanwhile asks nothing.
    if (!request || !reminderPreferences().enabled() || m_authorization != ReminderAuthorization::notDetermined
        || m_requestingPermission)
        co_return;
    setRequestingPermission(true);
    if (!m_testMode) {
        try {
            co_await m_notifications->requestAuthorization();
        } catch (const AppError &error) {
            qCCritical(Log::notifications()).noquote()
                << QStringLiteral("Requesting reminder permission failed: %1").arg(error.logDescription());
        }
        if (!self)
            co_return;
    }
    // The status is read again whether the request was granted, refused or failed, so the
    // desktop's own state decides.
    const ReminderAuthorization answered = co_await m_notifications->authorizationStatus();
    if (!self)
        co_return;
    setAuthorization(answered);
    // The pass this starts refreshes without requesting, so it cannot open another question.
    reschedule();
    setRequestingPermission(false);
}

void InactivityReminderService::setChecking(bool checking)
{
    if (checking == m_checking)
        return;
    m_checking = checking;
    emit checkingChanged();
}

void InactivityReminderService::setRequestingPermission(bool requesting)
{
    if (requesting == m_requestingPermission)
        return;
    m_requestingPermission = requesting;
    emit requestingPermissionChanged();
}

// The status is refreshed at least once per tick; only a real change is announced, and the new
// value is stored first so that listeners read it.
void InactivityReminderService::setAuthorization(ReminderAuthorization authorization)
{
    if (authorization == m_authorization)
        return;
    m_authorization = authorization;
    emit authorizationChanged();
}
