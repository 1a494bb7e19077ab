/*
 * Tracks which profiles finished onboarding as a list of upper-case UUID texts, seeded once from
 * the older single flag.
 */
#include "Preferences.h"

#include "AppDefaults.h"
#include "text/UuidText.h"

#include <algorithm>

namespace {

// QSet has no defined order, so sorting makes equal sets give equal stored lists.
QStringList sortedIDs(const QSet<QString> &ids)
{
    QStringList list(ids.cbegin(), ids.cend());
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace

void Preferences::migrateOnboardedProfiles(const QList<QUuid> &allProfileIDs)
{
    // Present, even as an empty list, means the migration already happened.
    if (appDefaults().contains(QStringLiteral("onboardedProfileIDs")))
        return;
    QStringList ids;
    if (hasOnboarded()) {
        for (const QUuid &id : allProfileIDs)
            ids.append(uuidUpper(id));
    }
    // Written even when empty, so that the key exists and the next call returns early.
    setOnboardedProfileIDs(ids);
}

void Preferences::markProfileOnboarded(const QUuid &profileID)
{
    const QStringList current = onboardedProfileIDs();
    QSet<QString> ids(current.cbegin(), current.cend());
    ids.insert(uuidUpper(profileID));
    setOnboardedProfileIDs(sortedIDs(ids));
    setHasOnboarded(true);
}

void Preferences::unmarkProfileOnboarded(const QUuid &profileID)
{
    const QStringList current = onboardedProfileIDs();
    QSet<QString> ids(current.cbegin(), current.cend());
    ids.remove(uuidUpper(profileID));
    // Only the list shrinks; the older flag keeps its value even when the last id goes.
    setOnboardedProfileIDs(sortedIDs(ids));
}
