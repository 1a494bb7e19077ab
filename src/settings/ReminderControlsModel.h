#pragma once

#include "core/ReminderAuthorization.h"

#include <QDateTime>
#include <QList>
#include <QString>

class InactivityReminderPreferences;
class ReminderAuthorizing;

// The daily inactivity reminder's controls in the goal settings: the switch, while it is on the
// time of day and the notification permission (a button to ask while undecided, a warning once
// refused). The permission is read again each time the controls show. On Linux no desktop
// settings page for notifications can be opened, so a refusal has no button.
class ReminderControlsModel
{
public:
    enum class Row { enabledSwitch, timePicker, allowButton, deniedWarning };

    static constexpr int fallbackMinutes = 600;

    // `authorizing` may be absent (a launch without reminders): the permission then reads as granted.
    ReminderControlsModel(InactivityReminderPreferences &reminder, ReminderAuthorizing *authorizing)
        : m_reminder(reminder), m_authorizing(authorizing)
    {
    }

    QList<Row> rows() const;
    static QList<Row> rowsFor(bool enabled, ReminderAuthorization authorization);
    ReminderAuthorization authorization() const;

    static QString deniedText();
    static QString descriptionText();

    QDateTime time() const;
    // Always written, also when it equals the stored time: that reschedules the reminder.
    void setTime(const QDateTime &date);
    // Reads the permission without asking.
    void appeared();
    // Asks for the permission (once the reminder is on and nothing was decided).
    void allow();

private:
    InactivityReminderPreferences &m_reminder;
    ReminderAuthorizing *m_authorizing;
};
