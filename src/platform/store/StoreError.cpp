#include "StoreError.h"

#include <cerrno>
#include <sqlite3.h>

namespace {

// Extended codes keep the primary one in their low byte.
bool isDamageCode(int code)
{
    return (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB;
}

bool isLockCode(int code)
{
    return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
}

// Answers that tell the user what they can do about them, whatever operation met them.
bool isFullCode(int code)
{
    return (code & 0xff) == SQLITE_FULL;
}

bool isReadOnlyCode(int code)
{
    return (code & 0xff) == SQLITE_READONLY;
}

// The words a user is shown for what the engine answered; none where the description is all there is.
QString userKey(int code, const QString &otherwise = {})
{
    if (isDamageCode(code))
        return QStringLiteral("store.error.in_use.damaged");
    if (isLockCode(code))
        return QStringLiteral("store.error.in_use.locked");
    if (isFullCode(code))
        return QStringLiteral("store.error.in_use.full");
    if (isReadOnlyCode(code))
        return QStringLiteral("store.error.in_use.read_only");
    return otherwise;
}

} // namespace

StoreError::StoreError(const QString &description, int engineCode)
    : StoreError(description, engineCode, userKey(engineCode))
{
}

StoreError::StoreError(const QString &description, int engineCode, const QString &key)
    : AppError(key, {}, description),
      m_isDamage(isDamageCode(engineCode)),
      m_isLocked(isLockCode(engineCode)),
      m_isDiskFull(isFullCode(engineCode))
{
}

StoreError StoreError::readFailure(const QString &description, int engineCode)
{
    return StoreError(description, engineCode, userKey(engineCode, QStringLiteral("store.error.in_use.unreadable")));
}

StoreError StoreError::writeFailure(const QString &description, int engineCode, int systemError)
{
    // The engine answers "I/O error" for a quota used up or a file system turned read-only: the
    // system's answer says which, and so what the user can do.
    if ((engineCode & 0xff) == SQLITE_IOERR) {
        switch (systemError) {
        case ENOSPC:
        case EDQUOT:
            engineCode = SQLITE_FULL;
            break;
        case EROFS:
        case EACCES:
        case EPERM:
            engineCode = SQLITE_READONLY;
            break;
        default:
            break;
        }
    }
    return StoreError(description, engineCode, userKey(engineCode, QStringLiteral("store.error.in_use.unwritable")));
}

StoreError StoreError::flushFailure(const QString &description, int systemError)
{
    return writeFailure(description, SQLITE_IOERR_FSYNC, systemError);
}

StoreError StoreError::newerSchema(const QString &description)
{
    StoreError error(description);
    error.m_isNewerSchema = true;
    return error;
}

DuplicateRecordIdError::DuplicateRecordIdError(const QString &recordType, int count)
    : StoreError(
        QStringLiteral("Save rejected %1 insert(s) of %2 whose id is already stored").arg(count).arg(recordType), 0,
        QStringLiteral("store.error.in_use.already_stored")),
      m_recordType(recordType),
      m_count(count)
{
}
