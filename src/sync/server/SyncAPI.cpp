/*
 * Talks HTTP to the sync server. `me`, `changes` and `push` hand a method, a path and a body to
 * `send`, then decode the returned bytes into their own response type. `send` gets its request
 * from `buildRequest`, awaits the reply and turns bad statuses into `SyncError`. A cursor is
 * percent-encoded by `escapedCursor` before `urlFor` joins the query to the base URL.
 */
#include "SyncAPI.h"

#include "SyncError.h"
#include "net/UrlPath.h"

namespace {

// Letters outside ASCII are escaped as well. So are `&`, `=`, `+`, `#` and `%`, which left raw
// could cut or change the value in a query.
bool staysUnescaped(char32_t c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '!':
    case '$':
    case '\'':
    case '(':
    case ')':
    case '*':
    case ',':
    case '-':
    case '.':
    case '/':
    case ':':
    case ';':
    case '@':
    case '_':
    case '~':
        return true;
    default:
        return false;
    }
}

} // namespace

SyncAPI::SyncAPI(QUrl baseURL, QString token, QNetworkAccessManager *session, std::chrono::milliseconds timeout)
    : m_baseURL(std::move(baseURL)), m_token(std::move(token)), m_sender(session, timeout)
{
}

// Encodes by UTF-8 byte: "a+é" becomes "a%2B%C3%A9".
std::optional<QString> SyncAPI::escapedCursor(const QString &cursor)
{
    QString escaped;
    for (qsizetype i = 0; i < cursor.size(); ++i) {
        const QChar c = cursor.at(i);
        // A low surrogate seen here has no partner, since the loop steps over a valid pair as a
        // whole.
        if (c.isLowSurrogate()
            || (c.isHighSurrogate() && (i + 1 == cursor.size() || !cursor.at(i + 1).isLowSurrogate())))
            return std::nullopt; // an unpaired surrogate is not text
        if (staysUnescaped(c.unicode())) {
            escaped += c;
            continue;
        }
        const qsizetype length = c.isHighSurrogate() ? 2 : 1;
        // Without the cast, a signed char would make byte C3 a negative number. The zero padding
        // keeps a byte such as 0A at two digits.
        for (const char byte : cursor.mid(i, length).toUtf8())
            escaped += QStringLiteral("%%1").arg(uchar(byte), 2, 16, QLatin1Char('0')).toUpper();
        i += length - 1;
    }
    return escaped;
}

// A cursor that cannot be escaped gives the same path as no cursor; an empty one still adds
// "?since=".
QString SyncAPI::changesPath(const std::optional<QString> &since)
{
    QString path = QStringLiteral("v1/sync/changes");
    if (since) {
        if (const auto escaped = escapedCursor(*since))
            path += QStringLiteral("?since=") + *escaped;
    }
    return path;
}

QUrl SyncAPI::urlFor(const QString &path) const
{
    if (path.contains(QLatin1Char('?'))) {
        QString text = m_baseURL.toString(QUrl::FullyEncoded);
        // Cutting the slash keeps a base ending in "/api/" from giving "/api//v1".
        if (text.endsWith(QLatin1Char('/')))
            text.chop(1);
        const QUrl joined(text + QLatin1Char('/') + path, QUrl::StrictMode);
        if (joined.isValid())
            return joined;
    }
    return urlAppendingPath(m_baseURL, path);
}

HttpRequest SyncAPI::buildRequest(const QByteArray &method, const QString &path,
                                  const std::optional<QByteArray> &body) const
{
    HttpRequest request;
    request.method = method;
    request.url = urlFor(path);
    request.setHeader("Authorization", "Bearer " + m_token.toUtf8());
    request.setHeader("Accept", "application/json");
    if (body) {
        request.body = *body;
        request.setHeader("Content-Type", "application/json");
    }
    return request;
}

QCoro::Task<QByteArray> SyncAPI::send(QByteArray method, QString path, std::optional<QByteArray> body) const
{
    // Copied because nothing after the `co_await` may touch a member. The parameters come by value
    // for the same reason: the coroutine frame keeps them.
    const SafeNetworkRequest sender = m_sender;
    const HttpRequest request = buildRequest(method, path, body);
    const HttpResponse response = co_await sender.send(request);
    // Comes before the success tests, so a reply without a positive status is not reported as an
    // HTTP error.
    if (response.status <= 0)
        throw SyncError::badResponse();
    // A refusal of the GET a redirect made of the request tells nothing of the request itself: it
    // is judged by that redirect.
    if (!response.isSuccess() && response.madeGetBy != 0)
        throw SyncError::http(response.madeGetBy, QByteArray());
    if (!response.isSuccess())
        throw SyncError::http(response.status, response.body);
    co_return response.body;
}

QCoro::Task<MeResponse> SyncAPI::me() const
{
    const QByteArray body = co_await send("GET", QStringLiteral("v1/me"), std::nullopt);
    co_return MeResponse::decode(body);
}

QCoro::Task<ChangesResponse> SyncAPI::changes(std::optional<QString> since) const
{
    const QByteArray body = co_await send("GET", changesPath(since), std::nullopt);
    co_return ChangesResponse::decode(body);
}

QCoro::Task<PushResponse> SyncAPI::push(PushBody pushBody) const
{
    const QByteArray body = co_await send("POST", QStringLiteral("v1/sync/push"), pushBody.encoded());
    co_return PushResponse::decode(body);
}
