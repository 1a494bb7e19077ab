/*
 * Sends an HTTP request and follows redirects itself, so that each hop passes the same URL and
 * header checks before it goes out. Each pass of the loop in send builds a Qt request, awaits the
 * reply under an idle timer and a cancellation hook, then returns the response or rewrites the
 * request for the next address. Failures without an HTTP status leave as exceptions; any status
 * that is not a followed redirect is a normal result.
 */
#include "SafeNetworkRequest.h"

#include "NetworkError.h"
#include "TaskCancellation.h"
#include "prefs/Log.h"

#include <QCoroNetworkReply>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrlQuery>
#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// The coroutine can resume from the reply's own finished signal, where deleting the reply directly
// would destroy the object still emitting; deleteLater waits for the event loop.
struct ReplyDeleter {
    void operator()(QNetworkReply *reply) const
    {
        if (reply)
            reply->deleteLater();
    }
};

// Other 3xx statuses, such as 304, go back to the caller as they are.
bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Fills in the default port, so an https URL without a port equals the same one with 443.
int portOf(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
}

// A request body that Qt can read once. Qt repeats a request whose connection drops before the
// answer, and reads its body again from the start for that; this device refuses to go back once a
// byte went out, so the repeat fails (ContentReSendError) instead of reaching the server again.
class SendOnceBody final : public QIODevice
{
public:
    explicit SendOnceBody(QByteArray data) : m_data(std::move(data)) { open(QIODevice::ReadOnly); }

    // Random access gives the device a size and a position, which readData relies on through
    // pos().
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_data.size(); }
    bool seek(qint64 position) override
    {
        // Seeking is free until the first read; after 100 bytes were read, seek(0) returns false.
        if (m_read && position < pos())
            return false;
        return QIODevice::seek(position);
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = std::min(maxSize, qint64(m_data.size()) - pos());
        if (count <= 0)
            return count == 0 ? 0 : -1;
        std::memcpy(data, m_data.constData() + pos(), size_t(count));
        m_read = true;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    bool m_read = false;
};

QNetworkReply *sendThrough(QNetworkAccessManager &session, QNetworkRequest networkRequest, const HttpRequest &request)
{
    if (!request.body)
        return session.sendCustomRequest(networkRequest, request.method);
    if (!request.sendsBodyOnce)
        return session.sendCustomRequest(networkRequest, request.method, *request.body);
    // With a known length Qt sends straight from the device instead of a copy it could read again.
    networkRequest.setHeader(QNetworkRequest::ContentLengthHeader, qint64(request.body->size()));
    auto *body = new SendOnceBody(*request.body);
    QNetworkReply *reply = session.sendCustomRequest(networkRequest, request.method, body);
    // Qt reads the device while the upload runs, so it must live as long as the reply, which now
    // deletes it.
    body->setParent(reply);
    return reply;
}

// Disconnects on every way out of the coroutine, so no signal reaches a finished frame.
struct ConnectionGuard {
    QMetaObject::Connection connection;
    ~ConnectionGuard() { QObject::disconnect(connection); }
};

} // namespace

SafeNetworkRequest::SafeNetworkRequest(QNetworkAccessManager *session, std::chrono::milliseconds timeout)
    : m_session(session), m_timeout(timeout)
{
}

bool SafeNetworkRequest::isAllowedURL(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // A host name gives a null address here, without any DNS lookup, so plain http passes only for
    // localhost and literal loopback addresses.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// Scheme, host and port must all match; going from http to https on one host already changes the
// origin.
bool SafeNetworkRequest::isSameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
           && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && portOf(a) == portOf(b);
}

// Query values stay out of the log: "?b=1&a=2" becomes "?a&b".
QString SafeNetworkRequest::logDescription(const QUrl &url)
{
    QString text = url.host() + url.path();
    const QUrlQuery query(url);
    if (!query.isEmpty()) {
        QStringList names;
        for (const auto &item : query.queryItems())
            names.append(item.first);
        std::sort(names.begin(), names.end());
        text += QLatin1Char('?') + names.join(QLatin1Char('&'));
    }
    return text;
}

QCoro::Task<HttpResponse> SafeNetworkRequest::send(HttpRequest request, TaskCancellation *cancellation) const
{
    // Becomes null if the cancellation object is destroyed during the await, and later hops then
    // skip it.
    QPointer<TaskCancellation> cancel(cancellation);
    const QUrl origin = request.url;
    int madeGetBy = 0;
    // Hop 0 is the original request. If the limit were 3, three redirects would be followed and a
    // fourth would throw.
    for (int hop = 0;; ++hop) {
        if (!isAllowedURL(request.url)) {
            qCWarning(Log::sync) << "Refused request to" << logDescription(request.url) << "(not https or loopback)";
            throw NetworkError(NetworkError::Kind::insecureURL);
        }
        // A line break in a value (a pasted token, say) would split the header and inject others.
        for (const auto &[name, value] : request.headers) {
            if (value.contains('\r') || value.contains('\n') || value.contains('\0')) {
                qCWarning(Log::sync) << "Refused request with an invalid" << name << "header";
                throw NetworkError(NetworkError::Kind::invalidHeader);
            }
        }
        if (cancel)
            cancel->throwIfCancelled();
        if (!m_session)
            throw NetworkError(NetworkError::Kind::transport);

        QNetworkRequest networkRequest(request.url);
        // Qt would otherwise follow redirects internally, past the checks above and the
        // Authorization handling below.
        networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        for (const auto &[name, value] : request.headers)
            networkRequest.setRawHeader(name, value);
        std::unique_ptr<QNetworkReply, ReplyDeleter> reply(sendThrough(*m_session, networkRequest, request));

        // The timeout counts from the last sign of progress, like a socket read timeout.
        bool timedOut = false;
        // Both handlers abort the reply, which looks the same to Qt; the flags tell the two causes
        // apart after the await.
        bool cancelled = false;
        QTimer timer;
        timer.setSingleShot(true);
        timer.setInterval(m_timeout);
        QNetworkReply *raw = reply.get();
        QObject::connect(&timer, &QTimer::timeout, raw, [&timedOut, raw] {
            timedOut = true;
            raw->abort();
        });
        // Each progress signal restarts the full interval, so a long transfer may exceed the
        // timeout in total as long as no single gap does.
        QObject::connect(raw, &QNetworkReply::downloadProgress, &timer, qOverload<>(&QTimer::start));
        QObject::connect(raw, &QNetworkReply::uploadProgress, &timer, qOverload<>(&QTimer::start));
        ConnectionGuard cancelGuard;
        if (cancel) {
            cancelGuard.connection = QObject::connect(cancel, &TaskCancellation::cancelled, raw, [&cancelled, raw] {
                cancelled = true;
                raw->abort();
            });
        }
        timer.start();

        co_await reply.get();
        timer.stop();

        // The flags come before the status because an aborted reply may already have a status but
        // only part of its body.
        if (cancelled)
            throw CancellationError();
        if (timedOut) {
            qCWarning(Log::sync) << "Request timed out:" << request.method << logDescription(request.url);
            throw NetworkError(NetworkError::Kind::timedOut, QNetworkReply::TimeoutError);
        }
        const QVariant statusAttribute = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // A 404 also sets the reply's error, but it has a status and so is returned as a response;
        // only a missing status means that no HTTP reply came.
        if (!statusAttribute.isValid()) {
            const auto code = raw->error();
            // An abort that neither flag explains also counts as a cancellation.
            if (code == QNetworkReply::OperationCanceledError)
                throw CancellationError();
            throw NetworkError(NetworkError::kindOf(code), code);
        }

        HttpResponse response;
        response.status = statusAttribute.toInt();
        response.url = request.url;
        response.madeGetBy = madeGetBy;
        response.headers = raw->rawHeaderPairs();
        response.body = raw->readAll();

        const auto location = response.header("Location");
        if (!isRedirect(response.status) || !location)
            co_return response;

        if (hop >= maxRedirects)
            throw NetworkError(NetworkError::Kind::tooManyRedirects);
        // Location may be relative: "/b" resolves against the current address, not the first one.
        const QUrl next = request.url.resolved(QUrl::fromEncoded(*location));
        // Compared with the first URL, not the previous hop. Once dropped, the header stays off,
        // even if a later redirect returns to the origin.
        if (!isSameOrigin(origin, next) && request.hasHeader("Authorization")) {
            request.removeHeader("Authorization");
            qCInfo(Log::sync) << "Redirect leaves the origin; Authorization dropped:" << logDescription(request.url)
                              << "->" << logDescription(next);
        } else {
            qCInfo(Log::sync) << "Redirect:" << logDescription(request.url) << "->" << logDescription(next);
        }
        // Like browsers: 303, and 301/302 after a POST, continue as a GET without the body.
        const bool becomesGet =
            response.status == 303 || ((response.status == 301 || response.status == 302) && request.method == "POST");
        // HEAD keeps its method, and 307 and 308 keep method and body. A POST answered by 303 and
        // then 302 reports 303, since the second hop is already a GET.
        if (becomesGet && request.method != "HEAD") {
            if (request.method != "GET")
                madeGetBy = response.status;
            request.method = "GET";
            request.body.reset();
            request.removeHeader("Content-Type");
        }
        request.url = next;
    }
}
