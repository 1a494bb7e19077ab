/*
 * Maps a profile's settings to store columns and turns the raw fields into typed values. Reading
 * is tolerant: unknown text, unknown numbers, out-of-range windows and unreadable JSON lead to a
 * fallback or to none, and the stored field is left untouched. Writing does no such checks, so
 * callers that need valid values should use the typed getters. The column list also drives copy,
 * which makes the descriptor the one place that decides what a copy contains.
 */
#include "StoredProfileSettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

const RecordDescriptor &StoredProfileSettings::recordDescriptor()
{
    using S = StoredProfileSettings;
    // A new field has to be registered here as well as declared in the class. Otherwise it has no
    // column, and copy() would leave it at its default.
    static const RecordDescriptor descriptor = RecordType<S>("StoredProfileSettings")
                                                   .id(&S::m_id)
                                                   .attribute("goalModeRaw", &S::m_goalModeRaw)
                                                   .attribute("weeklyGoalHours", &S::m_weeklyGoalHours)
                                                   .attribute("workDaysPerWeek", &S::m_workDaysPerWeek)
                                                   .attribute("weeklyOnlyWorkedDays", &S::m_weeklyOnlyWorkedDays)
                                                   .attribute("hiddenWeekdays", &S::m_hiddenWeekdays)
                                                   .attribute("breakAllowanceMinutes", &S::m_breakAllowanceMinutes)
                                                   .attribute("usualStartMinutes", &S::m_usualStartMinutes)
                                                   .attribute("weekViewStartHour", &S::m_weekViewStartHour)
                                                   .attribute("weekViewEndHour", &S::m_weekViewEndHour)
                                                   .attribute("wfhTrackingEnabled", &S::m_wfhTrackingEnabled)
                                                   .attribute("wfhAutoDetect", &S::m_wfhAutoDetect)
                                                   .attribute("officeSSIDs", &S::m_officeSSIDs)
                                                   .attribute("syncIntervalMinutes", &S::m_syncIntervalMinutes)
                                                   .attribute("nudgesEnabled", &S::m_nudgesEnabled)
                                                   .attribute("nudgeCadenceMinutes", &S::m_nudgeCadenceMinutes)
                                                   .attribute("nudgeScheduleModeRaw", &S::m_nudgeScheduleModeRaw)
                                                   .attribute("nudgeGlobalStartMinutes", &S::m_nudgeGlobalStartMinutes)
                                                   .attribute("nudgeGlobalEndMinutes", &S::m_nudgeGlobalEndMinutes)
                                                   .attribute("nudgeCustomScheduleData", &S::m_nudgeCustomScheduleData)
                                                   .attribute("themeAppearanceRaw", &S::m_themeAppearanceRaw)
                                                   .attribute("themeAccentRaw", &S::m_themeAccentRaw)
                                                   .attribute("themeFontRaw", &S::m_themeFontRaw)
                                                   .attribute("themeTextScale", &S::m_themeTextScale)
                                                   .attribute("themeAccentHeader", &S::m_themeAccentHeader)
                                                   .build();
    return descriptor;
}

std::shared_ptr<StoredProfileSettings> StoredProfileSettings::init(const QUuid &id)
{
    std::shared_ptr<StoredProfileSettings> settings(new StoredProfileSettings);
    settings->m_id = id;
    return settings;
}

std::shared_ptr<StoredProfileSettings> StoredProfileSettings::copy() const
{
    std::shared_ptr<StoredProfileSettings> settings(new StoredProfileSettings);
    // Moves each value through the column's own reader and writer, so a newly registered attribute
    // is copied without a change here. The writes go to the new object; this record is only read.
    for (const ColumnDescriptor &column : descriptor().columns)
        column.write(*settings, column.read(*this));
    return settings;
}

GoalMode StoredProfileSettings::goalMode() const
{
    // Text that matches no goal mode counts as having no goal.
    return enumFromRaw<GoalMode>(m_goalModeRaw).value_or(GoalMode::none);
}

std::optional<AppAppearance> StoredProfileSettings::themeAppearance() const
{
    // There is no fallback here, unlike goalMode(): none lets the caller see that the profile has
    // no usable value of its own. The accent and font getters work the same way.
    return m_themeAppearanceRaw ? enumFromRaw<AppAppearance>(*m_themeAppearanceRaw) : std::nullopt;
}

std::optional<ThemeAccent> StoredProfileSettings::themeAccent() const
{
    return m_themeAccentRaw ? enumFromRaw<ThemeAccent>(*m_themeAccentRaw) : std::nullopt;
}

std::optional<ThemeFont> StoredProfileSettings::themeFont() const
{
    return m_themeFontRaw ? enumFromRaw<ThemeFont>(*m_themeFontRaw) : std::nullopt;
}

NudgeCadence StoredProfileSettings::nudgeCadence() const
{
    // A stored number of minutes that is not one of the cadences reads as fifteen minutes, the
    // same as the field's default.
    return enumFromRaw<NudgeCadence>(m_nudgeCadenceMinutes).value_or(NudgeCadence::fifteenMinutes);
}

NudgeScheduleMode StoredProfileSettings::nudgeScheduleMode() const
{
    // Only the exact text "custom" selects the custom schedule; other text, including different
    // case, reads as goalWorkdays.
    return m_nudgeScheduleModeRaw == QLatin1String("custom") ? NudgeScheduleMode::custom
                                                             : NudgeScheduleMode::goalWorkdays;
}

ScheduleWindow StoredProfileSettings::nudgeGlobalWindow() const
{
    // The start stops at 1438, one below the last minute of the day (24 × 60 - 1 = 1439), which
    // leaves room for an end after it.
    const int start = std::clamp(m_nudgeGlobalStartMinutes, 0, 1438);
    // Pushes an end that is not after the start to one minute past it. A stored 600 to 540 reads
    // as 600 to 601, and 1500 to 600 reads as 1438 to 1439.
    int end = std::max(m_nudgeGlobalEndMinutes, start + 1);
    end = std::min(end, 1439);
    return {start, end};
}

void StoredProfileSettings::setNudgeGlobalWindow(const ScheduleWindow &window)
{
    // Two separate field writes without clamping, so the raw getters return just what was passed
    // in.
    setNudgeGlobalStartMinutes(window.startMinutes);
    setNudgeGlobalEndMinutes(window.endMinutes);
}

WeeklySchedule StoredProfileSettings::nudgeCustomSchedule() const
{
    if (!m_nudgeCustomScheduleData)
        return WeeklySchedule::defaultSchedule();
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(*m_nudgeCustomScheduleData, &error);
    // Broken JSON gives the default schedule, as absent data does.
    if (error.error != QJsonParseError::NoError)
        return WeeklySchedule::defaultSchedule();
    // A QJsonDocument holds an object or an array at its top level, so it has to be unwrapped by
    // kind before fromJson can take it as a value.
    const QJsonValue value = document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    // Covers JSON that parses but does not describe a schedule.
    return WeeklySchedule::fromJson(value).value_or(WeeklySchedule::defaultSchedule());
}

void StoredProfileSettings::setNudgeCustomSchedule(const WeeklySchedule &schedule)
{
    const QJsonValue json = schedule.toJson();
    // The reverse of the unwrapping in nudgeCustomSchedule(): the same two top-level kinds are
    // handled, so what is written here can be parsed there.
    const QJsonDocument document = json.isObject() ? QJsonDocument(json.toObject()) : QJsonDocument(json.toArray());
    setNudgeCustomScheduleData(document.toJson(QJsonDocument::Compact));
}
