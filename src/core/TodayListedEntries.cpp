/*
 * Works out which entries count as today's and how long they ran. The cached entries of today come
 * first, then the running ones stored under another day are appended, and the total walks that
 * same combined list. Days are compared as local dates and stored day keys, so the outcome depends
 * on the clock at the moment of the call.
 */
#include "TodayListedEntries.h"

#include "AppModel.h"
#include "EntryDaySeconds.h"
#include "StoreCaches.h"
#include "model/StoredEntry.h"
#include "time/AppClock.h"
#include "time/DayKey.h"
#include "time/LocalCalendar.h"

std::vector<std::shared_ptr<StoredEntry>> runningEntriesListedElsewhere(AppModel &app, const QDateTime &day)
{
    std::vector<std::shared_ptr<StoredEntry>> listed;
    const QDate date = LocalCalendar::localDate(day);
    const bool today = date == LocalCalendar::localDate(AppClock::now());
    for (const auto &running : app.caches().runningEntries()) {
        // Today it is what happens now; any other day lists it where it ran, as it lists a part the
        // clock carried over midnight.
        if (running->spentDate() != dayKey(day) && (today || secondsOnDay(*running, date, app.now()) > 0))
            listed.push_back(running);
    }
    return listed;
}

std::vector<std::shared_ptr<StoredEntry>> todayListedEntries(AppModel &app)
{
    std::vector<std::shared_ptr<StoredEntry>> entries = app.caches().todayEntries();
    const auto running = runningEntriesListedElsewhere(app, AppClock::now());
    // No entry appears twice, because the running ones stored under today's key were already left
    // out.
    entries.insert(entries.end(), running.begin(), running.end());
    return entries;
}

double trackedSecondsToday(AppModel &app)
{
    double total = 0;
    const QDate today = LocalCalendar::localDate(AppClock::now());
    // A timer started at 23:00 yesterday and still running at 01:00 adds 3600 seconds here, not
    // 7200.
    for (const auto &entry : todayListedEntries(app))
        total += secondsOnDay(*entry, today, app.now());
    return total;
}
