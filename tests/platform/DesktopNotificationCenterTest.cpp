/*
 * Checks a notification center that sends undated requests straight to the desktop's server over
 * D-Bus and keeps dated ones in a JSON file until they are due. The tests build a Scene, in most
 * cases put a FakeNotificationServer on its server connection, and drive a center on the client
 * connection. Operations return tasks, which awaitTask runs to their result and awaitError to the
 * expected exception. What is scheduled lives in the file, so a second center made from the same
 * Scene takes over where the first one ended.
 */
#include "AwaitTask.h"
#include "FakeNotificationServer.h"
#include "PrivateSessionBus.h"
#include "TestRegistry.h"
#include "platform/DesktopNotificationCenter.h"
#include "platform/FileAccessError.h"
#include "platform/NotificationError.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A private bus, the center's own connection to it and a folder for the scheduled-requests file.
struct Scene {
    // Must stay the first member: the two connections below are initialised from it in declaration
    // order and are destroyed before it.
    PrivateSessionBus bus;
    QTemporaryDir folder;
    QDBusConnection serverBus = bus.connect(QStringLiteral("server"));
    QDBusConnection clientBus = bus.connect(QStringLiteral("client"));

    // The Notifications folder does not exist at first, so the center has to create it before its
    // first write.
    QString scheduledFile() const { return folder.filePath(QStringLiteral("Notifications/Scheduled.json")); }
    // Successive calls give separate centers on the same connection and file, which is how the
    // tests imitate a restart. The caller owns the result.
    std::unique_ptr<DesktopNotificationCenter> center(int timeoutMs = DesktopNotificationCenter::defaultTimeoutMs)
    {
        return std::make_unique<DesktopNotificationCenter>(
            clientBus, DesktopNotificationCenter::Options{QStringLiteral("Tickwell"), QStringLiteral("tickwell"),
                                                          QStringLiteral("tickwell"), scheduledFile(), timeoutMs});
    }
    // Reads the file itself, past the center. A missing, unreadable or malformed file gives an
    // empty array too, so a test that cares about the difference has to check for the file's
    // existence.
    QJsonArray storedFile() const
    {
        QFile file(scheduledFile());
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).array() : QJsonArray();
    }
};

// Without a date the request is to be shown at once, with one it is scheduled. The title is
// derived from the identifier, so that "soon" becomes "Title of soon" and a notification can be
// recognised by its summary.
NotificationRequest request(const QString &identifier, std::optional<QDateTime> date = std::nullopt)
{
    return {identifier, QStringLiteral("Title of ") + identifier, QStringLiteral("Body"), true, std::move(date)};
}

} // namespace

class DesktopNotificationCenterTest : public QObject
{
    Q_OBJECT

private slots:
    void authorizedWhileAServerAnswers_data()
    {
        QTest::addColumn<bool>("serverPresent");
        QTest::newRow("server") << true;
        QTest::newRow("no server") << false;
    }
    void authorizedWhileAServerAnswers()
    {
        QFETCH(bool, serverPresent);
        Scene scene;
        QVERIFY2(scene.bus.isRunning(), qPrintable(scene.bus.error()));
        // Optional, because the fake takes its place on the bus when constructed; the second row
        // must leave that place empty.
        std::optional<FakeNotificationServer> server;
        if (serverPresent)
            server.emplace(scene.serverBus);
        auto center = scene.center();
        const auto expected =
            serverPresent ? NotificationCenter::Authorization::authorized : NotificationCenter::Authorization::denied;
        QCOMPARE(awaitTask(center->authorizationStatus()), expected);
        QCOMPARE(awaitTask(center->requestAuthorization()), serverPresent);
    }

    void notifyCarriesTheApplicationAndReplacesByIdentifier()
    {
        Scene scene;
        FakeNotificationServer server(scene.serverBus);
        QVERIFY(server.isRegistered());
        auto center = scene.center();

        awaitTask(center->add(request(QStringLiteral("reminder"))));
        awaitTask(center->add(request(QStringLiteral("other"))));
        // The same identifier again, with another notification in between, so remembering just the
        // last id would not be enough.
        awaitTask(center->add(request(QStringLiteral("reminder"))));

        const auto &sent = server.notifications();
        QCOMPARE(sent.size(), 3);
        QCOMPARE(sent[0].appName, QStringLiteral("Tickwell"));
        QCOMPARE(sent[0].appIcon, QStringLiteral("tickwell"));
        QCOMPARE(sent[0].summary, QStringLiteral("Title of reminder"));
        QCOMPARE(sent[0].body, QStringLiteral("Body"));
        QCOMPARE(sent[0].hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("tickwell"));
        // The server's default sound: nothing suppresses it.
        QVERIFY(!sent[0].hints.contains(QStringLiteral("suppress-sound")));
        // In the notification protocol 0 asks for a new notification; any other number names the
        // one to replace. The third request therefore carries the id the server gave the first.
        QCOMPARE(sent[0].replacesID, 0u);
        QCOMPARE(sent[1].replacesID, 0u);
        QCOMPARE(sent[2].replacesID, sent[0].id);
    }

    void aRefusalIsAnError()
    {
        Scene scene;
        // The last option makes the server refuse. The refusal has to reach the caller as an
        // exception, with its reason kept in the log text.
        FakeNotificationServer server(scene.serverBus, {true, 0, true});
        auto center = scene.center();
        const auto error = awaitError<NotificationError>(center->add(request(QStringLiteral("reminder"))));
        QVERIFY(error.logDescription().contains(QStringLiteral("Refused")));
    }

    void noServerMeansNothingIsShown()
    {
        Scene scene;
        auto center = scene.center();
        // An undated request is not stored for later, so the caller must learn that nobody showed
        // it.
        awaitError<NotificationError>(center->add(request(QStringLiteral("reminder"))));
    }

    void aSilentServerFailsAfterTheTimeoutWithoutBlocking()
    {
        Scene scene;
        FakeNotificationServer server(scene.serverBus, {false, 0, false});
        auto center = scene.center(300);
        // D-Bus timeouts run on coarse timers, which may fire up to 5 % early.
        const auto endsAtItsTimeout = [](qint64 elapsed) { return elapsed >= 270 && elapsed < 3000; };
        QElapsedTimer clock;
        clock.start();
        // Starting the task and awaiting it are kept apart, so the check that follows measures
        // only the start, which must not wait for the server.
        auto status = center->authorizationStatus();
        QVERIFY(clock.elapsed() < 100);
        QCOMPARE(awaitTask(std::move(status)), NotificationCenter::Authorization::denied);
        QVERIFY2(endsAtItsTimeout(clock.elapsed()), qPrintable(QString::number(clock.elapsed())));

        // Measures the second call alone, without the time the status query took.
        clock.restart();
        awaitError<NotificationError>(center->add(request(QStringLiteral("reminder"))));
        QVERIFY2(endsAtItsTimeout(clock.elapsed()), qPrintable(QString::number(clock.elapsed())));
        // The server had the call: it was its silence that ended it.
        QCOMPARE(server.notifications().size(), 1);
    }

    void datedRequestsAreKeptInTheFileAndRemovedByIdentifier()
    {
        Scene scene;
        FakeNotificationServer server(scene.serverBus);
        auto center = scene.center();
        // An hour ahead, so nothing can fall due while the test runs.
        const QDateTime later = QDateTime::currentDateTimeUtc().addSecs(3600);

        awaitTask(center->add(request(QStringLiteral("a"), later)));
        awaitTask(center->add(request(QStringLiteral("b"), later.addSecs(60))));
        // Replaces the first "a" instead of joining it: what remains is "b" at 60 seconds and "a"
        // at 120 seconds past the hour mark, two entries in that order.
        awaitTask(center->add(request(QStringLiteral("a"), later.addSecs(120))));

        const auto pending = awaitTask(center->pendingRequests());
        QCOMPARE(pending.size(), 2);
        QCOMPARE(pending[0].identifier, QStringLiteral("b"));
        QCOMPARE(pending[1], request(QStringLiteral("a"), later.addSecs(120)));
        QCOMPARE(scene.storedFile().size(), 2);
        QVERIFY(server.notifications().isEmpty());

        // The unknown identifier is passed over and must not keep "b" from being removed.
        center->removePendingRequests({QStringLiteral("b"), QStringLiteral("unknown")});
        QCOMPARE(awaitTask(center->pendingRequests()).size(), 1);
        QCOMPARE(scene.storedFile().size(), 1);
        QCOMPARE(scene.storedFile()[0].toObject().value(QStringLiteral("identifier")).toString(), QStringLiteral("a"));
    }

    void removingNothingWritesNothing()
    {
        Scene scene;
        auto center = scene.center();
        // There is nothing to remove, so not even an empty file may appear.
        center->removePendingRequests({QStringLiteral("a")});
        QVERIFY(!QFile::exists(scene.scheduledFile()));
    }

    void theNextInstanceShowsARequestAtItsDate()
    {
        Scene scene;
        FakeNotificationServer server(scene.serverBus);
        // Far enough ahead for the first instance to end and for the check after 300 ms to come
        // before the date.
        const QDateTime due = QDateTime::currentDateTimeUtc().addMSecs(1500);
        {
            // The inner scope destroys this instance, so the file alone carries the request to the
            // next one.
            auto first = scene.center();
            awaitTask(first->add(request(QStringLiteral("soon"), due)));
        }
        auto next = scene.center();
        QSignalSpy delivered(next.get(), &DesktopNotificationCenter::scheduledRequestDelivered);
        QCOMPARE(awaitTask(next->pendingRequests()).size(), 1);
        // A request whose date lies ahead must not be shown merely because an instance started.
        QTest::qWait(300);
        QVERIFY(server.notifications().isEmpty());

        QTRY_COMPARE_WITH_TIMEOUT(delivered.size(), 1, 5000);
        // Delivery may be late but not early.
        QVERIFY(QDateTime::currentDateTimeUtc() >= due);
        QCOMPARE(server.notifications().size(), 1);
        QCOMPARE(server.notifications()[0].summary, QStringLiteral("Title of soon"));
        // Once delivered, the request leaves both the list and the file; otherwise the next start
        // would show it again.
        QVERIFY(awaitTask(next->pendingRequests()).isEmpty());
        QVERIFY(scene.storedFile().isEmpty());
    }

    void aRequestDueWhileNoInstanceRanIsShownAtStart()
    {
        Scene scene;
        FakeNotificationServer server(scene.serverBus);
        {
            auto first = scene.center();
            awaitTask(first->add(request(QStringLiteral("missed"), QDateTime::currentDateTimeUtc().addMSecs(200))));
            awaitTask(first->add(request(QStringLiteral("tomorrow"), QDateTime::currentDateTimeUtc().addDays(1))));
            // Ended before the wait: the request falls due after 200 ms, and a living instance
            // would deliver it itself. After 300 ms the date has passed with nobody there.
            first.reset();
            QTest::qWait(300);
        }
        auto next = scene.center();
        QTRY_COMPARE(server.notifications().size(), 1);
        QCOMPARE(server.notifications()[0].summary, QStringLiteral("Title of missed"));
        // Only the overdue request was shown; tomorrow's is still waiting.
        QCOMPARE(awaitTask(next->pendingRequests()).size(), 1);
    }

    void withoutAFileOnlyDatedRequestsFail()
    {
        Scene scene;
        FakeNotificationServer server(scene.serverBus);
        // Built directly, because Scene::center passes a file in every case.
        DesktopNotificationCenter center(scene.clientBus, {QStringLiteral("Tickwell"), QStringLiteral("tickwell"),
                                                           QStringLiteral("tickwell"), QString()});
        // A request that cannot be kept has to fail now, not vanish when its date comes. Listing,
        // removing and undated requests need no file and go on working.
        awaitError<FileAccessError>(
            center.add(request(QStringLiteral("later"), QDateTime::currentDateTimeUtc().addSecs(60))));
        QVERIFY(awaitTask(center.pendingRequests()).isEmpty());
        center.removePendingRequests({QStringLiteral("later")});
        awaitTask(center.add(request(QStringLiteral("now"))));
        QCOMPARE(server.notifications().size(), 1);
    }

    void aDamagedFileReadsAsEmpty()
    {
        Scene scene;
        // Opening a file for writing does not create its folder.
        QDir().mkpath(QFileInfo(scene.scheduledFile()).absolutePath());
        QFile file(scene.scheduledFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Broken twice over: the identifier is a number, and the text ends in something that is
        // not JSON, so the document as a whole cannot be parsed.
        file.write("[{\"identifier\": 3}, not json");
        file.close();
        auto center = scene.center();
        QVERIFY(awaitTask(center->pendingRequests()).isEmpty());
        // The damage must not block new requests: this write leaves a valid file with a single
        // entry.
        awaitTask(center->add(request(QStringLiteral("a"), QDateTime::currentDateTimeUtc().addSecs(60))));
        QCOMPARE(scene.storedFile().size(), 1);
    }
};

TICKWELL_TEST(DesktopNotificationCenterTest)
#include "DesktopNotificationCenterTest.moc"
