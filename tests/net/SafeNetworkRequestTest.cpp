/*
 * Sends requests through SafeNetworkRequest to local fake servers and checks what goes out, what
 * survives a redirect and which error a failure turns into. An HTTP status, even 404 or 500, comes
 * back as a response; refused URLs, endless redirects, timeouts, lost connections and cancellation
 * arrive as errors. Tests wait with awaitTask or, for an expected error type, awaitError, and most
 * then look at what the server recorded. The access manager is shared by the tests, so an open
 * connection can serve more than one request.
 */
#include "AwaitTask.h"
#include "FakeHttpServer.h"
#include "LogCapture.h"
#include "TestRegistry.h"
#include "net/NetworkError.h"
#include "net/SafeNetworkRequest.h"
#include "net/TaskCancellation.h"

#include <QNetworkAccessManager>
#include <QTest>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

// A text that occurs nowhere else, so finding it in a header, an error text or the log shows
// exactly where the token went.
const QByteArray secretToken = "tok-SECRET-4711";

// Carries one header that must stay with its origin (Authorization) and one that may travel on
// (Accept), so redirect tests can tell the two apart. It sets no Content-Type; tests with a body
// add it themselves.
HttpRequest getRequest(const QUrl &url)
{
    HttpRequest request;
    request.method = "GET";
    request.url = url;
    request.setHeader("Authorization", "Bearer " + secretToken);
    request.setHeader("Accept", "application/json");
    return request;
}

} // namespace

class SafeNetworkRequestTest : public QObject
{
    Q_OBJECT

private:
    QNetworkAccessManager m_session;

private slots:
    void returnsEveryStatusWithBodyAndSendsHeaders()
    {
        FakeHttpServer server;
        server.on("GET", "/api/items", FakeHttpServer::Reply::json(404, R"({"error":"gone"})"));
        SafeNetworkRequest sender(&m_session);
        QUrl url = server.url("/api/items");
        // %2B is an encoded plus sign and has to arrive as one: a bare plus in a query is often
        // read as a space. sortedQuery() orders by name, so b=2 moves behind a=x+y in the check
        // below.
        url.setQuery("b=2&a=x%2By");
        const auto response = awaitTask(sender.send(getRequest(url)));

        QCOMPARE(response.status, 404);
        QCOMPARE(response.body, QByteArray(R"({"error":"gone"})"));
        // HTTP header names ignore case, so a lower-case lookup must work. A missing header
        // becomes an empty value here and fails the comparison.
        QCOMPARE(response.header("content-type").value_or(""), QByteArray("application/json"));
        QCOMPARE(server.requests().size(), 1);
        const auto &request = server.requests().first();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.path, QString("/api/items"));
        QCOMPARE(request.sortedQuery(), QString("a=x+y&b=2"));
        QCOMPARE(request.header("Authorization"), "Bearer " + secretToken);
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        // Without a body there is nothing to describe, and no type may be made up for it.
        QVERIFY(!request.hasHeader("Content-Type"));
    }

    void postsBody_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("sendsBodyOnce");
        QTest::newRow("a body") << QByteArray(R"({"a":1})") << false;
        // Read by the network stack in many pieces, from a device that cannot go back.
        QTest::newRow("a large body sent once") << QByteArray(100'000, 'x') << true;
    }
    void postsBody()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, sendsBodyOnce);
        FakeHttpServer server;
        server.on("POST", "/push", FakeHttpServer::Reply::json(201, "{}"));
        SafeNetworkRequest sender(&m_session);
        auto request = getRequest(server.url("/push"));
        request.method = "POST";
        request.body = body;
        // Both ways of sending have to look the same to the server: one request, the whole body
        // and its type.
        request.sendsBodyOnce = sendsBodyOnce;
        request.setHeader("Content-Type", "application/json");
        const auto response = awaitTask(sender.send(request));
        QCOMPARE(response.status, 201);
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests().first().body, body);
        QCOMPARE(server.requests().first().header("content-type"), QByteArray("application/json"));
        // The length must be announced in both rows, 7 bytes and 100000 bytes, even when the body
        // comes from a device that is read only once.
        QCOMPARE(server.requests().first().header("content-length"), QByteArray::number(body.size()));
    }

    // The rule behind the table: https may go to any host, http only to this machine, and no other
    // scheme or incomplete URL passes.
    void allowsOnlyHttpsOrLoopback_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << "https://api.example.com/v2" << true;
        // QUrl turns the scheme into lower case, so its spelling makes no difference.
        QTest::newRow("https upper-case scheme") << "HTTPS://api.example.com/v2" << true;
        QTest::newRow("http loopback v4") << "http://127.0.0.1:8080/" << true;
        QTest::newRow("http loopback 127/8") << "http://127.1.2.3/" << true;
        QTest::newRow("http localhost") << "http://localhost:1234/x" << true;
        QTest::newRow("http loopback v6") << "http://[::1]:80/" << true;
        QTest::newRow("http remote host") << "http://api.example.com/v2" << false;
        // A private address is still another machine, and the request would cross the local
        // network unencrypted.
        QTest::newRow("http private address") << "http://192.168.1.10/" << false;
        // This is an ordinary host name. A check on how the host begins would let it through, so
        // the host has to be judged as a whole.
        QTest::newRow("http host that starts like loopback") << "http://127.0.0.1.example.com/" << false;
        // A loopback host does not make up for a scheme other than http or https.
        QTest::newRow("ftp") << "ftp://127.0.0.1/" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("no host") << "https:///v2" << false;
        QTest::newRow("relative") << "/v2/users" << false;
    }
    void allowsOnlyHttpsOrLoopback()
    {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        QCOMPARE(SafeNetworkRequest::isAllowedURL(QUrl(url)), allowed);
    }

    void refusesInsecureURLWithoutSending()
    {
        SafeNetworkRequest sender(&m_session);
        // The refusal arrives through the task, like other errors, and no server is needed.
        const auto error = awaitError<NetworkError>(sender.send(getRequest(QUrl("http://api.example.com/v2/x"))));
        QCOMPARE(error.kind(), NetworkError::Kind::insecureURL);
        // Being offline passes with time, but this URL would be refused again on each attempt.
        QVERIFY(!isOfflineError(error));
    }

    void sameOriginRedirectKeepsAuthorization()
    {
        FakeHttpServer server;
        server.on("GET", "/old", FakeHttpServer::Reply::redirect(302, server.url("/new")));
        server.on("GET", "/new", FakeHttpServer::Reply::json(200, "[]"));
        SafeNetworkRequest sender(&m_session);
        const auto response = awaitTask(sender.send(getRequest(server.url("/old"))));
        QCOMPARE(response.status, 200);
        // The response carries the URL that answered last, not the one first asked for.
        QCOMPARE(response.url, server.url("/new"));
        QCOMPARE(server.requestsTo("/new").size(), 1);
        QCOMPARE(server.requestsTo("/new").first().header("authorization"), "Bearer " + secretToken);
    }

    void redirectToAnotherHostDropsAuthorization_data()
    {
        QTest::addColumn<int>("status");
        // The request is a GET, so these statuses all lead to the same follow-up and only the
        // headers matter.
        QTest::newRow("301") << 301;
        QTest::newRow("302") << 302;
        QTest::newRow("307") << 307;
        QTest::newRow("308") << 308;
    }
    void redirectToAnotherHostDropsAuthorization()
    {
        QFETCH(int, status);
        FakeHttpServer server;
        FakeHttpServer other;
        QUrl target = other.url("/landing");
        target.setQuery("page=2");
        server.on("GET", "/start", FakeHttpServer::Reply::redirect(status, target));
        // The chain runs from /start on the first server to /landing on the second and back to
        // /back on the first.
        other.on("GET", "/landing", FakeHttpServer::Reply::redirect(302, server.url("/back")));
        server.on("GET", "/back", FakeHttpServer::Reply::json(200, "{}"));
        SafeNetworkRequest sender(&m_session);

        const auto response = awaitTask(sender.send(getRequest(server.url("/start"))));
        QCOMPARE(response.status, 200);
        QCOMPARE(other.requests().size(), 1);
        QVERIFY(!other.requests().first().hasHeader("Authorization"));
        // Only the credentials are dropped; the other header goes along, and so does the query of
        // the redirect target.
        QCOMPARE(other.requests().first().header("Accept"), QByteArray("application/json"));
        QCOMPARE(other.requests().first().query.queryItemValue("page"), QString("2"));
        // Once dropped, the token does not come back on the way home either.
        QVERIFY(!server.requestsTo("/back").first().hasHeader("Authorization"));
    }

    void seeOtherTurnsPostIntoGetWithoutBody()
    {
        FakeHttpServer server;
        // Status 303 asks for the result to be fetched with GET, whatever the first method was.
        server.on("POST", "/submit", FakeHttpServer::Reply::redirect(303, server.url("/result")));
        server.on("GET", "/result", FakeHttpServer::Reply::json(200, "{}"));
        SafeNetworkRequest sender(&m_session);
        auto request = getRequest(server.url("/submit"));
        request.method = "POST";
        request.body = "secret-body";
        request.setHeader("Content-Type", "application/json");
        awaitTask(sender.send(request));
        const auto followed = server.requestsTo("/result");
        QCOMPARE(followed.size(), 1);
        QVERIFY(followed.first().body.isEmpty());
        // Content-Type described the body and has to go with it.
        QVERIFY(!followed.first().hasHeader("Content-Type"));
    }

    void redirectToInsecureHostIsRefused()
    {
        FakeHttpServer server;
        // The first URL is allowed as loopback, but the redirect target has to pass the same check
        // before it is followed.
        server.on("GET", "/start", FakeHttpServer::Reply::redirect(302, QUrl("http://api.example.com/steal")));
        SafeNetworkRequest sender(&m_session);
        const auto error = awaitError<NetworkError>(sender.send(getRequest(server.url("/start"))));
        QCOMPARE(error.kind(), NetworkError::Kind::insecureURL);
    }

    void endlessRedirectsFail()
    {
        FakeHttpServer server;
        server.on("GET", "/loop", FakeHttpServer::Reply::redirect(302, server.url("/loop")));
        SafeNetworkRequest sender(&m_session);
        const auto error = awaitError<NetworkError>(sender.send(getRequest(server.url("/loop"))));
        QCOMPARE(error.kind(), NetworkError::Kind::tooManyRedirects);
        // The first request plus maxRedirects followed ones reach the server; the redirect in the
        // last reply is the one that fails.
        QCOMPARE(server.requests().size(), SafeNetworkRequest::maxRedirects + 1);
    }

    void hangingServerTimesOutAsOfflineNotCancellation()
    {
        FakeHttpServer server;
        server.on("GET", "/slow", FakeHttpServer::Reply::hang());
        // Short enough to keep the test quick; the default would hold it up for a minute.
        SafeNetworkRequest sender(&m_session, 150ms);
        const auto error = awaitError<NetworkError>(sender.send(getRequest(server.url("/slow"))));
        QCOMPARE(error.kind(), NetworkError::Kind::timedOut);
        QVERIFY(isOfflineError(error));
        // Nobody cancelled anything: code that quietly ignores cancellations must not swallow a
        // timeout.
        QVERIFY(!isCancellationError(error));
        QCOMPARE(error.key(), QString("network.error.timed_out"));
    }

    // Reads the setting only; nothing is sent.
    void defaultTimeoutIsSixtySeconds() { QCOMPARE(SafeNetworkRequest(&m_session).timeout(), 60s); }

    void delayShorterThanTimeoutSucceeds()
    {
        FakeHttpServer server;
        // The answer comes after 80 ms, well inside the limit of 2 s, so a slow reply alone is no
        // failure.
        server.on("GET", "/late", FakeHttpServer::Reply::json(200, "{}").withDelay(80));
        SafeNetworkRequest sender(&m_session, 2s);
        QCOMPARE(awaitTask(sender.send(getRequest(server.url("/late")))).status, 200);
    }

    void droppedConnectionIsOffline()
    {
        FakeHttpServer server;
        server.on("GET", "/drop", FakeHttpServer::Reply::drop());
        SafeNetworkRequest sender(&m_session);
        const auto error = awaitError<NetworkError>(sender.send(getRequest(server.url("/drop"))));
        QCOMPARE(error.kind(), NetworkError::Kind::offline);
        QVERIFY(isOfflineError(error));
        QVERIFY(!isCancellationError(error));
    }

    // The server takes the body, then the connection drops before any answer. Qt repeats such a
    // request on a new connection by itself; a body marked to go out once is never repeated.
    void aDroppedBodySentOnceIsNotRepeated_data()
    {
        QTest::addColumn<bool>("sendsBodyOnce");
        QTest::addColumn<int>("arrivals");
        QTest::newRow("repeated by the network stack") << false << 2;
        QTest::newRow("sent once") << true << 1;
    }
    void aDroppedBodySentOnceIsNotRepeated()
    {
        QFETCH(bool, sendsBodyOnce);
        QFETCH(int, arrivals);
        FakeHttpServer server;
        server.on("GET", "/items", FakeHttpServer::Reply::json(200, "[]"));
        // The same path with another method is a route of its own, so GET goes on working while
        // POST is dropped.
        server.on("POST", "/items", FakeHttpServer::Reply::drop());
        SafeNetworkRequest sender(&m_session);
        // A connection kept open by an earlier request, as between the requests of a sync pass.
        QCOMPARE(awaitTask(sender.send(getRequest(server.url("/items")))).status, 200);
        auto request = getRequest(server.url("/items"));
        request.method = "POST";
        request.body = R"({"notes":"Plan"})";
        request.sendsBodyOnce = sendsBodyOnce;

        // Both rows end in the same error, since the repeated request is dropped as well. Only the
        // number of arrivals tells them apart.
        const auto error = awaitError<NetworkError>(sender.send(request));

        QVERIFY(isOfflineError(error));
        // requestsTo() goes by path and includes the GET from above, hence the minus one: 3 - 1 =
        // 2 when repeated, 2 - 1 = 1 when sent once. It has to be counted before the GET at the
        // end adds another.
        const auto posts = server.requestsTo("/items").size() - 1;
        QCOMPARE(posts, arrivals);
        QCOMPARE(server.requests().last().body, QByteArray(R"({"notes":"Plan"})"));
        // The connection stays usable for the next request.
        QCOMPARE(awaitTask(sender.send(getRequest(server.url("/items")))).status, 200);
    }

    void refusedConnectionIsTransportError()
    {
        quint16 closedPort = 0;
        {
            // Borrows a port from the system and gives it back at the end of the block, so that
            // nothing listens there when the request is sent.
            FakeHttpServer server;
            closedPort = server.port();
        }
        SafeNetworkRequest sender(&m_session);
        const auto error =
            awaitError<NetworkError>(sender.send(getRequest(QUrl(QString("http://127.0.0.1:%1/x").arg(closedPort)))));
        QCOMPARE(error.kind(), NetworkError::Kind::transport);
        // The kind is coarse; Qt's own code is kept beside it for the exact cause.
        QCOMPARE(error.code(), QNetworkReply::ConnectionRefusedError);
        // The text meant for the user must not show the address.
        QVERIFY(!error.localizedDescription().contains("127.0.0.1"));
    }

    void cancellationAbortsWithCancellationError()
    {
        FakeHttpServer server;
        server.on("GET", "/slow", FakeHttpServer::Reply::hang());
        SafeNetworkRequest sender(&m_session);
        TaskCancellation cancellation;
        // Fires while the request hangs, long before the default timeout, so the error can only
        // come from the cancellation. Naming the object as context drops the timer if the object
        // goes first.
        QTimer::singleShot(50, &cancellation, &TaskCancellation::cancel);
        const auto error = awaitError<CancellationError>(sender.send(getRequest(server.url("/slow")), &cancellation));
        QVERIFY(isCancellationError(error));
        // A cancelled request says nothing about the network.
        QVERIFY(!isOfflineError(error));
        // Already cancelled: nothing more is sent.
        server.clearRequests();
        // The same object is passed again, as a cancellation stays in force once made. The
        // recorded requests were cleared first, so an empty list proves that none arrived.
        awaitError<CancellationError>(sender.send(getRequest(server.url("/slow")), &cancellation));
        QVERIFY(server.requests().isEmpty());
    }

    void logDescriptionNamesQueryItemsOnly()
    {
        // The names stay, their values go, and sorting turns user_id, per_page, page into page,
        // per_page, user_id. The scheme is left out too.
        QCOMPARE(SafeNetworkRequest::logDescription(
                     QUrl("https://api.example.com/v2/time_entries?user_id=7&per_page=2000&page=3")),
                 QString("api.example.com/v2/time_entries?page&per_page&user_id"));
        // Without a query there is no trailing question mark.
        QCOMPARE(SafeNetworkRequest::logDescription(QUrl("https://api.example.com/v2/users/me")),
                 QString("api.example.com/v2/users/me"));
    }

    void nothingLoggedHoldsTokenQueryValueOrBody()
    {
        // Created first, so that it catches what the servers and the sender log from the start.
        LogCapture log;
        FakeHttpServer server;
        FakeHttpServer other;
        server.on("GET", "/a", FakeHttpServer::Reply::redirect(307, other.url("/b")));
        // The reply body repeats the token, so logging the body of a failed response would be
        // caught as well.
        other.on("GET", "/b", FakeHttpServer::Reply::json(500, "{\"echo\":\"" + secretToken + "\"}"));
        server.on("GET", "/hang", FakeHttpServer::Reply::hang());
        server.on("GET", "/drop", FakeHttpServer::Reply::drop());
        SafeNetworkRequest sender(&m_session, 100ms);
        // /a ends with status 500, which is a response and does not throw. /hang runs into the 100
        // ms timeout and /drop loses its connection, so these two reach the catch block.
        for (const QString path : {"/a", "/hang", "/drop"}) {
            QUrl url = server.url(path);
            url.setQuery("since=QUERY-SECRET-99");
            auto request = getRequest(url);
            request.body = "BODY-SECRET-77";
            try {
                awaitTask(sender.send(request));
            } catch (const AppError &error) {
                // Error texts can end up in a log or on screen, so they are held to the same rule
                // as the log itself.
                QVERIFY(!QString::fromUtf8(error.what()).contains(QString::fromLatin1(secretToken)));
                QVERIFY(!error.localizedDescription().contains("QUERY-SECRET"));
            }
        }
        // A refused URL is never sent but still logged, and its query value must be missing there
        // too.
        auto insecure = getRequest(QUrl("http://example.com/x?since=QUERY-SECRET-99"));
        QVERIFY_THROWS_EXCEPTION(NetworkError, awaitTask(sender.send(insecure)));

        // With an empty log the three checks below would pass without proving anything.
        QVERIFY(!log.lines().isEmpty()); // the redirect, the timeout and the refusal were logged
        QVERIFY2(!log.contains(QString::fromLatin1(secretToken)), qPrintable(log.allText()));
        QVERIFY2(!log.contains("QUERY-SECRET"), qPrintable(log.allText()));
        QVERIFY2(!log.contains("BODY-SECRET"), qPrintable(log.allText()));
    }
};

TICKWELL_TEST(SafeNetworkRequestTest)
#include "SafeNetworkRequestTest.moc"
