/*
 * Checks how reminders become notification requests, first against a recording center and at last
 * against the desktop center talking to a fake server on a private session bus. Most tests build a
 * Scene, seed the center's pending list, run one task to its end and compare what was recorded.
 * Identifiers tie this together: prefix, profile and local day name a scheduled reminder, so a new
 * request for the same profile and day takes the place of the pending one. The local times only
 * come out right while a TimeZoneGuard is alive.
 */
#include "AppModelFixture.h"
#include "AwaitTask.h"
#include "FakeNotificationServer.h"
#include "FixedClock.h"
#include "PrivateSessionBus.h"
#include "RecordingNotificationCenter.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "platform/DesktopNotificationCenter.h"
#include "platform/LocalizedText.h"
#include "services/InactivityReminderNotifications.h"
#include "services/InactivityReminderService.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// QTest keeps data columns in QVariant, so both enums must be metatypes before addColumn and
// QFETCH can carry them.
Q_DECLARE_METATYPE(NotificationCenter::Authorization)
Q_DECLARE_METATYPE(ReminderAuthorization)

namespace {

const QUuid profile(QStringLiteral("6f1c2b3a-0d4e-4f5a-8b6c-7d8e9fa0b1c2"));

// Qt::LocalTime follows the zone of the process, so a TimeZoneGuard has to exist before the call.
// Berlin is one hour ahead of UTC on these March days: berlin(18, 0) gives 17:00 UTC on the 13th.
QDateTime berlin(int hour, int minute, int second = 0, int days = 0)
{
    return QDateTime(QDate(2024, 3, 13).addDays(days), QTime(hour, minute, second), Qt::LocalTime).toUTC();
}

// Puts the identifier together without scheduledReminderIdentifier, so that pending requests can
// be seeded from a plain yyyy-MM-dd day. The UUID has to be in upper case and without braces to
// match.
QString scheduledID(const QString &day)
{
    return InactivityReminderNotifications::scheduledReminderIdentifierPrefix
           + profile.toString(QUuid::WithoutBraces).toUpper() + QLatin1Char('.') + day;
}

// Seeded requests come from the same factory as real ones, which lets a test compare whole
// requests and not just their identifiers.
NotificationRequest pendingAt(const QString &identifier, const QDateTime &date)
{
    return InactivityReminderNotifications::makeReminderRequest(identifier, date);
}

// Members are initialised in the order they are declared: the zone must be set before berlin()
// works out the clock's time, and the center must exist before notifications gets its address.
struct Scene {
    TimeZoneGuard zone{"Europe/Berlin"};
    FixedClock clock{berlin(10, 0, 20)};
    RecordingNotificationCenter center;
    InactivityReminderNotifications notifications{&center, false};
};

} // namespace

class InactivityReminderNotificationsTest : public QObject
{
    Q_OBJECT

private slots:
    void scheduledIdentifierNamesProfileAndLocalDay()
    {
        TimeZoneGuard zone("Europe/Berlin");
        // Counts "tevra.inactivity-reminder.scheduled." with its closing dot, which separates the
        // prefix from the profile.
        QCOMPARE(InactivityReminderNotifications::scheduledReminderIdentifierPrefix.size(), 36);
        // 23:30 UTC is already the next day in Berlin.
        const QDateTime lateEvening(QDate(2024, 3, 13), QTime(23, 30), Qt::UTC);
        QCOMPARE(InactivityReminderNotifications::scheduledReminderIdentifier({profile, lateEvening}),
                 QStringLiteral("tevra.inactivity-reminder.scheduled.6F1C2B3A-0D4E-4F5A-8B6C-7D8E9FA0B1C2.2024-03-14"));
    }

    void theReminderNamesTheApplication()
    {
        Scene s;
        awaitTask(s.notifications.deliverReminder());
        QCOMPARE(s.center.shown.size(), 1);
        const NotificationRequest &shown = s.center.shown[0];
        // A reminder delivered at once has no ".scheduled." part, so it is not taken for one of
        // the scheduled reminders when those are replaced.
        QCOMPARE(shown.identifier, QStringLiteral("tevra.inactivity-reminder"));
        QCOMPARE(shown.title, localizedText(QStringLiteral("reminder.notification.title")));
        // If the lookup handed back the key itself, the comparison above would still hold; this
        // shows that a real text was found.
        QVERIFY(shown.title != QStringLiteral("reminder.notification.title"));
        QVERIFY(shown.body.contains(QStringLiteral("Tickwell")));
        QVERIFY(shown.playsSound);
    }

    void authorizationMapping_data()
    {
        QTest::addColumn<NotificationCenter::Authorization>("center");
        QTest::addColumn<ReminderAuthorization>("expected");
        QTest::newRow("server") << NotificationCenter::Authorization::authorized << ReminderAuthorization::authorized;
        QTest::newRow("no server") << NotificationCenter::Authorization::denied << ReminderAuthorization::denied;
    }
    void authorizationMapping()
    {
        QFETCH(NotificationCenter::Authorization, center);
        QFETCH(ReminderAuthorization, expected);
        Scene s;
        s.center.authorization = center;
        QCOMPARE(awaitTask(s.notifications.authorizationStatus()), expected);
    }

    void testModeLeavesTheCenterAlone()
    {
        // With a null center there is nothing to read from or deliver to, so all three tasks have
        // to finish without it.
        InactivityReminderNotifications notifications(nullptr, true);
        QCOMPARE(awaitTask(notifications.authorizationStatus()), ReminderAuthorization::notDetermined);
        awaitTask(notifications.deliverReminder());
        awaitTask(notifications.replaceScheduledReminders({{profile, berlin(18, 0)}}));
    }

    void anEmptyListRemovesOnlyScheduledReminders()
    {
        Scene s;
        // The second identifier begins like the scheduled ones but lacks ".scheduled.", so
        // matching on a shorter prefix would wrongly remove it as well.
        s.center.pending = {pendingAt(scheduledID(QStringLiteral("2024-03-13")), berlin(18, 0)),
                            pendingAt(QStringLiteral("tevra.inactivity-reminder"), berlin(18, 0)),
                            pendingAt(QStringLiteral("something.else"), berlin(18, 0)),
                            pendingAt(scheduledID(QStringLiteral("2024-03-14")), berlin(18, 0, 0, 1))};
        awaitTask(s.notifications.replaceScheduledReminders({}));
        QCOMPARE(s.center.pendingIdentifiers(),
                 QStringList({QStringLiteral("tevra.inactivity-reminder"), QStringLiteral("something.else")}));
        QVERIFY(s.center.added.isEmpty());
    }

    void pendingRemindersAreKeptReplacedOrSkipped()
    {
        Scene s;
        const QString today = scheduledID(QStringLiteral("2024-03-13"));
        const QString tomorrow = scheduledID(QStringLiteral("2024-03-14"));
        const QString stale = scheduledID(QStringLiteral("2024-03-15"));
        // One pending reminder for each outcome: today's can stay, tomorrow's is an hour too
        // early, and the one for the 15th is no longer wanted.
        s.center.pending = {pendingAt(today, berlin(18, 0)), pendingAt(tomorrow, berlin(17, 0, 0, 1)),
                            pendingAt(stale, berlin(18, 0, 0, 2))};

        const QUuid otherProfile = QUuid::createUuid();
        awaitTask(s.notifications.replaceScheduledReminders({
            {profile, berlin(18, 0, 30)},         // the same minute as pending: kept
            {profile, berlin(18, 0, 0, 1)},       // another minute: replaced
            {otherProfile, berlin(9, 0)},         // already past: not scheduled
            {otherProfile, berlin(10, 0, 20, 1)}, // new
        }));

        // Only the stale identifier is removed. Tomorrow's is still wanted, so it is not removed
        // first but added again under the same identifier.
        QCOMPARE(s.center.removals, QList<QStringList>({{stale}}));
        QCOMPARE(s.center.added.size(), 2);
        QCOMPARE(s.center.added[0].identifier, tomorrow);
        QCOMPARE(s.center.added[0].date, std::optional(berlin(18, 0, 0, 1)));
        // Dated requests fire at their minute.
        QCOMPARE(s.center.added[1].date, std::optional(berlin(10, 0, 0, 1)));
        // Today's kept request, tomorrow's at its new time and the other profile's new one. Had
        // the add not replaced tomorrow's old request, there would be four.
        QCOMPARE(s.center.pending.size(), 3);
        QCOMPARE(s.center.pending[0], pendingAt(today, berlin(18, 0)));
    }

    void aFailureLeavesNoScheduledReminderPending()
    {
        Scene s;
        const QString existing = scheduledID(QStringLiteral("2024-03-13"));
        s.center.pending = {pendingAt(existing, berlin(17, 0)), pendingAt(QStringLiteral("other"), berlin(17, 0))};
        // Both wanted reminders need an add, as the first moves from 17:00 to 18:00 and the second
        // is new, so the failure can strike partway through the list.
        s.center.failAddsAfter = 1;
        const QUuid second = QUuid::createUuid();
        const QList<ScheduledInactivityReminder> wanted{{profile, berlin(18, 0)}, {second, berlin(18, 0)}};

        awaitError<NotificationError>(s.notifications.replaceScheduledReminders(wanted));

        const QStringList wantedIDs{InactivityReminderNotifications::scheduledReminderIdentifier(wanted[0]),
                                    InactivityReminderNotifications::scheduledReminderIdentifier(wanted[1])};
        // The clean-up names what was pending at the start and then each wanted identifier,
        // whether or not its add succeeded. The existing identifier equals wantedIDs[0], having
        // the same profile and day, so it appears twice.
        QCOMPARE(s.center.removals.last(), QStringList({existing}) + wantedIDs);
        QCOMPARE(s.center.pendingIdentifiers(), QStringList({QStringLiteral("other")}));
    }

    // The whole way to the desktop's server: a profile switch while the server takes its time to
    // answer the permission read suppresses the reminder.
    void aProfileSwitchWhileTheServerDelaysGivesNoReminder_data()
    {
        QTest::addColumn<bool>("switchProfile");
        QTest::newRow("same profile") << false;
        QTest::newRow("switched") << true;
    }
    void aProfileSwitchWhileTheServerDelaysGivesNoReminder()
    {
        QFETCH(bool, switchProfile);
        TimeZoneGuard zone("Europe/Berlin");
        FixedClock clock(berlin(10, 0, 20));
        PrivateSessionBus bus;
        QVERIFY2(bus.isRunning(), qPrintable(bus.error()));
        FakeNotificationServer server(bus.connect(QStringLiteral("server")), {true, 300, false});
        QTemporaryDir folder;
        DesktopNotificationCenter center(bus.connect(QStringLiteral("client")),
                                         {QStringLiteral("Tickwell"), QStringLiteral("tickwell"),
                                          QStringLiteral("tickwell"), folder.filePath(QStringLiteral("s.json"))});
        AppModelFixture f;
        f.model.setActiveProfileID(profile);
        f.prefs.inactivityReminder().load(profile);
        // No reminder minute is set here, so the row that expects a notification at 10:00:20
        // relies on the default being 10:00.
        f.prefs.inactivityReminder().setEnabled(true);
        InactivityReminderService service(f.model, std::make_unique<InactivityReminderNotifications>(&center, false));
        // The switch is timed to land while checkForReminder waits for the permission answer. Made
        // before the call, it would not show that the profile is looked at again after the wait.
        if (switchProfile)
            QTimer::singleShot(100, &f.model, [&] { f.model.setActiveProfileID(QUuid::createUuid()); });

        awaitTask(service.checkForReminder(berlin(10, 0, 20)));

        QCOMPARE(server.notifications().size(), switchProfile ? 0 : 1);
        if (!switchProfile)
            QVERIFY(server.notifications()[0].body.contains(QStringLiteral("Tickwell")));
    }
};

// The class is declared in a source file, so moc's output for it must be included after it.
TICKWELL_TEST(InactivityReminderNotificationsTest)
#include "InactivityReminderNotificationsTest.moc"
