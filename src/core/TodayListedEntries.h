#pragma once

#include <QDateTime>
#include <memory>
#include <vector>

class AppModel;
class StoredEntry;

// Today as today's rows list it. The running entry is what happens now, so today lists it also
// while it is stored under another day (left running past midnight, or started in another time
// zone); every "today" figure counts what the rows list.

// The running entry when `day` is today and the entry is stored under another day; else none.
std::shared_ptr<StoredEntry> runningEntryListedElsewhere(AppModel &app, const QDateTime &day);
// The entries stored under today, then the running entry listed there from another day.
std::vector<std::shared_ptr<StoredEntry>> todayListedEntries(AppModel &app);
// Their tracked seconds at the model's now; a running entry from another day counts only today's part.
double trackedSecondsToday(AppModel &app);
