#include "AppModelFixture.h"
#include "AwaitTask.h"
#include "FixedClock.h"
#include "LogCapture.h"
#include "StandInScene.h"
#include "TemporaryHome.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "platform/ManualSleepWakeSource.h"
#include "platform/SettableIdleTimeSource.h"
#include "platform/SettableSuspendClock.h"
#include "model/StoreProfile.h"
#include "model/StoredBreak.h"
#include "platform/store/StoreContainer.h"
#include "prefs/ProfileLastSeen.h"
#include "services/ClockController.h"
#include "services/IdleMonitor.h"
#include "time/DayKey.h"
#include "time/LocalCalendar.h"

#include <QSqlQuery>
#include <QTest>

Q_DECLARE_METATYPE(IdleEvent::Reason)
Q_DECLARE_METATYPE(std::function<Outcome(AppModelFixture &)>)

namespace {

QDateTime berlin(int day, int hour, int minute = 0, int second = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute, second), Qt::LocalTime).toUTC();
}

// A timer running since 09:00 on 10 March in Berlin, a 15-minute threshold and an enabled monitor
// on settable sources.
struct IdleScene {
    TimeZoneGuard zone{"Europe/Berlin"};
    FixedClock fixed{berlin(10, 9, 30)};
    AppModelFixture f;
    SettableIdleTimeSource idleTime;
    ManualSleepWakeSource sleepWake;
    SettableSuspendClock suspend;
    IdleMonitor monitor{f.model, idleTime, sleepWake, suspend};
    std::shared_ptr<StoredEntry> timer;

    explicit IdleScene(bool running = true)
    {
        f.prefs.setIdleThreshold(IdleThreshold::fifteenMinutes);
        if (running)
            timer = f.running(berlin(10, 9));
        f.commit();
        f.model.runningEntryDidChange();
        monitor.enable();
    }

    // A poll at `when` with the session reporting `idle` seconds.
    void pollAt(const QDateTime &when, double idle)
    {
        fixed.set(when);
        idleTime.setIdleSeconds(idle);
        awaitTask(monitor.poll());
    }
    // Awake time passes with the wall clock.
    void passAwake(const QDateTime &to)
    {
        suspend.advanceAwake(AppClock::now().secsTo(to));
        fixed.set(to);
    }
    // The machine sleeps until `to`: wall time passes, awake time does not.
    void sleepUntil(const QDateTime &to)
    {
        suspend.suspend(AppClock::now().secsTo(to));
        fixed.set(to);
    }
    const std::optional<IdleEvent> &question() const { return f.model.pending().idle; }
    // The launch's check made, away 10:00-11:00 while the store cannot give back the running timer
    // (read when the spell began, unless it was unreadable from the start), and at work from 11:00.
    void holdASpell()
    {
        f.model.checkOvernightTimer();
        pollAt(berlin(10, 10, 30), 1800);
        if (!f.model.caches().runningReadError())
            hideEntries(true);
        f.model.runningEntryDidChange();
        monitor.refresh();
        pollAt(berlin(10, 11, 0, 5), 5);
        pollAt(berlin(10, 12), 5);
    }
    // Renames the entries' table away, as a store that cannot give back its entries, or back.
    void hideEntries(bool hidden)
    {
        const auto from = hidden ? QStringLiteral("StoredEntry") : QStringLiteral("StoredEntryHidden");
        const auto to = hidden ? QStringLiteral("StoredEntryHidden") : QStringLiteral("StoredEntry");
        QVERIFY(QSqlQuery(f.model.store().container().database())
                    .exec(QStringLiteral("ALTER TABLE \"%1\" RENAME TO \"%2\"").arg(from, to)));
    }
    // Seconds stored as work from `from` to now, over every entry.
    qint64 trackedSince(const QDateTime &from)
    {
        const QDateTime now = AppClock::now();
        qint64 seconds = 0;
        for (const auto &entry : f.context().fetch<StoredEntry>(FetchDescriptor())) {
            const QDateTime begin = std::max(*entry->startedAt(), from);
            const QDateTime end = std::min(entry->endedAt().value_or(now), now);
            seconds += std::max<qint64>(0, begin.secsTo(end));
        }
        return seconds;
    }
};

// Profiles in files on disk, the monitor wired into the model as the application wires it: a switch
// keeps what the profile left holds.
struct ProfilesOnDisk {
    TimeZoneGuard zone{"Europe/Berlin"};
    FixedClock fixed;
    TemporaryHome home;
    AppModelFixture f{[this] { return home.makeStore(); }, {LaunchEnvironment{}}};
    SettableIdleTimeSource idleTime;
    ManualSleepWakeSource sleepWake;
    SettableSuspendClock suspend;
    IdleMonitor monitor{f.model, idleTime, sleepWake, suspend};

    ProfilesOnDisk(int day, int hour) : fixed(berlin(day, hour))
    {
        AppModelServices bound = f.services.all();
        bound.sampleData = &f.sampleData;
        bound.idleMonitor = &monitor;
        f.model.setServices(bound);
        f.prefs.setIdleThreshold(IdleThreshold::fifteenMinutes);
    }

    void pollAt(const QDateTime &when, double idle)
    {
        fixed.set(when);
        idleTime.setIdleSeconds(idle);
        awaitTask(monitor.poll());
    }
};

} // namespace

// Idle stretches, sleeps and the overnight check becoming the idle-return question.
class IdleMonitorTest : public QObject
{
    Q_OBJECT

private slots:
    void idleStretchIsReportedAtTheNextPoll()
    {
        IdleScene s;
        QVERIFY(s.monitor.isPolling());
        s.pollAt(berlin(10, 10, 14, 59), 899);
        QVERIFY(!s.monitor.idleStart());
        s.pollAt(berlin(10, 10, 15, 3), 903);
        QCOMPARE(s.monitor.idleStart(), std::optional(berlin(10, 10)));
        s.pollAt(berlin(10, 10, 30), 1800);
        QCOMPARE(s.monitor.idleStart(), std::optional(berlin(10, 10)));
        QVERIFY(!s.question());

        // A keystroke at 10:40:00, seen by the poll five seconds later.
        s.pollAt(berlin(10, 10, 40, 5), 5);
        QVERIFY(s.question());
        QCOMPARE(s.question()->reason, IdleEvent::Reason::idle);
        QCOMPARE(s.question()->idleStart, berlin(10, 10));
        QCOMPARE(s.question()->idleEnd, berlin(10, 10, 40));
        QCOMPARE(s.question()->entry, s.timer);
        QVERIFY(!s.monitor.idleStart());
    }

    // Each poll tells the model when the user last gave input, which stays the moment last seen at work
    // through an idle stretch, whenever the application leaves the profile.
    void pollsNoteTheLastInputAsTheLastMomentAtWork()
    {
        IdleScene s;
        // Launched: the check of a timer left running has run.
        s.f.model.checkOvernightTimer();
        const QUuid profile = s.f.model.activeProfileID();
        s.pollAt(berlin(10, 9, 40), 120);
        QCOMPARE(ProfileLastSeen::read(profile), std::optional(berlin(10, 9, 38)));
        s.pollAt(berlin(10, 10, 30), 1800);
        QVERIFY(s.monitor.idleStart());
        QCOMPARE(ProfileLastSeen::read(profile), std::optional(berlin(10, 10)));
        // The session ends at 11:00 with nobody back.
        s.pollAt(berlin(10, 11), 3600);
        s.f.model.noteLeavingProfile();
        QCOMPARE(ProfileLastSeen::read(profile), std::optional(berlin(10, 10)));
    }

    void inputJustBeforeTheThresholdAsksNothing()
    {
        IdleScene s;
        s.pollAt(berlin(10, 10, 14, 59), 899);
        s.pollAt(berlin(10, 10, 15, 4), 2);
        QVERIFY(!s.question());
    }

    void stretchEndsSilentlyWhenTheEntryStopsOrDetectionIsOff_data()
    {
        QTest::addColumn<bool>("stopEntry");
        QTest::newRow("entry stopped") << true;
        QTest::newRow("detection switched off") << false;
    }

    void stretchEndsSilentlyWhenTheEntryStopsOrDetectionIsOff()
    {
        QFETCH(bool, stopEntry);
        IdleScene s;
        s.pollAt(berlin(10, 10, 20), 1200);
        QVERIFY(s.monitor.idleStart());
        if (stopEntry) {
            QVERIFY(s.f.model.stopEntry(s.timer));
            s.monitor.refresh();
        } else {
            s.monitor.stop();
            QVERIFY(!s.sleepWake.delaysSleep());
        }
        QVERIFY(!s.monitor.isPolling());
        QVERIFY(!s.monitor.idleStart());
        s.pollAt(berlin(10, 10, 40), 3);
        QVERIFY(!s.question());
    }

    void pollsOnlyWhileEnabledRunningAndTheSessionCanTell()
    {
        IdleScene s(false);
        QVERIFY(!s.monitor.isPolling());
        QVERIFY(s.sleepWake.delaysSleep());
        s.f.running(berlin(10, 9, 30));
        s.f.commit();
        s.f.model.runningEntryDidChange();
        s.monitor.refresh();
        QVERIFY(s.monitor.isPolling());

        s.idleTime.setAvailable(false);
        QVERIFY(!s.monitor.isPolling());
        QVERIFY(!s.monitor.isAvailable());
        s.idleTime.setAvailable(true);
        QVERIFY(s.monitor.isPolling());

        s.monitor.stop();
        QVERIFY(!s.monitor.isPolling());
        s.monitor.refresh();
        QVERIFY(!s.monitor.isPolling());
    }

    void sleepIsAskedAboutAtWake_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<bool>("asked");
        QTest::newRow("an hour") << 60 << true;
        // Handed over, and shorter than the threshold.
        QTest::newRow("five minutes") << 5 << false;
    }

    void sleepIsAskedAboutAtWake()
    {
        QFETCH(int, minutes);
        QFETCH(bool, asked);
        IdleScene s;
        s.passAwake(berlin(10, 12));
        s.sleepWake.announceSleep();
        QCOMPARE(s.monitor.sleepStart(), std::optional(berlin(10, 12)));
        s.sleepUntil(berlin(10, 12).addSecs(minutes * 60));
        s.sleepWake.announceWake();

        QCOMPARE(s.question().has_value(), asked);
        if (asked) {
            QCOMPARE(s.question()->reason, IdleEvent::Reason::sleep);
            QCOMPARE(s.question()->idleStart, berlin(10, 12));
            QCOMPARE(s.question()->idleEnd, berlin(10, 13));
        }
        QVERIFY(!s.monitor.sleepStart());
    }

    void sleepWithoutRunningEntryAsksNothing()
    {
        IdleScene s(false);
        s.sleepWake.announceSleep();
        s.sleepUntil(berlin(10, 13));
        s.sleepWake.announceWake();
        QVERIFY(!s.question());
        QVERIFY(!s.monitor.sleepStart());
    }

    void wakeDropsTheOpenIdleStretch()
    {
        IdleScene s;
        s.pollAt(berlin(10, 11, 20), 1200);
        QVERIFY(s.monitor.idleStart());
        s.sleepWake.announceSleep();
        s.sleepUntil(berlin(10, 12, 30));
        s.sleepWake.announceWake();
        QVERIFY(!s.monitor.idleStart());
        QCOMPARE(s.question()->idleStart, berlin(10, 11, 20));
        s.f.model.dismissIdleEvent();

        // The session's idle time still counts from before the sleep: the time before the wake
        // belongs to the sleep, so no stretch opens until the threshold has passed since the wake.
        s.pollAt(berlin(10, 12, 31), 4260);
        QVERIFY(!s.monitor.idleStart());
        s.pollAt(berlin(10, 12, 46), 5160);
        QCOMPARE(s.monitor.idleStart(), std::optional(berlin(10, 12, 30)));
    }

    void heartbeatReportsAnUnannouncedSleepOnce()
    {
        IdleScene s;
        s.passAwake(berlin(10, 12));
        s.monitor.heartbeat();
        s.sleepUntil(berlin(10, 13));
        s.monitor.heartbeat();
        QVERIFY(s.question());
        QCOMPARE(s.question()->reason, IdleEvent::Reason::sleep);
        QCOMPARE(s.question()->idleStart, berlin(10, 12));
        QCOMPARE(s.question()->idleEnd, berlin(10, 13));

        s.f.model.dismissIdleEvent();
        s.passAwake(berlin(10, 13, 1));
        s.monitor.heartbeat();
        s.sleepWake.announceWake();
        QVERIFY(!s.question());
    }

    void announcedSleepIsReportedOnceWhicheverComesFirst_data()
    {
        QTest::addColumn<bool>("heartbeatFirst");
        QTest::newRow("wake signal first") << false;
        QTest::newRow("heartbeat first") << true;
    }

    void announcedSleepIsReportedOnceWhicheverComesFirst()
    {
        QFETCH(bool, heartbeatFirst);
        IdleScene s;
        s.passAwake(berlin(10, 12));
        s.sleepWake.announceSleep();
        s.sleepUntil(berlin(10, 13));
        if (heartbeatFirst)
            s.monitor.heartbeat();
        else
            s.sleepWake.announceWake();
        QVERIFY(s.question());
        QCOMPARE(s.question()->idleStart, berlin(10, 12));
        s.f.model.dismissIdleEvent();

        if (heartbeatFirst)
            s.sleepWake.announceWake();
        else
            s.monitor.heartbeat();
        QVERIFY(!s.question());
    }

    void sleepsWhileDetectionIsOffAreNotReportedLater()
    {
        IdleScene s;
        s.monitor.stop();
        s.sleepUntil(berlin(10, 13));
        s.monitor.heartbeat();
        s.monitor.enable();
        s.monitor.heartbeat();
        QVERIFY(!s.question());
    }

    void idleTimeIncludesTheSuspendedTimeAfterTheLastInput()
    {
        // Last input 23:59:50, asleep 23:59:55 to 08:00:00, read at 08:00:25 while the session
        // reports 30 s (it did not count while suspended).
        IdleScene s;
        s.passAwake(berlin(10, 23, 59, 50));
        s.passAwake(berlin(10, 23, 59, 55));
        s.sleepUntil(berlin(11, 8));
        s.passAwake(berlin(11, 8, 0, 25));
        s.idleTime.setIdleSeconds(30);
        QCOMPARE(awaitTask(s.monitor.systemIdleSeconds()), std::optional(8 * 3600.0 + 35));

        // Input after the wake: the sleep is before it and no longer counts.
        s.passAwake(berlin(11, 8, 1));
        s.idleTime.setIdleSeconds(2);
        QCOMPARE(awaitTask(s.monitor.systemIdleSeconds()), std::optional(2.0));
    }

    void overrideReplacesTheSessionsIdleTime()
    {
        IdleScene s;
        s.idleTime.setAvailable(false);
        s.monitor.setSystemIdleOverride(1200);
        QCOMPARE(awaitTask(s.monitor.systemIdleSeconds()), std::optional(1200.0));
        s.monitor.refresh();
        QVERIFY(s.monitor.isPolling());
    }

    void overnightCheck_data()
    {
        // The running entry's start, day key (empty: its start's day) and creation (invalid: its
        // start), the launch, and the start of the question (invalid: none), in Berlin.
        TimeZoneGuard zone("Europe/Berlin");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QDateTime>("created");
        QTest::addColumn<QDateTime>("launch");
        QTest::addColumn<QDateTime>("asksFrom");
        const QDateTime none;
        QTest::newRow("since yesterday 22:00") << berlin(9, 22) << "" << none << berlin(10, 8) << berlin(10, 0);
        QTest::newRow("since three days ago") << berlin(7, 15) << "" << none << berlin(10, 8) << berlin(8, 0);
        QTest::newRow("since today 06:00") << berlin(10, 6) << "" << none << berlin(10, 8) << none;
        // Started at 22:35 on the 9th in New York, which is 04:35 on the 10th here.
        QTest::newRow("yesterday's, started today by this clock")
            << berlin(10, 4, 35) << "2026-03-09" << none << berlin(10, 8) << berlin(10, 4, 35);
        // Typed after midnight with a start before it, and never seen since: the day it was made
        // plays no part, the midnight after its start begins the time away.
        QTest::newRow("23:00 typed at 06:00, launched at noon")
            << berlin(9, 23) << "2026-03-10" << berlin(10, 6) << berlin(10, 12) << berlin(10, 0);
        QTest::newRow("23:50 typed at 00:20, launched two days later")
            << berlin(9, 23, 50) << "2026-03-10" << berlin(10, 0, 20) << berlin(12, 9) << berlin(10, 0);
        // Spring forward in Berlin: 29 March has 23 hours.
        QTest::newRow("typed on the short night, launched the day after")
            << QDateTime(QDate(2026, 3, 28), QTime(23, 0), Qt::LocalTime).toUTC() << "2026-03-29"
            << QDateTime(QDate(2026, 3, 29), QTime(6, 0), Qt::LocalTime).toUTC()
            << QDateTime(QDate(2026, 3, 30), QTime(8, 0), Qt::LocalTime).toUTC()
            << QDateTime(QDate(2026, 3, 29), QTime(0, 0), Qt::LocalTime).toUTC();
        // Started at 04:30 on the 10th in Sydney, 18:30 on the 9th here: filed under the 10th.
        QTest::newRow("filed under a later day than it started on here")
            << berlin(9, 18, 30) << "2026-03-10" << none << berlin(10, 12) << berlin(10, 0);
        QTest::newRow("made by a clock set ahead since") << berlin(9, 22) << "" << berlin(11, 9) << berlin(10, 8)
                                                         << berlin(10, 0);
    }

    void overnightCheck()
    {
        QFETCH(QDateTime, start);
        QFETCH(QString, day);
        QFETCH(QDateTime, created);
        QFETCH(QDateTime, launch);
        QFETCH(QDateTime, asksFrom);
        IdleScene s(false);
        // Detection off does not matter to the launch check.
        s.monitor.stop();
        auto timer = s.f.running(start);
        timer->setCreatedAt(created.isValid() ? created : start);
        if (!day.isEmpty())
            timer->setSpentDate(day);
        s.f.commit();
        s.f.model.runningEntryDidChange();
        s.fixed.set(launch);
        s.monitor.checkOvernightTimer();

        QCOMPARE(s.question().has_value(), asksFrom.isValid());
        if (asksFrom.isValid()) {
            QCOMPARE(s.question()->reason, IdleEvent::Reason::overnight);
            QCOMPARE(s.question()->idleStart, asksFrom);
            QCOMPARE(s.question()->idleEnd, launch);
        }
    }

    void timeAwayWhileTheTimerCouldNotBeReadIsAskedOnceItReads_data()
    {
        using Act = std::function<Outcome(AppModelFixture &)>;
        QTest::addColumn<bool>("asleep");
        QTest::addColumn<Act>("firstAct");
        const Act start = [](AppModelFixture &f) {
            return f.model.startTimer(f.project(QStringLiteral("Beta")), nullptr, std::nullopt);
        };
        const Act otherChange = [](AppModelFixture &f) {
            f.project(QStringLiteral("Beta"));
            return Outcome::ofSave(f.model.save());
        };
        // A pull that brings the store back gives the same timer, not another device's.
        const Act syncPull = [](AppModelFixture &f) {
            f.model.reloadFromStore();
            return Outcome::done();
        };
        QTest::newRow("idle, start") << false << start;
        QTest::newRow("idle, other change") << false << otherChange;
        QTest::newRow("idle, sync pull") << false << syncPull;
        QTest::newRow("asleep, start") << true << start;
        QTest::newRow("asleep, other change") << true << otherChange;
        QTest::newRow("asleep, sync pull") << true << syncPull;
    }

    // The user leaves at 10:00 with the application open, idle or asleep; meanwhile the store cannot
    // give back its entries (from 11:00, or read at the wake before its disk is back), and reads
    // again only with the first thing the user does on their return the next morning. The night
    // away is asked about, not kept as work unseen.
    void timeAwayWhileTheTimerCouldNotBeReadIsAskedOnceItReads()
    {
        QFETCH(bool, asleep);
        QFETCH(std::function<Outcome(AppModelFixture &)>, firstAct);
        IdleScene s;
        LogCapture log;
        s.f.model.checkOvernightTimer();
        const auto hideEntries = [&](bool hidden) { s.hideEntries(hidden); };
        if (asleep) {
            s.passAwake(berlin(10, 10));
            s.sleepWake.announceSleep();
            s.sleepUntil(berlin(11, 8, 59, 55));
            hideEntries(true);
            s.f.model.runningEntryDidChange();
            s.sleepWake.announceWake();
        } else {
            s.pollAt(berlin(10, 10, 30), 1800);
            QCOMPARE(s.monitor.idleStart(), std::optional(berlin(10, 10)));
            hideEntries(true);
            s.fixed.set(berlin(10, 11));
            s.f.model.runningEntryDidChange();
            s.pollAt(berlin(10, 18), 8 * 3600);
            s.pollAt(berlin(11, 8, 59, 55), 23 * 3600);
        }
        QVERIFY(s.f.model.pending().errorMessage);

        // Back at 09:00 the next morning.
        hideEntries(false);
        s.fixed.set(berlin(11, 9, 0, 5));
        static_cast<void>(firstAct(s.f));
        QCOMPARE(s.f.model.caches().runningEntry(), s.timer);
        // Read again, the timer is the one that ran all along: the user is not seen at work with it now.
        const auto seen = ProfileLastSeen::read(s.f.model.activeProfileID());
        QVERIFY2(!seen || *seen <= berlin(10, 10),
                 qPrintable(seen.value_or(QDateTime()).toLocalTime().toString(Qt::ISODate)));
        s.pollAt(berlin(11, 9, 0, 10), 5);
        QVERIFY2(s.question(), "the night away is kept as work without a question");
        QCOMPARE(s.question()->entry, s.timer);
        // The spell as the user spent it: from the last input (or the sleep) to the return.
        QCOMPARE(s.question()->reason, asleep ? IdleEvent::Reason::sleep : IdleEvent::Reason::idle);
        QCOMPARE(s.question()->idleStart, berlin(10, 10));
        QCOMPARE(s.question()->idleEnd, asleep ? berlin(11, 8, 59, 55) : berlin(11, 9, 0, 5));
        QVERIFY(s.timer->isRunning());
    }

    void workAfterASpellHeldWhileTheTimerCouldNotBeReadStaysWork_data()
    {
        QTest::addColumn<bool>("asleep");
        QTest::addColumn<bool>("asBreak");
        QTest::newRow("idle, discard") << false << false;
        QTest::newRow("idle, break") << false << true;
        QTest::newRow("asleep, discard") << true << false;
        QTest::newRow("asleep, break") << true << true;
    }

    // Away (idle or asleep) from 10:00 to 12:00 while the store cannot give back the running timer;
    // back at 12:00 the user works, the monitor sees their input, and the timer reads again only at
    // 15:00. Asked then about 10:00-12:00, the user lets go of that spell: the three hours they
    // worked since stay work.
    void workAfterASpellHeldWhileTheTimerCouldNotBeReadStaysWork()
    {
        QFETCH(bool, asleep);
        QFETCH(bool, asBreak);
        IdleScene s;
        LogCapture log;
        s.f.model.checkOvernightTimer();
        if (asleep) {
            s.passAwake(berlin(10, 10));
            s.sleepWake.announceSleep();
            s.hideEntries(true);
            s.f.model.runningEntryDidChange();
            s.sleepUntil(berlin(10, 12));
            s.sleepWake.announceWake();
        } else {
            s.pollAt(berlin(10, 10, 30), 1800);
            s.hideEntries(true);
            s.f.model.runningEntryDidChange();
        }
        // Back and at work from 12:00, as every poll sees.
        for (const QDateTime &at : {berlin(10, 12, 0, 5), berlin(10, 13), berlin(10, 14), berlin(10, 14, 59)})
            s.pollAt(at, 5);
        QVERIFY(!s.question());
        s.hideEntries(false);
        s.fixed.set(berlin(10, 15));
        s.f.project(QStringLiteral("Beta"));
        QVERIFY(s.f.model.save());
        s.pollAt(berlin(10, 15, 0, 5), 5);
        const auto asked = s.question();
        QVERIFY2(asked, "the spell held is not asked");
        QCOMPARE(asked->idleStart, berlin(10, 10));
        QCOMPARE(asked->idleEnd, berlin(10, 12));
        QVERIFY(asBreak ? s.f.model.resolveIdleAsBreak(*asked) : s.f.model.discardIdleTime(*asked));
        QCOMPARE(s.trackedSince(berlin(10, 12)), berlin(10, 12).secsTo(AppClock::now()));
        // The time away itself is gone.
        QCOMPARE(s.trackedSince(berlin(10, 10)), berlin(10, 12).secsTo(AppClock::now()));
    }

    // Two spells away while the running timer cannot be read: 10:00-11:00 and 13:00-14:00, the user at
    // work between them and after. Once it reads, each is asked in turn: keeping the first, the user
    // is asked about the second.
    void eachSpellHeldWhileTheTimerCouldNotBeReadIsAsked()
    {
        IdleScene s;
        LogCapture log;
        s.f.model.checkOvernightTimer();
        s.pollAt(berlin(10, 10, 30), 1800);
        s.hideEntries(true);
        s.f.model.runningEntryDidChange();
        s.pollAt(berlin(10, 11, 0, 5), 5);
        s.pollAt(berlin(10, 12), 5);
        s.pollAt(berlin(10, 13, 30), 1800);
        s.pollAt(berlin(10, 14, 0, 5), 5);
        s.pollAt(berlin(10, 14, 59), 5);
        QVERIFY(!s.question());
        s.hideEntries(false);
        s.fixed.set(berlin(10, 15));
        s.f.project(QStringLiteral("Beta"));
        QVERIFY(s.f.model.save());
        s.pollAt(berlin(10, 15, 0, 5), 5);
        const auto first = s.question();
        QVERIFY(first);
        QCOMPARE(first->idleStart, berlin(10, 10));
        QCOMPARE(first->idleEnd, berlin(10, 11));
        QVERIFY(s.f.model.keepIdleTime(*first));
        s.pollAt(berlin(10, 15, 0, 10), 5);
        QVERIFY2(s.question(), "the second spell away is kept as work unasked");
        QCOMPARE(s.question()->idleStart, berlin(10, 13));
        QCOMPARE(s.question()->idleEnd, berlin(10, 14));
    }

    void eachAnswerToTwoHeldSpellsKeepsTheWorkBetween_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        for (const char *first : {"keep", "break", "discard"})
            for (const char *second : {"keep", "break", "discard"})
                QTest::addRow("%s, then %s", first, second) << QString::fromLatin1(first) << QString::fromLatin1(second);
    }

    // Away 10:00-11:00 and 13:00-14:00 while the running timer cannot be read, at work between them and
    // after; it reads at 15:00. Whatever the user answers to each spell in turn, the work 11:00-13:00
    // and 14:00-15:00 stays stored, and a spell let go is gone.
    void eachAnswerToTwoHeldSpellsKeepsTheWorkBetween()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        IdleScene s;
        LogCapture log;
        s.f.model.checkOvernightTimer();
        s.pollAt(berlin(10, 10, 30), 1800);
        s.hideEntries(true);
        s.f.model.runningEntryDidChange();
        s.pollAt(berlin(10, 11, 0, 5), 5);
        s.pollAt(berlin(10, 12), 5);
        s.pollAt(berlin(10, 13, 30), 1800);
        s.pollAt(berlin(10, 14, 0, 5), 5);
        s.pollAt(berlin(10, 14, 59), 5);
        s.hideEntries(false);
        s.fixed.set(berlin(10, 15));
        s.f.project(QStringLiteral("Beta"));
        QVERIFY(s.f.model.save());
        const auto answer = [&](const QString &how, const IdleEvent &event) {
            if (how == QLatin1String("keep"))
                return s.f.model.keepIdleTime(event);
            return how == QLatin1String("break") ? s.f.model.resolveIdleAsBreak(event) : s.f.model.discardIdleTime(event);
        };
        s.pollAt(berlin(10, 15, 0, 5), 5);
        const auto one = s.question();
        QVERIFY(one);
        QCOMPARE(one->idleStart, berlin(10, 10));
        QCOMPARE(one->idleEnd, berlin(10, 11));
        QVERIFY(answer(first, *one));
        s.pollAt(berlin(10, 15, 0, 10), 5);
        const auto two = s.question();
        QVERIFY2(two, "the second spell away is kept as work unasked");
        QCOMPARE(two->idleStart, berlin(10, 13));
        QCOMPARE(two->idleEnd, berlin(10, 14));
        QVERIFY(answer(second, *two));
        s.pollAt(berlin(10, 15, 0, 15), 5);
        const qint64 after = berlin(10, 14).secsTo(AppClock::now());
        const qint64 spellOne = first == QLatin1String("keep") ? 3600 : 0;
        const qint64 spellTwo = second == QLatin1String("keep") ? 3600 : 0;
        QCOMPARE(s.trackedSince(berlin(10, 13)), spellTwo + after);
        QCOMPARE(s.trackedSince(berlin(10, 11)), 2 * 3600 + spellTwo + after);
        QCOMPARE(s.trackedSince(berlin(10, 10)), spellOne + 2 * 3600 + spellTwo + after);
        QVERIFY(!s.question());
    }

    void aHeldSpellOverMidnightLetGoKeepsTheMorningsWork_data()
    {
        QTest::addColumn<bool>("asleep");
        QTest::newRow("idle") << false;
        QTest::newRow("asleep") << true;
    }

    // A timer from 21:00; away from 22:00 to 08:00 the next morning while it cannot be read, the user
    // at work from 08:00 and the timer read at 10:00. Letting the night go keeps 21:00-22:00 and the
    // morning's work from 08:00.
    void aHeldSpellOverMidnightLetGoKeepsTheMorningsWork()
    {
        QFETCH(bool, asleep);
        IdleScene s(false);
        LogCapture log;
        s.fixed.set(berlin(10, 21));
        s.timer = s.f.running(berlin(10, 21));
        s.f.commit();
        s.f.model.runningEntryDidChange();
        s.f.model.checkOvernightTimer();
        s.monitor.refresh();
        if (asleep) {
            s.passAwake(berlin(10, 22));
            s.sleepWake.announceSleep();
            s.hideEntries(true);
            s.f.model.runningEntryDidChange();
            s.sleepUntil(berlin(11, 8));
            s.sleepWake.announceWake();
        } else {
            s.pollAt(berlin(10, 22, 30), 1800);
            s.hideEntries(true);
            s.f.model.runningEntryDidChange();
            s.pollAt(berlin(11, 8, 0, 5), 5);
        }
        for (const QDateTime &at : {berlin(11, 8, 30), berlin(11, 9), berlin(11, 9, 59)})
            s.pollAt(at, 5);
        QVERIFY(!s.question());
        s.hideEntries(false);
        s.fixed.set(berlin(11, 10));
        s.f.project(QStringLiteral("Beta"));
        QVERIFY(s.f.model.save());
        s.pollAt(berlin(11, 10, 0, 5), 5);
        const auto asked = s.question();
        QVERIFY2(asked, "the night held is not asked");
        QCOMPARE(asked->idleStart, berlin(10, 22));
        QCOMPARE(asked->idleEnd, berlin(11, 8));
        QVERIFY(s.f.model.discardIdleTime(*asked));
        s.pollAt(berlin(11, 10, 0, 10), 5);
        QCOMPARE(s.trackedSince(berlin(11, 8)), berlin(11, 8).secsTo(AppClock::now()));
        QCOMPARE(s.trackedSince(berlin(10, 21)), 3600 + berlin(11, 8).secsTo(AppClock::now()));
    }

    void aSpellHeldFromABlindLaunchLetGoKeepsTheWorkAfter_data()
    {
        QTest::addColumn<QString>("night");
        QTest::newRow("night kept") << "keep";
        QTest::newRow("night discarded") << "discard";
        QTest::newRow("night as break") << "break";
    }

    // A timer from Monday 17:00; Tuesday's launch at 09:30 cannot read it, the user away until 11:30,
    // then at work until the timer reads at 15:00. Whatever the user answers, each question let go,
    // the work from 11:30 stays stored.
    void aSpellHeldFromABlindLaunchLetGoKeepsTheWorkAfter()
    {
        QFETCH(QString, night);
        IdleScene s(false);
        LogCapture log;
        s.f.running(berlin(9, 17));
        s.f.commit();
        s.hideEntries(true);
        s.f.model.runningEntryDidChange();
        s.monitor.refresh();
        s.f.model.checkOvernightTimer();
        s.pollAt(berlin(10, 10), 1800);
        s.pollAt(berlin(10, 11, 30, 5), 5);
        s.pollAt(berlin(10, 14, 59), 5);
        QVERIFY(!s.question());
        s.hideEntries(false);
        s.fixed.set(berlin(10, 15));
        s.f.project(QStringLiteral("Beta"));
        QVERIFY(s.f.model.save());
        s.pollAt(berlin(10, 15, 0, 5), 5);
        QStringList asked;
        for (int i = 0; i < 4 && s.question(); ++i) {
            const auto q = *s.question();
            asked << QStringLiteral("%1-%2").arg(q.idleStart.toLocalTime().toString(QStringLiteral("dd HH:mm")),
                                                 q.idleEnd.toLocalTime().toString(QStringLiteral("dd HH:mm")));
            if (i == 0 && night == QLatin1String("keep"))
                QVERIFY(s.f.model.keepIdleTime(q));
            else if (i == 0 && night == QLatin1String("break") && q.idleStart.date() == q.idleEnd.date())
                QVERIFY(s.f.model.resolveIdleAsBreak(q));
            else
                QVERIFY(s.f.model.discardIdleTime(q));
            s.pollAt(AppClock::now().addSecs(5), 5);
        }
        QVERIFY2(s.trackedSince(berlin(10, 11, 30)) == berlin(10, 11, 30).secsTo(AppClock::now()),
                 qPrintable(QStringLiteral("asked %1; %2 s stored since 11:30 of %3")
                                .arg(asked.join(QStringLiteral(", ")))
                                .arg(s.trackedSince(berlin(10, 11, 30)))
                                .arg(berlin(10, 11, 30).secsTo(AppClock::now()))));
    }

    void aLaterSpellWhileTheTimersQuestionIsUpIsAsked_data()
    {
        QTest::addColumn<bool>("held");
        QTest::newRow("held while the timer could not be read") << true;
        QTest::newRow("timer read all along") << false;
    }

    // Away 10:00-11:00, asked at 11:00; the question left up, the user works 11:00-12:00, is away
    // again 12:00-13:00 and works on. Keeping the first spell, the user is asked about the second: it
    // is not stored as work unasked.
    void aLaterSpellWhileTheTimersQuestionIsUpIsAsked()
    {
        QFETCH(bool, held);
        IdleScene s;
        LogCapture log;
        s.f.model.checkOvernightTimer();
        s.pollAt(berlin(10, 10, 30), 1800);
        s.pollAt(berlin(10, 11, 0, 5), 5);
        const auto first = s.question();
        QVERIFY(first);
        QCOMPARE(first->idleEnd, berlin(10, 11));
        if (held) {
            s.hideEntries(true);
            s.f.model.runningEntryDidChange();
        }
        s.pollAt(berlin(10, 11, 30), 5);
        s.pollAt(berlin(10, 12, 30), 1800);
        s.pollAt(berlin(10, 13, 0, 5), 5);
        s.pollAt(berlin(10, 14, 59), 5);
        if (held) {
            s.hideEntries(false);
            s.fixed.set(berlin(10, 15));
            s.f.project(QStringLiteral("Beta"));
            QVERIFY(s.f.model.save());
        }
        s.pollAt(berlin(10, 15, 0, 5), 5);
        QVERIFY(s.question());
        QCOMPARE(s.question()->idleStart, berlin(10, 10));
        QVERIFY(s.f.model.keepIdleTime(*s.question()));
        s.pollAt(berlin(10, 15, 0, 10), 5);
        QVERIFY2(s.question(), qPrintable(QStringLiteral("the spell away 12:00-13:00 is stored as work unasked: %1 s "
                                                         "stored since 12:00")
                                              .arg(s.trackedSince(berlin(10, 12)))));
        QCOMPARE(s.question()->idleStart, berlin(10, 12));
        QCOMPARE(s.question()->idleEnd, berlin(10, 13));
    }

    void aLaterSpellKeptWhileTheQuestionIsUpIsAskedOnceTheTimerStops_data()
    {
        QTest::addColumn<bool>("discard");
        QTest::addColumn<qint64>("tracked");
        QTest::newRow("discarded") << true << qint64(5 * 3600);
        QTest::newRow("kept") << false << qint64(6 * 3600);
    }

    // Away 10:00-11:00, asked at 11:00 and left up; at work 11:00-12:00, away 12:00-13:00, at work
    // again; the user stops the timer at 15:00, which ends the question up as it stands (09:00-15:00).
    // The later spell is still asked, about the stopped entry: discarded, the work either side stays.
    void aLaterSpellKeptWhileTheQuestionIsUpIsAskedOnceTheTimerStops()
    {
        QFETCH(bool, discard);
        QFETCH(qint64, tracked);
        IdleScene s;
        s.f.model.checkOvernightTimer();
        s.pollAt(berlin(10, 10, 30), 1800);
        s.pollAt(berlin(10, 11, 0, 5), 5);
        QVERIFY(s.question());
        s.pollAt(berlin(10, 11, 30), 5);
        s.pollAt(berlin(10, 12, 30), 1800);
        s.pollAt(berlin(10, 13, 0, 5), 5);
        s.fixed.set(berlin(10, 15));
        QVERIFY(s.f.model.stopEntry(s.timer));
        const auto question = s.question();
        QVERIFY2(question, qPrintable(QStringLiteral("the spell away 12:00-13:00 is stored as work unasked: %1 s "
                                                     "stored since 12:00")
                                          .arg(s.trackedSince(berlin(10, 12)))));
        QCOMPARE(question->idleStart, berlin(10, 12));
        QCOMPARE(question->idleEnd, berlin(10, 13));
        QVERIFY(discard ? s.f.model.discardIdleTime(*question) : s.f.model.keepIdleTime(*question));
        QVERIFY(!s.question());
        QCOMPARE(s.trackedSince(berlin(10, 9)), tracked);
        QCOMPARE(s.trackedSince(berlin(10, 13)), qint64(2 * 3600));
    }

    void eachWayOfStoppingAskedTheLaterSpellTakesItOut_data()
    {
        TimeZoneGuard zone("Europe/Berlin");
        QTest::addColumn<bool>("newStart");
        QTest::addColumn<QDateTime>("awayFrom");
        QTest::addColumn<QDateTime>("awayUntil");
        // When the clock sees the new day; none before the stop.
        QTest::addColumn<QDateTime>("carriedAt");
        QTest::addColumn<QDateTime>("stoppedAt");
        QTest::addColumn<bool>("asBreak");
        QTest::newRow("a new start, discard")
            << true << berlin(10, 12) << berlin(10, 13) << QDateTime() << berlin(10, 15) << false;
        QTest::newRow("a new start, break")
            << true << berlin(10, 12) << berlin(10, 13) << QDateTime() << berlin(10, 15) << true;
        // The timer runs over a midnight: the clock sees the new day at once, or only at a wake.
        QTest::newRow("over midnight, spell the evening before")
            << false << berlin(10, 20) << berlin(10, 21) << berlin(11, 0, 0, 1) << berlin(11, 1) << false;
        QTest::newRow("over midnight seen at a wake, spell the evening before")
            << false << berlin(10, 20) << berlin(10, 21) << berlin(11, 7) << berlin(11, 9) << false;
        QTest::newRow("over midnight seen at a wake, spell the evening before, break")
            << false << berlin(10, 20) << berlin(10, 21) << berlin(11, 7) << berlin(11, 9) << true;
        QTest::newRow("over midnight seen at a wake, spell over midnight")
            << false << berlin(10, 23) << berlin(11, 0, 30) << berlin(11, 7) << berlin(11, 9) << false;
        QTest::newRow("over midnight seen at a wake, a new start, spell the evening before")
            << true << berlin(10, 20) << berlin(10, 21) << berlin(11, 7) << berlin(11, 9) << true;
    }

    // Away 10:00-11:00, asked at 11:00 and left up; at work until a later spell, at work again; the
    // user stops the timer (or starts another). The later spell is asked about the stopped entry, and
    // Discard or Break takes it out of the entry alone: the work around it stays where it was.
    void eachWayOfStoppingAskedTheLaterSpellTakesItOut()
    {
        QFETCH(bool, newStart);
        QFETCH(QDateTime, awayFrom);
        QFETCH(QDateTime, awayUntil);
        QFETCH(QDateTime, carriedAt);
        QFETCH(QDateTime, stoppedAt);
        QFETCH(bool, asBreak);
        IdleScene s;
        const auto acme = s.f.project(QStringLiteral("Acme"));
        const auto review = s.f.task(QStringLiteral("Review"), acme);
        s.f.commit();
        s.f.model.caches().reloadProjects();
        s.f.model.checkOvernightTimer();
        s.pollAt(berlin(10, 10, 30), 1800);
        s.pollAt(berlin(10, 11, 0, 5), 5);
        QVERIFY(s.question());
        s.pollAt(berlin(10, 11, 30), 5);
        s.pollAt(awayFrom.addSecs(1800), 1800);
        s.pollAt(awayUntil.addSecs(5), 5);
        if (carriedAt.isValid()) {
            s.fixed.set(carriedAt);
            ClockController midnights(s.f.model);
            midnights.handleDayChange(LocalCalendar::startOfDay(LocalCalendar::localDate(carriedAt)), std::nullopt,
                                      1.0);
            s.pollAt(carriedAt.addSecs(5), 5);
        }
        s.fixed.set(stoppedAt);
        const auto running = s.f.model.caches().runningEntry();
        QVERIFY(newStart ? s.f.model.startTimer(acme, review, std::nullopt) : s.f.model.stopEntry(running));
        const auto question = s.question();
        QVERIFY2(question, "the later spell is not asked once the timer stops");
        QCOMPARE(question->idleStart, awayFrom);
        QCOMPARE(question->idleEnd, awayUntil);
        QVERIFY(asBreak ? s.f.model.resolveIdleAsBreak(*question) : s.f.model.discardIdleTime(*question));
        QVERIFY(!s.question());
        // The stopped timer's work: 09:00 to the stop, less the spell.
        QCOMPARE(s.trackedSince(berlin(10, 9)), berlin(10, 9).secsTo(stoppedAt) - awayFrom.secsTo(awayUntil));
        QCOMPARE(s.trackedSince(awayUntil), awayUntil.secsTo(stoppedAt));
        qint64 onBreak = 0;
        for (const auto &rest : s.f.context().fetch<StoredBreak>(FetchDescriptor()))
            onBreak += rest->startedAt().secsTo(rest->endedAt());
        QCOMPARE(onBreak, asBreak ? awayFrom.secsTo(awayUntil) : 0);
        // Each stored part lies within one day, under that day.
        for (const auto &entry : s.f.context().fetch<StoredEntry>(FetchDescriptor())) {
            const auto start = *entry->startedAt();
            QCOMPARE(entry->spentDate(), dayKey(LocalCalendar::startOfDay(start)));
            QVERIFY2(!entry->endedAt() || LocalCalendar::localDate(*entry->endedAt()) == LocalCalendar::localDate(start)
                         || *entry->endedAt() == LocalCalendar::startOfDay(LocalCalendar::localDate(start).addDays(1)),
                     qPrintable(entry->timeRangeText().value_or(QString())));
        }
    }

    void aNightAskedAfterTheReturnAndLeftUpKeepsTheWorkAfterARelaunch_data()
    {
        QTest::addColumn<bool>("asBreak");
        QTest::newRow("discard") << false;
        QTest::newRow("break") << true;
    }

    // Away from 10:00, the user quits at 11:00 with nobody back; launched at 12:00, the timer cannot be
    // read. At work from 12:00, away 13:00-14:00, at work again; the timer reads at 15:00. After the
    // spell from 10:00, let go, the user is asked about 13:00-14:00: it is not stored as work unasked.
    void aSpellHeldAfterALaunchWithAQuestionKeptIsAsked()
    {
        IdleScene s;
        LogCapture log;
        s.f.model.checkOvernightTimer();
        s.pollAt(berlin(10, 10, 30), 1800);
        s.pollAt(berlin(10, 11), 3600);
        s.f.model.noteLeavingProfile();
        s.fixed.set(berlin(10, 12));
        s.hideEntries(true);
        s.f.model.runningEntryDidChange();
        s.f.model.askAgainAboutTimeAway();
        s.pollAt(berlin(10, 12, 0, 5), 5);
        s.pollAt(berlin(10, 13, 30), 1800);
        s.pollAt(berlin(10, 14, 0, 5), 5);
        s.pollAt(berlin(10, 14, 59), 5);
        QVERIFY(!s.question());
        s.hideEntries(false);
        s.fixed.set(berlin(10, 15));
        s.f.project(QStringLiteral("Beta"));
        QVERIFY(s.f.model.save());
        s.pollAt(berlin(10, 15, 0, 5), 5);
        const auto first = s.question();
        QVERIFY(first);
        QCOMPARE(first->idleStart, berlin(10, 10));
        QVERIFY(first->idleEnd <= berlin(10, 12, 0, 5));
        QVERIFY(s.f.model.discardIdleTime(*first));
        s.pollAt(berlin(10, 15, 0, 10), 5);
        QVERIFY2(s.question(), qPrintable(QStringLiteral("the spell away 13:00-14:00 is stored as work unasked: %1 s "
                                                         "stored since 13:00")
                                              .arg(s.trackedSince(berlin(10, 13)))));
        QCOMPARE(s.question()->idleStart, berlin(10, 13));
        QCOMPARE(s.question()->idleEnd, berlin(10, 14));
    }

    // A timer from Monday 17:00; Tuesday's launch at 09:30 cannot read it. The user works from 09:35;
    // the timer reads at 15:00 and the night is asked up to 09:35. Left unanswered, the user quits at
    // 16:00 and launches again at 16:05: letting the night go then keeps the work from 09:35 to 16:00.
    void aNightAskedAfterTheReturnAndLeftUpKeepsTheWorkAfterARelaunch()
    {
        QFETCH(bool, asBreak);
        IdleScene s(false);
        LogCapture log;
        s.f.running(berlin(9, 17));
        s.f.commit();
        s.hideEntries(true);
        s.f.model.runningEntryDidChange();
        s.monitor.refresh();
        s.f.model.checkOvernightTimer();
        s.pollAt(berlin(10, 9, 35), 0);
        s.pollAt(berlin(10, 14, 59), 5);
        s.hideEntries(false);
        s.fixed.set(berlin(10, 15));
        s.f.project(QStringLiteral("Beta"));
        QVERIFY(s.f.model.save());
        s.pollAt(berlin(10, 15, 0, 5), 5);
        QVERIFY(s.question());
        QCOMPARE(s.question()->idleEnd, berlin(10, 9, 35));
        s.pollAt(berlin(10, 15, 59, 55), 5);
        s.f.model.noteLeavingProfile();
        s.fixed.set(berlin(10, 16, 5));
        s.f.model.askAgainAboutTimeAway();
        const auto asked = s.question();
        QVERIFY2(asked, "the night left unanswered is not asked again");
        QVERIFY(asked->idleEnd <= berlin(10, 9, 35));
        QVERIFY(asBreak ? s.f.model.resolveIdleAsBreak(*asked) : s.f.model.discardIdleTime(*asked));
        QVERIFY2(s.trackedSince(berlin(10, 9, 35)) >= berlin(10, 9, 35).secsTo(berlin(10, 16)),
                 qPrintable(QStringLiteral("asked %1 - %2 (worked after: %3); %4 s stored since 09:35")
                                .arg(asked->idleStart.toLocalTime().toString(QStringLiteral("dd HH:mm")),
                                     asked->idleEnd.toLocalTime().toString(QStringLiteral("dd HH:mm")))
                                .arg(asked->workedAfter)
                                .arg(s.trackedSince(berlin(10, 9, 35)))));
    }

    void aSpellHeldOutlivesTheSession_data()
    {
        QTest::addColumn<bool>("quit");
        QTest::newRow("quit") << true;
        QTest::newRow("crash") << false;
    }

    // Held while the timer could not be read, the spell 10:00-11:00 is not lost when the session ends
    // (a quit, or a crash) before it reads: at the next launch, where it reads, it is asked, and
    // letting it go keeps the work after it.
    void aSpellHeldOutlivesTheSession()
    {
        QFETCH(bool, quit);
        IdleScene s;
        LogCapture log;
        s.holdASpell();
        QVERIFY(!s.question());
        if (quit)
            s.f.model.noteLeavingProfile();
        // The next launch, at 12:30: the store reads, the launch's check runs, a monitor of its own polls.
        s.hideEntries(false);
        s.fixed.set(berlin(10, 12, 30));
        s.f.model.runningEntryDidChange();
        s.f.model.askAgainAboutTimeAway();
        IdleMonitor next{s.f.model, s.idleTime, s.sleepWake, s.suspend};
        next.enable();
        s.fixed.set(berlin(10, 12, 30, 5));
        awaitTask(next.poll());
        const auto asked = s.question();
        QVERIFY2(asked, "the spell held is lost with the session");
        QCOMPARE(asked->entry, s.timer);
        QCOMPARE(asked->idleStart, berlin(10, 10));
        QCOMPARE(asked->idleEnd, berlin(10, 11));
        QVERIFY(s.f.model.discardIdleTime(*asked));
        QCOMPARE(s.trackedSince(berlin(10, 10)), berlin(10, 11).secsTo(AppClock::now()));
        QVERIFY(ProfileLastSeen::heldSpells(s.f.model.activeProfileID()).empty());
    }

    // Held in one profile, the spell is never asked about the timer running in the profile switched
    // to: it stays kept for its own.
    void aSpellHeldInOneProfileIsNotAskedInAnother()
    {
        IdleScene s;
        LogCapture log;
        const QUuid first = s.f.model.activeProfileID();
        const StoreProfile work{QUuid::createUuid(), QStringLiteral("Work"), SyncProviderKind::local, berlin(10, 8),
                                std::nullopt};
        s.f.model.store().registry().profiles.append(work);
        s.f.model.copyRegistry();
        s.holdASpell();
        s.f.model.switchProfile(work.id);
        QCoreApplication::processEvents();
        QCOMPARE(s.f.model.activeProfileID(), work.id);
        // There a timer runs since 08:00 and reads.
        s.f.running(berlin(10, 8));
        s.f.commit();
        s.f.model.runningEntryDidChange();
        s.f.model.checkOvernightTimer();
        s.pollAt(berlin(10, 12, 0, 5), 5);
        QVERIFY2(!s.question(), "the spell held in the profile left is asked about another profile's timer");
        QCOMPARE(ProfileLastSeen::heldSpells(first).size(), size_t(1));
    }

    // Away 10:00-11:00 with the timer of the first profile; back at 11:00, the user switches to a
    // profile whose timer runs since 08:00 before the next poll sees the return. The spell is the
    // first profile's (kept there as left unanswered): the other profile's timer holds none of it.
    void aSpellUnderWayAtASwitchIsNotAskedAboutTheOtherProfilesTimer()
    {
        ProfilesOnDisk s(10, 8);
        const auto switchTo = [&](const QUuid &id) {
            s.f.model.switchProfile(id);
            QCoreApplication::processEvents();
            QCOMPARE(s.f.model.activeProfileID(), id);
        };
        const auto startTimer = [&](const QDateTime &at) {
            s.f.running(at);
            s.f.commit();
            s.f.model.runningEntryDidChange();
        };
        const QUuid first = s.f.model.activeProfileID();
        s.f.model.createProfile(QStringLiteral("Work"));
        QCoreApplication::processEvents();
        const QUuid work = s.f.model.activeProfileID();
        QVERIFY(work != first);
        startTimer(berlin(10, 8));
        s.fixed.set(berlin(10, 9));
        switchTo(first);
        startTimer(berlin(10, 9));
        s.monitor.enable();
        s.pollAt(berlin(10, 10, 30), 1800);
        QVERIFY(s.monitor.idleStart());

        s.fixed.set(berlin(10, 11));
        switchTo(work);
        QVERIFY(s.f.model.caches().runningEntry());
        QVERIFY(s.monitor.isPolling());
        s.pollAt(berlin(10, 11, 0, 5), 5);
        const auto asked = s.f.model.pending().idle;
        QVERIFY2(!asked,
                 qPrintable(QStringLiteral("the first profile's spell %1-%2 is asked about the timer of the profile "
                                           "switched to")
                                .arg(asked ? asked->idleStart.toLocalTime().toString(QStringLiteral("HH:mm")) : QString(),
                                     asked ? asked->idleEnd.toLocalTime().toString(QStringLiteral("HH:mm")) : QString())));
        qint64 tracked = 0;
        for (const auto &entry : s.f.context().fetch<StoredEntry>(FetchDescriptor()))
            tracked += entry->startedAt()->secsTo(entry->endedAt().value_or(AppClock::now()));
        QCOMPARE(tracked, berlin(10, 8).secsTo(AppClock::now()));
        QVERIFY(!ProfileLastSeen::unansweredQuestions(first).empty());
    }

    // A profile on its stand-in store reads no timer of its own: the spells held for it stay for its
    // store, asked once that opens again.
    void spellsHeldForAProfileOnItsStandInStay()
    {
        TimeZoneGuard zone("Europe/Berlin");
        StandInScene s(berlin(10, 12));
        QVERIFY(s.model().storeIsStandIn());
        const ProfileLastSeen::HeldSpell held{QUuid::createUuid(), berlin(10, 10), berlin(10, 11),
                                              QStringLiteral("idle")};
        ProfileLastSeen::noteHeldSpell(s.broken.id, held);
        SettableIdleTimeSource idleTime;
        ManualSleepWakeSource sleepWake;
        SettableSuspendClock suspend;
        IdleMonitor monitor{s.model(), idleTime, sleepWake, suspend};
        monitor.enable();
        monitor.checkOvernightTimer();
        monitor.heartbeat();
        QCOMPARE(ProfileLastSeen::heldSpells(s.broken.id), std::vector{held});
    }

    void aSpellHeldIsAskedOnlyOfTheTimerThatRanWhenItBegan_data()
    {
        // The instants are made in Berlin, where the scene runs.
        TimeZoneGuard zone("Europe/Berlin");
        QTest::addColumn<bool>("unreadFromTheStart");
        // Invalid: the timer running from 09:00 reads again.
        QTest::addColumn<QDateTime>("otherStart");
        QTest::addColumn<bool>("asked");
        QTest::newRow("the timer read before") << false << QDateTime() << true;
        QTest::newRow("another timer, begun before the spell") << false << berlin(10, 9, 15) << false;
        QTest::newRow("another timer, begun within it") << false << berlin(10, 10, 45) << false;
        QTest::newRow("none read before, begun before the spell") << true << berlin(10, 9, 15) << true;
        QTest::newRow("none read before, begun within it") << true << berlin(10, 10, 45) << false;
    }

    // Away 10:00-11:00 while the running timer cannot be read. The timer that reads at 12:30 is asked
    // about the spell only if it ran when the spell began: another one (another id, or begun after the
    // spell's start, also where no timer was read before) has nothing to take away.
    void aSpellHeldIsAskedOnlyOfTheTimerThatRanWhenItBegan()
    {
        QFETCH(bool, unreadFromTheStart);
        QFETCH(QDateTime, otherStart);
        QFETCH(bool, asked);
        IdleScene s(!unreadFromTheStart);
        LogCapture log;
        if (unreadFromTheStart) {
            s.hideEntries(true);
            s.f.model.runningEntryDidChange();
            s.monitor.refresh();
        }
        s.holdASpell();
        s.hideEntries(false);
        s.fixed.set(berlin(10, 12, 30));
        auto read = s.timer;
        if (otherStart.isValid()) {
            if (s.timer)
                s.timer->stop(berlin(10, 12));
            read = s.f.running(otherStart);
        }
        QVERIFY(s.f.model.save());
        QCOMPARE(s.f.model.caches().runningEntry(), read);
        s.pollAt(berlin(10, 12, 30, 5), 5);
        if (!asked) {
            const QString spell = s.question() ? QStringLiteral("%1 - %2").arg(
                                      s.question()->idleStart.toString(Qt::ISODate),
                                      s.question()->idleEnd.toString(Qt::ISODate))
                                               : QString();
            QVERIFY2(!s.question(), qPrintable(QStringLiteral("another timer is asked about %1").arg(spell)));
            return;
        }
        QVERIFY2(s.question(), "the spell held is kept as work unasked");
        QCOMPARE(s.question()->entry, read);
        QCOMPARE(s.question()->idleStart, berlin(10, 10));
        QCOMPARE(s.question()->idleEnd, berlin(10, 11));
    }

    // A timer from Monday 17:00; Tuesday's launch at 09:30 cannot read it. The user is at work from
    // 09:35, away 10:30-11:30, and the timer reads at 15:00. The night is asked up to 09:35; letting
    // it go, the user is asked next about the spell away that morning, not shown it as work.
    void aSpellHeldAfterTheReturnFromABlindLaunchIsAskedAfterTheNight()
    {
        IdleScene s(false);
        LogCapture log;
        const auto timer = s.f.running(berlin(9, 17));
        s.f.commit();
        s.hideEntries(true);
        s.f.model.runningEntryDidChange();
        s.monitor.refresh();
        s.f.model.checkOvernightTimer();
        s.pollAt(berlin(10, 9, 35), 0);
        s.pollAt(berlin(10, 11), 1800);
        s.pollAt(berlin(10, 11, 30, 5), 5);
        s.pollAt(berlin(10, 14, 59), 5);
        QVERIFY(!s.question());
        s.hideEntries(false);
        s.fixed.set(berlin(10, 15));
        s.f.project(QStringLiteral("Beta"));
        QVERIFY(s.f.model.save());
        s.pollAt(berlin(10, 15, 0, 5), 5);
        const auto night = s.question();
        QVERIFY(night);
        QCOMPARE(night->reason, IdleEvent::Reason::overnight);
        QCOMPARE(night->idleEnd, berlin(10, 9, 35));
        QVERIFY(s.f.model.discardIdleTime(*night));
        s.pollAt(berlin(10, 15, 0, 10), 5);
        QVERIFY2(s.question(), qPrintable(QStringLiteral("the spell away 10:30-11:30 is kept as work unasked: %1 s "
                                                         "stored since 09:35")
                                              .arg(s.trackedSince(berlin(10, 9, 35)))));
        QCOMPARE(s.question()->idleStart, berlin(10, 10, 30));
        QCOMPARE(s.question()->idleEnd, berlin(10, 11, 30));
    }

    void aSpellUnderWayWhenAHeldSpellIsAskedIsAskedToo_data()
    {
        // Read on the scene's clock, in Berlin.
        QTest::addColumn<QTime>("leftAtClock");
        QTest::addColumn<bool>("asBreak");
        for (const bool asBreak : {false, true}) {
            const char *answer = asBreak ? "break" : "discard";
            QTest::addRow("at work an hour, %s", answer) << QTime(12, 0) << asBreak;
            QTest::addRow("gone again after the keystroke that ended it, %s", answer) << QTime(11, 0) << asBreak;
        }
    }

    // The user leaves at 10:00 with the application open and comes back at 11:00 while the store
    // cannot give back the running timer; they leave again at `leftAt`. Forty minutes later, still
    // away, a pull reads the timer and the spell held is asked. Back at 14:00, they answer every spell
    // they are asked about alike: none of the time away since `leftAt` is stored as work.
    void aSpellUnderWayWhenAHeldSpellIsAskedIsAskedToo()
    {
        QFETCH(QTime, leftAtClock);
        QFETCH(bool, asBreak);
        IdleScene s;
        const QDateTime leftAt = berlin(10, leftAtClock.hour(), leftAtClock.minute());
        LogCapture log;
        s.f.model.checkOvernightTimer();
        s.pollAt(berlin(10, 10, 30), 1800);
        s.hideEntries(true);
        s.f.model.runningEntryDidChange();
        s.pollAt(berlin(10, 11, 0, 5), 5);
        if (leftAt > AppClock::now())
            s.pollAt(leftAt, 5);
        s.pollAt(leftAt.addSecs(1800), 1800);
        s.hideEntries(false);
        s.fixed.set(leftAt.addSecs(2400));
        s.f.model.reloadFromStore();
        s.pollAt(leftAt.addSecs(2405), 2405);
        QVERIFY(s.question());
        s.pollAt(berlin(10, 14, 0, 5), 5);
        QStringList asked;
        for (int turn = 0; turn < 4 && s.question(); ++turn) {
            const IdleEvent event = *s.question();
            asked << QStringLiteral("%1-%2").arg(event.idleStart.toLocalTime().toString(QStringLiteral("HH:mm")),
                                                 event.idleEnd.toLocalTime().toString(QStringLiteral("HH:mm")));
            QVERIFY(asBreak ? s.f.model.resolveIdleAsBreak(event) : s.f.model.discardIdleTime(event));
            s.pollAt(AppClock::now().addSecs(5), 5);
        }
        const qint64 keptAway = s.trackedSince(leftAt) - s.trackedSince(berlin(10, 14));
        QVERIFY2(keptAway == 0, qPrintable(QStringLiteral("asked %1; %2 s of %3-14:00 stored as work")
                                               .arg(asked.join(QStringLiteral(", ")))
                                               .arg(keptAway)
                                               .arg(leftAt.toLocalTime().toString(QStringLiteral("HH:mm")))));
        // The hour at work between stays.
        QCOMPARE(s.trackedSince(berlin(10, 11)) - s.trackedSince(leftAt), berlin(10, 11).secsTo(leftAt));
    }

    // Profile Own projects holds a timer left running on Friday at 17:00. On Monday in Client work, a
    // timer runs from 08:00; the user is away 10:00-11:00 while the store cannot give it back, and at
    // 11:30 switches to Own projects. Asked there, they let go of every time away they are asked
    // about: Own projects' timer keeps none of the weekend or Monday morning as work.
    void aSpellHeldInOneProfileIsNotAskedOfAnotherProfilesTimer()
    {
        ProfilesOnDisk s(13, 17);
        LogCapture log;
        const QUuid clientWork = s.f.model.activeProfileID();
        s.f.model.createProfile(QStringLiteral("Own projects"));
        QCoreApplication::processEvents();
        const QUuid ownProjects = s.f.model.activeProfileID();
        const auto ownTimer = s.f.running(berlin(13, 17));
        s.f.commit();
        s.f.model.runningEntryDidChange();
        s.fixed.set(berlin(13, 17, 30));
        s.f.model.switchProfile(clientWork);
        QCoreApplication::processEvents();
        QCOMPARE(s.f.model.activeProfileID(), clientWork);

        s.fixed.set(berlin(16, 8));
        s.f.running(berlin(16, 8));
        s.f.commit();
        s.f.model.runningEntryDidChange();
        s.monitor.enable();
        s.pollAt(berlin(16, 10, 30), 1800);
        QVERIFY(QSqlQuery(s.f.model.store().container().database())
                    .exec(QStringLiteral("ALTER TABLE \"StoredEntry\" RENAME TO \"StoredEntryHidden\"")));
        s.f.model.runningEntryDidChange();
        s.pollAt(berlin(16, 11, 0, 5), 5);
        s.pollAt(berlin(16, 11, 29), 5);
        QVERIFY(!s.f.model.pending().idle);

        s.fixed.set(berlin(16, 11, 30));
        s.f.model.switchProfile(ownProjects);
        QCoreApplication::processEvents();
        QCOMPARE(s.f.model.activeProfileID(), ownProjects);
        QStringList asked;
        for (int turn = 0; turn < 4 && s.f.model.pending().idle; ++turn) {
            const IdleEvent event = *s.f.model.pending().idle;
            asked << QStringLiteral("%1 to %2")
                         .arg(event.idleStart.toLocalTime().toString(Qt::ISODate),
                              event.idleEnd.toLocalTime().toString(Qt::ISODate));
            QVERIFY(s.f.model.discardIdleTime(event));
        }
        qint64 keptSinceSaturday = 0;
        for (const auto &entry : s.f.context().fetch<StoredEntry>(FetchDescriptor())) {
            const QDateTime from = std::max(*entry->startedAt(), berlin(14, 0));
            const QDateTime to = std::min(entry->endedAt().value_or(AppClock::now()), AppClock::now());
            keptSinceSaturday += std::max<qint64>(0, from.secsTo(to));
        }
        QVERIFY(ownTimer);
        QVERIFY2(keptSinceSaturday == 0, qPrintable(QStringLiteral("asked %1; %2 h since Saturday stored as work")
                                                        .arg(asked.join(QStringLiteral(", ")))
                                                        .arg(keptSinceSaturday / 3600.0)));
    }
};

TICKWELL_TEST(IdleMonitorTest)
#include "IdleMonitorTest.moc"
