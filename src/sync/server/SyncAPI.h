#pragma once

#include "ChangesResponse.h"
#include "MeResponse.h"
#include "PushBody.h"
#include "PushResponse.h"
#include "net/SafeNetworkRequest.h"

#include <QCoroTask>
#include <QUrl>
#include <optional>

// The HTTP client of the own sync server: the base URL, the bearer token and the session. Each call
// builds its request, sends it through SafeNetworkRequest and decodes the reply. A reply outside
// 200…299 throws SyncError::http; transport failures (NetworkError, CancellationError) and decoding
// failures (JsonDecodingError) reach the caller unchanged.
// The value may be destroyed while a call runs: the calls copy what they need before they wait.
class SyncAPI
{
public:
    SyncAPI(QUrl baseURL, QString token, QNetworkAccessManager *session,
            std::chrono::milliseconds timeout = SafeNetworkRequest::defaultTimeout);

    const QUrl &baseURL() const { return m_baseURL; }
    const QString &token() const { return m_token; }

    QCoro::Task<MeResponse> me() const;
    QCoro::Task<ChangesResponse> changes(std::optional<QString> since) const;
    QCoro::Task<PushResponse> push(PushBody body) const;

    // The one request operation: method "GET" or "POST", a path relative to the base URL (with an
    // optional query after "?"), an optional body. Returns the body of a 2xx reply.
    QCoro::Task<QByteArray> send(QByteArray method, QString path, std::optional<QByteArray> body) const;

    // The URL of an endpoint path. A path with a query is joined by text, so "?" is not escaped.
    QUrl urlFor(const QString &path) const;
    // "v1/sync/changes", with "?since=" and the escaped cursor when a cursor is given.
    static QString changesPath(const std::optional<QString> &since);
    // Escapes everything but letters, digits and ! $ ' ( ) * , - . / : ; @ _ ~; none for invalid text.
    static std::optional<QString> escapedCursor(const QString &cursor);
    HttpRequest buildRequest(const QByteArray &method, const QString &path,
                             const std::optional<QByteArray> &body) const;

private:
    QUrl m_baseURL;
    QString m_token;
    SafeNetworkRequest m_sender;
};
