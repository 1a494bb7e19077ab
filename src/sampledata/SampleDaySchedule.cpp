/*
 * Seeds a generator with the date and draws the day's parameters from it. The draws share one
 * state, so their order decides the values.
 */
#include "SampleDaySchedule.h"

#include "SeededGenerator.h"

#include <cmath>

namespace SampleData {

DaySchedule::DaySchedule(const QDateTime &date, const LocalCalendar &calendar) : DaySchedule(calendar.localDate(date))
{
}

DaySchedule::DaySchedule(QDate day)
{
    // Components of an invalid date count as 0.
    const qint64 year = day.isValid() ? day.year() : 0;
    const qint64 month = day.isValid() ? day.month() : 0;
    const qint64 dayOfMonth = day.isValid() ? day.day() : 0;
    // 15 March 2024 gives the seed 20240315.
    randomState = quint64(year * 10000 + month * 100 + dayOfMonth);
    startMinutes = 480 + 5 * int(draw() % 13);
    lunchStartMinutes = 705 + 5 * int(draw() % 13);
    lunchMinutes = 30 + 5 * int(draw() % 7);
    logsLunch = draw() % 2 == 0;
}

quint32 DaySchedule::draw()
{
    return SeededGenerator::draw(randomState);
}

int DaySchedule::jitteredMinutes(int minutes)
{
    const int factor = int(draw() % 41) + 80;
    // Dividing by 500 applies the percentage and counts 5-minute steps: 60 minutes at 110 give
    // 13.2, so 65.
    const double scaled = std::round(double(minutes) * factor / 500.0);
    return std::max(5 * int(scaled), 5);
}

} // namespace SampleData
