#pragma once

#include "settings/NudgesSettingsModel.h"

#include <QWidget>

class Preferences;
class NudgeAuthorizing;
class ScheduleWindowEditor;
class SettingsBinder;
class SettingsSection;
class WeeklyScheduleEditor;

// The nudges tab (settings/NudgesSettingsModel): the switch with its description and, under it, a
// warning while notifications are refused; while nudges are on the cadence and schedule pickers and
// either the hours of the goal's working days or the weekly schedule. The window does not offer
// this tab; it is shown directly by tests and screenshots.
class NudgesSettingsView : public QWidget
{
    Q_OBJECT

public:
    NudgesSettingsView(Preferences &prefs, NudgeAuthorizing *authorizing, QWidget *parent = nullptr);

    QWidget *permissionWarning() const { return m_warning; }
    SettingsSection *timingSection() const { return m_timing; }
    SettingsSection *hoursSection() const { return m_hours; }
    SettingsSection *weeklySection() const { return m_weekly; }
    ScheduleWindowEditor *hoursEditor() const { return m_hoursEditor; }
    WeeklyScheduleEditor *weeklyEditor() const { return m_weeklyEditor; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();

    Preferences &m_prefs;
    NudgesSettingsModel m_model;
    SettingsBinder *m_binder;
    QWidget *m_warning;
    SettingsSection *m_timing = nullptr;
    SettingsSection *m_hours = nullptr;
    SettingsSection *m_weekly = nullptr;
    ScheduleWindowEditor *m_hoursEditor;
    WeeklyScheduleEditor *m_weeklyEditor;
};
