/*
 * Checks that activating the nudge service on the system notifications suspends, then finishes
 * within a second, and leaves the timer, the last handled slot and the authorization status at
 * their initial values without sending a signal.
 */
#include "AwaitTask.h"
#include "TestRegistry.h"
#include "services/NudgeService.h"
#include "services/SystemNudgeNotifications.h"

#include <QSignalSpy>
#include <QTest>

class NudgeServiceTest : public QObject
{
    Q_OBJECT

private slots:
    void activationChangesNothingAndResumesOnce()
    {
        NudgeService service(std::make_unique<SystemNudgeNotifications>());
        // The spies are attached before activate(), so a signal sent ahead of the first suspension
        // counts too.
        QSignalSpy timer(&service, &NudgeService::timerChanged);
        QSignalSpy slot(&service, &NudgeService::lastHandledSlotChanged);
        QSignalSpy authorization(&service, &NudgeService::authorizationStatusChanged);

        auto step = service.activate();
        // It yields to the event loop once instead of finishing in place.
        QVERIFY(!step.isReady());
        awaitTask(std::move(step), 1000);

        QVERIFY(!service.hasTimer());
        QCOMPARE(service.lastHandledSlot(), std::optional<QDateTime>());
        QCOMPARE(service.authorizationStatus(), NudgeAuthorizationStatus::notDetermined);
        QCOMPARE(timer.size() + slot.size() + authorization.size(), 0);
    }
};

TICKWELL_TEST(NudgeServiceTest)
#include "NudgeServiceTest.moc"
