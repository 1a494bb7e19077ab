/*
 * Drives FakeSyncServer mostly through the real SyncAPI client, so its revision rules, its change
 * feed and its scripted faults are checked as a client meets them. Pushes built by upsert and
 * deletion go out through the push helper, and what the reply says is then compared with what the
 * server holds. Each test body makes its own server, so revisions and faults start afresh and only
 * the network session is shared. A fault or switch has to be set before the request it is meant
 * for.
 */
#include "AwaitTask.h"
#include "FakeSyncServer.h"
#include "LogCapture.h"
#include "StoreFixture.h"
#include "TestRegistry.h"
#include "sync/server/SyncAPI.h"
#include "sync/server/SyncError.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTcpSocket>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// The mutation id comes from the record id alone, so each upsert of A is "client:A" whatever its
// name or base. Faults are aimed by that id. Without a baseRev the record is sent as one new to
// the server.
SyncMutation upsert(const QString &id, const QString &name, std::optional<qint64> baseRev = std::nullopt)
{
    return {QStringLiteral("client:") + id,
            QStringLiteral("client"),
            QStringLiteral("upsert"),
            baseRev,
            std::nullopt,
            QMap<QString, JSONValue>{
                {"id", JSONValue::string(id)}, {"name", JSONValue::string(name)}, {"code", JSONValue::null()}}};
}

// Unlike an upsert, a deletion names its record in a field of its own and carries no data. The
// kind is part of the mutation id, so deletions of the same id in two kinds stay apart.
SyncMutation deletion(const QString &id, std::optional<qint64> baseRev, const QString &kind = QStringLiteral("client"))
{
    return {QStringLiteral("delete:") + kind + QLatin1Char(':') + id,
            kind,
            QStringLiteral("delete"),
            baseRev,
            id,
            std::nullopt};
}

// The feed records of one kind in a page, as (id, is a tombstone).
QList<QPair<QString, bool>> feedRecords(const ChangesResponse &page, const QString &kind)
{
    QList<QPair<QString, bool>> found;
    const auto take = [&found](const auto &records) {
        for (const auto &record : records)
            found.append({record.id, record.deletedAt.has_value()});
    };
    // Pass one of the six kinds as spelled here: dayOff has no comparison of its own and is read
    // by the last branch.
    if (kind == QLatin1String("client"))
        take(page.clients);
    else if (kind == QLatin1String("project"))
        take(page.projects);
    else if (kind == QLatin1String("task"))
        take(page.tasks);
    else if (kind == QLatin1String("entry"))
        take(page.entries);
    else if (kind == QLatin1String("break"))
        take(page.breaks);
    else
        take(page.daysOff);
    return found;
}

} // namespace

class FakeSyncServerTest : public QObject
{
    Q_OBJECT

private:
    // A member, so it outlives the SyncAPI objects in the tests, which are handed a pointer to it.
    QNetworkAccessManager m_session;

    // Calls that name no device count as coming from the same one, which is what makes a second
    // identical push a repeat.
    PushResponse push(FakeSyncServer &server, QList<SyncMutation> mutations, const QString &device = "device-1")
    {
        const SyncAPI api(server.baseURL(), server.token, &m_session, 300ms);
        return awaitTask(api.push({device, std::move(mutations)}));
    }

private slots:
    void appliesOnTheBaseRevisionAndRejectsOthers()
    {
        FakeSyncServer server;
        // With replay on, the later upserts of A could be taken for repeats of the first; off,
        // each is judged by its base revision.
        server.replay = false;
        PushResponse reply = push(server, {upsert("A", "Acme")});
        QCOMPARE(reply.results.at(0).status, "applied");
        QCOMPARE(reply.results.at(0).rev, std::optional<qint64>(1));
        QVERIFY(reply.results.at(0).updatedAt.has_value());

        // Judged in order, each on what the one before left: A is at 1, so the upsert without a
        // base fails, the one on base 1 makes it 2, and B on base 4 fails as the server has no B.
        reply = push(server, {upsert("A", "Acme 2"), upsert("A", "Acme 3", 1), upsert("B", "Bee", 4)});
        QCOMPARE(reply.results.at(0).status, "rejected"); // base 0, record at 1
        QCOMPARE(reply.results.at(0).message, std::optional<QString>("conflict"));
        QCOMPARE(reply.results.at(1).rev, std::optional<qint64>(2));
        QCOMPARE(reply.results.at(2).status, "rejected"); // never had B
        QCOMPARE(server.record("client", "A")->fields.value("name").toString(), "Acme 3");

        reply = push(server, {deletion("A", 2)});
        QCOMPARE(reply.results.at(0).rev, std::optional<qint64>(3));
        QVERIFY(server.record("client", "A")->deleted);
        QCOMPARE(server.recordCount("client"), 0);
        // A tombstone keeps its revision: a stale upsert cannot bring it back.
        QCOMPARE(push(server, {upsert("A", "Back", 2)}).results.at(0).status, "rejected");
    }

    void replayAnswersARepeatWithItsResult_data()
    {
        // The second push has no base while A is at 1, so it can only be "applied" from the
        // remembered result; judged afresh it is rejected.
        QTest::addColumn<bool>("replay");
        QTest::addColumn<QString>("second");
        QTest::newRow("on") << true << "applied";
        QTest::newRow("off") << false << "rejected";
    }
    void replayAnswersARepeatWithItsResult()
    {
        QFETCH(bool, replay);
        FakeSyncServer server;
        server.replay = replay;
        const PushResult first = push(server, {upsert("A", "Acme")}).results.at(0);
        const PushResult again = push(server, {upsert("A", "Acme")}).results.at(0);
        QTEST(again.status, "second");
        if (replay)
            QCOMPARE(again, first);
        QCOMPARE(server.revision(), 1);
        // Another device's identical mutation is not a repeat.
        QCOMPARE(push(server, {upsert("A", "Acme")}, "device-2").results.at(0).status, "rejected");
    }

    void feedPagesAboveTheCursor()
    {
        FakeSyncServer server;
        server.pageSize = 2;
        for (const char *id : {"A", "B", "C"})
            server.serverUpsert("client", {{"id", id}, {"name", id}});
        server.serverDelete("client", "B");
        const SyncAPI api(server.baseURL(), server.token, &m_session, 300ms);

        const ChangesResponse first = awaitTask(api.changes(std::nullopt));
        QCOMPARE(first.clients.size(), 2); // A and C; B moved above them with its deletion
        QVERIFY(first.hasMore);
        const ChangesResponse second = awaitTask(api.changes(first.cursor));
        QCOMPARE(second.clients.size(), 1);
        QVERIFY(second.clients.at(0).deletedAt.has_value());
        QVERIFY(!second.hasMore);
        QCOMPARE(awaitTask(api.changes(second.cursor)).clients.size(), 0);

        // From here the server hands back the cursor it was asked with, a feed that makes no
        // headway.
        server.repeatCursor = true;
        QCOMPARE(awaitTask(api.changes(first.cursor)).cursor, first.cursor);
    }

    void deletionsOfUnheldRecordsReadAsTombstones_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind : {"client", "project", "task", "entry", "break", "dayOff"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void deletionsOfUnheldRecordsReadAsTombstones()
    {
        QFETCH(QString, kind);
        FakeSyncServer server;
        // Neither A nor B was ever stored: A's deletion comes from a push without a base, B's from
        // the server itself. Both still have to appear in the feed.
        QCOMPARE(push(server, {deletion("A", std::nullopt, kind)}).results.at(0).status, "applied");
        server.serverDelete(kind, "B");

        LogCapture log;
        const SyncAPI api(server.baseURL(), server.token, &m_session, 300ms);
        const ChangesResponse page = awaitTask(api.changes(std::nullopt));
        QCOMPARE(feedRecords(page, kind), (QList<QPair<QString, bool>>{{"A", true}, {"B", true}}));
        QVERIFY2(!log.contains("Dropped"), qPrintable(log.allText()));

        server.notFoundForUnheldDeletions = true;
        const PushResult refused = push(server, {deletion("C", std::nullopt, kind)}).results.at(0);
        QCOMPARE(refused.status, "rejected");
        QCOMPARE(refused.message, std::optional<QString>("not found"));
        QVERIFY(!server.record(kind, "C"));
    }

    void checksTheToken()
    {
        FakeSyncServer server;
        const SyncAPI api(server.baseURL(), QStringLiteral("wrong"), &m_session, 300ms);
        QCOMPARE(awaitError<SyncError>(api.me()).status(), 401);
        const SyncAPI right(server.baseURL(), server.token, &m_session, 300ms);
        QCOMPARE(awaitTask(right.me()).organization.name, server.orgName);
    }

    void faultsAreConsumed()
    {
        FakeSyncServer server;
        // Used up by the first request to this path, so the second me() gets the ordinary answer.
        server.scriptNext("v1/me", FakeHttpServer::Reply::json(503, "{}"));
        const SyncAPI api(server.baseURL(), server.token, &m_session, 300ms);
        QCOMPARE(awaitError<SyncError>(api.me()).status(), 503);
        QCOMPARE(awaitTask(api.me()).role, server.role);

        // Aimed by mutation id. No value leaves A out of the reply, so B's result moves to
        // position 0 and is told by its clientMutationId; an object is sent as the result. Neither
        // mutation is applied.
        server.overrideResult("client:A", std::nullopt);
        server.overrideResult("client:B", QJsonObject{{"status", "skipped"}});
        const PushResponse reply = push(server, {upsert("A", "Acme"), upsert("B", "Bee")});
        QCOMPARE(reply.results.size(), 1);
        QCOMPARE(reply.results.at(0).clientMutationId, std::optional<QString>("client:B"));
        QCOMPARE(reply.results.at(0).status, "skipped");
        QCOMPARE(server.recordCount("client"), 0);

        // The push is applied but not answered, so the client gives up after 200 ms while the
        // record exists. That A is stored now also shows that its override above was spent.
        server.applyThenHangNext();
        const SyncAPI impatient(server.baseURL(), server.token, &m_session, 200ms);
        QVERIFY_THROWS_EXCEPTION(AppError, awaitTask(impatient.push({"device-1", {upsert("A", "Acme")}})));
        QCOMPARE(server.recordCount("client"), 1);
    }

    // A lost answer ends the request at once, however long the client would wait, also when the
    // network stack repeats the push by itself; the push is applied once and the next is answered.
    void aLostAnswerDropsTheConnectionAfterApplying()
    {
        FakeSyncServer server;
        const SyncAPI api(server.baseURL(), server.token, &m_session, 30s);
        // Leaves a connection the push can reuse, the case in which the network stack may repeat a
        // request by itself.
        QCOMPARE(awaitTask(api.me()).role, server.role);
        server.applyThenLoseAnswerNext();
        QElapsedTimer clock;
        clock.start();
        QVERIFY_THROWS_EXCEPTION(AppError, awaitTask(api.push({"device-1", {upsert("A", "Acme")}})));
        // Well below the 30 s timeout, so the error came from the dropped connection and not from
        // waiting.
        QVERIFY(clock.elapsed() < 10000);
        QCOMPARE(server.recordCount("client"), 1);
        // Sent without a base though the server holds A, so "applied" can only be the remembered
        // result.
        QCOMPARE(push(server, {upsert("A", "Acme")}).results.at(0).status, "applied");
    }

    // A push sent by a client that gave up on it before the server came to read it (a short timeout
    // on a loaded machine) is taken when the server is asked to, under the fault set for it, with no
    // turn of the event loop: a fault cleared after that no longer changes what it did.
    void takesARequestItsClientGaveUpOn_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("applied") << false;
        QTest::newRow("refused by the fault set for it") << true;
    }
    void takesARequestItsClientGaveUpOn()
    {
        QFETCH(bool, refused);
        FakeSyncServer server;
        if (refused)
            server.overrideResult("client:A", QJsonObject{{"status", "rejected"}, {"message", "refused"}});
        const QByteArray body = R"({"deviceId":"device-1","mutations":[{"clientMutationId":"client:A",)"
                                R"("type":"client","op":"upsert","data":{"id":"A","name":"Acme","code":null}}]})";
        // A raw socket, because its waitFor calls send the request without running the event loop,
        // so the request is still unread when the client disconnects.
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, server.http().port());
        QVERIFY(client.waitForConnected(5000));
        client.write("POST /api/v1/sync/push HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer "
                     + server.token.toUtf8() + "\r\nContent-Type: application/json\r\nContent-Length: "
                     + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        QVERIFY(client.waitForBytesWritten(5000));
        client.disconnectFromHost();

        // The order matters: with the fault cleared first, the refused row would be applied and
        // leave one client instead of none.
        server.takeArrivedRequests();
        server.clearFaults();
        QCOMPARE(server.requestsTo("v1/sync/push").size(), 1);
        QCOMPARE(server.recordCount("client"), refused ? 0 : 1);
    }

    void differencesCompareBothSides()
    {
        FakeSyncServer server;
        StoreFixture store;
        const auto local = store.client(QStringLiteral("Acme"));
        QCOMPARE(server.differences(store.context).size(), 1); // missing on the server
        // Upper case without braces is the form in which the server's id matches the local record.
        const QString id = local->id().toString(QUuid::WithoutBraces).toUpper();
        server.serverUpsert("client", {{"id", id}, {"name", "Acme"}, {"code", QJsonValue::Null}});
        QCOMPARE(server.differences(store.context), QStringList());
        local->setName(QStringLiteral("Acme Ltd"));
        QCOMPARE(server.differences(store.context).size(), 1);
        server.serverUpsert("task", {{"id", "T"}, {"name", "x"}});
        QVERIFY(server.differences(store.context).last().contains("missing locally"));
    }
};

// The class has Q_OBJECT in a .cpp file, so the moc output has to be included after it.
TICKWELL_TEST(FakeSyncServerTest)
#include "FakeSyncServerTest.moc"
