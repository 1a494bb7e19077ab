/*
 * Checks how a profile's settings travel between a StoredProfileSettings record and the live
 * Preferences, and how older app-wide values reach a profile's record.
 * ProfileSettingsMirror::apply pushes a record into Preferences, clamping and filling gaps on the
 * way, and writeProfileSettings carries the live values back. The migration tests build a record
 * from the older defaults keys; the fetchOrMake tests add a store around that, where looking up,
 * making, saving and ending the migration must happen in that order. EphemeralDefaults is the
 * state they share, and it must exist first, because neither Preferences nor the mirror is handed
 * the defaults as an argument.
 */
#include "EphemeralDefaults.h"
#include "TestRegistry.h"
#include "core/ActiveProfileSettings.h"
#include "core/ProfileSettingsMirror.h"
#include "model/StoredProfileSettings.h"
#include "model/TevraSchema.h"
#include "platform/store/StoreContainer.h"
#include "platform/store/StoreContext.h"
#include "prefs/InactivityReminderPreferences.h"
#include "prefs/Preferences.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using SideEffect = Preferences::SideEffect;

namespace {

// Two different ids, so that a test can tell one profile's data from the other's. In the migration
// test A takes over the older values, and B, asked afterwards, must get plain defaults.
const QUuid profileA = QUuid::fromString(QStringLiteral("{11111111-2222-4333-8444-555555555555}"));
const QUuid profileB = QUuid::fromString(QStringLiteral("{99999999-8888-4777-8666-555555555555}"));

// Preferences with both callbacks recorded in one ordered log.
struct Observed {
    // Declared before prefs, so the defaults are in place when make() builds Preferences and are
    // destroyed only after it.
    EphemeralDefaults defaults;
    std::unique_ptr<Preferences> prefs;
    QStringList log;

    // Kept apart from construction so that a test can first put values into defaults and only then
    // create Preferences. The callbacks capture this, so an Observed must stay where it is once
    // make() has run.
    void make()
    {
        prefs = std::make_unique<Preferences>(LaunchEnvironment{});
        prefs->setOnPerProfileChange([this] { log.append(QStringLiteral("write-back")); });
        prefs->setOnSideEffect([this](SideEffect effect) {
            // Effects are logged under their enumerator names, so the strings the tests expect
            // follow the spelling in SideEffect. Renaming an enumerator changes the log.
            log.append(QString::fromLatin1(QMetaEnum::fromType<SideEffect>().valueToKey(int(effect))));
        });
    }
};

// Fills the nine older keys with values that mostly differ from a new record's, so a migrated
// record can be told from a default one: 32.5 weekly hours against 38, a sync interval of 60
// against 30, goal mode weekly against none. The hidden weekdays are unsorted and hold 7 twice,
// and must come out as 1, 7.
void setLegacyKeys(MemoryDefaults &defaults)
{
    defaults.setValue(QStringLiteral("goalMode"), QStringLiteral("weekly"));
    defaults.setValue(QStringLiteral("weeklyGoalHours"), 32.5);
    defaults.setValue(QStringLiteral("workDaysPerWeek"), qint64(4));
    defaults.setValue(QStringLiteral("weeklyOnlyWorkedDays"), false);
    defaults.setValue(QStringLiteral("hiddenWeekdays"), QVariantList{qint64(7), qint64(1), qint64(7)});
    defaults.setValue(QStringLiteral("wfhTrackingEnabled"), false);
    defaults.setValue(QStringLiteral("wfhAutoDetect"), true);
    defaults.setValue(QStringLiteral("officeSSIDs"), QStringList{QStringLiteral("HQ"), QStringLiteral("Lab")});
    defaults.setValue(QStringLiteral("syncIntervalMinutes"), qint64(60));
}

// Names the older keys still stored. The list must match setLegacyKeys key for key, because the
// tests read a size of 9 as nothing removed and an empty result as everything removed.
QStringList legacyKeysPresent(const MemoryDefaults &defaults)
{
    QStringList present;
    for (const char *key : {"goalMode", "weeklyGoalHours", "workDaysPerWeek", "weeklyOnlyWorkedDays", "hiddenWeekdays",
                            "wfhTrackingEnabled", "wfhAutoDetect", "officeSSIDs", "syncIntervalMinutes"}) {
        if (defaults.contains(QString::fromLatin1(key)))
            present.append(QString::fromLatin1(key));
    }
    return present;
}

} // namespace

class PreferencesProfileSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void applyClampsOutOfRangeValues_data()
    {
        QTest::addColumn<int>("startHour");
        QTest::addColumn<int>("endHour");
        QTest::addColumn<double>("scale");
        QTest::addColumn<WeekViewHours>("hours");
        QTest::addColumn<double>("textScale");
        // The start is held to 0 to 23 first, and the end then has to lie at least an hour after
        // it and at most at 24. Here 30 becomes 23, and the end of 10 is lifted to 24. In the next
        // row -3 becomes 0 and the end of 0 becomes 1. The text scale is held between 0.85 and
        // 1.35.
        QTest::newRow("late start, early end, large text") << 30 << 10 << 2.0 << WeekViewHours{23, 24} << 1.35;
        QTest::newRow("negative start, small text") << -3 << 0 << 0.5 << WeekViewHours{0, 1} << 0.85;
        QTest::newRow("end past midnight") << 6 << 30 << 1.1 << WeekViewHours{6, 24} << 1.1;
        QTest::newRow("in range") << 8 << 18 << 1.0 << WeekViewHours{8, 18} << 1.0;
    }
    void applyClampsOutOfRangeValues()
    {
        QFETCH(int, startHour);
        QFETCH(int, endHour);
        QFETCH(double, scale);
        QFETCH(WeekViewHours, hours);
        QFETCH(double, textScale);
        Observed o;
        o.make();
        auto record = StoredProfileSettings::init(profileA);
        record->setWeekViewStartHour(startHour);
        record->setWeekViewEndHour(endHour);
        record->setThemeTextScale(scale);
        // Blanks and the line break around the colour have to be trimmed and its letters turned to
        // upper case. A colour given as hex goes to customAccentHex, while accentChoice still
        // needs a named accent and stays at navy.
        record->setThemeAccentRaw(QStringLiteral(" #12ab34\n"));
        // Minutes of the day run from 0 to 1439, so -30 is raised to 0 and 5000 cut to 1439.
        record->setNudgeGlobalStartMinutes(-30);
        record->setNudgeGlobalEndMinutes(5000);
        ProfileSettingsMirror::apply(*o.prefs, *record);
        QCOMPARE(o.prefs->weekViewHours(), hours);
        QCOMPARE(o.prefs->textScale(), textScale);
        QCOMPARE(o.prefs->customAccentHex(), std::optional(QStringLiteral("#12AB34")));
        QCOMPARE(o.prefs->accentChoice(), ThemeAccent::navy);
        // The extra parentheses are needed: the preprocessor would take the comma inside the
        // braces as one between macro arguments.
        QCOMPARE(o.prefs->nudgeGlobalWindow(), (ScheduleWindow{0, 1439}));
        // The record keeps its values until the next write.
        QCOMPARE(record->weekViewStartHour(), startHour);
        QCOMPARE(record->weekViewEndHour(), endHour);
        // The flag must be down again when apply returns.
        QVERIFY(!o.prefs->applyingProfile());
    }

    // Apply reports side effects but never asks for a write-back.
    void applyReportsSideEffectsInOrder_data()
    {
        QTest::addColumn<bool>("nudges");
        QTest::addColumn<QStringList>("expected");
        // A new Preferences has nudges off, so a record with false changes nothing and reports no
        // nudge effect. The other two effects are expected in both rows, in this order.
        QTest::newRow("nudges unchanged")
            << false << QStringList{QStringLiteral("wfhAutoDetect"), QStringLiteral("syncInterval")};
        QTest::newRow("nudges turned on")
            << true
            << QStringList{QStringLiteral("wfhAutoDetect"), QStringLiteral("syncInterval"),
                           QStringLiteral("nudgesEnabled")};
    }
    void applyReportsSideEffectsInOrder()
    {
        QFETCH(bool, nudges);
        QFETCH(QStringList, expected);
        Observed o;
        o.make();
        auto record = StoredProfileSettings::init(profileA);
        record->setNudgesEnabled(nudges);
        record->setGoalModeRaw(QStringLiteral("daily"));
        record->setThemeAccentRaw(QStringLiteral("teal"));
        QSignalSpy goal(o.prefs.get(), &Preferences::goalModeChanged);
        QSignalSpy sync(o.prefs.get(), &Preferences::syncIntervalMinutesChanged);
        ProfileSettingsMirror::apply(*o.prefs, *record);
        // Comparing the whole log checks the order and also that no write-back was requested,
        // since that would be an extra entry.
        QCOMPARE(o.log, expected);
        QCOMPARE(goal.count(), 1);
        // The interval itself did not change, so its signal stays silent although the syncInterval
        // side effect is in the log. The effect is therefore no sign of a new value.
        QCOMPARE(sync.count(), 0);
        QCOMPARE(o.prefs->accentChoice(), ThemeAccent::teal);
        QCOMPARE(o.prefs->goalMode(), GoalMode::daily);
    }

    void applyKeepsDetectionOffWithoutTracking()
    {
        Observed o;
        o.make();
        // Detection has to be on beforehand, or the apply would have nothing to switch off. The
        // log is cleared next so that only entries made by the apply are counted.
        o.prefs->setWfhAutoDetect(true);
        o.log.clear();
        auto record = StoredProfileSettings::init(profileA);
        record->setWfhTrackingEnabled(false);
        record->setWfhAutoDetect(true);
        ProfileSettingsMirror::apply(*o.prefs, *record);
        QVERIFY(!o.prefs->wfhTrackingEnabled());
        QVERIFY(!o.prefs->wfhAutoDetect());
        // Both tracking and detection are set from the record, yet the effect may be reported only
        // once.
        QCOMPARE(o.log.count(QStringLiteral("wfhAutoDetect")), 1);
        QVERIFY(!o.log.contains(QStringLiteral("write-back")));
    }

    void applyFallsBackToTheOlderThemeKeys()
    {
        Observed o;
        o.make();
        // The theme fields of this record are left unset, which is what makes apply look
        // elsewhere. With no older keys stored either, the first apply ends at the built-in
        // values: light, navy, system font, scale 1.0 and a coloured header.
        auto record = StoredProfileSettings::init(profileA);
        ProfileSettingsMirror::apply(*o.prefs, *record);
        QCOMPARE(o.prefs->appearance(), AppAppearance::light);
        QCOMPARE(o.prefs->accentChoice(), ThemeAccent::navy);
        QCOMPARE(o.prefs->fontChoice(), ThemeFont::system);
        QCOMPARE(o.prefs->textScale(), 1.0);
        QVERIFY(o.prefs->accentHeader());

        o.defaults.app.setValue(QStringLiteral("appearance"), QStringLiteral("themedDark"));
        o.defaults.app.setValue(QStringLiteral("accentChoice"), QStringLiteral("plum"));
        o.defaults.app.setValue(QStringLiteral("fontChoice"), QStringLiteral("rounded"));
        o.defaults.app.setValue(QStringLiteral("textScale"), 0.9);
        o.defaults.app.setValue(QStringLiteral("accentHeader"), false);
        // The record now has an accent, but a hex one, which names no ThemeAccent. The two sources
        // are combined: the custom colour comes from the record and the named choice, plum, from
        // the older key.
        record->setThemeAccentRaw(QStringLiteral("#ABCDEF"));
        ProfileSettingsMirror::apply(*o.prefs, *record);
        QCOMPARE(o.prefs->appearance(), AppAppearance::themedDark);
        QCOMPARE(o.prefs->accentChoice(), ThemeAccent::plum);
        QCOMPARE(o.prefs->customAccentHex(), std::optional(QStringLiteral("#ABCDEF")));
        QCOMPARE(o.prefs->fontChoice(), ThemeFont::rounded);
        QCOMPARE(o.prefs->textScale(), 0.9);
        QVERIFY(!o.prefs->accentHeader());
        // The older keys are only read.
        QCOMPARE(o.defaults.app.stringValue(QStringLiteral("accentChoice")), std::optional(QStringLiteral("plum")));
    }

    void applyLoadsTheProfilesReminder()
    {
        Observed o;
        InactivityReminderPreferences::SavedRecord saved;
        saved.enabled = true;
        saved.minutes = 480;
        // The reminder is stored in the defaults under a key made from the profile's id, not in
        // the record. It has to be written before the apply, which is when the profile's reminder
        // is loaded.
        writeDefaultsJSON(InactivityReminderPreferences::storageKey(profileB), std::optional(saved), o.defaults.app);
        o.make();
        QList<bool> restarts;
        o.prefs->inactivityReminder().setOnEnabledChange([&](bool on) { restarts.append(on); });
        ProfileSettingsMirror::apply(*o.prefs, *StoredProfileSettings::init(profileB));
        QCOMPARE(o.prefs->inactivityReminder().profileID(), std::optional(profileB));
        QVERIFY(o.prefs->inactivityReminder().enabled());
        QCOMPARE(o.prefs->inactivityReminder().minutes(), 480);
        // One call with false is expected although the loaded reminder is on, so the argument must
        // not be read as the reminder's new state.
        QCOMPARE(restarts, QList<bool>{false});
    }

    // Apply then write gives the record back, normalised.
    void applyThenWriteNormalisesTheRecord()
    {
        Observed o;
        o.make();
        auto record = StoredProfileSettings::init(profileA);
        // Raw names are matched with their case, so "Weekly" is unknown and falls back to none,
        // just as "Custom" below falls back to goalWorkdays.
        record->setGoalModeRaw(QStringLiteral("Weekly"));
        record->setHiddenWeekdays({7, 1, 7});
        record->setWeekViewStartHour(30);
        record->setWeekViewEndHour(10);
        record->setWfhTrackingEnabled(false);
        record->setWfhAutoDetect(true);
        // 45 is not kept as a cadence and comes back as 15.
        record->setNudgeCadenceMinutes(45);
        record->setNudgeScheduleModeRaw(QStringLiteral("Custom"));
        // A window that ends before it starts keeps its start and gets the shortest end after it:
        // 600 to 300 becomes 600 to 601.
        record->setNudgeGlobalStartMinutes(600);
        record->setNudgeGlobalEndMinutes(300);
        // Valid JSON but not a schedule, so the default schedule takes its place, and the write
        // must replace these bytes as well.
        record->setNudgeCustomScheduleData(QByteArray("[1,2]"));
        // Not a stored name, despite AppAppearance::dark: that value is written as "systemDark".
        // The unknown name therefore ends as light.
        record->setThemeAppearanceRaw(QStringLiteral("dark"));
        record->setThemeAccentRaw(QStringLiteral("#12ab34"));
        record->setThemeTextScale(2.0);
        record->setWeeklyGoalHours(41.5);
        record->setOfficeSSIDs({QStringLiteral("Office")});
        record->setSyncIntervalMinutes(5);

        ProfileSettingsMirror::apply(*o.prefs, *record);
        // The first apply leaves the record as it was; only this write brings the normalised
        // values into it.
        ProfileSettingsMirror::writeProfileSettings(*o.prefs, *record);

        QCOMPARE(record->id(), profileA);
        QCOMPARE(record->goalModeRaw(), QStringLiteral("none"));
        QCOMPARE(record->hiddenWeekdays(), (QList<int>{1, 7}));
        QCOMPARE(record->weekViewStartHour(), 23);
        QCOMPARE(record->weekViewEndHour(), 24);
        QVERIFY(!record->wfhTrackingEnabled());
        QVERIFY(!record->wfhAutoDetect());
        QCOMPARE(record->nudgeCadenceMinutes(), 15);
        QCOMPARE(record->nudgeScheduleModeRaw(), QStringLiteral("goalWorkdays"));
        QCOMPARE(record->nudgeGlobalStartMinutes(), 600);
        QCOMPARE(record->nudgeGlobalEndMinutes(), 601);
        QCOMPARE(record->nudgeCustomSchedule(), WeeklySchedule::defaultSchedule());
        QVERIFY(record->nudgeCustomScheduleData() != std::optional(QByteArray("[1,2]")));
        QCOMPARE(record->themeAppearanceRaw(), std::optional(QStringLiteral("light")));
        QCOMPARE(record->themeAccentRaw(), std::optional(QStringLiteral("#12AB34")));
        QCOMPARE(record->themeFontRaw(), std::optional(QStringLiteral("system")));
        QCOMPARE(record->themeTextScale(), std::optional(1.35));
        QCOMPARE(record->themeAccentHeader(), std::optional(true));
        QCOMPARE(record->weeklyGoalHours(), 41.5);
        QCOMPARE(record->officeSSIDs(), QStringList{QStringLiteral("Office")});
        QCOMPARE(record->syncIntervalMinutes(), 5);
    }

    void writeStoresEveryProperty()
    {
        Observed o;
        o.make();
        Preferences &p = *o.prefs;
        p.setGoalMode(GoalMode::weekly);
        p.setWorkDaysPerWeek(4);
        p.setWeeklyOnlyWorkedDays(false);
        // Given out of order on purpose; the record must receive them sorted, as 2, 6.
        p.setHiddenWeekdays({6, 2});
        p.setBreakAllowanceMinutes(15);
        p.setUsualStartMinutes(450);
        p.setNudgesEnabled(true);
        p.setNudgeCadence(NudgeCadence::hourly);
        p.setNudgeScheduleMode(NudgeScheduleMode::custom);
        // Both ends lie past 1439. The setter and the write pass them on unchanged, because the
        // limit to one day is applied when a record is read by apply.
        p.setNudgeGlobalWindow({1500, 2000});
        WeeklySchedule schedule;
        schedule.setWindow(ScheduleWindow{600, 660}, 1);
        p.setNudgeCustomSchedule(schedule);
        p.setAppearance(AppAppearance::dark);
        p.setAccentChoice(ThemeAccent::rose);
        p.setFontChoice(ThemeFont::monospaced);
        p.setAccentHeader(false);
        auto record = StoredProfileSettings::init(profileB);
        ProfileSettingsMirror::writeProfileSettings(p, *record);
        QCOMPARE(record->goalModeRaw(), QStringLiteral("weekly"));
        QCOMPARE(record->workDaysPerWeek(), 4);
        QVERIFY(!record->weeklyOnlyWorkedDays());
        QCOMPARE(record->hiddenWeekdays(), (QList<int>{2, 6}));
        QCOMPARE(record->breakAllowanceMinutes(), 15);
        QCOMPARE(record->usualStartMinutes(), 450);
        QVERIFY(record->nudgesEnabled());
        QCOMPARE(record->nudgeCadenceMinutes(), 60);
        QCOMPARE(record->nudgeScheduleModeRaw(), QStringLiteral("custom"));
        QCOMPARE(record->nudgeGlobalStartMinutes(), 1500);
        QCOMPARE(record->nudgeGlobalEndMinutes(), 2000);
        QCOMPARE(record->nudgeCustomSchedule(), schedule);
        QCOMPARE(record->themeAppearanceRaw(), std::optional(QStringLiteral("systemDark")));
        QCOMPARE(record->themeAccentRaw(), std::optional(QStringLiteral("rose")));
        QCOMPARE(record->themeFontRaw(), std::optional(QStringLiteral("monospaced")));
        QCOMPARE(record->themeAccentHeader(), std::optional(false));
    }

    void migrationMovesTheOlderValuesOnce()
    {
        EphemeralDefaults defaults;
        setLegacyKeys(defaults.app);
        // A stored false counts as not yet migrated, the same as a missing flag, which the other
        // migration tests rely on.
        defaults.app.setValue(QStringLiteral("migratedLegacyProfilePrefs"), false);
        QVERIFY(ProfileSettingsMirror::legacyProfileMigrationPending());
        const auto first = ProfileSettingsMirror::makeProfileSettingsMigratingLegacyDefaults(profileA);
        QCOMPARE(first->id(), profileA);
        QCOMPARE(first->goalModeRaw(), QStringLiteral("weekly"));
        QCOMPARE(first->weeklyGoalHours(), 32.5);
        QCOMPARE(first->workDaysPerWeek(), 4);
        QVERIFY(!first->weeklyOnlyWorkedDays());
        QCOMPARE(first->hiddenWeekdays(), (QList<int>{1, 7}));
        QVERIFY(!first->wfhTrackingEnabled());
        // The migration copies the two values as they stand, detection on with tracking off.
        // Resolving that pair is left to apply, which turns detection off.
        QVERIFY(first->wfhAutoDetect());
        QCOMPARE(first->officeSSIDs(), (QStringList{QStringLiteral("HQ"), QStringLiteral("Lab")}));
        QCOMPARE(first->syncIntervalMinutes(), 60);
        // The accent is not among the nine migrated keys. It stays unset in the record, so apply
        // can still fall back to the older theme key.
        QCOMPARE(first->themeAccentRaw(), std::nullopt);

        // Making a record alone ends nothing; the keys stay until the record is stored.
        QCOMPARE(legacyKeysPresent(defaults.app).size(), 9);
        // Sets the flag and removes the keys in one go. A caller must have stored the record by
        // then, since the older values cannot be read again afterwards.
        ProfileSettingsMirror::finishLegacyProfileMigration();
        QVERIFY(!ProfileSettingsMirror::legacyProfileMigrationPending());
        QVERIFY(legacyKeysPresent(defaults.app).isEmpty());

        // With the migration ended, a second profile starts from defaults instead of inheriting
        // the first one's values.
        const auto second = ProfileSettingsMirror::makeProfileSettingsMigratingLegacyDefaults(profileB);
        QCOMPARE(second->goalModeRaw(), QStringLiteral("none"));
        QCOMPARE(second->weeklyGoalHours(), 38.0);
        QCOMPARE(second->syncIntervalMinutes(), 30);
    }

    void migrationReadsUnusableValuesAsDefaults()
    {
        EphemeralDefaults defaults;
        defaults.app.setValue(QStringLiteral("goalMode"), QStringLiteral("Daily"));
        defaults.app.setValue(QStringLiteral("hiddenWeekdays"), QVariantList{qint64(1), QStringLiteral("7")});
        // One entry that is no string discards the whole list; "HQ" is not kept on its own.
        defaults.app.setValue(QStringLiteral("officeSSIDs"), QVariantList{QStringLiteral("HQ"), qint64(3)});
        defaults.app.setValue(QStringLiteral("weeklyGoalHours"), QStringLiteral("forty"));
        // Too large for a 32-bit int, so the default of 30 is used rather than a truncated number.
        defaults.app.setValue(QStringLiteral("syncIntervalMinutes"), qint64(1) << 40);
        const auto record = ProfileSettingsMirror::makeProfileSettingsMigratingLegacyDefaults(profileA);
        QCOMPARE(record->goalModeRaw(), QStringLiteral("none"));
        QCOMPARE(record->hiddenWeekdays(), (QList<int>{1, 7}));
        QVERIFY(record->officeSSIDs().isEmpty());
        QCOMPARE(record->weeklyGoalHours(), 38.0);
        QCOMPARE(record->syncIntervalMinutes(), 30);
    }

    void migrationIsSkippedOnceFlagged()
    {
        EphemeralDefaults defaults;
        // The older keys are all present, so a goal mode of none shows that the flag alone
        // decides, not whether keys are left.
        setLegacyKeys(defaults.app);
        defaults.app.setValue(QStringLiteral("migratedLegacyProfilePrefs"), true);
        const auto record = ProfileSettingsMirror::makeProfileSettingsMigratingLegacyDefaults(profileA);
        QCOMPARE(record->goalModeRaw(), QStringLiteral("none"));
        QCOMPARE(record->hiddenWeekdays(), (QList<int>{1, 7}));
    }

    void fetchOrMakeFindsTheExistingRecord()
    {
        EphemeralDefaults defaults;
        StoreContainer container(tevraSchemaV3(), QString());
        auto existing = StoredProfileSettings::init(profileA);
        existing->setWeeklyGoalHours(20);
        container.mainContext().insert(existing);
        container.mainContext().save();
        setLegacyKeys(defaults.app);

        const auto found = ActiveProfileSettings::fetchOrMake(container.mainContext(), profileA);
        QCOMPARE(found, existing);
        // Finding a record must neither change the context nor end the migration, even though
        // older values are waiting.
        QVERIFY(!container.mainContext().hasChanges());
        QCOMPARE(legacyKeysPresent(defaults.app).size(), 9);
    }

    // The older values leave the defaults only once the new record is in a store file.
    void fetchOrMakeEndsTheMigrationAfterAFileSave()
    {
        EphemeralDefaults defaults;
        setLegacyKeys(defaults.app);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("profile.store"));
        {
            // The inner scope closes the first container before the file is opened again, so the
            // second lookup has to read what was really saved.
            StoreContainer container(tevraSchemaV3(), path);
            const auto made = ActiveProfileSettings::fetchOrMake(container.mainContext(), profileA);
            QVERIFY(made);
            QCOMPARE(made->syncIntervalMinutes(), 60);
            // fetchOrMake saves the new record itself; the caller has nothing left to save.
            QVERIFY(!container.mainContext().hasChanges());
        }
        QVERIFY(!ProfileSettingsMirror::legacyProfileMigrationPending());
        QVERIFY(legacyKeysPresent(defaults.app).isEmpty());
        StoreContainer reopened(tevraSchemaV3(), path);
        const auto again = ActiveProfileSettings::fetchOrMake(reopened.mainContext(), profileA);
        QVERIFY(again);
        // By now the older keys are gone and a new record would have 30, so 60 can only come from
        // the file.
        QCOMPARE(again->syncIntervalMinutes(), 60);
        QCOMPARE(again->hiddenWeekdays(), (QList<int>{1, 7}));
    }

    void fetchOrMakeKeepsTheMigrationPendingInMemory()
    {
        EphemeralDefaults defaults;
        setLegacyKeys(defaults.app);
        StoreContainer container(tevraSchemaV3(), QString());
        const auto made = ActiveProfileSettings::fetchOrMake(container.mainContext(), profileA);
        QVERIFY(made);
        QCOMPARE(made->goalModeRaw(), QStringLiteral("weekly"));
        // The record is made and carries the older values, but it would not outlive the process.
        // Ending the migration here would lose those values, so the flag and all nine keys must
        // stay.
        QVERIFY(ProfileSettingsMirror::legacyProfileMigrationPending());
        QCOMPARE(legacyKeysPresent(defaults.app).size(), 9);
    }

    // A store that cannot be read must not get a second record for the profile.
    void fetchOrMakeGivesNothingWhenTheFetchFails()
    {
        EphemeralDefaults defaults;
        setLegacyKeys(defaults.app);
        StoreContainer container(tevraSchemaV3(), QString());
        // Without its table the lookup fails with an error, which is not the same as finding no
        // record. fetchOrMake has to answer the first with nothing and only the second with a new
        // record.
        QVERIFY(QSqlQuery(container.database()).exec(QStringLiteral("DROP TABLE \"StoredProfileSettings\"")));
        // Must be announced before the call that logs it. It also makes the message a requirement,
        // as the test fails if it never arrives.
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression(QStringLiteral("Fetching the profile's settings failed")));
        const auto made = ActiveProfileSettings::fetchOrMake(container.mainContext(), profileA);
        QVERIFY(!made);
        QVERIFY(!container.mainContext().hasChanges());
        QVERIFY(ProfileSettingsMirror::legacyProfileMigrationPending());
        QCOMPARE(legacyKeysPresent(defaults.app).size(), 9);
    }

    void fetchOrMakeTakesBackARecordThatCouldNotBeSaved()
    {
        EphemeralDefaults defaults;
        setLegacyKeys(defaults.app);
        QTemporaryDir folder;
        StoreContainer container(tevraSchemaV3(), folder.filePath(QStringLiteral("profile.store")));
        // The trigger refuses inserts only. The lookup still works and finds nothing, so the
        // failure comes at the save, after the record was made.
        QVERIFY(QSqlQuery(container.database())
                    .exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON \"StoredProfileSettings\" "
                                         "BEGIN SELECT RAISE(ABORT, 'disk full'); END")));
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression(QStringLiteral("Saving the profile's new settings failed")));
        const auto made = ActiveProfileSettings::fetchOrMake(container.mainContext(), profileA);
        QVERIFY(!made);
        // The refused record must be out of the context again; left there, it would be pending for
        // the next save.
        QVERIFY(!container.mainContext().hasChanges());
        QVERIFY(ProfileSettingsMirror::legacyProfileMigrationPending());
        QCOMPARE(legacyKeysPresent(defaults.app).size(), 9);

        // Once the store accepts it, the next call makes the record with the older values.
        QVERIFY(QSqlQuery(container.database()).exec(QStringLiteral("DROP TRIGGER refuse")));
        const auto retried = ActiveProfileSettings::fetchOrMake(container.mainContext(), profileA);
        QVERIFY(retried);
        QCOMPARE(retried->goalModeRaw(), QStringLiteral("weekly"));
        // Exactly one record shows that the refused attempt left nothing behind to be saved along
        // with the second. Only now, with the record in the file, may the migration end.
        QCOMPARE(container.mainContext().fetchCount<StoredProfileSettings>(), 1);
        QVERIFY(!ProfileSettingsMirror::legacyProfileMigrationPending());
    }
};

TICKWELL_TEST(PreferencesProfileSettingsTest)
#include "PreferencesProfileSettingsTest.moc"
