#include "HarvestReconciliationDates.h"

#include "HarvestDates.h"
#include "HarvestSyncError.h"

#include "time/DayKey.h"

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
    const auto date = localDateFromDayKey(day);
    if (!date)
        return std::nullopt;
    return harvestDate(dayKey(date->addDays(1)), time, zone);
}

QString HarvestReconciliationDates::validatedDay(const HarvestTimeEntry &entry, const QTimeZone &zone)
{
    using Case = HarvestSyncError::Case;
    const auto date = localDateFromDayKey(entry.spentDate);
    if (!date || dayKey(*date) != entry.spentDate)
        throw HarvestSyncError(Case::invalidSpentDate);
    if (!timestamp(entry.updatedAt))
        throw HarvestSyncError(Case::invalidUpdatedAt);
    if (entry.startedTime && !clockTime(entry.spentDate, entry.startedTime, zone))
        throw HarvestSyncError(Case::invalidTime);
    if (entry.endedTime && !clockTime(entry.spentDate, entry.endedTime, zone))
        throw HarvestSyncError(Case::invalidTime);
    if (entry.timerStartedAt && !timestamp(entry.timerStartedAt))
        throw HarvestSyncError(Case::invalidTime);
    return entry.spentDate;
}
