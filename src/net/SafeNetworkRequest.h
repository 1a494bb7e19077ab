#pragma once

#include "HttpRequest.h"
#include "HttpResponse.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QPointer>
#include <chrono>

class TaskCancellation;

// Sends one request for the sync clients, with the rules every remote call shares:
// - only https URLs, or http to a loopback address (tests), are contacted, also after a redirect;
// - redirects are followed here (at most `maxRedirects`), and the "Authorization" header is dropped
//   as soon as a redirect leaves the origin (scheme, host and port) of the request;
// - a request that makes no progress for `timeout` fails with NetworkError::Kind::timedOut, never
//   as a cancellation; a cancelled TaskCancellation aborts it with CancellationError;
// - a header value with a line break or NUL is refused before anything is sent;
// - a body marked `sendsBodyOnce` is never sent twice: a connection that drops after it went out
//   fails the request as offline (Qt's network stack would otherwise repeat it unasked);
// - nothing logged here holds a token, a query value or a body.
// Every complete HTTP reply is returned, whatever its status; failures without a reply throw
// NetworkError or CancellationError.
class SafeNetworkRequest
{
public:
    static constexpr std::chrono::milliseconds defaultTimeout{60'000};
    static constexpr int maxRedirects = 10;

    explicit SafeNetworkRequest(QNetworkAccessManager *session, std::chrono::milliseconds timeout = defaultTimeout);

    QCoro::Task<HttpResponse> send(HttpRequest request, TaskCancellation *cancellation = nullptr) const;

    std::chrono::milliseconds timeout() const { return m_timeout; }

    // https with a host, or http to a loopback host.
    static bool isAllowedURL(const QUrl &url);
    // Whether two URLs share scheme, host and port (default ports filled in).
    static bool isSameOrigin(const QUrl &a, const QUrl &b);
    // The host, the path and the sorted query item names (never their values): what logs may show.
    static QString logDescription(const QUrl &url);

private:
    QPointer<QNetworkAccessManager> m_session;
    std::chrono::milliseconds m_timeout;
};
