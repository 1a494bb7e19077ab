/*
 * Stores notices about replaced changes and lists them per connection. record() builds a row and
 * puts it into the context without handing it back; ofConnection() is the way to read the rows
 * again.
 */
#include "StoredTevraReplacedChange.h"

#include "platform/store/StoreContext.h"

const RecordDescriptor &StoredTevraReplacedChange::recordDescriptor()
{
    using S = StoredTevraReplacedChange;
    // The index has the connection first and the time second, the same order in which
    // ofConnection() filters and sorts.
    static const RecordDescriptor descriptor = RecordType<S>("StoredTevraReplacedChange")
                                                   .id(&S::m_id)
                                                   .attribute("connectionID", &S::m_connectionID)
                                                   .attribute("replacedAt", &S::m_replacedAt)
                                                   // Read at the end of every run.
                                                   .index({"connectionID", "replacedAt"})
                                                   .build();
    return descriptor;
}

void StoredTevraReplacedChange::record(StoreContext &context, const QString &archiveID, const QUuid &connectionID,
                                       const QDateTime &replacedAt)
{
    std::shared_ptr<StoredTevraReplacedChange> notice(new StoredTevraReplacedChange);
    // The archive id is the notice's own key, so each call needs the id of a different archive
    // entry; no existing row is looked up first.
    notice->m_id = archiveID;
    notice->m_connectionID = connectionID;
    notice->m_replacedAt = replacedAt;
    context.insert(notice);
}

std::vector<std::shared_ptr<StoredTevraReplacedChange>>
StoredTevraReplacedChange::ofConnection(StoreContext &context, const QUuid &connectionID)
{
    return context.fetch<StoredTevraReplacedChange>(
        FetchDescriptor(field("connectionID") == connectionID, {ascending("replacedAt")}));
}
