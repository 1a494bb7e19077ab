#pragma once

#include <QDate>
#include <QDateTime>

class StoredEntry;

// The days an entry's time counts on, so every total counts each second once. A stopped entry
// counts wholly on its stored day. A running one counts from its start on its home day (its stored
// day, or today when it is stored under a later day, as after a trip west) up to that day's end,
// then, day by day, on the days it runs on: a timer left running since Friday counts Friday's
// evening on Friday and this morning today, never its whole run on both.

// The entry's seconds on the local day `day` at `now`.
double secondsOnDay(const StoredEntry &entry, QDate day, const QDateTime &now);
// The entry's seconds on its own stored day.
double secondsOnStoredDay(const StoredEntry &entry, const QDateTime &now);
// A running entry's seconds on the local days from `first` up to, not including, `end`; 0 for
// any other entry.
double runningSecondsInDays(const StoredEntry &entry, QDate first, QDate end, const QDateTime &now);
