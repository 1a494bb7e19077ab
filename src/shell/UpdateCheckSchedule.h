#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <optional>

class Defaults;
struct BundleInfo;

// When the launch-time update check is due, and what the application hands the update check.
namespace UpdateCheckSchedule {

// In the standard defaults, also in in-memory mode; checks on request neither read nor write it.
inline const QString lastCheckKey = QStringLiteral("lastUpdateCheckAt");
inline constexpr qint64 dueIntervalSeconds = 86'400;
inline const QString selfUpdaterName = QStringLiteral("Tevra Self-Updater.app");
inline const QString caskPath = QStringLiteral("/tevra/releases/latest");

// Due without a last check, a day or more after it, and when it lies in the future (the clock
// was set back: waiting for that date would stop the checks until then).
bool isDue(const std::optional<QDateTime> &lastCheck, const QDateTime &now);
// Stores `now` as the last check when one is due, before it runs (a failed check still counts),
// and answers whether it is due.
bool claimLaunchCheck(Defaults &defaults, const QDateTime &now);

// "~/.config/<bundle id>/updater".
QString selfUpdaterPath();
// The cask file on the website `bundle` names; none without one, and then nothing checks.
std::optional<QUrl> updateCaskURL(const BundleInfo &bundle);

// The four texts of the update alerts, looked up afresh for each check.
struct Texts {
    QString upToDate;
    QString availableTitle;
    QString availableSubtitle;
    QString availableMessage;

    static Texts current();
};

} // namespace UpdateCheckSchedule
