#pragma once

#include "platform/AppError.h"

#include <optional>

// Why a backup cannot be restored, beyond a document that does not decode.
class BackupRestoreError : public AppError
{
public:
    enum class Kind { unsupportedVersion, unrecognizedFormat, saveFailed, damagedStoreNotReplaced };

    static BackupRestoreError unsupportedVersion(qint64 found, qint64 supported);
    static BackupRestoreError unrecognizedFormat();
    // `safetyCopyFolder`: where the pre-restore copy lies, when one was written. `cause`: why, in the
    // user's words, when the failure has them (a full disk, a read-only file): a retry into the same
    // cause fails the same way.
    static BackupRestoreError saveFailed(const std::optional<QString> &safetyCopyFolder,
                                         const std::optional<QString> &cause = std::nullopt);
    // The same over a stand-in, which stays in place: the profile's data are still in its damaged
    // file, or in its backups alone when that file `heldNothing` (gone, or cut to nothing).
    static BackupRestoreError saveFailedOverDamagedStore(bool heldNothing,
                                                         const std::optional<QString> &cause = std::nullopt);
    // The open store stands in for a damaged file, and no new store could take that file's place:
    // restored into the stand-in, the data would be gone at the next launch. `reason` says why.
    static BackupRestoreError damagedStoreNotReplaced(const QString &reason);

    Kind kind() const { return m_kind; }
    qint64 found() const { return m_found; }
    qint64 supported() const { return m_supported; }
    const std::optional<QString> &safetyCopyFolder() const { return m_safetyCopyFolder; }

private:
    BackupRestoreError(Kind kind, QString key, QStringList arguments);

    Kind m_kind;
    qint64 m_found = 0;
    qint64 m_supported = 0;
    std::optional<QString> m_safetyCopyFolder;
};
