/*
 * Describes and builds the bookkeeping row of a synced record and defines its key. makeID() is
 * also what the rows for deleted projects, cleared entries, deleted tasks and kept task values use
 * for their ids, so they can be matched to this row by id alone.
 */
#include "StoredTevraSyncRecord.h"

#include "text/UuidText.h"

const RecordDescriptor &StoredTevraSyncRecord::recordDescriptor()
{
    using S = StoredTevraSyncRecord;
    static const RecordDescriptor descriptor = RecordType<S>("StoredTevraSyncRecord")
                                                   .id(&S::m_id)
                                                   .attribute("connectionID", &S::m_connectionID)
                                                   .attribute("localID", &S::m_localID)
                                                   .attribute("kindRaw", &S::m_kindRaw)
                                                   .attribute("serverRev", &S::m_serverRev)
                                                   .attribute("isDirty", &S::m_isDirty)
                                                   .attribute("isDeletionPending", &S::m_isDeletionPending)
                                                   .index({"connectionID", "isDirty"})
                                                   .build();
    return descriptor;
}

QString StoredTevraSyncRecord::makeID(const QUuid &connectionID, SyncRecordKind kind, const QUuid &localID)
{
    // The same three inputs must keep giving the same text, since the result is stored as an id by
    // several record types. Another separator, case or order would no longer match the rows
    // already stored.
    return uuidLower(connectionID) + QLatin1Char(':') + rawValue(kind) + QLatin1Char(':') + uuidLower(localID);
}

std::shared_ptr<StoredTevraSyncRecord> StoredTevraSyncRecord::init(const QUuid &connectionID, SyncRecordKind kind,
                                                                   const QUuid &localID, qint64 serverRev, bool isDirty,
                                                                   bool isDeletionPending)
{
    std::shared_ptr<StoredTevraSyncRecord> record(new StoredTevraSyncRecord);
    record->m_id = makeID(connectionID, kind, localID);
    record->m_connectionID = connectionID;
    record->m_localID = localID;
    // The kind is stored as its raw text, which kind() turns back into the enum.
    record->m_kindRaw = rawValue(kind);
    record->m_serverRev = serverRev;
    record->m_isDirty = isDirty;
    record->m_isDeletionPending = isDeletionPending;
    return record;
}

SyncRecordKind StoredTevraSyncRecord::kind() const
{
    // Only the returned value falls back: the stored text and the kind inside the id stay as they
    // were, so compare kindRaw() where an unknown kind must be told from a real entry.
    return enumFromRaw<SyncRecordKind>(m_kindRaw).value_or(SyncRecordKind::entry);
}
