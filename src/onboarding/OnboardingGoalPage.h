#pragma once

#include "core/Outcome.h"

#include <QList>
#include <QString>

class AppModel;
class Preferences;

// The goal step's rules: the working-day toggles (Monday first), the weekly hours stepper and the
// per-day figure. Every press writes the active profile's settings at once.
class OnboardingGoalPage
{
public:
    struct WorkingDay {
        // 1 = Sunday … 7 = Saturday.
        int weekday = 0;
        // The locale's short weekday name.
        QString label;
        bool working = true;
        bool operator==(const WorkingDay &) const = default;
    };

    static constexpr double hoursStep = 0.5;
    static constexpr double minimumWeeklyHours = 1.0;
    static constexpr double maximumWeeklyHours = 80.0;

    explicit OnboardingGoalPage(AppModel &app);

    QList<WorkingDay> workingDays() const;
    // Hides or shows the weekday (the last working day stays), then writes the working days per
    // week from the hidden days: 7 less their number, 1 when all seven are hidden.
    void toggleWorkingDay(int weekday);

    // The hours row and the per-day figure show only with a daily or weekly goal.
    bool showsHours() const;
    // "38:00".
    QString weeklyHoursText() const;
    bool canStepWeeklyHours(bool up) const;
    // Half an hour up or down, within 1 … 80 hours.
    void stepWeeklyHours(bool up);
    // Typed hours, read as the settings' goal field reads them; a refusal changes nothing.
    Outcome setWeeklyHoursText(const QString &text);
    // The weekly hours over the stored working days; "0:00" below one day.
    QString perDayText() const;

private:
    AppModel &m_app;
    Preferences &m_prefs;
};
