/*
 * Works in two passes: the first cuts the span at local midnights, the second joins the short
 * pieces. The pieces adjoin, so the result covers the whole span without gaps.
 */
#include "DaySpans.h"

#include "LocalCalendar.h"

std::vector<DateInterval> daySpans(const QDateTime &start, const QDateTime &end, qint64 shortestSeconds)
{
    std::vector<DateInterval> pieces;
    if (!start.isValid() || !end.isValid() || end <= start)
        return pieces;
    QDateTime from = start;
    while (from < end) {
        // Taken from the calendar rather than by adding 24 hours, so days with a clock change are
        // cut at their real start.
        QDateTime next = LocalCalendar::startOfDay(LocalCalendar::localDate(from).addDays(1));
        // A calendar that finds no next day keeps the rest whole.
        if (!next.isValid() || next <= from || next > end)
            next = end;
        pieces.push_back({from, next});
        from = next;
    }
    std::vector<DateInterval> joined;
    // A short first piece takes in the one after it: with 120 seconds as the shortest, 23:59 to
    // 02:00 stays one span. With 0 nothing is joined.
    for (const DateInterval &piece : pieces) {
        if (!joined.empty() && (piece.lengthSeconds() < shortestSeconds || joined.back().lengthSeconds() < shortestSeconds))
            joined.back().end = piece.end;
        else
            joined.push_back(piece);
    }
    return joined;
}
