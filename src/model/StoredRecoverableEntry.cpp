/*
 * Turns time entries into archive records holding a JSON snapshot and decides whether each one is
 * new. The archive functions build a record with `init`, whose id is derived from its origin and
 * reason, and pass it to one of two inserters. `insertUnlessArchived` keeps the first record under
 * an id and drops later ones, while `insertNumbered` keeps each distinct snapshot by numbering the
 * ids. Only `archiveRemoteDeletion` also deletes the entry and updates the link. `purgeExpired`
 * removes records whose time has run out.
 */
#include "StoredRecoverableEntry.h"

#include "StoredEntry.h"
#include "StoredHarvestRecordLink.h"
#include "StoredTevraReplacedChange.h"
#include "platform/store/StoreContext.h"
#include "text/UuidText.h"

#include <QSet>

const RecordDescriptor &StoredRecoverableEntry::recordDescriptor()
{
    using S = StoredRecoverableEntry;
    // The index on connection, reason and time begins with two of the fields `insertNumbered`
    // filters on, and the one on "expiresAt" matches the filter of `purgeExpired`.
    static const RecordDescriptor descriptor = RecordType<S>("StoredRecoverableEntry")
                                                   .id(&S::m_id)
                                                   .attribute("connectionID", &S::m_connectionID)
                                                   .attribute("providerRaw", &S::m_providerRaw)
                                                   .attribute("originalLocalID", &S::m_originalLocalID)
                                                   .attribute("originalRemoteID", &S::m_originalRemoteID)
                                                   .attribute("reasonRaw", &S::m_reasonRaw)
                                                   .attribute("archivedAt", &S::m_archivedAt)
                                                   .attribute("expiresAt", &S::m_expiresAt)
                                                   .attribute("contentsData", &S::m_contentsData)
                                                   .index({"connectionID", "archivedAt"})
                                                   .index({"connectionID", "reasonRaw", "archivedAt"})
                                                   .index({"expiresAt"})
                                                   .build();
    return descriptor;
}

QString StoredRecoverableEntry::makeID(const QUuid &connectionID, SyncProviderKind provider, const QUuid &entryID,
                                       const std::optional<QString> &originalRemoteID, EntryRecoveryReason reason)
{
    // The order of the parts matters: `entryID()` reads the third one back by position, so a new
    // part may not go before it, nor may an earlier part contain a colon.
    return QStringList{uuidUpper(connectionID), rawValue(provider), uuidUpper(entryID),
                       originalRemoteID.value_or(QStringLiteral("local")), rawValue(reason)}
        .join(QLatin1Char(':'));
}

// An entry archived on 31 January at 10:00 local time expires on 28 February at 10:00, or on the
// 29th in a leap year. The UTC time of day can differ from the original when a clock change falls
// in between.
QDateTime StoredRecoverableEntry::expiryOf(const QDateTime &archivedAt)
{
    // QDateTime::addMonths keeps the local time of day and clamps the day to the month's end.
    return archivedAt.toLocalTime().addMonths(1).toUTC();
}

std::shared_ptr<StoredRecoverableEntry>
StoredRecoverableEntry::init(const StoredEntry &entry, const QUuid &connectionID, SyncProviderKind provider,
                             const std::optional<QString> &originalRemoteID, EntryRecoveryReason reason,
                             const QDateTime &archivedAt)
{
    std::shared_ptr<StoredRecoverableEntry> record(new StoredRecoverableEntry);
    // The archiving time is not part of the id, so archiving the same entry again for the same
    // reason gives the same id, which is how the inserters notice a repeat.
    record->m_id = makeID(connectionID, provider, entry.id(), originalRemoteID, reason);
    record->m_connectionID = connectionID;
    record->m_providerRaw = rawValue(provider);
    record->m_originalLocalID = entry.id();
    record->m_originalRemoteID = originalRemoteID;
    record->m_reasonRaw = rawValue(reason);
    record->m_archivedAt = archivedAt;
    record->m_expiresAt = expiryOf(archivedAt);
    record->m_contentsData = RecoverableEntryContents::initFromEntry(entry).toJson();
    return record;
}

QUuid StoredRecoverableEntry::entryID() const
{
    // Sections count from 0, so "A:p:B:local:r" gives B. A number added by `insertNumbered` comes
    // at the end and does not move it.
    return uuidFromText(m_id.section(QLatin1Char(':'), 2, 2)).value_or(QUuid());
}

RecoverableEntryContents StoredRecoverableEntry::contents() const
{
    return RecoverableEntryContents::fromJson(m_contentsData);
}

bool StoredRecoverableEntry::insertUnlessArchived(const std::shared_ptr<StoredRecoverableEntry> &record,
                                                  StoreContext &context)
{
    // Only the id is compared, not the contents: a later snapshot under the same id is dropped and
    // the first one stays.
    const auto existing = context.fetch<StoredRecoverableEntry>(FetchDescriptor(field("id") == record->id(), {}, 1));
    if (!existing.empty())
        return false;
    context.insert(record);
    return true;
}

namespace {

// Without a remote id this gives no text, and `makeID` writes "local" in its place.
std::optional<QString> remoteIdText(const StoredHarvestRecordLink &link)
{
    const auto remote = link.remoteID();
    return remote ? std::optional<QString>(QString::number(*remote)) : std::nullopt;
}

} // namespace

void StoredRecoverableEntry::archive(const StoredEntry &entry, StoredHarvestRecordLink &link,
                                     EntryRecoveryReason reason, StoreContext &context, const QDateTime &archivedAt,
                                     const std::optional<RecoverableEntryContents> &contents)
{
    auto record = init(entry, link.connectionID(), SyncProviderKind::harvest, remoteIdText(link), reason, archivedAt);
    // Contents passed in replace only the snapshot; the id, reason and expiry still come from the
    // entry, the link and the arguments. This has to happen before the insert decides on the
    // record.
    if (contents)
        record->m_contentsData = contents->toJson();
    insertUnlessArchived(record, context);
}

void StoredRecoverableEntry::archiveRemoteDeletion(const std::shared_ptr<StoredEntry> &entry,
                                                   StoredHarvestRecordLink &link, StoreContext &context,
                                                   const QDateTime &archivedAt)
{
    // A second call for the same link skips this block, because the first one left the link
    // deletion-pending. The link is updated below in either case, also when there is no entry.
    if (entry && !link.isDeletionPending()) {
        // The dirty flag has to be read here, before it is cleared below, or local changes would
        // be archived under the plain deletion reason.
        const EntryRecoveryReason reason =
            link.isDirty() ? EntryRecoveryReason::remoteDeletionWithLocalChanges : EntryRecoveryReason::remoteDeletion;
        auto record =
            init(*entry, link.connectionID(), SyncProviderKind::harvest, remoteIdText(link), reason, archivedAt);
        // Archiving comes before the deletion, so an exception from the lookup leaves both the
        // entry and the link as they were.
        insertUnlessArchived(record, context);
        context.deleteRecord(entry);
    }
    link.setIsDirty(false);
    link.setIsDeletionPending(true);
    link.setPendingChangesData(std::nullopt);
}

bool StoredRecoverableEntry::insertNumbered(const std::shared_ptr<StoredRecoverableEntry> &record,
                                            StoreContext &context)
{
    // Searches by the original entry rather than by id, so that numbered records are compared as
    // well.
    const auto kept = context.fetch<StoredRecoverableEntry>(
        FetchDescriptor(field("connectionID") == record->m_connectionID && field("reasonRaw") == record->m_reasonRaw
                        && field("originalLocalID") == record->m_originalLocalID));
    QSet<QString> taken;
    for (const auto &older : kept) {
        // The same change met again (a pass whose save failed) is kept once.
        if (older->m_contentsData == record->m_contentsData)
            return false;
        taken.insert(older->m_id);
    }
    // A record kept before a reset of the data no longer names its entry, but its id still does.
    const auto stored = [&context](const QString &id) {
        const auto found = context.fetch<StoredRecoverableEntry>(FetchDescriptor(field("id") == id, {}, 1));
        return found.empty() ? nullptr : found.front();
    };
    // Each number is appended to this first id, not to the last one tried, giving "K:3" rather
    // than "K:2:3".
    const QString first = record->m_id;
    // With K and K:2 held by other contents, the first round moves on to K:2, the second to K:3,
    // and the third finds that free and stops. If only K and K:3 are held, K:2 is used.
    for (int n = 2;; ++n) {
        const auto holder = stored(record->m_id);
        if (holder && holder->m_contentsData == record->m_contentsData)
            return false;
        if (!holder && !taken.contains(record->m_id))
            break;
        record->m_id = first + QLatin1Char(':') + QString::number(n);
    }
    context.insert(record);
    return true;
}

void StoredRecoverableEntry::archiveLockedEdit(const StoredEntry &entry, const StoredHarvestRecordLink &link,
                                               StoreContext &context, const QDateTime &archivedAt)
{
    insertNumbered(init(entry, link.connectionID(), SyncProviderKind::harvest, remoteIdText(link),
                        EntryRecoveryReason::remoteLockWithLocalChanges, archivedAt),
                   context);
}

void StoredRecoverableEntry::archiveServerDeletion(const StoredEntry &entry, const QUuid &connectionID,
                                                   StoreContext &context, const QDateTime &archivedAt)
{
    // With no remote id the key ends in "local" and the reason, so it is the same each time this
    // entry is archived here for this connection.
    insertUnlessArchived(init(entry, connectionID, SyncProviderKind::tevraServer, std::nullopt,
                              EntryRecoveryReason::remoteDeletionWithLocalChanges, archivedAt),
                         context);
}

void StoredRecoverableEntry::archiveReplacedChange(const StoredEntry &entry, const QUuid &connectionID,
                                                   StoreContext &context, const QDateTime &archivedAt,
                                                   const std::optional<QStringList> &changed, bool stoppedTimer,
                                                   const QStringList &held)
{
    const auto record = init(entry, connectionID, SyncProviderKind::tevraServer, std::nullopt,
                             EntryRecoveryReason::unconfirmedChangeReplaced, archivedAt);
    // Whether it stopped the timer is written either way: only a record kept by an earlier version
    // leaves it out.
    auto contents = record->contents();
    // These fields are set before the insert because `insertNumbered` compares the serialised
    // contents to recognise a change it has kept already.
    contents.changed = changed;
    contents.stoppedTimer = stoppedTimer;
    contents.held = held;
    record->m_contentsData = contents.toJson();
    // The notice follows the insert because only then is the id final, possibly with a number
    // added; a repeat that was not inserted gets no further notice.
    if (insertNumbered(record, context))
        StoredTevraReplacedChange::record(context, record->id(), connectionID, archivedAt);
}

void StoredRecoverableEntry::purgeExpired(StoreContext &context, const QDateTime &now)
{
    // Once a record is purged its id is free, so the same key can be archived again.
    const auto expired = context.fetch<StoredRecoverableEntry>(FetchDescriptor(field("expiresAt") <= now));
    for (const auto &record : expired)
        context.deleteRecord(record);
}
