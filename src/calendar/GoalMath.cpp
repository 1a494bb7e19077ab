/*
 * Computes goal figures from the settings, `now` and per-day seconds passed in, without storing
 * anything. The daily goal less time off is the common base: deficitDays compares it with tracked
 * time, and expectedSecondsByNow adds it up for earlier days and takes a share of it for today.
 * Days are compared as starts of days, so callers must pass them in that form.
 */
#include "GoalMath.h"

#include <algorithm>
#include <cmath>

namespace {

// Limited to [0, upper] without the precondition of std::clamp.
double between0And(double value, double upper)
{
    // A negative upper limit gives 0. So does a value that is not a number, because std::max then
    // keeps its first argument.
    return std::max(0.0, std::min(value, upper));
}

} // namespace

double GoalMath::dailyGoalSeconds(double weeklyGoalHours, int workDaysPerWeek)
{
    if (workDaysPerWeek < 1)
        return 0;
    // 38.5 hours over 5 days give 7.7 hours, or 27720 seconds.
    return std::round(weeklyGoalHours / workDaysPerWeek * 3600);
}

double GoalMath::goalOfDay(const QDateTime &day, const DaySeconds &timeOff) const
{
    return std::max(0.0, dailyGoal() - timeOff.value(day, 0));
}

QDateTime GoalMath::today() const
{
    return LocalCalendar::startOfDay(now);
}

QSet<QDateTime> GoalMath::deficitDays(const QList<QDateTime> &days, const DaySeconds &trackedSeconds,
                                      const DaySeconds &timeOff) const
{
    // The negated comparison also turns away a goal that is not a number.
    if (settings.mode == GoalMode::none || settings.workDaysPerWeek < 1 || !(dailyGoal() > 0))
        return {};
    const QDateTime startOfToday = today();
    QList<QDateTime> past;
    for (const QDateTime &day : days) {
        if (day <= startOfToday)
            past.append(day);
    }
    if (past.isEmpty())
        return {};

    double balance = 0;
    for (const QDateTime &day : std::as_const(past)) {
        const double worked = trackedSeconds.value(day, 0);
        // Days without tracked time are left out altogether and do not put the week behind.
        if (worked == 0)
            continue;
        const double difference = worked - goalOfDay(day, timeOff);
        // With a goal of 28800, 25200 on Monday and 30600 on Tuesday leave a balance of -1800.
        // That is past the tolerance, so Monday is reported below.
        balance += day == startOfToday ? std::max(difference, 0.0) : difference;
    }
    if (!(balance < -tolerance))
        return {};

    QSet<QDateTime> result;
    for (const QDateTime &day : std::as_const(past)) {
        const double worked = trackedSeconds.value(day, 0);
        if (day != startOfToday && worked != 0 && worked < goalOfDay(day, timeOff) - tolerance)
            result.insert(day);
    }
    return result;
}

QDateTime GoalMath::usualStartToday() const
{
    // 545 minutes split into 9 and 5. A setting of 1440 would give hour 24, which is no valid
    // time, and ends in the fallback to `now`.
    const int hour = settings.usualStartMinutes / 60;
    const int minute = settings.usualStartMinutes - hour * 60;
    const QDateTime start = LocalCalendar::dateAt(LocalCalendar::localDate(now), QTime(hour, minute, 0));
    return start.isValid() ? start : now;
}

double GoalMath::expectedSecondsByNow(const QList<QDateTime> &days, const QSet<QDateTime> &workedDays,
                                      const DaySeconds &timeOff, const std::optional<QDateTime> &firstStartToday,
                                      double weekCap) const
{
    const QDateTime startOfToday = today();
    const double todaysGoal = goalOfDay(startOfToday, timeOff);

    if (settings.onlyWorkedDays) {
        double sum = 0;
        for (const QDateTime &day : workedDays) {
            if (day < startOfToday)
                sum += goalOfDay(day, timeOff);
        }
        double share = 0;
        // Without a first start today, the share stays 0.
        if (firstStartToday)
            share = between0And(double(firstStartToday->msecsTo(now)) / 1000.0 - settings.breakAllowance, todaysGoal);
        return sum + share;
    }

    double sum = 0;
    for (const QDateTime &day : days) {
        if (day < startOfToday)
            sum += goalOfDay(day, timeOff);
    }
    // Four hours after the usual start with an allowance of 1800, the share is 14400 - 1800 =
    // 12600, capped at today's goal. Before the start the difference is negative and counts as 0.
    const double share =
        between0And(double(usualStartToday().msecsTo(now)) / 1000.0 - settings.breakAllowance, todaysGoal);
    return std::min(sum + share, weekCap);
}
