#pragma once

#include "SyncRecordKind.h"
#include "platform/store/Record.h"
#include "platform/store/RecordDescriptor.h"

#include <QString>
#include <QUuid>

class StoreContext;

// A deletion from here that the own server confirmed, with the revision it gave. The server clears
// what named the record at a later revision, so a record the feed shows at this revision or an
// earlier one, holding none where it named it, was cleared by another writer. Kept under the key of
// the deleted record's bookkeeping row until the feed names the deletion; removed with the store's
// sync bookkeeping.
class StoredTevraConfirmedDeletion final : public Record
{
public:
    explicit StoredTevraConfirmedDeletion(RecordLoad) {}
    static const RecordDescriptor &recordDescriptor();
    const RecordDescriptor &descriptor() const override { return recordDescriptor(); }

    static std::shared_ptr<StoredTevraConfirmedDeletion> init(const QString &rowID, const QUuid &connectionID,
                                                              qint64 revision);
    // Notes the revision, over one noted before; only of a kind another record names.
    static void note(StoreContext &context, SyncRecordKind kind, const QString &rowID, const QUuid &connectionID,
                     qint64 revision);

    // The deleted record's bookkeeping row id.
    QString id() const { return m_id; }
    QUuid connectionID() const { return m_connectionID; }
    qint64 revision() const { return m_revision; }
    void setRevision(qint64 revision) { assign(m_revision, revision); }

private:
    StoredTevraConfirmedDeletion() = default;

    QString m_id;
    QUuid m_connectionID;
    qint64 m_revision = 0;
};
