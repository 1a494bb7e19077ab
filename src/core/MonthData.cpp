/*
 * Adds up a month's entries and days off per day key. Tracked time takes two passes: each entry on
 * its own stored day, then the running timers' time on their other days, so the passes do not
 * overlap.
 */
#include "MonthData.h"

#include "EntryDaySeconds.h"
#include "model/StoredDayOff.h"
#include "model/StoredEntry.h"
#include "time/DayKey.h"
#include "time/LocalCalendar.h"

#include <QSet>

QHash<QString, double> MonthData::trackedSecondsByDayKey(const QDateTime &now,
                                                         const std::vector<std::shared_ptr<StoredEntry>> &running) const
{
    QSet<QString> keys;
    for (const QDateTime &day : month.days())
        keys.insert(dayKey(day));
    QHash<QString, double> result;
    for (const auto &entry : entries) {
        if (keys.contains(entry->spentDate()))
            result[entry->spentDate()] += secondsOnStoredDay(*entry, now);
    }
    if (running.empty())
        return result;
    for (const QDateTime &day : month.days()) {
        const QDate date = LocalCalendar::localDate(day);
        // A range of one day yields that day's share alone, and the test for more than zero keeps
        // days without time from gaining a key.
        if (const double seconds = runningSecondsFiledElsewhere(running, date, date.addDays(1), now); seconds > 0)
            result[dayKey(day)] += seconds;
    }
    return result;
}

QHash<QString, double> MonthData::timeOffSecondsByDayKey() const
{
    QHash<QString, double> result;
    for (const auto &dayOff : daysOff) {
        const double amount = dayOff->secondsOff() ? double(*dayOff->secondsOff()) : 0.0;
        // A new key starts at 0. Days off of 14400 and 28800 seconds on one date give 28800, not
        // their sum.
        double &slot = result[dayOff->date()];
        slot = std::max(slot, amount);
    }
    return result;
}
