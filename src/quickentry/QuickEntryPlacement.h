#pragma once

#include "QuickEntryParser.h"

#include <QDateTime>
#include <optional>

// Where the time of a typed line lands when it is saved: its instants, the day it is stored under
// and whether the preview has to name that day. The preview and the save read the same placement,
// so what is saved is what was shown.
//
// Known instants ("now", a length ending now) stay as they are, on whatever day they lie; a start
// typed before "now" is the last time the clock showed it. Clock times go on the selected day. On
// today, clock times that would lie in the future go to the pass of a repeated hour, or to the day
// before, that lies nearer to now ("22:30-0:15" typed at 00:25 is last night).
struct QuickEntryPlacement {
    // The start of the day the entry is stored under: the start's day for a finished entry, the
    // selected day for a timer (a timer runs on today).
    QDateTime day;
    QDateTime startedAt;
    // None for a timer.
    std::optional<QDateTime> endedAt;
    // The start lies on another day than the selected one, or later than now.
    bool namesDay = false;

    // `selectedDay` is any instant on the selected day; a line without a start starts at `now`.
    static QuickEntryPlacement of(const QuickEntryParser::Result &entry, const QDateTime &selectedDay,
                                  const QDateTime &now);
};
