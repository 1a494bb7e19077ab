#pragma once

#include "EntryRecoveryReason.h"
#include "RecoverableEntryContents.h"
#include "platform/store/Record.h"
#include "platform/store/RecordDescriptor.h"
#include "prefs/SyncProviderKind.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>
#include <optional>

class StoreContext;
class StoredEntry;
class StoredHarvestRecordLink;

// A time entry removed by sync, kept as a JSON snapshot for one calendar month so the user can
// restore it. None of the operations here save; the callers do.
class StoredRecoverableEntry final : public Record
{
public:
    explicit StoredRecoverableEntry(RecordLoad) {}
    static const RecordDescriptor &recordDescriptor();
    const RecordDescriptor &descriptor() const override { return recordDescriptor(); }

    // "<CONNECTION>:<provider>:<ENTRY>:<remote id or local>:<reason>", UUIDs in upper case.
    static QString makeID(const QUuid &connectionID, SyncProviderKind provider, const QUuid &entryID,
                          const std::optional<QString> &originalRemoteID, EntryRecoveryReason reason);
    // The record of a snapshot of `entry`, expiring one calendar month after `archivedAt` (the day
    // clamped to the month's end). Not inserted anywhere.
    static std::shared_ptr<StoredRecoverableEntry> init(const StoredEntry &entry, const QUuid &connectionID,
                                                        SyncProviderKind provider,
                                                        const std::optional<QString> &originalRemoteID,
                                                        EntryRecoveryReason reason, const QDateTime &archivedAt);
    // One calendar month later in local time.
    static QDateTime expiryOf(const QDateTime &archivedAt);

    // Archives the entry for the duplicate repair unless the same key is archived already; the
    // entry itself is left alone. Throws the store's fetch error, changing nothing.
    static void archive(const StoredEntry &entry, StoredHarvestRecordLink &link, EntryRecoveryReason reason,
                        StoreContext &context, const QDateTime &archivedAt,
                        const std::optional<RecoverableEntryContents> &contents = std::nullopt);
    // Archives and deletes the local entry of a remotely deleted record (unless its deletion is
    // already pending here), then marks the link deletion-pending and clean.
    static void archiveRemoteDeletion(const std::shared_ptr<StoredEntry> &entry, StoredHarvestRecordLink &link,
                                      StoreContext &context, const QDateTime &archivedAt);
    // Archives the local edit of an entry Harvest locked before the edit reached it; the entry itself
    // is left alone, for Harvest's version to replace. Every edit is kept (the entry may be unlocked,
    // edited and locked again): the first under the key of `makeID`, each later one under that key
    // followed by ":<n>" from 2 on, the lowest free. An edit kept already is not kept twice. Throws
    // the store's fetch error, changing nothing.
    static void archiveLockedEdit(const StoredEntry &entry, const StoredHarvestRecordLink &link, StoreContext &context,
                                  const QDateTime &archivedAt);
    // Archives an entry with unpushed edits that the own server deleted, once per entry; the entry
    // itself is left alone. Throws the store's fetch error, changing nothing.
    static void archiveServerDeletion(const StoredEntry &entry, const QUuid &connectionID, StoreContext &context,
                                      const QDateTime &archivedAt);
    // Archives an entry whose change the own server never confirmed before other values replaced
    // it, with the notice that tells the user; the entry itself is left alone. `changed` names what
    // the change altered of the values it started from (see RecoverableEntryContents::changed), for
    // the restore to put back that and nothing else; `stoppedTimer`, whether it stopped a timer still
    // going in those values, written either way; `held`, what else it altered, which the server held
    // as sent. Every change is kept, numbered as by `archiveLockedEdit`. Throws the store's fetch error.
    static void archiveReplacedChange(const StoredEntry &entry, const QUuid &connectionID, StoreContext &context,
                                      const QDateTime &archivedAt,
                                      const std::optional<QStringList> &changed = std::nullopt,
                                      bool stoppedTimer = false, const QStringList &held = {});
    // Deletes every record whose expiry is at or before `now`.
    static void purgeExpired(StoreContext &context, const QDateTime &now);

    // The snapshot; throws RecoverableEntryDecodeError when the stored bytes do not decode.
    RecoverableEntryContents contents() const;

    QString id() const { return m_id; }
    QUuid connectionID() const { return m_connectionID; }
    QString providerRaw() const { return m_providerRaw; }
    QUuid originalLocalID() const { return m_originalLocalID; }
    std::optional<QString> originalRemoteID() const { return m_originalRemoteID; }
    QString reasonRaw() const { return m_reasonRaw; }
    std::optional<EntryRecoveryReason> reason() const { return enumFromRaw<EntryRecoveryReason>(m_reasonRaw); }
    QDateTime archivedAt() const { return m_archivedAt; }
    QDateTime expiresAt() const { return m_expiresAt; }
    QByteArray contentsData() const { return m_contentsData; }
    void setContentsData(const QByteArray &data) { assign(m_contentsData, data); }
    // The entry it was made from went with a wipe of the profile's data: the entry holding that work
    // afterwards is the one re-made from the server, under a new id.
    void forgetOriginalEntry() { assign(m_originalLocalID, QUuid()); }
    bool outlivedItsEntry() const { return m_originalLocalID.isNull(); }
    // The id of the entry it was made from, as its key names it: still known once that entry went with
    // a wipe, which the own server undoes under the same id. Null for a key not made by `makeID`.
    QUuid entryID() const;

private:
    StoredRecoverableEntry() = default;
    // True when inserted.
    static bool insertUnlessArchived(const std::shared_ptr<StoredRecoverableEntry> &record, StoreContext &context);
    // Inserts under the record's id, or that id followed by ":<n>" from 2 on, the lowest free among the
    // entry's records of the same connection and reason; true when inserted. Contents kept already
    // for the entry are not kept twice.
    static bool insertNumbered(const std::shared_ptr<StoredRecoverableEntry> &record, StoreContext &context);

    QString m_id;
    QUuid m_connectionID;
    QString m_providerRaw;
    QUuid m_originalLocalID;
    std::optional<QString> m_originalRemoteID;
    QString m_reasonRaw;
    QDateTime m_archivedAt;
    QDateTime m_expiresAt;
    QByteArray m_contentsData;
};
