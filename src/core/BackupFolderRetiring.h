#pragma once

#include <QCoroTask>
#include <QString>
#include <QUuid>
#include <optional>

// A profile's automatic-backup folder as the model retires it when the profile is removed. The
// backup writer works on its own thread, one operation at a time; each task ends once the writer
// has done the work and fails with the file error.
class BackupFolderRetiring
{
public:
    virtual ~BackupFolderRetiring() = default;
    // The profile's folder; none without a data folder (in memory).
    virtual std::optional<QString> backupFolder(const QUuid &profileID) const = 0;
    // No automatic backup is written into a retired folder; its files stay.
    virtual QCoro::Task<> retireFolder(QString folder) = 0;
    // Takes the folder back into use after a removal that failed.
    virtual QCoro::Task<> reinstateFolder(QString folder) = 0;
    // Deletes a retired folder with its files; a missing folder is no error.
    virtual QCoro::Task<> deleteRetiredFolder(QString folder) = 0;

protected:
    BackupFolderRetiring() = default;
    BackupFolderRetiring(const BackupFolderRetiring &) = default;
    BackupFolderRetiring &operator=(const BackupFolderRetiring &) = default;
};
