/*
 * Hands the detail to AppError as an argument and keeps a copy.
 */
#include "BackupDecodingError.h"

BackupDecodingError::BackupDecodingError(const QString &detail)
    : AppError(QStringLiteral("backup.error.decoding"), {detail}), m_detail(detail)
{
}
