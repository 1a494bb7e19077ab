// The scheduling side of the inactivity reminder: one schedule loop serves every request, and each
// pass brings the desktop's scheduled reminders and the stored list in step.
#include "InactivityReminderService.h"

#include "core/AppModel.h"
#include "platform/SignalWait.h"
#include "prefs/Log.h"
#include "prefs/Preferences.h"
#include "time/AppClock.h"
#include "time/DayKey.h"

#include <QDeadlineTimer>
#include <QPointer>

void InactivityReminderService::reschedule()
{
    if (m_testMode)
        return;
    ++m_scheduleRevision;
    emit scheduleRevisionChanged();
    if (m_scheduling)
        return;
    // Set before the loop starts, so a caller can wait for it as soon as this returns.
    setScheduling(true);
    runScheduleLoop();
}

QCoro::Task<bool> InactivityReminderService::finishScheduling(std::chrono::milliseconds limit)
{
    const QPointer<InactivityReminderService> self(this);
    reschedule();
    const QDeadlineTimer deadline(limit);
    while (self && self->m_scheduling) {
        const auto remaining =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline.remainingTimeAsDuration());
        if (remaining.count() <= 0)
            co_return false;
        co_await SignalWait(this, &InactivityReminderService::schedulingChanged, remaining);
    }
    co_return true;
}

QCoro::Task<> InactivityReminderService::runScheduleLoop()
{
    const QPointer<InactivityReminderService> self(this);
    int revision = 0;
    do {
        revision = m_scheduleRevision;
        co_await runSchedulingPass(AppClock::now());
        if (!self)
            co_return;
    } while (revision != m_scheduleRevision);
    setScheduling(false);
}

QCoro::Task<> InactivityReminderService::runSchedulingPass(QDateTime now)
{
    const QPointer<InactivityReminderService> self(this);
    markDeliveredScheduledReminder(now);
    co_await refreshAuthorization(false);
    if (!self)
        co_return;
    // No reminder is scheduled ahead: every pass clears what an earlier version left pending.
    const QList<ScheduledInactivityReminder> wanted;
    try {
        co_await m_notifications->replaceScheduledReminders(wanted);
        if (!self)
            co_return;
        // Written only when it changes: a pass runs every minute.
        if (ScheduledInactivityReminder::readScheduled() != wanted)
            ScheduledInactivityReminder::writeScheduled(wanted);
        setSchedulingFailed(false);
    } catch (const AppError &error) {
        if (!self)
            co_return;
        setSchedulingFailed(true);
        qCCritical(Log::notifications()).noquote()
            << QStringLiteral("Scheduling inactivity reminders failed: %1").arg(error.logDescription());
    }
}

void InactivityReminderService::markDeliveredScheduledReminder(const QDateTime &now)
{
    InactivityReminderPreferences &reminder = reminderPreferences();
    const QString today = dayKey(now);
    if (reminder.lastReminderDay() == today)
        return;
    const QUuid profile = m_app.activeProfileID();
    for (const ScheduledInactivityReminder &scheduled : ScheduledInactivityReminder::readScheduled()) {
        if (scheduled.profileID == profile && scheduled.date <= now && dayKey(scheduled.date) == today
            && minutesSinceMidnight(scheduled.date) == reminder.minutes()) {
            reminder.setLastReminderDay(today);
            return;
        }
    }
}

void InactivityReminderService::setScheduling(bool scheduling)
{
    if (scheduling == m_scheduling)
        return;
    m_scheduling = scheduling;
    emit schedulingChanged();
}

void InactivityReminderService::setSchedulingFailed(bool failed)
{
    if (failed == m_schedulingFailed)
        return;
    m_schedulingFailed = failed;
    emit schedulingFailedChanged();
}
