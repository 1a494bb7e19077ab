#include "BackupRestoreError.h"

#include "prefs/BundleInfo.h"

BackupRestoreError::BackupRestoreError(Kind kind, QString key, QStringList arguments)
    : AppError(std::move(key), std::move(arguments)), m_kind(kind)
{
}

BackupRestoreError BackupRestoreError::unsupportedVersion(qint64 found, qint64 supported)
{
    BackupRestoreError error(Kind::unsupportedVersion, QStringLiteral("backup.error.unsupported_version"),
                             {QString::number(found), QString::number(supported), appDisplayName()});
    error.m_found = found;
    error.m_supported = supported;
    return error;
}

BackupRestoreError BackupRestoreError::unrecognizedFormat()
{
    return BackupRestoreError(Kind::unrecognizedFormat, QStringLiteral("backup.error.unrecognized"),
                              {appDisplayName()});
}

BackupRestoreError BackupRestoreError::saveFailed(const std::optional<QString> &safetyCopyFolder)
{
    BackupRestoreError error =
        safetyCopyFolder ? BackupRestoreError(Kind::saveFailed, QStringLiteral("backup.error.save_failed_with_copy"),
                                              {*safetyCopyFolder})
                         : BackupRestoreError(Kind::saveFailed, QStringLiteral("backup.error.save_failed"), {});
    error.m_safetyCopyFolder = safetyCopyFolder;
    return error;
}

BackupRestoreError BackupRestoreError::saveFailedOverDamagedStore(bool heldNothing)
{
    return BackupRestoreError(Kind::saveFailed,
                              heldNothing ? QStringLiteral("backup.error.save_failed_emptied_kept")
                                          : QStringLiteral("backup.error.save_failed_damaged_kept"),
                              {});
}

BackupRestoreError BackupRestoreError::damagedStoreNotReplaced(const QString &reason)
{
    return BackupRestoreError(Kind::damagedStoreNotReplaced, QStringLiteral("backup.error.damaged_store_not_replaced"),
                              {reason, appDisplayName()});
}
