/*
 * Maps a confirmed deletion to the store and keeps its revision current. note() looks the row up
 * by id, then either inserts one built by init() or changes the revision of the one found, so a
 * repeated confirmation reuses the row.
 */
#include "StoredTevraConfirmedDeletion.h"

#include "platform/store/Predicate.h"
#include "platform/store/StoreContext.h"

const RecordDescriptor &StoredTevraConfirmedDeletion::recordDescriptor()
{
    using S = StoredTevraConfirmedDeletion;
    static const RecordDescriptor descriptor = RecordType<S>("StoredTevraConfirmedDeletion")
                                                   .id(&S::m_id)
                                                   .attribute("connectionID", &S::m_connectionID)
                                                   .attribute("revision", &S::m_revision)
                                                   // Every page reads the profile's rows.
                                                   .index({"connectionID"})
                                                   .build();
    return descriptor;
}

std::shared_ptr<StoredTevraConfirmedDeletion>
StoredTevraConfirmedDeletion::init(const QString &rowID, const QUuid &connectionID, qint64 revision)
{
    std::shared_ptr<StoredTevraConfirmedDeletion> record(new StoredTevraConfirmedDeletion);
    record->m_id = rowID;
    record->m_connectionID = connectionID;
    record->m_revision = revision;
    return record;
}

void StoredTevraConfirmedDeletion::note(StoreContext &context, SyncRecordKind kind, const QString &rowID,
                                        const QUuid &connectionID, qint64 revision)
{
    // Leaves before the fetch, so for other kinds, entry among them, the store is neither read nor
    // changed.
    if (kind != SyncRecordKind::client && kind != SyncRecordKind::project && kind != SyncRecordKind::task)
        return;
    const auto noted = context.fetch<StoredTevraConfirmedDeletion>(FetchDescriptor(field("id") == rowID));
    // The last call wins, as the revisions are not compared: 7 stored and 9 passed gives 9, 9
    // stored and 7 passed gives 7. A row found keeps its connection.
    if (noted.empty())
        context.insert(init(rowID, connectionID, revision));
    else
        noted.front()->setRevision(revision);
}
