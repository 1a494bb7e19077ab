/*
 * Declares the settings record of one profile, with goal, week view, work-from-home, sync, nudge
 * and theme values. Each setting is a plain field with a default, read by a getter and changed by
 * a setter that goes through assign. On top of these lie typed accessors that own no state: they
 * interpret the raw fields when read, and the two typed setters write back through the raw ones. A
 * new record starts from the defaults given at the fields, so changing a default there changes
 * what init produces.
 */
#pragma once

#include "calendar/GoalMode.h"
#include "platform/store/Record.h"
#include "platform/store/RecordDescriptor.h"
#include "prefs/AppAppearance.h"
#include "prefs/NudgeCadence.h"
#include "prefs/NudgeScheduleMode.h"
#include "prefs/ScheduleWindow.h"
#include "prefs/ThemeAccent.h"
#include "prefs/ThemeFont.h"
#include "prefs/WeeklySchedule.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QUuid>
#include <optional>

// The settings that belong to one profile; one record per store, its `id` the profile's id.
// Absent theme fields mean the profile has no theme value of its own.
class StoredProfileSettings final : public Record
{
public:
    // Leaves the fields at their defaults below, the id included, which stays a null UUID until it
    // is written.
    explicit StoredProfileSettings(RecordLoad) {}
    static const RecordDescriptor &recordDescriptor();
    const RecordDescriptor &descriptor() const override { return recordDescriptor(); }

    // Every field at its default, then the id. Not inserted anywhere.
    static std::shared_ptr<StoredProfileSettings> init(const QUuid &id);
    // Every field as in this record, its id included. Not inserted anywhere.
    std::shared_ptr<StoredProfileSettings> copy() const;

    QUuid id() const { return m_id; }
    QString goalModeRaw() const { return m_goalModeRaw; }
    // Accepts any text; goalMode() decides on reading whether it names a mode.
    void setGoalModeRaw(const QString &v) { assign(m_goalModeRaw, v); }
    double weeklyGoalHours() const { return m_weeklyGoalHours; }
    void setWeeklyGoalHours(double v) { assign(m_weeklyGoalHours, v); }
    int workDaysPerWeek() const { return m_workDaysPerWeek; }
    void setWorkDaysPerWeek(int v) { assign(m_workDaysPerWeek, v); }
    bool weeklyOnlyWorkedDays() const { return m_weeklyOnlyWorkedDays; }
    void setWeeklyOnlyWorkedDays(bool v) { assign(m_weeklyOnlyWorkedDays, v); }
    // Returned by value, so changing the returned list does not change the record; pass the new
    // list to the setter. The same goes for officeSSIDs().
    QList<int> hiddenWeekdays() const { return m_hiddenWeekdays; }
    void setHiddenWeekdays(const QList<int> &v) { assign(m_hiddenWeekdays, v); }
    int breakAllowanceMinutes() const { return m_breakAllowanceMinutes; }
    void setBreakAllowanceMinutes(int v) { assign(m_breakAllowanceMinutes, v); }
    int usualStartMinutes() const { return m_usualStartMinutes; }
    void setUsualStartMinutes(int v) { assign(m_usualStartMinutes, v); }
    int weekViewStartHour() const { return m_weekViewStartHour; }
    // The start and end hours are set one at a time and are not compared with each other here.
    void setWeekViewStartHour(int v) { assign(m_weekViewStartHour, v); }
    int weekViewEndHour() const { return m_weekViewEndHour; }
    void setWeekViewEndHour(int v) { assign(m_weekViewEndHour, v); }
    bool wfhTrackingEnabled() const { return m_wfhTrackingEnabled; }
    void setWfhTrackingEnabled(bool v) { assign(m_wfhTrackingEnabled, v); }
    bool wfhAutoDetect() const { return m_wfhAutoDetect; }
    void setWfhAutoDetect(bool v) { assign(m_wfhAutoDetect, v); }
    QStringList officeSSIDs() const { return m_officeSSIDs; }
    void setOfficeSSIDs(const QStringList &v) { assign(m_officeSSIDs, v); }
    int syncIntervalMinutes() const { return m_syncIntervalMinutes; }
    void setSyncIntervalMinutes(int v) { assign(m_syncIntervalMinutes, v); }
    bool nudgesEnabled() const { return m_nudgesEnabled; }
    void setNudgesEnabled(bool v) { assign(m_nudgesEnabled, v); }
    int nudgeCadenceMinutes() const { return m_nudgeCadenceMinutes; }
    // Stores any number, even one that nudgeCadence() will read as fifteen minutes.
    void setNudgeCadenceMinutes(int v) { assign(m_nudgeCadenceMinutes, v); }
    QString nudgeScheduleModeRaw() const { return m_nudgeScheduleModeRaw; }
    void setNudgeScheduleModeRaw(const QString &v) { assign(m_nudgeScheduleModeRaw, v); }
    int nudgeGlobalStartMinutes() const { return m_nudgeGlobalStartMinutes; }
    // The raw start and end can be out of range or out of order. Use nudgeGlobalWindow() where a
    // usable window is needed.
    void setNudgeGlobalStartMinutes(int v) { assign(m_nudgeGlobalStartMinutes, v); }
    int nudgeGlobalEndMinutes() const { return m_nudgeGlobalEndMinutes; }
    void setNudgeGlobalEndMinutes(int v) { assign(m_nudgeGlobalEndMinutes, v); }
    std::optional<QByteArray> nudgeCustomScheduleData() const { return m_nudgeCustomScheduleData; }
    // Passing none drops the custom schedule, after which nudgeCustomSchedule() returns the
    // default one.
    void setNudgeCustomScheduleData(const std::optional<QByteArray> &v) { assign(m_nudgeCustomScheduleData, v); }
    std::optional<QString> themeAppearanceRaw() const { return m_themeAppearanceRaw; }
    // Passing none removes the profile's own value; an empty string would still count as present
    // in the raw getter. This holds for the other text fields of the theme too.
    void setThemeAppearanceRaw(const std::optional<QString> &v) { assign(m_themeAppearanceRaw, v); }
    std::optional<QString> themeAccentRaw() const { return m_themeAccentRaw; }
    void setThemeAccentRaw(const std::optional<QString> &v) { assign(m_themeAccentRaw, v); }
    std::optional<QString> themeFontRaw() const { return m_themeFontRaw; }
    void setThemeFontRaw(const std::optional<QString> &v) { assign(m_themeFontRaw, v); }
    std::optional<double> themeTextScale() const { return m_themeTextScale; }
    void setThemeTextScale(const std::optional<double> &v) { assign(m_themeTextScale, v); }
    std::optional<bool> themeAccentHeader() const { return m_themeAccentHeader; }
    void setThemeAccentHeader(const std::optional<bool> &v) { assign(m_themeAccentHeader, v); }

    // Derived values, read from the stored fields on every access.
    GoalMode goalMode() const;
    // These three give none both for an absent field and for text that matches no value, so
    // compare with the raw getter if the difference matters.
    std::optional<AppAppearance> themeAppearance() const;
    std::optional<ThemeAccent> themeAccent() const;
    std::optional<ThemeFont> themeFont() const;
    NudgeCadence nudgeCadence() const;
    // Has no failing case: text other than "custom" means goalWorkdays.
    NudgeScheduleMode nudgeScheduleMode() const;
    // Clamped on reading so that 0 <= start < end <= 1439; written as given.
    ScheduleWindow nudgeGlobalWindow() const;
    // Reading back may give a different window: 700 to 700 is stored as it is and then read as 700
    // to 701.
    void setNudgeGlobalWindow(const ScheduleWindow &window);
    // The default schedule when nothing (or nothing readable) is stored; the bytes stay as they are.
    WeeklySchedule nudgeCustomSchedule() const;
    // Saves the schedule as compact JSON in the data field, replacing bytes that could not be read
    // before.
    void setNudgeCustomSchedule(const WeeklySchedule &schedule);

private:
    // Private, so code outside the class has to go through init or copy, or use the RecordLoad
    // constructor.
    StoredProfileSettings() = default;

    QUuid m_id;
    // The text fields hold raw values and not enums, so a value this program does not know can be
    // kept and read back unchanged.
    QString m_goalModeRaw = QStringLiteral("none");
    double m_weeklyGoalHours = 38;
    int m_workDaysPerWeek = 5;
    bool m_weeklyOnlyWorkedDays = true;
    QList<int> m_hiddenWeekdays{1, 7};
    int m_breakAllowanceMinutes = 30;
    // 540 is 9 × 60, nine hours in minutes.
    int m_usualStartMinutes = 540;
    // The week view counts in whole hours, unlike the minute fields around it.
    int m_weekViewStartHour = 8;
    int m_weekViewEndHour = 18;
    bool m_wfhTrackingEnabled = true;
    bool m_wfhAutoDetect = false;
    QStringList m_officeSSIDs;
    int m_syncIntervalMinutes = 30;
    bool m_nudgesEnabled = false;
    // Must stay a number that nudgeCadence() knows; it agrees with the fallback used there.
    int m_nudgeCadenceMinutes = 15;
    QString m_nudgeScheduleModeRaw = QStringLiteral("goalWorkdays");
    // Minutes of the day: 540 is 09:00 and 1020 (17 × 60) is 17:00, already inside the range that
    // nudgeGlobalWindow() enforces.
    int m_nudgeGlobalStartMinutes = 540;
    int m_nudgeGlobalEndMinutes = 1020;
    // Absent until a custom schedule is set, independent of the schedule mode: switching the mode
    // neither fills nor clears it.
    std::optional<QByteArray> m_nudgeCustomScheduleData;
    std::optional<QString> m_themeAppearanceRaw;
    std::optional<QString> m_themeAccentRaw;
    std::optional<QString> m_themeFontRaw;
    // The scale and the header flag are optional so that an absent value differs from a stored 0
    // or false.
    std::optional<double> m_themeTextScale;
    std::optional<bool> m_themeAccentHeader;
};
