// Turning local entries into Harvest writes, and checking the times of remote entries.
#include "HarvestDates.h"
#include "HarvestPullReconciler.h"
#include "HarvestReconciliationDates.h"
#include "HarvestSyncError.h"
#include "HarvestSyncProvider.h"

#include "model/StoreCoordinator.h"
#include "model/StoredEntry.h"
#include "model/StoredHarvestRecordLink.h"
#include "model/StoredHarvestSyncState.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "platform/store/StoreContext.h"
#include "prefs/Log.h"
#include "text/UuidText.h"

#include <cmath>
#include <limits>

namespace {

// Builds the write that sends a local entry to Harvest and supplies the lookups and conversions
// around it. timeEntryWrite resolves project and task through their record links, then expresses
// day and clock times in the zone harvestZone picks. An external reference made of the entry's id
// and the profile's id can go along, and referencesEntry recognises it on a remote entry.
const QString referenceGroupID = QStringLiteral("tevra-time-entry");

// Compares the offsets at one instant, not the zones' rules: Berlin and Lagos agree in January,
// both at UTC+1, but not in July.
bool zonesAgreeAt(const QTimeZone &a, const QTimeZone &b, const QDateTime &instant)
{
    return a == b || a.offsetFromUtc(instant) == b.offsetFromUtc(instant);
}

} // namespace

std::shared_ptr<StoredEntry> HarvestSyncProvider::fetchEntry(const QUuid &id) const
{
    const auto found = context().fetch<StoredEntry>(FetchDescriptor(field("id") == id, {}, 1));
    return found.empty() ? nullptr : found.front();
}

// The tolerant form of fetchEntry: a read failure is logged and gives null, so callers cannot tell
// it from an entry that does not exist.
std::shared_ptr<StoredEntry> HarvestSyncProvider::storedEntry(const QUuid &id) const
{
    try {
        return fetchEntry(id);
    } catch (const AppError &error) {
        qCWarning(Log::sync).noquote()
            << QStringLiteral("Harvest entry could not be read: %1").arg(error.logDescription());
        return nullptr;
    }
}

// Answers without throwing what timeEntryWrite enforces with errors: both project and task must be
// set, linked to a remote id and active there.
bool HarvestSyncProvider::hasActiveRemoteAssignment(const StoredEntry &entry) const
{
    if (!entry.project() || !entry.task())
        return false;
    const auto projectLink = recordLink(HarvestRecordKind::project, entry.project()->id());
    const auto taskLink = recordLink(HarvestRecordKind::task, entry.task()->id());
    if (!projectLink || !taskLink)
        return false;
    if (!projectLink->remoteID() || !projectLink->isRemoteActive())
        return false;
    return taskLink->remoteID() && taskLink->isRemoteActive();
}

// Falls back to the system's zone when there is no sync state or it holds no zone, so callers get
// a zone in either case.
QTimeZone HarvestSyncProvider::harvestZone() const
{
    if (const auto state = syncState()) {
        if (const auto zone = state->userTimeZone())
            return *zone;
    }
    return QTimeZone::systemTimeZone();
}

// Checks come before any field is filled, from a missing assignment through an unmapped one to an
// inactive one, so the error names the first obstacle. An entry without a start cannot be written
// in this form.
HarvestTimeEntryWrite HarvestSyncProvider::timeEntryWrite(const StoredEntry &entry, bool includeExternalReference) const
{
    using Case = HarvestSyncError::Case;
    if (!entry.project() || !entry.task())
        throw HarvestSyncError(Case::missingProjectOrTask);
    const auto projectLink = fetchRecordLink(HarvestRecordKind::project, entry.project()->id());
    const auto taskLink = fetchRecordLink(HarvestRecordKind::task, entry.task()->id());
    if (!projectLink || !taskLink || !projectLink->remoteID() || !taskLink->remoteID())
        throw HarvestSyncError(Case::unmappedProjectOrTask);
    if (!projectLink->isRemoteActive() || !taskLink->isRemoteActive())
        throw HarvestSyncError(Case::unavailableProjectOrTask);
    if (!entry.startedAt())
        throw HarvestSyncError(Case::timestampEntryNeedsStart);

    const QTimeZone zone = harvestZone();
    const QDateTime start = *entry.startedAt();
    HarvestTimeEntryWrite write;
    write.projectId = *projectLink->remoteID();
    write.taskId = *taskLink->remoteID();
    // The day goes with the clock times: in another zone the start can fall on another day there.
    write.spentDate =
        zonesAgreeAt(zone, QTimeZone::systemTimeZone(), start) ? entry.spentDate() : harvestDayText(start, zone);
    // Start and end are worded in the same zone as the day. For a start at 23:30 UTC on 5 March
    // and a Harvest zone at UTC+1, the write says 6 March and half past midnight.
    write.startedTime = harvestTwelveHourText(start, zone).toLower();
    // A running entry has no end, and the field then stays unset.
    if (const auto end = entry.endedAt())
        write.endedTime = harvestTwelveHourText(*end, zone).toLower();
    write.notes = entry.notes().value_or(QString());
    if (includeExternalReference)
        write.externalReference = externalReference(entry.id());
    return write;
}

// Returns the entry's day and lets a validation error escape; inferTimeTrackingMode relies on that
// to pass over unusable entries.
QString HarvestSyncProvider::remoteEntryTimes(const HarvestTimeEntry &remote) const
{
    return HarvestReconciliationDates::validatedDay(remote, harvestZone());
}

HarvestExternalReference HarvestSyncProvider::externalReference(const QUuid &entryID) const
{
    HarvestExternalReference reference;
    reference.id = uuidLower(entryID);
    reference.groupId = referenceGroupID;
    reference.accountId = uuidLower(profileID());
    if (const auto &website = m_api.appWebsiteURL())
        reference.permalink = website->toString(QUrl::FullyEncoded);
    return reference;
}

// Gives whole seconds, so 1.25 hours become 4500 and 0.3333 hours, 1199.88 seconds, become 1200.
// Zero, negative, non-finite and oversized values all give 0.
qint64 HarvestSyncProvider::secondsFromHours(double hours)
{
    if (!std::isfinite(hours) || hours <= 0)
        return 0;
    const double seconds = std::round(hours * 3600);
    // 2^63 itself does not fit; every double below it does.
    if (!std::isfinite(seconds) || seconds >= 9223372036854775808.0)
        return 0;
    return qint64(seconds);
}

bool HarvestSyncProvider::referencesEntry(const HarvestTimeEntry &remote, const QUuid &entryID) const
{
    return HarvestPullReconciler::referencedLocalID(remote, profileID()) == entryID;
}
