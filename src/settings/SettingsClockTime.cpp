/*
 * Turns a minute count into an instant on today's local date and back: 570 becomes 09:30 today,
 * and an invalid result falls back to the current instant.
 */
#include "SettingsClockTime.h"

#include "time/AppClock.h"
#include "time/LocalDateTime.h"
#include "time/MinutesOfDay.h"

namespace SettingsClockTime {

QDateTime dateForMinutes(int minutes)
{
    const QDateTime now = AppClock::now();
    const QDateTime date = resolveLocalDateTime(now.toLocalTime().date(), QTime(minutes / 60, minutes % 60));
    return date.isValid() ? date : now;
}

int minutesForDate(const QDateTime &date, int fallback)
{
    return date.isValid() ? minutesOfDay(date) : fallback;
}

} // namespace SettingsClockTime
