/*
 * Sets up the Harvest client and holds its URL rules. Both public constructors wrap their session
 * in a function that yields the network manager, so the lookup happens when that function is
 * called, not at construction. makeURL builds addresses under the base URL, while nextPageURL
 * decides whether a link taken from a reply may be followed. Both work from m_baseURL, so changing
 * it also changes which next pages are accepted.
 */
#include "HarvestAPI.h"

#include "HarvestAPIError.h"
#include "net/JsonDecodingError.h"
#include "net/NetworkError.h"
#include "net/NetworkSession.h"
#include "net/TaskCancellation.h"
#include "net/UrlPath.h"
#include "prefs/BundleInfo.h"
#include "prefs/Log.h"

#include <QUrlQuery>

// The QPointer turns null when the manager is destroyed, so a client that outlives it gets no
// manager instead of a dangling pointer.
HarvestAPI::HarvestAPI(QNetworkAccessManager *session)
    : HarvestAPI(std::function([session = QPointer(session)] { return session.data(); }))
{
}

HarvestAPI::HarvestAPI(NetworkSession *session)
    : HarvestAPI(std::function([session = QPointer(session)] { return session ? session->manager() : nullptr; }))
{
}

HarvestAPI::HarvestAPI(std::function<QNetworkAccessManager *()> session)
    : m_session(std::move(session)),
      m_accountsURL(defaultAccountsURL()),
      m_baseURL(defaultBaseURL()),
      m_userAgent(defaultUserAgent()),
      m_appWebsiteURL(::appWebsiteURL()),
      m_sleep([](double seconds, TaskCancellation *cancellation) {
          // Fractions of a millisecond are cut off: 1.5 seconds gives 1500 ms, 0.0004 gives 0.
          return TaskCancellation::sleep(std::chrono::milliseconds(qint64(seconds * 1000.0)), cancellation);
      })
{
}

QUrl HarvestAPI::defaultAccountsURL()
{
    return QUrl(QStringLiteral("https://id.getharvest.com/api/v2/accounts"));
}

QUrl HarvestAPI::defaultBaseURL()
{
    return QUrl(QStringLiteral("https://api.harvestapp.com/v2"));
}

QString HarvestAPI::defaultUserAgent()
{
    const auto website = ::appWebsiteURL();
    return website ? appDisplayName() + QStringLiteral(" (") + website->toString(QUrl::FullyEncoded) + QLatin1Char(')')
                   : appDisplayName();
}

HarvestAPI HarvestAPI::withCancellation(TaskCancellation *cancellation) const
{
    // Only the copy is tied to the cancellation, and its QPointer does not keep that object alive.
    HarvestAPI copy = *this;
    copy.m_cancellation = cancellation;
    return copy;
}

QUrl HarvestAPI::makeURL(const QString &path, const QMap<QString, QString> &query) const
{
    QUrl url = urlAppendingPath(m_baseURL, path);
    if (!query.isEmpty()) {
        // Values are escaped completely ("+" and "&" included); QMap keeps the names sorted.
        QStringList items;
        // A name "a b" with the value "c&d" becomes "a%20b=c%26d", so a value cannot split into a
        // second item.
        for (auto it = query.cbegin(); it != query.cend(); ++it)
            items.append(
                QString::fromLatin1(QUrl::toPercentEncoding(it.key()) + '=' + QUrl::toPercentEncoding(it.value())));
        url.setQuery(items.join(QLatin1Char('&')), QUrl::StrictMode);
    }
    return url;
}

QUrl HarvestAPI::nextPageURL(const QString &next, QSet<QUrl> &visited) const
{
    const QUrl url(next, QUrl::StrictMode);
    // A relative link such as "/v2/users?page=2" is refused, not resolved against the base.
    if (!url.isValid() || url.isRelative())
        throw HarvestAPIError::badResponse();
    const auto sameText = [](const QString &a, const QString &b) {
        return a.isEmpty() == b.isEmpty() && a.toLower() == b.toLower();
    };
    if (!sameText(url.scheme(), m_baseURL.scheme()))
        throw HarvestAPIError::badResponse();
    if (!sameText(url.host(QUrl::FullyEncoded), m_baseURL.host(QUrl::FullyEncoded)))
        throw HarvestAPIError::badResponse();
    // port() is -1 when the URL names none, so an explicit ":443" does not match a base without a
    // port.
    if (url.port() != m_baseURL.port())
        throw HarvestAPIError::badResponse();
    if (!url.userName().isEmpty() || !url.password().isEmpty())
        throw HarvestAPIError::badResponse();
    // Dot segments are resolved first, so "/v2/../admin" cannot pass as a page under "/v2".
    const QString path = url.adjusted(QUrl::NormalizePathSegments).path(QUrl::FullyEncoded);
    const QString basePath = m_baseURL.path(QUrl::FullyEncoded);
    // The added slash makes the match end at a whole segment: with the base "/v2", "/v2/users"
    // passes and "/v20/users" does not.
    if (path != basePath && !path.startsWith(basePath + QLatin1Char('/')))
        throw HarvestAPIError::badResponse();
    // Following a page already read would make the listing loop.
    if (visited.contains(url))
        throw HarvestAPIError::badResponse();
    // A server that keeps inventing pages would never let the listing end.
    if (visited.size() >= maxListingPages)
        throw JsonDecodingError(QStringLiteral("a listing of more than %1 pages").arg(maxListingPages));
    // Recorded only after every check has passed, so a refused link leaves the set unchanged.
    visited.insert(url);
    return url;
}

QString HarvestAPI::logDescription(const QUrl &url)
{
    return SafeNetworkRequest::logDescription(url);
}

bool HarvestAPI::isCancellationError(const std::exception &error)
{
    return ::isCancellationError(error);
}

bool HarvestAPI::isOfflineError(const std::exception &error)
{
    return ::isOfflineError(error);
}

void HarvestAPI::logDecodeFailure(const QByteArray &method, const QUrl &url, const QString &description)
{
    // One arg() call fills all three places at once, so a "%1" inside the description is not
    // replaced in turn.
    qCCritical(Log::sync).noquote() << QStringLiteral("Harvest API decode failed for %1 %2: %3")
                                           .arg(QString::fromLatin1(method), logDescription(url), description);
}
