#pragma once

#include <QDateTime>
#include <memory>
#include <vector>

class AppModel;
class StoredEntry;

// Today as today's rows list it. A running entry is what happens now, so today lists it also while
// it is stored under another day (left running past midnight, started in another time zone, or
// brought by a sync pull from another device); every "today" figure counts what the rows list.

// The running entries stored under another day that `day` lists: when it is today, all of them; else
// those that ran on it.
std::vector<std::shared_ptr<StoredEntry>> runningEntriesListedElsewhere(AppModel &app, const QDateTime &day);
// The entries stored under today, then the running entries listed there from another day.
std::vector<std::shared_ptr<StoredEntry>> todayListedEntries(AppModel &app);
// Their tracked seconds at the model's now; a running entry from another day counts only today's part.
double trackedSecondsToday(AppModel &app);
