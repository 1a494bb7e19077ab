#pragma once

#include "text/ReleaseNotes.h"

#include <QString>
#include <functional>
#include <optional>

class Defaults;

// Whether the launch shows What's New, and for which version. It records the running version
// under "lastLaunchedVersion" on the way (also on a downgrade), so notes are offered once per
// newer version; versions order by their digit runs, so 1.10 comes after 1.9.
struct WhatsNewAtLaunch {
    static inline const QString lastLaunchedVersionKey = QStringLiteral("lastLaunchedVersion");

    bool inMemory = false;
    bool uiTesting = false;
    std::optional<QString> runningVersion;
    bool hasOnboarded = false;
    bool showReleaseNotesAfterUpdates = true;

    // The version whose notes to show; none when nothing opens. `loadNotes` throws when the notes
    // cannot be read, which shows nothing.
    std::optional<QString> versionToShow(Defaults &defaults, const std::function<ReleaseNotes()> &loadNotes) const;
    // With the change log shipped with the application.
    std::optional<QString> versionToShow(Defaults &defaults) const;
};
