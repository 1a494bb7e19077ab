/*
 * Checks how idle time is read over D-Bus from two possible services, with fakes on a private bus.
 * Mutter is preferred and answers in milliseconds; the screensaver service steps in with whole
 * seconds. The tests tell a service that doesn't exist, which makes the source unavailable, from
 * one that is merely slow, which costs a reading but is asked again.
 */
#include "AwaitTask.h"
#include "FakeMutterIdleMonitor.h"
#include "FakeScreenSaver.h"
#include "LogCapture.h"
#include "PrivateSessionBus.h"
#include "TestRegistry.h"
#include "platform/SessionIdleTimeSource.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

// The session's idle time over D-Bus, as Wayland sessions offer it.
class SessionIdleTimeSourceTest : public QObject
{
    Q_OBJECT

private slots:
    void mutterAnswersInMilliseconds()
    {
        PrivateSessionBus bus;
        QVERIFY2(bus.isRunning(), qPrintable(bus.error()));
        FakeMutterIdleMonitor mutter(bus.connect(QStringLiteral("mutter")));
        FakeScreenSaver screenSaver(bus.connect(QStringLiteral("screensaver")));
        QVERIFY(mutter.isRegistered() && screenSaver.isRegistered());
        // The two values are far apart, so the result shows who answered: 4500 ms must come out as
        // 4.5 seconds, not 99.
        mutter.setIdleMs(4500);
        screenSaver.setIdleSeconds(99);

        SessionIdleTimeSource source(bus.connect(QStringLiteral("client")));
        QCOMPARE(awaitTask(source.idleSeconds()), std::optional(4.5));
        QCOMPARE(mutter.calls(), 1);
        // Once mutter has answered, the screensaver must not be asked at all.
        QCOMPARE(screenSaver.calls(), 0);
        QVERIFY(source.isAvailable());
    }

    void screenSaverStandsInWithoutMutter()
    {
        PrivateSessionBus bus;
        QVERIFY2(bus.isRunning(), qPrintable(bus.error()));
        FakeScreenSaver screenSaver(bus.connect(QStringLiteral("screensaver")));
        screenSaver.setIdleSeconds(7);

        SessionIdleTimeSource source(bus.connect(QStringLiteral("client")));
        QCOMPARE(awaitTask(source.idleSeconds()), std::optional(7.0));
        // A changed value shows that the second reading asks again and doesn't repeat a remembered
        // answer.
        screenSaver.setIdleSeconds(8);
        QCOMPARE(awaitTask(source.idleSeconds()), std::optional(8.0));
        // One call per reading once the screensaver is known to answer.
        QCOMPARE(screenSaver.calls(), 2);
    }

    void withoutEitherItTurnsUnavailableOnce()
    {
        PrivateSessionBus bus;
        QVERIFY2(bus.isRunning(), qPrintable(bus.error()));
        SessionIdleTimeSource source(bus.connect(QStringLiteral("client")));
        QSignalSpy availability(&source, &IdleTimeSource::availabilityChanged);
        // Capturing starts before the first reading, since that is when the source finds out that
        // nobody answers.
        LogCapture log;
        QCOMPARE(awaitTask(source.idleSeconds()), std::optional<double>());
        QCOMPARE(awaitTask(source.idleSeconds()), std::optional<double>());
        QVERIFY(!source.isAvailable());
        // The second reading fails as well, but neither the signal nor the log line may be
        // repeated.
        QCOMPARE(availability.count(), 1);
        QCOMPARE(log.lines().size(), 1);
    }

    void aSilentServiceTimesOutWithoutBlockingAndIsAskedAgain()
    {
        PrivateSessionBus bus;
        QVERIFY2(bus.isRunning(), qPrintable(bus.error()));
        // With false, the fake is on the bus but leaves calls unanswered.
        FakeMutterIdleMonitor mutter(bus.connect(QStringLiteral("mutter")), false);
        SessionIdleTimeSource source(bus.connect(QStringLiteral("client")), 200);
        QElapsedTimer clock;
        clock.start();
        auto reading = source.idleSeconds();
        // Starting a reading must return before any reply. A call that blocked until the limit of
        // 200 would exceed these 100 ms.
        QVERIFY(clock.elapsed() < 100);
        QCOMPARE(awaitTask(std::move(reading)), std::optional<double>());
        // A timeout doesn't prove that the service is gone, so the source stays available, and the
        // next reading reaches mutter a second time.
        QVERIFY(source.isAvailable());
        QCOMPARE(awaitTask(source.idleSeconds()), std::optional<double>());
        QCOMPARE(mutter.calls(), 2);
    }

    void disconnectedBusIsUnavailableAtOnce()
    {
        // Naming a connection that was never opened gives a disconnected one. The source must know
        // this when it is built, without a failed reading first.
        SessionIdleTimeSource source(QDBusConnection(QStringLiteral("never connected")));
        QVERIFY(!source.isAvailable());
        QCOMPARE(awaitTask(source.idleSeconds()), std::optional<double>());
    }
};

TICKWELL_TEST(SessionIdleTimeSourceTest)
#include "SessionIdleTimeSourceTest.moc"
