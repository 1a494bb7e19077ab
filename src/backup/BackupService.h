#pragma once

#include "BackupFileWriter.h"
#include "core/BackupFolderRetiring.h"
#include "core/BackupServing.h"
#include "model/StoreProfile.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppModel;
class Record;
class StoreContext;
class QTimer;

// The application model's one backup service: automatic backups of every profile into
// "<data folder>/Backups/<PROFILE UUID>/", the manual export of the active profile and the restore into
// it behind a safety copy. The active profile's documents are built on the UI thread; the reading of
// other profiles' stores, encoding, compression, file work and a restore's decoding run on the one
// BackupFileWriter it owns, which also retires the folders of removed profiles. Main thread only.
class BackupService final : public BackupServing, public BackupFolderRetiring
{
    Q_OBJECT

public:
    // How often `start` checks whether a backup is due.
    static constexpr int checkIntervalMs = 300 * 1000;
    // The first check waits this long after `start`, so a launch on a day a backup is due paints its
    // windows before the document of every entry is built on the UI thread.
    int firstCheckDelayMs = 15 * 1000;

    explicit BackupService(AppModel &app, QObject *parent = nullptr);
    ~BackupService() override;

    void start() override;
    // Starts a run when backups are enabled, the store is real and the interval has passed since the
    // last run that wrote; none when no run starts.
    std::optional<QCoro::Task<>> runAutomaticBackupsIfDue();
    QCoro::Task<> runAutomaticBackups(QDateTime now) override;
    std::optional<QString> backupsDirectory() const override;
    // "<backups folder>/<PROFILE UUID>"; none with in-memory stores.
    std::optional<QString> backupFolder(const QUuid &profileID) const override;
    // Whether any automatic backup of the profile under the data folder holds records; what the store
    // coordinator asks of a store file that holds nothing. Reads the backups whole: keep it off the
    // UI thread.
    static bool profileBackupsHoldRecords(const QString &dataFolder, const QUuid &profileID);
    // Whether the profile has any automatic backup under the data folder: a look into its folder only.
    static bool profileHasBackups(const QString &dataFolder, const QUuid &profileID);
    QCoro::Task<> retireFolder(QString folder) override;
    QCoro::Task<> reinstateFolder(QString folder) override;
    QCoro::Task<> deleteRetiredFolder(QString folder) override;

    bool canIncludeProjectsAndClients() const override;
    // For a profile with a server connection, the server's edit rights on clients and projects as
    // stored; true otherwise. The live provider is not asked.
    static bool profileAllowsProjectsAndClients(const QUuid &profileID);
    QString manualBackupFileName() const override;
    QCoro::Task<Outcome> exportBackup(QString path) override;
    bool exportRefused() override;

    bool isRestoreAvailable() const override;
    bool isRestoring() const override { return m_restoresRunning > 0; }
    qint64 restoresApplied() const override { return m_restoresApplied; }
    QCoro::Task<BackupRestoreSummary> restore(QByteArray fileBytes) override;
    QCoro::Task<std::optional<QString>> newestAutomaticBackup() override;
    bool restoreErrorHasOwnText(const AppError &error) const override;
    QCoro::Task<> writeSafetyCopy(QString label) override;
    QCoro::Task<> replaceSafetyCopy(QString label) override;

    BackupFileWriter &fileWriter() { return m_fileWriter; }
    // Replaces the store's save in a restore when set (tests). Throws to fail.
    std::function<void()> persistOverride;

private:
    QCoro::Task<std::optional<BackupIO::Backup>> profileDocument(StoreProfile profile);
    // The automatic backups of `profiles`, in their order, and the outcome in the preferences.
    QCoro::Task<> backUpProfiles(QList<StoreProfile> profiles, QDateTime now);
    // `stillFailed`: profiles the run left out whose earlier failure still shows.
    void recordAutomaticBackupResult(const AutomaticBackupOutcome &outcome, const QList<QUuid> &stillFailed,
                                     const QDateTime &now);

    // Writes the copy of the current data into "<profile folder>/Safety" and gives its file. Throws
    // the error of `failureKey` (with the folder) when the copy cannot be written.
    QCoro::Task<QString> writeSafetyBackup(QString profileFolder, BackupIO::Backup document, QString label,
                                           QString failureKey);
    // Wipes `context`, rebuilds it from the document, fills in day-off amounts and commits in one save.
    void rebuildStore(StoreContext &context, const BackupIO::Backup &document);
    bool syncsWithOwnServer() const;
    void readServerFeedAgain() const;
    // Rebuilds the active store; on any failure before the save everything is rolled back and the
    // error thrown. Saved, the data may be held up in the store's log on their way into the file
    // alone: gives why, none when they are in the file.
    std::optional<QString> replaceStoreData(const BackupIO::Backup &document);
    // False, with the old data kept, when the wipe or the save found the store file damaged; else
    // `heldUp` as replaceStoreData gives it.
    bool replaceStoreDataUnlessDamaged(const BackupIO::Backup &document, std::optional<QString> &heldUp);
    // The restore's copy of the active store. A store file found damaged is first put aside as one
    // that did not open, and the copy is the stand-in's. Throws the store's other errors.
    QCoro::Task<BackupIO::Backup> currentDocument(std::vector<std::shared_ptr<Record>> &loaded);
    // Reloads what the views show from the store after a restore, whatever its outcome.
    void refreshModel();
    BackupRestoreSummary countRestored() const;
    void setRestoring(bool restoring);

    AppModel &m_app;
    BackupFileWriter m_fileWriter;
    QTimer *m_timer = nullptr;
    int m_restoresRunning = 0;
    qint64 m_restoresApplied = 0;
    // The file of the safety copy written last before a wipe.
    std::optional<QString> m_lastSafetyCopy;
};
