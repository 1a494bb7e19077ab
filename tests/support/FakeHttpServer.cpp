/*
 * Turns bytes from loopback TCP sockets into recorded requests and writes back scripted replies,
 * all on the owner's event loop. A new socket gets an entry in m_connections, which holds its
 * unread bytes and whether a reply is outstanding. readFrom drives the path: takeRequest cuts one
 * request from the buffer, replyFor picks the reply by route, respond writes it, and the loop goes
 * on to the next buffered request. Delayed and held replies leave that loop and re-enter it once
 * sent. Sending can end a connection, so code looks the socket up in m_connections again before
 * touching its state.
 */
#include "FakeHttpServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

namespace {

// Registration and lookup both go through here, so "get" and "GET" meet at the same key, such as
// "GET /v2/users/me". The path stays case-sensitive and must be in decoded form, as replyFor looks
// up Request::path.
QByteArray routeKey(const QByteArray &method, const QString &path)
{
    return method.toUpper() + ' ' + path.toUtf8();
}

} // namespace

FakeHttpServer::Reply FakeHttpServer::Reply::json(int status, const QByteArray &body)
{
    Reply reply;
    reply.status = status;
    reply.body = body;
    reply.headers.append(Header("Content-Type", "application/json"));
    return reply;
}

FakeHttpServer::Reply FakeHttpServer::Reply::text(int status, const QByteArray &body)
{
    Reply reply;
    reply.status = status;
    reply.body = body;
    reply.headers.append(Header("Content-Type", "text/plain"));
    return reply;
}

FakeHttpServer::Reply FakeHttpServer::Reply::empty(int status)
{
    Reply reply;
    reply.status = status;
    return reply;
}

FakeHttpServer::Reply FakeHttpServer::Reply::redirect(int status, const QUrl &location)
{
    Reply reply;
    reply.status = status;
    // The encoded form keeps the header line plain ASCII: a space in the path goes out as %20.
    reply.headers.append(Header("Location", location.toEncoded()));
    return reply;
}

FakeHttpServer::Reply FakeHttpServer::Reply::hang()
{
    Reply reply;
    reply.behaviour = Behaviour::hang;
    return reply;
}

FakeHttpServer::Reply FakeHttpServer::Reply::drop()
{
    Reply reply;
    reply.behaviour = Behaviour::drop;
    return reply;
}

// Appends without replacing: adding a Content-Type to a json() reply sends two such lines. The
// original reply stays unchanged, so calls can be chained.
FakeHttpServer::Reply FakeHttpServer::Reply::withHeader(const QByteArray &name, const QByteArray &value) const
{
    Reply copy = *this;
    copy.headers.append(Header(name, value));
    return copy;
}

FakeHttpServer::Reply FakeHttpServer::Reply::withDelay(int milliseconds) const
{
    Reply copy = *this;
    copy.delayMs = milliseconds;
    return copy;
}

// Replaces whatever behaviour the reply had. Once released it is sent as an ordinary answer, and
// its delayMs plays no part.
FakeHttpServer::Reply FakeHttpServer::Reply::held() const
{
    Reply copy = *this;
    copy.behaviour = Behaviour::hold;
    return copy;
}

QString FakeHttpServer::Request::sortedQuery() const
{
    auto items = query.queryItems(QUrl::FullyDecoded);
    // The stable sort keeps repeated names in the order sent: "b=2&a=2&a=1" becomes "a=2&a=1&b=2".
    std::stable_sort(items.begin(), items.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList parts;
    for (const auto &[name, value] : items)
        parts.append(name + QLatin1Char('=') + value);
    return parts.join(QLatin1Char('&'));
}

FakeHttpServer::FakeHttpServer(QObject *parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &FakeHttpServer::acceptConnections);
    // Port 0 lets the system pick a free one, so servers can run side by side. The result of
    // listen is not kept here; isListening reports it.
    m_server->listen(QHostAddress::LocalHost, 0);
}

FakeHttpServer::~FakeHttpServer()
{
    for (auto it = m_connections.cbegin(); it != m_connections.cend(); ++it)
        it.key()->abort();
}

bool FakeHttpServer::isListening() const
{
    return m_server->isListening();
}

quint16 FakeHttpServer::port() const
{
    return m_server->serverPort();
}

QUrl FakeHttpServer::url(const QString &path) const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(port());
    // The path needs its leading "/": QUrl treats a URL with a host and a relative path as
    // invalid.
    url.setPath(path);
    return url;
}

void FakeHttpServer::on(const QByteArray &method, const QString &path, const Reply &reply)
{
    on(method, path, QList<Reply>{reply});
}

void FakeHttpServer::on(const QByteArray &method, const QString &path, const QList<Reply> &replies)
{
    auto &route = m_routes[routeKey(method, path)];
    route.replies = replies;
    // A handler would win over the replies in replyFor, so scripting a route again has to clear
    // it.
    route.handler = nullptr;
}

void FakeHttpServer::onRequest(const QByteArray &method, const QString &path, Handler handler)
{
    // Scripted replies of the route stay stored; an empty handler brings them back into use.
    m_routes[routeKey(method, path)].handler = std::move(handler);
}

void FakeHttpServer::setFallback(const Reply &reply)
{
    m_fallback = reply;
}

QList<FakeHttpServer::Request> FakeHttpServer::requestsTo(const QString &path) const
{
    QList<Request> matching;
    for (const auto &request : m_requests) {
        if (request.path == path)
            matching.append(request);
    }
    return matching;
}

bool FakeHttpServer::waitForRequests(qsizetype count, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    // Each pass handles events for about 20 ms at most, so the deadline is checked regularly even
    // under steady traffic.
    while (m_requests.size() < count && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Counted afresh, as the last pass may have brought the missing request just as time ran out.
    return m_requests.size() >= count;
}

void FakeHttpServer::acceptConnections()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        m_connections.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // The entry goes first, so pending timers and loops find the socket gone while the
            // object still exists. Deletion waits for the event loop because the socket is still
            // emitting this signal.
            m_connections.remove(socket);
            socket->deleteLater();
        });
    }
}

void FakeHttpServer::readFrom(QTcpSocket *socket)
{
    auto it = m_connections.find(socket);
    if (it == m_connections.end())
        return;
    // Bytes are collected even while a reply is outstanding. Calls made after a late reply may add
    // nothing and serve only to parse what was buffered meanwhile.
    it->buffer += socket->readAll();
    // One request at a time per connection; the next is read once the current one is answered.
    while (!it->busy) {
        Request request;
        bool malformed = false;
        // False without malformed means the request is incomplete: the buffer is left as it was
        // and the next readyRead tries again.
        if (!takeRequest(it->buffer, request, malformed)) {
            if (malformed)
                socket->abort();
            return;
        }
        // Recorded before a reply is chosen, so requests that are dropped or left hanging show up
        // in the log too. A slot connected directly to the signal can still change the route for
        // this very request.
        m_requests.append(request);
        emit requestReceived(request);
        const Reply reply = replyFor(request);
        if (reply.behaviour == Behaviour::hang) {
            // Nothing resets busy after a hang, so later requests on this connection stay in the
            // buffer unparsed.
            it->busy = true;
            return;
        }
        if (reply.behaviour == Behaviour::hold) {
            it->busy = true;
            Reply answer = reply;
            // Stored as a plain answer, so that respond writes it on release.
            answer.behaviour = Behaviour::answer;
            it->held = answer;
            return;
        }
        if (reply.delayMs > 0) {
            it->busy = true;
            // The client may disconnect during the delay. The guard covers a deleted socket, the
            // lookup one that is disconnected but not yet deleted.
            QPointer<QTcpSocket> guarded(socket);
            QTimer::singleShot(reply.delayMs, this, [this, guarded, reply] {
                if (!guarded || !m_connections.contains(guarded))
                    return;
                // Cleared before readFrom below, whose loop would otherwise skip requests that
                // arrived during the delay.
                m_connections[guarded].busy = false;
                respond(guarded, reply);
                if (guarded && m_connections.contains(guarded))
                    readFrom(guarded);
            });
            return;
        }
        respond(socket, reply);
        // respond may have closed the socket, which removes its entry and invalidates the old
        // iterator.
        it = m_connections.find(socket);
        if (it == m_connections.end())
            return;
    }
}

void FakeHttpServer::releaseHeld()
{
    // Gathered first, since sending and reading on can change m_connections during the walk. Each
    // socket is released once: if its next buffered request is held as well, that one waits for
    // another call.
    QList<QPointer<QTcpSocket>> holding;
    for (auto it = m_connections.cbegin(); it != m_connections.cend(); ++it) {
        if (it->held)
            holding.append(it.key());
    }
    for (const QPointer<QTcpSocket> &socket : holding) {
        if (!socket || !m_connections.contains(socket))
            continue;
        Connection &connection = m_connections[socket];
        // Taken out before sending, so the reply cannot go out twice and a following request can
        // fill the slot again.
        const Reply reply = *std::exchange(connection.held, std::nullopt);
        connection.busy = false;
        respond(socket, reply);
        if (socket && m_connections.contains(socket))
            readFrom(socket);
    }
}

void FakeHttpServer::takeArrivedRequests()
{
    // A timeout of 0 only polls, picking up connections the event loop has not reported yet
    // without blocking.
    while (m_server->hasPendingConnections() || m_server->waitForNewConnection(0))
        acceptConnections();
    // A copy of the keys, because reading can disconnect sockets and remove their entries.
    const QList<QTcpSocket *> sockets = m_connections.keys();
    for (QTcpSocket *socket : sockets) {
        const QPointer<QTcpSocket> guarded(socket);
        // Each wait hands what the system holds to readyRead, the last one the client's close.
        while (guarded && m_connections.contains(guarded) && guarded->state() == QAbstractSocket::ConnectedState
               && guarded->waitForReadyRead(0)) {
        }
    }
}

// Cuts one whole request off the front of the buffer. Returns false either when more bytes are
// needed or, with malformed set, when the connection should be closed; the buffer changes only on
// success.
bool FakeHttpServer::takeRequest(QByteArray &buffer, Request &request, bool &malformed) const
{
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return false;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    // Splitting at '\n' leaves a '\r' on each line, which trimmed() removes. Exactly method,
    // target and version must remain.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() != 3) {
        malformed = true;
        return false;
    }
    qsizetype contentLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        // Lower-case names are what Request::header looks up. A repeated header keeps its last
        // value.
        request.headers.insert(name, value);
        if (name == "content-length")
            contentLength = value.toLongLong();
    }
    if (request.headers.value("transfer-encoding").toLower() == "chunked") {
        malformed = true; // the clients under test send bodies with a length
        return false;
    }
    const qsizetype bodyStart = headerEnd + 4;
    // With headers ending at index 60 and a length of 10, the body starts at 64 and 74 bytes are
    // needed. Anything beyond them stays for the next request.
    if (buffer.size() < bodyStart + contentLength)
        return false;
    request.body = buffer.mid(bodyStart, contentLength);
    buffer.remove(0, bodyStart + contentLength);

    request.method = requestLine[0];
    request.target = requestLine[1];
    const qsizetype question = request.target.indexOf('?');
    const QByteArray rawPath = question < 0 ? request.target : request.target.left(question);
    request.rawQuery = question < 0 ? QByteArray() : request.target.mid(question + 1);
    // Decoded only after the split at '?', so an encoded %3F stays part of the path.
    request.path = QUrl::fromPercentEncoding(rawPath);
    request.query = QUrlQuery(QString::fromLatin1(request.rawQuery));
    return true;
}

FakeHttpServer::Reply FakeHttpServer::replyFor(const Request &request)
{
    auto it = m_routes.find(routeKey(request.method, request.path));
    if (it == m_routes.end())
        return m_fallbackHandler ? m_fallbackHandler(request) : m_fallback;
    if (it->handler)
        return it->handler(request);
    // A route with an empty list gets the fallback reply, even when a fallback handler is set.
    if (it->replies.isEmpty())
        return m_fallback;
    // Given replies A and B, the first request consumes A, and B then answers all later ones.
    if (it->replies.size() > 1)
        return it->replies.takeFirst();
    return it->replies.first();
}

void FakeHttpServer::respond(QTcpSocket *socket, const Reply &reply)
{
    if (reply.behaviour == Behaviour::drop) {
        socket->abort();
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    bool hasLength = false;
    for (const auto &[name, value] : reply.headers) {
        // A chunked body carries its own framing and no length.
        hasLength = hasLength || name.toLower() == "content-length" || name.toLower() == "transfer-encoding";
        head += name + ": " + value + "\r\n";
    }
    // A reply that brings its own length or framing goes out as scripted; otherwise the body size
    // is used, so "{}" gets Content-Length: 2.
    if (!hasLength)
        head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    head += "\r\n";
    socket->write(head + reply.body);
    socket->flush();
}

QByteArray FakeHttpServer::reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 422:
        return "Unprocessable Entity";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        // Keeps the status line complete for codes not listed, for example "418 Status".
        return "Status";
    }
}
