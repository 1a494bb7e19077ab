#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QUrlQuery>
#include <functional>
#include <optional>

class QTcpServer;
class QTcpSocket;

// A plain HTTP/1.1 server on 127.0.0.1 (port chosen by the system) for network tests. Replies are
// scripted per method and path; every request is recorded. The client under test reaches it through
// the same QNetworkAccessManager path as production.
//
//     FakeHttpServer server;
//     server.on("GET", "/v2/users/me", FakeHttpServer::Reply::json(200, R"({"id": 1})"));
//     … run the client against server.url("/v2") …
//     QCOMPARE(server.requests().size(), 1);
class FakeHttpServer : public QObject
{
    Q_OBJECT

public:
    using Header = QPair<QByteArray, QByteArray>;

    // What the server does with a matched request.
    enum class Behaviour {
        answer, // send the reply (after `delayMs`)
        hang,   // keep the connection open and never answer
        drop,   // close the connection without answering (after `delayMs`)
        hold,   // keep the reply until `releaseHeld`
    };

    struct Reply {
        int status = 200;
        QList<Header> headers;
        QByteArray body;
        int delayMs = 0;
        Behaviour behaviour = Behaviour::answer;

        static Reply json(int status, const QByteArray &body);
        static Reply text(int status, const QByteArray &body);
        static Reply empty(int status);
        static Reply redirect(int status, const QUrl &location);
        static Reply hang();
        static Reply drop();

        Reply withHeader(const QByteArray &name, const QByteArray &value) const;
        Reply withDelay(int milliseconds) const;
        // The same reply, sent only once the test calls `releaseHeld`.
        Reply held() const;
    };

    struct Request {
        QByteArray method;
        QString path;        // decoded path, without the query
        QByteArray target;   // the request target exactly as sent ("/v2/x?a=1")
        QByteArray rawQuery; // the query exactly as sent, without "?"
        QUrlQuery query;
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;

        bool hasHeader(const QByteArray &name) const { return headers.contains(name.toLower()); }
        QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
        // The query items sorted by name, each "name=value" (decoded), joined by "&".
        QString sortedQuery() const;
    };

    using Handler = std::function<Reply(const Request &)>;

    explicit FakeHttpServer(QObject *parent = nullptr);
    ~FakeHttpServer() override;

    // Listening starts in the constructor; false when that failed.
    bool isListening() const;
    quint16 port() const;
    QUrl url(const QString &path = QStringLiteral("/")) const;

    // Replies to method + path (path without query). Several replies for one route are used in turn;
    // the last one repeats.
    void on(const QByteArray &method, const QString &path, const Reply &reply);
    void on(const QByteArray &method, const QString &path, const QList<Reply> &replies);
    // A handler decides each reply itself (takes precedence over scripted replies).
    void onRequest(const QByteArray &method, const QString &path, Handler handler);
    // The reply for requests that match no route (404 with an empty body unless changed).
    void setFallback(const Reply &reply);
    // Decides the reply for requests that match no route, in place of the fallback reply.
    void setFallbackHandler(Handler handler) { m_fallbackHandler = std::move(handler); }

    const QList<Request> &requests() const { return m_requests; }
    QList<Request> requestsTo(const QString &path) const;
    void clearRequests() { m_requests.clear(); }

    // Spins the event loop until `count` requests have arrived or the time is up.
    bool waitForRequests(qsizetype count, int timeoutMs = 5000) const;
    // Sends every reply held so far.
    void releaseHeld();
    // Reads every request that has reached the server, also one whose client gave up on it since:
    // a real server takes what arrived whatever the client did after sending it, without waiting
    // for the event loop to come round.
    void takeArrivedRequests();

signals:
    void requestReceived(const FakeHttpServer::Request &request);

private:
    struct Route {
        QList<Reply> replies;
        Handler handler;
    };
    struct Connection {
        QByteArray buffer;
        bool busy = false; // a reply is pending (delayed, held or hanging)
        std::optional<Reply> held;
    };

    void acceptConnections();
    void readFrom(QTcpSocket *socket);
    bool takeRequest(QByteArray &buffer, Request &request, bool &malformed) const;
    Reply replyFor(const Request &request);
    void respond(QTcpSocket *socket, const Reply &reply);
    static QByteArray reasonPhrase(int status);

    QTcpServer *m_server = nullptr;
    QHash<QByteArray, Route> m_routes;
    Reply m_fallback = Reply::empty(404);
    Handler m_fallbackHandler;
    QList<Request> m_requests;
    QHash<QTcpSocket *, Connection> m_connections;
};
