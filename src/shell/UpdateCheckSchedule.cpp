/*
 * Decides from a stored time whether the launch check runs, and builds the path, address and texts
 * the check uses. claimLaunchCheck ties reading, isDue and writing together, so one call both asks
 * and records.
 */
#include "UpdateCheckSchedule.h"

#include "platform/LocalizedText.h"
#include "prefs/AppDefaults.h"
#include "prefs/BundleInfo.h"
#include "prefs/Log.h"

#include <QDir>

namespace UpdateCheckSchedule {

bool isDue(const std::optional<QDateTime> &lastCheck, const QDateTime &now)
{
    if (!lastCheck || !lastCheck->isValid())
        return true;
    const qint64 elapsed = lastCheck->secsTo(now);
    // A check 86,399 seconds ago is not due yet, one 86,400 seconds ago is.
    return elapsed < 0 || elapsed >= dueIntervalSeconds;
}

bool claimLaunchCheck(Defaults &defaults, const QDateTime &now)
{
    if (!isDue(readDefaultsJSON<QDateTime>(lastCheckKey, defaults), now))
        return false;
    // Written only when due, so launches in between do not push the next check back.
    writeDefaultsJSON<QDateTime>(lastCheckKey, now, defaults);
    return true;
}

QString selfUpdaterPath()
{
    return QDir::home().filePath(QStringLiteral(".config/%1/updater").arg(logSubsystem()));
}

std::optional<QUrl> updateCaskURL(const BundleInfo &bundle)
{
    const auto website = appWebsiteURL(bundle);
    if (!website)
        return std::nullopt;
    // Only the host of the website is kept; the scheme is always https and the path is replaced.
    QUrl cask(QStringLiteral("https://") + website->host());
    cask.setPath(caskPath);
    return cask;
}

Texts Texts::current()
{
    const QStringList name{appDisplayName()};
    return {localizedText(QStringLiteral("updater.up_to_date"), name),
            localizedText(QStringLiteral("updater.available.title")),
            localizedText(QStringLiteral("updater.available.subtitle")),
            localizedText(QStringLiteral("updater.available.message"), name)};
}

} // namespace UpdateCheckSchedule
