/*
 * Stores values kept for a task in one row under the task's bookkeeping key. init() fills in only
 * the key and the connection; the name edit and the favorite are then set separately, and setting
 * one leaves the other alone.
 */
#include "StoredTevraTaskKeptValues.h"

#include "StoredTevraSyncRecord.h"

const RecordDescriptor &StoredTevraTaskKeptValues::recordDescriptor()
{
    using S = StoredTevraTaskKeptValues;
    static const RecordDescriptor descriptor = RecordType<S>("StoredTevraTaskKeptValues")
                                                   .id(&S::m_id)
                                                   .attribute("connectionID", &S::m_connectionID)
                                                   .attribute("editedName", &S::m_editedName)
                                                   .attribute("editBaseName", &S::m_editBaseName)
                                                   .attribute("editSent", &S::m_editSent)
                                                   .attribute("favoriteID", &S::m_favoriteID)
                                                   .attribute("favoriteCreatedAt", &S::m_favoriteCreatedAt)
                                                   .build();
    return descriptor;
}

std::shared_ptr<StoredTevraTaskKeptValues> StoredTevraTaskKeptValues::init(const QUuid &connectionID,
                                                                           const QUuid &taskID)
{
    std::shared_ptr<StoredTevraTaskKeptValues> record(new StoredTevraTaskKeptValues);
    // The task kind makes this id equal to that of the task's bookkeeping row, so either can be
    // found from the other.
    record->m_id = StoredTevraSyncRecord::makeID(connectionID, SyncRecordKind::task, taskID);
    record->m_connectionID = connectionID;
    return record;
}

void StoredTevraTaskKeptValues::setEdit(const std::optional<QString> &name, const std::optional<QString> &baseName,
                                        bool sent)
{
    // The three edit values are replaced together, so a base name or sent flag from an earlier
    // edit cannot remain beside a new name. An empty optional overwrites too: passing no name
    // drops the stored one.
    assign(m_editedName, name);
    assign(m_editBaseName, baseName);
    assign(m_editSent, sent);
}

void StoredTevraTaskKeptValues::setFavorite(const QUuid &id, const std::optional<QDateTime> &createdAt)
{
    // The id and creation time change as a pair. Without a time passed, the earlier one is cleared
    // and does not carry over to the new id.
    assign(m_favoriteID, id);
    assign(m_favoriteCreatedAt, createdAt);
}
