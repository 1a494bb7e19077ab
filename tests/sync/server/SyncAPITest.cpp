/*
 * Runs the sync client against a fake HTTP server inside the test process and checks both
 * directions: the URL, headers and body that arrive there, and the value or error the caller gets
 * back. A test registers replies first, then builds a SyncAPI on the server's URL, waits for the
 * coroutine with awaitTask and finally inspects the recorded requests. Failures are kept apart by
 * type: SyncError for an HTTP status, JsonDecodingError for an unreadable success body and
 * NetworkError for transport trouble or a refused request. The tests share one network access
 * manager, while each has its own server and client.
 */
#include "AwaitTask.h"
#include "FakeHttpServer.h"
#include "LogCapture.h"
#include "TestRegistry.h"
#include "net/JsonDecodingError.h"
#include "net/NetworkError.h"
#include "platform/LocalizedText.h"
#include "sync/server/SyncAPI.h"
#include "sync/server/SyncError.h"

#include <QNetworkAccessManager>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Distinctive enough that finding it in a log cannot be a coincidence.
const QString token = QStringLiteral("srv-TOKEN-secret-123");
const QByteArray meBody = R"({"user":{"id":7,"name":"Ada","email":"a@x"},"organization":{"id":"o1","name":"Org"},)"
                          R"("role":"admin","permissions":{"editClients":true,"editProjects":true,"editTasks":false}})";
const QByteArray emptyPage =
    R"({"clients":[],"projects":[],"tasks":[],"entries":[],"breaks":[],"cursor":"c9","hasMore":false})";

// Waits for the task and hands back its SyncError for closer checks. Any other exception type
// passes through to the caller, and a task that succeeds ends in the runtime_error, so neither can
// be mistaken for the expected failure.
SyncError syncErrorOf(QCoro::Task<QByteArray> task)
{
    try {
        awaitTask(std::move(task));
    } catch (const SyncError &error) {
        return error;
    }
    throw std::runtime_error("no SyncError");
}

} // namespace

class SyncAPITest : public QObject
{
    Q_OBJECT

private:
    // Handed to each SyncAPI as a plain pointer, so it has to outlive the calls; as a member it
    // lasts as long as the test object.
    QNetworkAccessManager m_session;

private slots:
    void buildsURLs_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("url");
        QTest::newRow("base without slash") << "https://s.example/api"
                                            << "v1/me"
                                            << "https://s.example/api/v1/me";
        // With or without a slash at the end of the base, exactly one must separate it from the
        // path. The base path itself is kept, where resolving a relative URL against ".../api"
        // would replace "api".
        QTest::newRow("base with slash") << "https://s.example/api/"
                                         << "v1/me"
                                         << "https://s.example/api/v1/me";
        QTest::newRow("host only") << "https://s.example"
                                   << "v1/me"
                                   << "https://s.example/v1/me";
        // The path comes in already escaped. Escaping it again would turn %2B into %252B and
        // change the cursor.
        QTest::newRow("query joined by text") << "https://s.example/api/"
                                              << "v1/sync/changes?since=a%2Bb%3Dc"
                                              << "https://s.example/api/v1/sync/changes?since=a%2Bb%3Dc";
        // Only one slash is taken off, so a base ending in two keeps the other.
        QTest::newRow("two trailing slashes drop one") << "https://s.example/api//"
                                                       << "v1/sync/changes?since=x"
                                                       << "https://s.example/api//v1/sync/changes?since=x";
        QTest::newRow("port kept") << "http://127.0.0.1:8080/base"
                                   << "v1/sync/changes?since="
                                   << "http://127.0.0.1:8080/base/v1/sync/changes?since=";
    }
    void buildsURLs()
    {
        QFETCH(QString, base);
        QFETCH(QString, path);
        QFETCH(QString, url);
        const SyncAPI api(QUrl(base), token, &m_session);
        // Compares the encoded form, since a decoded one would hide differences in escaping.
        QCOMPARE(api.urlFor(path).toString(QUrl::FullyEncoded), url);
    }

    void buildsChangesPath_data()
    {
        QTest::addColumn<std::optional<QString>>("cursor");
        QTest::addColumn<QString>("path");
        QTest::newRow("no cursor") << std::optional<QString>() << "v1/sync/changes";
        // An empty cursor is not the same as none: it still sends "since=" with no value.
        QTest::newRow("empty cursor") << std::optional<QString>("") << "v1/sync/changes?since=";
        // A bare plus in a query is read as a space by many servers, so it has to travel as %2B.
        QTest::newRow("plus and equals") << std::optional<QString>("a+b=c") << "v1/sync/changes?since=a%2Bb%3Dc";
        // These characters stay as they are; the row pins the set down, so widening or narrowing
        // the escaping shows up here.
        QTest::newRow("allowed set stays")
            << std::optional<QString>("Az09!$'()*,-./:;@_~") << "v1/sync/changes?since=Az09!$'()*,-./:;@_~";
        // &, ? and # would otherwise be taken for URL structure, and a bare % for the start of an
        // escape, so "a&b?c#d e%" becomes a%26b%3Fc%23d%20e%25.
        QTest::newRow("delimiters escaped")
            << std::optional<QString>("a&b?c#d e%") << "v1/sync/changes?since=a%26b%3Fc%23d%20e%25";
        // Escapes are per UTF-8 byte with upper-case hex: é is the two bytes C3 A9, the emoji the
        // four bytes F0 9F 98 80.
        QTest::newRow("UTF-8 bytes upper-case")
            << std::optional<QString>(QString::fromUtf8("é😀")) << "v1/sync/changes?since=%C3%A9%F0%9F%98%80";
        // Half a surrogate pair has no UTF-8 form, so the cursor cannot be escaped and the path
        // equals the one for no cursor.
        QTest::newRow("unpaired surrogate drops the query")
            << std::optional<QString>(QString(QChar(0xD800))) << "v1/sync/changes";
    }
    void buildsChangesPath()
    {
        QFETCH(std::optional<QString>, cursor);
        QFETCH(QString, path);
        QCOMPARE(SyncAPI::changesPath(cursor), path);
    }

    void cursorReachesServerUnchanged()
    {
        FakeHttpServer server;
        server.on("GET", "/api/v1/sync/changes", FakeHttpServer::Reply::json(200, emptyPage));
        const SyncAPI api(server.url("/api/"), token, &m_session);
        // Goes through the public call, so path building, URL joining and Qt's own URL handling
        // are tested together.
        const auto page = awaitTask(api.changes(QString("a+b=c/é")));
        QCOMPARE(page.cursor, QString("c9"));
        const auto request = server.requests().first();
        // The raw query shows what was sent, the decoded one below what a server makes of it. The
        // slash is in the unescaped set, so it appears as it is.
        QCOMPARE(request.rawQuery, QByteArray("since=a%2Bb%3Dc/%C3%A9"));
        QCOMPARE(request.query.queryItemValue("since", QUrl::FullyDecoded), QString("a+b=c/é"));
    }

    void getCarriesTokenAndAcceptOnly()
    {
        FakeHttpServer server;
        server.on("GET", "/v1/me", FakeHttpServer::Reply::json(200, meBody));
        const SyncAPI api(server.url("/"), token, &m_session);
        const auto me = awaitTask(api.me());
        QCOMPARE(me.user.id, 7);
        QCOMPARE(me.organization.name, QString("Org"));
        const auto request = server.requests().first();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.header("Authorization"), "Bearer " + token.toUtf8());
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        // A GET has no body, so a content type would describe nothing.
        QVERIFY(!request.hasHeader("Content-Type"));
    }

    void pushPostsJsonBody()
    {
        FakeHttpServer server;
        server.on("POST", "/v1/sync/push", FakeHttpServer::Reply::json(200, R"({"results":[{"status":"applied"}]})"));
        // The base has no path at all, not even a slash; the request must still arrive at
        // /v1/sync/push.
        const SyncAPI api(server.url(""), token, &m_session);
        const PushBody body{"dev", {{"m1", "client", "delete", std::nullopt, "C1", std::nullopt}}};
        const auto response = awaitTask(api.push(body));
        QCOMPARE(response.results.first().status, QString("applied"));
        const auto request = server.requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QString("/v1/sync/push"));
        // Byte for byte the output of encoded(), so nothing is re-serialised on the way.
        QCOMPARE(request.body, body.encoded());
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        QVERIFY(request.hasHeader("Authorization"));
    }

    void emptySuccessFailsToDecodeNotAsHttp()
    {
        FakeHttpServer server;
        // 204 counts as success, so the HTTP check lets it through and the failure comes from
        // decoding: an empty body is no valid push reply.
        server.on("POST", "/v1/sync/push", FakeHttpServer::Reply::empty(204));
        const SyncAPI api(server.url("/"), token, &m_session);
        QVERIFY_THROWS_EXCEPTION(JsonDecodingError, awaitTask(api.push(PushBody{"dev", {}})));
    }

    void errorRepliesMapToSyncError_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("bodyArgument");
        // The body decides the key: readable text selects http_body with the text as second
        // argument, and an empty body selects http with the status alone.
        QTest::newRow("401 with a body") << 401 << QByteArray("invalid token") << "sync.error.http_body"
                                         << "invalid token";
        QTest::newRow("500 empty") << 500 << QByteArray() << "sync.error.http" << QString();
        // The bytes FF FE 80 are not valid UTF-8, so the reply is treated as if it had no body
        // instead of showing replacement characters.
        QTest::newRow("502 not UTF-8") << 502 << QByteArray("\xff\xfe\x80 bad") << "sync.error.http" << QString();
        // Of 1000 characters the first 200 are kept, with no ellipsis or other mark added.
        QTest::newRow("400 of 1000 characters")
            << 400 << QByteArray(1000, 'x') << "sync.error.http_body" << QString(200, 'x');
        QTest::newRow("JSON body is not decoded") << 422 << QByteArray(R"({"error":"nope"})") << "sync.error.http_body"
                                                  << R"({"error":"nope"})";
        // Blanks are neither trimmed nor taken for an empty body.
        QTest::newRow("white space is a body") << 503 << QByteArray("  ") << "sync.error.http_body"
                                               << "  ";
    }
    void errorRepliesMapToSyncError()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, key);
        QFETCH(QString, bodyArgument);
        FakeHttpServer server;
        server.on("GET", "/v1/me", FakeHttpServer::Reply::text(status, body));
        const SyncAPI api(server.url("/"), token, &m_session);
        // Uses send() directly, since the mapping of error replies happens there, before any
        // decoding.
        const SyncError error = syncErrorOf(api.send("GET", "v1/me", std::nullopt));
        QCOMPARE(error.errorCase(), SyncError::Case::http);
        QCOMPARE(error.status(), status);
        QCOMPARE(error.key(), key);
        // The plain key takes one argument, the status; the other takes the status and the text.
        // The list has to match in length as well, because it is compared as a whole and also
        // fills the localized text.
        const QStringList expectedArguments = bodyArgument.isEmpty() && key == "sync.error.http"
                                                  ? QStringList{QString::number(status)}
                                                  : QStringList{QString::number(status), bodyArgument};
        QCOMPARE(error.arguments(), expectedArguments);
        QCOMPARE(error.errorDescription(), localizedText(key, expectedArguments));
        // The reply text may appear in the message for the user but not in what(). Only the 401
        // row has this text in its body, so that row is the one that tests it.
        QVERIFY(!QString::fromUtf8(error.what()).contains("invalid token"));
    }

    // Whether a failed push proves the server took none of it: only a refusal, or a redirect that
    // sent the request itself on, does. The GET a 301, 302 or 303 makes of it answers for itself only.
    void aFailedPushTellsWhetherTheServerLeftIt_data()
    {
        // 0 in the redirect column means a direct answer. judgedStatus is the status the error
        // must report, which differs from the last one received when a redirect turned the POST
        // into a GET.
        QTest::addColumn<int>("redirect");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("judgedStatus");
        QTest::addColumn<bool>("untouched");
        QTest::newRow("400") << 0 << 400 << 400 << true;
        QTest::newRow("409") << 0 << 409 << 409 << true;
        QTest::newRow("429") << 0 << 429 << 429 << true;
        // A 5xx proves nothing: the server or a gateway in front of it may fail after the push was
        // already applied, so the request cannot be called untouched.
        QTest::newRow("500") << 0 << 500 << 500 << false;
        QTest::newRow("502") << 0 << 502 << 502 << false;
        QTest::newRow("503") << 0 << 503 << 503 << false;
        QTest::newRow("504") << 0 << 504 << 504 << false;
        QTest::newRow("524") << 0 << 524 << 524 << false;
        QTest::newRow("304") << 0 << 304 << 304 << true;
        // The POST was answered with 303 and may have been carried out. The 404 belongs to the GET
        // that followed, so the error reports 303 and makes no promise about the push.
        QTest::newRow("303, then 404") << 303 << 404 << 303 << false;
        QTest::newRow("303, then 405") << 303 << 405 << 303 << false;
        QTest::newRow("303, then 503") << 303 << 503 << 303 << false;
        QTest::newRow("302, then 404") << 302 << 404 << 302 << false;
        QTest::newRow("301, then 503") << 301 << 503 << 301 << false;
        // 307 and 308 repeat the POST itself at the new address, so the final answer is about the
        // push: 409 refuses it, while 503 leaves it open.
        QTest::newRow("307, then 409") << 307 << 409 << 409 << true;
        QTest::newRow("308, then 503") << 308 << 503 << 503 << false;
    }
    void aFailedPushTellsWhetherTheServerLeftIt()
    {
        QFETCH(int, redirect);
        QFETCH(int, status);
        QFETCH(int, judgedStatus);
        QFETCH(bool, untouched);
        FakeHttpServer server;
        const bool keepsPost = redirect == 307 || redirect == 308;
        if (redirect != 0) {
            server.on("POST", "/v1/sync/push", FakeHttpServer::Reply::redirect(redirect, server.url("/v1/sync/next")));
            // Registered for the method the redirect should lead to: POST after 307 or 308, GET
            // after 301, 302 or 303.
            server.on(keepsPost ? "POST" : "GET", "/v1/sync/next", FakeHttpServer::Reply::json(status, "{}"));
        } else {
            server.on("POST", "/v1/sync/push", FakeHttpServer::Reply::json(status, "{}"));
        }
        const SyncAPI api(server.url("/"), token, &m_session);
        const SyncError error = syncErrorOf(api.send("POST", "v1/sync/push", QByteArray("{}")));
        QCOMPARE(error.errorCase(), SyncError::Case::http);
        QCOMPARE(error.status(), judgedStatus);
        QCOMPARE(error.leftRequestUntouched(), untouched);
        // Shows that the redirect was really followed, and only once; otherwise a 303 row could
        // pass on the first answer alone.
        if (redirect != 0)
            QCOMPARE(server.requestsTo("/v1/sync/next").size(), 1);
    }

    void cutNeverSplitsACharacter()
    {
        // 199 letters, then a family emoji (one user-perceived character of several code points).
        const QString family = QString::fromUtf8("👨‍👩‍👧");
        // The emoji is character number 200 and must be kept whole, which makes the result 207
        // UTF-16 units long: 199 letters plus 8. Counting units or code points would cut it apart.
        const QString text = QString(199, 'a') + family + "tail";
        QCOMPARE(SyncError::leadingCharacters(text, 200), QString(199, 'a') + family);
        QCOMPARE(SyncError::leadingCharacters("short", 200), QString("short"));
    }

    void otherErrorTexts()
    {
        QCOMPARE(SyncError::keychainWriteFailed(-25299).errorDescription(),
                 localizedText("sync.error.keychain", {"-25299"}));
        QCOMPARE(SyncError::badResponse().key(), QString("sync.error.invalid_response"));
        QCOMPARE(SyncError::pullStalled().key(), QString("sync.error.pull_stalled"));
        // Each key must lead to a wording of its own instead of coming back as the key, which a
        // user would then see.
        for (const char *key : {"sync.error.http", "sync.error.http_body", "sync.error.keychain",
                                "sync.error.invalid_response", "sync.error.pull_stalled"})
            QVERIFY2(localizedText(key) != key, key);
    }

    void transportFailuresPassUnchanged()
    {
        FakeHttpServer server;
        server.on("GET", "/v1/me", FakeHttpServer::Reply::hang());
        // The last argument is the time limit; the short value keeps the test quick, since the
        // server never answers.
        const SyncAPI api(server.url("/"), token, &m_session, 100ms);
        try {
            awaitTask(api.me());
            QFAIL("no error");
        } catch (const NetworkError &error) {
            QCOMPARE(error.kind(), NetworkError::Kind::timedOut);
        }
    }

    void plainHttpToRemoteHostIsRefused()
    {
        // Needs no server: the scheme and host alone decide. Over plain HTTP the token would cross
        // the network readable.
        const SyncAPI api(QUrl("http://sync.example.com/"), token, &m_session);
        try {
            awaitTask(api.me());
            QFAIL("no error");
        } catch (const NetworkError &error) {
            QCOMPARE(error.kind(), NetworkError::Kind::insecureURL);
        }
    }

    void tokenWithLineBreakIsRefused()
    {
        FakeHttpServer server;
        server.on("GET", "/v1/me", FakeHttpServer::Reply::json(200, meBody));
        // CR LF ends a header line, so this token would add a second header to the request if it
        // were sent as it is.
        const SyncAPI api(server.url("/"), "abc\r\nX-Injected: 1", &m_session);
        QVERIFY_THROWS_EXCEPTION(NetworkError, awaitTask(api.me()));
        // The exception alone would not show when the refusal happened; the empty list proves that
        // nothing was sent.
        QVERIFY(server.requests().isEmpty());
    }

    void apiMayGoAwayWhileACallRuns()
    {
        FakeHttpServer server;
        // The delay keeps the reply from arriving before the client is destroyed, so the call is
        // still under way at reset().
        server.on("GET", "/v1/me", FakeHttpServer::Reply::json(200, meBody).withDelay(50));
        auto api = std::make_unique<SyncAPI>(server.url("/"), token, &m_session);
        auto task = api->me();
        // From here the running coroutine may use nothing that belongs to the SyncAPI object; it
        // needs its own copies of the token and URL. The network manager stays alive, as it
        // belongs to the test.
        api.reset();
        QCOMPARE(awaitTask(std::move(task)).role, QString("admin"));
    }

    void logsNeverHoldTheToken()
    {
        // Set up before the server and the client so that lines from the whole exchange are
        // captured.
        LogCapture log;
        FakeHttpServer server;
        // The server repeats the token in its error text, so logging the reply body would leak it
        // just as logging the request headers would.
        server.on("GET", "/v1/sync/changes", FakeHttpServer::Reply::text(401, "bad " + token.toUtf8()));
        // Leads to a remote host over plain HTTP, which ends the call with a NetworkError and
        // covers the logging on that path too.
        server.on("GET", "/v1/me", FakeHttpServer::Reply::redirect(302, QUrl("http://example.com/x")));
        const SyncAPI api(server.url("/"), token, &m_session);
        QVERIFY_THROWS_EXCEPTION(SyncError, awaitTask(api.changes(QString("CURSOR-SECRET"))));
        QVERIFY_THROWS_EXCEPTION(NetworkError, awaitTask(api.me()));
        // Without this check the two below would also pass if nothing had been logged at all.
        QVERIFY(!log.lines().isEmpty());
        QVERIFY2(!log.contains(token), qPrintable(log.allText()));
        QVERIFY2(!log.contains("CURSOR-SECRET"), qPrintable(log.allText()));
    }
};

TICKWELL_TEST(SyncAPITest)
#include "SyncAPITest.moc"
