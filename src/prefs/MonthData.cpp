/*
 * Adds up a month's records by day key for the month grid.
 */
#include "MonthData.h"

#include "DayKey.h"

#include <QSet>
#include <algorithm>

QHash<QString, double> MonthData::trackedSecondsByDayKey(const QDateTime &now) const
{
    QSet<QString> keys;
    for (const QDateTime &day : month.days())
        keys.insert(dayKey(day));
    QHash<QString, double> result;
    for (const auto &entry : entries) {
        const QString key = entry->spentDate();
        // Both sides are texts, so spentDate() must have the format dayKey() produces to match.
        if (keys.contains(key))
            result[key] += entry->elapsedSeconds(now);
    }
    return result;
}

QHash<QString, double> MonthData::timeOffSecondsByDayKey() const
{
    QHash<QString, double> result;
    for (const auto &dayOff : daysOff) {
        const double seconds = double(dayOff->secondsOff().value_or(0));
        // A new key starts at 0, so a record without an amount still leaves an entry of 0.
        double &value = result[dayOff->date()];
        value = std::max(value, seconds);
    }
    return result;
}
