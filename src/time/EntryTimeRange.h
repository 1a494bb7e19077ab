#pragma once

#include <QDateTime>
#include <optional>

// The start and end of an entry typed as a day and two clock times, in the local time zone. The
// clock times keep hours and minutes only; an end before the start lies on the next day, so
// 22:00 to 01:00 lasts three hours wherever it was typed.
struct EntryTimeRange {
    QDateTime startedAt;
    // None for a running entry.
    std::optional<QDateTime> endedAt;

    // `day` is any instant on the day; only the clock times of `start` and `end` count.
    EntryTimeRange(const QDateTime &day, const QDateTime &start, const std::optional<QDateTime> &end);
};
