#pragma once

#include "SyncRecordKind.h"
#include "platform/store/Record.h"
#include "platform/store/RecordDescriptor.h"

#include <QString>
#include <QUuid>

class StoreContext;

// A client, project or task whose create this device had the own server take, with the revision
// the server gave it (or, its answer lost, the one the feed first named it at), under the key of
// its bookkeeping row. A record pulled at an earlier revision
// that names none of it was taken before it: no other device can have seen it there, so a
// reference let go elsewhere is this device's to keep. Kept across restarts; removed with the
// store's sync bookkeeping.
class StoredTevraOwnCreate final : public Record
{
public:
    explicit StoredTevraOwnCreate(RecordLoad) {}
    static const RecordDescriptor &recordDescriptor();
    const RecordDescriptor &descriptor() const override { return recordDescriptor(); }

    static std::shared_ptr<StoredTevraOwnCreate> init(const QString &rowID, const QUuid &connectionID,
                                                      qint64 revision);
    // Keeps `revision` as the one the server gave the create of the record of bookkeeping row
    // `rowID`, replacing one kept before. Only a client, project or task: no record names the rest.
    static void note(StoreContext &context, SyncRecordKind kind, const QString &rowID, const QUuid &connectionID,
                     qint64 revision);

    // The bookkeeping row's id.
    QString id() const { return m_id; }
    QUuid connectionID() const { return m_connectionID; }
    qint64 revision() const { return m_revision; }
    void setRevision(qint64 revision) { assign(m_revision, revision); }

private:
    StoredTevraOwnCreate() = default;

    QString m_id;
    QUuid m_connectionID;
    qint64 m_revision = 0;
};
