#include "LogCapture.h"
#include "ServerSyncScene.h"
#include "TestRegistry.h"
#include "platform/LocalizedText.h"
#include "text/UuidText.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

enum class Fault { http, hang, drop, malformed, partial, applyThenHangCrash, profileSwitch };
enum class RunOutcome { failed, succeededWithRejections, endedQuietly, crashed };

const QByteArray bodyMarker = "server-body-marker";
const QString noteMarker = QStringLiteral("note-marker");

} // namespace

Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(RunOutcome)
Q_DECLARE_METATYPE(FakeHttpServer::Reply)

class ServerPushFaultMatrixTest : public QObject
{
    Q_OBJECT

private slots:
    void noEditIsLostAndNoRecordDoubled_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<FakeHttpServer::Reply>("reply");
        QTest::addColumn<RunOutcome>("outcome");
        QTest::addColumn<QString>("lastError");
        const auto status = [](int code) {
            return FakeHttpServer::Reply::json(code, "{\"error\":\"" + bodyMarker + "\"}");
        };
        const FakeHttpServer::Reply none;
        QTest::newRow("401") << Fault::http << status(401) << RunOutcome::failed << "401";
        QTest::newRow("409") << Fault::http << status(409) << RunOutcome::failed << "409";
        QTest::newRow("429 with Retry-After")
            << Fault::http << status(429).withHeader("Retry-After", "30") << RunOutcome::failed << "429";
        QTest::newRow("500") << Fault::http << status(500) << RunOutcome::failed << "500";
        QTest::newRow("503") << Fault::http << status(503) << RunOutcome::failed << "503";
        QTest::newRow("hang past the timeout")
            << Fault::hang << FakeHttpServer::Reply::hang() << RunOutcome::failed << "";
        QTest::newRow("dropped connection") << Fault::drop << FakeHttpServer::Reply::drop() << RunOutcome::failed << "";
        QTest::newRow("malformed reply") << Fault::malformed << FakeHttpServer::Reply::json(200, "{\"results\": [")
                                         << RunOutcome::failed << "";
        QTest::newRow("partly accepted") << Fault::partial << none << RunOutcome::succeededWithRejections
                                         << "The sync server rejected some changes:";
        QTest::newRow("applied, then a hang and a crash")
            << Fault::applyThenHangCrash << none << RunOutcome::crashed << "";
        QTest::newRow("profile switch while the push is out")
            << Fault::profileSwitch << none << RunOutcome::endedQuietly << "";
    }
    void noEditIsLostAndNoRecordDoubled()
    {
        QFETCH(Fault, fault);
        QFETCH(FakeHttpServer::Reply, reply);
        QFETCH(RunOutcome, outcome);
        QFETCH(QString, lastError);

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("profile.store"));
        ServerSyncScene s(true, path);
        FakeSyncServer &server = s.server;
        TestSyncHost &host = s.host;
        const QUuid profile = host.profileID;
        const auto newEntry = [&s](const QString &notes, const std::shared_ptr<StoredProject> &project) {
            return s.entry(noteMarker + QLatin1Char(' ') + notes, project);
        };
        LogCapture log;

        // A synced baseline.
        auto client = s.client(QStringLiteral("Client"));
        auto project = s.project(QStringLiteral("Project"), client);
        auto changed = newEntry(QStringLiteral("one"), project);
        auto deleted = newEntry(QStringLiteral("two"), project);
        auto changedDuring = newEntry(QStringLiteral("three"), project);
        s.save();
        awaitTask(s.provider->performSync(true, false));
        QCOMPARE(server.differences(s.context()), QStringList());

        // Edits before the failing run.
        changed->setNotes(noteMarker + QStringLiteral(" one, changed"));
        const auto added = newEntry(QStringLiteral("four"), project);
        s.save();
        s.remove(deleted);
        client->setName(QStringLiteral("Client, renamed"));
        s.save();

        switch (fault) {
        case Fault::http:
        case Fault::hang:
        case Fault::drop:
        case Fault::malformed:
            // Qt sends a request again once when a reused connection closes without an answer.
            server.scriptNext(QStringLiteral("v1/sync/push"), reply, fault == Fault::drop ? 2 : 1);
            break;
        case Fault::partial:
            server.overrideResult(QStringLiteral("entry:") + uuidUpper(changed->id()),
                                  QJsonObject{{"status", "rejected"}, {"message", "Locked"}});
            server.overrideResult(QStringLiteral("entry:") + uuidUpper(added->id()),
                                  QJsonObject{{"status", "conflict"}});
            server.overrideResult(QStringLiteral("client:") + uuidUpper(client->id()), std::nullopt);
            break;
        case Fault::applyThenHangCrash:
            server.applyThenHangNext();
            break;
        case Fault::profileSwitch:
            server.delayNext(QStringLiteral("v1/sync/push"), 150);
            break;
        }

        const qsizetype pushesBefore = server.requestsTo(QStringLiteral("v1/sync/push")).size();
        auto run = s.provider->performSync(true, false);
        QVERIFY(server.http().waitForRequests(server.http().requests().size() + 1));
        QVERIFY(server.requestsTo(QStringLiteral("v1/sync/push")).size() > pushesBefore);

        // Edits while the push is out.
        changedDuring->setNotes(noteMarker + QStringLiteral(" three, changed"));
        const auto addedDuring = newEntry(QStringLiteral("five"), project);
        s.save();
        const QUuid addedDuringID = addedDuring->id();
        const QUuid changedDuringID = changedDuring->id();
        client.reset();
        project.reset();
        changed.reset();
        deleted.reset();
        changedDuring.reset();

        if (fault == Fault::applyThenHangCrash) {
            // Unsaved work is lost with the process; the store file is opened again by a new provider.
            newEntry(QStringLiteral("never saved"), nullptr);
            s.provider.reset();
            host.openStore(path);
            s.makeProvider();
        } else if (fault == Fault::profileSwitch) {
            host.switchProfile(QUuid::createUuid());
        }
        awaitTask(std::move(run));

        switch (outcome) {
        case RunOutcome::failed:
            QCOMPARE(s.provider->status(), localizedText(QStringLiteral("sync.status.failed")));
            QVERIFY(s.provider->lastError().has_value());
            QVERIFY2(s.provider->lastError()->contains(lastError), qPrintable(*s.provider->lastError()));
            QCOMPARE(host.reloads, 1); // the baseline's run only
            break;
        case RunOutcome::succeededWithRejections:
            QCOMPARE(s.provider->status(),
                     localizedText(QStringLiteral("sync.status.connected_to"), {"Tickwell Sync"}));
            QVERIFY(s.provider->lastError().value_or(QString()).startsWith(lastError));
            break;
        case RunOutcome::endedQuietly:
            QCOMPARE(s.provider->status(), localizedText(QStringLiteral("sync.status.syncing")));
            QCOMPARE(s.provider->lastError(), std::nullopt);
            QCOMPARE(host.context().fetchCount<StoredTevraSyncRecord>(), 0); // nothing reached the new profile
            break;
        case RunOutcome::crashed:
            QCOMPARE(s.provider->status(), localizedText(QStringLiteral("sync.status.not_connected")));
            break;
        }
        QVERIFY(!s.provider->isSyncing());
        QCOMPARE(SyncConfig{profile}.token(), std::optional(server.token));

        // The fault clears: back in the profile, clean runs follow.
        if (fault == Fault::profileSwitch) {
            host.profileID = profile;
            host.openStore(path);
        }
        for (int clean = 0; clean < 2; ++clean) {
            awaitTask(s.provider->performSync(true, false));
            QCOMPARE(s.provider->status(),
                     localizedText(QStringLiteral("sync.status.connected_to"), {"Tickwell Sync"}));
        }
        QCOMPARE(s.provider->lastError(), std::nullopt);
        QCOMPARE(server.differences(s.context()), QStringList());
        QCOMPARE(FakeSyncServer::dirtyRows(s.context()), QStringList());
        QCOMPARE(server.recordCount(QStringLiteral("entry")), 4);
        QCOMPARE(server.recordCount(QStringLiteral("client")), 1);
        QCOMPARE(server.record(QStringLiteral("entry"), uuidUpper(changedDuringID))->fields.value("notes").toString(),
                 noteMarker + QStringLiteral(" three, changed"));
        QVERIFY(server.record(QStringLiteral("entry"), uuidUpper(addedDuringID)).has_value());

        // Nothing secret or bodily reached the log.
        QVERIFY(!log.contains(server.token));
        QVERIFY(!log.contains(QString::fromLatin1(bodyMarker)));
        QVERIFY(!log.contains(noteMarker));
    }
};

TICKWELL_TEST(ServerPushFaultMatrixTest)
#include "ServerPushFaultMatrixTest.moc"
