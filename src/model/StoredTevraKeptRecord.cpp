/*
 * Describes and builds a marker row: it carries no state beyond its key and connection, so its
 * presence alone is the information.
 */
#include "StoredTevraKeptRecord.h"

const RecordDescriptor &StoredTevraKeptRecord::recordDescriptor()
{
    using S = StoredTevraKeptRecord;
    static const RecordDescriptor descriptor = RecordType<S>("StoredTevraKeptRecord")
                                                   .id(&S::m_id)
                                                   .attribute("connectionID", &S::m_connectionID)
                                                   // The feed's end drops the profile's rows.
                                                   .index({"connectionID"})
                                                   .build();
    return descriptor;
}

std::shared_ptr<StoredTevraKeptRecord> StoredTevraKeptRecord::init(const QString &rowID, const QUuid &connectionID)
{
    // The default constructor is private, so std::make_shared could not reach it; this member
    // function can call new itself.
    std::shared_ptr<StoredTevraKeptRecord> record(new StoredTevraKeptRecord);
    record->m_id = rowID;
    record->m_connectionID = connectionID;
    return record;
}
