/*
 * Chooses which reminder controls to show and links them to the stored preference and the
 * permission service. The switch and the permission together select the rows, through a static
 * function that needs neither object. Showing the controls and pressing the allow button both go
 * to the same refresh call, which differs only in its argument: false when shown, true to ask.
 */
#include "ReminderControlsModel.h"

#include "SettingsClockTime.h"
#include "core/ReminderAuthorizing.h"
#include "platform/LocalizedText.h"
#include "prefs/BundleInfo.h"
#include "prefs/InactivityReminderPreferences.h"

QList<ReminderControlsModel::Row> ReminderControlsModel::rows() const
{
    return rowsFor(m_reminder.enabled(), authorization());
}

QList<ReminderControlsModel::Row> ReminderControlsModel::rowsFor(bool enabled, ReminderAuthorization authorization)
{
    // While the reminder is off the permission plays no part, so a refusal shows no warning.
    if (!enabled)
        return {Row::enabledSwitch};
    switch (authorization) {
    case ReminderAuthorization::notDetermined:
        return {Row::enabledSwitch, Row::timePicker, Row::allowButton};
    case ReminderAuthorization::denied:
        return {Row::enabledSwitch, Row::timePicker, Row::deniedWarning};
    // Leaves the switch for the plain two rows below, which an unlisted value would get too.
    case ReminderAuthorization::authorized:
        break;
    }
    return {Row::enabledSwitch, Row::timePicker};
}

ReminderAuthorization ReminderControlsModel::authorization() const
{
    // Without a service this reads as authorized, so neither the allow button nor the warning
    // appears.
    return m_authorizing ? m_authorizing->authorization() : ReminderAuthorization::authorized;
}

QString ReminderControlsModel::deniedText()
{
    return localizedText(QStringLiteral("settings.reminder.denied"), {appDisplayName()});
}

QString ReminderControlsModel::descriptionText()
{
    return localizedText(QStringLiteral("settings.reminder.description.running_only"), {appDisplayName()});
}

QDateTime ReminderControlsModel::time() const
{
    return SettingsClockTime::dateForMinutes(m_reminder.minutes());
}

void ReminderControlsModel::setTime(const QDateTime &date)
{
    m_reminder.setMinutes(SettingsClockTime::minutesForDate(date, fallbackMinutes));
}

void ReminderControlsModel::appeared()
{
    // Not awaited: the row follows the service's change signal.
    if (m_authorizing)
        m_authorizing->refreshAuthorization(false);
}

void ReminderControlsModel::allow()
{
    if (m_authorizing)
        m_authorizing->refreshAuthorization(true);
}
