/*
 * Edits schedule windows and weekly schedules as plain values: each function returns a changed
 * copy and leaves its argument alone. Both window edits clamp the start first and then fit the end
 * to it.
 */
#include "ScheduleWindowEditing.h"

#include "time/Weekday.h"

#include <QLocale>
#include <algorithm>

namespace ScheduleWindowEditing {

QTime timeForMinutes(int minutes)
{
    // 1440 becomes 23:59, because QTime has no hour 24.
    const int clamped = std::clamp(minutes, 0, lastEnd);
    return QTime(clamped / 60, clamped % 60);
}

ScheduleWindow withStart(const ScheduleWindow &window, int startMinutes)
{
    const int start = std::clamp(startMinutes, 0, lastStart);
    // Moving the start of 540–1020 to 1100 gives 1100–1101. The start is at most 1438, so the cap
    // below cannot bring the end down to it.
    const int end = window.endMinutes >= start + 1 ? window.endMinutes : start + 1;
    return {start, std::min(end, lastEnd)};
}

ScheduleWindow withEnd(const ScheduleWindow &window, int endMinutes)
{
    const int start = std::clamp(window.startMinutes, 0, lastStart);
    const int end = endMinutes >= start + 1 ? endMinutes : start + 1;
    return {start, std::min(end, lastEnd)};
}

QList<WeekdayRow> weekdayRows()
{
    const QLocale locale;
    QList<WeekdayRow> rows;
    for (const int weekday : {2, 3, 4, 5, 6, 7, 1})
        rows << WeekdayRow{weekday, locale.dayName(qtDayOfWeekFromStored(weekday), QLocale::LongFormat)};
    return rows;
}

WeeklySchedule withDayEnabled(WeeklySchedule schedule, int weekday, bool enabled)
{
    // Enabling a day that is already on resets its window to the default.
    schedule.setWindow(enabled ? std::optional(defaultDayWindow) : std::nullopt, weekday);
    return schedule;
}

WeeklySchedule withDayWindow(WeeklySchedule schedule, int weekday, const ScheduleWindow &window)
{
    schedule.setWindow(window, weekday);
    return schedule;
}

} // namespace ScheduleWindowEditing
