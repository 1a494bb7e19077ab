/*
 * Answers questions about a set of counts and two flags, without reading any store. `unreadable`
 * outranks the counts: it makes the work non-empty, fixes its description and decides coverage
 * before any number is compared. No method changes the object; replacedByRestore returns an
 * altered copy.
 */
#include "StandInWork.h"

#include "platform/LocalizedText.h"

#include <QStringList>
#include <utility>

bool StandInWork::isEmpty() const
{
    return !unreadable && entries == 0 && breaks == 0 && daysOff == 0 && clients == 0 && projects == 0 && tasks == 0
           && favorites == 0 && !settings;
}

bool StandInWork::isCoveredBy(const StandInWork &named) const
{
    // Tested first, so unreadable work is covered by an unreadable `named`, but by no set of
    // counts.
    if (named.unreadable)
        return true;
    // Each kind is compared by itself: with 2 entries and 1 project named, 1 entry and 2 projects
    // are not covered, though the total is the same.
    return !unreadable && entries <= named.entries && breaks <= named.breaks && daysOff <= named.daysOff
           && clients <= named.clients && projects <= named.projects && tasks <= named.tasks
           && favorites <= named.favorites && (!settings || named.settings);
}

StandInWork StandInWork::replacedByRestore() const
{
    StandInWork replaced = *this;
    replaced.settings = false;
    return replaced;
}

QString StandInWork::description() const
{
    if (unreadable)
        return localizedText(QStringLiteral("standin.work.unreadable"));
    // Literal keys, so the string-table check sees each.
    const std::pair<qint64, QString> kinds[] = {
        {entries, localizedPlural(QStringLiteral("standin.work.entries"), entries)},
        {breaks, localizedPlural(QStringLiteral("standin.work.breaks"), breaks)},
        {daysOff, localizedPlural(QStringLiteral("standin.work.days_off"), daysOff)},
        {projects, localizedPlural(QStringLiteral("standin.work.projects"), projects)},
        {tasks, localizedPlural(QStringLiteral("standin.work.tasks"), tasks)},
        {clients, localizedPlural(QStringLiteral("standin.work.clients"), clients)},
        {favorites, localizedPlural(QStringLiteral("standin.work.favorites"), favorites)},
    };
    QStringList parts;
    for (const auto &[count, text] : kinds) {
        if (count > 0)
            parts << text;
    }
    if (settings)
        parts << localizedText(QStringLiteral("standin.work.settings"));
    // With no parts, value(0) gives an empty string instead of failing; a single part needs no
    // joining.
    if (parts.size() < 2)
        return parts.value(0);
    // For 3 entries, 1 project and 2 tasks, the tasks are taken off first, leaving "3 entries, 1
    // project" as the first argument and the tasks as the second.
    const QString last = parts.takeLast();
    return localizedText(QStringLiteral("standin.work.list"), {parts.join(QStringLiteral(", ")), last});
}
