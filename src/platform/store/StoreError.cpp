#include "StoreError.h"

StoreError::StoreError(const QString &description) : AppError({}, {}, description) {}

DuplicateRecordIdError::DuplicateRecordIdError(const QString &recordType, int count)
    : StoreError(
        QStringLiteral("Save rejected %1 insert(s) of %2 whose id is already stored").arg(count).arg(recordType)),
      m_recordType(recordType),
      m_count(count)
{
}
