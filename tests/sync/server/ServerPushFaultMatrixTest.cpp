#include "LogCapture.h"
#include "ServerSyncScene.h"
#include "TestRegistry.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"
#include "platform/store/Predicate.h"
#include "text/UuidText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

enum class Fault {
    http,
    hang,
    drop,
    malformed,
    partial,
    applyThenHangCrash,
    // The push is applied and its answer lost; then a record it created is deleted after a restart,
    // or edited: in the same process, after a restart, or after a switch to another profile and back.
    lostAnswerRestartDelete,
    lostAnswerEdit,
    lostAnswerRestartEdit,
    lostAnswerSwitchEdit,
    profileSwitch,
    repeatedCursor,
    fiveHundredPages,
    sameRecordsOnTwoPages,
    commitFails,
    disconnect,
};
enum class RunOutcome { failed, succeeded, succeededWithRejections, endedQuietly, crashed, disconnected };

const QByteArray bodyMarker = "server-body-marker";
const QString pushPath = QStringLiteral("v1/sync/push");
const QString changesPath = QStringLiteral("v1/sync/changes");
// Entries another device made before the failing run; with pages of 2 they fill pages 1 and 2.
constexpr int remoteEntries = 4;
const QString noteMarker = QStringLiteral("note-marker");

} // namespace

Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(RunOutcome)
Q_DECLARE_METATYPE(FakeHttpServer::Reply)

// Runs push, then pull. Every row ends the same way once the fault clears: no lost local edit, no
// doubled record, and a failed pull leaves the cursor as it was.
class ServerPushFaultMatrixTest : public QObject
{
    Q_OBJECT

private slots:
    void noEditIsLostAndNoRecordDoubled_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<int>("page");
        QTest::addColumn<FakeHttpServer::Reply>("reply");
        QTest::addColumn<RunOutcome>("outcome");
        QTest::addColumn<QString>("lastError");
        QTest::addColumn<bool>("replay");
        const auto status = [](int code) {
            return FakeHttpServer::Reply::json(code, "{\"error\":\"" + bodyMarker + "\"}");
        };
        const FakeHttpServer::Reply none;
        const QString stalled = localizedText(QStringLiteral("sync.error.pull_stalled"));
        for (const bool replay : {true, false}) {
            const QString suffix = replay ? QStringLiteral(", replay on") : QStringLiteral(", replay off");
            const auto row = [&suffix, replay](const QString &name, Fault fault, const QString &endpoint, int page,
                                               const FakeHttpServer::Reply &reply, RunOutcome outcome,
                                               const QString &lastError) {
                QTest::newRow(qPrintable(name + suffix))
                    << fault << endpoint << page << reply << outcome << lastError << replay;
            };
            row("push 401", Fault::http, pushPath, 1, status(401), RunOutcome::failed, "401");
            row("push 409", Fault::http, pushPath, 1, status(409), RunOutcome::failed, "409");
            row("push 429 with Retry-After", Fault::http, pushPath, 1, status(429).withHeader("Retry-After", "30"),
                RunOutcome::failed, "429");
            row("push 500", Fault::http, pushPath, 1, status(500), RunOutcome::failed, "500");
            row("push 503", Fault::http, pushPath, 1, status(503), RunOutcome::failed, "503");
            row("push 502 from a gateway", Fault::http, pushPath, 1, status(502), RunOutcome::failed, "502");
            row("push 504 from a gateway", Fault::http, pushPath, 1, status(504), RunOutcome::failed, "504");
            row("push hang past the timeout", Fault::hang, pushPath, 1, FakeHttpServer::Reply::hang(),
                RunOutcome::failed, "");
            row("push dropped connection", Fault::drop, pushPath, 1, FakeHttpServer::Reply::drop(), RunOutcome::failed,
                "");
            row("push malformed reply", Fault::malformed, pushPath, 1,
                FakeHttpServer::Reply::json(200, "{\"results\": ["), RunOutcome::failed, "");
            row("push partly accepted", Fault::partial, pushPath, 1, none, RunOutcome::succeededWithRejections,
                "The sync server rejected some changes:");
            row("push applied, then a hang and a crash", Fault::applyThenHangCrash, pushPath, 1, none,
                RunOutcome::crashed, "");
            row("push applied, its answer lost, a restart, then a deletion", Fault::lostAnswerRestartDelete, pushPath,
                1, none, RunOutcome::crashed, "");
            row("push applied, its answer lost, then an edit", Fault::lostAnswerEdit, pushPath, 1, none,
                RunOutcome::failed, "");
            row("push applied, its answer lost, a restart, then an edit", Fault::lostAnswerRestartEdit, pushPath, 1,
                none, RunOutcome::crashed, "");
            row("push applied, its answer lost in a profile switch, then an edit", Fault::lostAnswerSwitchEdit,
                pushPath, 1, none, RunOutcome::endedQuietly, "");
            row("profile switch while the push is out", Fault::profileSwitch, pushPath, 1, none,
                RunOutcome::endedQuietly, "");
            for (const int page : {1, 3}) {
                const QString on = QStringLiteral(" on page %1").arg(page);
                row("feed 401" + on, Fault::http, changesPath, page, status(401), RunOutcome::failed, "401");
                row("feed 409" + on, Fault::http, changesPath, page, status(409), RunOutcome::failed, "409");
                row("feed 429 with Retry-After" + on, Fault::http, changesPath, page,
                    status(429).withHeader("Retry-After", "30"), RunOutcome::failed, "429");
                row("feed 500" + on, Fault::http, changesPath, page, status(500), RunOutcome::failed, "500");
                row("feed hang" + on, Fault::hang, changesPath, page, FakeHttpServer::Reply::hang(), RunOutcome::failed,
                    "");
                row("feed dropped connection" + on, Fault::drop, changesPath, page, FakeHttpServer::Reply::drop(),
                    RunOutcome::failed, "");
                row("feed malformed JSON" + on, Fault::malformed, changesPath, page,
                    FakeHttpServer::Reply::json(200, "{\"clients\": ["), RunOutcome::failed, "");
            }
            row("feed repeats its cursor", Fault::repeatedCursor, changesPath, 2, none, RunOutcome::failed, stalled);
            // What the bound leaves goes on in the next run.
            row("the 500th page still asks for more", Fault::fiveHundredPages, changesPath, 1, none,
                RunOutcome::succeeded, "");
            row("the same break and day off on two pages", Fault::sameRecordsOnTwoPages, changesPath, 1, none,
                RunOutcome::succeeded, "");
            row("the commit fails", Fault::commitFails, changesPath, 1, none, RunOutcome::failed, "commit refused");
            row("profile switch while a page is out", Fault::profileSwitch, changesPath, 1, none,
                RunOutcome::endedQuietly, "");
            row("disconnect during a pass", Fault::disconnect, changesPath, 1, none, RunOutcome::disconnected, "");
        }
    }
    void noEditIsLostAndNoRecordDoubled()
    {
        QFETCH(Fault, fault);
        QFETCH(QString, endpoint);
        QFETCH(int, page);
        QFETCH(FakeHttpServer::Reply, reply);
        QFETCH(RunOutcome, outcome);
        QFETCH(QString, lastError);
        QFETCH(bool, replay);

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("profile.store"));
        ServerSyncScene s(true, path);
        // Only a hang may cost a timeout; a slow answer on a loaded machine must not.
        const bool hangs = fault == Fault::hang || fault == Fault::applyThenHangCrash
                           || fault == Fault::lostAnswerRestartDelete || fault == Fault::lostAnswerEdit
                           || fault == Fault::lostAnswerRestartEdit || fault == Fault::lostAnswerSwitchEdit;
        s.requestTimeout = hangs ? ServerSyncScene::hangTimeout : ServerSyncScene::patientTimeout;
        s.makeProvider();
        FakeSyncServer &server = s.server;
        server.replay = replay;
        TestSyncHost &host = s.host;
        const QUuid profile = host.profileID;
        const SyncConfig config{profile};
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
        s.sync();
        QCOMPARE(server.differences(s.context()), QStringList());
        const auto cursorBefore = config.cursor();
        QVERIFY(cursorBefore.has_value());

        // Another device's work, and edits here before the failing run.
        QList<QUuid> remote;
        for (int i = 0; i < remoteEntries; ++i) {
            remote.append(QUuid::createUuid());
            server.serverUpsert(QStringLiteral("entry"),
                                ServerSyncScene::remoteEntry(QStringLiteral("remote"), remote.last()));
        }
        changed->setNotes(noteMarker + QStringLiteral(" one, changed"));
        const auto added = newEntry(QStringLiteral("four"), project);
        // New, so its first create goes out with the failing run; deleted while that run is out.
        auto addedThenDeleted = newEntry(QStringLiteral("six"), project);
        s.save();
        const QUuid addedThenDeletedID = addedThenDeleted->id();
        const QUuid addedID = added->id();
        const bool editedAfterLostAnswer = fault == Fault::lostAnswerEdit || fault == Fault::lostAnswerRestartEdit
                                           || fault == Fault::lostAnswerSwitchEdit;
        // There the edited record alone has an unknown revision (a pending deletion of another
        // would have the next run pull first anyway): this one is deleted before it is ever sent.
        if (editedAfterLostAnswer)
            s.remove(addedThenDeleted);
        s.remove(deleted);
        client->setName(QStringLiteral("Client, renamed"));
        s.save();

        const bool onFeed = endpoint == changesPath;
        if (onFeed)
            server.pageSize = 2;
        // Pages before the faulty one get their real answer.
        if (onFeed && page > 1)
            server.delayNext(changesPath, 0, page - 1);
        switch (fault) {
        case Fault::http:
        case Fault::hang:
        case Fault::drop:
        case Fault::malformed:
            // Qt sends a request again once when a reused connection closes without an answer.
            server.scriptNext(endpoint, reply, fault == Fault::drop ? 2 : 1);
            break;
        case Fault::partial:
            server.overrideResult(QStringLiteral("entry:") + uuidUpper(changed->id()),
                                  QJsonObject{{"status", "rejected"}, {"message", "Locked"}});
            server.overrideResult(QStringLiteral("entry:") + uuidUpper(added->id()),
                                  QJsonObject{{"status", "conflict"}});
            server.overrideResult(QStringLiteral("client:") + uuidUpper(client->id()), std::nullopt);
            break;
        case Fault::applyThenHangCrash:
        case Fault::lostAnswerRestartDelete:
        case Fault::lostAnswerEdit:
        case Fault::lostAnswerRestartEdit:
        case Fault::lostAnswerSwitchEdit:
            server.applyThenHangNext();
            break;
        case Fault::profileSwitch:
        case Fault::disconnect:
            server.delayNext(endpoint, 150);
            break;
        case Fault::repeatedCursor:
            server.repeatCursor = true;
            break;
        case Fault::fiveHundredPages:
            server.pageSize = 1;
            for (int i = 0; i < 500; ++i)
                server.serverUpsert(QStringLiteral("entry"), ServerSyncScene::remoteEntry(QStringLiteral("bulk")));
            break;
        case Fault::sameRecordsOnTwoPages:
            scriptSameRecordsTwice(server);
            break;
        case Fault::commitFails:
            s.provider->pullPersistOverride = [] { throw AppError::internal(QStringLiteral("commit refused")); };
            break;
        }

        const qsizetype requestsBefore = server.requestsTo(endpoint).size();
        auto run = s.provider->performSync(true, false);
        QTRY_VERIFY(server.requestsTo(endpoint).size() > requestsBefore);

        // Edits while the request is out.
        changedDuring->setNotes(noteMarker + QStringLiteral(" three, changed"));
        const auto addedDuring = newEntry(QStringLiteral("five"), project);
        s.save();
        const bool deletedAfterRestart = fault == Fault::lostAnswerRestartDelete;
        if (!deletedAfterRestart && !editedAfterLostAnswer)
            s.remove(addedThenDeleted);
        addedThenDeleted.reset();
        const QUuid addedDuringID = addedDuring->id();
        const QUuid changedDuringID = changedDuring->id();
        client.reset();
        project.reset();
        changed.reset();
        deleted.reset();
        changedDuring.reset();

        const bool restarts =
            fault == Fault::applyThenHangCrash || deletedAfterRestart || fault == Fault::lostAnswerRestartEdit;
        const bool switches = fault == Fault::profileSwitch || fault == Fault::lostAnswerSwitchEdit;
        std::optional<QCoro::Task<>> disconnecting;
        if (restarts) {
            // Unsaved work is lost with the process; the store file is opened again by a new provider.
            newEntry(QStringLiteral("never saved"), nullptr);
            s.provider.reset();
            host.openStore(path);
            s.makeProvider();
        } else if (switches) {
            host.switchProfile(QUuid::createUuid());
        } else if (fault == Fault::disconnect) {
            disconnecting = s.provider->disconnectFromServer();
        }
        awaitTask(std::move(run));
        if (disconnecting)
            awaitTask(std::move(*disconnecting));

        const auto remoteHere = [&s, &remote] {
            int found = 0;
            for (const QUuid &id : remote)
                found += s.context().fetchCount<StoredEntry>(FetchDescriptor(field("id") == id)) > 0 ? 1 : 0;
            return found;
        };
        const bool pageFault =
            fault == Fault::http || fault == Fault::hang || fault == Fault::drop || fault == Fault::malformed;
        const int pagesApplied = onFeed && pageFault ? page - 1 : 0;
        switch (outcome) {
        case RunOutcome::failed:
            QCOMPARE(s.provider->status(), localizedText(QStringLiteral("sync.status.failed")));
            QVERIFY(s.provider->lastError().has_value());
            QVERIFY2(s.provider->lastError()->contains(lastError), qPrintable(*s.provider->lastError()));
            // The baseline's run, and once more when this run stored pages before it failed, or
            // rolled a commit back: what the store holds shows.
            QCOMPARE(host.reloads, fault == Fault::commitFails || pagesApplied > 0 ? 2 : 1);
            // The pages before the failing one are applied, with their cursor; nothing of the failing
            // page is. The other device's entries come first in the feed.
            QCOMPARE(remoteHere(), std::min(remoteEntries, pagesApplied * server.pageSize));
            QCOMPARE(config.cursor() == cursorBefore, pagesApplied == 0);
            break;
        case RunOutcome::succeeded:
            QCOMPARE(s.provider->lastError(), std::nullopt);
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
            QCOMPARE(host.context().fetchCount<StoredEntry>(), 0);
            QCOMPARE(config.cursor(), cursorBefore);
            break;
        case RunOutcome::crashed:
            QCOMPARE(s.provider->status(), localizedText(QStringLiteral("sync.status.not_connected")));
            break;
        case RunOutcome::disconnected:
            // The pass wrote nothing into the emptied profile; the copy holds what was there.
            QCOMPARE(host.safetyCopies, QList<SafetyCopyReason>{SafetyCopyReason::disconnect});
            QCOMPARE(host.context().fetchCount<StoredEntry>(), 0);
            QCOMPARE(host.context().fetchCount<StoredTevraSyncRecord>(), 0);
            QCOMPARE(config.cursor(), std::nullopt);
            QVERIFY(!s.provider->isPaired());
            QVERIFY(!s.provider->isSyncing());
            return;
        }
        QVERIFY(!s.provider->isSyncing());
        QCOMPARE(SyncConfig{profile}.token(), std::optional(server.token));

        // The fault clears: back in the profile (with a provider of its own), clean runs follow.
        if (switches) {
            host.profileID = profile;
            host.openStore(path);
            s.makeProvider();
        }
        server.pageSize = 100;
        server.repeatCursor = false;
        s.provider->pullPersistOverride = nullptr;
        if (deletedAfterRestart) {
            // The new provider never sent the record, but the server may hold it.
            const auto again = s.context().fetch<StoredEntry>(FetchDescriptor(field("id") == addedThenDeletedID));
            QCOMPARE(again.size(), size_t(1));
            s.remove(again.front());
        }
        if (editedAfterLostAnswer) {
            // Sent with the failing run, so the server may hold it; this device has no revision.
            const auto again = s.context().fetch<StoredEntry>(FetchDescriptor(field("id") == addedID));
            QCOMPARE(again.size(), size_t(1));
            again.front()->setNotes(noteMarker + QStringLiteral(" four, changed"));
            s.save();
        }
        // A change the server may hold without this device knowing its revision (an answer lost, with
        // or without replay) is based on the feed's revision: the first clean run settles everything,
        // with no conflict shown, and the next ones keep it so.
        for (int clean = 0; clean < 3; ++clean) {
            s.sync();
            QCOMPARE(s.provider->status(),
                     localizedText(QStringLiteral("sync.status.connected_to"), {"Tickwell Sync"}));
            QCOMPARE(s.provider->lastError().value_or(QString()), QString());
            QString why;
            QVERIFY2(s.converged(&why), qPrintable(why));
        }
        if (deletedAfterRestart)
            QCOMPARE(server.record(QStringLiteral("entry"), uuidUpper(addedThenDeletedID))->deleted, true);
        const int bulk = fault == Fault::fiveHundredPages ? 500 : 0;
        QCOMPARE(server.recordCount(QStringLiteral("entry")), 4 + remoteEntries + bulk);
        QCOMPARE(s.context().fetchCount<StoredEntry>(), 4 + remoteEntries + bulk);
        QCOMPARE(server.recordCount(QStringLiteral("client")), 1);
        QCOMPARE(server.record(QStringLiteral("entry"), uuidUpper(changedDuringID))->fields.value("notes").toString(),
                 noteMarker + QStringLiteral(" three, changed"));
        QVERIFY(server.record(QStringLiteral("entry"), uuidUpper(addedDuringID)).has_value());
        // Deleted here, so gone on both sides: never brought back by a pull.
        const auto deletedOnServer = server.record(QStringLiteral("entry"), uuidUpper(addedThenDeletedID));
        QVERIFY(!deletedOnServer || deletedOnServer->deleted);
        QCOMPARE(s.context().fetchCount<StoredEntry>(FetchDescriptor(field("id") == addedThenDeletedID)), qint64(0));
        QCOMPARE(remoteHere(), remoteEntries);

        // Nothing secret or bodily reached the log.
        QVERIFY(!log.contains(server.token));
        QVERIFY(!log.contains(QString::fromLatin1(bodyMarker)));
        QVERIFY(!log.contains(noteMarker));
    }

private:
    // Pages 1 and 2 both carry the same break and day off (as the server holds them); page 3 on is
    // the real feed from its start.
    static void scriptSameRecordsTwice(FakeSyncServer &server)
    {
        const QString breakID = uuidUpper(QUuid::createUuid());
        const QString dayOffID = uuidUpper(QUuid::createUuid());
        server.serverUpsert(QStringLiteral("break"), {{"id", breakID},
                                                      {"spentDate", "2025-03-03"},
                                                      {"startedAt", "2025-03-03T12:00:00Z"},
                                                      {"endedAt", "2025-03-03T12:30:00Z"},
                                                      {"notes", QJsonValue::Null},
                                                      {"kind", "lunch"}});
        server.serverUpsert(QStringLiteral("dayOff"), {{"id", dayOffID}, {"date", "2025-03-04"}, {"secondsOff", 3600}});
        const auto feedForm = [&server](const QString &kind, const QString &id) {
            const auto stored = server.record(kind, id);
            QJsonObject body = stored->fields;
            body.insert("rev", stored->rev);
            body.insert("updatedAt", stored->updatedAt);
            return body;
        };
        const auto scripted = [&](const QString &cursor) {
            const QJsonObject body{{"clients", QJsonArray()},
                                   {"projects", QJsonArray()},
                                   {"tasks", QJsonArray()},
                                   {"entries", QJsonArray()},
                                   {"breaks", QJsonArray{feedForm(QStringLiteral("break"), breakID)}},
                                   {"daysOff", QJsonArray{feedForm(QStringLiteral("dayOff"), dayOffID)}},
                                   {"cursor", cursor},
                                   {"hasMore", true}};
            return FakeHttpServer::Reply::json(200, QJsonDocument(body).toJson(QJsonDocument::Compact));
        };
        // The fake's cursors are "rev:<n>" in base64: page 3 reads the whole feed.
        server.scriptNext(changesPath, scripted(QString::fromLatin1(QByteArray("page-1").toBase64())));
        server.scriptNext(changesPath, scripted(QString::fromLatin1(QByteArray("rev:0").toBase64())));
    }
};

TICKWELL_TEST(ServerPushFaultMatrixTest)
#include "ServerPushFaultMatrixTest.moc"
