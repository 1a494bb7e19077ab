#pragma once

#include <QDateTime>
#include <optional>

// The start and end of an entry from its day and the two times given for it, in the local time
// zone, to the minute. A time that lies on the day is the instant it is (now, a typed time already
// read on the day); a time of another day counts by its clock time on the day, unless it is kept.
// An end before the start lies at the next time the clock shows it (later in a repeated hour, else
// on the next day), so 22:00 to 01:00 lasts three hours wherever it was typed.
struct EntryTimeRange {
    // A time as a caller hands it over; a kept one (a stored time the user did not change) stays
    // the instant it is, whichever day it lies on.
    struct Time {
        QDateTime instant;
        bool kept = false;
    };

    QDateTime startedAt;
    // None for a running entry.
    std::optional<QDateTime> endedAt;

    // `day` is any instant on the day.
    EntryTimeRange(const QDateTime &day, const QDateTime &start, const std::optional<QDateTime> &end);
    EntryTimeRange(const QDateTime &day, const Time &start, const std::optional<Time> &end);
};
