/*
 * Drives a NudgesSettingsModel through the Preferences and the fake authorization it was built on,
 * then reads back what the page would show. The tests write the switch, the mode or the status
 * after the model exists and do not tell it so, which means its getters must answer from the
 * current values. Apart from the cadence titles, which come from a static function, each test
 * builds its own Scene.
 */
#include "EphemeralDefaults.h"
#include "RecordingSettingsServices.h"
#include "TestRegistry.h"
#include "platform/LocalizedText.h"
#include "settings/NudgesSettingsModel.h"

#include <QTest>

// Lets the status travel through a QTest data column, which stores its cells as QVariant.
Q_DECLARE_METATYPE(NudgeAuthorizationStatus)

namespace {

struct Scene {
    // The order of the members matters: the model is built from prefs and authorizing, so both
    // must be constructed before it and destroyed after it.
    EphemeralDefaults defaults;
    Preferences prefs{LaunchEnvironment{}};
    FakeNudgeAuthorization authorizing;
    NudgesSettingsModel model{prefs, &authorizing};
};

} // namespace

class NudgesSettingsModelTest : public QObject
{
    Q_OBJECT

private slots:
    void offShowsOnlyTheSwitch()
    {
        Scene s;
        // Custom mode and a denied status would give a weekly schedule and a warning if nudges
        // were on. The switch is left at its default here, so that default must be off and must
        // hide both.
        s.prefs.setNudgeScheduleMode(NudgeScheduleMode::custom);
        s.authorizing.set(NudgeAuthorizationStatus::denied);
        QVERIFY(!s.model.showsTiming());
        QCOMPARE(s.model.hours(), NudgesSettingsModel::Hours::none);
        QVERIFY(!s.model.showsPermissionWarning());
    }

    void theWarningShowsOnlyWhenRefused_data()
    {
        QTest::addColumn<NudgeAuthorizationStatus>("status");
        QTest::addColumn<bool>("warns");
        QTest::newRow("undecided") << NudgeAuthorizationStatus::notDetermined << false;
        QTest::newRow("refused") << NudgeAuthorizationStatus::denied << true;
        QTest::newRow("allowed") << NudgeAuthorizationStatus::authorized << false;
    }
    void theWarningShowsOnlyWhenRefused()
    {
        QFETCH(NudgeAuthorizationStatus, status);
        QFETCH(bool, warns);
        Scene s;
        s.prefs.setNudgesEnabled(true);
        s.authorizing.set(status);
        QCOMPARE(s.model.showsPermissionWarning(), warns);
    }

    void theModeChoosesTheHoursEditor()
    {
        Scene s;
        s.prefs.setNudgesEnabled(true);
        // No mode has been set yet, so this also fixes the default mode as the one that uses the
        // goal's workdays.
        QCOMPARE(s.model.hours(), NudgesSettingsModel::Hours::goalWorkdays);
        s.prefs.setNudgeScheduleMode(NudgeScheduleMode::custom);
        QCOMPARE(s.model.hours(), NudgesSettingsModel::Hours::weeklySchedule);
    }

    void cadenceTitlesCountMinutes()
    {
        const auto options = NudgesSettingsModel::cadenceOptions().options();
        const QList<int> minutes{15, 30, 60};
        // A failed QCOMPARE returns from the test, so the loop below cannot index past the end of
        // options.
        QCOMPARE(options.size(), minutes.size());
        for (int i = 0; i < minutes.size(); ++i) {
            QCOMPARE(rawValue(options.at(i).value.value<NudgeCadence>()), minutes.at(i));
            QCOMPARE(options.at(i).label, localizedText(QStringLiteral("settings.nudges.cadence.minutes"),
                                                        {QString::number(minutes.at(i))}));
        }
    }

    void offAndOnKeepsTheSettings()
    {
        Scene s;
        s.prefs.setNudgesEnabled(true);
        s.prefs.setNudgeCadence(NudgeCadence::hourly);
        s.prefs.setNudgeScheduleMode(NudgeScheduleMode::custom);
        s.prefs.setNudgeGlobalWindow({480, 960});
        s.prefs.setNudgesEnabled(false);
        s.prefs.setNudgesEnabled(true);
        QCOMPARE(s.prefs.nudgeCadence(), NudgeCadence::hourly);
        QCOMPARE(s.model.hours(), NudgesSettingsModel::Hours::weeklySchedule);
        QCOMPARE(s.prefs.nudgeGlobalWindow(), (ScheduleWindow{480, 960}));
        // The custom schedule was not written in this test, so turning nudges off and on must not
        // have put anything in place of its default.
        QCOMPARE(s.prefs.nudgeCustomSchedule(), WeeklySchedule::defaultSchedule());
    }

    void eachAppearanceActivatesTheService()
    {
        Scene s;
        s.model.appeared();
        // A second showing must activate again, so the model may not remember that it has already
        // done so.
        s.model.appeared();
        QCOMPARE(s.authorizing.activations, 2);
    }
};

TICKWELL_TEST(NudgesSettingsModelTest)
#include "NudgesSettingsModelTest.moc"
