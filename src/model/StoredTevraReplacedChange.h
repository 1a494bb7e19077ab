#pragma once

#include "platform/store/Record.h"
#include "platform/store/RecordDescriptor.h"

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <memory>
#include <vector>

class StoreContext;

// A change the own server replaced before it confirmed it that the user has not been told of yet,
// under the key of the recoverable entry that keeps the change. It is saved with that entry, so the
// notice outlives a run that fails later or a process that dies; the run that tells it deletes it.
class StoredTevraReplacedChange final : public Record
{
public:
    explicit StoredTevraReplacedChange(RecordLoad) {}
    static const RecordDescriptor &recordDescriptor();
    const RecordDescriptor &descriptor() const override { return recordDescriptor(); }

    // Inserts a new notice into the context; nothing is saved.
    static void record(StoreContext &context, const QString &archiveID, const QUuid &connectionID,
                       const QDateTime &replacedAt);
    // The connection's notices, oldest first. Throws the store's error.
    static std::vector<std::shared_ptr<StoredTevraReplacedChange>> ofConnection(StoreContext &context,
                                                                                const QUuid &connectionID);

    // The recoverable entry's id.
    QString id() const { return m_id; }
    QUuid connectionID() const { return m_connectionID; }
    QDateTime replacedAt() const { return m_replacedAt; }

private:
    StoredTevraReplacedChange() = default;

    QString m_id;
    QUuid m_connectionID;
    QDateTime m_replacedAt;
};
