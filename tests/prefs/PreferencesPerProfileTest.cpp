/*
 * Pins down how Preferences treats per-profile settings, which take their starting values at
 * construction and are then changed through setters. A setter asks for write-back through one
 * callback even when the value is unchanged, while the change signal fires only on a real change.
 * Some setters also report a side effect, and whether an unchanged value counts depends on the
 * setter. The helper struct records both callbacks in a single list, so tests can check their
 * order as well as their number.
 */
#include "EphemeralDefaults.h"
#include "TestRegistry.h"
#include "prefs/Preferences.h"

#include <QSignalSpy>
#include <QTest>

using SideEffect = Preferences::SideEffect;

namespace {

// Preferences with both callbacks recorded in one ordered log.
struct Observed {
    // Members are initialised in declaration order, so the store must stay above prefs, whose
    // constructor reads it.
    EphemeralDefaults defaults;
    Preferences prefs{LaunchEnvironment{}};
    QStringList log;

    // Both callbacks capture this, so an instance must not be copied or moved: the callbacks would
    // go on writing to the old object's log. They are set after prefs is built, so the log starts
    // with the first setter call.
    Observed()
    {
        prefs.setOnPerProfileChange([this] { log.append(QStringLiteral("write-back")); });
        prefs.setOnSideEffect([this](SideEffect effect) {
            // Logs the enumerator's own name, such as "syncInterval", through the meta-object
            // system. Renaming an enumerator therefore changes the texts the tests expect.
            log.append(QString::fromLatin1(QMetaEnum::fromType<SideEffect>().valueToKey(int(effect))));
        });
    }
};

} // namespace

// Tests that look at callbacks use the recording struct; those concerned only with starting values
// or missing callbacks build Preferences directly.
class PreferencesPerProfileTest : public QObject
{
    Q_OBJECT

private slots:
    // With nothing stored and no launch arguments, construction must give exactly these values.
    // The minute values are whole hours: 540 is 9 × 60 and 1020 is 17 × 60.
    void constructionTakesTheTableDefaults()
    {
        EphemeralDefaults defaults;
        const Preferences prefs{LaunchEnvironment{}};
        QCOMPARE(prefs.goalMode(), GoalMode::none);
        QCOMPARE(prefs.weeklyGoalHours(), 38.0);
        QCOMPARE(prefs.workDaysPerWeek(), 5);
        QVERIFY(prefs.weeklyOnlyWorkedDays());
        QCOMPARE(prefs.hiddenWeekdays(), (QSet<int>{1, 7}));
        QCOMPARE(prefs.breakAllowanceMinutes(), 30);
        QCOMPARE(prefs.usualStartMinutes(), 540);
        QCOMPARE(prefs.weekViewHours(), (WeekViewHours{8, 18}));
        QCOMPARE(prefs.syncIntervalMinutes(), 30);
        QVERIFY(!prefs.nudgesEnabled());
        QCOMPARE(prefs.nudgeCadence(), NudgeCadence::fifteenMinutes);
        QCOMPARE(prefs.nudgeScheduleMode(), NudgeScheduleMode::goalWorkdays);
        QCOMPARE(prefs.nudgeGlobalWindow(), (ScheduleWindow{540, 1020}));
        QCOMPARE(prefs.nudgeCustomSchedule(), WeeklySchedule::defaultSchedule());
        QVERIFY(prefs.wfhTrackingEnabled());
        QVERIFY(!prefs.wfhAutoDetect());
        QVERIFY(prefs.officeSSIDs().isEmpty());
        QCOMPARE(prefs.appearance(), AppAppearance::light);
        QCOMPARE(prefs.accentChoice(), ThemeAccent::navy);
        QCOMPARE(prefs.customAccentHex(), std::nullopt);
        QCOMPARE(prefs.fontChoice(), ThemeFont::system);
        QCOMPARE(prefs.textScale(), 1.0);
        QVERIFY(prefs.accentHeader());
        // A new object is not in the middle of applying a profile, and its reminder isn't tied to
        // one yet.
        QVERIFY(!prefs.applyingProfile());
        QVERIFY(!prefs.inactivityReminder().profileID());
    }

    // Theme settings can start from keys in the application store. The stored text differs from
    // the enumerator name in places: "systemDark" gives dark, while "dark" is unknown and falls
    // back to light.
    void constructionReadsTheOlderThemeKeys_data()
    {
        QTest::addColumn<QString>("appearanceText");
        QTest::addColumn<AppAppearance>("appearance");
        QTest::addColumn<QString>("accentText");
        QTest::addColumn<ThemeAccent>("accent");
        QTest::newRow("dark, teal") << "systemDark" << AppAppearance::dark << "teal" << ThemeAccent::teal;
        QTest::newRow("themed dark") << "themedDark" << AppAppearance::themedDark << "Navy" << ThemeAccent::navy;
        QTest::newRow("case name is not a raw value") << "dark" << AppAppearance::light << "rose" << ThemeAccent::rose;
    }
    void constructionReadsTheOlderThemeKeys()
    {
        QFETCH(QString, appearanceText);
        QFETCH(AppAppearance, appearance);
        QFETCH(QString, accentText);
        QFETCH(ThemeAccent, accent);
        EphemeralDefaults defaults;
        // All five keys must be written before prefs is built, because these values are picked up
        // in the constructor.
        defaults.app.setValue(QStringLiteral("appearance"), appearanceText);
        defaults.app.setValue(QStringLiteral("accentChoice"), accentText);
        defaults.app.setValue(QStringLiteral("fontChoice"), QStringLiteral("atkinson"));
        defaults.app.setValue(QStringLiteral("textScale"), 3.0);
        defaults.app.setValue(QStringLiteral("accentHeader"), false);
        const Preferences prefs{LaunchEnvironment{}};
        QCOMPARE(prefs.appearance(), appearance);
        QCOMPARE(prefs.accentChoice(), accent);
        QCOMPARE(prefs.fontChoice(), ThemeFont::atkinson);
        // The stored 3.0 is limited to 1.35 on the way in. The setter applies no such limit.
        QCOMPARE(prefs.textScale(), 1.35);
        QVERIFY(!prefs.accentHeader());
    }

    // Assigning 38 over the default 38 logs one write-back and emits nothing; assigning 40 then
    // emits the signal once.
    void equalAssignmentStillAsksForWriteBackButNotifiesNobody()
    {
        Observed o;
        QSignalSpy goal(&o.prefs, &Preferences::weeklyGoalHoursChanged);
        o.prefs.setWeeklyGoalHours(38);
        QCOMPARE(goal.count(), 0);
        QCOMPARE(o.log, QStringList{QStringLiteral("write-back")});
        o.prefs.setWeeklyGoalHours(40);
        QCOMPARE(goal.count(), 1);
        QCOMPARE(o.prefs.weeklyGoalHours(), 40.0);
    }

    // Setters keep what they are given, even a start hour of 30 after an end hour of 10. Callers
    // that need a valid range have to check it before they assign.
    void setterDoesNotClamp()
    {
        Observed o;
        o.prefs.setWeekViewHours({30, 10});
        o.prefs.setTextScale(4.0);
        QCOMPARE(o.prefs.weekViewHours(), (WeekViewHours{30, 10}));
        QCOMPARE(o.prefs.textScale(), 4.0);
    }

    // Choosing an accent also assigns the custom colour, and each assignment asks for write-back
    // by itself. That gives two requests here although neither value changes, and so no signals.
    void equalAccentChoiceAsksForWriteBackTwice()
    {
        Observed o;
        QSignalSpy accent(&o.prefs, &Preferences::accentChoiceChanged);
        QSignalSpy custom(&o.prefs, &Preferences::customAccentHexChanged);
        o.prefs.setAccentChoice(ThemeAccent::navy);
        QCOMPARE(o.log, (QStringList{QStringLiteral("write-back"), QStringLiteral("write-back")}));
        QCOMPARE(accent.count(), 0);
        QCOMPARE(custom.count(), 0);
    }

    void choosingAnAccentClearsTheCustomColour()
    {
        Observed o;
        o.prefs.setCustomAccentHex(QStringLiteral("#197593"));
        // Drops the entries made by the set-up call. The spies are created afterwards for the same
        // reason, so only the accent choice is counted.
        o.log.clear();
        QSignalSpy accent(&o.prefs, &Preferences::accentChoiceChanged);
        QSignalSpy custom(&o.prefs, &Preferences::customAccentHexChanged);
        o.prefs.setAccentChoice(ThemeAccent::teal);
        QCOMPARE(o.prefs.customAccentHex(), std::nullopt);
        QCOMPARE(accent.count(), 1);
        QCOMPARE(custom.count(), 1);
        QCOMPARE(o.log.size(), 2);
    }

    // Write-back comes before the side effect within each call. The four calls log 2 + 1 + 2 + 2 =
    // 7 entries; the single one is the unchanged nudges assignment, which reports no effect.
    void sideEffectsOfPerProfileSetters()
    {
        Observed o;
        o.prefs.setSyncIntervalMinutes(30); // unchanged: still reported
        o.prefs.setNudgesEnabled(false);    // unchanged: not reported
        o.prefs.setNudgesEnabled(true);
        o.prefs.setWfhAutoDetect(false); // unchanged: still reported
        QCOMPARE(o.log, (QStringList{QStringLiteral("write-back"), QStringLiteral("syncInterval"),
                                     QStringLiteral("write-back"), QStringLiteral("write-back"),
                                     QStringLiteral("nudgesEnabled"), QStringLiteral("write-back"),
                                     QStringLiteral("wfhAutoDetect")}));
    }

    // Turning tracking off also assigns false to detection. The log shows one write-back for each
    // of the two settings and then detection's side effect; tracking has none of its own.
    void trackingOffTurnsDetectionOffAndReportsOnce()
    {
        Observed o;
        o.prefs.setWfhAutoDetect(true);
        o.log.clear();
        QSignalSpy detect(&o.prefs, &Preferences::wfhAutoDetectChanged);
        o.prefs.setWfhTrackingEnabled(false);
        QVERIFY(!o.prefs.wfhAutoDetect());
        QCOMPARE(detect.count(), 1);
        QCOMPARE(o.log, (QStringList{QStringLiteral("write-back"), QStringLiteral("write-back"),
                                     QStringLiteral("wfhAutoDetect")}));

        // Already off: detection is still assigned, and reported.
        o.log.clear();
        // The log repeats in full, but the detection signal stays at one because its value was
        // already false.
        o.prefs.setWfhTrackingEnabled(false);
        QCOMPARE(o.log, (QStringList{QStringLiteral("write-back"), QStringLiteral("write-back"),
                                     QStringLiteral("wfhAutoDetect")}));
        QCOMPARE(detect.count(), 1);

        // Turning tracking on leaves detection alone.
        o.log.clear();
        // A single write-back shows that detection isn't assigned here, so the earlier choice
        // doesn't come back by itself.
        o.prefs.setWfhTrackingEnabled(true);
        QCOMPARE(o.log, QStringList{QStringLiteral("write-back")});
    }

    // Runs setters that would reach the write-back and side-effect callbacks while neither is set.
    // Each must skip the missing callback and still keep its value.
    void callbacksAreOptional()
    {
        EphemeralDefaults defaults;
        Preferences prefs{LaunchEnvironment{}};
        prefs.setWfhTrackingEnabled(false);
        prefs.setSyncIntervalMinutes(15);
        prefs.setMenuBarOnly(true);
        QCOMPARE(prefs.syncIntervalMinutes(), 15);
    }
};

TICKWELL_TEST(PreferencesPerProfileTest)
#include "PreferencesPerProfileTest.moc"
