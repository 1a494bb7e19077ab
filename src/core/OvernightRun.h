#pragma once

#include <QDateTime>
#include <optional>

class StoredEntry;

// Where a timer found running from an earlier day (at launch, or at a switch into its profile)
// began to run with nobody there: at the midnight after the day it was made, never before it was
// made. A timer typed at 06:00 with a start at 23:00 last night was made today: it runs attended
// until tonight. A timer whose day key names another day than this clock gives it (made in another
// time zone) belongs to the earlier day its key names, or to the later one it is filed under.
// Never before `lastSeen` either, the moment the application last saw the user in the timer's
// profile (a switch that left it, a quit), which matters after a move between time zones. None when
// the timer was made today (by this clock) or has no start.
std::optional<QDateTime> overnightAwayStart(const StoredEntry &running, const QDateTime &now,
                                            const QDateTime &lastSeen = {});
