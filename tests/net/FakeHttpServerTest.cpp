/*
 * Drives the fake server with the real SafeNetworkRequest and checks both ends: the response that
 * comes back and the requests the server recorded. A test scripts replies for a method and a path,
 * sends through get() or with a request of its own, then reads requests() or requestsTo(). Each
 * test makes its own server, so recordings start empty, while the access manager is shared.
 */
#include "AwaitTask.h"
#include "FakeHttpServer.h"
#include "TestRegistry.h"
#include "net/SafeNetworkRequest.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

// The fake server is shared by every network test; these pin the behaviour they rely on.
class FakeHttpServerTest : public QObject
{
    Q_OBJECT

private:
    QNetworkAccessManager m_session;

    // Sends one request and waits for its response, so calls in a row reach the server in that
    // order. Without a body argument the request has no body at all, which is not the same as an
    // empty one.
    HttpResponse get(const FakeHttpServer &server, const QString &path, const QByteArray &method = "GET",
                     std::optional<QByteArray> body = std::nullopt)
    {
        HttpRequest request;
        request.method = method;
        request.url = server.url(path);
        request.body = std::move(body);
        return awaitTask(SafeNetworkRequest(&m_session).send(request));
    }

private slots:
    void listensOnLoopbackWithSystemPort()
    {
        FakeHttpServer server;
        QVERIFY(server.isListening());
        QVERIFY(server.port() > 0);
        QCOMPARE(server.url("/x").host(), QString("127.0.0.1"));
    }

    void scriptedRepliesAreUsedInTurnAndTheLastRepeats()
    {
        FakeHttpServer server;
        // Three requests meet two replies: 500 first, then "two", then "two" again.
        server.on("GET", "/seq",
                  QList{FakeHttpServer::Reply::text(500, "one"), FakeHttpServer::Reply::text(200, "two")});
        QCOMPARE(get(server, "/seq").status, 500);
        QCOMPARE(get(server, "/seq").body, QByteArray("two"));
        QCOMPARE(get(server, "/seq").body, QByteArray("two"));
        QCOMPARE(server.requests().size(), 3);
    }

    void routesMatchMethodAndPathOnly()
    {
        FakeHttpServer server;
        server.on("POST", "/items", FakeHttpServer::Reply::json(201, "{}"));
        QCOMPARE(get(server, "/items").status, 404); // another method: the fallback
        QCOMPARE(get(server, "/items?x=1", "POST", QByteArray("b")).status,
                 404); // path with query is encoded into the path
        QUrl url = server.url("/items");
        // A query set on the URL stays outside the path, so the route for /items matches and the
        // server records x=1 separately.
        url.setQuery("x=1");
        HttpRequest request{"POST", url, {}, QByteArray("body")};
        QCOMPARE(awaitTask(SafeNetworkRequest(&m_session).send(request)).status, 201);
        QCOMPARE(server.requestsTo("/items").last().query.queryItemValue("x"), QString("1"));
        QCOMPARE(server.requestsTo("/items").last().body, QByteArray("body"));
        // Replaces the 404 that unmatched requests got above.
        server.setFallback(FakeHttpServer::Reply::text(418, "teapot"));
        QCOMPARE(get(server, "/nothing").status, 418);
    }

    void handlersSeeTheRequest()
    {
        FakeHttpServer server;
        server.onRequest("GET", "/echo", [](const FakeHttpServer::Request &request) {
            return FakeHttpServer::Reply::text(200, request.header("X-Probe"));
        });
        // The spy has to be connected before the request goes out, or it would miss the signal.
        QSignalSpy received(&server, &FakeHttpServer::requestReceived);
        HttpRequest request{"GET", server.url("/echo"), {{"X-Probe", "hello"}}, std::nullopt};
        QCOMPARE(awaitTask(SafeNetworkRequest(&m_session).send(request)).body, QByteArray("hello"));
        QCOMPARE(received.size(), 1);
    }

    void keepsServingOneConnection()
    {
        FakeHttpServer server;
        server.on("GET", "/a", FakeHttpServer::Reply::text(200, "a").withDelay(30));
        // Each round waits for the delayed reply before the next begins, so no two requests
        // overlap.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(get(server, "/a").body, QByteArray("a"));
        QCOMPARE(server.requests().size(), 5);
    }

    void waitsForRequests()
    {
        FakeHttpServer server;
        server.on("GET", "/h", FakeHttpServer::Reply::hang());
        // The short timeout is what ends this request, as the server never answers it.
        auto task = SafeNetworkRequest(&m_session, std::chrono::milliseconds(300))
                        .send(HttpRequest{"GET", server.url("/h"), {}, std::nullopt});
        QVERIFY(server.waitForRequests(1));
        // Only one request was sent, so waiting for a second has to give up and return false.
        QVERIFY(!server.waitForRequests(2, 50));
        // Waiting for the failure also ends the task while its server still exists.
        QVERIFY_THROWS_EXCEPTION(std::exception, awaitTask(std::move(task)));
    }
};

TICKWELL_TEST(FakeHttpServerTest)
#include "FakeHttpServerTest.moc"
