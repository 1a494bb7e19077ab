#pragma once

#include "text/ReleaseNotes.h"

#include <QString>
#include <optional>

// What the What's New page lists: every section of the change log, or only the section of the
// version it was opened for (exact match of "v" and the version); none shows the unavailable text.
// Sections are numbered from 0 in the shown notes, so a lone middle section is section 0.
struct ReleaseNotesPage {
    std::optional<ReleaseNotes> notes;

    static ReleaseNotesPage make(const std::optional<ReleaseNotes> &loaded, const std::optional<QString> &version);
    // The shipped change log; any error reading or parsing it gives no notes.
    static std::optional<ReleaseNotes> loadShipped(const QString &path = ReleaseNotes::resourcePath);

    // A group's heading: its title in upper case, whatever the locale.
    static QString groupHeading(const QString &title);
    static QString versionIdentifier(int section);
    static QString groupIdentifier(int section, int group);
    static QString entryIdentifier(int section, int group, int entry);
};
