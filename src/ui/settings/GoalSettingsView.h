#pragma once

#include "settings/GoalSettingsModel.h"
#include "settings/SettingsServices.h"

#include <QWidget>

class AppModel;
class InactivityReminderControls;
class QCheckBox;
class SettingsBinder;
class SettingsStepperRow;
class SettingsTimePicker;
class ThemedLabel;
class WeekdayChipRow;

// The goal tab: the working-day chips, the week view's hours, the goal with its steppers, the daily
// reminder and the pace (settings/GoalSettingsModel decides what shows). Every change is written to
// the active profile at once; rows that depend on the goal mode are hidden and keep their values.
class GoalSettingsView : public QWidget
{
    Q_OBJECT

public:
    GoalSettingsView(AppModel &app, const SettingsServices &services, QWidget *parent = nullptr);

    WeekdayChipRow *weekdayChips() const { return m_chips; }
    SettingsStepperRow *hoursRow() const { return m_hours; }
    InactivityReminderControls *reminderControls() const { return m_reminder; }

private:
    void refresh();

    Preferences &m_prefs;
    GoalSettingsModel m_model;
    SettingsBinder *m_binder;
    WeekdayChipRow *m_chips;
    SettingsStepperRow *m_hours;
    SettingsStepperRow *m_days;
    QWidget *m_perDay;
    ThemedLabel *m_perDayValue;
    QCheckBox *m_onlyWorkedDays;
    ThemedLabel *m_goalFooter;
    InactivityReminderControls *m_reminder;
    QWidget *m_pace;
    SettingsTimePicker *m_usualStart;
    SettingsStepperRow *m_breakAllowance;
};
