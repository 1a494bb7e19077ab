#pragma once

#include <QDateTime>
#include <optional>

class StoredEntry;

// Where a timer found running from an earlier day (at launch, or at a switch into its profile)
// began to run with nobody there: at the midnight after the day it started, or later, at `lastSeen`,
// the last moment the application noticed the user at work in the timer's profile. Neither the
// hour it was typed nor the day it was made moves that midnight: a timer typed at 00:20 with a start
// at 23:50 ran attended only as long as the user was seen. A timer filed under an earlier day than
// it started on here was made in another time zone, where that day was its own: its midnight is the
// one after that day, never before its start. None when the timer started today (by this clock),
// has no start, or was seen at work until now.
std::optional<QDateTime> overnightAwayStart(const StoredEntry &running, const QDateTime &now,
                                            const QDateTime &lastSeen = {});
