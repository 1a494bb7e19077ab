/*
 * Describes and builds the rows that hold a record's earlier values as JSON text. `init` stores
 * its three arguments as they are, without parsing the JSON, and leaves inserting the row to the
 * caller.
 */
#include "StoredTevraChangeBase.h"

const RecordDescriptor &StoredTevraChangeBase::recordDescriptor()
{
    using S = StoredTevraChangeBase;
    static const RecordDescriptor descriptor = RecordType<S>("StoredTevraChangeBase")
                                                   .id(&S::m_id)
                                                   .attribute("connectionID", &S::m_connectionID)
                                                   .attribute("dataJSON", &S::m_dataJSON)
                                                   // A new connection drops the profile's rows.
                                                   .index({"connectionID"})
                                                   .build();
    return descriptor;
}

std::shared_ptr<StoredTevraChangeBase> StoredTevraChangeBase::init(const QString &rowID, const QUuid &connectionID,
                                                                   const QString &dataJSON)
{
    std::shared_ptr<StoredTevraChangeBase> record(new StoredTevraChangeBase);
    // The id comes from the caller rather than being generated, so the row can be found again from
    // the bookkeeping row's key.
    record->m_id = rowID;
    record->m_connectionID = connectionID;
    record->m_dataJSON = dataJSON;
    return record;
}
