/*
 * Describes and builds the row that remembers a gone project. The id is derived here instead of
 * passed in, so the same connection and project lead to the same key on every run.
 */
#include "StoredTevraDeletedProject.h"

#include "StoredTevraSyncRecord.h"

const RecordDescriptor &StoredTevraDeletedProject::recordDescriptor()
{
    using S = StoredTevraDeletedProject;
    static const RecordDescriptor descriptor = RecordType<S>("StoredTevraDeletedProject")
                                                   .id(&S::m_id)
                                                   .attribute("connectionID", &S::m_connectionID)
                                                   .attribute("projectID", &S::m_projectID)
                                                   // Every page reads the profile's rows.
                                                   .index({"connectionID"})
                                                   .build();
    return descriptor;
}

std::shared_ptr<StoredTevraDeletedProject> StoredTevraDeletedProject::init(const QUuid &connectionID,
                                                                           const QUuid &projectID)
{
    std::shared_ptr<StoredTevraDeletedProject> record(new StoredTevraDeletedProject);
    // The project kind makes this equal to the id of the project's bookkeeping row. With another
    // kind, a lookup by that row's id would miss it.
    record->m_id = StoredTevraSyncRecord::makeID(connectionID, SyncRecordKind::project, projectID);
    record->m_connectionID = connectionID;
    record->m_projectID = projectID;
    return record;
}
