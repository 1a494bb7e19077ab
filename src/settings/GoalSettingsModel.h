#pragma once

#include "calendar/GoalMode.h"
#include "core/Outcome.h"
#include "core/WeeklyGoalText.h"
#include "theme/ThemedPickerOptions.h"

#include <QDateTime>
#include <QList>
#include <QString>

class AppModel;
class Preferences;

// The goal settings without their widgets: the weekday chips (Monday first, whatever the locale's
// first day), the goal mode with what it shows, the hours stepper in quarter hours (single minutes
// with Alt), the per-day read-out, the pace and the footer. Every change is written to the active
// profile's preferences at once.
class GoalSettingsModel
{
public:
    struct WeekdayChip {
        // 1 = Sunday … 7 = Saturday.
        int weekday = 0;
        QString label;
        bool visible = true;
        // Hide or show the day.
        QString tooltip;
        bool operator==(const WeekdayChip &) const = default;
    };

    static constexpr int goalStepMinutes = 15;
    static constexpr int fineGoalStepMinutes = 1;
    // The range the steps and typed hours keep the goal in (Preferences::adjustWeeklyGoalHours): 1 to 80 hours.
    static constexpr int minimumGoalMinutes = WeeklyGoalText::minimumMinutes;
    static constexpr int maximumGoalMinutes = WeeklyGoalText::maximumMinutes;
    static constexpr int minimumWorkDays = 1;
    static constexpr int maximumWorkDays = 7;
    static constexpr int maximumBreakAllowance = 180;
    static constexpr int breakAllowanceStep = 15;
    // Read when no time can be taken from the picked date.
    static constexpr int fallbackUsualStartMinutes = 540;

    explicit GoalSettingsModel(AppModel &app);

    static const QStringList &sectionKeys();
    static ThemedPickerOptions goalModeOptions();
    // "0 min", "1 h", "1 h 15 min", … in the locale's words.
    static QString breakAllowanceText(int minutes);

    QList<WeekdayChip> weekdayChips() const;
    // Hides or shows the day; the last visible day stays.
    void toggleWeekday(int weekday);

    bool showsGoalRows() const;
    bool showsOnlyWorkedDays() const;
    bool showsPace() const;
    QString goalFooterKey() const;

    QString weeklyGoalText() const;
    // One step up or down; `fine` (Alt held) steps a single minute.
    void stepWeeklyGoal(bool up, bool fine);
    // Typed hours: "32", "32:30", "32.5" or "32,5", an "h" after them allowed, kept to the minute.
    // Anything else, or a goal outside 1 to 80 hours, is refused and changes nothing.
    Outcome setWeeklyGoalText(const QString &text);
    QString workDaysText() const;
    void stepWorkDays(bool up);
    QString perDayText() const;
    QString breakAllowanceText() const { return breakAllowanceText(breakAllowanceMinutes()); }
    void stepBreakAllowance(bool up);

    QDateTime usualStart() const;
    void setUsualStart(const QDateTime &date);

private:
    int breakAllowanceMinutes() const;

    AppModel &m_app;
    Preferences &m_prefs;
};
