/*
 * Builds the goal page and ties its controls to the preferences in two ways. The goal mode and the
 * worked-days checkbox go through the binder; the weekday chips, the steppers and the time picker
 * send signals to m_model, which makes the change. The preferences' change signals then run
 * refresh, which sets the controls from the stored values again. Layout comes first, connections
 * next and the first refresh last, since refresh uses widgets made along the way.
 */
#include "GoalSettingsView.h"

#include "InactivityReminderControls.h"
#include "SettingsBinder.h"
#include "SettingsForm.h"
#include "SettingsSection.h"
#include "SettingsStepperRow.h"
#include "WeekdayChipRow.h"
#include "core/AppModel.h"
#include "platform/LocalizedText.h"
#include "prefs/Preferences.h"
#include "settings/SettingRow.h"
#include "ui/theme/SettingsTimePicker.h"
#include "ui/theme/ThemedLabel.h"
#include "ui/theme/ThemedPicker.h"
#include "ui/theme/WeekViewHoursEditor.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

namespace {

QString text(const char *key)
{
    return localizedText(QLatin1String(key));
}

} // namespace

// The three members set to null here are filled in as their sections are built. refresh uses
// m_goalFooter and m_pace without a check, so it must not run before that.
GoalSettingsView::GoalSettingsView(AppModel &app, const SettingsServices &services, QWidget *parent)
    : QWidget(parent),
      m_prefs(app.prefs()),
      m_model(app),
      m_binder(new SettingsBinder(this)),
      m_chips(new WeekdayChipRow),
      m_hours(new SettingsStepperRow(text("settings.goal.hours_per_week"), QStringLiteral("pref.weeklyGoalHours"))),
      m_days(new SettingsStepperRow(text("settings.goal.days_to_divide"), QStringLiteral("pref.workDaysPerWeek"))),
      m_perDay(new QWidget),
      m_perDayValue(new ThemedLabel(TextStyle::body, TextLevel::secondary)),
      m_onlyWorkedDays(new QCheckBox(text("settings.goal.only_worked_days"))),
      m_goalFooter(nullptr),
      m_reminder(nullptr),
      m_pace(nullptr),
      m_usualStart(new SettingsTimePicker(text("settings.goal.usual_start"), QStringLiteral("pref.usualStart"))),
      m_breakAllowance(
          new SettingsStepperRow(text("settings.goal.break_allowance"), QStringLiteral("pref.breakAllowance")))
{
    setObjectName(QStringLiteral("settings.goal"));
    // Sections take their titles by position, 0 to 4, so the order of these keys has to match the
    // order of the sections below.
    const QStringList &keys = GoalSettingsModel::sectionKeys();
    auto *form = new SettingsForm;

    SettingsSection *days = form->addSection(localizedText(keys.at(0)));
    days->addRow(m_chips);
    days->addFooter(text("settings.goal.working_days.description"));

    SettingsSection *hours = form->addSection(localizedText(keys.at(1)));
    hours->addRow(new WeekViewHoursEditor(m_prefs));
    hours->addFooter(text("settings.goal.week_view_hours.description"));

    SettingsSection *goal = form->addSection(localizedText(keys.at(2)));
    auto *mode = new ThemedPicker(text("settings.goal.track_against"));
    mode->setOptions(GoalSettingsModel::goalModeOptions());
    goal->addRow(m_binder->bind(mode, settingRow(QStringLiteral("pref.goalMode"), m_prefs, &Preferences::goalMode,
                                                 &Preferences::setGoalMode, &Preferences::goalModeChanged)));
    m_hours->setToolTip(text("settings.goal.minute_steps.help"));
    // This is the one stepper that also takes typed text, so it is the only one with a `typed`
    // connection and a refusal to show.
    m_hours->allowTyping();
    goal->addRow(m_hours);
    goal->addRow(m_days);
    auto *perDay = new QHBoxLayout(m_perDay);
    perDay->setContentsMargins(0, 0, 0, 0);
    perDay->addWidget(new ThemedLabel(text("settings.goal.per_day"), TextStyle::body, TextLevel::secondary));
    perDay->addStretch();
    m_perDayValue->setObjectName(QStringLiteral("settings.goal.perDay"));
    perDay->addWidget(m_perDayValue);
    goal->addRow(m_perDay);
    goal->addRow(m_binder->bind(m_onlyWorkedDays,
                                settingRow(QStringLiteral("pref.weeklyOnlyWorkedDays"), m_prefs,
                                           &Preferences::weeklyOnlyWorkedDays, &Preferences::setWeeklyOnlyWorkedDays,
                                           &Preferences::weeklyOnlyWorkedDaysChanged)));
    // Starts empty because its words depend on the model; refresh puts them in.
    m_goalFooter = goal->addFooter(QString());
    m_goalFooter->setObjectName(QStringLiteral("settings.goal.footer"));

    SettingsSection *reminder = form->addSection(localizedText(keys.at(3)));
    // These controls get the reminder's own preferences and the section to work in. refresh below
    // doesn't touch them.
    m_reminder =
        new InactivityReminderControls(m_prefs.inactivityReminder(), services.reminders, *m_binder, *reminder, this);
    reminder->addFooter(ReminderControlsModel::descriptionText());

    SettingsSection *pace = form->addSection(localizedText(keys.at(4)));
    // The whole section is kept, not its rows, so that refresh can hide it together with its title
    // and footer.
    m_pace = pace;
    pace->addRow(m_usualStart);
    pace->addRow(m_breakAllowance);
    pace->addFooter(text("settings.goal.pace.description"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);

    connect(m_chips, &WeekdayChipRow::toggled, this, [this](int weekday) { m_model.toggleWeekday(weekday); });
    // Alt held at the moment of the step, from the mouse or the keyboard, steps single minutes.
    connect(m_hours, &SettingsStepperRow::stepped, this, [this](int direction, Qt::KeyboardModifiers modifiers) {
        m_model.stepWeeklyGoal(direction > 0, modifiers.testFlag(Qt::AltModifier));
        // A step replaces whatever was typed, so the reason an earlier entry was refused no longer
        // applies.
        m_hours->setRefusal(QString());
    });
    connect(m_hours, &SettingsStepperRow::typed, this, [this](const QString &typed) {
        // The model judges the text. If it refuses, its reason is shown and nothing is refreshed
        // from here; if it accepts, any earlier reason is cleared.
        const Outcome outcome = m_model.setWeeklyGoalText(typed);
        m_hours->setRefusal(outcome ? QString() : outcome.reasonText());
        // Taken as it was shown already (say "38" for 38:00): the field shows the goal's own form.
        if (outcome)
            refresh();
    });
    // Any direction above 0 is a step up, anything else a step down. The model makes the step, and
    // the new value comes back to the row through refresh.
    connect(m_days, &SettingsStepperRow::stepped, this, [this](int direction) { m_model.stepWorkDays(direction > 0); });
    connect(m_breakAllowance, &SettingsStepperRow::stepped, this,
            [this](int direction) { m_model.stepBreakAllowance(direction > 0); });
    connect(m_usualStart, &SettingsTimePicker::selectionChanged, this,
            [this](const QDateTime &selection) { m_model.setUsualStart(selection); });
    // These are the preferences refresh reads from, directly or through the model. Changes made on
    // this page and changes made elsewhere take the same way back to the controls.
    for (const auto signal :
         {&Preferences::hiddenWeekdaysChanged, &Preferences::goalModeChanged, &Preferences::weeklyGoalHoursChanged,
          &Preferences::workDaysPerWeekChanged, &Preferences::weeklyOnlyWorkedDaysChanged,
          &Preferences::usualStartMinutesChanged, &Preferences::breakAllowanceMinutesChanged})
        connect(&m_prefs, signal, this, &GoalSettingsView::refresh);
    refresh();
}

void GoalSettingsView::refresh()
{
    m_chips->setChips(m_model.weekdayChips());
    // One answer governs the hours, the days and the per-day line, as the last is worked out from
    // the other two. The checkbox has a condition of its own.
    const bool goalRows = m_model.showsGoalRows();
    m_hours->setVisible(goalRows);
    m_days->setVisible(goalRows);
    m_perDay->setVisible(goalRows);
    m_onlyWorkedDays->setVisible(m_model.showsOnlyWorkedDays());
    m_goalFooter->setText(localizedText(m_model.goalFooterKey()));
    m_pace->setVisible(m_model.showsPace());
    // Hours and minutes as the clock reads them (40.15 beside "40:15"), steps by minutes.
    m_hours->setValue({clockNumber(std::round(m_prefs.weeklyGoalHours() * 60)),
                       clockNumber(GoalSettingsModel::minimumGoalMinutes),
                       clockNumber(GoalSettingsModel::maximumGoalMinutes), clockStep, m_model.weeklyGoalText()});
    // The braces hold the value, the lowest and highest allowed, the step and the text to show.
    // Days are plain whole numbers, so they need no clock conversion.
    m_days->setValue({double(m_prefs.workDaysPerWeek()), GoalSettingsModel::minimumWorkDays,
                      GoalSettingsModel::maximumWorkDays, 1, m_model.workDaysText()});
    m_perDayValue->setText(m_model.perDayText());
    // Already stored in minutes, so unlike the weekly goal it needs neither the factor 60 nor
    // rounding. 0 is allowed and means no allowance.
    m_breakAllowance->setValue({clockNumber(m_prefs.breakAllowanceMinutes()), 0,
                                clockNumber(GoalSettingsModel::maximumBreakAllowance), clockStep,
                                m_model.breakAllowanceText()});
    m_usualStart->setSelection(m_model.usualStart());
}
