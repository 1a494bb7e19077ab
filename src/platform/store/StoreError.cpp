#include "StoreError.h"

#include <sqlite3.h>

StoreError::StoreError(const QString &description, int engineCode)
    : AppError({}, {}, description),
      // Extended codes keep the primary one in their low byte.
      m_isDamage((engineCode & 0xff) == SQLITE_CORRUPT || (engineCode & 0xff) == SQLITE_NOTADB),
      m_isLocked((engineCode & 0xff) == SQLITE_BUSY || (engineCode & 0xff) == SQLITE_LOCKED)
{
}

StoreError StoreError::newerSchema(const QString &description)
{
    StoreError error(description);
    error.m_isNewerSchema = true;
    return error;
}

DuplicateRecordIdError::DuplicateRecordIdError(const QString &recordType, int count)
    : StoreError(
        QStringLiteral("Save rejected %1 insert(s) of %2 whose id is already stored").arg(count).arg(recordType)),
      m_recordType(recordType),
      m_count(count)
{
}
