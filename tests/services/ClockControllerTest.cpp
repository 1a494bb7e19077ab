/*
 * Drives ClockController through midnight with a fixed clock, in Berlin time in March and October
 * 2026. A tick that finds a new day moves the loaded day, the selection and `now`, and splits a
 * running timer at midnight unless the user was away or an idle question is open. Some tests call
 * handleDayChange directly to choose the idle time and gap; others set the clock and call tick, so
 * that the controller works them out. The time has to be set before each tick, because nothing
 * else moves the fixed clock.
 */
#include "AppModelFixture.h"
#include "AwaitTask.h"
#include "FixedClock.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "editor/IdleQuestion.h"
#include "model/StoredBreak.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"
#include "platform/ManualSleepWakeSource.h"
#include "platform/SettableIdleTimeSource.h"
#include "platform/SettableSuspendClock.h"
#include "services/ClockController.h"
#include "services/IdleMonitor.h"

#include <QSignalSpy>
#include <QTest>

Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(IdleQuestion::Answer)

namespace {

QDateTime berlin(int month, int day, int hour, int minute = 0, int second = 0)
{
    // Reads the fields as local time, so a TimeZoneGuard for Berlin must already be alive.
    // Midnight on 11 March, for example, becomes 23:00 UTC on the 10th.
    return QDateTime(QDate(2026, month, day), QTime(hour, minute, second), Qt::LocalTime).toUTC();
}

// A model in Berlin on 10 March, its clock built at 23:59:59 (the previous tick), a timer running
// since 23:30 for a project, a task, notes and work from home.
struct ClockScene {
    // Members are built in the order they are declared, and that order matters: the zone before
    // the first berlin() call, the fixed time before the model, and the clock last, so that it
    // starts on 10 March at 23:59:59.
    TimeZoneGuard zone{"Europe/Berlin"};
    FixedClock fixed{berlin(3, 10, 23, 59, 59)};
    AppModelFixture f;
    std::shared_ptr<StoredProject> project = f.project(QStringLiteral("Acme"));
    std::shared_ptr<StoredTask> task = f.task(QStringLiteral("Build"), project);
    std::shared_ptr<StoredEntry> timer;
    ClockController clock{f.model};

    // With running set to false the scene has no timer and `timer` stays null.
    explicit ClockScene(bool running = true)
    {
        if (running) {
            timer = f.running(berlin(3, 10, 23, 30));
            timer->setProject(project);
            timer->setTask(task);
            timer->setNotes(QStringLiteral("Release notes"));
            timer->setFromHome(true);
        }
        f.commit();
        // The timer was written straight to the store, so the model has to be told about it before
        // it can show up as the running entry.
        f.model.runningEntryDidChange();
        // Selects 10 March, the day about to end, so that a test can see the selection move along.
        f.model.storeSelectedDate(LocalCalendar::startOfDay(AppClock::now()));
    }

    std::vector<std::shared_ptr<StoredEntry>> entriesOf(const QString &day)
    {
        auto entries = f.context().fetch<StoredEntry>(FetchDescriptor(field("spentDate") == day));
        // The fetch asks for no order, so the entries are sorted by start for a stable result.
        std::sort(entries.begin(), entries.end(),
                  [](const auto &a, const auto &b) { return StoredEntry::startsBefore(a, b); });
        return entries;
    }
};

// The scene's clock asking an idle monitor on settable sources.
struct WatchedClockScene : ClockScene {
    // The sources come before the monitor that is built on them, and the base class has already
    // built the model and the clock by then.
    SettableIdleTimeSource idleTime;
    ManualSleepWakeSource sleepWake;
    SettableSuspendClock suspend;
    IdleMonitor monitor{f.model, idleTime, sleepWake, suspend};

    WatchedClockScene() { clock.setIdleMonitor(&monitor); }
};

} // namespace

// The minute clock: the day change, the midnight rollover and `now`.
class ClockControllerTest : public QObject
{
    Q_OBJECT

private slots:
    void rollover_data()
    {
        QTest::addColumn<double>("gap");
        QTest::addColumn<std::optional<double>>("idle");
        QTest::addColumn<bool>("rolled");

        const std::optional<double> absent;
        const double eightHours = 8 * 3600;
        // Skipped only for a gap of 120 s or more that the idle time covers less 120 s.
        QTest::newRow("60 s, idle absent") << 60.0 << absent << true;
        // Under 120 s the idle time makes no difference, so the timer is split even when it says
        // eight hours.
        QTest::newRow("60 s, idle 0") << 60.0 << std::optional(0.0) << true;
        QTest::newRow("60 s, idle 8 h") << 60.0 << std::optional(eightHours) << true;
        QTest::newRow("119 s, idle 0") << 119.0 << std::optional(0.0) << true;
        QTest::newRow("119 s, idle 8 h") << 119.0 << std::optional(eightHours) << true;
        // Without a measured idle time the user is not taken to be away, however long the gap.
        QTest::newRow("120 s, idle absent") << 120.0 << absent << true;
        // Both limits are inclusive: the gap is exactly 120 s and 120 less 120 leaves 0, which an
        // idle time of 0 already covers.
        QTest::newRow("120 s, idle 0") << 120.0 << std::optional(0.0) << false;
        QTest::newRow("120 s, idle 10 s") << 120.0 << std::optional(10.0) << false;
        QTest::newRow("8 h, idle absent") << eightHours << absent << true;
        QTest::newRow("8 h, idle 0") << eightHours << std::optional(0.0) << true;
        QTest::newRow("8 h, idle 10 s") << eightHours << std::optional(10.0) << true;
        // 28800 s of idle time covers the 28680 s that are needed, while the 10 s in the row above
        // do not.
        QTest::newRow("8 h, idle 8 h") << eightHours << std::optional(eightHours) << false;
    }

    void rollover()
    {
        QFETCH(double, gap);
        QFETCH(std::optional<double>, idle);
        QFETCH(bool, rolled);

        ClockScene s;
        s.fixed.set(berlin(3, 11, 0, 0, 1));
        // Called directly rather than through tick, so that idle time and gap come from the row
        // and not from the clock.
        s.clock.handleDayChange(berlin(3, 11, 0), idle, gap);

        const auto yesterday = s.entriesOf(QStringLiteral("2026-03-10"));
        const auto today = s.entriesOf(QStringLiteral("2026-03-11"));
        QCOMPARE(yesterday.size(), size_t(1));
        // The day, the selection and now move on either way.
        QCOMPARE(s.clock.loadedDay(), berlin(3, 11, 0));
        QCOMPARE(s.f.model.selectedDate(), berlin(3, 11, 0));
        QCOMPARE(s.f.model.now(), AppClock::now());
        // A skipped split leaves the one entry running past midnight, still filed under 10 March
        // and still the model's running entry.
        if (!rolled) {
            QVERIFY(s.timer->isRunning());
            QVERIFY(today.empty());
            QCOMPARE(s.f.model.caches().runningEntry(), s.timer);
            return;
        }
        // From 23:30 to midnight is 1800 s. The old entry ends at midnight itself, not at 00:00:01
        // when the change was noticed, and the new one starts there, so no second is lost or
        // counted twice.
        QCOMPARE(s.timer->durationSeconds(), qint64(1800));
        QCOMPARE(today.size(), size_t(1));
        const auto &continued = today.front();
        QVERIFY(continued->isRunning());
        QCOMPARE(continued->startedAt(), berlin(3, 11, 0));
        QCOMPARE(continued->project(), s.project);
        QCOMPARE(continued->task(), s.task);
        QCOMPARE(continued->notes(), std::optional(QStringLiteral("Release notes")));
        QVERIFY(continued->fromHome());
        // The split is already saved when handleDayChange returns.
        QVERIFY(!s.f.context().hasChanges());
        QCOMPARE(s.f.model.caches().runningEntry(), continued);
        QCOMPARE(s.f.model.caches().todayEntries().size(), size_t(1));
        QCOMPARE(s.f.services.reschedules, 1);
    }

    void entryOfTheNewDayIsLeftAlone()
    {
        ClockScene s(false);
        auto early = s.f.running(berlin(3, 11, 0, 0, 0));
        s.f.commit();
        s.fixed.set(berlin(3, 11, 0, 0, 30));
        // A gap of 60 s without idle time would split a timer from the day before, so it is the
        // entry's own day that protects it here.
        s.clock.handleDayChange(berlin(3, 11, 0), std::nullopt, 60);
        QVERIFY(early->isRunning());
        QCOMPARE(s.entriesOf(QStringLiteral("2026-03-11")).size(), size_t(1));
    }

    void withoutRunningEntryNothingIsWritten()
    {
        ClockScene s(false);
        s.f.entry(berlin(3, 10, 9), 3600);
        s.f.commit();
        // Attached before the tick, to show that the day change announces `now` once and not a
        // second time for the new minute.
        QSignalSpy now(&s.f.model, &AppModel::nowChanged);
        s.fixed.set(berlin(3, 11, 0, 0, 1));
        s.clock.tick();
        QCOMPARE(s.clock.loadedDay(), berlin(3, 11, 0));
        QCOMPARE(s.f.model.selectedDate(), berlin(3, 11, 0));
        QCOMPARE(now.count(), 1);
        QVERIFY(s.entriesOf(QStringLiteral("2026-03-11")).empty());
        QCOMPARE(s.f.services.reschedules, 0);
    }

    void failedSaveRollsBack()
    {
        ClockScene s;
        // Makes the save fail after the split has been prepared, which is the point where a
        // half-done change could remain.
        s.f.model.commitPersistOverride = [] { throw AppError::internal(QStringLiteral("disk full")); };
        s.fixed.set(berlin(3, 11, 0, 0, 1));
        s.clock.tick();

        // Both halves are undone together: the old entry runs again under its own day and the
        // continuation is gone.
        QVERIFY(s.timer->isRunning());
        QCOMPARE(s.timer->spentDate(), QStringLiteral("2026-03-10"));
        QVERIFY(s.entriesOf(QStringLiteral("2026-03-11")).empty());
        QVERIFY(!s.f.context().hasChanges());
        // The user is told which step failed as well as why, so the message carries a name for the
        // rollover and the text of the error.
        QCOMPARE(s.f.model.pending().errorMessage,
                 std::optional(localizedText(QStringLiteral("store.error.save_named"),
                                             {QStringLiteral("the timer rollover"), QStringLiteral("disk full")})));
        // Not tried again before the next day.
        s.f.model.commitPersistOverride = nullptr;
        s.fixed.set(berlin(3, 11, 0, 1, 1));
        s.clock.tick();
        QVERIFY(s.timer->isRunning());
    }

    void selectionMovesOnlyFromTheDayThatEnded()
    {
        ClockScene s(false);
        // A day picked by the user, not the one that ended. The scene's default of 10 March would
        // have moved to the 11th, as other tests show.
        s.f.model.storeSelectedDate(berlin(3, 5, 0));
        s.fixed.set(berlin(3, 11, 0, 0, 1));
        s.clock.tick();
        QCOMPARE(s.f.model.selectedDate(), berlin(3, 5, 0));
    }

    void nowMovesOncePerMinuteWhileRunning()
    {
        ClockScene s;
        s.fixed.set(berlin(3, 10, 23, 40, 0));
        // Brought to 23:40 before the spy is attached, so this change is not counted.
        s.f.model.setNow(AppClock::now());
        QSignalSpy now(&s.f.model, &AppModel::nowChanged);
        // Ticks at seconds 1, 8, 15 and so on up to 57, all inside the minute that `now` already
        // shows.
        for (int second = 1; second < 60; second += 7) {
            s.fixed.set(berlin(3, 10, 23, 40, second));
            s.clock.tick();
        }
        QCOMPARE(now.count(), 0);
        s.fixed.set(berlin(3, 10, 23, 41, 0));
        s.clock.tick();
        QCOMPARE(now.count(), 1);
        QCOMPARE(s.f.model.now(), berlin(3, 10, 23, 41));

        QVERIFY(s.f.model.stopEntry(s.timer));
        // Stopping may announce `now` itself, so the count is taken afterwards and only the next
        // tick is judged.
        const int afterStop = now.count();
        s.fixed.set(berlin(3, 10, 23, 45, 0));
        s.clock.tick();
        QCOMPARE(now.count(), afterStop);
    }

    void daylightSavingDaysChangeAtLocalMidnight_data()
    {
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<qint64>("rolledSeconds");
        // A timer running since 00:30 of the day: the 23-hour day in March, the 25-hour day in October.
        QTest::newRow("23-hour day") << 3 << 29 << qint64(22.5 * 3600);
        QTest::newRow("25-hour day") << 10 << 25 << qint64(24.5 * 3600);
    }

    void daylightSavingDaysChangeAtLocalMidnight()
    {
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(qint64, rolledSeconds);
        // Sets up its own parts in place of a ClockScene, because the clock must be built on the
        // day under test.
        TimeZoneGuard zone("Europe/Berlin");
        FixedClock fixed(berlin(month, day, 0, 30));
        AppModelFixture f;
        auto timer = f.running(berlin(month, day, 0, 30));
        f.commit();
        f.model.runningEntryDidChange();
        ClockController clock(f.model);

        fixed.set(berlin(month, day, 23, 59, 59));
        // One second before midnight nothing may change yet, and this tick also leaves a gap of
        // just 1 s to the next one.
        clock.tick();
        QVERIFY(timer->isRunning());
        fixed.set(berlin(month, day + 1, 0, 0, 0));
        clock.tick();
        QCOMPARE(clock.loadedDay(), berlin(month, day + 1, 0));
        QCOMPARE(timer->durationSeconds(), rolledSeconds);
        QCOMPARE(f.model.caches().runningEntry()->startedAt(), berlin(month, day + 1, 0));
    }

    void idleAcrossMidnightKeepsTheEntry_data()
    {
        QTest::addColumn<bool>("detection");
        QTest::newRow("idle detection on") << true;
        // The idle time is not measured then.
        QTest::newRow("idle detection off") << false;
    }

    void idleAcrossMidnightKeepsTheEntry()
    {
        QFETCH(bool, detection);
        WatchedClockScene s;
        s.f.prefs.setIdleDetectionEnabled(detection);

        // The previous tick at 23:59:59; the next one after eight hours away from the keyboard.
        s.idleTime.setIdleSeconds(8 * 3600 + 10);
        s.fixed.set(berlin(3, 11, 8, 0, 0));
        s.clock.tick();
        QCOMPARE(s.timer->isRunning(), detection);
        QCOMPARE(s.clock.loadedDay(), berlin(3, 11, 0));
    }

    // Asked at 23:58 about twenty idle minutes, answered after midnight: the timer stays whole until
    // the answer, which then applies to all of the time away.
    void aQuestionOpenAtMidnightKeepsItsTimerWhole_data()
    {
        QTest::addColumn<IdleQuestion::Answer>("answer");
        QTest::addColumn<qint64>("keptSeconds");
        // -1 marks the row where the timer goes on running and has no final length. In the other
        // two it ends where the idle time began: 23:30 to 23:35 is 300 s.
        QTest::newRow("keep") << IdleQuestion::Answer::keep << qint64(-1);
        QTest::newRow("discard") << IdleQuestion::Answer::discard << qint64(300);
        QTest::newRow("break") << IdleQuestion::Answer::asBreak << qint64(300);
    }

    void aQuestionOpenAtMidnightKeepsItsTimerWhole()
    {
        QFETCH(IdleQuestion::Answer, answer);
        QFETCH(qint64, keptSeconds);
        ClockScene s;
        s.fixed.set(berlin(3, 10, 23, 58));
        s.f.model.presentIdleEvent(berlin(3, 10, 23, 35), berlin(3, 10, 23, 55), IdleEvent::Reason::idle);
        QVERIFY(s.f.model.pending().idle);
        s.fixed.set(berlin(3, 11, 0, 0, 1));
        // These values split the timer in the rollover test, so here it is the open question alone
        // that holds it back.
        s.clock.handleDayChange(berlin(3, 11, 0), 0.0, 60.0);

        QCOMPARE(s.clock.loadedDay(), berlin(3, 11, 0));
        QVERIFY(s.timer->isRunning());
        QVERIFY(s.entriesOf(QStringLiteral("2026-03-11")).empty());
        QVERIFY(s.f.model.pending().idle);

        s.fixed.set(berlin(3, 11, 8));
        QVERIFY(IdleQuestion::answer(s.f.model, *s.f.model.pending().idle, answer));
        QVERIFY(!s.f.model.pending().idle);
        const auto entries = s.f.context().fetch<StoredEntry>(FetchDescriptor());
        // The answer must work on the original timer and not start a second entry.
        QCOMPARE(entries.size(), size_t(1));
        QCOMPARE(entries.front(), s.timer);
        if (keptSeconds < 0) {
            QVERIFY(s.timer->isRunning());
            QCOMPARE(s.timer->startedAt(), std::optional(berlin(3, 10, 23, 30)));
        } else {
            QCOMPARE(s.timer->durationSeconds(), keptSeconds);
        }
        const auto breaks = s.f.context().fetch<StoredBreak>(FetchDescriptor());
        // Discarding and taking a break cut the timer alike; what sets them apart is the break
        // that is stored.
        QCOMPARE(breaks.size(), size_t(answer == IdleQuestion::Answer::asBreak ? 1 : 0));
    }

    // The clock ticks on through midnight while nobody is at the machine: when the idle monitor has
    // watched the user away since before midnight, the timer stays whole for the question on their
    // return; seen at work within the threshold, it is carried over.
    void watchedAwayAcrossMidnightKeepsTheTimerWhole_data()
    {
        QTest::addColumn<double>("idleMinutes");
        QTest::addColumn<bool>("rolled");
        // Minutes without input as seen at 23:59, so 19 puts the last input at 23:40. A user
        // counts as away from 15 minutes on, the limit included.
        QTest::newRow("away since 23:40") << 19.0 << false;
        QTest::newRow("away since 23:44, the threshold") << 15.0 << false;
        QTest::newRow("last input at 23:50") << 9.0 << true;
    }

    void watchedAwayAcrossMidnightKeepsTheTimerWhole()
    {
        QFETCH(double, idleMinutes);
        QFETCH(bool, rolled);
        WatchedClockScene s;
        s.monitor.enable();
        QVERIFY(s.monitor.isPolling());

        s.fixed.set(berlin(3, 10, 23, 59));
        s.idleTime.setIdleSeconds(idleMinutes * 60);
        // This poll lets the monitor note the start of the absence before midnight, which the tick
        // below depends on.
        awaitTask(s.monitor.poll());
        QCOMPARE(s.monitor.idleStart().has_value(), !rolled);
        s.fixed.set(berlin(3, 11, 0, 0, 0));
        // One more minute has passed without input, so the start of the absence stays the same.
        s.idleTime.setIdleSeconds(idleMinutes * 60 + 60);
        // The clock's last tick was at 23:59:59, a gap of 1 s, so the rule about long gaps cannot
        // apply. What keeps the timer whole is the absence the monitor has noted.
        s.clock.tick();
        QTRY_COMPARE(s.clock.loadedDay(), berlin(3, 11, 0));
        QCOMPARE(s.timer->isRunning(), !rolled);
        QCOMPARE(s.entriesOf(QStringLiteral("2026-03-11")).size(), size_t(rolled ? 1 : 0));
        if (rolled)
            return;
        // Back at 07:00: the question covers all of the night, and discarding it keeps the evening.
        s.fixed.set(berlin(3, 11, 7));
        s.idleTime.setIdleSeconds(0);
        // Input is back, so this poll is the one that raises the question.
        awaitTask(s.monitor.poll());
        QVERIFY(s.f.model.pending().idle);
        QCOMPARE(s.f.model.pending().idle->idleStart, berlin(3, 10, 23, 59).addSecs(qint64(-idleMinutes * 60)));
        QVERIFY(s.f.model.discardIdleTime(*s.f.model.pending().idle));
        QCOMPARE(s.f.context().fetch<StoredEntry>(FetchDescriptor()).size(), size_t(1));
        // The timer had run 29 minutes by 23:59, and the idle minutes before that are taken off:
        // 29 - 19 leaves 10 minutes, 29 - 15 leaves 14.
        QCOMPARE(s.timer->durationSeconds(), qint64((29 - idleMinutes) * 60));
    }

    void firesAtTheNextWholeMinuteAndAtOnceWhenAsked()
    {
        ClockScene s;
        // Nothing before the start.
        s.fixed.set(berlin(3, 11, 0, 10));
        // Before start, even a direct request is ignored, although the fixed time is already in
        // the next day.
        s.clock.tickNow();
        QCOMPARE(s.clock.loadedDay(), berlin(3, 10, 0));
        QVERIFY(!s.clock.isRunning());

        // 50 ms before the full minute, so the real timer fires almost at once and the test need
        // not wait a minute.
        s.fixed.set(berlin(3, 10, 23, 40, 59).addMSecs(950));
        s.clock.start();
        QVERIFY(s.clock.isRunning());
        // A second start must leave the running clock as it is.
        s.clock.start();
        s.fixed.set(berlin(3, 10, 23, 41, 0));
        // `now` moves with no call to tick, so the clock's own timer must have fired.
        QTRY_COMPARE_WITH_TIMEOUT(s.f.model.now(), berlin(3, 10, 23, 41), 1000);
        QVERIFY(s.clock.isRunning());

        // A wake: the day changes at once, not at the next minute.
        s.fixed.set(berlin(3, 11, 7, 30, 20));
        s.clock.tickNow();
        QCOMPARE(s.clock.loadedDay(), berlin(3, 11, 0));
        QCOMPARE(s.clock.lastTickAt(), AppClock::now());
        // The extra tick does not stop the clock, which goes on running.
        QVERIFY(s.clock.isRunning());
    }
};

TICKWELL_TEST(ClockControllerTest)
#include "ClockControllerTest.moc"
