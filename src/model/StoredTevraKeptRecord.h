#pragma once

#include "platform/store/Record.h"
#include "platform/store/RecordDescriptor.h"

#include <QString>
#include <QUuid>

// A record the store held when it was connected keeping its data (a restored backup, a store synced
// before): its bookkeeping row starts at revision 0, yet the server may hold the record already.
// Until the feed names it or is read to its end, its deletion here is one the server must hear of.
// Removed with the store's sync bookkeeping.
class StoredTevraKeptRecord final : public Record
{
public:
    explicit StoredTevraKeptRecord(RecordLoad) {}
    static const RecordDescriptor &recordDescriptor();
    const RecordDescriptor &descriptor() const override { return recordDescriptor(); }

    static std::shared_ptr<StoredTevraKeptRecord> init(const QString &rowID, const QUuid &connectionID);

    // The bookkeeping row's id.
    QString id() const { return m_id; }
    QUuid connectionID() const { return m_connectionID; }

private:
    StoredTevraKeptRecord() = default;

    QString m_id;
    QUuid m_connectionID;
};
