#pragma once

#include <QString>

// Every text the in-app update check shows, settable before a check; "%@" is filled by plain
// replacement where a text takes a value.
struct UpdateCheckTranslations {
    static inline QString couldNotRetrieveUpdate = QStringLiteral("Could not retrieve update information.");
    static inline QString couldNotRetrieveUpdateDescription = QStringLiteral(
        "There was an issue retrieving information about possible updates. This could be a connection or "
        "server issue. Check your internet connection and try again later.");
    static inline QString appIsUpToDate = QStringLiteral("%@ is up-to-date!");
    static inline QString appIsUpToDateDescription =
        QStringLiteral("The version on the server is not newer than this version, so you're all good.");
    static inline QString updateAvailable = QStringLiteral("An updated version of %@ is available.");
    static inline QString updateAvailableSubtitle = QStringLiteral("Version %@ is available for download.");
    static inline QString updateAvailableDescription =
        QStringLiteral("Do you want to download and install this updated version?");
    static inline QString buttonInstall = QStringLiteral("Install");
    static inline QString buttonOK = QStringLiteral("OK");
    static inline QString buttonDismiss = QStringLiteral("Dismiss");
    static inline QString buttonViewReleaseNotes = QStringLiteral("View Release Notes");
    // The updater could not be handed the release; the reason follows as the informative text.
    static inline QString updaterNotStarted = QStringLiteral("The update could not be started.");
};

// Every "%@" of `text` replaced by `value`.
inline QString fillingPlaceholder(QString text, const QString &value)
{
    return text.replace(QStringLiteral("%@"), value);
}
