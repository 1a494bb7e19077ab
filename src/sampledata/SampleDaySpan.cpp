/*
 * Lays a day's plan out on a timeline of work and lunch intervals. A cursor moves forward from the
 * drawn start; each item writes work at the cursor, may trigger the single lunch, and is followed
 * by a gap. Item lengths and gaps are drawn in turn from one schedule, so reordering the draws
 * would change the day.
 */
#include "SampleDaySpan.h"

#include "SampleDaySchedule.h"

#include <algorithm>
#include <cmath>

namespace SampleData {

namespace {

// Lays out one day. Instants are UTC; `remaining` is kept in milliseconds because `now` may fall
// between whole seconds.
class DayLayout
{
public:
    // pointAt needs the day, the calendar and the day start, so the points are set only once those
    // members exist.
    DayLayout(QDate day, const QDateTime &now, const LocalCalendar &calendar)
        : m_day(day), m_now(now.toUTC()), m_calendar(calendar), m_schedule(day), m_dayStart(calendar.startOfDay(day))
    {
        m_cursor = pointAt(m_schedule.startMinutes);
        m_windowOpen = pointAt(11 * 60 + 30);
        m_windowClose = pointAt(13 * 60);
        m_plannedLunch = pointAt(m_schedule.lunchStartMinutes);
    }

    std::vector<DaySpan> layOut(const DayPlan &plan)
    {
        for (size_t index = 0; index < plan.size(); ++index) {
            const auto minutes = qint64(std::round(plan[index].hours * 60));
            layOutItem(index, qint64(m_schedule.jitteredMinutes(int(minutes))) * 60 * 1000);
            // The gap is 5, 10, 15 or 20 minutes.
            m_cursor = m_cursor.addSecs(300 * (1 + m_schedule.draw() % 4));
        }
        return std::move(m_spans);
    }

private:
    // If the calendar gives no valid instant for the clock time, the start of the day stands in.
    QDateTime pointAt(int minutes) const
    {
        const QDateTime point = m_calendar.dateAt(m_day, QTime(minutes / 60, minutes % 60));
        return point.isValid() ? point : m_dayStart;
    }

    // Uses up `remaining` in one or more segments. For example, 180 minutes from 11:00 with lunch
    // planned at 12:00 for 45 minutes give work until 12:00, lunch until 12:45 and work until
    // 14:45.
    void layOutItem(size_t index, qint64 remaining)
    {
        while (remaining > 0) {
            if (!(m_cursor < m_now))
                return;
            const QDateTime segmentEnd = m_cursor.addMSecs(remaining);
            if (m_lunchTaken || segmentEnd < m_windowOpen) {
                remaining -= work(index, segmentEnd);
                continue;
            }
            if (segmentEnd <= m_windowClose) {
                // The item ends inside the lunch window: lunch follows it directly.
                remaining -= work(index, segmentEnd);
                if (remaining > 0)
                    continue; // cut at now
                // An item that ends exactly at now takes no lunch.
                if (!(m_cursor < m_now))
                    return;
                takeLunch();
                return;
            }
            // The item runs past the window: split it at the planned lunch (or now, when later).
            const QDateTime split = std::max(m_plannedLunch, m_cursor);
            // With the cursor already at the split, lunch comes first and the whole item follows
            // it.
            if (m_cursor < split) {
                const qint64 written = work(index, split);
                if (!(m_cursor < m_now))
                    return;
                remaining -= written;
            }
            takeLunch();
        }
    }

    // Work from the cursor up to `end` (never past now); gives the milliseconds written.
    qint64 work(size_t index, const QDateTime &end)
    {
        const QDateTime until = std::min(m_now, end);
        // No empty span is written when the cursor has reached now or the end.
        if (!(until > m_cursor))
            return 0;
        m_spans.push_back({DaySpan::Kind::entry, index, m_cursor, until});
        const qint64 written = m_cursor.msecsTo(until);
        m_cursor = until;
        return written;
    }

    void takeLunch()
    {
        const QDateTime lunchEnd = m_cursor.addSecs(qint64(m_schedule.lunchMinutes) * 60);
        if (m_schedule.logsLunch && m_cursor < m_now)
            m_spans.push_back({DaySpan::Kind::lunch, 0, m_cursor, std::min(m_now, lunchEnd)});
        // The cursor skips the lunch even when it is not recorded, which leaves an unlogged gap.
        m_cursor = lunchEnd;
        m_lunchTaken = true;
    }

    QDate m_day;
    QDateTime m_now;
    const LocalCalendar &m_calendar;
    DaySchedule m_schedule;
    QDateTime m_dayStart;
    QDateTime m_cursor;
    QDateTime m_windowOpen;
    QDateTime m_windowClose;
    QDateTime m_plannedLunch;
    bool m_lunchTaken = false;
    std::vector<DaySpan> m_spans;
};

} // namespace

std::vector<DaySpan> daySpans(QDate day, const DayPlan &plan, const QDateTime &now, const LocalCalendar &calendar)
{
    return DayLayout(day, now, calendar).layOut(plan);
}

} // namespace SampleData
