/*
 * Answers per-day questions about a week's records by comparing day keys, the text form of a date,
 * instead of times. The lookups turn the given moment into a key and scan the lists in order; the
 * tracked totals go the other way, from stored keys back to dates. Results are not cached, so each
 * call reads the records as they are then.
 */
#include "WeekData.h"

#include "DayKey.h"

#include <algorithm>

WeekData::WeekData(const Week &w) : week(w) {}

WeekData::WeekData(const Week &w, QList<std::shared_ptr<StoredEntry>> weekEntries,
                   QList<std::shared_ptr<StoredBreak>> weekBreaks, QList<std::shared_ptr<StoredDayOff>> weekDaysOff)
    : week(w), entries(std::move(weekEntries)), breaks(std::move(weekBreaks)), daysOff(std::move(weekDaysOff))
{
}

QList<std::shared_ptr<StoredEntry>> WeekData::entriesOn(const QDateTime &day) const
{
    const QString key = dayKey(day);
    QList<std::shared_ptr<StoredEntry>> result;
    for (const auto &entry : entries) {
        if (entry->spentDate() == key)
            result.append(entry);
    }
    return result;
}

QList<std::shared_ptr<StoredBreak>> WeekData::breaksOn(const QDateTime &day) const
{
    const QString key = dayKey(day);
    QList<std::shared_ptr<StoredBreak>> result;
    for (const auto &breakRecord : breaks) {
        if (breakRecord->spentDate() == key)
            result.append(breakRecord);
    }
    return result;
}

bool WeekData::hasDayOff(const QDateTime &day) const
{
    const QString key = dayKey(day);
    return std::any_of(daysOff.cbegin(), daysOff.cend(),
                       [&key](const auto &dayOff) { return dayOff->date() == key; });
}

double WeekData::timeOffSeconds(const QDateTime &day) const
{
    const QString key = dayKey(day);
    // Stays empty until a matching record has an amount, so records without one are skipped.
    // Amounts of 3600, none and 7200 on one day give 7200.
    std::optional<double> largest;
    for (const auto &dayOff : daysOff) {
        const auto seconds = dayOff->secondsOff();
        if (dayOff->date() == key && seconds && (!largest || double(*seconds) > *largest))
            largest = double(*seconds);
    }
    // A negative amount would raise the day's goal; it counts as no time off.
    return std::max(0.0, largest.value_or(0));
}

DaySeconds WeekData::trackedSecondsByDay(const QDateTime &now) const
{
    // Group by the stored text first, so each distinct day key is parsed once.
    QHash<QString, double> byKey;
    for (const auto &entry : entries)
        byKey[entry->spentDate()] += entry->elapsedSeconds(now);
    DaySeconds result;
    for (auto it = byKey.cbegin(); it != byKey.cend(); ++it) {
        // Entries whose key does not parse are left out of the totals. Adding instead of assigning
        // keeps both sums if two keys parse to the same day.
        if (const auto day = dateFromDayKey(it.key()))
            result[*day] += it.value();
    }
    return result;
}
