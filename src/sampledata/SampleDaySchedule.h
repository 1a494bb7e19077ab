#pragma once

#include "time/LocalCalendar.h"

#include <QDate>
#include <QDateTime>

namespace SampleData {

// The generated parameters of one calendar day. They follow from the date alone, so a day looks
// the same in every profile seeded from it.
struct DaySchedule {
    int startMinutes = 0;      // 480 … 540, in steps of 5
    int lunchStartMinutes = 0; // 705 … 765, in steps of 5
    int lunchMinutes = 0;      // 30 … 60, in steps of 5
    bool logsLunch = false;
    quint64 randomState = 0; // every later draw of the day advances it

    // The schedule of the local day that contains `date`.
    DaySchedule(const QDateTime &date, const LocalCalendar &calendar);
    explicit DaySchedule(QDate day);

    // One draw of the day's generator.
    quint32 draw();
    // `minutes` scaled by a drawn 80 … 120 %, rounded to a multiple of 5, at least 5.
    int jitteredMinutes(int minutes);
};

} // namespace SampleData
