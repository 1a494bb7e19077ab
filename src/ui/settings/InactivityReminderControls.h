#pragma once

#include "settings/ReminderControlsModel.h"

#include <QObject>

class QCheckBox;
class SettingsBinder;
class SettingsSection;
class SettingsTimePicker;
class ThemedButton;
class QWidget;

// The daily inactivity reminder's rows in a settings section (settings/ReminderControlsModel
// decides): the switch, and while it is on the time of day with the permission's button or
// warning. The permission is read again each time the switch comes into view.
class InactivityReminderControls : public QObject
{
    Q_OBJECT

public:
    InactivityReminderControls(InactivityReminderPreferences &reminder, ReminderAuthorizing *authorizing,
                               SettingsBinder &binder, SettingsSection &section, QObject *parent = nullptr);

    QCheckBox *enabledSwitch() const { return m_switch; }
    SettingsTimePicker *timePicker() const { return m_time; }
    ThemedButton *allowButton() const { return m_allow; }
    QWidget *deniedWarning() const { return m_warning; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();

    InactivityReminderPreferences &m_reminder;
    ReminderControlsModel m_model;
    QCheckBox *m_switch;
    SettingsTimePicker *m_time;
    ThemedButton *m_allow;
    QWidget *m_warning;
};
