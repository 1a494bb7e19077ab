/*
 * Copies settings between a profile's stored record and the live preferences, in both directions,
 * and seeds a new record from older application-wide defaults. apply() and writeProfileSettings()
 * are counterparts: a setting handled in just one of them does not survive the round trip. The
 * migration has an order: the record is made while the flag is unset, and finishing then sets the
 * flag and removes the keys the record was read from.
 */
#include "ProfileSettingsMirror.h"

#include "model/StoredProfileSettings.h"
#include "prefs/AppDefaults.h"
#include "prefs/Preferences.h"
#include "text/ColorHelpers.h"

#include <algorithm>
#include <utility>

namespace {

const QString migratedFlagKey = QStringLiteral("migratedLegacyProfilePrefs");

// The same nine keys that makeProfileSettingsMigratingLegacyDefaults() reads. A key listed here
// but not read there would be deleted without being carried over; one read there but not listed
// here would stay behind.
const QStringList &legacyProfileKeys()
{
    static const QStringList keys{
        QStringLiteral("goalMode"),
        QStringLiteral("weeklyGoalHours"),
        QStringLiteral("workDaysPerWeek"),
        QStringLiteral("weeklyOnlyWorkedDays"),
        QStringLiteral("hiddenWeekdays"),
        QStringLiteral("wfhTrackingEnabled"),
        QStringLiteral("wfhAutoDetect"),
        QStringLiteral("officeSSIDs"),
        QStringLiteral("syncIntervalMinutes"),
    };
    return keys;
}

// The older "hiddenWeekdays": whole numbers only, repeats dropped, ascending; [1, 7] otherwise.
QList<int> legacyHiddenWeekdays(const Defaults &defaults)
{
    const QList<int> fallback{1, 7};
    const QVariant value = defaults.value(QStringLiteral("hiddenWeekdays"));
    // An absent key ends here as well. An empty list passes and stays empty, meaning no hidden
    // days, which differs from the fallback.
    if (value.typeId() != QMetaType::QVariantList)
        return fallback;
    QSet<int> days;
    for (const QVariant &item : value.toList()) {
        // One item of another type rejects the whole list rather than being skipped: [7, 1, 7]
        // becomes [1, 7], but a list holding a text or a fractional number gives the fallback.
        switch (item.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt: {
            const qint64 day = item.toLongLong();
            // Checked before the cast, since a 64-bit value beyond int would otherwise be narrowed
            // to some unrelated day.
            if (!std::in_range<int>(day))
                return fallback;
            days.insert(int(day));
            break;
        }
        default:
            return fallback;
        }
    }
    QList<int> list(days.cbegin(), days.cend());
    std::sort(list.begin(), list.end());
    return list;
}

int legacyInteger(const Defaults &defaults, const QString &key, int fallback)
{
    const auto value = defaults.integerValue(key);
    // A number too large for int is treated like a missing one, not cut down to fit.
    if (!value || !std::in_range<int>(*value))
        return fallback;
    return int(*value);
}

} // namespace

void ProfileSettingsMirror::apply(Preferences &prefs, const StoredProfileSettings &record)
{
    // A throwing callback must not leave every later assignment without its write-back.
    const Preferences::ApplyingProfileGuard applying(prefs);

    prefs.setGoalMode(record.goalMode());
    prefs.setWeeklyGoalHours(record.weeklyGoalHours());
    prefs.setWorkDaysPerWeek(record.workDaysPerWeek());
    prefs.setWeeklyOnlyWorkedDays(record.weeklyOnlyWorkedDays());
    const QList<int> hidden = record.hiddenWeekdays();
    prefs.setHiddenWeekdays(QSet<int>(hidden.cbegin(), hidden.cend()));
    prefs.setBreakAllowanceMinutes(record.breakAllowanceMinutes());
    prefs.setUsualStartMinutes(record.usualStartMinutes());

    const int start = std::clamp(record.weekViewStartHour(), 0, 23);
    // The start is at most 23, so start + 1 never exceeds 24 and the range keeps at least one
    // hour: 9 with 5 becomes 9 to 10, and 23 with 20 becomes 23 to 24.
    const int end = std::min(std::max(record.weekViewEndHour(), start + 1), 24);
    prefs.setWeekViewHours({start, end});

    prefs.setWfhTrackingEnabled(record.wfhTrackingEnabled());
    // Detection counts only while tracking is on. With tracking off the preference becomes false,
    // and a later writeProfileSettings() stores that false in the record.
    prefs.setWfhAutoDetect(record.wfhTrackingEnabled() && record.wfhAutoDetect());

    prefs.setOfficeSSIDs(record.officeSSIDs());
    prefs.setSyncIntervalMinutes(record.syncIntervalMinutes());
    prefs.setNudgesEnabled(record.nudgesEnabled());

    prefs.setNudgeCadence(record.nudgeCadence());
    prefs.setNudgeScheduleMode(record.nudgeScheduleMode());
    prefs.setNudgeGlobalWindow(record.nudgeGlobalWindow());
    prefs.setNudgeCustomSchedule(record.nudgeCustomSchedule());

    // Each theme value missing from the record falls back, on its own, to the older
    // application-wide one. Once writeProfileSettings() has run, the record has its own values and
    // the fallbacks no longer apply.
    const auto appearance = record.themeAppearance();
    prefs.setAppearance(appearance ? *appearance : Preferences::legacyAppearance());
    const auto accent = record.themeAccent();
    prefs.setAccentChoice(accent ? *accent : Preferences::legacyAccentChoice());
    // The raw accent field holds either the name of a choice or a custom colour, as
    // writeProfileSettings() fills it, so the same field is read a second time here as a colour.
    const auto accentRaw = record.themeAccentRaw();
    prefs.setCustomAccentHex(accentRaw ? normalizedHexColor(*accentRaw) : std::nullopt);
    const auto font = record.themeFont();
    prefs.setFontChoice(font ? *font : Preferences::legacyFontChoice());
    const auto scale = record.themeTextScale();
    prefs.setTextScale(scale ? Preferences::clampedTextScale(*scale) : Preferences::legacyTextScale());
    const auto accentHeader = record.themeAccentHeader();
    prefs.setAccentHeader(accentHeader ? *accentHeader : Preferences::legacyAccentHeader());

    // The reminder is loaded by the record's id, not from fields copied here, and
    // writeProfileSettings() has no matching step for it.
    prefs.inactivityReminder().load(record.id());
}

void ProfileSettingsMirror::writeProfileSettings(const Preferences &prefs, StoredProfileSettings &record)
{
    record.setGoalModeRaw(rawValue(prefs.goalMode()));
    record.setWeeklyGoalHours(prefs.weeklyGoalHours());
    record.setWorkDaysPerWeek(prefs.workDaysPerWeek());
    record.setWeeklyOnlyWorkedDays(prefs.weeklyOnlyWorkedDays());
    const QSet<int> hiddenWeekdays = prefs.hiddenWeekdays();
    QList<int> hidden(hiddenWeekdays.cbegin(), hiddenWeekdays.cend());
    // A QSet iterates in no defined order; sorting makes equal sets produce equal stored lists.
    std::sort(hidden.begin(), hidden.end());
    record.setHiddenWeekdays(hidden);
    record.setBreakAllowanceMinutes(prefs.breakAllowanceMinutes());
    record.setUsualStartMinutes(prefs.usualStartMinutes());
    record.setWeekViewStartHour(prefs.weekViewHours().start);
    record.setWeekViewEndHour(prefs.weekViewHours().end);
    record.setWfhTrackingEnabled(prefs.wfhTrackingEnabled());
    record.setWfhAutoDetect(prefs.wfhAutoDetect());
    record.setOfficeSSIDs(prefs.officeSSIDs());
    record.setSyncIntervalMinutes(prefs.syncIntervalMinutes());
    record.setNudgesEnabled(prefs.nudgesEnabled());
    record.setNudgeCadenceMinutes(rawValue(prefs.nudgeCadence()));
    record.setNudgeScheduleModeRaw(rawValue(prefs.nudgeScheduleMode()));
    record.setNudgeGlobalWindow(prefs.nudgeGlobalWindow());
    record.setNudgeCustomSchedule(prefs.nudgeCustomSchedule());
    record.setThemeAppearanceRaw(rawValue(prefs.appearance()));
    // One field serves both accent settings and the custom colour wins, so the chosen preset is
    // not stored while a custom colour is set.
    record.setThemeAccentRaw(prefs.customAccentHex() ? *prefs.customAccentHex() : rawValue(prefs.accentChoice()));
    record.setThemeFontRaw(rawValue(prefs.fontChoice()));
    record.setThemeTextScale(prefs.textScale());
    record.setThemeAccentHeader(prefs.accentHeader());
}

bool ProfileSettingsMirror::legacyProfileMigrationPending()
{
    // A missing flag, or one that does not read as a boolean, counts as not yet migrated.
    return !appDefaults().boolValue(migratedFlagKey).value_or(false);
}

std::shared_ptr<StoredProfileSettings>
ProfileSettingsMirror::makeProfileSettingsMigratingLegacyDefaults(const QUuid &profileID)
{
    auto record = StoredProfileSettings::init(profileID);
    // After the migration a new profile keeps the plain initial values, so the older settings seed
    // no further profiles.
    if (!legacyProfileMigrationPending())
        return record;

    // Present values of another kind count as absent: a zero goal would be worse than the default.
    const Defaults &defaults = appDefaults();
    // Each key has its own default, so one unreadable value does not affect the others. Settings
    // without an older key keep what init() gave them.
    record->setGoalModeRaw(
        rawValue(readDefaultsEnum<GoalMode>(QStringLiteral("goalMode"), defaults).value_or(GoalMode::none)));
    record->setWeeklyGoalHours(defaults.doubleValue(QStringLiteral("weeklyGoalHours")).value_or(38));
    record->setWorkDaysPerWeek(legacyInteger(defaults, QStringLiteral("workDaysPerWeek"), 5));
    record->setWeeklyOnlyWorkedDays(defaults.boolValue(QStringLiteral("weeklyOnlyWorkedDays")).value_or(true));
    record->setHiddenWeekdays(legacyHiddenWeekdays(defaults));
    record->setWfhTrackingEnabled(defaults.boolValue(QStringLiteral("wfhTrackingEnabled")).value_or(true));
    record->setWfhAutoDetect(defaults.boolValue(QStringLiteral("wfhAutoDetect")).value_or(false));
    record->setOfficeSSIDs(defaults.stringListValue(QStringLiteral("officeSSIDs")).value_or(QStringList{}));
    record->setSyncIntervalMinutes(legacyInteger(defaults, QStringLiteral("syncIntervalMinutes"), 30));
    return record;
}

// Call this only once the migrated record is no longer at risk of being lost: the older values are
// gone afterwards, and making the record again would yield plain initial values.
void ProfileSettingsMirror::finishLegacyProfileMigration()
{
    Defaults &defaults = appDefaults();
    // The flag is set before the keys go. If the removal stopped halfway, the leftovers would be
    // ignored; in the opposite order a partly emptied set could be migrated as if it were
    // complete.
    defaults.setValue(migratedFlagKey, true);
    for (const QString &key : legacyProfileKeys())
        defaults.remove(key);
}
