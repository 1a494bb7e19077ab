/*
 * Keeps a queue of days per connection, with one record for each pair. Callers use enqueue, which
 * renews the generation of a day already queued or inserts a new record, so repeated requests do
 * not pile up.
 */
#include "StoredHarvestPendingDay.h"

#include "platform/store/StoreContext.h"
#include "text/UuidText.h"

const RecordDescriptor &StoredHarvestPendingDay::recordDescriptor()
{
    using S = StoredHarvestPendingDay;
    static const RecordDescriptor descriptor = RecordType<S>("StoredHarvestPendingDay")
                                                   .id(&S::m_id)
                                                   .attribute("connectionID", &S::m_connectionID)
                                                   .attribute("day", &S::m_day)
                                                   .attribute("generation", &S::m_generation)
                                                   .index({"connectionID"})
                                                   .build();
    return descriptor;
}

QString StoredHarvestPendingDay::makeID(const QUuid &connectionID, const QString &day)
{
    // Upper case here, unlike the ids of the duration entries; a change of case would miss the
    // records already stored.
    return uuidUpper(connectionID) + QLatin1Char(':') + day;
}

std::shared_ptr<StoredHarvestPendingDay> StoredHarvestPendingDay::init(const QUuid &connectionID, const QString &day)
{
    std::shared_ptr<StoredHarvestPendingDay> pending(new StoredHarvestPendingDay);
    pending->m_id = makeID(connectionID, day);
    pending->m_connectionID = connectionID;
    pending->m_day = day;
    // A random mark for this request, not part of the id.
    pending->m_generation = QUuid::createUuid();
    return pending;
}

std::shared_ptr<StoredHarvestPendingDay> StoredHarvestPendingDay::enqueue(StoreContext &context,
                                                                          const QUuid &connectionID, const QString &day)
{
    auto existing =
        context.fetch<StoredHarvestPendingDay>(FetchDescriptor(field("id") == makeID(connectionID, day), {}, 1));
    if (!existing.empty()) {
        // A generation read before this call no longer matches, which shows that the day was
        // queued again in the meantime.
        existing.front()->setGeneration(QUuid::createUuid());
        return existing.front();
    }
    auto pending = init(connectionID, day);
    // Nothing is saved here; that is left to the caller.
    context.insert(pending);
    return pending;
}
