/*
 * Checks the inactivity reminder's controls: which rows appear, how a picked time is stored as
 * minutes after midnight, and when the system permission is read or requested. The model sits
 * between the reminder preferences, which hold the time per profile, and a fake authorization that
 * counts calls and gives a preset answer. Time zone and clock are pinned, so times of day resolve
 * the same way on any machine.
 */
#include "EphemeralDefaults.h"
#include "FixedClock.h"
#include "RecordingSettingsServices.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "prefs/InactivityReminderPreferences.h"
#include "settings/ReminderControlsModel.h"
#include "time/LocalDateTime.h"

#include <QTest>

// These types travel through test data columns, which QTest handles as metatypes.
Q_DECLARE_METATYPE(ReminderControlsModel::Row)
Q_DECLARE_METATYPE(ReminderAuthorization)

namespace {

using Row = ReminderControlsModel::Row;

// The zone guard comes first, so the members after it are built with New York as the local zone.
// 15:00 UTC is 11:00 there on this date, since daylight saving time has begun, so the UTC and
// local dates agree. The reminder and the fake permission precede the model because its
// constructor takes both.
struct Scene {
    TimeZoneGuard zone{"America/New_York"};
    FixedClock clock{QDateTime(QDate(2026, 3, 10), QTime(15, 0), Qt::UTC)};
    EphemeralDefaults defaults;
    InactivityReminderPreferences reminder;
    int reschedules = 0;
    FakeReminderAuthorization authorizing;
    ReminderControlsModel model{reminder, &authorizing};

    Scene()
    {
        // The callback captures this, so a Scene must stay where it was built and not be copied or
        // moved.
        reminder.setOnScheduleChange([this] { ++reschedules; });
    }

    // Uses the same date as the fixed clock, so results can be compared directly with what the
    // model reports.
    static QDateTime today(QTime time) { return resolveLocalDateTime(QDate(2026, 3, 10), time); }
};

} // namespace

class ReminderControlsModelTest : public QObject
{
    Q_OBJECT

private slots:
    void rowsFollowTheSwitchAndThePermission_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<ReminderAuthorization>("authorization");
        QTest::addColumn<QList<Row>>("rows");
        // With the reminder off the permission makes no difference: the switch is the single row
        // in all three cases.
        for (const auto authorization :
             {ReminderAuthorization::notDetermined, ReminderAuthorization::denied, ReminderAuthorization::authorized})
            QTest::addRow("off, %d", int(authorization)) << false << authorization << QList<Row>{Row::enabledSwitch};
        // Switched on, the time picker is there whatever the permission. An undecided permission
        // adds the allow button, a refused one the warning, and a granted one nothing.
        QTest::newRow("undecided") << true << ReminderAuthorization::notDetermined
                                   << QList<Row>{Row::enabledSwitch, Row::timePicker, Row::allowButton};
        QTest::newRow("refused") << true << ReminderAuthorization::denied
                                 << QList<Row>{Row::enabledSwitch, Row::timePicker, Row::deniedWarning};
        QTest::newRow("allowed") << true << ReminderAuthorization::authorized
                                 << QList<Row>{Row::enabledSwitch, Row::timePicker};
    }
    void rowsFollowTheSwitchAndThePermission()
    {
        QFETCH(bool, enabled);
        QFETCH(ReminderAuthorization, authorization);
        QFETCH(QList<Row>, rows);
        QCOMPARE(ReminderControlsModel::rowsFor(enabled, authorization), rows);
    }

    void theTimeIsStoredInMinutes_data()
    {
        QTest::addColumn<QTime>("picked");
        QTest::addColumn<int>("minutes");
        // Hours times 60 plus minutes: 7 * 60 + 45 = 465. The range runs from 0 to 1439, the last
        // minute of the day.
        QTest::newRow("07:45") << QTime(7, 45) << 465;
        QTest::newRow("00:00") << QTime(0, 0) << 0;
        QTest::newRow("23:59") << QTime(23, 59) << 1439;
    }
    void theTimeIsStoredInMinutes()
    {
        QFETCH(QTime, picked);
        QFETCH(int, minutes);
        Scene s;
        // Before anything is stored the time reads 10:00, which is minute 600.
        QCOMPARE(s.model.time(), Scene::today(QTime(10, 0)));
        s.model.setTime(Scene::today(picked));
        QCOMPARE(s.reminder.minutes(), minutes);
        QCOMPARE(s.model.time(), Scene::today(picked));
    }

    // Setting the time has no shortcut for an unchanged value. Even the first call here repeats
    // the default of 600 minutes, and both calls reach the schedule callback.
    void anEqualTimeStillReschedules()
    {
        Scene s;
        s.model.setTime(Scene::today(QTime(10, 0)));
        s.model.setTime(Scene::today(QTime(10, 0)));
        QCOMPARE(s.reminder.minutes(), 600);
        QCOMPARE(s.reschedules, 2);
    }

    // Showing the controls reads the permission again each time, so a change made in the system
    // settings is picked up. A request, which may prompt the user, is made by allow() alone.
    void everyAppearanceReadsThePermissionWithoutAsking()
    {
        Scene s;
        s.authorizing.systemAnswer = ReminderAuthorization::denied;
        s.model.appeared();
        s.model.appeared();
        QCOMPARE(s.authorizing.reads, 2);
        QCOMPARE(s.authorizing.requests, 0);
        QCOMPARE(s.model.authorization(), ReminderAuthorization::denied);

        s.authorizing.systemAnswer = ReminderAuthorization::authorized;
        s.model.allow();
        QCOMPARE(s.authorizing.requests, 1);
        QCOMPARE(s.model.authorization(), ReminderAuthorization::authorized);
    }

    // The test calls load() on the preferences and nothing on the model, so time() has to follow
    // the loaded profile. Each profile gets its own stored time back.
    void aProfileSwitchShowsTheOtherProfilesTime()
    {
        Scene s;
        const QUuid first = QUuid::createUuid();
        const QUuid second = QUuid::createUuid();
        s.reminder.load(first);
        s.model.setTime(Scene::today(QTime(7, 45)));
        s.reminder.load(second);
        s.model.setTime(Scene::today(QTime(16, 30)));
        s.reminder.load(first);
        QCOMPARE(s.model.time(), Scene::today(QTime(7, 45)));
        s.reminder.load(second);
        QCOMPARE(s.model.time(), Scene::today(QTime(16, 30)));
    }

    void theDeniedTextNamesTheApplication()
    {
        QVERIFY(ReminderControlsModel::deniedText().contains(QStringLiteral("Tickwell")));
        QVERIFY(ReminderControlsModel::descriptionText().contains(QStringLiteral("Tickwell")));
    }
};

TICKWELL_TEST(ReminderControlsModelTest)
#include "ReminderControlsModelTest.moc"
