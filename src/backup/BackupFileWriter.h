#pragma once

#include "BackupIO.h"
#include "platform/FileAccessError.h"
#include "platform/store/StoreSchema.h"

#include <QFuture>
#include <QObject>
#include <QSet>
#include <QThread>
#include <QUuid>
#include <optional>

// One profile's share of an automatic run: the profile folder and the document built for it, and
// whose it is, for the log and the failure line.
struct BackupJob {
    QString folder;
    BackupIO::Backup document;
    QUuid profileID = {};
    QString profileName = {};
};

struct AutomaticBackupOutcome {
    int written = 0;
    int attempted = 0; // written or failed; jobs of retired folders count in neither
    QList<QUuid> failedProfileIDs = {};
};

// How the log names a profile: its name, and its id, which stays when the name changes.
QString profileLogName(const QUuid &profileID, const QString &profileName);

// The one worker that writes and removes backup files, and reads the stores of other profiles for
// them, on a thread of its own so the UI never waits on the disk. Its operations run one at a time in
// the order they were handed over; each returns a future the caller can await. Jobs carry value
// snapshots of the data, never store records. It acts only on absolute folders strictly inside the
// application's data folder: an empty or relative folder would otherwise resolve against the working
// folder, and removing it would delete that.
class BackupFileWriter : public QObject
{
    Q_OBJECT

public:
    // Without a data folder (in-memory stores) every folder is refused.
    explicit BackupFileWriter(std::optional<QString> dataFolder, QObject *parent = nullptr);
    // Finishes the work already handed over, then stops the thread.
    ~BackupFileWriter() override;

    // For each job in order: skip a retired folder; encode, create the folder, compress and write the
    // file named automaticBackupFileName(name, date, 8), then prune the folder. A failing job (a folder
    // outside the data folder included) is logged and the next one runs.
    QFuture<AutomaticBackupOutcome> writeAutomaticBackups(QList<BackupJob> jobs, QString name, QDateTime date,
                                                          std::optional<qint64> maxAge);

    // A safety copy ("pre-restore", "pre-disconnect"…) into "<profile folder>/Safety", never pruned. Gives the file's path, or none when
    // the profile folder is retired. The future carries the error of a failed write or a refused folder.
    QFuture<std::optional<QString>> writeSafetyBackup(QString profileFolder, BackupIO::Backup document,
                                                      QString displayName, QDateTime now,
                                                      QString label = QStringLiteral("pre-restore"));

    // Retires a deleted profile's folder so that no later job writes into it; with deleteFiles the folder
    // goes too (a folder that does not exist is no error). On any other failure, a refused folder
    // included, the future carries the error and the folder is not retired.
    QFuture<void> removeBackups(QString profileFolder, bool deleteFiles);
    // Takes a retired folder back into use (the profile's removal failed after it was retired).
    QFuture<void> reinstateBackups(QString profileFolder);

    // Writes the document as plain JSON to `path` (anywhere the user chose), replacing the file at once.
    // The future carries the error of a failed encoding or write.
    QFuture<void> exportBackup(QString path, BackupIO::Backup document);

    // Builds the document of another profile's store here, opening it read as it is (Access::
    // readExisting) and closing it once read, so a store another program holds locked keeps this
    // thread waiting, never the UI. The future carries the store's error.
    QFuture<BackupIO::Backup> readStoreDocument(StoreSchema schema, QString storePath, bool includesProjectsAndClients);

    // The profile folder's newest backup that reads whole into a document holding records, found
    // here, as it reads files whole; none when none does or the folder is refused.
    QFuture<std::optional<QString>> newestBackupHoldingRecords(QString profileFolder);

    // Reads a backup file's bytes into a document here, so a restore's inflating and decoding keep off
    // the UI thread. The future carries the reader's error.
    QFuture<BackupIO::Backup> readBackup(QByteArray fileBytes);

private:
    template <typename T, typename Work>
    QFuture<T> submit(Work work);

    // The folder as a clean absolute path when it lies strictly inside the data folder, else none.
    std::optional<QString> insideDataFolder(const QString &folder) const;
    static FileAccessError refused(const QString &folder);
    bool isRetired(const QString &cleanFolder) const;
    static QString writeBackupFile(const QString &folder, const QString &fileName, const BackupIO::Backup &document);
    // Whether a backup file reads as a whole. Pruning asks about the newest files at every run; a file
    // this writer wrote or checked is not read again while its size and time are unchanged.
    bool isCompleteFile(const QString &path);
    void rememberComplete(const QString &path);
    // Whether a backup file reads whole into a document holding records; remembered like completeness,
    // as reading the newest such file at every run would decode it whole each time.
    bool holdsRecords(const QString &path);

    const std::optional<QString> m_dataFolder; // clean and absolute
    QThread m_thread;
    QObject *m_context = nullptr;       // lives on m_thread; queued calls to it run there in order
    QSet<QString> m_retiredDirectories; // touched only on m_thread
    QHash<QString, std::pair<qint64, QDateTime>> m_completeFiles; // path → size and time; only on m_thread
    QHash<QString, std::pair<qint64, QDateTime>> m_filesWithRecords; // the same for holding records
};
