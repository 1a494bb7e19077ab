#include "NetworkError.h"

#include "TaskCancellation.h"
#include "platform/LocalizedText.h"

#include <QMetaEnum>

namespace {

QString keyOf(NetworkError::Kind kind)
{
    switch (kind) {
    case NetworkError::Kind::offline:
        return textKey("network.error.offline");
    case NetworkError::Kind::timedOut:
        return textKey("network.error.timed_out");
    case NetworkError::Kind::insecureURL:
        return textKey("network.error.insecure_url");
    case NetworkError::Kind::tooManyRedirects:
        return textKey("network.error.too_many_redirects");
    case NetworkError::Kind::invalidHeader:
        return textKey("network.error.invalid_header");
    case NetworkError::Kind::transport:
        break;
    }
    return textKey("network.error.transport");
}

// The enumerator's name (for example "ConnectionRefusedError"): unlike QNetworkReply::errorString it
// never contains the URL.
QString codeName(QNetworkReply::NetworkError code)
{
    const char *name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(code);
    return name ? QString::fromLatin1(name) : QString::number(int(code));
}

template <typename Predicate>
bool testException(const std::exception_ptr &error, Predicate predicate)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return predicate(e);
    } catch (...) {
        return false;
    }
}

} // namespace

NetworkError::NetworkError(Kind kind, QNetworkReply::NetworkError code)
    : AppError(keyOf(kind), kind == Kind::transport ? QStringList{codeName(code)} : QStringList{},
               QStringLiteral("network error %1 (%2)").arg(int(kind)).arg(codeName(code))),
      m_kind(kind),
      m_code(code)
{
}

NetworkError::Kind NetworkError::kindOf(QNetworkReply::NetworkError code)
{
    switch (code) {
    case QNetworkReply::RemoteHostClosedError:
    // Raised only for a body sent once: its connection was lost and Qt could not repeat it.
    case QNetworkReply::ContentReSendError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    // Without a network, Linux fails the name lookup first, and a connection without a route ends in
    // ENETUNREACH, which Qt's HTTP stack reports as an unknown network error.
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::UnknownNetworkError:
        return Kind::offline;
    case QNetworkReply::TimeoutError:
        return Kind::timedOut;
    default:
        return Kind::transport;
    }
}

bool isCancellationError(const std::exception &error)
{
    return dynamic_cast<const CancellationError *>(&error) != nullptr;
}

bool isCancellationError(const std::exception_ptr &error)
{
    return testException(error, [](const std::exception &e) { return isCancellationError(e); });
}

bool isOfflineError(const std::exception &error)
{
    const auto *network = dynamic_cast<const NetworkError *>(&error);
    return network
           && (network->kind() == NetworkError::Kind::offline || network->kind() == NetworkError::Kind::timedOut);
}

bool isOfflineError(const std::exception_ptr &error)
{
    return testException(error, [](const std::exception &e) { return isOfflineError(e); });
}
