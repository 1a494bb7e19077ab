/*
 * Matches pulled time entries to local records through hash maps filled before the loop, then
 * sends each one down a path: hours-only mirror, timed entry with a link, or timed entry without
 * one. reconcile() wraps run() so that a failure rolls back; run() refreshes the catalogue, fills
 * the maps, works through the entries and, on a full pull, sweeps what the loop did not see. The
 * helpers share their state through m_pass, which exists only from the start of reconcile() to the
 * end of the pass. References are collected and links loaded before preloadEntries(), because
 * those two supply the ids it asks for.
 */
#include "HarvestPullReconciler.h"

#include "HarvestCatalogueIndex.h"
#include "HarvestReconciliationDates.h"
#include "HarvestRemoteLockState.h"
#include "HarvestSyncError.h"
#include "HarvestSyncProvider.h"
#include "HarvestTimeZones.h"

#include "model/StoredEntry.h"
#include "model/StoredHarvestRecordLink.h"
#include "model/StoredRecoverableEntry.h"
#include "net/TaskCancellation.h"
#include "platform/store/StoreContext.h"
#include "prefs/Log.h"
#include "time/AppClock.h"

#include <chrono>

namespace {

// Used for two separate counts in run(): applied entries between saves, and processed entries
// between progress reports and pauses.
constexpr int sliceSize = 100;
// Upper bound on the ids in one query: 1200 ids become three fetches of 500, 500 and 200.
constexpr qsizetype idSliceSize = 500;

} // namespace

struct HarvestPullReconciler::Pass {
    QUuid connectionID;
    QTimeZone zone;
    bool isFullPull = false;
    // Optional because the index needs the context and connection, which run() supplies after the
    // Pass is made.
    std::optional<HarvestCatalogueIndex> catalogue;
    QHash<QUuid, EntryPointer> entriesByID;
    // Local ids the incremental preload asked for: a miss among them needs no fetch.
    QSet<QUuid> preloadedLocalIDs;
    // For each local id, the remote ids of the pulled entries that name it; more than one makes
    // the reference ambiguous.
    QHash<QUuid, QSet<qint64>> referencesByLocalID;
    // Kept as loaded for sweepRemovals(); links created during the pass enter only the maps below.
    std::vector<LinkPointer> prefetchedLinks;
    QHash<qint64, LinkPointer> linksByRemoteID;
    QHash<QUuid, LinkPointer> linksByLocalID;
    std::vector<MirrorPointer> prefetchedMirrors;
    QHash<qint64, MirrorPointer> mirrorsByRemoteID;
    // Holds rejected and skipped entries too, so the sweep does not take them for removed.
    QSet<qint64> seenRemoteIDs;
    bool allEntriesValid = true;
    Result result;
};

HarvestPullReconciler::HarvestPullReconciler(StoreContext &context, TaskCancellation *cancellation,
                                             BindingCheck isBound)
    : m_context(context), m_cancellation(cancellation), m_isBound(std::move(isBound))
{
}

HarvestPullReconciler::~HarvestPullReconciler() = default;

QCoro::Task<HarvestPullReconciler::Result>
HarvestPullReconciler::reconcile(std::optional<QList<HarvestProjectAssignment>> assignments,
                                 QList<HarvestTimeEntry> entries, QUuid connectionID, QString timeZoneIdentifier,
                                 bool isFullPull, QSet<QUuid> protectedLocalIDs, QSet<qint64> protectedRemoteIDs,
                                 Progress progress)
{
    m_released = false;
    m_pass = std::make_unique<Pass>();
    try {
        co_return co_await run(std::move(assignments), std::move(entries), connectionID, timeZoneIdentifier, isFullPull,
                               std::move(protectedLocalIDs), std::move(protectedRemoteIDs), std::move(progress));
    } catch (...) {
        // Everything pending is this pass's own work: it saved before every pause.
        if (!m_released)
            m_context.rollback();
        m_pass.reset();
        throw;
    }
}

QCoro::Task<HarvestPullReconciler::Result>
HarvestPullReconciler::run(std::optional<QList<HarvestProjectAssignment>> assignments, QList<HarvestTimeEntry> entries,
                           QUuid connectionID, QString timeZoneIdentifier, bool isFullPull,
                           QSet<QUuid> protectedLocalIDs, QSet<qint64> protectedRemoteIDs, Progress progress)
{
    Pass &pass = *m_pass;
    pass.connectionID = connectionID;
    pass.isFullPull = isFullPull;
    // An identifier that gives no zone falls back to the computer's own zone.
    pass.zone = harvestTimeZone(timeZoneIdentifier).value_or(QTimeZone::systemTimeZone());

    pass.catalogue.emplace(m_context, connectionID);
    // No value leaves the catalogue's active states alone; an empty list is different and still
    // runs deactivateAll().
    if (assignments) {
        applyAssignments(*assignments);
        m_context.save();
    }
    co_await pause();

    // Must cover the whole list before the first match: if entries 11 and 12 both name the same
    // local id, its set holds two ids and neither may adopt it. A repeated remote id counts once.
    for (const auto &entry : entries) {
        if (const auto localID = referencedLocalID(entry, connectionID))
            pass.referencesByLocalID[*localID].insert(entry.id);
    }
    // A full pull loads every entry link and mirror of the connection, because the sweep needs the
    // ones the pull does not mention. An incremental pull loads only what its entries can touch.
    if (isFullPull) {
        pass.prefetchedLinks = m_context.fetch<StoredHarvestRecordLink>(
            FetchDescriptor(StoredHarvestRecordLink::kindPredicate(connectionID, HarvestRecordKind::entry)));
        indexLinks(pass.prefetchedLinks);
        co_await pause();
        preloadEntries();
        co_await pause();
        indexMirrors(
            m_context.fetch<StoredHarvestDurationEntry>(FetchDescriptor(field("connectionID") == connectionID)));
        co_await pause();
    } else {
        preloadIncremental(entries);
    }

    const int total = int(entries.size());
    int processed = 0;
    int sinceReport = 0;
    int changesSinceSave = 0;
    for (const auto &entry : entries) {
        // A throw here leaves m_released false, so reconcile() rolls back whatever changed since
        // the last save.
        if (m_cancellation)
            m_cancellation->throwIfCancelled();
        // Only applied entries are counted. A skipped one may still have changed its link, which
        // the next save picks up. The save in pause() does not reset the count, so it can only
        // overstate the unsaved entries.
        if (reconcileEntry(entry) && ++changesSinceSave == sliceSize) {
            m_context.save();
            changesSinceSave = 0;
        }
        ++processed;
        if (++sinceReport == sliceSize) {
            if (progress)
                progress(processed, total);
            co_await pause();
            sinceReport = 0;
        }
    }
    // Reports the remainder: 250 entries give reports at 100, 200 and 250, while 200 entries give
    // no third one.
    if (sinceReport > 0 && progress)
        progress(processed, total);

    // Absence from the list counts as removal only on a full pull. No pause lies between the sweep
    // and the save after it, so no other code sees the removals unsaved.
    if (isFullPull && pass.allEntriesValid)
        sweepRemovals(protectedLocalIDs, protectedRemoteIDs);
    if (m_context.hasChanges())
        m_context.save();
    // Copied first, because the result lives inside the Pass that the next line destroys.
    const Result result = pass.result;
    m_pass.reset();
    co_return result;
}

void HarvestPullReconciler::applyAssignments(const QList<HarvestProjectAssignment> &assignments)
{
    auto &catalogue = *m_pass->catalogue;
    // Comes before the loop so that projects and tasks missing from the assignments end up
    // inactive; the ensure calls then set the state of those listed.
    catalogue.deactivateAll();
    for (const auto &assignment : assignments) {
        const auto client = catalogue.ensureClient(assignment.client.id, assignment.client.name);
        const auto project = catalogue.ensureProject(assignment.project.id, assignment.project.name,
                                                     assignment.project.code, client, assignment.isActive, false);
        for (const auto &taskAssignment : assignment.taskAssignments)
            catalogue.ensureTask(taskAssignment.task.id, taskAssignment.task.name, project, taskAssignment.isActive,
                                 false);
    }
}

void HarvestPullReconciler::preloadIncremental(const QList<HarvestTimeEntry> &entries)
{
    Pass &pass = *m_pass;
    QSet<qint64> distinct;
    QList<qint64> remoteIDs;
    for (const auto &entry : entries) {
        if (!distinct.contains(entry.id)) {
            distinct.insert(entry.id);
            remoteIDs.append(entry.id);
        }
    }
    // Links are sought by referenced local id as well, since a link without a remote id cannot be
    // found by the pulled ids.
    const QList<QUuid> referencedIDs = pass.referencesByLocalID.keys();
    if (!remoteIDs.isEmpty() || !referencedIDs.isEmpty()) {
        pass.prefetchedLinks =
            StoredHarvestRecordLink::fetchEntryLinks(m_context, pass.connectionID, {remoteIDs.begin(), remoteIDs.end()},
                                                     {referencedIDs.begin(), referencedIDs.end()});
    }
    indexLinks(pass.prefetchedLinks);
    for (qsizetype at = 0; at < remoteIDs.size(); at += idSliceSize) {
        indexMirrors(m_context.fetch<StoredHarvestDurationEntry>(FetchDescriptor(
            field("connectionID") == pass.connectionID && field("remoteID").in(remoteIDs.mid(at, idSliceSize)))));
    }

    // Has to come last: it takes local ids from prefetchedLinks.
    preloadEntries();
}

void HarvestPullReconciler::preloadEntries()
{
    Pass &pass = *m_pass;
    // The only local entries a pass can look up: those of its links and those the pulled entries
    // reference. Reading just these answers as reading the whole store would, at a fraction of it.
    QSet<QUuid> wanted;
    for (auto it = pass.referencesByLocalID.cbegin(); it != pass.referencesByLocalID.cend(); ++it)
        wanted.insert(it.key());
    for (const auto &link : pass.prefetchedLinks)
        wanted.insert(link->localID());
    const QList<QUuid> wantedIDs(wanted.begin(), wanted.end());
    for (qsizetype at = 0; at < wantedIDs.size(); at += idSliceSize) {
        const auto slice = wantedIDs.mid(at, idSliceSize);
        for (auto &entry : m_context.fetch<StoredEntry>(FetchDescriptor(field("id").in(slice))))
            pass.entriesByID.insert(entry->id(), entry);
    }
    // Keeps the ids asked for, not those found, so localEntry() can answer "none" for an id
    // without a stored entry and skip the query.
    pass.preloadedLocalIDs = std::move(wanted);
}

void HarvestPullReconciler::indexLinks(const std::vector<LinkPointer> &links)
{
    // A link without a remote id goes only into the local map, where reconcileUnlinked() can still
    // find it. If two links share a key, the later one wins.
    for (const auto &link : links) {
        if (const auto remoteID = link->remoteID())
            m_pass->linksByRemoteID.insert(*remoteID, link);
        m_pass->linksByLocalID.insert(link->localID(), link);
    }
}

void HarvestPullReconciler::indexMirrors(const std::vector<MirrorPointer> &mirrors)
{
    for (const auto &mirror : mirrors) {
        // Every mirror joins the list, even one the map leaves out as a duplicate, so the sweep
        // can still remove it. Appending matters because an incremental pull calls this once per
        // slice.
        m_pass->prefetchedMirrors.push_back(mirror);
        // A store that breaks the one-mirror-per-remote-id rule keeps the first.
        if (!m_pass->mirrorsByRemoteID.contains(mirror->remoteID()))
            m_pass->mirrorsByRemoteID.insert(mirror->remoteID(), mirror);
    }
}

// Runs the skip checks before the full date validation, so an entry found unchanged is not
// validated again. The exits that return false leave the save count alone.
bool HarvestPullReconciler::reconcileEntry(const HarvestTimeEntry &entry)
{
    Pass &pass = *m_pass;
    const qint64 id = entry.id;
    // Marked before any check can reject the entry; otherwise the sweep could treat an entry that
    // Harvest still has as gone.
    pass.seenRemoteIDs.insert(id);
    const auto updatedAt = HarvestReconciliationDates::timestamp(entry.updatedAt);
    if (!updatedAt) {
        logInvalidDates(id);
        return false;
    }
    const bool isTimed = entry.startedTime.has_value();
    const LinkPointer link = pass.linksByRemoteID.value(id);
    if (!isTimed && durationEntryIsCurrent(pass.mirrorsByRemoteID.value(id).get(), entry, *updatedAt, link.get())) {
        ++pass.result.skipped;
        return false;
    }
    EntryPointer local = link ? localEntry(link->localID()) : nullptr;
    // Skips only while the local entry exists. If it is missing, the entry goes on to
    // reconcileLinked(), which recreates it unless the link holds unpushed work.
    if (isTimed && link && local && HarvestRemoteLockState::refreshIfUnchanged(entry, *updatedAt, *link)) {
        ++pass.result.skipped;
        return false;
    }
    QString day;
    try {
        // Only date errors are caught and cost this one entry; anything else ends the pass.
        day = HarvestReconciliationDates::validatedDay(entry, pass.zone);
    } catch (const HarvestSyncError &) {
        logInvalidDates(id);
        return false;
    }
    if (!isTimed)
        return reconcileDurationOnly(entry, *updatedAt, day, link);

    // A remote entry that got its clock times back is a local entry again.
    if (const auto mirror = pass.mirrorsByRemoteID.take(id))
        m_context.deleteRecord(mirror);
    // Without a link, local is null here as well, so reconcileUnlinked() does its own lookup by
    // reference.
    return link ? reconcileLinked(entry, day, link, local) : reconcileUnlinked(entry, *updatedAt, day);
}

bool HarvestPullReconciler::reconcileDurationOnly(const HarvestTimeEntry &entry, const QDateTime &updatedAt,
                                                  const QString &day, const LinkPointer &link)
{
    Pass &pass = *m_pass;
    auto mirror = pass.mirrorsByRemoteID.value(entry.id);
    if (mirror) {
        mirror->update(mirrorFields(entry, day));
        ++pass.result.updated;
    } else {
        mirror = StoredHarvestDurationEntry::init(pass.connectionID, entry.id, mirrorFields(entry, day));
        m_context.insert(mirror);
        // Indexed at once so that the same remote id later in the list updates this mirror and
        // does not insert a second.
        pass.mirrorsByRemoteID.insert(entry.id, mirror);
        ++pass.result.created;
    }
    // Runs after the mirror is in place and with no save between, so the hours pass from local
    // entry to mirror in one step.
    retireLinkedEntry(updatedAt, link);
    return true;
}

// Tries to adopt the local entry that the pulled one names; without an adoptable id it creates a
// new entry and link.
bool HarvestPullReconciler::reconcileUnlinked(const HarvestTimeEntry &entry, const QDateTime &updatedAt,
                                              const QString &day)
{
    Pass &pass = *m_pass;
    std::optional<QUuid> localID;
    if (const auto candidate = referencedLocalID(entry, pass.connectionID))
        localID = adoptableLocalID(*candidate, pass.referencesByLocalID, pass.linksByLocalID);

    LinkPointer link = localID ? pass.linksByLocalID.value(*localID) : nullptr;
    if (link) {
        // The link exists but had no remote id, so it is tied to this entry before anything else
        // is decided, even if its local edits then stop the remote values from being applied.
        link->setRemoteID(entry.id);
        link->setRemoteUpdatedAt(updatedAt);
        HarvestRemoteLockState::apply(*link, entry);
        pass.linksByRemoteID.insert(entry.id, link);
        if (link->isDirty() || link->isDeletionPending()) {
            if (link->isDeletionPending())
                link->setIsDirty(true);
            ++pass.result.skipped;
            // Returns false although the link changed; the next pause() or the final save stores
            // it.
            return false;
        }
    }
    // An adopted id is kept even if its local entry is gone, so the entry is recreated under the
    // id that Harvest's reference names.
    const QUuid id = localID.value_or(QUuid::createUuid());
    EntryPointer local = ensureLocalEntry(localID ? localEntry(*localID) : nullptr, id, entry);
    if (!link) {
        link = StoredHarvestRecordLink::init(pass.connectionID, HarvestRecordKind::entry, id, entry.id, updatedAt,
                                             false, true);
        m_context.insert(link);
    }
    // With the new link in both maps, a repeat of this remote id takes the linked path.
    pass.linksByLocalID.insert(id, link);
    pass.linksByRemoteID.insert(entry.id, link);
    applyRemoteEntry(entry, day, *local, *link, *pass.catalogue, pass.zone);
    return true;
}

bool HarvestPullReconciler::reconcileLinked(const HarvestTimeEntry &entry, const QString &day, const LinkPointer &link,
                                            EntryPointer local)
{
    Pass &pass = *m_pass;
    // Comes before the check for local edits, so a skipped entry still gets Harvest's current lock
    // state.
    HarvestRemoteLockState::apply(*link, entry);
    if (link->isDeletionPending() || link->isDirty()) {
        // A local deletion still has to reach Harvest; the next push sends it.
        if (link->isDeletionPending())
            link->setIsDirty(true);
        ++pass.result.skipped;
        return false;
    }
    local = ensureLocalEntry(std::move(local), link->localID(), entry);
    applyRemoteEntry(entry, day, *local, *link, *pass.catalogue, pass.zone);
    return true;
}

HarvestPullReconciler::EntryPointer HarvestPullReconciler::ensureLocalEntry(EntryPointer local, const QUuid &id,
                                                                            const HarvestTimeEntry &entry)
{
    Pass &pass = *m_pass;
    if (local) {
        ++pass.result.updated;
        return local;
    }
    // Only a starting record with day and length; both callers pass it to applyRemoteEntry() next,
    // which fills in the rest.
    local = StoredEntry::initDuration(id, entry.spentDate, HarvestSyncProvider::secondsFromHours(entry.hours));
    m_context.insert(local);
    pass.entriesByID.insert(id, local);
    ++pass.result.created;
    return local;
}

void HarvestPullReconciler::retireLinkedEntry(const QDateTime &updatedAt, const LinkPointer &link)
{
    if (!link)
        return;
    Pass &pass = *m_pass;
    // The link was found through linksByRemoteID, so its remote id is set and can be dereferenced.
    // It leaves both maps before it is deleted, so no later entry in the pull can match it.
    if (link->isDirty() || link->isDeletionPending()) {
        // Unpushed local work stays a local entry, no longer tied to the remote one.
        pass.linksByRemoteID.remove(*link->remoteID());
        pass.linksByLocalID.remove(link->localID());
        m_context.deleteRecord(link);
        return;
    }
    // Looked up first: a failed read ends the pass with the link as it was.
    if (const auto local = localEntry(link->localID())) {
        m_context.deleteRecord(local);
        pass.entriesByID.remove(link->localID());
    }
    // Leaves the link clean, locked and stamped with this update, the retired state that
    // durationEntryIsCurrent() looks for before it skips an unchanged entry.
    link->setRemoteUpdatedAt(updatedAt);
    link->setIsDirty(false);
    link->setIsDeletionPending(false);
    link->setIsRemoteLocked(true);
    link->setRemoteLockReason(HarvestRemoteLockState::durationOnlyReason());
}

void HarvestPullReconciler::sweepRemovals(const QSet<QUuid> &protectedLocalIDs, const QSet<qint64> &protectedRemoteIDs)
{
    Pass &pass = *m_pass;
    // Read once so that all removals of a sweep carry the same time.
    const QDateTime now = AppClock::now();
    for (const auto &link : pass.prefetchedLinks) {
        // Skips links dropped during this pass, protected ones, those never tied to a remote entry
        // and those seen in the pull. The remote id is tested for presence before it is
        // dereferenced.
        if (link->isDeleted() || protectedLocalIDs.contains(link->localID()) || !link->remoteID()
            || pass.seenRemoteIDs.contains(*link->remoteID()))
            continue;
        // The entry passed is null when the link has no local entry in the map.
        StoredRecoverableEntry::archiveRemoteDeletion(pass.entriesByID.value(link->localID()), *link, m_context, now);
    }
    // Mirrors have no local entry of their own, so they are protected by remote id and are deleted
    // without being archived.
    for (const auto &mirror : pass.prefetchedMirrors) {
        if (mirror->isDeleted() || pass.seenRemoteIDs.contains(mirror->remoteID())
            || protectedRemoteIDs.contains(mirror->remoteID()))
            continue;
        m_context.deleteRecord(mirror);
    }
}

HarvestPullReconciler::EntryPointer HarvestPullReconciler::localEntry(const QUuid &id)
{
    Pass &pass = *m_pass;
    // An entry deleted during the pass counts as missing even if the map still holds it.
    if (const auto found = pass.entriesByID.value(id); found && !found->isDeleted())
        return found;
    if (pass.preloadedLocalIDs.contains(id))
        return nullptr;
    // A failed read ends the pass: taken for "no entry" it would make a second one.
    const auto found = m_context.fetch<StoredEntry>(FetchDescriptor(field("id") == id, {}, 1));
    if (found.empty())
        return nullptr;
    // Only a hit is remembered; a miss outside the preload asks the store again next time.
    pass.entriesByID.insert(id, found.front());
    return found.front();
}

void HarvestPullReconciler::logInvalidDates(qint64 remoteID)
{
    // This flag is what makes run() leave out the sweep; the pass itself goes on with the next
    // entry.
    m_pass->allEntriesValid = false;
    qCCritical(Log::sync).noquote() << QStringLiteral("Harvest time entry %1 has invalid date metadata").arg(remoteID);
}

QCoro::Task<> HarvestPullReconciler::pause()
{
    // Other code may use the context during the sleep, so nothing may be left pending.
    if (m_context.hasChanges())
        m_context.save();
    // The sleep gets no cancellation object. Cancellation is left to the check below, which sets
    // m_released before throwing, so reconcile() does not roll back a context the pass has let go.
    co_await TaskCancellation::sleep(std::chrono::milliseconds(0), nullptr);
    if (!isStillBound()) {
        m_released = true;
        throw CancellationError();
    }
}

bool HarvestPullReconciler::isStillBound() const
{
    // Tested first, so the binding callback is not run for a cancelled pass.
    if (m_cancellation && m_cancellation->isCancelled())
        return false;
    return !m_isBound || m_isBound();
}
