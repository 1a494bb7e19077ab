/*
 * Turns the goal preferences into display text and visibility flags, and steps or typed input back
 * into stored values. Getters read the preferences at each call and keep no copy, so a write is
 * seen by the next read. Weekday visibility is changed through the app model and typed hours
 * through `WeeklyGoalText`; the other writes go straight to the preferences. Work days and break
 * allowance are clamped here, whereas the weekly goal's step is passed on unclamped.
 */
#include "GoalSettingsModel.h"

#include "SettingsClockTime.h"
#include "core/AppModel.h"
#include "platform/LocalizedText.h"
#include "prefs/Preferences.h"
#include "time/TimeTexts.h"
#include "time/Weekday.h"

#include <QLocale>
#include <algorithm>

// The reference to the preferences is taken once, so `app.prefs()` must stay the same object for
// the life of this model.
GoalSettingsModel::GoalSettingsModel(AppModel &app) : m_app(app), m_prefs(app.prefs()) {}

const QStringList &GoalSettingsModel::sectionKeys()
{
    static const QStringList keys{
        QStringLiteral("settings.goal.working_days"), QStringLiteral("settings.goal.week_view_hours"),
        QStringLiteral("settings.tab.goal"),          QStringLiteral("settings.reminder.title"),
        QStringLiteral("settings.goal.pace"),
    };
    return keys;
}

ThemedPickerOptions GoalSettingsModel::goalModeOptions()
{
    return ThemedPickerOptions({
        {QVariant::fromValue(GoalMode::none), localizedText(QStringLiteral("goal.mode.none"))},
        {QVariant::fromValue(GoalMode::daily), localizedText(QStringLiteral("goal.mode.daily"))},
        {QVariant::fromValue(GoalMode::weekly), localizedText(QStringLiteral("goal.mode.weekly"))},
    });
}

QString GoalSettingsModel::breakAllowanceText(int minutes)
{
    const int hours = minutes / 60;
    const int rest = minutes % 60;
    // Division and remainder truncate toward zero: 75 gives 1 and 15, 120 gives 2 and 0, -75 gives
    // -1 and -15. This test must precede the `rest == 0` one, since 0 has no remainder either and
    // would otherwise read as zero hours.
    if (minutes >= -59 && minutes <= 59)
        return localizedText(QStringLiteral("settings.goal.minutes"), {QString::number(rest)});
    if (rest == 0)
        return localizedText(QStringLiteral("settings.goal.hours"), {QString::number(hours)});
    return localizedText(QStringLiteral("settings.goal.hours_minutes"),
                         {QString::number(hours), QString::number(rest)});
}

QList<GoalSettingsModel::WeekdayChip> GoalSettingsModel::weekdayChips() const
{
    const QLocale locale;
    const QSet<int> hidden = m_prefs.hiddenWeekdays();
    QList<WeekdayChip> chips;
    // Stored numbers start with 1 for Sunday, so 1 comes last to begin the week on Monday. Qt
    // counts from 1 for Monday to 7 for Sunday, hence the conversion before asking for the name.
    for (const int weekday : {2, 3, 4, 5, 6, 7, 1}) {
        const QString label = locale.dayName(qtDayOfWeekFromStored(weekday), QLocale::ShortFormat);
        const bool visible = !hidden.contains(weekday);
        const QString tooltipKey =
            visible ? QStringLiteral("settings.goal.hide_day") : QStringLiteral("settings.goal.show_day");
        chips << WeekdayChip{weekday, label, visible, localizedText(tooltipKey, {label})};
    }
    return chips;
}

void GoalSettingsModel::toggleWeekday(int weekday)
{
    m_app.toggleHiddenWeekday(weekday);
}

bool GoalSettingsModel::showsGoalRows() const
{
    return m_prefs.goalMode() != GoalMode::none;
}

bool GoalSettingsModel::showsOnlyWorkedDays() const
{
    return m_prefs.goalMode() == GoalMode::weekly;
}

bool GoalSettingsModel::showsPace() const
{
    return showsGoalRows();
}

QString GoalSettingsModel::goalFooterKey() const
{
    switch (m_prefs.goalMode()) {
    case GoalMode::none:
        return QStringLiteral("settings.goal.description.none");
    case GoalMode::daily:
        return QStringLiteral("settings.goal.description.daily");
    // Leaves the switch for the return below, where weekly mode picks one of two footers; the
    // other modes have returned by then.
    case GoalMode::weekly:
        break;
    }
    return m_prefs.weeklyOnlyWorkedDays() ? QStringLiteral("settings.goal.description.weekly_worked_days")
                                          : QStringLiteral("settings.goal.description.weekly_all_days");
}

QString GoalSettingsModel::weeklyGoalText() const
{
    return formatHours(m_prefs.weeklyGoalHours());
}

void GoalSettingsModel::stepWeeklyGoal(bool up, bool fine)
{
    const int step = fine ? fineGoalStepMinutes : goalStepMinutes;
    // The argument is in minutes in spite of the method's name: a plain step down passes -15, a
    // fine one -1.
    m_prefs.adjustWeeklyGoalHours(up ? step : -step);
}

Outcome GoalSettingsModel::setWeeklyGoalText(const QString &text)
{
    return WeeklyGoalText::apply(m_prefs, text);
}

QString GoalSettingsModel::workDaysText() const
{
    return QString::number(m_prefs.workDaysPerWeek());
}

void GoalSettingsModel::stepWorkDays(bool up)
{
    // At 7 a step up yields 8, clamped back to 7, so the comparison finds no change and nothing is
    // written.
    const int days = std::clamp(m_prefs.workDaysPerWeek() + (up ? 1 : -1), minimumWorkDays, maximumWorkDays);
    if (days != m_prefs.workDaysPerWeek())
        m_prefs.setWorkDaysPerWeek(days);
}

QString GoalSettingsModel::perDayText() const
{
    return formatHours(m_prefs.dailyGoalHours());
}

int GoalSettingsModel::breakAllowanceMinutes() const
{
    return m_prefs.breakAllowanceMinutes();
}

void GoalSettingsModel::stepBreakAllowance(bool up)
{
    const int current = breakAllowanceMinutes();
    // An allowance off the 15-minute grid keeps its offset until it meets a bound: 170 up becomes
    // 185, cut to 180, and 10 down becomes -5, cut to 0.
    const int minutes = std::clamp(current + (up ? breakAllowanceStep : -breakAllowanceStep), 0, maximumBreakAllowance);
    if (minutes != current)
        m_prefs.setBreakAllowanceMinutes(minutes);
}

QDateTime GoalSettingsModel::usualStart() const
{
    return SettingsClockTime::dateForMinutes(m_prefs.usualStartMinutes());
}

void GoalSettingsModel::setUsualStart(const QDateTime &date)
{
    m_prefs.setUsualStartMinutes(SettingsClockTime::minutesForDate(date, fallbackUsualStartMinutes));
}
