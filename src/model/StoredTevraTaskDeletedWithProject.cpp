/*
 * Describes and builds the row that marks a task's deletion as the result of its project's
 * deletion.
 */
#include "StoredTevraTaskDeletedWithProject.h"

#include "StoredTevraSyncRecord.h"

const RecordDescriptor &StoredTevraTaskDeletedWithProject::recordDescriptor()
{
    using S = StoredTevraTaskDeletedWithProject;
    static const RecordDescriptor descriptor = RecordType<S>("StoredTevraTaskDeletedWithProject")
                                                   .id(&S::m_id)
                                                   .attribute("connectionID", &S::m_connectionID)
                                                   .attribute("projectID", &S::m_projectID)
                                                   .build();
    return descriptor;
}

std::shared_ptr<StoredTevraTaskDeletedWithProject>
StoredTevraTaskDeletedWithProject::init(const QUuid &connectionID, const QUuid &taskID, const QUuid &projectID)
{
    std::shared_ptr<StoredTevraTaskDeletedWithProject> record(new StoredTevraTaskDeletedWithProject);
    // The key uses the task's id, not the project's, so several tasks deleted with one project
    // each get a row. The task's id has no attribute of its own; the project's is stored below.
    record->m_id = StoredTevraSyncRecord::makeID(connectionID, SyncRecordKind::task, taskID);
    record->m_connectionID = connectionID;
    record->m_projectID = projectID;
    return record;
}
