/*
 * Works out how much of an entry's time belongs to a day: a stopped entry's elapsed time goes to
 * its stored day as a whole, a running one's is cut up by dayParts(). The stored-day share and the
 * share filed elsewhere complement each other, so a caller can add both without counting a second
 * twice.
 */
#include "EntryDaySeconds.h"

#include "DayFiling.h"
#include "model/StoredEntry.h"
#include "time/DayKey.h"

double secondsOnDay(const StoredEntry &entry, QDate day, const QDateTime &now)
{
    if (!entry.isRunning()) {
        const auto stored = localDateFromDayKey(entry.spentDate());
        return stored && *stored == day ? entry.elapsedSeconds(now) : 0.0;
    }
    const QString key = dayKey(day);
    double seconds = 0;
    for (const DayPart &part : dayParts(entry, now)) {
        if (part.day == key)
            seconds += double(part.span.start.msecsTo(part.span.end)) / 1000.0;
    }
    return seconds;
}

double secondsOnStoredDay(const StoredEntry &entry, const QDateTime &now)
{
    const auto stored = localDateFromDayKey(entry.spentDate());
    // An unreadable day key still counts a stopped entry where the caller files it.
    if (!stored)
        return entry.isRunning() ? 0.0 : entry.elapsedSeconds(now);
    return secondsOnDay(entry, *stored, now);
}

double runningSecondsFiledElsewhere(const std::vector<std::shared_ptr<StoredEntry>> &running, QDate first, QDate end,
                                    const QDateTime &now)
{
    double total = 0;
    for (const auto &entry : running) {
        if (!entry->isRunning())
            continue;
        const auto stored = localDateFromDayKey(entry->spentDate());
        for (QDate day = first; day < end; day = day.addDays(1)) {
            // An unreadable stored day equals no date, so every day in the range is added;
            // secondsOnStoredDay() returns 0 for such a running entry, which keeps the sum single.
            if (day != stored)
                total += secondsOnDay(*entry, day, now);
        }
    }
    return total;
}
