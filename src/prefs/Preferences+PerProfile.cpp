/*
 * Assigns the active profile's settings. Nearly every setter hands its member and signal to one
 * shared template, which stores, notifies on a real change and then asks for the write-back. A few
 * setters go further and report a side effect or change a second setting. The store comes first,
 * so directly connected slots and both callbacks read the new value.
 */
#include "Preferences.h"

template <typename T>
bool Preferences::assignPerProfile(T &member, const T &value, Signal changed)
{
    // Compared before the store, since afterwards the two would match. A NaN never equals itself,
    // so assigning one counts as a change each time.
    const bool differs = !(member == value);
    member = value;
    if (differs)
        emit(this->*changed)();
    // Runs for an unchanged value too, so the callback must cope with repeated requests.
    requestWriteBack();
    return differs;
}

void Preferences::setGoalMode(GoalMode mode)
{
    assignPerProfile(m_goalMode, mode, &Preferences::goalModeChanged);
}

void Preferences::setWeeklyGoalHours(double hours)
{
    assignPerProfile(m_weeklyGoalHours, hours, &Preferences::weeklyGoalHoursChanged);
}

void Preferences::setWorkDaysPerWeek(int days)
{
    assignPerProfile(m_workDaysPerWeek, days, &Preferences::workDaysPerWeekChanged);
}

void Preferences::setWeeklyOnlyWorkedDays(bool only)
{
    assignPerProfile(m_weeklyOnlyWorkedDays, only, &Preferences::weeklyOnlyWorkedDaysChanged);
}

// Compared as sets, so the order in which the days were given never counts as a change.
void Preferences::setHiddenWeekdays(const QSet<int> &weekdays)
{
    assignPerProfile(m_hiddenWeekdays, weekdays, &Preferences::hiddenWeekdaysChanged);
}

void Preferences::setBreakAllowanceMinutes(int minutes)
{
    assignPerProfile(m_breakAllowanceMinutes, minutes, &Preferences::breakAllowanceMinutesChanged);
}

void Preferences::setUsualStartMinutes(int minutes)
{
    assignPerProfile(m_usualStartMinutes, minutes, &Preferences::usualStartMinutesChanged);
}

void Preferences::setWeekViewHours(WeekViewHours hours)
{
    assignPerProfile(m_weekViewHours, hours, &Preferences::weekViewHoursChanged);
}

void Preferences::setSyncIntervalMinutes(int minutes)
{
    assignPerProfile(m_syncIntervalMinutes, minutes, &Preferences::syncIntervalMinutesChanged);
    // Reported on each assignment, even of the same value, whereas `nudgesEnabled` is reported
    // only on a real change.
    report(SideEffect::syncInterval);
}

void Preferences::setNudgesEnabled(bool enabled)
{
    if (assignPerProfile(m_nudgesEnabled, enabled, &Preferences::nudgesEnabledChanged))
        report(SideEffect::nudgesEnabled);
}

void Preferences::setNudgeCadence(NudgeCadence cadence)
{
    assignPerProfile(m_nudgeCadence, cadence, &Preferences::nudgeCadenceChanged);
}

void Preferences::setNudgeScheduleMode(NudgeScheduleMode mode)
{
    assignPerProfile(m_nudgeScheduleMode, mode, &Preferences::nudgeScheduleModeChanged);
}

void Preferences::setNudgeGlobalWindow(ScheduleWindow window)
{
    assignPerProfile(m_nudgeGlobalWindow, window, &Preferences::nudgeGlobalWindowChanged);
}

void Preferences::setNudgeCustomSchedule(const WeeklySchedule &schedule)
{
    assignPerProfile(m_nudgeCustomSchedule, schedule, &Preferences::nudgeCustomScheduleChanged);
}

// Turning tracking off by hand asks for two write-backs, the first while detection still has its
// old value.
void Preferences::setWfhTrackingEnabled(bool enabled)
{
    assignPerProfile(m_wfhTrackingEnabled, enabled, &Preferences::wfhTrackingEnabledChanged);
    // `ProfileSettingsMirror::apply` sets detection itself from the record.
    if (!enabled && !m_applyingProfile)
        setWfhAutoDetect(false);
}

void Preferences::setWfhAutoDetect(bool enabled)
{
    assignPerProfile(m_wfhAutoDetect, enabled, &Preferences::wfhAutoDetectChanged);
    report(SideEffect::wfhAutoDetect);
}

void Preferences::setOfficeSSIDs(const QStringList &ssids)
{
    assignPerProfile(m_officeSSIDs, ssids, &Preferences::officeSSIDsChanged);
}

void Preferences::setAppearance(AppAppearance appearance)
{
    assignPerProfile(m_appearance, appearance, &Preferences::appearanceChanged);
}

void Preferences::setAccentChoice(ThemeAccent accent)
{
    // The steps of `assignPerProfile` are written out here so that the first write-back request
    // comes after the custom colour is gone; a record written sooner would still get the old hex
    // text. `accentColor()` settles only with `customAccentHexChanged`, so its users need both
    // signals.
    const bool differs = m_accentChoice != accent;
    m_accentChoice = accent;
    if (differs)
        emit accentChoiceChanged();
    // A chosen accent replaces any custom colour, which would otherwise keep showing.
    setCustomAccentHex(std::nullopt);
    requestWriteBack();
}

// Stores the text as given; `apply` normalises the record's text before it calls this.
void Preferences::setCustomAccentHex(const std::optional<QString> &hex)
{
    assignPerProfile(m_customAccentHex, hex, &Preferences::customAccentHexChanged);
}

void Preferences::setFontChoice(ThemeFont font)
{
    assignPerProfile(m_fontChoice, font, &Preferences::fontChoiceChanged);
}

// Does not clamp; `apply` passes the record's scale through `clampedTextScale` first.
void Preferences::setTextScale(double scale)
{
    assignPerProfile(m_textScale, scale, &Preferences::textScaleChanged);
}

void Preferences::setAccentHeader(bool accentHeader)
{
    assignPerProfile(m_accentHeader, accentHeader, &Preferences::accentHeaderChanged);
}
