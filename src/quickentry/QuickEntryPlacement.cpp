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

// Seconds between the span and now; 0 while it holds now. A timer counts from its start.
qint64 distance(const Span &span, const QDateTime &now)
{
    if (span.start > now)
        return now.secsTo(span.start);
    const QDateTime last = span.end.value_or(span.start);
    return last < now ? last.secsTo(now) : 0;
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

// Clock times typed for today, in the future: the pass or the day before the user means, when
// that lies nearer to now.
Span nearestToNow(const Result &entry, Span span, const QDateTime &selectedDay, const QDateTime &now)
{
    if (span.end.value_or(span.start) > now) {
        const Span earlier = earlierPass(entry, span);
        if (earlier.end.value_or(earlier.start) <= now && (!earlier.end || *earlier.end > earlier.start))
            span = earlier;
    }
    if (span.start > now) {
        if (const auto dayBefore = LocalCalendar::adding(selectedDay, 0, 0, -1)) {
            const Span before = composed(entry, *dayBefore);
            if (distance(before, now) <= distance(span, now))
                span = before;
        }
    }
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
    return today ? nearestToNow(entry, span, selectedDay, now) : span;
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
    placement.namesDay = !today || LocalCalendar::localDate(span.start) != selected || span.start > now;
    return placement;
}
