#pragma once

#include "platform/AppError.h"

#include <QNetworkReply>
#include <exception>

// A request that produced no HTTP reply. Descriptions never hold URLs, query values or tokens.
class NetworkError : public AppError
{
public:
    enum class Kind {
        offline,          // no network (no route, no name lookup), or the connection was lost
        timedOut,         // no progress for the request's timeout (an offline kind, never a cancellation)
        insecureURL,      // refused before sending: not https and not loopback
        tooManyRedirects, // the redirect chain did not end
        invalidHeader,    // refused before sending: a header value holds a line break or NUL
        transport,        // any other failure of the connection (TLS, refused, proxy…)
    };

    NetworkError(Kind kind, QNetworkReply::NetworkError code = QNetworkReply::NoError);

    Kind kind() const { return m_kind; }
    QNetworkReply::NetworkError code() const { return m_code; }

    // The kind a finished reply's error falls into.
    static Kind kindOf(QNetworkReply::NetworkError code);

private:
    Kind m_kind;
    QNetworkReply::NetworkError m_code;
};

// True for `CancellationError` (the caller cancelled the work or the request).
bool isCancellationError(const std::exception &error);
bool isCancellationError(const std::exception_ptr &error);
// True for a lost or missing connection and for a timeout.
bool isOfflineError(const std::exception &error);
bool isOfflineError(const std::exception_ptr &error);
