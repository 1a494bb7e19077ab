/*
 * Compares two addresses by reducing each to a tuple of normalised parts. User info and query
 * count towards the comparison, while a fragment is left out.
 */
#include "ServerAddress.h"

#include <QHostAddress>
#include <tuple>

namespace {

int defaultPort(const QString &scheme)
{
    if (scheme == QLatin1String("http"))
        return 80;
    if (scheme == QLatin1String("https"))
        return 443;
    // Without a port in the URL, another scheme compares as -1.
    return -1;
}

QString canonicalHost(const QUrl &url)
{
    QString host = url.host(QUrl::FullyEncoded).toLower();
    if (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    // A host name gives a null address here and is kept as text.
    const QHostAddress address(host);
    if (host == QLatin1String("localhost") || address == QHostAddress(QHostAddress::LocalHost)
        || address == QHostAddress(QHostAddress::LocalHostIPv6))
        return QStringLiteral("localhost");
    // One text per address: an IPv6 address in its compressed form.
    return address.isNull() ? host : address.toString();
}

auto canonical(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    QString path = url.adjusted(QUrl::NormalizePathSegments).path(QUrl::FullyEncoded);
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return std::make_tuple(scheme, url.userInfo(QUrl::FullyEncoded), canonicalHost(url), url.port(defaultPort(scheme)),
                           path, url.query(QUrl::FullyEncoded));
}

} // namespace

bool reachesSameServerAddress(const QUrl &first, const QUrl &second)
{
    return canonical(first) == canonical(second);
}
