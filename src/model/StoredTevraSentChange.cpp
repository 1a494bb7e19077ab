/*
 * Describes and builds the row that holds a sent mutation until its outcome is known.
 */
#include "StoredTevraSentChange.h"

const RecordDescriptor &StoredTevraSentChange::recordDescriptor()
{
    using S = StoredTevraSentChange;
    static const RecordDescriptor descriptor = RecordType<S>("StoredTevraSentChange")
                                                   .id(&S::m_id)
                                                   .attribute("connectionID", &S::m_connectionID)
                                                   .attribute("mutationJSON", &S::m_mutationJSON)
                                                   // Every push and pull reads the profile's changes.
                                                   .index({"connectionID"})
                                                   .build();
    return descriptor;
}

std::shared_ptr<StoredTevraSentChange> StoredTevraSentChange::init(const QString &rowID, const QUuid &connectionID,
                                                                   const QString &mutationJSON)
{
    std::shared_ptr<StoredTevraSentChange> record(new StoredTevraSentChange);
    // Sharing the bookkeeping row's key ties the change to its record without a further attribute.
    record->m_id = rowID;
    record->m_connectionID = connectionID;
    // The text is kept as passed, neither parsed nor rebuilt. Building it again from the current
    // record could give a different mutation, and a retry has to repeat the one sent.
    record->m_mutationJSON = mutationJSON;
    return record;
}
