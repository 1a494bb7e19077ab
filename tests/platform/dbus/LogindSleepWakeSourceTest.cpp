/*
 * Plays logind on a private bus and checks how the source reacts to sleep announcements. With
 * delaying on, the source holds a lock, reports the coming sleep while still holding it, lets it
 * go, and takes a new one after waking. The other tests show that announcements don't depend on
 * the lock, that repeats are merged, and that a missing logind does no harm to the setting.
 */
#include "FakeLogind.h"
#include "PrivateSessionBus.h"
#include "TestRegistry.h"
#include "platform/LogindSleepWakeSource.h"

#include <QSignalSpy>
#include <QTest>

// logind's sleep announcements and the delay lock that lets the application note the sleep first.
class LogindSleepWakeSourceTest : public QObject
{
    Q_OBJECT

private slots:
    void lockIsReleasedForTheSleepAndTakenAgainAfterIt()
    {
        PrivateSessionBus bus;
        QVERIFY2(bus.isRunning(), qPrintable(bus.error()));
        FakeLogind logind(bus.connect(QStringLiteral("logind")));
        QVERIFY(logind.isRegistered());
        LogindSleepWakeSource source(bus.connect(QStringLiteral("client")));

        source.setDelaysSleep(true);
        QTRY_COMPARE(logind.heldLocks(), 1);
        // The lock's descriptor reaches the client in the reply, after the fake has counted it.
        QTRY_VERIFY(source.holdsLock());
        QCOMPARE(logind.inhibitCalls().size(), 1);
        // Inhibit takes what, who, why and mode in that order, so these two check the kind of
        // event and that the lock merely delays it.
        QCOMPARE(logind.inhibitCalls().first().at(0), QStringLiteral("sleep"));
        QCOMPARE(logind.inhibitCalls().first().at(3), QStringLiteral("delay"));

        // The sleep is announced while the lock still holds it back, then the lock goes.
        int locksWhileAnnounced = -1;
        // Reads the lock count at the very moment of the signal; -1 would mean that it never came.
        connect(&source, &SleepWakeSource::aboutToSleep, this, [&] { locksWhileAnnounced = logind.heldLocks(); });
        QSignalSpy wakes(&source, &SleepWakeSource::woke);
        logind.announcePrepareForSleep(true);
        QTRY_COMPARE(locksWhileAnnounced, 1);
        QTRY_COMPARE(logind.heldLocks(), 0);

        logind.announcePrepareForSleep(false);
        QTRY_COMPARE(wakes.count(), 1);
        QTRY_COMPARE(logind.heldLocks(), 1);
        // A released lock can't be used again, so the wake must have led to a second request.
        QCOMPARE(logind.inhibitCalls().size(), 2);

        source.setDelaysSleep(false);
        QTRY_COMPARE(logind.heldLocks(), 0);
        QVERIFY(!source.holdsLock());
    }

    void announcementsArriveWithoutALock()
    {
        PrivateSessionBus bus;
        QVERIFY2(bus.isRunning(), qPrintable(bus.error()));
        FakeLogind logind(bus.connect(QStringLiteral("logind")));
        LogindSleepWakeSource source(bus.connect(QStringLiteral("client")));
        QSignalSpy sleeps(&source, &SleepWakeSource::aboutToSleep);
        QSignalSpy wakes(&source, &SleepWakeSource::woke);
        logind.announcePrepareForSleep(true);
        // A repeated announcement of the same sleep must not be reported twice.
        logind.announcePrepareForSleep(true);
        logind.announcePrepareForSleep(false);
        // Messages from one sender arrive in order, so once the wake is here both sleep
        // announcements have been handled and the count below is final.
        QTRY_COMPARE(wakes.count(), 1);
        QCOMPARE(sleeps.count(), 1);
        // A wake whose sleep went unannounced is still a wake.
        logind.announcePrepareForSleep(false);
        QTRY_COMPARE(wakes.count(), 2);
        // Leaves time for an unwanted lock request to reach the fake; delaying was never switched
        // on.
        QTest::qWait(100);
        QVERIFY(logind.inhibitCalls().isEmpty());
    }

    void withoutLogindNothingIsHeld()
    {
        PrivateSessionBus bus;
        QVERIFY2(bus.isRunning(), qPrintable(bus.error()));
        LogindSleepWakeSource source(bus.connect(QStringLiteral("client")), 200);
        source.setDelaysSleep(true);
        QTest::qWait(300);
        QVERIFY(!source.holdsLock());
        // The wish to delay and the lock itself are separate: the request came to nothing, yet the
        // setting is kept.
        QVERIFY(source.delaysSleep());
    }
};

TICKWELL_TEST(LogindSleepWakeSourceTest)
#include "LogindSleepWakeSourceTest.moc"
