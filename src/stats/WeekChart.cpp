/*
 * Computes the values a week's bar chart draws. make fixes the scale first, since the grid lines
 * depend on it, then fills one Day per visible day from the tracked seconds and the model;
 * accessibleDescription turns those days into text.
 */
#include "WeekChart.h"

#include "calendar/Week.h"
#include "core/AppModel.h"
#include "platform/LocalizedText.h"
#include "prefs/Preferences.h"
#include "time/AppClock.h"
#include "time/DateFormatter.h"
#include "time/LocalCalendar.h"
#include "time/TimeTexts.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double headroom = 1.15;
constexpr int mostGridLines = 6;

} // namespace

double WeekChart::chartMaxHours(const QList<QDateTime> &visibleDays, const QHash<QDateTime, double> &trackedByDay,
                                std::optional<double> dailyGoalHours)
{
    double tallest = 0;
    for (const QDateTime &day : visibleDays)
        tallest = std::max(tallest, trackedByDay.value(LocalCalendar::startOfDay(day), 0) / 3600);
    if (dailyGoalHours)
        tallest = std::max(tallest, *dailyGoalHours);
    // The floor of one hour gives an empty week a usable scale: a tallest value of 8 gives 9.2,
    // and 0 gives 1.
    return std::max(tallest * headroom, 1.0);
}

QList<double> WeekChart::gridLines(double maxHours)
{
    static const double steps[] = {0.25, 0.5, 1, 2, 3, 4, 5, 6, 8, 10, 12, 24, 48};
    // The largest step is the fallback when none keeps to the line limit, which happens from 288
    // hours on.
    double chosen = steps[std::size(steps) - 1];
    for (double step : steps) {
        // The + 1 counts the line at 0. For 9.2 hours, step 1 gives 10 lines and step 2 gives 5,
        // so the lines are 0, 2, 4, 6 and 8.
        if (std::floor(maxHours / step) + 1 <= mostGridLines) {
            chosen = step;
            break;
        }
    }
    QList<double> lines;
    // The small tolerance keeps a line that falls on the maximum despite floating-point rounding.
    for (double value = 0; value <= maxHours + 1e-9; value += chosen)
        lines.append(value);
    return lines;
}

WeekChart WeekChart::make(AppModel &model, const QList<QDateTime> &visibleDays,
                          const QHash<QDateTime, double> &trackedByDay, std::optional<double> dailyGoalHours)
{
    WeekChart chart;
    chart.maxHours = chartMaxHours(visibleDays, trackedByDay, dailyGoalHours);
    chart.gridHours = gridLines(chart.maxHours);
    const QDate today = LocalCalendar::localDate(AppClock::now());
    for (const QDateTime &visible : visibleDays) {
        const QDateTime day = LocalCalendar::startOfDay(visible);
        Day value;
        value.day = day;
        value.label = weekdayShortFormatter().format(day);
        value.hours = trackedByDay.value(day, 0) / 3600;
        value.isToday = LocalCalendar::localDate(day) == today;
        value.hasDayOff = model.weekData(Week(day)).hasDayOff(day);
        if (value.hasDayOff)
            value.dayOffDescription = model.dayOffAmountDescription(day);
        if (dailyGoalHours) {
            // goalSeconds may stay negative while goalText shows 0; accessibleDescription tests
            // whether it is set to choose its wording.
            value.goalSeconds = model.remainingDaySecondsAfterDayOff(day);
            value.goalText = formatHours(std::max(*value.goalSeconds, 0.0) / 3600);
        }
        chart.days.append(value);
    }
    return chart;
}

QString WeekChart::accessibleDescription() const
{
    QStringList parts;
    for (const Day &day : days) {
        const QString hours = formatHours(std::max(day.hours, 0.0));
        parts << (day.goalSeconds ? localizedText(QStringLiteral("stats.chart.day_with_goal"),
                                                  {day.label, hours, day.goalText})
                                  : localizedText(QStringLiteral("stats.chart.day_hours"), {day.label, hours}));
    }
    return parts.join(QStringLiteral("; "));
}
