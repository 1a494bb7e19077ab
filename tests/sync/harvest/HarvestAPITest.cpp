/*
 * Drives HarvestAPI against scripted local HTTP servers and checks both what it sends and what it
 * makes of the answers: headers, paging links, throttling, error texts, redirects, timeouts,
 * cancellation and logs. Before each case init puts a new server and an empty list of waits in
 * place. A case then scripts replies, usually takes a client from makeAPI, awaits the call and
 * looks at the result or error, the recorded requests, the waits or the log. makeAPI reads the
 * server's URLs and hands over the current recorder, so it works only after init.
 */
#include "AwaitTask.h"
#include "FakeHttpServer.h"
#include "LogCapture.h"
#include "TestRegistry.h"
#include "net/JsonDecodingError.h"
#include "net/NetworkError.h"
#include "net/TaskCancellation.h"
#include "platform/LocalizedText.h"
#include "prefs/BundleInfo.h"
#include "sync/harvest/HarvestAPI.h"
#include "sync/harvest/HarvestAPIError.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTest>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

// The log case searches the captured text for this value, so it has to be one that would not turn
// up there by chance.
const QString token = QStringLiteral("hv-PERSONAL-TOKEN-31337");
// At 2^53 + 1 a passage through a double would round the id to 9007199254740992, and the header
// checks would notice.
const qint64 accountID = 9007199254740993;

// The last name is empty on purpose: the display name then has to be "Ada", without a trailing
// blank.
const QByteArray userBody = R"({"id":7,"first_name":"Ada","last_name":"","email":"a@x"})";
const QByteArray entryBody =
    R"({"id":42,"spent_date":"2024-03-01","user":{"id":7,"name":"Ada"},"client":{"id":2,"name":"C"},)"
    R"("project":{"id":3,"name":"P"},"task":{"id":4,"name":"T"},"hours":1.0,"is_locked":false,)"
    R"("approval_status":"unsubmitted","is_running":false,"updated_at":"2024-03-01T10:00:00Z"})";

// Builds a page with a single assignment. The project id tells the pages apart, and the next link
// is a quoted URL or, on the last page, a JSON null.
QByteArray assignmentsPage(int projectID, const std::optional<QUrl> &next)
{
    const QByteArray nextJson = next ? "\"" + next->toEncoded() + "\"" : QByteArray("null");
    return R"({"project_assignments":[{"is_active":true,"client":{"id":1,"name":"C"},"project":{"id":)"
           + QByteArray::number(projectID) + R"(,"name":"P"},"task_assignments":[]}],"links":{"next":)" + nextJson
           + "}}";
}

// Collects the requested waits instead of waiting.
struct SleepRecorder {
    // Shared between the recorder and the functions it hands out, so the case can read the waits
    // that a client has written.
    std::shared_ptr<QList<double>> waits = std::make_shared<QList<double>>();
    HarvestAPI::Sleep sleep() const
    {
        // The lambda holds the list itself and not the recorder, so it stays valid when init
        // replaces m_sleeps.
        auto list = waits;
        return [list](double seconds, TaskCancellation *) -> QCoro::Task<> {
            list->append(seconds);
            // This is what makes the lambda a coroutine whose Task the client can await, although
            // the body itself waits for nothing.
            co_return;
        };
    }
};

} // namespace

class HarvestAPITest : public QObject
{
    Q_OBJECT

private:
    QNetworkAccessManager m_session;
    std::unique_ptr<FakeHttpServer> m_server;
    SleepRecorder m_sleeps;

    HarvestAPI makeAPI() const
    {
        // makeAPI is const and therefore sees the session as const, while the client takes a plain
        // pointer.
        HarvestAPI api(const_cast<QNetworkAccessManager *>(&m_session));
        // Both addresses have to be replaced. By default accounts and data live on different
        // hosts, and one left as it is would send a test to the real service.
        api.setAccountsURL(m_server->url("/api/v2/accounts"));
        api.setBaseURL(m_server->url("/v2"));
        api.setUserAgent("Tickwell (https://tickwell.app)");
        // Retries note their wait here instead of sleeping, so a case with a wait of 300 seconds
        // finishes at once.
        api.setSleep(m_sleeps.sleep());
        return api;
    }

private slots:
    void init()
    {
        m_server = std::make_unique<FakeHttpServer>();
        // Assigning a fresh recorder creates a new list, so the waits of an earlier case are not
        // counted again.
        m_sleeps = {};
    }

    void defaultsPointAtHarvest()
    {
        // Built without makeAPI, since that would overwrite the very defaults to be checked. No
        // request is sent.
        const HarvestAPI api(&m_session);
        QCOMPARE(api.accountsURL(), QUrl("https://id.getharvest.com/api/v2/accounts"));
        QCOMPARE(api.baseURL(), QUrl("https://api.harvestapp.com/v2"));
        QVERIFY(api.userAgent().startsWith(appDisplayName()));
    }

    void requestsCarryMethodPathQueryAndHeaders_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("hasAccount");
        QTest::addColumn<QByteArray>("body");
        // The accounts request is made before an account has been chosen, so it is the one row
        // without an account header.
        QTest::newRow("accounts") << "accounts" << QByteArray("GET") << "/api/v2/accounts"
                                  << "" << false << QByteArray();
        QTest::newRow("current user") << "user" << QByteArray("GET") << "/v2/users/me"
                                      << "" << true << QByteArray();
        QTest::newRow("assignments") << "assignments" << QByteArray("GET") << "/v2/users/me/project_assignments"
                                     << "per_page=2000" << true << QByteArray();
        // The largest qint64 has to appear in the path digit for digit. The scripted reply carries
        // id 42 whatever id was asked for, which is why the check in the case expects 42.
        QTest::newRow("fetch entry") << "fetch" << QByteArray("GET") << "/v2/time_entries/9223372036854775807"
                                     << "" << true << QByteArray();
        // Bodies are compared byte for byte. The keys stand in alphabetical order and unset
        // optional fields are left out, but empty notes are set and therefore sent as an empty
        // string.
        QTest::newRow("create") << "create" << QByteArray("POST") << "/v2/time_entries"
                                << "" << true
                                << QByteArray(R"({"notes":"","project_id":3,"spent_date":"2024-03-01","task_id":4})");
        QTest::newRow("update") << "update" << QByteArray("PATCH") << "/v2/time_entries/42"
                                << "" << true << QByteArray(R"({"notes":"new"})");
        QTest::newRow("delete") << "delete" << QByteArray("DELETE") << "/v2/time_entries/42"
                                << "" << true << QByteArray();
    }
    void requestsCarryMethodPathQueryAndHeaders()
    {
        QFETCH(QString, operation);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(bool, hasAccount);
        QFETCH(QByteArray, body);
        m_server->on("GET", "/api/v2/accounts",
                     FakeHttpServer::Reply::json(
                         200, "{\"user\":" + userBody + R"(,"accounts":[{"id":1,"name":"A","product":"harvest"}]})"));
        m_server->on("GET", "/v2/users/me", FakeHttpServer::Reply::json(200, userBody));
        m_server->on("GET", "/v2/users/me/project_assignments",
                     FakeHttpServer::Reply::json(200, assignmentsPage(1, std::nullopt)));
        // Answers the requests that have no script of their own, which here are the four time
        // entry calls.
        m_server->setFallback(FakeHttpServer::Reply::json(200, entryBody));
        const HarvestAPI api = makeAPI();
        HarvestTimeEntryPatch patch;
        patch.notes = "new";
        if (operation == "accounts")
            awaitTask(api.fetchAccounts(token));
        else if (operation == "user")
            QCOMPARE(awaitTask(api.fetchCurrentUser(accountID, token)).displayName(), QString("Ada"));
        else if (operation == "assignments")
            QCOMPARE(awaitTask(api.fetchProjectAssignments(accountID, token)).size(), 1);
        else if (operation == "fetch")
            QCOMPARE(awaitTask(api.fetchTimeEntry(std::numeric_limits<qint64>::max(), accountID, token)).id, 42);
        else if (operation == "create")
            awaitTask(api.createTimeEntry({3, 4, "2024-03-01", std::nullopt, std::nullopt, "", std::nullopt}, accountID,
                                          token));
        else if (operation == "update")
            awaitTask(api.updateTimeEntry(42, patch, accountID, token));
        else
            awaitTask(api.deleteTimeEntry(42, accountID, token));

        // With exactly one request recorded, first() below is the one under test, and no retry or
        // extra page can hide behind it.
        QCOMPARE(m_server->requests().size(), 1);
        const auto request = m_server->requests().first();
        QCOMPARE(request.method, method);
        QCOMPARE(request.path, path);
        QCOMPARE(request.sortedQuery(), query);
        QCOMPARE(request.header("Authorization"), "Bearer " + token.toUtf8());
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        QCOMPARE(request.header("User-Agent"), QByteArray("Tickwell (https://tickwell.app)"));
        QCOMPARE(request.hasHeader("Harvest-Account-Id"), hasAccount);
        if (hasAccount)
            QCOMPARE(request.header("Harvest-Account-Id"), QByteArray("9007199254740993"));
        // A request without a body must not announce a content type, so the header is tied to the
        // body column.
        QCOMPARE(request.hasHeader("Content-Type"), !body.isEmpty());
        QCOMPARE(request.body, body);
        if (!body.isEmpty())
            QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
    }

    void makeURLSortsAndEscapesQuery()
    {
        const HarvestAPI api = makeAPI();
        // The parameters go in unsorted and come out ordered by name. In the timestamp the colon
        // becomes %3A and the plus %2B; a bare plus would be read as a blank by servers that
        // decode queries as form data.
        const QUrl url = api.makeURL(
            "time_entries", {{"user_id", "7"}, {"per_page", "2000"}, {"updated_since", "2024-03-01T10:00:00+01:00"}});
        QCOMPARE(url.path(), QString("/v2/time_entries"));
        QCOMPARE(url.query(QUrl::FullyEncoded),
                 QString("per_page=2000&updated_since=2024-03-01T10%3A00%3A00%2B01%3A00&user_id=7"));
        QCOMPARE(api.makeURL("users/me").toString(), m_server->url("/v2/users/me").toString());
    }

    void pagesAreFollowedInOrder()
    {
        QUrl second = m_server->url("/v2/users/me/project_assignments");
        second.setQuery("page=2&per_page=2000");
        QUrl third = m_server->url("/v2/users/me/project_assignments");
        third.setQuery("page=3&per_page=2000");
        m_server->onRequest("GET", "/v2/users/me/project_assignments", [&](const FakeHttpServer::Request &request) {
            // The first request carries no page number, so an empty value means page 1. The links
            // then lead to 2 and 3, and the third page ends the chain with a null link.
            const QString page = request.query.queryItemValue("page");
            if (page.isEmpty())
                return FakeHttpServer::Reply::json(200, assignmentsPage(1, second));
            if (page == "2")
                return FakeHttpServer::Reply::json(200, assignmentsPage(2, third));
            return FakeHttpServer::Reply::json(200, assignmentsPage(3, std::nullopt));
        });
        LogCapture log;
        const auto assignments = awaitTask(makeAPI().fetchProjectAssignments(accountID, token));
        QCOMPARE(assignments.size(), 3);
        QCOMPARE(assignments[0].project.id, 1);
        QCOMPARE(assignments[2].project.id, 3);
        QCOMPARE(m_server->requests().size(), 3);
        // Pages are logged one by one as they are decoded, so the line says 1 and not the sum of
        // 3.
        QVERIFY(log.contains("Harvest API decoded 1 project assignments"));
        for (const auto &request : m_server->requests())
            QCOMPARE(request.header("Harvest-Account-Id"), QByteArray("9007199254740993"));
    }

    void badNextLinksAreRefused_data()
    {
        QTest::addColumn<QString>("next");
        QTest::addColumn<bool>("accepted");
        const QUrl base = QUrl("http://127.0.0.1:1234/v2");
        // A link is accepted when scheme, host and port equal those of the base, it has no user
        // info, and its path is the base path or lies below it. The row with /v2x/y shows that a
        // plain prefix test would not do, and the one with /v2/../admin that dot segments must not
        // lead out of the base.
        QTest::newRow("same base") << "http://127.0.0.1:1234/v2/users/me/project_assignments?page=2" << true;
        QTest::newRow("host in other case") << "http://127.0.0.1:1234/v2/x" << true;
        QTest::newRow("base path itself") << "http://127.0.0.1:1234/v2" << true;
        QTest::newRow("other scheme") << "https://127.0.0.1:1234/v2/x" << false;
        QTest::newRow("other host") << "http://127.0.0.2:1234/v2/x" << false;
        QTest::newRow("other port") << "http://127.0.0.1:1235/v2/x" << false;
        // Without a port, http means port 80, which differs from 1234.
        QTest::newRow("no port") << "http://127.0.0.1/v2/x" << false;
        QTest::newRow("user info") << "http://user:pw@127.0.0.1:1234/v2/x" << false;
        QTest::newRow("path only starts like base") << "http://127.0.0.1:1234/v2x/y" << false;
        QTest::newRow("dot segments leave base") << "http://127.0.0.1:1234/v2/../admin" << false;
        // Refused although it would resolve to a path below the base: a next link has to be
        // absolute.
        QTest::newRow("relative") << "/v2/x" << false;
        QTest::newRow("not a URL") << "http://[bad" << false;
    }
    void badNextLinksAreRefused()
    {
        QFETCH(QString, next);
        QFETCH(bool, accepted);
        HarvestAPI api = makeAPI();
        // The rows are written against this fixed base. Only the link check runs, so nothing has
        // to listen on that port.
        api.setBaseURL(QUrl("http://127.0.0.1:1234/v2"));
        QSet<QUrl> visited;
        if (accepted) {
            QCOMPARE(api.nextPageURL(next, visited), QUrl(next));
            // nextPageURL itself adds the accepted link to the set. That is what lets the second
            // call recognise it, so callers have to pass the same set for the whole listing.
            QVERIFY(visited.contains(QUrl(next)));
            // The same link twice would loop.
            QVERIFY_THROWS_EXCEPTION(HarvestAPIError, api.nextPageURL(next, visited));
        } else {
            // Caught by hand rather than with the throw macro, because the case and the text key
            // of the error are checked as well.
            try {
                api.nextPageURL(next, visited);
                QFAIL("link accepted");
            } catch (const HarvestAPIError &error) {
                QCOMPARE(error.errorCase(), HarvestAPIError::Case::badResponse);
                QCOMPARE(error.key(), QString("sync.harvest.error.invalid_response"));
            }
        }
    }

    void hostCaseDoesNotMatter()
    {
        HarvestAPI api = makeAPI();
        api.setBaseURL(QUrl("https://api.harvestapp.com/v2"));
        QSet<QUrl> visited;
        // Host names do not depend on case, and QUrl turns them into lower case when parsing, so
        // the link still belongs to the base.
        QCOMPARE(api.nextPageURL("https://API.HarvestApp.com/v2/x", visited).path(), QString("/v2/x"));
    }

    void pagingStopsAtRepeatedOrForeignLink_data()
    {
        QTest::addColumn<bool>("foreign");
        QTest::newRow("repeated first page") << false;
        QTest::newRow("link to another host") << true;
    }
    void pagingStopsAtRepeatedOrForeignLink()
    {
        QFETCH(bool, foreign);
        FakeHttpServer other;
        QUrl first = m_server->url("/v2/users/me/project_assignments");
        // Has to equal the client's first URL, query included. With a different query the link
        // would count as new and the page would be fetched again.
        first.setQuery("per_page=2000");
        const QUrl next = foreign ? other.url("/v2/users/me/project_assignments") : first;
        m_server->on("GET", "/v2/users/me/project_assignments",
                     FakeHttpServer::Reply::json(200, assignmentsPage(1, next)));
        // The other server would answer with a valid page. Its empty request list therefore shows
        // that the link was refused before anything, the token included, was sent there.
        other.on("GET", "/v2/users/me/project_assignments",
                 FakeHttpServer::Reply::json(200, assignmentsPage(2, std::nullopt)));
        const auto error = awaitError<HarvestAPIError>(makeAPI().fetchProjectAssignments(accountID, token));
        QCOMPARE(error.errorCase(), HarvestAPIError::Case::badResponse);
        QCOMPARE(m_server->requests().size(), 1);
        QVERIFY(other.requests().isEmpty());
    }

    void throttledReplyIsRetriedOnce_data()
    {
        QTest::addColumn<QByteArray>("retryAfter");
        QTest::addColumn<double>("wait");
        QTest::newRow("2") << QByteArray("2") << 2.0;
        // Zero is a usable value: it still goes through the sleep function and is recorded as a
        // wait of 0.0.
        QTest::newRow("0") << QByteArray("0") << 0.0;
        QTest::newRow("300") << QByteArray("300") << 300.0;
        QTest::newRow("fraction") << QByteArray("1.5") << 1.5;
    }
    void throttledReplyIsRetriedOnce()
    {
        QFETCH(QByteArray, retryAfter);
        QFETCH(double, wait);
        // The replies in the list are used up in order, so the first try gets the 429 and the
        // retry the user.
        m_server->on("GET", "/v2/users/me",
                     QList{FakeHttpServer::Reply::json(429, "{}").withHeader("Retry-After", retryAfter),
                           FakeHttpServer::Reply::json(200, userBody)});
        LogCapture log;
        QCOMPARE(awaitTask(makeAPI().fetchCurrentUser(accountID, token)).id, 7);
        QCOMPARE(*m_sleeps.waits, QList<double>{wait});
        QCOMPARE(m_server->requests().size(), 2);
        QCOMPARE(m_server->requests().at(1).header("Authorization"), "Bearer " + token.toUtf8());
        // The %f format prints six decimals, so a wait of 1.5 appears in the log as 1.500000.
        QVERIFY(log.contains(QString("Harvest API throttled GET 127.0.0.1/v2/users/me; retrying after %1 seconds")
                                 .arg(QString::asprintf("%f", wait))));
    }

    void secondThrottleFails()
    {
        // A reply given without a list is repeated, so the retry meets the same 429. One wait and
        // two requests then show that there is no third try.
        m_server->on("GET", "/v2/users/me",
                     FakeHttpServer::Reply::json(429, R"({"message":"slow down"})").withHeader("Retry-After", "1"));
        const auto error = awaitError<HarvestAPIError>(makeAPI().fetchCurrentUser(accountID, token));
        QCOMPARE(error.status(), 429);
        QCOMPARE(error.message(), std::optional<QString>("slow down"));
        QCOMPARE(m_sleeps.waits->size(), 1);
        QCOMPARE(m_server->requests().size(), 2);
    }

    void unusableRetryAfterFailsAtOnce_data()
    {
        QTest::addColumn<QByteArray>("retryAfter");
        // One second over the limit; 300 itself is still waited for in
        // throttledReplyIsRetriedOnce.
        QTest::newRow("301") << QByteArray("301");
        QTest::newRow("-1") << QByteArray("-1");
        QTest::newRow("HTTP date") << QByteArray("Wed, 21 Oct 2015 07:28:00 GMT");
        // An empty value stands for no header at all, because the case then skips withHeader.
        QTest::newRow("absent") << QByteArray();
    }
    void unusableRetryAfterFailsAtOnce()
    {
        QFETCH(QByteArray, retryAfter);
        auto reply = FakeHttpServer::Reply::json(429, "{}");
        if (!retryAfter.isEmpty())
            reply = reply.withHeader("Retry-After", retryAfter);
        m_server->on("GET", "/v2/users/me", reply);
        const auto error = awaitError<HarvestAPIError>(makeAPI().fetchCurrentUser(accountID, token));
        QCOMPARE(error.status(), 429);
        // Without a usable wait the client must neither sleep nor guess a delay: the 429 is
        // reported after the first request.
        QVERIFY(m_sleeps.waits->isEmpty());
        QCOMPARE(m_server->requests().size(), 1);
    }

    void retryAfterParsing_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<double>("seconds"); // -1: unusable
        // The whole value has to be one decimal number from 0 to 300. An exponent is fine, so 1e2
        // gives 100, but blanks, trailing text, nan and hex are not. The C function strtod would
        // take a leading blank, nan and 0x10, so its result alone would not be enough.
        QTest::newRow("integer") << QByteArray("2") << 2.0;
        QTest::newRow("fraction") << QByteArray("0.25") << 0.25;
        QTest::newRow("exponent") << QByteArray("1e2") << 100.0;
        QTest::newRow("limit") << QByteArray("300") << 300.0;
        QTest::newRow("over limit") << QByteArray("300.5") << -1.0;
        QTest::newRow("negative") << QByteArray("-1") << -1.0;
        QTest::newRow("leading blank") << QByteArray(" 2") << -1.0;
        QTest::newRow("leading tab") << QByteArray("\t2") << -1.0;
        QTest::newRow("trailing text") << QByteArray("2s") << -1.0;
        QTest::newRow("nan") << QByteArray("nan") << -1.0;
        QTest::newRow("hex") << QByteArray("0x10") << -1.0;
        QTest::newRow("empty") << QByteArray() << -1.0;
    }
    void retryAfterParsing()
    {
        QFETCH(QByteArray, value);
        QFETCH(double, seconds);
        const auto parsed = HarvestAPI::retryAfterSeconds(value);
        if (seconds < 0)
            QCOMPARE(parsed, std::nullopt);
        else
            QCOMPARE(parsed, std::optional<double>(seconds));
    }

    void errorReplies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("arguments");
        // A 401 has its own text, so the server's description is dropped and there are no
        // arguments.
        QTest::newRow("401 with message") << 401 << QByteArray(R"({"error":"invalid_token","error_description":"x"})")
                                          << "sync.harvest.error.rejected_token" << QStringList{};
        // A usable message switches to the http_body key and becomes the second argument after the
        // status. In the raw string \n is a JSON escape, so the decoded message ends in a blank
        // and a line break, both of which are trimmed.
        QTest::newRow("422 with message")
            << 422 << QByteArray(R"({"message":"  Project is archived \n"})") << "sync.harvest.error.http_body"
            << QStringList{"422", "Project is archived"};
        // HTML is not JSON and gives no message, so the text names the status only.
        QTest::newRow("500 without message")
            << 500 << QByteArray("<html>oops</html>") << "sync.harvest.error.http" << QStringList{"500"};
        QTest::newRow("404 empty") << 404 << QByteArray() << "sync.harvest.error.http" << QStringList{"404"};
    }
    void errorReplies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, key);
        QFETCH(QStringList, arguments);
        m_server->on("GET", "/v2/users/me", FakeHttpServer::Reply::json(status, body));
        const auto error = awaitError<HarvestAPIError>(makeAPI().fetchCurrentUser(accountID, token));
        QCOMPARE(error.errorCase(), HarvestAPIError::Case::http);
        QCOMPARE(error.status(), status);
        QCOMPARE(error.key(), key);
        QCOMPARE(error.arguments(), arguments);
        // A text equal to its key would mean that the user gets to see the bare key.
        QVERIFY(localizedText(key) != key);
    }

    void errorMessages_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message"); // empty: none
        QTest::newRow("error string") << QByteArray(R"({"error":"  bad token  "})") << "bad token";
        // The errors member is looked at before message, and within it the first usable string
        // wins, trimmed: " first " becomes "first" and "m" is not reached.
        QTest::newRow("errors array of objects")
            << QByteArray(R"({"errors":[{"message":" first "},{"message":"second"}],"message":"m"})") << "first";
        // The members are tried in key order and not as written: hours sorts before notes, so its
        // first entry "negative" wins.
        QTest::newRow("errors object of arrays")
            << QByteArray(R"({"errors":{"notes":["too long"],"hours":["negative","x"]}})") << "negative";
        QTest::newRow("errors empty falls back to message")
            << QByteArray(R"({"errors":[],"message":"fallback"})") << "fallback";
        QTest::newRow("blank message") << QByteArray(R"({"message":"   "})") << "";
        // Empty and blank strings are skipped, so the third element is the first that counts.
        QTest::newRow("top-level array") << QByteArray(R"(["", " ", "third"])") << "third";
        QTest::newRow("top-level string") << QByteArray(R"("plain")") << "plain";
        QTest::newRow("no known member") << QByteArray(R"({"detail":"x"})") << "";
        // Values other than text are not turned into strings. The errors array yields nothing, and
        // the search goes on to the error member.
        QTest::newRow("numbers and booleans") << QByteArray(R"({"errors":[1,true,null],"error":"e"})") << "e";
        // Inside an object the message member goes first, even though aaa sorts before it.
        QTest::newRow("object with message member only")
            << QByteArray(R"({"errors":{"message":["a"],"aaa":"b"}})") << "a";
        QTest::newRow("not JSON") << QByteArray("Internal error") << "";
        // Two values side by side are not one JSON document, so the body counts as unreadable and
        // gives no message.
        QTest::newRow("two values") << QByteArray(R"("a","b")") << "";
    }
    void errorMessages()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        const auto parsed = HarvestAPI::errorMessage(body);
        // An empty column can stand for no result because a blank message is reported as none and
        // not as an empty string.
        if (message.isEmpty())
            QCOMPARE(parsed, std::nullopt);
        else
            QCOMPARE(parsed, std::optional<QString>(message));
    }

    void accountsNeedAHarvestAccount_data()
    {
        QTest::addColumn<QByteArray>("accounts");
        QTest::addColumn<int>("count"); // -1: noAccounts
        // One account of the harvest product is enough, and the list is then returned whole. The
        // count of 2 includes the forecast account, so callers cannot take the entries for Harvest
        // accounts without looking at the product.
        QTest::newRow("mixed products") << QByteArray(
            R"([{"id":1,"name":"A","product":"harvest"},{"id":2,"name":"B","product":"forecast"}])")
                                        << 2;
        QTest::newRow("other product only") << QByteArray(R"([{"id":2,"name":"B","product":"forecast"}])") << -1;
        // The product name is compared with case, so "Harvest" does not count as "harvest".
        QTest::newRow("capitalised product") << QByteArray(R"([{"id":2,"name":"B","product":"Harvest"}])") << -1;
        QTest::newRow("none") << QByteArray("[]") << -1;
    }
    void accountsNeedAHarvestAccount()
    {
        QFETCH(QByteArray, accounts);
        QFETCH(int, count);
        m_server->on("GET", "/api/v2/accounts",
                     FakeHttpServer::Reply::json(200, "{\"user\":" + userBody + ",\"accounts\":" + accounts + "}"));
        if (count < 0) {
            const auto error = awaitError<HarvestAPIError>(makeAPI().fetchAccounts(token));
            QCOMPARE(error.errorCase(), HarvestAPIError::Case::noAccounts);
            QCOMPARE(error.key(), QString("sync.harvest.error.no_accounts"));
        } else {
            QCOMPARE(awaitTask(makeAPI().fetchAccounts(token)).accounts.size(), count);
        }
    }

    void deleteAcceptsAnySuccessBody()
    {
        // An empty 200, a 204 and a text that is not JSON: success is judged by the status alone,
        // as decoding the body would fail here. Each round of the loop below takes the next reply.
        m_server->on("DELETE", "/v2/time_entries/5",
                     QList{FakeHttpServer::Reply::empty(200), FakeHttpServer::Reply::empty(204),
                           FakeHttpServer::Reply::text(200, "not json")});
        const HarvestAPI api = makeAPI();
        for (int i = 0; i < 3; ++i)
            awaitTask(api.deleteTimeEntry(5, accountID, token));
        QCOMPARE(m_server->requests().size(), 3);
    }

    void undecodableReplyIsLoggedAndThrown()
    {
        // The JSON is well formed but lacks the other fields of an entry, so parsing succeeds and
        // decoding fails. The log line has to name the type, so that the cause can be found.
        m_server->on("GET", "/v2/time_entries/5", FakeHttpServer::Reply::json(200, R"({"id":5})"));
        LogCapture log;
        QVERIFY_THROWS_EXCEPTION(JsonDecodingError, awaitTask(makeAPI().fetchTimeEntry(5, accountID, token)));
        QVERIFY2(log.contains("Harvest API decode failed for GET 127.0.0.1/v2/time_entries/5: HarvestTimeEntry"),
                 qPrintable(log.allText()));
    }

    void redirectToAnotherHostGetsNoToken()
    {
        FakeHttpServer other;
        other.on("GET", "/v2/users/me", FakeHttpServer::Reply::json(200, userBody));
        // The two servers share the loopback address and differ in port, which is already enough
        // to count as another host. The redirect is followed and the user arrives, but the token
        // must stay behind.
        m_server->on("GET", "/v2/users/me", FakeHttpServer::Reply::redirect(307, other.url("/v2/users/me")));
        QCOMPARE(awaitTask(makeAPI().fetchCurrentUser(accountID, token)).id, 7);
        QCOMPARE(other.requests().size(), 1);
        QVERIFY(!other.requests().first().hasHeader("Authorization"));
        QCOMPARE(m_server->requests().first().header("Authorization"), "Bearer " + token.toUtf8());
    }

    void httpOutsideLoopbackIsRefused()
    {
        HarvestAPI api = makeAPI();
        // Plain http is accepted for the local servers of the other cases. For a host beyond
        // loopback it has to be refused, since the token would cross the network in the clear.
        api.setBaseURL(QUrl("http://api.harvestapp.com/v2"));
        const auto error = awaitError<NetworkError>(api.fetchCurrentUser(accountID, token));
        QCOMPARE(error.kind(), NetworkError::Kind::insecureURL);
    }

    void timeoutIsOfflineNotCancellation()
    {
        m_server->on("GET", "/v2/users/me", FakeHttpServer::Reply::hang());
        HarvestAPI api = makeAPI();
        api.setTimeout(100ms);
        LogCapture log;
        const auto error = awaitError<NetworkError>(api.fetchCurrentUser(accountID, token));
        // In Qt a transfer timeout and an aborted reply can end in the same
        // OperationCanceledError. Both checks are needed to show that a slow server is taken for
        // being offline and not for a cancellation by the user.
        QVERIFY(HarvestAPI::isOfflineError(error));
        QVERIFY(!HarvestAPI::isCancellationError(error));
        // The text stops at "after" because the elapsed time that follows differs from run to run.
        QVERIFY(log.contains("Harvest API transport failed for GET 127.0.0.1/v2/users/me after"));
    }

    void droppedConnectionIsOffline()
    {
        m_server->on("GET", "/v2/users/me", FakeHttpServer::Reply::drop());
        const auto error = awaitError<NetworkError>(makeAPI().fetchCurrentUser(accountID, token));
        QVERIFY(HarvestAPI::isOfflineError(error));
    }

    void cancellationEndsRequestAndRetryWait()
    {
        m_server->on("GET", "/v2/users/me", FakeHttpServer::Reply::hang());
        TaskCancellation cancellation;
        // Fires from the event loop while awaitError waits, 50 ms into a request that gets no
        // answer. With the cancellation as context object, the shot is dropped if that object is
        // gone first.
        QTimer::singleShot(50, &cancellation, &TaskCancellation::cancel);
        const auto requestError =
            awaitError<CancellationError>(makeAPI().withCancellation(&cancellation).fetchCurrentUser(accountID, token));
        QVERIFY(HarvestAPI::isCancellationError(requestError));
        QVERIFY(!HarvestAPI::isOfflineError(requestError));

        // The real wait of a throttled retry ends on cancellation too.
        m_server->on("GET", "/v2/company", FakeHttpServer::Reply::json(429, "{}").withHeader("Retry-After", "300"));
        // Set up by hand because makeAPI would install the recorder, and there would be no real
        // wait left to cancel.
        HarvestAPI api(&m_session);
        api.setBaseURL(m_server->url("/v2"));
        TaskCancellation second;
        QTimer::singleShot(50, &second, &TaskCancellation::cancel);
        QElapsedTimer elapsed;
        elapsed.start();
        const auto waitError = awaitError<CancellationError>(
            api.withCancellation(&second).send(api.makeURL("company"), "GET", token, accountID, std::nullopt, true));
        // Far below the 300 seconds that the reply asks for, yet with room for a slow machine. The
        // single request shows that no retry follows the cancelled wait.
        QVERIFY(elapsed.elapsed() < 5000);
        QCOMPARE(m_server->requestsTo("/v2/company").size(), 1);
    }

    void logsHoldNoTokenQueryValueOrBody()
    {
        LogCapture log;
        FakeHttpServer other;
        // The GET passes a throttle, a redirect and, on the other server, a 401 that echoes the
        // token, so each of these paths gets a chance to write it to the log.
        m_server->on("GET", "/v2/time_entries",
                     QList{FakeHttpServer::Reply::json(429, "{}").withHeader("Retry-After", "0"),
                           FakeHttpServer::Reply::redirect(302, other.url("/v2/time_entries"))});
        other.on("GET", "/v2/time_entries",
                 FakeHttpServer::Reply::json(401, "{\"error\":\"bad " + token.toUtf8() + "\"}"));
        // The refusal repeats the notes, which could thus reach the log from the request body as
        // well as from the error message.
        m_server->on("POST", "/v2/time_entries",
                     FakeHttpServer::Reply::json(422, R"({"message":"NOTES-SECRET-5 refused"})"));
        const HarvestAPI api = makeAPI();
        const QUrl url = api.makeURL("time_entries", {{"external_reference_id", "QUERY-SECRET-1"}, {"user_id", "7"}});
        QVERIFY_THROWS_EXCEPTION(HarvestAPIError,
                                 awaitTask(api.send(url, "GET", token, accountID, std::nullopt, true)));
        QVERIFY_THROWS_EXCEPTION(
            HarvestAPIError,
            awaitTask(api.createTimeEntry(
                {3, 4, "2024-03-01", std::nullopt, std::nullopt, "NOTES-SECRET-5", std::nullopt}, accountID, token)));
        // Parameter names are logged and their values left out. These two positive checks come
        // first because the negative ones after them would also pass on an empty log.
        QVERIFY(log.contains("Harvest API request GET 127.0.0.1/v2/time_entries?external_reference_id&user_id"));
        QVERIFY(log.contains("Harvest API response POST 127.0.0.1/v2/time_entries: HTTP 422"));
        QVERIFY2(!log.contains(token), qPrintable(log.allText()));
        QVERIFY2(!log.contains("QUERY-SECRET"), qPrintable(log.allText()));
        QVERIFY2(!log.contains("NOTES-SECRET"), qPrintable(log.allText()));
    }
};

TICKWELL_TEST(HarvestAPITest)
#include "HarvestAPITest.moc"
