#pragma once

#include "platform/store/Record.h"
#include "platform/store/RecordDescriptor.h"

#include <QString>
#include <QUuid>

// The values the own server held of a record at the revision a change made here is based on, in
// the form a push sends them, under the key of the record's bookkeeping row. Kept while the change
// is due or out without an answer: an entry's change the feed replaced is kept for recovery with the
// fields it altered of these values.
class StoredTevraChangeBase final : public Record
{
public:
    explicit StoredTevraChangeBase(RecordLoad) {}
    static const RecordDescriptor &recordDescriptor();
    const RecordDescriptor &descriptor() const override { return recordDescriptor(); }

    static std::shared_ptr<StoredTevraChangeBase> init(const QString &rowID, const QUuid &connectionID,
                                                       const QString &dataJSON);

    // The bookkeeping row's id.
    QString id() const { return m_id; }
    QUuid connectionID() const { return m_connectionID; }
    // The values, compact JSON.
    QString dataJSON() const { return m_dataJSON; }
    // Set true among the values where they are those of a sending answered only by a repeat, which
    // a server may replay from before another device's write.
    static QString sentValuesKey() { return QStringLiteral("~sent"); }
    void setDataJSON(const QString &json) { assign(m_dataJSON, json); }

private:
    StoredTevraChangeBase() = default;

    QString m_id;
    QUuid m_connectionID;
    QString m_dataJSON;
};
