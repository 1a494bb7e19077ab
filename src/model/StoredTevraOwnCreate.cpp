/*
 * Maps the row of a create the server took and keeps its revision current. note() filters by kind,
 * fetches by row id, and then inserts a row from init() or overwrites the revision of the one
 * found.
 */
#include "StoredTevraOwnCreate.h"

#include "platform/store/Predicate.h"
#include "platform/store/StoreContext.h"

const RecordDescriptor &StoredTevraOwnCreate::recordDescriptor()
{
    using S = StoredTevraOwnCreate;
    // Built on the first call and shared by later ones, so the returned reference stays valid
    // after the function ends.
    static const RecordDescriptor descriptor = RecordType<S>("StoredTevraOwnCreate")
                                                   .id(&S::m_id)
                                                   .attribute("connectionID", &S::m_connectionID)
                                                   .attribute("revision", &S::m_revision)
                                                   // A new connection drops the profile's rows.
                                                   .index({"connectionID"})
                                                   .build();
    return descriptor;
}

std::shared_ptr<StoredTevraOwnCreate> StoredTevraOwnCreate::init(const QString &rowID, const QUuid &connectionID,
                                                                 qint64 revision)
{
    std::shared_ptr<StoredTevraOwnCreate> record(new StoredTevraOwnCreate);
    record->m_id = rowID;
    record->m_connectionID = connectionID;
    record->m_revision = revision;
    return record;
}

void StoredTevraOwnCreate::note(StoreContext &context, SyncRecordKind kind, const QString &rowID,
                                const QUuid &connectionID, qint64 revision)
{
    // The kinds are listed by name, so a kind added to SyncRecordKind is ignored here until it is
    // added to this test.
    if (kind != SyncRecordKind::client && kind != SyncRecordKind::project && kind != SyncRecordKind::task)
        return;
    const auto noted = context.fetch<StoredTevraOwnCreate>(FetchDescriptor(field("id") == rowID));
    // At most one row is changed: the first found. The new revision replaces the old one even when
    // it is lower.
    if (noted.empty())
        context.insert(init(rowID, connectionID, revision));
    else
        noted.front()->setRevision(revision);
}
