/*
 * Finds the single top folder shared by all names of an archive, giving up at the first name that
 * breaks a rule. "app/" and "app/bin/x" both yield "app"; a further "readme" ends it with none, as
 * does an empty list.
 */
#include "ArchiveEntries.h"

namespace ArchiveEntries {

std::optional<QString> topFolder(const QStringList &names)
{
    std::optional<QString> top;
    for (const QString &name : names) {
        if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
            return std::nullopt;
        const QStringList segments = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (segments.isEmpty() || segments.contains(QStringLiteral("..")) || segments.first() == QLatin1String("."))
            return std::nullopt;
        if (top && *top != segments.first())
            return std::nullopt;
        top = segments.first();
    }
    return top;
}

} // namespace ArchiveEntries
