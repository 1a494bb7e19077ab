/*
 * Copies settings between the members and a profile's stored record, and moves older
 * application-wide values into a new record. `apply` goes through the setters, so listeners and
 * services hear of the switch while write-backs are held off; `writeProfileSettings` reads the
 * members directly. A setting added to one direction needs the other too, or it is lost on the
 * next switch. Migration has two steps: the record is built from the old keys, and a separate call
 * then marks the move done and deletes them.
 */
#include "Preferences.h"

#include "AppDefaults.h"
#include "text/ColorHelpers.h"
#include "model/StoredProfileSettings.h"

#include <QScopeGuard>
#include <algorithm>
#include <utility>

namespace {

const QString migratedFlagKey = QStringLiteral("migratedLegacyProfilePrefs");

// Matches the nine keys that `makeProfileSettingsMigratingLegacyDefaults` reads; one missing here
// would stay in the defaults for good. The theme keys are left out because the `legacy…` readers
// still use them as fallbacks.
const QStringList &legacyProfileKeys()
{
    static const QStringList keys{
        QStringLiteral("goalMode"),           QStringLiteral("weeklyGoalHours"),  QStringLiteral("workDaysPerWeek"),
        QStringLiteral("weeklyOnlyWorkedDays"), QStringLiteral("hiddenWeekdays"), QStringLiteral("wfhTrackingEnabled"),
        QStringLiteral("wfhAutoDetect"),      QStringLiteral("officeSSIDs"),      QStringLiteral("syncIntervalMinutes"),
    };
    return keys;
}

// The older "hiddenWeekdays": whole numbers only, repeats dropped, ascending; [1, 7] otherwise.
QList<int> legacyHiddenWeekdays(const Defaults &defaults)
{
    const QList<int> fallback{1, 7};
    const QVariant value = defaults.value(QStringLiteral("hiddenWeekdays"));
    if (value.typeId() != QMetaType::QVariantList)
        return fallback;
    QSet<int> days;
    for (const QVariant &item : value.toList()) {
        // One unsuitable element rejects the whole list instead of being skipped: [7, 2, 7] gives
        // [2, 7], but [2, "x"] gives [1, 7]. An empty list stays empty, meaning no hidden days.
        switch (item.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt: {
            const qint64 day = item.toLongLong();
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

// Falls back instead of narrowing: 4294967301 cut down to 32 bits would pass for a plausible 5.
int legacyInteger(const Defaults &defaults, const QString &key, int fallback)
{
    const auto value = defaults.integerValue(key);
    if (!value || !std::in_range<int>(*value))
        return fallback;
    return int(*value);
}

} // namespace

void Preferences::apply(const StoredProfileSettings &record)
{
    // Set before the first setter, whose write-back request would otherwise come while the members
    // mix two profiles. It holds off only write-backs; side effects are still reported, so
    // services follow the new profile.
    m_applyingProfile = true;
    // A throwing callback must not leave every later assignment without its write-back.
    const auto done = qScopeGuard([this] { m_applyingProfile = false; });

    setGoalMode(record.goalMode());
    setWeeklyGoalHours(record.weeklyGoalHours());
    setWorkDaysPerWeek(record.workDaysPerWeek());
    setWeeklyOnlyWorkedDays(record.weeklyOnlyWorkedDays());
    const QList<int> hidden = record.hiddenWeekdays();
    setHiddenWeekdays(QSet<int>(hidden.cbegin(), hidden.cend()));
    setBreakAllowanceMinutes(record.breakAllowanceMinutes());
    setUsualStartMinutes(record.usualStartMinutes());

    const int start = std::clamp(record.weekViewStartHour(), 0, 23);
    // Keeps the view at least one hour long and inside the day: a start of 23 with an end of 5
    // becomes 23 to 24, and -2 to 40 becomes 0 to 24.
    const int end = std::min(std::max(record.weekViewEndHour(), start + 1), 24);
    setWeekViewHours({start, end});

    setWfhTrackingEnabled(record.wfhTrackingEnabled());
    // While a profile is applied, `setWfhTrackingEnabled(false)` does not switch detection off, so
    // the combination is worked out here.
    setWfhAutoDetect(record.wfhTrackingEnabled() && record.wfhAutoDetect());

    setOfficeSSIDs(record.officeSSIDs());
    setSyncIntervalMinutes(record.syncIntervalMinutes());
    setNudgesEnabled(record.nudgesEnabled());

    setNudgeCadence(record.nudgeCadence());
    setNudgeScheduleMode(record.nudgeScheduleMode());
    setNudgeGlobalWindow(record.nudgeGlobalWindow());
    setNudgeCustomSchedule(record.nudgeCustomSchedule());

    const auto appearance = record.themeAppearance();
    // A profile without a theme value of its own takes the older application-wide one. The record
    // is not changed here, but the next `writeProfileSettings` stores the fallback as the
    // profile's own value.
    setAppearance(appearance ? *appearance : legacyAppearance());
    const auto accent = record.themeAccent();
    setAccentChoice(accent ? *accent : legacyAccentChoice());
    const auto accentRaw = record.themeAccentRaw();
    // Comes after `setAccentChoice`, which clears the custom colour. The raw text is read a second
    // time because the same record field holds either an accent's raw value or a hex colour.
    setCustomAccentHex(accentRaw ? normalizedHexColor(*accentRaw) : std::nullopt);
    const auto font = record.themeFont();
    setFontChoice(font ? *font : legacyFontChoice());
    const auto scale = record.themeTextScale();
    setTextScale(scale ? clampedTextScale(*scale) : legacyTextScale());
    const auto accentHeader = record.themeAccentHeader();
    setAccentHeader(accentHeader ? *accentHeader : legacyAccentHeader());

    // Loaded by profile id, not from the record's fields, and `writeProfileSettings` does not
    // write it back.
    m_inactivityReminder.load(record.id());
}

// The members must belong to this record's profile when this is called, or one profile's settings
// overwrite another's.
void Preferences::writeProfileSettings(StoredProfileSettings &record) const
{
    record.setGoalModeRaw(rawValue(m_goalMode));
    record.setWeeklyGoalHours(m_weeklyGoalHours);
    record.setWorkDaysPerWeek(m_workDaysPerWeek);
    record.setWeeklyOnlyWorkedDays(m_weeklyOnlyWorkedDays);
    QList<int> hidden(m_hiddenWeekdays.cbegin(), m_hiddenWeekdays.cend());
    // Sorted because QSet order can vary, so equal sets give the same stored list.
    std::sort(hidden.begin(), hidden.end());
    record.setHiddenWeekdays(hidden);
    record.setBreakAllowanceMinutes(m_breakAllowanceMinutes);
    record.setUsualStartMinutes(m_usualStartMinutes);
    record.setWeekViewStartHour(m_weekViewHours.start);
    record.setWeekViewEndHour(m_weekViewHours.end);
    record.setWfhTrackingEnabled(m_wfhTrackingEnabled);
    record.setWfhAutoDetect(m_wfhAutoDetect);
    record.setOfficeSSIDs(m_officeSSIDs);
    record.setSyncIntervalMinutes(m_syncIntervalMinutes);
    record.setNudgesEnabled(m_nudgesEnabled);
    record.setNudgeCadenceMinutes(rawValue(m_nudgeCadence));
    record.setNudgeScheduleModeRaw(rawValue(m_nudgeScheduleMode));
    record.setNudgeGlobalWindow(m_nudgeGlobalWindow);
    record.setNudgeCustomSchedule(m_nudgeCustomSchedule);
    record.setThemeAppearanceRaw(rawValue(m_appearance));
    // Two members share one field and the custom colour wins. After the `vantle` preset the record
    // holds "#197593", and the navy choice behind it is not stored.
    record.setThemeAccentRaw(m_customAccentHex ? *m_customAccentHex : rawValue(m_accentChoice));
    record.setThemeFontRaw(rawValue(m_fontChoice));
    record.setThemeTextScale(m_textScale);
    record.setThemeAccentHeader(m_accentHeader);
}

bool Preferences::legacyProfileMigrationPending()
{
    // An absent flag counts as pending.
    return !appDefaults().boolValue(migratedFlagKey).value_or(false);
}

// Only builds the record: the old keys and the flag stay untouched, so a repeated call reads the
// same values until `finishLegacyProfileMigration` runs. Settings without an older key, such as
// the break allowance and nudges, keep what `init` gave them.
std::shared_ptr<StoredProfileSettings> Preferences::makeProfileSettingsMigratingLegacyDefaults(const QUuid &profileID)
{
    auto record = StoredProfileSettings::init(profileID);
    if (!legacyProfileMigrationPending())
        return record;

    // Present values of another kind count as absent: a zero goal would be worse than the default.
    const Defaults &defaults = appDefaults();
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

// Call this only once the migrated record is stored, because the old values cannot be read again
// afterwards.
void Preferences::finishLegacyProfileMigration()
{
    Defaults &defaults = appDefaults();
    // Set before the keys are removed: an interruption then leaves unused keys behind, not a
    // pending migration that would read defaults for those already gone.
    defaults.setValue(migratedFlagKey, true);
    for (const QString &key : legacyProfileKeys())
        defaults.remove(key);
}
