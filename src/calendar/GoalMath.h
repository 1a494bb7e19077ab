#pragma once

#include "GoalMode.h"
#include "time/LocalCalendar.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <optional>

// Seconds per day, keyed by the start of the day; a day that is not a key counts as 0.
using DaySeconds = QHash<QDateTime, double>;

// The reference figures tracked time is judged against: how much should have been worked by now
// this week, when the working day is assumed to start, and which past days fell short. A pure
// calculation over the goal settings, the current instant and the calendar.
struct GoalMath {
    struct Settings {
        GoalMode mode = GoalMode::none;
        double weeklyGoalHours = 0;
        int workDaysPerWeek = 0;
        bool onlyWorkedDays = false; // only days with tracked time count towards the expected total
        double breakAllowance = 0;   // seconds per day
        int usualStartMinutes = 540; // minutes after midnight

        bool operator==(const Settings &) const = default;
    };

    // How far a day may fall short (and the week be behind) before it counts: ten minutes.
    static constexpr double tolerance = 600;

    Settings settings;
    QDateTime now;
    LocalCalendar calendar;

    // The weekly goal spread over the work days, in whole seconds; 0 with fewer than one work day.
    static double dailyGoalSeconds(double weeklyGoalHours, int workDaysPerWeek);
    double dailyGoal() const { return dailyGoalSeconds(settings.weeklyGoalHours, settings.workDaysPerWeek); }
    // The daily goal less the day's time off, not below 0.
    double goalOfDay(const QDateTime &day, const DaySeconds &timeOff) const;
    // The start of the day that contains `now`.
    QDateTime today() const;

    // The past days of `days` with tracked time that ended more than ten minutes short of their
    // goal; empty unless the week so far is more than ten minutes behind. A shortfall today does
    // not count against the week, a surplus today does.
    QSet<QDateTime> deficitDays(const QList<QDateTime> &days, const DaySeconds &trackedSeconds,
                                const DaySeconds &timeOff) const;

    // Today at the usual start time (the next existing time across a clock change); `now` when the
    // usual start is not a time of day.
    QDateTime usualStartToday() const;

    // The goal seconds that should have been worked by `now`: the goals of the days before today
    // plus today's share so far, after the break allowance. `weekCap` bounds the result unless only
    // worked days count.
    double expectedSecondsByNow(const QList<QDateTime> &days, const QSet<QDateTime> &workedDays,
                                const DaySeconds &timeOff, const std::optional<QDateTime> &firstStartToday,
                                double weekCap) const;
};
