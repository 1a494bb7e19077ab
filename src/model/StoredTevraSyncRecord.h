#pragma once

#include "SyncRecordKind.h"
#include "platform/store/Record.h"
#include "platform/store/RecordDescriptor.h"

#include <QString>
#include <QUuid>

// The own-server sync bookkeeping of one local record: its server revision and what is still to
// be pushed. Tied to the record by `localID` and `kindRaw`, not by a relationship.
class StoredTevraSyncRecord final : public Record
{
public:
    explicit StoredTevraSyncRecord(RecordLoad) {}
    static const RecordDescriptor &recordDescriptor();
    const RecordDescriptor &descriptor() const override { return recordDescriptor(); }

    // "<connection>:<kind>:<local>", both UUIDs in lower case.
    static QString makeID(const QUuid &connectionID, SyncRecordKind kind, const QUuid &localID);
    static std::shared_ptr<StoredTevraSyncRecord> init(const QUuid &connectionID, SyncRecordKind kind,
                                                       const QUuid &localID, qint64 serverRev, bool isDirty,
                                                       bool isDeletionPending);

    QString id() const { return m_id; }
    QUuid connectionID() const { return m_connectionID; }
    QUuid localID() const { return m_localID; }
    QString kindRaw() const { return m_kindRaw; }
    void setKindRaw(const QString &raw) { assign(m_kindRaw, raw); }
    qint64 serverRev() const { return m_serverRev; }
    void setServerRev(qint64 revision) { assign(m_serverRev, revision); }
    bool isDirty() const { return m_isDirty; }
    void setIsDirty(bool dirty) { assign(m_isDirty, dirty); }
    bool isDeletionPending() const { return m_isDeletionPending; }
    void setIsDeletionPending(bool pending) { assign(m_isDeletionPending, pending); }

    // An unknown stored kind reads as `entry`.
    SyncRecordKind kind() const;

private:
    StoredTevraSyncRecord() = default;

    QString m_id;
    QUuid m_connectionID;
    QUuid m_localID;
    QString m_kindRaw;
    qint64 m_serverRev = 0;
    bool m_isDirty = false;
    bool m_isDeletionPending = false;
};
