#pragma once

#include "SampleDayPlan.h"
#include "time/LocalCalendar.h"

#include <QDate>
#include <QDateTime>
#include <vector>

namespace SampleData {

// One generated interval of a sample day: work on a planned item, or the lunch break.
struct DaySpan {
    enum class Kind { entry, lunch };

    Kind kind = Kind::entry;
    // The index of the planned item (entries only).
    size_t item = 0;
    QDateTime start;
    QDateTime end;

    bool operator==(const DaySpan &) const = default;
};

// The work and lunch of `day` laid out from its schedule: items follow each other with drawn gaps,
// a day has at most one lunch in the 11:30–13:00 window (an item that would run past 13:00 is
// split at the planned lunch), and nothing reaches past `now`. The lunch is listed only when the
// schedule records it. Every item of `plan` takes its draws, even when `now` cut it off.
std::vector<DaySpan> daySpans(QDate day, const DayPlan &plan, const QDateTime &now, const LocalCalendar &calendar);

} // namespace SampleData
