#pragma once

#include "QuickEntryParser.h"

#include <QDateTime>
#include <optional>

// Where the time of a typed line lands when it is saved: its instants, the day it is stored under
// and how the preview names that day. The preview and the save read the same placement, so what is
// saved is what was shown.
//
// Known instants ("now", a length ending now) stay as they are, on whatever day they lie; a start
// typed before "now" is the last time the clock showed it. Clock times go on the selected day.
// On today, a range stays there unless it runs over midnight and has not begun by now, when it is
// last night's ("22:30-0:15" typed at 00:10; typed at 23:00 it is tonight's); a timer's start that
// lies ahead is last night's only while that makes a short timer ("23:50" typed at 00:20), else it
// stays ahead and cannot be saved.
struct QuickEntryPlacement {
    // How the preview names the day the entry starts on, beside its date.
    enum class DayWord { none, yesterday, today, laterToday };

    // A timer typed with a start ahead of now is read as last night's only while it would have run
    // less than this; at this length or more a typed start shows a warning.
    static constexpr qint64 shortTimerSeconds = 4 * 3600;

    // The start of the day the entry is stored under: the start's day for a finished entry, the
    // selected day for a timer (a timer runs on today).
    QDateTime day;
    QDateTime startedAt;
    // None for a timer.
    std::optional<QDateTime> endedAt;
    // "later today" while the entry, or part of it, still lies ahead of now.
    DayWord dayWord = DayWord::none;

    // A timer that has already run `shortTimerSeconds` or more when it is saved.
    bool isLongTimer(const QDateTime &now) const;
    // The clock texts alone do not tell the entry's length: a side lies in an hour the clocks
    // repeat, or the clocks moved on by more or less than the entry lasts (the spring night's
    // "01:30 – 03:30" is one hour).
    bool needsLengthNamed() const;

    // `selectedDay` is any instant on the selected day; a line without a start starts at `now`.
    static QuickEntryPlacement of(const QuickEntryParser::Result &entry, const QDateTime &selectedDay,
                                  const QDateTime &now);
};
