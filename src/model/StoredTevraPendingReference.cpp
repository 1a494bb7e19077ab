/*
 * Describes and builds the row for a reference whose target is still to come, and converts its
 * kind between enum and stored text. The key names the record and the field that refers, while the
 * target is an ordinary attribute.
 */
#include "StoredTevraPendingReference.h"

#include "text/UuidText.h"

const RecordDescriptor &StoredTevraPendingReference::recordDescriptor()
{
    using S = StoredTevraPendingReference;
    static const RecordDescriptor descriptor = RecordType<S>("StoredTevraPendingReference")
                                                   .id(&S::m_id)
                                                   .attribute("connectionID", &S::m_connectionID)
                                                   .attribute("localID", &S::m_localID)
                                                   .attribute("kindRaw", &S::m_kindRaw)
                                                   .attribute("fieldName", &S::m_fieldName)
                                                   .attribute("targetID", &S::m_targetID)
                                                   .index({"connectionID"})
                                                   .build();
    return descriptor;
}

QString StoredTevraPendingReference::makeID(const QUuid &connectionID, SyncRecordKind kind, const QUuid &localID,
                                            const QString &fieldName)
{
    // The field is part of the key, so one record can wait on several fields at once: a row for
    // "projectId" and one for "taskId" differ only in the last part. The target is left out, so
    // setTargetID() can change it without making the key wrong.
    return uuidLower(connectionID) + QLatin1Char(':') + rawValue(kind) + QLatin1Char(':') + uuidLower(localID)
           + QLatin1Char(':') + fieldName;
}

std::shared_ptr<StoredTevraPendingReference>
StoredTevraPendingReference::init(const QUuid &connectionID, SyncRecordKind kind, const QUuid &localID,
                                  const QString &fieldName, const QUuid &targetID)
{
    std::shared_ptr<StoredTevraPendingReference> record(new StoredTevraPendingReference);
    record->m_id = makeID(connectionID, kind, localID, fieldName);
    record->m_connectionID = connectionID;
    record->m_localID = localID;
    record->m_kindRaw = rawValue(kind);
    record->m_fieldName = fieldName;
    // A null target is stored like any other value, and clearsOnServer() then returns true for the
    // row.
    record->m_targetID = targetID;
    return record;
}

std::optional<SyncRecordKind> StoredTevraPendingReference::kind() const
{
    // Unknown text stays visible to the caller as an empty optional, unlike
    // StoredTevraSyncRecord::kind(), which falls back to entry.
    return enumFromRaw<SyncRecordKind>(m_kindRaw);
}
