// Sending local creates, edits, stops and deletions of time entries to Harvest.
#include "HarvestAPIError.h"
#include "HarvestCatalogueIndex.h"
#include "HarvestDates.h"
#include "HarvestEntryFailure.h"
#include "HarvestRemoteLockState.h"
#include "HarvestSyncError.h"
#include "HarvestSyncProvider.h"

#include "model/StoreCoordinator.h"
#include "model/StoredEntry.h"
#include "model/StoredHarvestRecordLink.h"
#include "model/StoredHarvestSyncState.h"
#include "model/StoredHarvestUndoneChange.h"
#include "model/StoredRecoverableEntry.h"
#include "net/JsonDecodingError.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContext.h"
#include "prefs/Log.h"
#include "text/UuidText.h"

#include <functional>

namespace {

bool isHttpStatus(const std::exception_ptr &error, int status)
{
    try {
        std::rethrow_exception(error);
    } catch (const HarvestAPIError &apiError) {
        return apiError.errorCase() == HarvestAPIError::Case::http && apiError.status() == status;
    } catch (...) {
        return false;
    }
}

// A failure that concerns its entry only: the push goes on with the next link.
bool failsOnlyItsEntry(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const HarvestSyncError &) {
        return true;
    } catch (const HarvestEntryFailure &) {
        return true;
    } catch (...) {
        return isHttpStatus(error, 422);
    }
}

// The per-entry failures of one push, named for the user: every edit or deletion that gave way to a
// locked Harvest entry (told once, as no later pass meets it again) and every refusal (which the next
// pass meets again). Past `namedRefusals`, refusals are counted rather than named, so a project that
// Harvest archived does not bury the other lines under one line per entry.
class EntryFailures
{
public:
    static constexpr qsizetype namedRefusals = 3;

    // `entry` looks the entry up as it is now; none once it was deleted here.
    void add(const std::exception_ptr &failure, const QUuid &entryID,
             const std::function<std::shared_ptr<StoredEntry>()> &entry)
    {
        try {
            std::rethrow_exception(failure);
        } catch (const HarvestEntryFailure &named) {
            m_told.append(named);
        } catch (...) {
            const auto found = entry();
            m_refused.append(HarvestEntryFailure::refused(found ? HarvestEntryFailure::entryText(*found)
                                                                : HarvestEntryFailure::deletedEntryText(),
                                                          entryID, failure));
        }
    }
    void throwIfAny() const
    {
        QList<HarvestEntryFailure> told = m_told;
        // One more refusal is named rather than counted as "1 more".
        if (m_refused.size() <= namedRefusals + 1) {
            told += m_refused;
        } else {
            told += m_refused.first(namedRefusals);
            told.append(HarvestEntryFailure::moreRefused(m_refused.sliced(namedRefusals)));
        }
        if (!told.isEmpty())
            throw HarvestEntryFailure::joined(told);
    }

private:
    QList<HarvestEntryFailure> m_told;
    QList<HarvestEntryFailure> m_refused;
};

// Built outside the coroutines: g++ 12 rejects string literals in a braced list there.
QMap<QString, QString> referenceQuery(const QUuid &entryID)
{
    return {{QStringLiteral("external_reference_id"), uuidLower(entryID)}};
}

bool isKindOfCatalogue(const QString &kindRaw)
{
    return kindRaw == QLatin1String("client") || kindRaw == QLatin1String("project")
           || kindRaw == QLatin1String("task");
}

// Holds an entry in `pushingEntryIDs` for as long as its push runs, whichever way it ends.
class PushingEntry
{
public:
    PushingEntry(QSet<QUuid> &pushing, const QUuid &id) : m_pushing(pushing), m_id(id)
    {
        m_acquired = !pushing.contains(id);
        if (m_acquired)
            pushing.insert(id);
    }
    ~PushingEntry()
    {
        if (m_acquired)
            m_pushing.remove(m_id);
    }
    PushingEntry(const PushingEntry &) = delete;
    PushingEntry &operator=(const PushingEntry &) = delete;
    bool acquired() const { return m_acquired; }

private:
    QSet<QUuid> &m_pushing;
    QUuid m_id;
    bool m_acquired = false;
};

} // namespace

struct HarvestSyncProvider::PushStep {
    std::shared_ptr<StoredHarvestRecordLink> link;
    HarvestAPI api;
    std::shared_ptr<StoredHarvestSyncState> state;
    QString token;
    QUuid profileID;
    HarvestCatalogueIndex *catalogue = nullptr;

    QUuid entryID() const { return link->localID(); }
};

// A remote copy the push must not write: another user's entry (its link locked for good), an
// hours-only one (mirrored) or a locked one (its lock recorded; an edit gives way to Harvest's
// version, and so does a deletion: the entry comes back as Harvest holds it). True when settled and
// saved; `clearsDeletion` ends a pending deletion of the link too.
bool HarvestSyncProvider::settleUnwritableRemote(const PushStep &step, const HarvestTimeEntry &remote,
                                                 bool clearsDeletion)
{
    // Validated first: a reply with unreadable times fails its entry whatever it is.
    const QString day = remoteEntryTimes(remote);
    StoredHarvestRecordLink &link = *step.link;
    if (remote.user.id != step.state->userID()) {
        link.setIsDirty(false);
        if (clearsDeletion)
            link.setIsDeletionPending(false);
        lockForOtherUser(link);
        context().save();
        return true;
    }
    if (!remote.startedTime) {
        recordDurationEntry(remote, day, step.link);
        context().save();
        return true;
    }
    if (HarvestRemoteLockState::isLocked(remote)) {
        applyRemoteLock(remote, link);
        if (clearsDeletion) {
            restoreLockedDeletion(step, remote, day);
            return true;
        }
        if (const auto entry = fetchEntry(step.entryID())) {
            replaceLockedEdit(step, remote, day, entry);
            return true;
        }
        context().save();
        throw HarvestSyncError(HarvestSyncError::Case::entryReadOnly);
    }
    return false;
}

// Harvest locked the entry before its deletion here reached it, and keeps it: it would refuse the
// deletion at every pass. The entry comes back here as Harvest holds it, under its own id (which
// Harvest's reference carries), and the failure thrown names it; its notice is saved with it, for the
// pass to tell once however it ends. Later passes find it in step.
void HarvestSyncProvider::restoreLockedDeletion(const PushStep &step, const HarvestTimeEntry &remote,
                                                const QString &day)
{
    auto entry = fetchEntry(step.entryID());
    if (!entry) {
        entry = StoredEntry::initDuration(step.entryID(), day, secondsFromHours(remote.hours));
        context().insert(entry);
    }
    StoredHarvestRecordLink &link = *step.link;
    applyRemoteEntry(remote, day, *entry, link, *step.catalogue);
    link.setPendingChangesData(std::nullopt);
    const QString named = HarvestEntryFailure::entryText(*entry);
    const QString reason = link.remoteLockReason().value_or(QString());
    StoredHarvestUndoneChange::record(context(), link.connectionID(), HarvestUndoneChangeKind::deletionUndone,
                                      entry->id(), named, reason, now());
    context().save();
    throw HarvestEntryFailure::deletionUndone(named, entry->id(), reason);
}

// Harvest locked the entry before the local edit reached it, and keeps it locked: it would refuse
// the edit at every pass. Its version replaces the entry here, and the edit is kept as a recoverable
// entry; the failure thrown names the entry and where its edit went, and its notice is saved with the
// change. Nothing is kept or told when the entry already matches Harvest's version.
void HarvestSyncProvider::replaceLockedEdit(const PushStep &step, const HarvestTimeEntry &remote, const QString &day,
                                            const std::shared_ptr<StoredEntry> &entry)
{
    StoredHarvestRecordLink &link = *step.link;
    const bool edited = differsFromRemote(*entry, remote);
    const QString named = HarvestEntryFailure::entryText(*entry);
    const QString reason = link.remoteLockReason().value_or(QString());
    if (edited) {
        StoredRecoverableEntry::archiveLockedEdit(*entry, link, context(), now());
        StoredHarvestUndoneChange::record(context(), link.connectionID(), HarvestUndoneChangeKind::editReplaced,
                                          entry->id(), named, reason, now());
    }
    applyRemoteEntry(remote, day, *entry, link, *step.catalogue);
    link.setPendingChangesData(std::nullopt);
    context().save();
    if (edited)
        throw HarvestEntryFailure::editReplaced(named, entry->id(), reason);
}

QString HarvestSyncProvider::otherUserReason()
{
    return localizedText(QStringLiteral("sync.harvest.lock.other_user"));
}

bool HarvestSyncProvider::isLockedForOtherUser(const StoredHarvestRecordLink &link)
{
    return link.isRemoteLocked() && link.remoteLockReason() == otherUserReason();
}

QCoro::Task<> HarvestSyncProvider::pushLocalEntries(HarvestAPI api, std::shared_ptr<StoredHarvestSyncState> state,
                                                    QString token, QUuid profileID, QSet<QUuid> excluding)
{
    if (!isTimestampsMode(state))
        co_return;
    const QUuid connectionID = this->profileID();
    // A failed read is no "nothing to push": the store's error fails the push.
    auto links = context().fetch<StoredHarvestRecordLink>(
        FetchDescriptor(field("connectionID") == connectionID && field("isDirty") == true));
    std::erase_if(links, [](const auto &link) { return isKindOfCatalogue(link->kindRaw()); });
    HarvestCatalogueIndex catalogue(context(), connectionID);

    EntryFailures failures;
    for (const auto &link : links) {
        if (!isStillBound(profileID))
            co_return;
        if (excluding.contains(link->localID()))
            continue;
        const PushingEntry pushing(m_pushingEntryIDs, link->localID());
        if (!pushing.acquired())
            continue;
        // Named, not a temporary: g++ 12 destroys a temporary argument of a co_await twice.
        const PushStep step{link, api, state, token, profileID, &catalogue};
        std::exception_ptr failure;
        try {
            co_await pushEntry(step);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure)
            continue;
        if (!failsOnlyItsEntry(failure))
            std::rethrow_exception(failure);
        failures.add(failure, link->localID(), [this, &link] { return fetchEntry(link->localID()); });
    }
    failures.throwIfAny();
}

QCoro::Task<> HarvestSyncProvider::pushEntry(PushStep step)
{
    StoredHarvestRecordLink &link = *step.link;
    if (link.isDeletionPending()) {
        co_await pushDeletion(step);
        co_return;
    }
    // A failed read stops the push: taken for "gone" it would lock the link for good.
    const auto entry = fetchEntry(step.entryID());
    if (!entry) {
        link.setIsDirty(false);
        link.setIsDeletionPending(false);
        link.setIsRemoteLocked(true);
        link.setRemoteLockReason(localizedText(QStringLiteral("sync.harvest.lock.missing_mapping")));
        context().save();
        co_return;
    }
    if (!entry->startedAt()) {
        // Harvest keeps a timed copy of it: clearing the link would show it synced and never send it.
        if (link.remoteID())
            throw HarvestSyncError(HarvestSyncError::Case::timestampEntryNeedsStart);
        context().deleteRecord(step.link);
        context().save();
        co_return;
    }
    if (const auto remoteID = link.remoteID())
        co_await pushUpdate(step, *remoteID);
    else
        co_await pushCreate(step, entry);
}

QCoro::Task<QList<HarvestTimeEntry>> HarvestSyncProvider::referencedEntries(const PushStep &step)
{
    const QUuid entryID = step.entryID();
    const auto listing = co_await listTimeEntries(step.api, step.state->accountID(), step.state->userID(), step.token,
                                                  referenceQuery(entryID));
    QList<HarvestTimeEntry> matches;
    for (const auto &remote : listing) {
        if (referencesEntry(remote, entryID))
            matches.append(remote);
    }
    co_return matches;
}

QCoro::Task<> HarvestSyncProvider::pushCreate(PushStep step, std::shared_ptr<StoredEntry> entry)
{
    // Refuses, before any request, an entry Harvest would not take.
    timeEntryWrite(*entry, true);
    const auto matches = co_await referencedEntries(step);
    if (!isStillBound(step.profileID) || step.link->isDeletionPending())
        co_return;
    if (matches.size() > 1) {
        co_await duplicateRepair().repairDuplicates(matches, step.entryID(), step.api, step.state, step.token,
                                                    step.profileID);
        co_return;
    }
    if (matches.size() == 1) {
        // The create reached Harvest before and its answer was lost: adopt it.
        step.link->setRemoteID(matches.front().id);
        step.link->setRemoteUpdatedAt(parseHarvestTimestamp(matches.front().updatedAt));
        co_await pushUpdate(step, matches.front().id);
        co_return;
    }
    const HarvestTimeEntryWrite write = timeEntryWrite(*entry, true);
    const int version = localEditVersion(step.entryID());
    // Harvest may take the create and its answer be lost. Saved before it leaves: edits made here
    // after it are recorded against what was sent, so adopting Harvest's copy later sends only those
    // and keeps what was changed in Harvest meanwhile.
    step.link->setPendingChangesData(HarvestPendingChanges().encoded());
    context().save();
    const auto created = co_await step.api.createTimeEntry(write, step.state->accountID(), step.token);
    co_await afterWrite(step, created, write, version, true);
}

std::optional<HarvestPendingChanges> HarvestSyncProvider::readablePendingChanges(StoredHarvestRecordLink &link) const
{
    try {
        return pendingChanges(link);
    } catch (const JsonDecodingError &error) {
        qCWarning(Log::sync).noquote() << QStringLiteral(
                                              "Pending Harvest changes of %1 do not read, sending the whole entry: %2")
                                              .arg(link.id(), error.logDescription());
        link.setPendingChangesData(std::nullopt);
        return std::nullopt;
    }
}

QCoro::Task<> HarvestSyncProvider::pushUpdate(PushStep step, qint64 remoteID)
{
    StoredHarvestRecordLink &link = *step.link;
    std::optional<HarvestTimeEntry> remote;
    std::exception_ptr failure;
    try {
        remote = co_await step.api.fetchTimeEntry(remoteID, step.state->accountID(), step.token);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (!isHttpStatus(failure, 404))
            std::rethrow_exception(failure);
        if (!isStillBound(step.profileID))
            co_return;
        // Deleted in Harvest: the local entry is kept as recoverable, then removed.
        StoredRecoverableEntry::archiveRemoteDeletion(fetchEntry(step.entryID()), link, context(), now());
        context().save();
        co_return;
    }
    if (!isStillBound(step.profileID) || link.isDeletionPending())
        co_return;
    if (settleUnwritableRemote(step, *remote, false))
        co_return;
    const auto entry = fetchEntry(step.entryID());
    if (!entry)
        co_return;
    const auto changes = readablePendingChanges(link);
    const HarvestTimeEntryWrite patch = pendingPatch(*entry, link, *remote);
    const bool runningDiffers = remote->isRunning != entry->isRunning();
    if (runningDiffers && entry->isRunning() && !(changes && !changes->time)) {
        co_await pushRecreate(step, remoteID);
        co_return;
    }
    const int version = localEditVersion(step.entryID());
    const HarvestTimeEntryWrite local = timeEntryWrite(*entry, false);
    if (changes && changes->isEmpty()) {
        // An adopted create nothing was changed in since it was sent: Harvest's copy stands.
        co_await afterWrite(step, *remote, local, version, false);
        co_return;
    }
    const auto confirmed = co_await step.api.updateTimeEntry(remoteID, HarvestPendingChanges::patch(patch, changes),
                                                             step.state->accountID(), step.token);
    co_await afterWrite(step, confirmed, local, version, false);
}

QCoro::Task<> HarvestSyncProvider::pushRecreate(PushStep step, qint64 remoteID)
{
    // A timer started here on an entry Harvest has stopped: Harvest cannot restart it by an update.
    if (const auto entry = fetchEntry(step.entryID()))
        timeEntryWrite(*entry, true);
    step.link->setRemoteID(std::nullopt);
    step.link->setRemoteUpdatedAt(std::nullopt);
    context().save();
    std::exception_ptr failure;
    try {
        co_await step.api.deleteTimeEntry(remoteID, step.state->accountID(), step.token);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && !isHttpStatus(failure, 404))
        std::rethrow_exception(failure);
    if (!isStillBound(step.profileID) || step.link->isDeletionPending())
        co_return;
    const auto entry = fetchEntry(step.entryID());
    if (!entry)
        co_return;
    const HarvestTimeEntryWrite write = timeEntryWrite(*entry, true);
    const int version = localEditVersion(step.entryID());
    const auto created = co_await step.api.createTimeEntry(write, step.state->accountID(), step.token);
    co_await afterWrite(step, created, write, version, true);
}

QCoro::Task<> HarvestSyncProvider::afterWrite(PushStep step, HarvestTimeEntry confirmed, HarvestTimeEntryWrite write,
                                              int editVersion, bool created)
{
    if (!isStillBound(step.profileID))
        co_return;
    if (created)
        step.link->setRemoteID(confirmed.id);
    const QString day = remoteEntryTimes(confirmed);
    if (!confirmed.startedTime)
        recordDurationEntry(confirmed, day, step.link);
    else
        mergeRemoteEntry(confirmed, day, *step.link, editVersion, *step.catalogue, write);
    context().save();
}

QCoro::Task<> HarvestSyncProvider::pushDeletion(PushStep step)
{
    StoredHarvestRecordLink &link = *step.link;
    if (!link.remoteID()) {
        const auto matches = co_await referencedEntries(step);
        if (!isStillBound(step.profileID))
            co_return;
        if (matches.size() > 1) {
            co_await duplicateRepair().repairDuplicates(matches, step.entryID(), step.api, step.state, step.token,
                                                        step.profileID);
            co_return;
        }
        link.setRemoteID(matches.isEmpty() ? std::nullopt : std::optional(matches.front().id));
    }
    const auto remoteID = link.remoteID();
    if (!remoteID) {
        link.setIsDirty(false);
        context().save();
        co_return;
    }
    std::optional<HarvestTimeEntry> remote;
    std::exception_ptr failure;
    try {
        remote = co_await step.api.fetchTimeEntry(*remoteID, step.state->accountID(), step.token);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && !isHttpStatus(failure, 404))
        std::rethrow_exception(failure);
    if (!isStillBound(step.profileID))
        co_return;
    if (failure) {
        link.setIsDirty(false);
        context().save();
        co_return;
    }
    if (settleUnwritableRemote(step, *remote, true))
        co_return;
    failure = nullptr;
    try {
        co_await step.api.deleteTimeEntry(*remoteID, step.state->accountID(), step.token);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && !isHttpStatus(failure, 404))
        std::rethrow_exception(failure);
    if (!isStillBound(step.profileID))
        co_return;
    link.setIsDirty(false);
    context().save();
}

void HarvestSyncProvider::lockForOtherUser(StoredHarvestRecordLink &link)
{
    link.setIsRemoteLocked(true);
    link.setRemoteLockReason(otherUserReason());
}
