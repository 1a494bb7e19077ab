#pragma once

#include <QDate>
#include <QDateTime>
#include <memory>
#include <vector>

class StoredEntry;

// The days an entry's time counts on, so every total counts each second once. A stopped entry
// counts wholly on its stored day. A running one counts on the days it ran, each part on the day
// stopping it now would file it under: a timer left running since Friday counts Friday's evening on
// Friday and this morning today, and one typed after midnight with a start before it counts those
// minutes on the day before.

// The entry's seconds on the local day `day` at `now`.
double secondsOnDay(const StoredEntry &entry, QDate day, const QDateTime &now);
// The entry's seconds on its own stored day.
double secondsOnStoredDay(const StoredEntry &entry, const QDateTime &now);
// What the running entries among `running` add to the local days from `first` up to, not including,
// `end` beside the entries stored under those days: each one's time on those days other than its
// own stored day. Every figure that adds up a day's stored entries adds this too, for every timer
// running (a sync pull can bring one beside the user's), wherever it is stored.
double runningSecondsFiledElsewhere(const std::vector<std::shared_ptr<StoredEntry>> &running, QDate first, QDate end,
                                    const QDateTime &now);
