/*
 * Runs the idle monitor against a fake logind on a private bus, with the clocks and the idle time
 * under the test's control. One pass goes through enabling, sleep, wake and stop, following the
 * delay lock at each stage, and checks that an hour's sleep leaves one idle event to answer.
 */
#include "AppModelFixture.h"
#include "FakeLogind.h"
#include "FixedClock.h"
#include "PrivateSessionBus.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "platform/LogindSleepWakeSource.h"
#include "platform/SettableIdleTimeSource.h"
#include "platform/SettableSuspendClock.h"
#include "services/IdleMonitor.h"

#include <QTest>

namespace {

// Reads the hour in the process's local zone, so it is right only while a TimeZoneGuard holds
// Berlin: berlin(10, 12) is then 11:00 UTC, as summer time has not begun on 10 March.
QDateTime berlin(int day, int hour)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, 0), Qt::LocalTime).toUTC();
}

} // namespace

// The idle monitor on logind's announcements: the delay lock follows detection and sleeps, and one
// sleep is one question.
class IdleMonitorOnLogindTest : public QObject
{
    Q_OBJECT

private slots:
    void oneSleepOneQuestion()
    {
        TimeZoneGuard zone("Europe/Berlin");
        FixedClock fixed(berlin(10, 12));
        AppModelFixture f;
        f.running(berlin(10, 9));
        f.commit();
        f.model.runningEntryDidChange();

        PrivateSessionBus bus;
        QVERIFY2(bus.isRunning(), qPrintable(bus.error()));
        FakeLogind logind(bus.connect(QStringLiteral("logind")));
        LogindSleepWakeSource sleepWake(bus.connect(QStringLiteral("client")));
        SettableIdleTimeSource idleTime;
        SettableSuspendClock suspend;
        IdleMonitor monitor(f.model, idleTime, sleepWake, suspend);

        // An absence cannot be polled for, so the test gives a premature lock time to appear.
        QTest::qWait(100);
        QCOMPARE(logind.heldLocks(), 0);
        monitor.enable();
        QTRY_COMPARE(logind.heldLocks(), 1);

        logind.announcePrepareForSleep(true);
        QTRY_VERIFY(monitor.sleepStart());
        // logind holds a sleep back while a delay lock is held, up to its time limit, so the lock
        // must go once the start is recorded.
        QTRY_COMPARE(logind.heldLocks(), 0);
        // Both clocks move by the same hour, 12:00 to 13:00, as they would over a real suspend.
        suspend.suspend(3600);
        fixed.set(berlin(10, 13));
        // The clock's tick after the wake may come before logind's announcement.
        monitor.heartbeat();
        logind.announcePrepareForSleep(false);
        QTRY_COMPARE(logind.heldLocks(), 1);

        QVERIFY(f.model.pending().idle);
        QCOMPARE(f.model.pending().idle->reason, IdleEvent::Reason::sleep);
        QCOMPARE(f.model.pending().idle->idleStart, berlin(10, 12));
        QCOMPARE(f.model.pending().idle->idleEnd, berlin(10, 13));
        f.model.dismissIdleEvent();
        // The heartbeat and the announcement both reported this wake. If either led to a second
        // event, it would show up after the first is dismissed.
        QTest::qWait(100);
        monitor.heartbeat();
        QVERIFY(!f.model.pending().idle);

        monitor.stop();
        QTRY_COMPARE(logind.heldLocks(), 0);
    }
};

TICKWELL_TEST(IdleMonitorOnLogindTest)
#include "IdleMonitorOnLogindTest.moc"
