/*
 * Sums an entry's seconds, treating running entries differently from the rest.
 */
#include "EntriesOnDays.h"

#include "core/EntryDaySeconds.h"
#include "model/StoredEntry.h"

EntriesOnDays::EntriesOnDays(QList<QDate> days, std::vector<std::shared_ptr<StoredEntry>> entries)
    : std::vector<std::shared_ptr<StoredEntry>>(std::move(entries)), m_days(std::move(days))
{
}

double EntriesOnDays::secondsOf(const StoredEntry &entry, const QDateTime &now) const
{
    // An entry that is not running ignores m_days; a running one gives 0 when no days are set.
    if (!entry.isRunning())
        return secondsOnStoredDay(entry, now);
    double seconds = 0;
    for (const QDate &day : m_days)
        seconds += secondsOnDay(entry, day, now);
    return seconds;
}
