/*
 * Checks the pulse in two ways: stepped by hand through advance(), where the phase can be
 * predicted, and running on its own timer through setActive(), where the change signals are
 * counted over a wait.
 */
#include "TestRegistry.h"
#include "services/MenuBarPulse.h"

#include <QSignalSpy>
#include <QTest>
#include <numbers>

// The dot's animation phase.
class MenuBarPulseTest : public QObject
{
    Q_OBJECT

private slots:
    void phaseStepsAndWrapsAfterThirtySteps()
    {
        MenuBarPulse pulse;
        QSignalSpy changes(&pulse, &MenuBarPulse::phaseChanged);
        const double step = 2 * std::numbers::pi / 30;
        for (int i = 1; i < 30; ++i) {
            pulse.advance();
            QVERIFY(qFuzzyCompare(pulse.phase(), i * step));
        }
        // Steps 1 to 29 gave 12 to 348 degrees. The thirtieth must land on exactly 0 and not on a
        // full turn or a tiny remainder, since a relative comparison has no tolerance at zero.
        pulse.advance();
        QCOMPARE(pulse.phase(), 0.0);
        QCOMPARE(changes.count(), 30);
    }

    void offResetsOnceAndOnTwiceKeepsOneTimer()
    {
        MenuBarPulse pulse;
        QSignalSpy changes(&pulse, &MenuBarPulse::phaseChanged);
        pulse.setActive(true);
        QVERIFY(pulse.isActive());
        // Switching on again keeps the running timer: restarting it every 40 ms would never step.
        for (int i = 0; i < 10; ++i) {
            QTest::qWait(40);
            pulse.setActive(true);
        }
        QVERIFY(changes.count() >= 1);

        const int before = changes.count();
        pulse.setActive(false);
        QCOMPARE(pulse.phase(), 0.0);
        // Going back to 0 from a stepped phase signals once; switching off again has nothing left
        // to reset.
        QCOMPARE(changes.count(), before + 1);
        pulse.setActive(false);
        QCOMPARE(changes.count(), before + 1);
        QVERIFY(!pulse.isActive());
        // A timer left running would show up as further signals during this wait.
        QTest::qWait(250);
        QCOMPARE(changes.count(), before + 1);
    }
};

TICKWELL_TEST(MenuBarPulseTest)
#include "MenuBarPulseTest.moc"
