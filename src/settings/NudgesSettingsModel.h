#pragma once

#include "theme/ThemedPickerOptions.h"

#include <QString>

class NudgeAuthorizing;
class Preferences;

// The nudges settings without their widgets. The settings window does not list this tab, but it
// is complete: the switch with its description, and while nudges are on the cadence and schedule
// pickers and either the hours of the goal's working days or the weekly schedule. A refused
// notification permission shows a warning under the switch.
class NudgesSettingsModel
{
public:
    enum class Hours { none, goalWorkdays, weeklySchedule };

    // `authorizing` may be absent: the permission then counts as not refused.
    NudgesSettingsModel(Preferences &prefs, NudgeAuthorizing *authorizing) : m_prefs(prefs), m_authorizing(authorizing)
    {
    }

    static ThemedPickerOptions cadenceOptions();
    static ThemedPickerOptions scheduleModeOptions();
    static QString descriptionText();
    static QString permissionDeniedText();

    bool showsTiming() const;
    Hours hours() const;
    bool showsPermissionWarning() const;
    // Each time the tab shows.
    void appeared();

private:
    Preferences &m_prefs;
    NudgeAuthorizing *m_authorizing;
};
