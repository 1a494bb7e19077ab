/*
 * Maps a profile to its backup folder path and hands folder changes to the shared
 * BackupFileWriter, which is held by reference and must outlive this object.
 */
#include "ProfileBackupFolders.h"

#include "BackupFileWriter.h"
#include "text/UuidText.h"

#include <QCoroFuture>

ProfileBackupFolders::ProfileBackupFolders(BackupFileWriter &writer, std::optional<QString> dataDirectory)
    : m_writer(writer), m_dataDirectory(std::move(dataDirectory))
{
}

QString ProfileBackupFolders::backupsDirectory(const QString &dataDirectory)
{
    return dataDirectory + QStringLiteral("/Backups");
}

std::optional<QString> ProfileBackupFolders::backupFolder(const QUuid &profileID) const
{
    if (!m_dataDirectory)
        return std::nullopt;
    return backupsDirectory(*m_dataDirectory) + QLatin1Char('/') + uuidUpper(profileID);
}

// The folder is taken by value so that the coroutine keeps its own copy while suspended.
QCoro::Task<> ProfileBackupFolders::retireFolder(QString folder)
{
    co_await m_writer.removeBackups(folder, false);
}

QCoro::Task<> ProfileBackupFolders::reinstateFolder(QString folder)
{
    co_await m_writer.reinstateBackups(folder);
}

QCoro::Task<> ProfileBackupFolders::deleteRetiredFolder(QString folder)
{
    // The same writer call as in retireFolder; the flag alone tells deletion from retiring.
    co_await m_writer.removeBackups(folder, true);
}
