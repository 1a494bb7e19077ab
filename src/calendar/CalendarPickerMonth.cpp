/*
 * Builds a picker month from any instant in it and derives neighbouring months, the year's months
 * and moved selections from that. containing() does the real work: it finds the month's interval,
 * walks its days and lays them out in the grid. offsetBy and monthsInYear reach other months by
 * passing it an instant taken from an interval boundary, and shiftedSelection builds on offsetBy.
 */
#include "CalendarPickerMonth.h"

#include <cstdlib>

std::optional<CalendarPickerMonth> CalendarPickerMonth::containing(const QDateTime &date, const LocalCalendar &calendar)
{
    if (!date.isValid())
        return std::nullopt;
    const auto interval = LocalCalendar::monthInterval(LocalCalendar::noon(date));
    if (!interval || interval->lengthSeconds() <= 0)
        return std::nullopt;

    CalendarPickerMonth month{calendar, *interval, {}, {}};
    QDate dayDate = LocalCalendar::localDate(interval->start);
    QDateTime day = LocalCalendar::startOfDay(dayDate);
    while (day.isValid() && day < interval->end) {
        if (month.days.size() == maximumDays)
            return std::nullopt; // longer than any month can be
        month.days.append(day);
        // Steps by calendar date and not by 24 hours, since a day with a clock change is shorter
        // or longer.
        dayDate = dayDate.addDays(1);
        const QDateTime next = LocalCalendar::startOfDay(dayDate);
        // Each day must start later than the one before, otherwise the loop could repeat a day.
        if (!next.isValid() || next <= day)
            return std::nullopt;
        day = next;
    }
    if (month.days.isEmpty())
        return std::nullopt;

    int row = 0;
    int previousColumn = -1;
    for (const QDateTime &d : std::as_const(month.days)) {
        // Weekdays count from 1 for Sunday. With Monday (2) as first weekday, a month starting on
        // Wednesday (4) gets column 2, so cells 0 and 1 stay empty; a Sunday gets (1 - 2 + 7) % 7
        // = 6.
        const int column = (*LocalCalendar::weekday(d) - calendar.firstWeekday() + 7) % 7;
        // A column that does not grow means a new week. Starting previousColumn at -1 keeps the
        // first day in row 0.
        if (column <= previousColumn)
            ++row;
        const qsizetype index = qsizetype(row) * 7 + column;
        while (month.cells.size() < index + 1)
            month.cells.append(std::nullopt);
        month.cells[index] = d;
        previousColumn = column;
    }
    // Fills up the last row, so the number of cells is a multiple of 7.
    while (month.cells.size() % 7 != 0)
        month.cells.append(std::nullopt);
    return month;
}

std::optional<CalendarPickerMonth> CalendarPickerMonth::offsetBy(int n) const
{
    // Bounds the loop below, which builds a whole month per step, and keeps std::abs away from the
    // lowest int, whose absolute value does not fit.
    if (n < -maximumOffset || n > maximumOffset)
        return std::nullopt;
    std::optional<CalendarPickerMonth> current = *this;
    for (int step = 0; step < std::abs(n); ++step) {
        // The interval's end is exclusive and so already lies in the next month; one second before
        // the start lies in the previous one.
        const QDateTime anchor = n > 0 ? current->interval.end : current->interval.start.addSecs(-1);
        current = containing(anchor, current->calendar);
        if (!current)
            return std::nullopt;
    }
    return current;
}

QList<CalendarPickerMonth> CalendarPickerMonth::monthsInYear() const
{
    const auto year = LocalCalendar::yearInterval(LocalCalendar::noon(interval.start));
    if (!year)
        return {};
    QList<CalendarPickerMonth> months;
    QDateTime cursor = year->start;
    while (cursor < year->end && months.size() < maximumMonthsInYear) {
        auto month = containing(cursor, calendar);
        // A month that does not end after the cursor would stop the walk from advancing.
        if (!month || month->interval.end <= cursor)
            return {};
        cursor = month->interval.end;
        months.append(std::move(*month));
    }
    return months;
}

QList<int> CalendarPickerMonth::weekdayIndices() const
{
    QList<int> indices;
    for (int i = 0; i < 7; ++i)
        indices.append((calendar.firstWeekday() - 1 + i) % 7);
    return indices;
}

std::optional<QDateTime> CalendarPickerMonth::shiftedSelection(const QDateTime &date, int dayStep, int monthStep,
                                                               int yearStep) const
{
    if (!date.isValid())
        return std::nullopt;
    const QDateTime dateNoon = LocalCalendar::noon(date);
    // Looks for the same day number in the target month: 31 January plus one month finds no 31 and
    // takes the last day of February. If the target month cannot be built, for instance beyond
    // maximumOffset, control falls through to the general calendar addition below.
    if (monthStep != 0 && dayStep == 0 && yearStep == 0) {
        const auto source = containing(date, calendar);
        const auto target = source ? source->offsetBy(monthStep) : std::nullopt;
        if (target) {
            const auto wanted = LocalCalendar::dayOfMonth(dateNoon);
            for (const QDateTime &day : target->days) {
                if (LocalCalendar::dayOfMonth(LocalCalendar::noon(day)) == wanted)
                    return day;
            }
            if (target->days.isEmpty())
                return std::nullopt;
            return target->days.last();
        }
    }
    const auto moved = LocalCalendar::adding(dateNoon, yearStep, monthStep, dayStep);
    if (!moved)
        return std::nullopt;
    const QDateTime start = LocalCalendar::startOfDay(*moved);
    if (!start.isValid())
        return std::nullopt;
    return start;
}
