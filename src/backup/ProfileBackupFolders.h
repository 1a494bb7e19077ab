#pragma once

#include "core/BackupFolderRetiring.h"

#include <optional>

class BackupFileWriter;

// The profiles' automatic-backup folders, "<data folder>/Backups/<PROFILE UUID>", retired and
// deleted through the one backup writer.
class ProfileBackupFolders final : public BackupFolderRetiring
{
public:
    // No data folder (in memory) means no backup folders.
    ProfileBackupFolders(BackupFileWriter &writer, std::optional<QString> dataDirectory);

    static QString backupsDirectory(const QString &dataDirectory);

    std::optional<QString> backupFolder(const QUuid &profileID) const override;
    QCoro::Task<> retireFolder(QString folder) override;
    QCoro::Task<> reinstateFolder(QString folder) override;
    QCoro::Task<> deleteRetiredFolder(QString folder) override;

private:
    BackupFileWriter &m_writer;
    std::optional<QString> m_dataDirectory;
};
