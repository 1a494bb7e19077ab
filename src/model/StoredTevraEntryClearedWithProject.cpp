/*
 * Describes and builds the row that marks an entry as cleared by a project's deletion, keyed like
 * the entry's bookkeeping row.
 */
#include "StoredTevraEntryClearedWithProject.h"

#include "StoredTevraSyncRecord.h"

const RecordDescriptor &StoredTevraEntryClearedWithProject::recordDescriptor()
{
    using S = StoredTevraEntryClearedWithProject;
    static const RecordDescriptor descriptor = RecordType<S>("StoredTevraEntryClearedWithProject")
                                                   .id(&S::m_id)
                                                   .attribute("connectionID", &S::m_connectionID)
                                                   .attribute("projectID", &S::m_projectID)
                                                   .build();
    return descriptor;
}

std::shared_ptr<StoredTevraEntryClearedWithProject>
StoredTevraEntryClearedWithProject::init(const QUuid &connectionID, const QUuid &entryID, const QUuid &projectID)
{
    std::shared_ptr<StoredTevraEntryClearedWithProject> record(new StoredTevraEntryClearedWithProject);
    // The entry's id is kept only inside this key, as no attribute holds it. Finding the row of an
    // entry therefore means building the same key from the connection, the entry kind and the
    // entry's id.
    record->m_id = StoredTevraSyncRecord::makeID(connectionID, SyncRecordKind::entry, entryID);
    record->m_connectionID = connectionID;
    record->m_projectID = projectID;
    return record;
}
