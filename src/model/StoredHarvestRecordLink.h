#pragma once

#include "HarvestRecordKind.h"
#include "platform/store/FetchDescriptor.h"
#include "platform/store/Record.h"
#include "platform/store/RecordDescriptor.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>
#include <optional>
#include <vector>

class StoreContext;

// Ties a local client, project, task or entry to its Harvest counterpart, with the local and
// remote sync state. Refers to the local record by id only.
class StoredHarvestRecordLink final : public Record
{
public:
    explicit StoredHarvestRecordLink(RecordLoad) {}
    static const RecordDescriptor &recordDescriptor();
    const RecordDescriptor &descriptor() const override { return recordDescriptor(); }

    // "<connection>:<kind>:<local>", both UUIDs in lower case.
    static QString makeID(const QUuid &connectionID, HarvestRecordKind kind, const QUuid &localID);
    static std::shared_ptr<StoredHarvestRecordLink> init(const QUuid &connectionID, HarvestRecordKind kind,
                                                         const QUuid &localID, std::optional<qint64> remoteID,
                                                         std::optional<QDateTime> remoteUpdatedAt, bool isDirty,
                                                         bool isRemoteActive);

    // Links of the connection whose kind differs from `kind`.
    static Predicate otherKindsPredicate(const QUuid &connectionID, HarvestRecordKind kind);
    // Links of the connection of kind `kind`.
    static Predicate kindPredicate(const QUuid &connectionID, HarvestRecordKind kind);
    // Entry links of the connection matched by Harvest id or by local id; matches nothing when
    // both lists are empty.
    static FetchDescriptor entryLinksDescriptor(const QUuid &connectionID, const std::vector<qint64> &remoteIDs,
                                                const std::vector<QUuid> &localIDs);
    // The entry links found through either list, each once; ids are asked in slices of 500.
    // Throws the first fetch error.
    static std::vector<std::shared_ptr<StoredHarvestRecordLink>> fetchEntryLinks(StoreContext &context,
                                                                                 const QUuid &connectionID,
                                                                                 const std::vector<qint64> &remoteIDs,
                                                                                 const std::vector<QUuid> &localIDs);

    QString id() const { return m_id; }
    QUuid connectionID() const { return m_connectionID; }
    QUuid localID() const { return m_localID; }
    QString kindRaw() const { return m_kindRaw; }
    std::optional<HarvestRecordKind> kind() const { return enumFromRaw<HarvestRecordKind>(m_kindRaw); }
    std::optional<qint64> remoteID() const { return m_remoteID; }
    void setRemoteID(const std::optional<qint64> &v) { assign(m_remoteID, v); }
    std::optional<QDateTime> remoteUpdatedAt() const { return m_remoteUpdatedAt; }
    void setRemoteUpdatedAt(const std::optional<QDateTime> &v) { assign(m_remoteUpdatedAt, v); }
    std::optional<QByteArray> pendingChangesData() const { return m_pendingChangesData; }
    void setPendingChangesData(const std::optional<QByteArray> &v) { assign(m_pendingChangesData, v); }
    bool isDirty() const { return m_isDirty; }
    void setIsDirty(bool v) { assign(m_isDirty, v); }
    bool isDeletionPending() const { return m_isDeletionPending; }
    void setIsDeletionPending(bool v) { assign(m_isDeletionPending, v); }
    bool isRemoteActive() const { return m_isRemoteActive; }
    void setIsRemoteActive(bool v) { assign(m_isRemoteActive, v); }
    bool isRemoteLocked() const { return m_isRemoteLocked; }
    void setIsRemoteLocked(bool v) { assign(m_isRemoteLocked, v); }
    std::optional<QString> remoteLockReason() const { return m_remoteLockReason; }
    void setRemoteLockReason(const std::optional<QString> &v) { assign(m_remoteLockReason, v); }

private:
    StoredHarvestRecordLink() = default;

    QString m_id;
    QUuid m_connectionID;
    QUuid m_localID;
    QString m_kindRaw;
    std::optional<qint64> m_remoteID;
    std::optional<QDateTime> m_remoteUpdatedAt;
    std::optional<QByteArray> m_pendingChangesData;
    bool m_isDirty = false;
    bool m_isDeletionPending = false;
    bool m_isRemoteActive = false;
    bool m_isRemoteLocked = false;
    std::optional<QString> m_remoteLockReason;
};
