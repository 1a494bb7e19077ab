/*
 * Fills one shared record from the build constants and derives the display name, version text,
 * website and SDK comparison from it. The helpers take the record as a parameter and check its
 * optional fields themselves, so a partly filled record still gives a usable answer.
 */
#include "BundleInfo.h"

#include "BundleInfoConstants.h"

#include <QOperatingSystemVersion>

namespace {

// Turns an empty string into none, so that a field that is present but blank doesn't stop the
// fallback chain in appDisplayName().
std::optional<QString> nonEmpty(const std::optional<QString> &text)
{
    if (text && !text->isEmpty())
        return text;
    return std::nullopt;
}

} // namespace

const BundleInfo &BundleInfo::main()
{
    // Built on the first call and shared afterwards; the language makes this initialization
    // thread-safe. platformVersion stays unset here.
    static const BundleInfo info = [] {
        BundleInfo b;
        b.identifier = QString::fromLatin1(BundleConstants::identifier);
        b.displayName = QString::fromLatin1(BundleConstants::displayName);
        b.name = QString::fromLatin1(BundleConstants::name);
        b.shortVersion = QString::fromLatin1(BundleConstants::shortVersion);
        b.version = QString::fromLatin1(BundleConstants::buildNumber);
        // None unless the build names one: then no update check, no About link, a bare user agent.
        if (const QString website = QString::fromLatin1(BundleConstants::websiteURL); !website.isEmpty())
            b.websiteURL = website;
        b.urlSchemes = {QString::fromLatin1(BundleConstants::urlScheme)};
        return b;
    }();
    return info;
}

QString appDisplayName(const BundleInfo &bundle)
{
    if (auto name = nonEmpty(bundle.displayName))
        return *name;
    if (auto name = nonEmpty(bundle.name))
        return *name;
    return QStringLiteral("Tickwell");
}

std::optional<QString> appShortVersion(const BundleInfo &bundle)
{
    return bundle.shortVersion;
}

QString appVersionDescription(const BundleInfo &bundle)
{
    // Gives "2.1 (340)" for version 2.1 and build 340, and a "?" for a missing part. Passing both
    // to one arg() call keeps a "%" sequence in the first from being replaced by the second.
    return QStringLiteral("%1 (%2)").arg(bundle.shortVersion.value_or(QStringLiteral("?")),
                                         bundle.version.value_or(QStringLiteral("?")));
}

std::optional<QUrl> appWebsiteURL(const BundleInfo &bundle)
{
    if (!bundle.websiteURL)
        return std::nullopt;
    // Strict parsing rejects a malformed address where the default mode would try to repair it.
    const QUrl url(*bundle.websiteURL, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    // Only web addresses with a host pass; a "mailto:" address gives none.
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return std::nullopt;
    return url;
}

bool newerOSThanSDK(const BundleInfo &bundle, int systemMajorVersion)
{
    if (!bundle.platformVersion)
        return false;
    // Only the first non-empty piece counts: "14.2" is compared as 14.
    const QStringList pieces = bundle.platformVersion->split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return false;
    const QString &first = pieces.first();
    const qsizetype digitsFrom = (first.startsWith(QLatin1Char('+')) || first.startsWith(QLatin1Char('-'))) ? 1 : 0;
    if (first.size() == digitsFrom)
        return false;
    // Checked by hand because toInt() would also accept surrounding spaces.
    for (qsizetype i = digitsFrom; i < first.size(); ++i) {
        if (first[i] < QLatin1Char('0') || first[i] > QLatin1Char('9'))
            return false;
    }
    bool ok = false;
    const int sdkMajor = first.toInt(&ok, 10);
    // An overflowing number leaves ok false. The comparison is strict: SDK 14 on system 15 is
    // true, on system 14 false.
    return ok && sdkMajor < systemMajorVersion;
}

bool isRunningOnNewerOSThanSDK()
{
    static const bool flag = newerOSThanSDK(BundleInfo::main(), QOperatingSystemVersion::current().majorVersion());
    return flag;
}
