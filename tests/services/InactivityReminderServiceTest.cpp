/*
 * Exercises the service that decides when to remind and keeps the scheduled reminders up to date,
 * using a real model and a delivery that only records. One path is checkForReminder, which looks
 * at the minute, the day's records and the permission before it marks the day and delivers. The
 * other is reschedule, whose loop hands a list to the delivery and then brings the stored list
 * into line. Gates in the delivery's log hold either path at a chosen wait, so that a test can act
 * in between; each gate must be opened again before the held task is awaited.
 */
#include "AppModelFixture.h"
#include "AwaitTask.h"
#include "FixedClock.h"
#include "LogCapture.h"
#include "RecordingReminderDelivery.h"
#include "StandInScene.h"
#include "StoreFileDamage.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "model/StoredDayOff.h"
#include "model/StoredEntry.h"
#include "model/StoredProject.h"
#include "platform/store/StoreContainer.h"
#include "services/InactivityReminderService.h"

#include <QSqlQuery>
#include <QTest>
#include <QTimer>

Q_DECLARE_METATYPE(ReminderAuthorization)

namespace {

// Has to be the key that the scheduled list is stored under, or the check that nothing was written
// would pass whatever the pass did.
const QString scheduledKey = QStringLiteral("scheduledInactivityReminders");

// Local wall time in Berlin on Wednesday 13 March 2024, `days` later.
QDateTime berlin(int hour, int minute, int second = 0, int days = 0)
{
    return QDateTime(QDate(2024, 3, 13).addDays(days), QTime(hour, minute, second), Qt::LocalTime).toUTC();
}

// A profile with reminders on at 10:00 and a service over recording notifications, at 10:00:20.
struct ReminderScene {
    // The profile is made active and its preferences loaded before any are changed, so the changes
    // belong to that profile. The launch environment goes to the model, through which a test can
    // switch on test mode.
    explicit ReminderScene(LaunchEnvironment launch = {}) : f(AppModel::Options{std::move(launch)})
    {
        f.model.setActiveProfileID(profile);
        reminder().load(profile);
        reminder().setEnabled(true);
        // Minutes since midnight: 600 is 10:00, so the clock's 10:00:20 lies inside the reminder
        // minute.
        reminder().setMinutes(600);
        service =
            std::make_unique<InactivityReminderService>(f.model, std::make_unique<RecordingReminderDelivery>(log));
    }

    InactivityReminderPreferences &reminder() { return f.prefs.inactivityReminder(); }
    void check(const QDateTime &now) { awaitTask(service->checkForReminder(now)); }
    // Lets the event loop run until no pass is under way. It aborts through qFatal because a
    // QVERIFY in a helper would only return from the helper and let the test carry on.
    void settle()
    {
        if (!QTest::qWaitFor([&] { return !service->isScheduling(); }, 5000))
            qFatal("the schedule loop did not end");
    }

    // The order of these members matters: the zone comes before the clock, whose time is a local
    // one, and the log before the service, whose delivery writes to it, so that the log is
    // destroyed after the service.
    TimeZoneGuard zone{"Europe/Berlin"};
    // Checks are told the time, but reschedule takes no argument, so this clock decides which
    // scheduled reminders count as past.
    FixedClock clock{berlin(10, 0, 20)};
    AppModelFixture f;
    QUuid profile = QUuid::createUuid();
    RecordingReminderDelivery::Log log;
    std::unique_ptr<InactivityReminderService> service;
};

// With this variable set, isTestMode() is true and the service neither starts a timer nor
// schedules.
LaunchEnvironment testRunner()
{
    LaunchEnvironment launch;
    launch.environment.insert(QStringLiteral("TICKWELL_TEST_RUNNER"), QStringLiteral("1"));
    return launch;
}

} // namespace

class InactivityReminderServiceTest : public QObject
{
    Q_OBJECT

private slots:
    void shouldRemind_data()
    {
        // The text picks the branch that prepares the scene. A text without a branch leaves the
        // scene as it was built, which is what "nothing tracked" relies on.
        QTest::addColumn<QString>("situation");
        QTest::addColumn<bool>("expected");
        QTest::newRow("nothing tracked") << "nothing tracked" << true;
        QTest::newRow("disabled") << "disabled" << false;
        QTest::newRow("already reminded") << "already reminded" << false;
        QTest::newRow("reminded yesterday") << "reminded yesterday" << true;
        // 13 March 2024 is a Wednesday, which is 4 when Sunday counts as 1. Counted from Monday it
        // would be 3, which is not among the hidden days 1, 4 and 7, and the reminder would come.
        QTest::newRow("hidden weekday") << "hidden weekday" << false;
        QTest::newRow("entry today") << "entry today" << false;
        QTest::newRow("entry yesterday") << "entry yesterday" << true;
        // The entry began at 17:00 on the day before, yet a running timer counts as tracking
        // today. The finished entry of yesterday in the row above does not.
        QTest::newRow("running since yesterday") << "running since yesterday" << false;
        QTest::newRow("day off at the goal") << "day off at the goal" << false;
        QTest::newRow("day off above the goal") << "day off above the goal" << false;
        // The goal itself is enough: 27360 seconds off suppress the reminder, while 27359 do not.
        QTest::newRow("day off below the goal") << "day off below the goal" << true;
        QTest::newRow("day off on another day") << "day off on another day" << true;
        QTest::newRow("no work days, a day off") << "no work days, a day off" << false;
        QTest::newRow("no work days, no day off") << "no work days, no day off" << true;
    }
    void shouldRemind()
    {
        QFETCH(QString, situation);
        QFETCH(bool, expected);
        ReminderScene s;
        // 38 hours over 5 days: 27360 seconds a day.
        const qint64 goal = 27360;
        auto dayOff = [&](const QString &day, qint64 seconds) {
            s.f.context().insert(StoredDayOff::init(QUuid::createUuid(), day, seconds));
        };
        if (situation == QLatin1String("disabled"))
            s.reminder().setEnabled(false);
        else if (situation == QLatin1String("already reminded"))
            s.reminder().setLastReminderDay(QStringLiteral("2024-03-13"));
        else if (situation == QLatin1String("reminded yesterday"))
            s.reminder().setLastReminderDay(QStringLiteral("2024-03-12"));
        else if (situation == QLatin1String("hidden weekday"))
            s.f.prefs.setHiddenWeekdays({1, 4, 7});
        else if (situation == QLatin1String("entry today"))
            s.f.entry(berlin(8, 0), 600);
        else if (situation == QLatin1String("entry yesterday"))
            s.f.entry(berlin(8, 0, 0, -1), 600);
        else if (situation == QLatin1String("running since yesterday"))
            s.f.running(berlin(17, 0, 0, -1));
        else if (situation == QLatin1String("day off at the goal"))
            dayOff(QStringLiteral("2024-03-13"), goal);
        else if (situation == QLatin1String("day off above the goal")) {
            // Two days off share one date. The first, at 3600 seconds, falls short of the goal, so
            // looking at that record alone would wrongly give a reminder.
            dayOff(QStringLiteral("2024-03-13"), 3600);
            dayOff(QStringLiteral("2024-03-13"), goal + 1);
        } else if (situation == QLatin1String("day off below the goal"))
            dayOff(QStringLiteral("2024-03-13"), goal - 1);
        else if (situation == QLatin1String("day off on another day"))
            dayOff(QStringLiteral("2024-03-12"), goal);
        else if (situation == QLatin1String("no work days, a day off")) {
            // Zero work days leave no daily share of the weekly hours to compare with, so here a
            // day off of a mere 60 seconds suppresses the reminder. Without a day off the reminder
            // still comes.
            s.f.prefs.setWorkDaysPerWeek(0);
            dayOff(QStringLiteral("2024-03-13"), 60);
        } else if (situation == QLatin1String("no work days, no day off"))
            s.f.prefs.setWorkDaysPerWeek(0);
        s.f.commit();

        QCOMPARE(s.service->shouldRemind(berlin(10, 0, 20)), expected);
    }

    void theStoreIsReadOnlyInTheReminderMinute()
    {
        ReminderScene s;
        // Without its table a read of the entries fails and is logged, so the number of log lines
        // tells whether the store was read at all.
        QVERIFY(QSqlQuery(s.f.model.store().container().database()).exec(QStringLiteral("DROP TABLE \"StoredEntry\"")));
        LogCapture log;
        // These two times lie just outside the minute, which runs from 10:00:00 up to but not
        // including 10:01:00. The answer is false without touching the store.
        QVERIFY(!s.service->isReminderDue(berlin(10, 1)));
        QVERIFY(!s.service->isReminderDue(berlin(9, 59, 59)));
        QCOMPARE(log.lines().size(), 0);

        // Inside the minute the read is tried and fails. The failure counts as not due, so a
        // reminder is held back when it is unknown whether work was tracked.
        QVERIFY(!s.service->isReminderDue(berlin(10, 0, 30)));
        QCOMPARE(log.lines().size(), 1);
        QCOMPARE(log.lines()[0].type, QtCriticalMsg);
        QVERIFY(log.lines()[0].category.endsWith(QStringLiteral(".notifications")));
        QVERIFY(
            log.lines()[0].message.startsWith(QStringLiteral("Checking records for an inactivity reminder failed: ")));
    }

    void remindsOnceInTheReminderMinute()
    {
        ReminderScene s;
        s.check(berlin(10, 0, 20));
        QCOMPARE(s.log.deliveries, 1);
        QCOMPARE(s.reminder().lastReminderDay(), std::optional(QStringLiteral("2024-03-13")));
        // The two checks are stopped for different reasons: 10:00:50 is still in the minute but
        // the day is marked, and 10:01:20 is past the minute.
        s.check(berlin(10, 0, 50));
        s.check(berlin(10, 1, 20));
        QCOMPARE(s.log.deliveries, 1);
    }

    void aTickAfterTheMinuteGivesNoReminder()
    {
        ReminderScene s;
        // A missed minute is not made up for later in the day, and as nothing was delivered the
        // day stays unmarked.
        s.check(berlin(10, 1, 0));
        s.check(berlin(14, 0, 0));
        QCOMPARE(s.log.deliveries, 0);
        QCOMPARE(s.reminder().lastReminderDay(), std::optional<QString>());
    }

    void withoutPermissionNothingIsDelivered_data()
    {
        QTest::addColumn<ReminderAuthorization>("authorization");
        QTest::newRow("denied") << ReminderAuthorization::denied;
        QTest::newRow("not determined") << ReminderAuthorization::notDetermined;
    }
    void withoutPermissionNothingIsDelivered()
    {
        QFETCH(ReminderAuthorization, authorization);
        ReminderScene s;
        s.log.authorization = authorization;
        s.check(berlin(10, 0, 20));
        QCOMPARE(s.log.deliveries, 0);
        // A check only reads the permission and does not ask the user for it; asking is left to
        // start(true).
        QCOMPARE(s.log.requests, 0);
        QCOMPARE(s.service->authorization(), authorization);
        // The day is left unmarked, so a missing permission does not use up its reminder.
        QCOMPARE(s.reminder().lastReminderDay(), std::optional<QString>());
    }

    void aFailedDeliveryKeepsTheDayMarked()
    {
        ReminderScene s;
        s.log.failDelivery = true;
        LogCapture log;
        s.check(berlin(10, 0, 20));
        QCOMPARE(s.log.deliveries, 1);
        // The mark stays although the delivery failed, so a later tick in the same minute does not
        // try again.
        QCOMPARE(s.reminder().lastReminderDay(), std::optional(QStringLiteral("2024-03-13")));
        QVERIFY(log.contains(QStringLiteral("Inactivity reminder delivery failed: the server refused")));
        // The flag must be cleared on the error path too, or later checks would be turned away as
        // overlapping.
        QVERIFY(!s.service->checking());
    }

    void checksDoNotOverlap()
    {
        ReminderScene s;
        s.log.authorizationGate.closed = true;
        // The call runs up to the closed gate before anything awaits it, which is why checking()
        // is already true on the next line. The task is kept so that it can be awaited once the
        // gate is open.
        auto first = s.service->checkForReminder(berlin(10, 0, 20));
        QVERIFY(s.service->checking());
        // This check returns at once without reading the permission. If it went on to the gate, it
        // would wait there for an opening that only comes after it.
        s.check(berlin(10, 0, 30));
        QCOMPARE(s.log.authorizationReads, 1);
        s.log.authorizationGate.open();
        awaitTask(std::move(first));
        QCOMPARE(s.log.deliveries, 1);
        QVERIFY(!s.service->checking());
    }

    void aProfileSwitchDuringThePermissionReadGivesNoReminder()
    {
        ReminderScene s;
        s.log.authorizationGate.closed = true;
        auto check = s.service->checkForReminder(berlin(10, 0, 20));
        // The reminder was found due for the first profile. Once the permission arrives, the
        // active profile is a different one and the result no longer applies.
        s.f.model.setActiveProfileID(QUuid::createUuid());
        s.log.authorizationGate.open();
        awaitTask(std::move(check));
        QCOMPARE(s.log.deliveries, 0);
        QVERIFY(!s.service->checking());
    }

    void startMakesTheTimerOnlyWhileEnabled()
    {
        ReminderScene s;
        s.service->start(false);
        QVERIFY(s.service->hasTimer());
        // The permission read finishes after start has returned, hence the retrying comparison.
        QTRY_COMPARE(s.service->authorization(), ReminderAuthorization::authorized);
        s.reminder().setEnabled(false);
        // Calling start again is how a changed setting takes effect: with reminders off, it drops
        // the timer made before.
        s.service->start(false);
        QVERIFY(!s.service->hasTimer());
        s.settle();
        QCOMPARE(s.log.requests, 0);
    }

    void permissionIsAskedOnlyWhenTurnedOnAndNotDetermined_data()
    {
        QTest::addColumn<bool>("request");
        QTest::addColumn<ReminderAuthorization>("before");
        QTest::addColumn<int>("requests");
        QTest::newRow("turned on, not determined") << true << ReminderAuthorization::notDetermined << 1;
        QTest::newRow("turned on, denied") << true << ReminderAuthorization::denied << 0;
        // Loading a profile must not bring up a permission question, even when the permission is
        // still open; only the user turning reminders on does that.
        QTest::newRow("profile loaded, not determined") << false << ReminderAuthorization::notDetermined << 0;
    }
    void permissionIsAskedOnlyWhenTurnedOnAndNotDetermined()
    {
        QFETCH(bool, request);
        QFETCH(ReminderAuthorization, before);
        QFETCH(int, requests);
        ReminderScene s;
        s.log.authorization = before;
        s.service->start(request);
        // The flag can also be false before start's work has begun, so the wait asks for two
        // permission reads as well. One of them can come from the scheduling pass, which reads the
        // permission itself.
        QTRY_VERIFY(!s.service->requestingPermission() && s.log.authorizationReads >= 2);
        s.settle();
        QCOMPARE(s.log.requests, requests);
        // The recording delivery grants what it is asked for, so one request ends in authorized;
        // without a request the earlier state stands.
        QCOMPARE(s.service->authorization(), requests ? ReminderAuthorization::authorized : before);
    }

    void testModeStartsNothing()
    {
        ReminderScene s(testRunner());
        QVERIFY(s.service->isTestMode());
        s.service->start(true);
        s.service->reschedule();
        QVERIFY(!s.service->hasTimer());
        QVERIFY(!s.service->isScheduling());
        // The revision stays at 0 because test mode turns the request away before it is counted.
        QCOMPARE(s.service->scheduleRevision(), 0);
        QCOMPARE(s.log.authorizationReads, 0);
        QCOMPARE(s.log.replacements.size(), 0);
    }

    void requestsDuringAPassGiveExactlyOneMore()
    {
        ReminderScene s;
        s.log.replacementGate.closed = true;
        s.service->reschedule();
        QVERIFY(s.service->isScheduling());
        // The first pass must have reached the gate before more requests come in. Otherwise they
        // could arrive before it began and would not be requests during a pass.
        QTRY_COMPARE(s.log.replacementGate.waiting, 1);
        s.service->reschedule();
        s.service->reschedule();
        s.log.replacementGate.open();
        s.settle();
        QCOMPARE(s.log.replacements.size(), 2);
        // Each of the three calls raises the revision, but the two made during the pass are
        // answered together by one further pass, which gives two replacements.
        QCOMPARE(s.service->scheduleRevision(), 3);
        // An empty list is handed over as well. In InactivityReminderNotifications that is what
        // removes scheduled reminders still pending.
        QCOMPARE(s.log.replacements[0], QList<ScheduledInactivityReminder>());
    }

    void aPassWithNothingScheduledReadsOnceAndWritesNothing()
    {
        ReminderScene s;
        s.service->reschedule();
        s.settle();
        QCOMPARE(s.log.authorizationReads, 1);
        // Not even an empty list is stored when there was none before.
        QVERIFY(!s.f.defaults.app.contains(scheduledKey));
        QVERIFY(!s.service->schedulingFailed());
    }

    void aScheduledReminderAlreadyShownCountsAsToday_data()
    {
        QTest::addColumn<bool>("ownProfile");
        QTest::addColumn<int>("days");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<bool>("marked");
        // This row meets every condition, and each row after it breaks exactly one. The last has
        // the right minute, but at 10:00:40 it is still ahead of the clock's 10:00:20.
        QTest::newRow("own, today, at the minute, past") << true << 0 << QTime(10, 0) << true;
        QTest::newRow("another profile") << false << 0 << QTime(10, 0) << false;
        QTest::newRow("another day") << true << -1 << QTime(10, 0) << false;
        QTest::newRow("another minute") << true << 0 << QTime(9, 0) << false;
        QTest::newRow("still ahead") << true << 0 << QTime(10, 0, 40) << false;
    }
    void aScheduledReminderAlreadyShownCountsAsToday()
    {
        QFETCH(bool, ownProfile);
        QFETCH(int, days);
        QFETCH(QTime, time);
        QFETCH(bool, marked);
        // Local times are made once the scene has set the zone.
        ReminderScene s;
        const QDateTime date = berlin(time.hour(), time.minute(), time.second(), days);
        // Plays the part of a list left by an earlier pass, from which the service works out what
        // has already been shown.
        ScheduledInactivityReminder::writeScheduled({{ownProfile ? s.profile : QUuid::createUuid(), date}});

        s.service->reschedule();
        s.settle();

        // An unset day compares unequal to a string, so it reads as not marked.
        QCOMPARE(s.reminder().lastReminderDay() == QStringLiteral("2024-03-13"), marked);
        // The pass then empties the stored list.
        QVERIFY(ScheduledInactivityReminder::readScheduled().isEmpty());
        // Still inside the reminder minute, so only the mark can stop this check. It keeps the
        // user from being reminded twice, once by the scheduled notification and once by the
        // service.
        s.check(berlin(10, 0, 50));
        QCOMPARE(s.log.deliveries, marked ? 0 : 1);
    }

    void aFailedPassKeepsTheStoredListUntilOneSucceeds()
    {
        ReminderScene s;
        // Another profile's reminder at 18:00 is neither past nor the scene's own, so it marks no
        // day and the test is about the list alone.
        const QList<ScheduledInactivityReminder> stored{{QUuid::createUuid(), berlin(18, 0)}};
        ScheduledInactivityReminder::writeScheduled(stored);
        s.log.failReplacement = true;
        LogCapture log;

        s.service->reschedule();
        s.settle();
        QVERIFY(s.service->schedulingFailed());
        // After a failure it is uncertain what is still scheduled, so the old list is kept for a
        // later pass to work from.
        QCOMPARE(ScheduledInactivityReminder::readScheduled(), stored);
        QVERIFY(log.contains(QStringLiteral("Scheduling inactivity reminders failed: the server refused")));

        s.log.failReplacement = false;
        s.service->reschedule();
        s.settle();
        // One successful pass clears the failure flag and brings the stored list up to date.
        QVERIFY(!s.service->schedulingFailed());
        QVERIFY(ScheduledInactivityReminder::readScheduled().isEmpty());
    }

    void quittingWaitsForTheLoopAtMostTheLimit()
    {
        ReminderScene s;
        s.log.replacementGate.closed = true;
        // No reschedule was called before, so finishScheduling sets off a pass itself. The gate
        // holds that pass until the 200 milliseconds are over, and the result is false.
        QVERIFY(!awaitTask(s.service->finishScheduling(std::chrono::milliseconds(200))));
        // Reaching the limit ends only the waiting; the loop goes on and can still be waited for.
        QVERIFY(s.service->isScheduling());
        QTimer::singleShot(100, [&] { s.log.replacementGate.open(); });
        QVERIFY(awaitTask(s.service->finishScheduling(std::chrono::milliseconds(2000))));
        QVERIFY(!s.service->isScheduling());
    }

    void quittingInTestModeDoesNotWait()
    {
        ReminderScene s(testRunner());
        auto finished = s.service->finishScheduling(std::chrono::milliseconds(2000));
        // Ready without the event loop having run, so quitting is not delayed; the result is true
        // because there is nothing to finish.
        QVERIFY(finished.isReady());
        QVERIFY(awaitTask(std::move(finished)));
    }

    void releasingTheServiceEndsItsLoop()
    {
        ReminderScene s;
        s.log.replacementGate.closed = true;
        s.service->reschedule();
        QTRY_COMPARE(s.log.replacementGate.waiting, 1);
        // The service goes away while its pass waits at the gate. The gate belongs to the scene's
        // log and outlives it, so opening it afterwards is possible and must not lead back into
        // the service or to another pass.
        s.service.reset();
        s.log.replacementGate.open();
        QCOMPARE(s.log.replacements.size(), 1);
    }

    // A profile whose store file could not be opened runs on its empty stand-in, while its file holds
    // the day's work: at the reminder's minute the user is not told that nothing was tracked today,
    // nor is the day marked reminded, so a restore that brings back no work of today still reminds.
    void aProfileOnItsStandInIsNotRemindedOfADayItsFileHoldsWorkFor_data()
    {
        QTest::addColumn<bool>("stillRunning");
        QTest::newRow("an entry today") << false;
        QTest::newRow("a timer running since this morning") << true;
    }
    void aProfileOnItsStandInIsNotRemindedOfADayItsFileHoldsWorkFor()
    {
        QFETCH(bool, stillRunning);
        TimeZoneGuard zone{"Europe/Berlin"};
        const QDateTime now = berlin(17, 0, 20);
        const QDateTime morning = berlin(9, 0);
        const auto write = [&](const QString &path, const QUuid &) {
            StoreFileDamage::writeStore(path, [&](StoreContext &context) {
                auto project = StoredProject::init(QUuid::createUuid(), QStringLiteral("Site"), std::nullopt,
                                                   nullptr, true, std::nullopt);
                context.insert(project);
                // The finished entry runs for 14400 seconds, from 9:00 to 13:00; the other has
                // only its start. Both carry today's day key.
                auto work = stillRunning
                                ? StoredEntry::initRunning(QUuid::createUuid(), dayKey(morning), morning)
                                : StoredEntry::init(QUuid::createUuid(), dayKey(morning), morning, morning.addSecs(14400));
                work->setProject(project);
                context.insert(work);
            });
            // The damage comes after the store has been written and is aimed at the projects, not
            // the entries, so the file still holds today's work although the model cannot open it.
            StoreFileDamage::scrambleRootPage(path, QStringLiteral("StoredProject"), 11);
        };
        StandInScene s(now, write);
        AppModel &model = s.model();
        model.standInForDamagedStore();
        QVERIFY(model.storeIsStandIn());
        InactivityReminderPreferences &reminder = model.prefs().inactivityReminder();
        reminder.load(model.activeProfileID());
        reminder.setEnabled(true);
        reminder.setMinutes(17 * 60);
        RecordingReminderDelivery::Log log;
        InactivityReminderService service(model, std::make_unique<RecordingReminderDelivery>(log));

        awaitTask(service.checkForReminder(now));
        QVERIFY2(log.deliveries == 0,
                 "told \"nothing tracked today\" from the empty stand-in, while the profile's file holds today's work");
        QVERIFY(reminder.lastReminderDay() != dayKey(now));

        // Its data back from a backup that holds nothing of today, the profile is reminded as usual.
        awaitTask(model.replaceDamagedStore([](StoreContext &) {}));
        // The restore callback inserts nothing, so the restored store has no entry for today and a
        // reminder is due.
        QVERIFY(!model.storeIsStandIn());
        // 17:00:40 is still in the same minute. Had the first check marked the day, this one would
        // deliver nothing.
        awaitTask(service.checkForReminder(now.addSecs(20)));
        QCOMPARE(log.deliveries, 1);
        QCOMPARE(reminder.lastReminderDay(), dayKey(now));
    }
};

TICKWELL_TEST(InactivityReminderServiceTest)
#include "InactivityReminderServiceTest.moc"
