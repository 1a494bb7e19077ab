/*
 * Reads the local wall clock, so 09:05:59 local gives 545.
 */
#include "MinutesOfDay.h"

int minutesOfDay(const QDateTime &instant)
{
    if (!instant.isValid())
        return 0;
    const QTime time = instant.toLocalTime().time();
    return time.hour() * 60 + time.minute();
}
