#pragma once

#include "platform/store/Record.h"
#include "platform/store/RecordDescriptor.h"

#include <QString>
#include <QUuid>

class StoreContext;

// A day whose Harvest entries must be pulled and reconciled again. `generation` changes each
// time the day is queued, so a pull only completes a day nobody queued again meanwhile.
class StoredHarvestPendingDay final : public Record
{
public:
    explicit StoredHarvestPendingDay(RecordLoad) {}
    static const RecordDescriptor &recordDescriptor();
    const RecordDescriptor &descriptor() const override { return recordDescriptor(); }

    // "<CONNECTION>:<day>", the UUID in upper case.
    static QString makeID(const QUuid &connectionID, const QString &day);
    static std::shared_ptr<StoredHarvestPendingDay> init(const QUuid &connectionID, const QString &day);
    // Queues the day once per connection: a new generation for a queued day, else a new record.
    // Throws the store's fetch error.
    static std::shared_ptr<StoredHarvestPendingDay> enqueue(StoreContext &context, const QUuid &connectionID,
                                                            const QString &day);

    QString id() const { return m_id; }
    QUuid connectionID() const { return m_connectionID; }
    QString day() const { return m_day; }
    QUuid generation() const { return m_generation; }
    void setGeneration(const QUuid &generation) { assign(m_generation, generation); }

private:
    StoredHarvestPendingDay() = default;

    QString m_id;
    QUuid m_connectionID;
    QString m_day;
    QUuid m_generation;
};
