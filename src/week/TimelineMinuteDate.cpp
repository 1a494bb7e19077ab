/*
 * Builds the instant from a local date and clock time instead of adding seconds to the day's
 * start, so a clock change does not shift later times.
 */
#include "TimelineMinuteDate.h"

#include "time/AppClock.h"
#include "time/LocalCalendar.h"
#include "time/LocalDateTime.h"

#include <cmath>

QDateTime dateForMinute(double minute, const QDateTime &day)
{
    const QDate date = LocalCalendar::localDate(day);
    if (!date.isValid())
        return day;
    if (minute >= 1440) {
        const QDateTime next = LocalCalendar::startOfDay(date.addDays(1));
        return next.isValid() ? next : day;
    }
    // For example, 90.5 minutes become 5430 seconds, which is 01:30:30.
    const qint64 seconds = std::llround(minute * 60);
    const QTime time(int(seconds / 3600), int(seconds / 60 % 60), int(seconds % 60));
    if (!time.isValid())
        return day;
    const QDateTime result = resolveTypedLocalDateTime(date, time, AppClock::now());
    return result.isValid() ? result : day;
}
