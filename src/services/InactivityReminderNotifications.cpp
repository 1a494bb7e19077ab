/*
 * Turns the service's reminder calls into requests on the desktop's notification center. The
 * immediate reminder goes out under one fixed identifier with no date, while a scheduled one
 * carries its profile and day in its identifier, so a later call finds it again among the center's
 * pending requests with nothing remembered here. Replacing the schedule reads what is pending,
 * removes what is no longer wanted and then adds what is missing; if an addition fails, it takes
 * back the whole schedule. In test mode each operation returns before it touches the center.
 */
#include "InactivityReminderNotifications.h"

#include "platform/LocalizedText.h"
#include "platform/NotificationCenter.h"
#include "prefs/BundleInfo.h"
#include "text/UuidText.h"
#include "time/AppClock.h"
#include "time/DayKey.h"

#include <QSet>
#include <algorithm>

namespace {

// A dated request fires at its minute; the seconds of the reminder's date do not count.
QDateTime toMinute(const QDateTime &date)
{
    // UTC makes dates from different zones comparable: 10:30:42 at UTC+2 becomes 08:30:00 UTC.
    QDateTime minute = date.toUTC();
    minute.setTime(QTime(minute.time().hour(), minute.time().minute()));
    return minute;
}

// Schedules each wanted reminder that is not already pending for the same minute and is still ahead.
QCoro::Task<> scheduleReminders(NotificationCenter *center, QList<ScheduledInactivityReminder> wanted,
                                QList<NotificationRequest> existing)
{
    for (const ScheduledInactivityReminder &reminder : std::as_const(wanted)) {
        const QString identifier = InactivityReminderNotifications::scheduledReminderIdentifier(reminder);
        const QDateTime minute = toMinute(reminder.date);
        const auto pending = std::find_if(existing.cbegin(), existing.cend(), [&](const NotificationRequest &request) {
            return request.identifier == identifier;
        });
        // A request pending under this identifier for another minute, or with no date, does not
        // count as done and is added again with the new minute.
        if (pending != existing.cend() && pending->date && toMinute(*pending->date) == minute)
            continue;
        if (reminder.date <= AppClock::now())
            continue;
        co_await center->add(InactivityReminderNotifications::makeReminderRequest(identifier, minute));
    }
}

} // namespace

// Does not begin with the prefix below, which goes on with ".scheduled.", so replacing the
// schedule leaves an immediate reminder alone.
const QString InactivityReminderNotifications::reminderIdentifier = QStringLiteral("tevra.inactivity-reminder");
const QString InactivityReminderNotifications::scheduledReminderIdentifierPrefix =
    QStringLiteral("tevra.inactivity-reminder.scheduled.");

InactivityReminderNotifications::InactivityReminderNotifications(NotificationCenter *center, bool testMode)
    : m_center(center), m_testMode(testMode)
{
}

QString InactivityReminderNotifications::scheduledReminderIdentifier(const ScheduledInactivityReminder &reminder)
{
    // The time of day is not part of the identifier: a reminder moved from 08:30 to 09:00 on the
    // same day keeps it, and the minute comparison in scheduleReminders is what notices the move.
    return scheduledReminderIdentifierPrefix + uuidUpper(reminder.profileID) + QLatin1Char('.') + dayKey(reminder.date);
}

NotificationRequest InactivityReminderNotifications::makeReminderRequest(const QString &identifier,
                                                                         std::optional<QDateTime> date)
{
    return NotificationRequest{identifier, localizedText(QStringLiteral("reminder.notification.title")),
                               localizedText(QStringLiteral("reminder.notification.body"), {appDisplayName()}), true,
                               std::move(date)};
}

QCoro::Task<ReminderAuthorization> InactivityReminderNotifications::authorizationStatus()
{
    // Must come before any use of the center, which may be null in test mode.
    if (m_testMode)
        co_return ReminderAuthorization::notDetermined;
    const NotificationCenter::Authorization status = co_await m_center->authorizationStatus();
    switch (status) {
    case NotificationCenter::Authorization::notDetermined:
        co_return ReminderAuthorization::notDetermined;
    case NotificationCenter::Authorization::authorized:
        co_return ReminderAuthorization::authorized;
    case NotificationCenter::Authorization::denied:
        // Falls to the return below, which also answers denied for a value outside the three
        // cases.
        break;
    }
    co_return ReminderAuthorization::denied;
}

QCoro::Task<bool> InactivityReminderNotifications::requestAuthorization()
{
    if (m_testMode)
        co_return false;
    co_return co_await m_center->requestAuthorization();
}

QCoro::Task<> InactivityReminderNotifications::deliverReminder()
{
    if (m_testMode)
        co_return;
    co_await m_center->add(makeReminderRequest(reminderIdentifier, std::nullopt));
}

QCoro::Task<> InactivityReminderNotifications::replaceScheduledReminders(QList<ScheduledInactivityReminder> wanted)
{
    if (m_testMode)
        co_return;
    // Only locals after the first wait: this object may be gone by then, the center may not.
    NotificationCenter *center = m_center;
    const QList<NotificationRequest> pending = co_await center->pendingRequests();
    QList<NotificationRequest> existing;
    QStringList existingIDs;
    for (const NotificationRequest &request : pending) {
        // Requests under other identifiers are neither compared nor removed.
        if (request.identifier.startsWith(scheduledReminderIdentifierPrefix)) {
            existing.append(request);
            existingIDs.append(request.identifier);
        }
    }
    QStringList wantedIDs;
    for (const ScheduledInactivityReminder &reminder : std::as_const(wanted))
        wantedIDs.append(scheduledReminderIdentifier(reminder));
    const QSet<QString> wantedSet(wantedIDs.cbegin(), wantedIDs.cend());
    QStringList stale;
    for (const QString &identifier : std::as_const(existingIDs)) {
        // With A and B pending and B and C wanted, only A is stale; B stays if its minute matches,
        // and C is added. An empty wanted list makes all the scheduled reminders stale.
        if (!wantedSet.contains(identifier))
            stale.append(identifier);
    }
    center->removePendingRequests(stale);
    try {
        co_await scheduleReminders(center, wanted, existing);
    } catch (...) {
        // Leave none of this system's scheduled reminders pending: neither the old ones nor the
        // ones this call already added.
        center->removePendingRequests(existingIDs + wantedIDs);
        // Passed on so the caller learns that the schedule was not brought about; the service's
        // scheduling pass turns an AppError into its failed state.
        throw;
    }
}
