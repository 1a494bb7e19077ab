#include "TodayListedEntries.h"

#include "AppModel.h"
#include "EntryDaySeconds.h"
#include "StoreCaches.h"
#include "model/StoredEntry.h"
#include "time/AppClock.h"
#include "time/DayKey.h"
#include "time/LocalCalendar.h"

std::shared_ptr<StoredEntry> runningEntryListedElsewhere(AppModel &app, const QDateTime &day)
{
    const auto &running = app.caches().runningEntry();
    if (running && LocalCalendar::localDate(day) == LocalCalendar::localDate(AppClock::now())
        && running->spentDate() != dayKey(day))
        return running;
    return nullptr;
}

std::vector<std::shared_ptr<StoredEntry>> todayListedEntries(AppModel &app)
{
    std::vector<std::shared_ptr<StoredEntry>> entries = app.caches().todayEntries();
    if (auto running = runningEntryListedElsewhere(app, AppClock::now()))
        entries.push_back(std::move(running));
    return entries;
}

double trackedSecondsToday(AppModel &app)
{
    double total = 0;
    const QDate today = LocalCalendar::localDate(AppClock::now());
    for (const auto &entry : todayListedEntries(app))
        total += secondsOnDay(*entry, today, app.now());
    return total;
}
