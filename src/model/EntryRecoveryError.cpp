/*
 * Builds the two refusals of a restore, each factory pairing its kind with the matching text key,
 * since the constructor is private.
 */
#include "EntryRecoveryError.h"

namespace EntryRecovery {

RestoreError::RestoreError(Kind kind, QString key) : AppError(std::move(key), {}), m_kind(kind) {}

RestoreError RestoreError::expired()
{
    return RestoreError(Kind::expired, QStringLiteral("recovery.error.expired"));
}

RestoreError RestoreError::duplicate()
{
    return RestoreError(Kind::duplicate, QStringLiteral("recovery.error.duplicate"));
}

} // namespace EntryRecovery
