/*
 * Works out goal figures and accent colours from the per-profile members on each call and caches
 * nothing. The one mutator goes through `setWeeklyGoalHours`, so notification and write-back
 * follow as for any other assignment.
 */
#include "Preferences.h"

#include "text/ColorHelpers.h"

#include <algorithm>
#include <cmath>

double Preferences::dailyGoalHours() const
{
    // Guards the division: zero or negative days give 0, while 38 hours over 5 days give 7.6.
    if (m_workDaysPerWeek < 1)
        return 0;
    return m_weeklyGoalHours / m_workDaysPerWeek;
}

GoalMath::Settings Preferences::goalSettings() const
{
    return GoalMath::Settings{m_goalMode,
                              m_weeklyGoalHours,
                              m_workDaysPerWeek,
                              m_weeklyOnlyWorkedDays,
                              m_breakAllowanceMinutes * 60.0,
                              m_usualStartMinutes};
}

void Preferences::adjustWeeklyGoalHours(int deltaMinutes)
{
    // std::llround rounds halves away from zero; an undefined goal starts from nothing.
    const double raw = m_weeklyGoalHours * 60;
    const qint64 current = std::isfinite(raw) ? std::llround(std::clamp(raw, -1e12, 1e12)) : 0;
    // With 38 hours and a delta of 30: 2280 + 30 = 2310 minutes, stored as 38.5 hours.
    const qint64 minutes = std::clamp<qint64>(current + deltaMinutes, 60, 4800);
    setWeeklyGoalHours(double(minutes) / 60.0);
}

QColor Preferences::accentColor() const
{
    if (m_customAccentHex) {
        // A text that does not parse falls through to the chosen accent.
        if (const auto custom = colorFromHex(*m_customAccentHex))
            return *custom;
    }
    return color(m_accentChoice);
}

QColor Preferences::onAccentColor() const
{
    if (!m_customAccentHex)
        return Qt::white;
    const auto components = colorRGBComponents(accentColor());
    if (components && relativeLuminance(*components) > 0.5)
        return Qt::black;
    return Qt::white;
}
