#pragma once

#include "SyncRecordKind.h"
#include "platform/store/Record.h"
#include "platform/store/RecordDescriptor.h"

#include <QString>
#include <QUuid>

// A reference of a pulled own-server record to a record this device does not hold yet: the
// record's field names `targetID` on the server, while the local row names nothing until the
// target arrives. The push sends the kept reference, so the server never loses it. For a task kept
// beside a project held here, the project is kept too: the one the task came with.
class StoredTevraPendingReference final : public Record
{
public:
    explicit StoredTevraPendingReference(RecordLoad) {}
    static const RecordDescriptor &recordDescriptor();
    const RecordDescriptor &descriptor() const override { return recordDescriptor(); }

    // "<connection>:<kind>:<local>:<field>", both UUIDs in lower case.
    static QString makeID(const QUuid &connectionID, SyncRecordKind kind, const QUuid &localID,
                          const QString &fieldName);
    static std::shared_ptr<StoredTevraPendingReference> init(const QUuid &connectionID, SyncRecordKind kind,
                                                             const QUuid &localID, const QString &fieldName,
                                                             const QUuid &targetID);

    QString id() const { return m_id; }
    QUuid connectionID() const { return m_connectionID; }
    QUuid localID() const { return m_localID; }
    QString kindRaw() const { return m_kindRaw; }
    // The wire field: "clientId", "projectId" or "taskId".
    QString fieldName() const { return m_fieldName; }
    QUuid targetID() const { return m_targetID; }
    void setTargetID(const QUuid &target) { assign(m_targetID, target); }
    // No target: the server's copy names a record gone from it (or going with a deletion made here),
    // while the local row names nothing. The record goes out as held here, on its revision; a change
    // pulled meanwhile stands, since this device changed nothing.
    bool clearsOnServer() const { return m_targetID.isNull(); }
    void clearOnServer() { setTargetID(QUuid()); }

    // None for a stored kind text that names no kind.
    std::optional<SyncRecordKind> kind() const;

private:
    StoredTevraPendingReference() = default;

    QString m_id;
    QUuid m_connectionID;
    QUuid m_localID;
    QString m_kindRaw;
    QString m_fieldName;
    QUuid m_targetID;
};
