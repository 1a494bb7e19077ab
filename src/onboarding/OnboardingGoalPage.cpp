/*
 * Presents the active goal settings as display text and writes each press back at once, holding no
 * values of its own. Weekday changes go through the app model, hours directly to the preferences.
 */
#include "OnboardingGoalPage.h"

#include "core/AppModel.h"
#include "core/WeeklyGoalText.h"
#include "prefs/Preferences.h"
#include "time/TimeTexts.h"
#include "time/Weekday.h"

#include <QLocale>
#include <algorithm>

OnboardingGoalPage::OnboardingGoalPage(AppModel &app) : m_app(app), m_prefs(app.prefs()) {}

QList<OnboardingGoalPage::WorkingDay> OnboardingGoalPage::workingDays() const
{
    const QLocale locale;
    const QSet<int> hidden = m_prefs.hiddenWeekdays();
    QList<WorkingDay> days;
    for (const int weekday : {2, 3, 4, 5, 6, 7, 1})
        days << WorkingDay{weekday, locale.dayName(qtDayOfWeekFromStored(weekday), QLocale::ShortFormat),
                           !hidden.contains(weekday)};
    return days;
}

void OnboardingGoalPage::toggleWorkingDay(int weekday)
{
    m_app.toggleHiddenWeekday(weekday);
    // Counted after the toggle, from what the preferences then hold, so a refused change is not
    // counted: two hidden days give 5.
    const int hidden = int(m_prefs.hiddenWeekdays().size());
    m_prefs.setWorkDaysPerWeek(hidden < 7 ? 7 - hidden : 1);
}

bool OnboardingGoalPage::showsHours() const
{
    return m_prefs.goalMode() != GoalMode::none;
}

QString OnboardingGoalPage::weeklyHoursText() const
{
    return formatHours(m_prefs.weeklyGoalHours());
}

bool OnboardingGoalPage::canStepWeeklyHours(bool up) const
{
    const double hours = m_prefs.weeklyGoalHours();
    return up ? hours < maximumWeeklyHours : hours > minimumWeeklyHours;
}

void OnboardingGoalPage::stepWeeklyHours(bool up)
{
    const double hours = m_prefs.weeklyGoalHours() + (up ? hoursStep : -hoursStep);
    // Typed hours need not lie on the half-hour grid, so a step can overshoot: 79.8 plus 0.5 is
    // 80.3 and is stored as 80, while 1.2 less 0.5 becomes 1.
    m_prefs.setWeeklyGoalHours(std::clamp(hours, minimumWeeklyHours, maximumWeeklyHours));
}

Outcome OnboardingGoalPage::setWeeklyHoursText(const QString &text)
{
    return WeeklyGoalText::apply(m_prefs, text);
}

QString OnboardingGoalPage::perDayText() const
{
    return formatHours(m_prefs.dailyGoalHours());
}
