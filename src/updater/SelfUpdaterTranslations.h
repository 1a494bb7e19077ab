/*
 * Holds the updater's texts as mutable static members, so one assignment replaces a text for the
 * whole process and no object is needed. A replacement text has to carry its own "%@" where a
 * value belongs, because the value goes in only where that marker stands.
 */
#pragma once

#include <QString>

// Every text the updater application shows, settable before it runs; "%@" is filled by plain
// replacement, except the two of `downloadProgress`, filled in order.
struct SelfUpdaterTranslations {
    static inline QString waitingForDownloadSize = QStringLiteral("Waiting for download size...");
    // Plain replacement would put one value in both places, giving "5 MB of 5 MB". Filling in
    // order means a translation has to keep the two values in this sequence.
    static inline QString downloadProgress = QStringLiteral("%@ of %@");
    static inline QString updatingApp = QStringLiteral("Updating %@");
    static inline QString downloadingUpdate = QStringLiteral("Downloading update...");
    static inline QString extractingUpdate = QStringLiteral("Extracting update...");
    static inline QString restartingApp = QStringLiteral("Restarting %@...");
    static inline QString invalidDownloadUrl = QStringLiteral(
        "The update manifest contains an invalid download URL. Please try searching for updates again in %@.");
    static inline QString manifestNotFound = QStringLiteral(
        "The manifest file for a potential update was not found. Please try searching for updates again in %@.");
    static inline QString checksumMismatch = QStringLiteral(
        "The downloaded update failed checksum validation. Please try again. If this issue persists, please "
        "download the update manually and verify the checksum.");
    // Takes the application's name, while the explanation is a separate text shown with it.
    static inline QString updateFailedTitle = QStringLiteral("%@ could not be updated.");
    static inline QString buttonOK = QStringLiteral("OK");
    // The marker stands in a paragraph of its own, so a whole sentence can be filled in as the
    // reason.
    static inline QString downloadFailed = QStringLiteral(
        "The update could not be downloaded.\n\n%@\n\nPlease check your internet connection and try again.");
    static inline QString downloadTimedOut = QStringLiteral("The download timed out.");
    static inline QString unexpectedServerResponse =
        QStringLiteral("The server returned an unexpected response (status %@).");
    static inline QString downloadNotSaved = QStringLiteral("The downloaded file could not be saved: %@");
    // The backquotes are part of the shown text and set off the filled-in value; a replacement
    // text may drop them, but not the marker.
    static inline QString updaterDirectoryMissing = QStringLiteral(
        "The updater directory is missing. The automatic updater will quit. Make sure that `%@` is writeable.");
    static inline QString extractionFailed = QStringLiteral(
        "The downloaded file could not be extracted. The automatic updater will quit. Make sure that `%@` is "
        "writeable.");
    static inline QString appCouldNotQuit = QStringLiteral(
        "%@ could not be quit before installing the update. Please quit the app manually and try again.");
    // The new copy could not take the installed one's place; the installed copy stays as it was.
    static inline QString installFailed =
        QStringLiteral("The update could not be installed, so %@ was left as it was. Please try again later.");
};
