#include "PairingLink.h"

#include "net/SafeNetworkRequest.h"

#include <QUrlQuery>

namespace {

// The first item of that name, percent-decoded; none when absent.
std::optional<QString> firstItem(const QUrlQuery &query, const QString &name)
{
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (key == name)
            return value;
    }
    return std::nullopt;
}

} // namespace

std::optional<PairingLink> PairingLink::parse(const QUrl &link, const QSet<QString> &schemes)
{
    if (!link.isValid() || link.scheme().isEmpty() || !schemes.contains(link.scheme().toLower()))
        return std::nullopt;
    if (link.host(QUrl::FullyEncoded) != QLatin1String("link") || !link.hasQuery())
        return std::nullopt;
    const QUrlQuery query(link);
    const auto address = firstItem(query, QStringLiteral("url"));
    if (!address || address->isEmpty())
        return std::nullopt;
    const QUrl url(*address, QUrl::StrictMode);
    // A link someone else made must not send the token over plain text or to a bare path.
    if (!url.isValid() || url.host().isEmpty() || !SafeNetworkRequest::isAllowedURL(url))
        return std::nullopt;
    const auto token = firstItem(query, QStringLiteral("token"));
    if (!token || token->isEmpty())
        return std::nullopt;
    return PairingLink{url, *token};
}
