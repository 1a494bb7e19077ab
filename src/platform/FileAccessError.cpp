/*
 * Words the error as "path: message"; both placeholders are filled in one step, so a "%2" inside
 * the path survives.
 */
#include "FileAccessError.h"

FileAccessError::FileAccessError(const QString &path, const QString &systemMessage, int systemError)
    : AppError({}, {}, QStringLiteral("%1: %2").arg(path, systemMessage)), m_path(path), m_systemError(systemError)
{
}
