#include "MonthData.h"

#include "model/StoredDayOff.h"
#include "model/StoredEntry.h"
#include "time/DayKey.h"

#include <QSet>

QHash<QString, double> MonthData::trackedSecondsByDayKey(const QDateTime &now) const
{
    QSet<QString> keys;
    for (const QDateTime &day : month.days())
        keys.insert(dayKey(day));
    QHash<QString, double> result;
    for (const auto &entry : entries) {
        if (keys.contains(entry->spentDate()))
            result[entry->spentDate()] += entry->elapsedSeconds(now);
    }
    return result;
}

QHash<QString, double> MonthData::timeOffSecondsByDayKey() const
{
    QHash<QString, double> result;
    for (const auto &dayOff : daysOff) {
        const double amount = dayOff->secondsOff() ? double(*dayOff->secondsOff()) : 0.0;
        double &slot = result[dayOff->date()];
        slot = std::max(slot, amount);
    }
    return result;
}
