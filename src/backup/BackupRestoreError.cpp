/*
 * Builds restore errors through static factories, the constructor being private. Each factory
 * picks a kind, a message key and the arguments that go with that key, and hands the key and
 * arguments to AppError. Fields a factory does not set keep their defaults.
 */
#include "BackupRestoreError.h"

#include "prefs/BundleInfo.h"

BackupRestoreError::BackupRestoreError(Kind kind, QString key, QStringList arguments)
    : AppError(std::move(key), std::move(arguments)), m_kind(kind)
{
}

BackupRestoreError BackupRestoreError::unsupportedVersion(qint64 found, qint64 supported)
{
    // The numbers travel twice: as text for the message and as fields for callers.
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

BackupRestoreError BackupRestoreError::saveFailed(const std::optional<QString> &safetyCopyFolder,
                                                  const std::optional<QString> &cause)
{
    // The key grows in two steps. With a copy and a cause it ends as
    // "backup.error.save_failed_with_copy_because", and the arguments are the cause, then the
    // folder; the order must stay in step with the key.
    QString key = safetyCopyFolder ? QStringLiteral("backup.error.save_failed_with_copy")
                                   : QStringLiteral("backup.error.save_failed");
    QStringList arguments;
    if (cause) {
        key += QStringLiteral("_because");
        arguments << *cause;
    }
    if (safetyCopyFolder)
        arguments << *safetyCopyFolder;
    BackupRestoreError error(Kind::saveFailed, key, arguments);
    error.m_safetyCopyFolder = safetyCopyFolder;
    return error;
}

// Shares its kind with saveFailed(), so the key alone tells them apart, and safetyCopyFolder()
// stays unset.
BackupRestoreError BackupRestoreError::saveFailedOverDamagedStore(bool heldNothing, const std::optional<QString> &cause)
{
    const QString key = heldNothing ? QStringLiteral("backup.error.save_failed_emptied_kept")
                                    : QStringLiteral("backup.error.save_failed_damaged_kept");
    if (cause)
        return BackupRestoreError(Kind::saveFailed, key + QStringLiteral("_because"), {*cause});
    return BackupRestoreError(Kind::saveFailed, key, {});
}

BackupRestoreError BackupRestoreError::damagedStoreNotReplaced(const QString &reason)
{
    // The reason stands as a sentence of its own between two others: most are one already, a few
    // ("… could not be moved aside: …") lack the full stop.
    QString sentence = reason.trimmed();
    // Trimming comes first so that a trailing line break cannot hide a full stop. An empty reason
    // stays empty instead of becoming a lone full stop.
    if (!sentence.isEmpty() && !sentence.endsWith(u'.') && !sentence.endsWith(u'!') && !sentence.endsWith(u'?'))
        sentence += u'.';
    return BackupRestoreError(Kind::damagedStoreNotReplaced, QStringLiteral("backup.error.damaged_store_not_replaced"),
                              {sentence, appDisplayName()});
}
