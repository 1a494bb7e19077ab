#pragma once

#include "HarvestUndoneChangeKind.h"
#include "platform/store/Record.h"
#include "platform/store/RecordDescriptor.h"

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <memory>
#include <optional>
#include <vector>

class StoreContext;

// A change Harvest undid that the user has not been told of yet. It is saved with the undoing
// itself, so the notice outlives a pass that fails later or a process that dies; the pass that
// tells it deletes it. The entry is named as it read when the change was undone.
class StoredHarvestUndoneChange final : public Record
{
public:
    explicit StoredHarvestUndoneChange(RecordLoad) {}
    static const RecordDescriptor &recordDescriptor();
    const RecordDescriptor &descriptor() const override { return recordDescriptor(); }

    // Inserts a new notice into the context; nothing is saved.
    static std::shared_ptr<StoredHarvestUndoneChange> record(StoreContext &context, const QUuid &connectionID,
                                                             HarvestUndoneChangeKind kind, const QUuid &entryID,
                                                             const QString &entryText, const QString &lockReason,
                                                             const QDateTime &undoneAt);
    // The connection's notices, oldest first. Throws the store's error.
    static std::vector<std::shared_ptr<StoredHarvestUndoneChange>> ofConnection(StoreContext &context,
                                                                                const QUuid &connectionID);

    QString id() const { return m_id; }
    QUuid connectionID() const { return m_connectionID; }
    QString kindRaw() const { return m_kindRaw; }
    std::optional<HarvestUndoneChangeKind> kind() const { return enumFromRaw<HarvestUndoneChangeKind>(m_kindRaw); }
    QUuid entryID() const { return m_entryID; }
    QString entryText() const { return m_entryText; }
    QString lockReason() const { return m_lockReason; }
    QDateTime undoneAt() const { return m_undoneAt; }

private:
    StoredHarvestUndoneChange() = default;

    QString m_id;
    QUuid m_connectionID;
    QString m_kindRaw;
    QUuid m_entryID;
    QString m_entryText;
    QString m_lockReason;
    QDateTime m_undoneAt;
};
