/*
 * Reads the date texts of a pulled entry and chooses between local and remote times where both
 * exist. The readers return no value for text that does not parse, while validatedDay() applies
 * them to a whole entry and throws at the first failure. The functions are static and keep no
 * state; runningStart() takes the current time from its caller.
 */
#include "HarvestReconciliationDates.h"

#include "HarvestDates.h"
#include "HarvestSyncError.h"

#include "time/DayKey.h"

#include <algorithm>
#include <cmath>

std::optional<QDateTime> HarvestReconciliationDates::timestamp(const std::optional<QString> &text)
{
    return parseHarvestTimestamp(text);
}

std::optional<QDateTime> HarvestReconciliationDates::clockTime(const QString &day, const std::optional<QString> &time,
                                                               const QTimeZone &zone)
{
    return harvestDate(day, time, zone);
}

std::optional<QDateTime> HarvestReconciliationDates::clockTimeNextDay(const QString &day,
                                                                      const std::optional<QString> &time,
                                                                      const QTimeZone &zone)
{
    // Adds a calendar day, not 24 hours, so the clock time holds across a daylight saving change.
    const auto date = localDateFromDayKey(day);
    if (!date)
        return std::nullopt;
    return harvestDate(dayKey(date->addDays(1)), time, zone);
}

std::optional<QDateTime> HarvestReconciliationDates::runningStart(const HarvestTimeEntry &remote,
                                                                  const std::optional<QDateTime> &start,
                                                                  const std::optional<QDateTime> &localRunningStart,
                                                                  const QDateTime &now)
{
    const auto timerStart = timestamp(remote.timerStartedAt);
    if (!timerStart)
        return start;
    // Harvest's clock times name a minute and its hours a hundredth of an hour.
    constexpr qint64 minuteMSecs = 60'000;
    constexpr double hundredthOfHourSeconds = 36;
    const auto &local = localRunningStart;
    // With a start of 9:00, a local start of 9:00:40 and a timer start of 11:00, the local start
    // lies 40 seconds into the same minute and counts as the same timer.
    const bool sameTimer =
        local && start && *local < *timerStart && *start <= *local && start->msecsTo(*local) < minuteMSecs;
    if (!sameTimer)
        return timerStart;
    // If that timer is read at 12:00:40 it has run 10800 seconds, so 10836 are allowed: 3.00 hours
    // keep the local start, 3.02 hours (10872) give the timer start.
    const bool hoursAgree =
        std::isfinite(remote.hours) && remote.hours * 3600 <= double(local->secsTo(now)) + hundredthOfHourSeconds;
    return hoursAgree ? local : timerStart;
}

// An invalid local time yields the remote one; otherwise the earlier of the two wins.
QDateTime HarvestReconciliationDates::madeAt(const QDateTime &localCreatedAt, const QDateTime &remoteCreatedAt)
{
    // One made on Harvest and pulled here since has the later local time, the pull's.
    return localCreatedAt.isValid() ? std::min(localCreatedAt, remoteCreatedAt) : remoteCreatedAt;
}

QString HarvestReconciliationDates::validatedDay(const HarvestTimeEntry &entry, const QTimeZone &zone)
{
    using Case = HarvestSyncError::Case;
    const auto date = localDateFromDayKey(entry.spentDate);
    // Writing the date back and comparing rejects text that reads as a day but is not in canonical
    // form.
    if (!date || dayKey(*date) != entry.spentDate)
        throw HarvestSyncError(Case::invalidSpentDate);
    if (!timestamp(entry.updatedAt))
        throw HarvestSyncError(Case::invalidUpdatedAt);
    // A missing time is accepted; one that is present must read.
    if (entry.startedTime && !clockTime(entry.spentDate, entry.startedTime, zone))
        throw HarvestSyncError(Case::invalidTime);
    if (entry.endedTime && !clockTime(entry.spentDate, entry.endedTime, zone))
        throw HarvestSyncError(Case::invalidTime);
    if (entry.timerStartedAt && !timestamp(entry.timerStartedAt))
        throw HarvestSyncError(Case::invalidTime);
    return entry.spentDate;
}
