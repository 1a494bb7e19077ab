#include "QuickEntryPlacement.h"

#include "time/EntryTimeRange.h"
#include "time/LocalCalendar.h"
#include "time/LocalDateTime.h"

namespace {

using QuickEntryParser::Result;

QDateTime wholeMinute(const QDateTime &instant)
{
    const QTime time = instant.toLocalTime().time();
    return instant.addMSecs(-(time.second() * 1000 + time.msec())).toUTC();
}

struct Span {
    QDateTime start;
    std::optional<QDateTime> end;
};

// The clock times of the line on the day of `day`; a duration's end follows its start.
Span composed(const Result &entry, const QDateTime &day)
{
    if (entry.durationSeconds) {
        const QDateTime start = EntryTimeRange(day, *entry.start, std::nullopt).startedAt;
        return {start, start.addSecs(*entry.durationSeconds)};
    }
    const EntryTimeRange range(day, *entry.start, entry.end);
    return {range.startedAt, range.endedAt};
}

// The same clock times in the first pass of a repeated hour.
Span earlierPass(const Result &entry, const Span &span)
{
    Span earlier{earlierOccurrence(span.start).value_or(span.start), std::nullopt};
    if (entry.durationSeconds)
        earlier.end = earlier.start.addSecs(*entry.durationSeconds);
    else if (span.end)
        earlier.end = earlierOccurrence(*span.end).value_or(*span.end);
    return earlier;
}

std::optional<Span> onDayBefore(const Result &entry, const QDateTime &selectedDay)
{
    if (const auto dayBefore = LocalCalendar::adding(selectedDay, 0, 0, -1))
        return composed(entry, *dayBefore);
    return std::nullopt;
}

// A range typed for today stays on today, in the pass of a repeated hour that is over by now. One
// that runs over midnight and has not begun by now is last night's, which has: "22:30-0:15" typed
// at 23:00 is tonight's, typed at 00:10 or at noon last night's.
Span rangeOnToday(const Result &entry, Span span, const QDateTime &selectedDay, const QDateTime &now)
{
    if (*span.end > now) {
        const Span earlier = earlierPass(entry, span);
        if (*earlier.end <= now && *earlier.end > earlier.start)
            span = earlier;
    }
    if (span.start > now && LocalCalendar::localDate(*span.end) != LocalCalendar::localDate(span.start)) {
        if (const auto before = onDayBefore(entry, selectedDay); before && before->start <= now)
            span = *before;
    }
    return span;
}

// A timer's start typed for today that lies ahead: the pass of a repeated hour that is over, or
// last night while the timer would be short; otherwise it stays ahead (and cannot be saved).
Span timerOnToday(const Result &entry, Span span, const QDateTime &selectedDay, const QDateTime &now)
{
    if (span.start <= now)
        return span;
    if (const auto earlier = earlierOccurrence(span.start); earlier && *earlier <= now)
        return {*earlier, std::nullopt};
    if (const auto before = onDayBefore(entry, selectedDay);
        before && before->start <= now && before->start.secsTo(now) < QuickEntryPlacement::shortTimerSeconds)
        return *before;
    return span;
}

Span placed(const Result &entry, const QDateTime &selectedDay, const QDateTime &now, bool today)
{
    if (!entry.start || entry.startIsInstant) {
        const QDateTime start = wholeMinute(entry.start.value_or(now));
        if (entry.durationSeconds)
            return {start, start.addSecs(*entry.durationSeconds)};
        if (entry.end && entry.endIsInstant)
            return {start, wholeMinute(*entry.end)};
        if (entry.end)
            return {start,
                    EntryTimeRange(start, EntryTimeRange::Time{start, true}, EntryTimeRange::Time{*entry.end}).endedAt};
        return {start, std::nullopt};
    }
    if (entry.end && entry.endIsInstant) {
        // Up to now: the start is the last time the clock showed it.
        const QDateTime end = wholeMinute(*entry.end);
        QDateTime start = EntryTimeRange(end, *entry.start, std::nullopt).startedAt;
        if (start > end) {
            const auto earlier = earlierOccurrence(start);
            start = earlier && *earlier <= end ? *earlier : addLocalDays(start, -1);
        }
        return {start, end};
    }
    const Span span = composed(entry, selectedDay);
    if (!today)
        return span;
    return span.end ? rangeOnToday(entry, span, selectedDay, now) : timerOnToday(entry, span, selectedDay, now);
}

} // namespace

QuickEntryPlacement QuickEntryPlacement::of(const Result &entry, const QDateTime &selectedDay, const QDateTime &now)
{
    const QDate selected = LocalCalendar::localDate(selectedDay);
    const bool today = selected == LocalCalendar::localDate(now);
    const Span span = placed(entry, selectedDay, now, today);

    QuickEntryPlacement placement;
    placement.startedAt = span.start;
    placement.endedAt = span.end;
    placement.day = LocalCalendar::startOfDay(span.end ? span.start : selectedDay);
    const QDate startDate = LocalCalendar::localDate(span.start);
    const QDate todayDate = LocalCalendar::localDate(now);
    if (startDate == todayDate)
        placement.dayWord = span.end.value_or(span.start) > now ? DayWord::laterToday : DayWord::today;
    else if (startDate == todayDate.addDays(-1))
        placement.dayWord = DayWord::yesterday;
    return placement;
}

bool QuickEntryPlacement::isLongTimer(const QDateTime &now) const
{
    return !endedAt && startedAt.secsTo(now) >= shortTimerSeconds;
}

bool QuickEntryPlacement::needsLengthNamed() const
{
    if (!endedAt)
        return false;
    const auto repeated = [](const QDateTime &instant) {
        return earlierOccurrence(instant).has_value() || laterOccurrence(instant).has_value();
    };
    if (repeated(startedAt) || repeated(*endedAt))
        return true;
    // What a reader takes from the two clock texts: the end's clock time after the start's.
    constexpr qint64 secondsPerDay = 24 * 3600;
    const qint64 clockSeconds =
        (qint64(startedAt.toLocalTime().time().secsTo(endedAt->toLocalTime().time())) + secondsPerDay) %
        secondsPerDay;
    return clockSeconds != startedAt.secsTo(*endedAt);
}
