/*
 * Selects the notes the page lists and builds the identifiers of its rows from their positions.
 */
#include "ReleaseNotesPage.h"

#include "platform/AppError.h"

ReleaseNotesPage ReleaseNotesPage::make(const std::optional<ReleaseNotes> &loaded,
                                        const std::optional<QString> &version)
{
    if (!version || !loaded)
        return {loaded};
    // A version without a section leaves the notes empty; it does not fall back to the whole log.
    return {loaded->section(*version)};
}

std::optional<ReleaseNotes> ReleaseNotesPage::loadShipped(const QString &path)
{
    try {
        return ReleaseNotes::load(path);
    } catch (const AppError &) {
        return std::nullopt;
    }
}

QString ReleaseNotesPage::groupHeading(const QString &title)
{
    return title.toUpper();
}

QString ReleaseNotesPage::versionIdentifier(int section)
{
    return QStringLiteral("releaseNotes.version.%1").arg(section);
}

QString ReleaseNotesPage::groupIdentifier(int section, int group)
{
    // Groups are identified together with their section: group 0 of section 1 is
    // "releaseNotes.group.1.0".
    return QStringLiteral("releaseNotes.group.%1.%2").arg(section).arg(group);
}

QString ReleaseNotesPage::entryIdentifier(int section, int group, int entry)
{
    return QStringLiteral("releaseNotes.entry.%1.%2.%3").arg(section).arg(group).arg(entry);
}
