/*
 * Holds the Harvest client and an in-process imitation of the service to the same behaviour in
 * payloads, paging, filters, writes, locks, faults and lost answers. Before each case init builds
 * a new server and then a client from it, so entries, recorded requests and queued faults do not
 * carry over, while the network manager is shared by the cases. A case typically seeds entries,
 * sets a mode or a fault on the server and awaits a client call. It then checks the decoded
 * result, the status caught by statusOf or the server's own record.
 */
#include "AwaitTask.h"
#include "FakeHarvestServer.h"
#include "TestRegistry.h"
#include "net/JsonDecodingError.h"
#include "net/NetworkError.h"
#include "sync/harvest/HarvestAPI.h"
#include "sync/harvest/HarvestAPIError.h"
#include "sync/harvest/HarvestCompany.h"
#include "sync/harvest/HarvestPendingChanges.h"
#include "sync/harvest/HarvestTimeEntriesPage.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QTcpSocket>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Every entry of a listing, following links.next through the client's own checks.
QList<HarvestTimeEntry> listAll(const HarvestAPI &api, const FakeHarvestServer &server,
                                const QMap<QString, QString> &query, int *pages = nullptr)
{
    QList<HarvestTimeEntry> all;
    QSet<QUrl> visited;
    // The caller's query goes into the first URL only. Later URLs are taken from the server's
    // links, which have to carry the filters along.
    QUrl url = api.makeURL(QStringLiteral("time_entries"), query);
    // The first URL counts as visited from the start, so a link back to it is refused by
    // nextPageURL instead of looping for ever.
    visited.insert(url);
    for (int page = 1;; ++page) {
        const QByteArray body = awaitTask(api.send(url, "GET", server.token, server.accountID, std::nullopt, true));
        const HarvestTimeEntriesPage decoded = HarvestTimeEntriesPage::decode(body);
        all += decoded.timeEntries;
        // Updated in each round rather than at the end, so the count is also right when a later
        // page throws.
        if (pages)
            *pages = page;
        if (!decoded.links.next)
            return all;
        url = api.nextPageURL(*decoded.links.next, visited);
    }
}

// Gives the HTTP status of the HarvestAPIError that the call throws, or 0 when it returns
// normally. Exceptions of other types pass through to the caller.
int statusOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const HarvestAPIError &error) {
        return error.status();
    }
    return 0;
}

} // namespace

// The fake Harvest server against the real client.
class FakeHarvestServerTest : public QObject
{
    Q_OBJECT

private:
    // Declared before the client that is given its address, so it is destroyed after it.
    QNetworkAccessManager m_session;
    std::unique_ptr<FakeHarvestServer> m_server;
    // Optional because the client can be made only once a server exists; emplace in init replaces
    // the client of the case before.
    std::optional<HarvestAPI> m_api;

    FakeHarvestServer &server() { return *m_server; }
    const HarvestAPI &api() { return *m_api; }
    // Seeds an entry directly in the server, without a request, and returns its id. Project 10 and
    // task 20 are the pair that init assigns.
    qint64 add(const QString &day, const std::optional<QString> &start = QStringLiteral("9:00am"),
               const std::optional<QString> &end = QStringLiteral("10:00am"))
    {
        return server().addEntry(server().entry(10, 20, day, start, end, QStringLiteral("Notes")));
    }

private slots:
    void init()
    {
        m_server = std::make_unique<FakeHarvestServer>();
        m_server->addAssignment(10, QStringLiteral("Website"), 20, QStringLiteral("Design"));
        m_api.emplace(m_server->makeAPI(&m_session));
    }

    void documentedPayloadsDecode()
    {
        // With a second user present, the id 7001 checked below shows that the call picks the
        // owner of the token and not just some user.
        server().otherUsers.append({7002, "Grace", "Hopper", "grace@example.com", std::nullopt});
        const auto accounts = awaitTask(api().fetchAccounts(server().token));
        QCOMPARE(accounts.accounts.size(), 1);
        const HarvestUser me = awaitTask(api().fetchCurrentUser(server().accountID, server().token));
        QCOMPARE(me.id, 7001);
        QCOMPARE(me.timezone, QStringLiteral("Europe/Berlin"));
        const auto assignments = awaitTask(api().fetchProjectAssignments(server().accountID, server().token));
        QCOMPARE(assignments.size(), 1);
        QCOMPARE(assignments.front().taskAssignments.front().task.id, 20);
        server().wantsTimestampTimers = false;
        // Fetched as raw bytes, so that the same payload can be decoded by the client's type and
        // also read as plain JSON for the clock.
        const QByteArray company = awaitTask(
            api().send(api().makeURL("company"), "GET", server().token, server().accountID, std::nullopt, true));
        QVERIFY(!HarvestCompany::decode(company).wantsTimestampTimers);
        QCOMPARE(QJsonDocument::fromJson(company).object().value("clock").toString(), QStringLiteral("12h"));

        // This is 2^53 + 1, the first whole number that a double cannot hold; it would become
        // 9007199254740992. The id survives only if neither the server's JSON nor the client's
        // decoding passes it through a double.
        const qint64 big = 9007199254740993LL;
        server().nextEntryID = big;
        const qint64 id = add("2025-03-10");
        QCOMPARE(id, big);
        const HarvestTimeEntry entry = awaitTask(api().fetchTimeEntry(id, server().accountID, server().token));
        QCOMPARE(entry.id, big);
        QCOMPARE(entry.startedTime, QStringLiteral("9:00am"));
        // The default times of add, 9:00am to 10:00am, make one hour.
        QCOMPARE(entry.hours, 1.0);
        QVERIFY(!entry.externalReference && !entry.invoice && !entry.timerStartedAt);
        // Looked up in the server's own entry instead of the decoded one. The key doubles as the
        // failure message, so a failing run names the one that is absent.
        for (const char *key : {"user_assignment", "task_assignment", "rounded_hours", "is_closed", "budgeted",
                                "locked_reason", "cost_rate"})
            QVERIFY2(server().entryWithID(id)->contains(QLatin1String(key)), key);
    }

    void listsInBothPagingForms_data()
    {
        QTest::addColumn<FakeHarvestServer::Paging>("paging");
        QTest::newRow("page") << FakeHarvestServer::Paging::page;
        QTest::newRow("cursor") << FakeHarvestServer::Paging::cursor;
    }
    void listsInBothPagingForms()
    {
        QFETCH(FakeHarvestServer::Paging, paging);
        server().paging = paging;
        // The server's cap wins over the 2000 asked for below, so five entries come as pages of 2,
        // 2 and 1, which makes three requests.
        server().maxPageSize = 2;
        for (int day = 1; day <= 5; ++day)
            add(QStringLiteral("2025-03-%1").arg(day, 2, 10, QLatin1Char('0')));
        int pages = 0;
        const auto all = listAll(api(), server(), {{"per_page", "2000"}}, &pages);
        QCOMPARE(all.size(), 5);
        QCOMPARE(pages, 3);
        // The entries were added from the first to the fifth, so the fifth in front means that the
        // newest day is listed first.
        QCOMPARE(all.front().spentDate, QStringLiteral("2025-03-05"));
        const auto body = awaitTask(
            api().send(api().makeURL("time_entries"), "GET", server().token, server().accountID, std::nullopt, true));
        // The total covers the whole listing and not just this page, which holds at most 2 of the
        // 5 entries.
        QCOMPARE(HarvestTimeEntriesPage::decode(body).totalEntries, 5);
    }

    void filtersTheList_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("count");
        // The counts follow from the four entries made in filtersTheList, dated 9 to 12 March,
        // with the one of the 11th moved to user 7002. Both date bounds are inclusive: from the
        // 11th leaves the 11th and 12th, to the 10th leaves the 9th and 10th.
        QTest::newRow("user") << "user_id"
                              << "7001" << 3;
        QTest::newRow("other user") << "user_id"
                                    << "7002" << 1;
        QTest::newRow("from") << "from"
                              << "2025-03-11" << 2;
        QTest::newRow("to") << "to"
                            << "2025-03-10" << 2;
        QTest::newRow("updated since") << "updated_since"
                                       << "2025-03-10T13:00:00Z" << 1;
        QTest::newRow("reference") << "external_reference_id"
                                   << "ref-1" << 1;
    }
    void filtersTheList()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(int, count);
        add("2025-03-10");
        add("2025-03-09");
        const qint64 moved = add("2025-03-11");
        const qint64 referenced = add("2025-03-12");
        server().moveEntryToUser(moved, {7002, "Grace", "Hopper", "g@x", std::nullopt});
        // The clock moves on before the edit, so only the edited entry is stamped 13:00, an hour
        // after the others. The updated_since row asks for exactly 13:00 and finds it, so that
        // bound is inclusive too.
        server().now = server().now.addSecs(3600);
        server().editEntry(referenced,
                           {{"external_reference",
                             QJsonObject{{"id", "ref-1"}, {"group_id", "tevra-time-entry"}, {"account_id", "a"}}}});
        QCOMPARE(listAll(api(), server(), {{name, value}}).size(), count);
    }

    void writesChangeOnlyWhatIsSent()
    {
        HarvestTimeEntryWrite write;
        write.projectId = 10;
        write.taskId = 20;
        write.spentDate = QStringLiteral("2025-03-10");
        // A start without an end makes a running timer, which the checks on isRunning and
        // endedTime rely on.
        write.startedTime = QStringLiteral("9:05am");
        write.notes = QStringLiteral("Running");
        write.externalReference = HarvestExternalReference{"local", "tevra-time-entry", "profile", std::nullopt};
        const HarvestTimeEntry created = awaitTask(api().createTimeEntry(write, server().accountID, server().token));
        QVERIFY(created.isRunning);
        QVERIFY(!created.endedTime);
        QCOMPARE(created.externalReference->id, QStringLiteral("local"));
        QCOMPARE(server().requestsMatching("POST", "/v2/time_entries").size(), 1);

        // One minute on the server's clock makes the update visible in updatedAt, which reads
        // 12:01 after the patch.
        server().now = server().now.addSecs(60);
        // Only the end time is sent. From 9:05am to 10:35am is 90 minutes, so hours becomes 1.5,
        // while the notes, which the patch leaves unset, stay as they were.
        HarvestTimeEntryPatch stop;
        stop.endedTime = QStringLiteral("10:35am");
        const HarvestTimeEntry stopped =
            awaitTask(api().updateTimeEntry(created.id, stop, server().accountID, server().token));
        QVERIFY(!stopped.isRunning);
        QCOMPARE(stopped.hours, 1.5);
        QCOMPARE(stopped.notes, QStringLiteral("Running"));
        QCOMPARE(stopped.updatedAt, QStringLiteral("2025-03-10T12:01:00Z"));

        awaitTask(api().deleteTimeEntry(created.id, server().accountID, server().token));
        QCOMPARE(statusOf([&] { awaitTask(api().fetchTimeEntry(created.id, server().accountID, server().token)); }),
                 404);
        // Deleting twice is an error and not a silent success, so a caller that repeats a delete
        // has to expect 404.
        QCOMPARE(statusOf([&] { awaitTask(api().deleteTimeEntry(created.id, server().accountID, server().token)); }),
                 404);
    }

    void lockedEntriesRefuseChanges()
    {
        const qint64 id = add("2025-03-10");
        // Approval locks the entry against writes only: the patch gets 403, while the fetch after
        // it still works and shows the lock.
        server().approveEntry(id);
        HarvestTimeEntryPatch patch;
        patch.notes = QStringLiteral("x");
        QCOMPARE(statusOf([&] { awaitTask(api().updateTimeEntry(id, patch, server().accountID, server().token)); }),
                 403);
        const HarvestTimeEntry entry = awaitTask(api().fetchTimeEntry(id, server().accountID, server().token));
        QVERIFY(entry.isLocked);
        QCOMPARE(entry.approvalStatus, QStringLiteral("approved"));
        server().invoiceEntry(id, 55, QStringLiteral("INV-1"));
        QCOMPARE(awaitTask(api().fetchTimeEntry(id, server().accountID, server().token)).invoice->number,
                 QStringLiteral("INV-1"));
    }

    void faultsPerMethodAndPath_data()
    {
        QTest::addColumn<FakeHttpServer::Reply>("reply");
        QTest::addColumn<int>("status");
        QTest::newRow("401") << FakeHarvestServer::unauthorized() << 401;
        QTest::newRow("403") << FakeHarvestServer::forbidden() << 403;
        QTest::newRow("404") << FakeHarvestServer::notFound() << 404;
        QTest::newRow("422") << FakeHarvestServer::unprocessable("Spent date is invalid") << 422;
        QTest::newRow("500") << FakeHarvestServer::serverError(500) << 500;
        QTest::newRow("502") << FakeHarvestServer::serverError(502) << 502;
        QTest::newRow("503") << FakeHarvestServer::serverError(503) << 503;
    }
    void faultsPerMethodAndPath()
    {
        QFETCH(FakeHttpServer::Reply, reply);
        QFETCH(int, status);
        const qint64 id = add("2025-03-10");
        // The star matches whatever id the entry was given. Seeding through add uses no request,
        // so the queued fault is still there for the fetch.
        server().failNext("GET", "/v2/time_entries/*", reply);
        QCOMPARE(statusOf([&] { awaitTask(api().fetchTimeEntry(id, server().accountID, server().token)); }), status);
        // Once only, and only for that method.
        QCOMPARE(awaitTask(api().fetchTimeEntry(id, server().accountID, server().token)).id, id);
    }

    void throttledRequestsRetryOnceAfterTheWait()
    {
        const qint64 id = add("2025-03-10");
        // The first try uses up the single 429 and the retry gets the real entry. The 7 seconds
        // that the reply asks for are read back from the server's sleeps.
        server().failNext("GET", "/v2/time_entries/*", FakeHarvestServer::tooManyRequests(7));
        QCOMPARE(awaitTask(api().fetchTimeEntry(id, server().accountID, server().token)).id, id);
        QCOMPARE(server().sleeps, QList<double>{7});
        // Queued twice, the fault meets both the first try and the retry. The client retries once
        // only, so this time the 429 reaches the caller.
        server().failNext("GET", "/v2/time_entries/*", FakeHarvestServer::tooManyRequests(7), 2);
        QCOMPARE(statusOf([&] { awaitTask(api().fetchTimeEntry(id, server().accountID, server().token)); }), 429);
    }

    void refusesWrongTokensMissingUserAgentsAndBadPageSizes()
    {
        const qint64 id = add("2025-03-10");
        QCOMPARE(statusOf([&] { awaitTask(api().fetchTimeEntry(id, server().accountID, "wrong")); }), 401);
        // A valid token does not help with an account id that is not its own: the answer is the
        // same 401 as for a wrong token.
        QCOMPARE(statusOf([&] { awaitTask(api().fetchTimeEntry(id, server().accountID + 1, server().token)); }), 401);
        // Qt always sends a User-Agent of its own: a bare socket asks without one.
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, server().http().port());
        QVERIFY(socket.waitForConnected());
        // The empty line at the end closes the header block; without it the server would keep
        // waiting for more headers.
        socket.write("GET /v2/users/me HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + server().token.toUtf8()
                     + "\r\nHarvest-Account-Id: 4242\r\n\r\n");
        // QTRY_VERIFY runs the event loop between its tries. The comma expression waits up to 50
        // ms for data and then looks again at what has arrived.
        QTRY_VERIFY(socket.bytesAvailable() > 0 || (socket.waitForReadyRead(50), socket.bytesAvailable() > 0));
        QVERIFY(socket.readAll().startsWith("HTTP/1.1 400"));
        // The paging case shows that 2000 is accepted, so 2001 is the first size over the limit,
        // and 0 falls below the lower end.
        QCOMPARE(statusOf([&] { listAll(api(), server(), {{"per_page", "2001"}}); }), 422);
        QCOMPARE(statusOf([&] { listAll(api(), server(), {{"per_page", "0"}}); }), 422);
    }

    void badJsonFailsTheDecode()
    {
        const qint64 id = add("2025-03-10");
        // The status is 200 and only the JSON breaks off, so the error has to come from decoding
        // and not from the status check.
        server().failNext("GET", "/v2/time_entries/*", FakeHttpServer::Reply::json(200, "{\"id\":"));
        QVERIFY_THROWS_EXCEPTION(JsonDecodingError,
                                 awaitTask(api().fetchTimeEntry(id, server().accountID, server().token)));
    }

    void hangsTimeOutAndDropsLoseTheAnswerNotTheWrite()
    {
        const qint64 id = add("2025-03-10");
        // The short timeout is set on a copy, so m_api keeps its own for the create further down.
        HarvestAPI impatient = *m_api;
        impatient.setTimeout(200ms);
        server().failNext("GET", "/v2/time_entries/*", FakeHttpServer::Reply::hang());
        QVERIFY_THROWS_EXCEPTION(NetworkError,
                                 awaitTask(impatient.fetchTimeEntry(id, server().accountID, server().token)));

        // A create that Harvest applied and whose answer is lost: the client reports the loss and
        // does not let the network stack send the create again.
        server().dropAfterApplying("POST", "/v2/time_entries");
        HarvestTimeEntryWrite write;
        write.projectId = 10;
        write.taskId = 20;
        write.spentDate = QStringLiteral("2025-03-10");
        const auto lost = awaitError<NetworkError>(api().createTimeEntry(write, server().accountID, server().token));
        QVERIFY(isOfflineError(lost));
        QCOMPARE(server().requestsMatching("POST", "/v2/time_entries").size(), 1);
        // One entry was added at the start and one comes from the create whose answer was lost,
        // which proves that the write was applied before the connection dropped.
        QCOMPARE(server().entries().size(), 2);
    }

    void aHookSeesEachRequestBeforeItsAnswer()
    {
        QStringList seen;
        // Set before the call, since the hook runs when a request arrives. Method and path are
        // joined by a blank to give one string for each request.
        server().onArrival = [&](const FakeHttpServer::Request &request) {
            seen << request.method + ' ' + request.path;
        };
        awaitTask(api().fetchCurrentUser(server().accountID, server().token));
        QCOMPARE(seen, QStringList{"GET /v2/users/me"});
        QCOMPARE(server().requests().size(), 1);
    }
};

TICKWELL_TEST(FakeHarvestServerTest)
#include "FakeHarvestServerTest.moc"
