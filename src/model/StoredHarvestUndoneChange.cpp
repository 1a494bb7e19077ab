/*
 * Stores notices about changes that Harvest undid and reads them back per connection. Callers
 * create a notice with record, which fills the fields and puts it into the given context, and
 * later get the notices in order of time from ofConnection. The class has no setters, so a notice
 * keeps the values it was recorded with.
 */
#include "StoredHarvestUndoneChange.h"

#include "platform/store/StoreContext.h"
#include "text/UuidText.h"

const RecordDescriptor &StoredHarvestUndoneChange::recordDescriptor()
{
    using S = StoredHarvestUndoneChange;
    static const RecordDescriptor descriptor = RecordType<S>("StoredHarvestUndoneChange")
                                                   .id(&S::m_id)
                                                   .attribute("connectionID", &S::m_connectionID)
                                                   .attribute("kindRaw", &S::m_kindRaw)
                                                   .attribute("entryID", &S::m_entryID)
                                                   .attribute("entryText", &S::m_entryText)
                                                   .attribute("lockReason", &S::m_lockReason)
                                                   .attribute("undoneAt", &S::m_undoneAt)
                                                   // Read at the end of every pass.
                                                   .index({"connectionID", "undoneAt"})
                                                   .build();
    return descriptor;
}

std::shared_ptr<StoredHarvestUndoneChange>
StoredHarvestUndoneChange::record(StoreContext &context, const QUuid &connectionID, HarvestUndoneChangeKind kind,
                                  const QUuid &entryID, const QString &entryText, const QString &lockReason,
                                  const QDateTime &undoneAt)
{
    std::shared_ptr<StoredHarvestUndoneChange> change(new StoredHarvestUndoneChange);
    // A random id, not one derived from the entry: recording two undone changes of the same entry
    // gives two notices, and neither replaces the other.
    change->m_id = uuidUpper(QUuid::createUuid());
    change->m_connectionID = connectionID;
    change->m_kindRaw = rawValue(kind);
    change->m_entryID = entryID;
    change->m_entryText = entryText;
    change->m_lockReason = lockReason;
    // The caller supplies the time, and ofConnection sorts by it, so the order follows this value
    // and not the order of insertion.
    change->m_undoneAt = undoneAt;
    context.insert(change);
    return change;
}

std::vector<std::shared_ptr<StoredHarvestUndoneChange>>
StoredHarvestUndoneChange::ofConnection(StoreContext &context, const QUuid &connectionID)
{
    // The filter and the sort use the same two columns, in the same order, as the index declared
    // above.
    return context.fetch<StoredHarvestUndoneChange>(
        FetchDescriptor(field("connectionID") == connectionID, {ascending("undoneAt")}));
}
