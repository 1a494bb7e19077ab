#pragma once

#include "platform/store/Record.h"
#include "platform/store/RecordDescriptor.h"

#include <QString>
#include <QUuid>

// A change pushed to the own server whose answer has not come: the mutation exactly as sent, under
// the key of its bookkeeping row. It is saved before the request goes out, so a lost answer, a
// kill or a restart leaves it behind. A retry sends it again unchanged, so a server that answers
// repeats from its replay can tell what it did with it; otherwise the feed shows whether the
// server holds it. The row's answer or the next complete pull removes it.
class StoredTevraSentChange final : public Record
{
public:
    explicit StoredTevraSentChange(RecordLoad) {}
    static const RecordDescriptor &recordDescriptor();
    const RecordDescriptor &descriptor() const override { return recordDescriptor(); }

    static std::shared_ptr<StoredTevraSentChange> init(const QString &rowID, const QUuid &connectionID,
                                                       const QString &mutationJSON);

    // The bookkeeping row's id.
    QString id() const { return m_id; }
    QUuid connectionID() const { return m_connectionID; }
    // The mutation as sent, compact JSON.
    QString mutationJSON() const { return m_mutationJSON; }
    void setMutationJSON(const QString &json) { assign(m_mutationJSON, json); }

private:
    StoredTevraSentChange() = default;

    QString m_id;
    QUuid m_connectionID;
    QString m_mutationJSON;
};
