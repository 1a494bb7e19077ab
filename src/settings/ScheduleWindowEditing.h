#pragma once

#include "prefs/ScheduleWindow.h"
#include "prefs/WeeklySchedule.h"

#include <QList>
#include <QString>
#include <QTime>

// The from and to times of a nudge window and the weekly schedule of such windows. An edit always
// leaves 0 ≤ start ≤ 23:58 and start < end ≤ 23:59: moving the start to or past the end pushes the
// end one minute after it, moving the end to or before the start puts it one minute after the
// start; a window never crosses midnight.
namespace ScheduleWindowEditing {

constexpr int lastStart = 1438;
constexpr int lastEnd = 1439;
// What a weekday switched on gets: 09:00 to 17:00.
constexpr ScheduleWindow defaultDayWindow{540, 1020};

struct WeekdayRow {
    // 1 = Sunday … 7 = Saturday.
    int weekday = 0;
    QString name;
    bool operator==(const WeekdayRow &) const = default;
};

// The time a field shows for minutes after midnight.
QTime timeForMinutes(int minutes);
ScheduleWindow withStart(const ScheduleWindow &window, int startMinutes);
ScheduleWindow withEnd(const ScheduleWindow &window, int endMinutes);

// Monday first, Sunday last, whatever the locale's first day; the locale's full day names.
QList<WeekdayRow> weekdayRows();
WeeklySchedule withDayEnabled(WeeklySchedule schedule, int weekday, bool enabled);
WeeklySchedule withDayWindow(WeeklySchedule schedule, int weekday, const ScheduleWindow &window);

} // namespace ScheduleWindowEditing
