/*
 * Derives what the nudges tab shows from the preferences and the notification permission. Nothing
 * is cached: each question reads the current values, so the view has to ask again after a change.
 * Calling appeared when the tab shows starts the permission service, whose status then decides
 * about the warning.
 */
#include "NudgesSettingsModel.h"

#include "core/NudgeAuthorizing.h"
#include "platform/LocalizedText.h"
#include "prefs/BundleInfo.h"
#include "prefs/Preferences.h"

ThemedPickerOptions NudgesSettingsModel::cadenceOptions()
{
    QList<ThemedPickerOption> options;
    // The raw value of a cadence is its number of minutes, so a new enum case gets its option and
    // label without a change here.
    for (const auto cadence : allCases<NudgeCadence>()) {
        const int minutes = rawValue(cadence);
        options << ThemedPickerOption{
            QVariant::fromValue(cadence),
            localizedText(QStringLiteral("settings.nudges.cadence.minutes"), {QString::number(minutes)})};
    }
    return ThemedPickerOptions(options);
}

ThemedPickerOptions NudgesSettingsModel::scheduleModeOptions()
{
    return ThemedPickerOptions({
        {QVariant::fromValue(NudgeScheduleMode::goalWorkdays),
         localizedText(QStringLiteral("settings.nudges.schedule.goal_workdays"))},
        {QVariant::fromValue(NudgeScheduleMode::custom),
         localizedText(QStringLiteral("settings.nudges.schedule.custom"))},
    });
}

QString NudgesSettingsModel::descriptionText()
{
    return localizedText(QStringLiteral("settings.nudges.description"), {appDisplayName()});
}

QString NudgesSettingsModel::permissionDeniedText()
{
    return localizedText(QStringLiteral("settings.nudges.permission_denied"), {appDisplayName()});
}

bool NudgesSettingsModel::showsTiming() const
{
    return m_prefs.nudgesEnabled();
}

NudgesSettingsModel::Hours NudgesSettingsModel::hours() const
{
    // The switch comes before the mode: with nudges off no hours show, whatever schedule is
    // stored.
    if (!m_prefs.nudgesEnabled())
        return Hours::none;
    return m_prefs.nudgeScheduleMode() == NudgeScheduleMode::custom ? Hours::weeklySchedule : Hours::goalWorkdays;
}

bool NudgesSettingsModel::showsPermissionWarning() const
{
    // Only a denied status warns; any other status, or no service, shows nothing.
    return m_prefs.nudgesEnabled() && m_authorizing
           && m_authorizing->authorizationStatus() == NudgeAuthorizationStatus::denied;
}

void NudgesSettingsModel::appeared()
{
    // Not awaited: the warning follows the service's change signal.
    if (m_authorizing)
        m_authorizing->activate();
}
