/*
 * Answers per-day questions about a fetched week: its entries, breaks, days off and tracked time.
 * Each query turns the given day into its key and scans the vectors for records stored under that
 * key, so no index has to be kept in step with them. Nothing here changes the records.
 */
#include "WeekData.h"

#include "EntryDaySeconds.h"
#include "model/StoredBreak.h"
#include "model/StoredDayOff.h"
#include "model/StoredEntry.h"
#include "time/DayKey.h"

namespace {

// The records whose stored day key is the day's, in their order.
template <typename Record>
std::vector<std::shared_ptr<Record>> recordsOn(const std::vector<std::shared_ptr<Record>> &records,
                                               const QDateTime &day)
{
    const QString key = dayKey(day);
    std::vector<std::shared_ptr<Record>> result;
    for (const auto &record : records) {
        if (record->spentDate() == key)
            result.push_back(record);
    }
    return result;
}

} // namespace

std::vector<std::shared_ptr<StoredEntry>> WeekData::entriesOn(const QDateTime &day) const
{
    return recordsOn(entries, day);
}

std::vector<std::shared_ptr<StoredBreak>> WeekData::breaksOn(const QDateTime &day) const
{
    return recordsOn(breaks, day);
}

bool WeekData::hasDayOff(const QDateTime &day) const
{
    const QString key = dayKey(day);
    for (const auto &dayOff : daysOff) {
        if (dayOff->date() == key)
            return true;
    }
    return false;
}

double WeekData::timeOffSeconds(const QDateTime &day) const
{
    const QString key = dayKey(day);
    // Days off of 14400 and 28800 seconds give 28800. A day off without an amount leaves 0, so 0
    // does not mean the day has none; hasDayOff tells that.
    double largest = 0;
    for (const auto &dayOff : daysOff) {
        if (dayOff->date() == key && dayOff->secondsOff())
            largest = std::max(largest, double(*dayOff->secondsOff()));
    }
    return largest;
}

QHash<QDateTime, double> WeekData::trackedSecondsByDay(const QDateTime &now) const
{
    QHash<QString, double> byKey;
    for (const auto &entry : entries)
        byKey[entry->spentDate()] += secondsOnStoredDay(*entry, now);
    QHash<QDateTime, double> result;
    // Totals are gathered by key first, so each key is parsed once. A key that does not parse as a
    // date drops out together with its seconds.
    for (auto it = byKey.cbegin(); it != byKey.cend(); ++it) {
        if (const auto day = dateFromDayKey(it.key()))
            result[*day] += it.value();
    }
    return result;
}
