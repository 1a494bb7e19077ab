// Restore: read the document off the UI thread, write a safety copy, then replace the active
// profile's data in one save.
#include "BackupDocumentBuilder.h"
#include "BackupRestoreError.h"
#include "BackupRestorer.h"
#include "BackupService.h"
#include "core/AppModel.h"
#include "core/StoreCaches.h"
#include "model/StoreCoordinator.h"
#include "model/StoredClient.h"
#include "model/StoredEntry.h"
#include "model/StoredProject.h"
#include "model/SyncConfig.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContainer.h"
#include "platform/store/StoreContext.h"
#include "platform/store/StoreError.h"
#include "prefs/BundleInfo.h"
#include "prefs/Log.h"
#include "prefs/Preferences.h"
#include "time/AppClock.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>

#include <algorithm>

namespace {

// Notices whether the active store may have changed while a restore waited: another profile, another
// store or a save. The safety copy would then not hold what the restore replaces.
class StoreChangeWatch
{
public:
    explicit StoreChangeWatch(AppModel &app)
        : m_profileID(app.activeProfileID()), m_generation(app.storeGeneration()), m_context(&app.store().context())
    {
        m_connection = QObject::connect(m_context, &StoreContext::didSave, [this] { m_saved = true; });
    }
    ~StoreChangeWatch() { QObject::disconnect(m_connection); }
    StoreChangeWatch(const StoreChangeWatch &) = delete;
    StoreChangeWatch &operator=(const StoreChangeWatch &) = delete;

    bool changed(const AppModel &app) const
    {
        return m_saved || app.activeProfileID() != m_profileID || app.storeGeneration() != m_generation
               || &app.store().context() != m_context.data();
    }

private:
    QUuid m_profileID;
    int m_generation;
    QPointer<StoreContext> m_context;
    QMetaObject::Connection m_connection;
    bool m_saved = false;
};

AppError serviceClosed()
{
    return AppError::internal(QStringLiteral("The backup service closed during the restore"));
}

} // namespace

void BackupService::setRestoring(bool restoring)
{
    m_restoresRunning += restoring ? 1 : -1;
    if (m_restoresRunning == (restoring ? 1 : 0))
        emit restoringChanged();
}

QCoro::Task<BackupRestoreSummary> BackupService::restore(QByteArray fileBytes)
{
    // The connected server would bring back what the restore removes, and overwrite the rest.
    if (!isRestoreAvailable())
        throw AppError(textKey("settings.data.restore_unavailable"), {});

    const QPointer<BackupService> self(this);
    setRestoring(true);
    const auto restoringEnds = qScopeGuard([self] {
        if (self)
            self->setRestoring(false);
    });

    // Nothing changes until the document has been read whole and a copy of the current data is on
    // disk. The writer reads the document while the copy's document is built here.
    QFuture<BackupIO::Backup> reading = m_fileWriter.readBackup(std::move(fileBytes));
    // In-memory stores have no backups folder, and a restore there goes on without a copy.
    const auto profileFolder = backupFolder(m_app.activeProfileID());
    // A store that cannot be read ends the restore here, unless its file was found damaged.
    std::optional<BackupIO::Backup> current;
    // The wipe reads every entry and break again; kept loaded, they are found rather than rebuilt.
    std::vector<std::shared_ptr<Record>> loaded;
    if (profileFolder)
        current = co_await currentDocument(loaded);
    if (!self)
        throw serviceClosed();
    const StoreChangeWatch watch(m_app);
    const BackupIO::Backup document = co_await reading;
    if (!self)
        throw serviceClosed();
    // A stand-in holds only what was added on it since its file was found damaged; the profile's data
    // stay in that file. Its copy keeps that work, but is never offered as the previous data.
    const bool copyOfStandIn = m_app.storeIsStandIn();
    std::optional<QString> safetyFolder;
    if (profileFolder) {
        const QString failureKey = textKey("backup.error.safety_copy_failed");
        const QString copy =
            co_await writeSafetyBackup(*profileFolder, std::move(*current), QStringLiteral("pre-restore"), failureKey);
        if (!copyOfStandIn)
            safetyFolder = QFileInfo(copy).path();
    }
    if (!self)
        throw serviceClosed();
    if (watch.changed(m_app) || !isRestoreAvailable())
        throw AppError(textKey("backup.error.store_changed"), {});

    QStringList damagedFilesKept;
    bool settingsCarried = false;
    bool damagedFileHeldNothing = false;
    bool damagedDataInLogAlone = false;
    bool damagedLogHeldPart = false;
    std::optional<QString> damagedLogNotWrittenOut;
    std::optional<QString> heldUp;
    std::optional<QString> unflushed;
    // Set once the records go in: a failure before that is the damaged store's, not the save's.
    bool rebuilding = false;
    try {
        bool damaged = m_app.storeIsStandIn();
        if (!damaged) {
            rebuilding = true;
            try {
                damaged = !replaceStoreDataUnlessDamaged(document, heldUp);
            } catch (const UnflushedSaveError &error) {
                // Saved and shown: told as restored, and that the disk may not hold it yet.
                qCCritical(Log::io).noquote()
                    << QStringLiteral("Restore saved, but not flushed to the disk: %1").arg(error.logDescription());
                unflushed = error.localizedDescription();
            }
            rebuilding = !damaged;
        }
        if (damaged) {
            // Found damaged by the wipe or the save, the file is put aside like one that did not open.
            co_await m_app.followStoreDamageNow();
            const auto held = m_app.store().standInFor();
            damagedFileHeldNothing = held == StoreContainer::StandInFor::fileHoldingNothing;
            const bool logBesideNoFile = held == StoreContainer::StandInFor::fileWithDataInItsLogAlone;
            const auto path = m_app.store().storeURL(m_app.store().registry().activeProfile());
            // The stand-in lives in memory only: restored there, the data would be gone at the next
            // launch, which opens the damaged file again.
            std::optional<QString> logNotWrittenOut;
            damagedFilesKept = co_await m_app.replaceDamagedStore(
                [this, &document, &rebuilding](StoreContext &context) {
                    rebuilding = true;
                    rebuildStore(context, document);
                },
                &settingsCarried, &logNotWrittenOut);
            // An empty or missing file is no place to read the data from: what holds them is named
            // first. The log keeps no name pairing it with that file, as the engine throws such a log
            // away; when it held a whole store, that store was written out of it, and is named first.
            if (logBesideNoFile && path) {
                const auto isLog = [&](const QString &kept) {
                    return kept.startsWith(*path + QStringLiteral("-wal."))
                           && !std::any_of(damagedFilesKept.begin(), damagedFilesKept.end(), [&](const QString &other) {
                                  return StoreCoordinator::storeWrittenOutOf(other) == kept;
                              });
                };
                const auto log = std::find_if(damagedFilesKept.begin(), damagedFilesKept.end(), isLog);
                if (log != damagedFilesKept.end()) {
                    std::rotate(damagedFilesKept.begin(), log, log + 1);
                    const auto written =
                        damagedFilesKept.indexOf(StoreCoordinator::storeWrittenOutOf(damagedFilesKept.first()));
                    damagedDataInLogAlone = written > 0;
                    // A whole store that could not be written out stays whole in the log.
                    damagedLogNotWrittenOut = damagedDataInLogAlone ? std::nullopt : logNotWrittenOut;
                    damagedLogHeldPart = !damagedDataInLogAlone && !damagedLogNotWrittenOut;
                    if (damagedDataInLogAlone)
                        damagedFilesKept.move(written, 0);
                }
            }
            // Open again, the profile is in the next automatic run: a failure kept while it stood in
            // is told no more.
            m_app.prefs().forgetAutomaticBackupFailure(m_app.activeProfileID());
        }
        loaded.clear();
    } catch (const std::exception &error) {
        // An AppError's what() is its log description.
        const QString description = QString::fromUtf8(error.what());
        const auto *appError = dynamic_cast<const AppError *>(&error);
        if (!rebuilding) {
            qCCritical(Log::io).noquote()
                << QStringLiteral("Restore refused: the damaged store could not be replaced: %1").arg(description);
            throw BackupRestoreError::damagedStoreNotReplaced(appError ? appError->localizedDescription()
                                                                       : description);
        }
        // A cause the user can act on (a full disk, a read-only file) is told; the engine's own text is not.
        const std::optional<QString> cause = appError && appError->isUserFacing()
                                                 ? std::optional(appError->localizedDescription())
                                                 : std::nullopt;
        qCCritical(Log::io).noquote()
            << QStringLiteral("Restore save failed after wiping the store: %1").arg(description);
        if (self)
            refreshModel();
        // Over a stand-in the damaged file stays where it was, and the stand-in in its place.
        if (self && m_app.storeIsStandIn() && !safetyFolder)
            throw BackupRestoreError::saveFailedOverDamagedStore(damagedFileHeldNothing, cause);
        throw BackupRestoreError::saveFailed(safetyFolder, cause);
    }
    if (!self)
        throw serviceClosed();
    ++m_restoresApplied;
    refreshModel();
    // A question about the replaced data is asked again about the timer that runs now.
    m_app.askAgainAboutTimeAway();
    BackupRestoreSummary summary = countRestored();
    // A file cut to nothing is kept all the same, but nothing entered since the backup is read there.
    if (!damagedFileHeldNothing)
        summary.damagedFilesKept = damagedFilesKept;
    summary.backupMadeAt = document.exportedAt;
    summary.serverReadAgain = syncsWithOwnServer();
    summary.notYetInFileAlone = heldUp.has_value();
    summary.notYetOnDisk = unflushed;
    summary.settingsCarried = settingsCarried;
    summary.damagedDataInLogAlone = damagedDataInLogAlone && !summary.damagedFilesKept.isEmpty();
    summary.damagedLogHeldPart = damagedLogHeldPart && !summary.damagedFilesKept.isEmpty();
    if (!summary.damagedFilesKept.isEmpty())
        summary.damagedLogNotWrittenOut = damagedLogNotWrittenOut;
    co_return summary;
}

bool BackupService::restoreErrorHasOwnText(const AppError &error) const
{
    return dynamic_cast<const BackupRestoreError *>(&error) != nullptr;
}

QCoro::Task<> BackupService::writeSafetyCopy(QString label)
{
    const auto profileFolder = backupFolder(m_app.activeProfileID());
    if (!profileFolder)
        co_return;
    // A store that cannot be read has no copy, and so nothing is wiped; nor is a stand-in, whose
    // wipe would take the file it stands in for.
    if (m_app.storeIsStandIn() || m_app.store().hasUnsettledDamage())
        throw AppError(textKey("backup.error.stand_in_not_cleared"), {appDisplayName()},
                       QStringLiteral("No safety copy is made of a store that stands in for a file that could not be read"));
    BackupIO::Backup current = makeBackup(m_app.store().context(), canIncludeProjectsAndClients());
    m_lastSafetyCopy = co_await writeSafetyBackup(*profileFolder, std::move(current), label,
                                                  textKey("backup.error.safety_copy_before_wipe"));
}

QCoro::Task<> BackupService::replaceSafetyCopy(QString label)
{
    const std::optional<QString> replaced = m_lastSafetyCopy;
    const QPointer<BackupService> self(this);
    co_await writeSafetyCopy(label);
    // A copy written within the same second took the older one's name, and so its place.
    if (!self || !replaced || m_lastSafetyCopy == replaced)
        co_return;
    if (!QFile::remove(*replaced)) {
        const QString name = QFileInfo(*replaced).fileName();
        qCWarning(Log::io).noquote() << QStringLiteral("A replaced safety backup could not be removed: %1").arg(name);
    }
}

QCoro::Task<QString> BackupService::writeSafetyBackup(QString profileFolder, BackupIO::Backup document, QString label,
                                                      QString failureKey)
{
    const QString safetyFolder = QDir(profileFolder).filePath(QStringLiteral("Safety"));
    const AppError failed(failureKey, {safetyFolder});
    const QString what = label.left(1).toUpper() + label.mid(1) + QStringLiteral(" safety backup");
    std::optional<QString> path;
    try {
        path = co_await m_fileWriter.writeSafetyBackup(profileFolder, std::move(document), appDisplayName(),
                                                       AppClock::now(), label);
    } catch (const AppError &error) {
        qCCritical(Log::io).noquote() << QStringLiteral("%1 failed: %2").arg(what, error.logDescription());
        throw failed;
    }
    if (!path) {
        qCCritical(Log::io).noquote()
            << QStringLiteral("%1 failed: the profile's backup folder is being removed").arg(what);
        throw failed;
    }
    qCInfo(Log::io).noquote() << QStringLiteral("%1 written: %2").arg(what, QFileInfo(*path).fileName());
    co_return *path;
}

void BackupService::rebuildStore(StoreContext &context, const BackupIO::Backup &document)
{
    readServerFeedAgain();
    BackupRestorer::replaceStoreData(context, document, m_app.dailyTargetSeconds());
    if (persistOverride)
        persistOverride();
    else
        context.save();
}

QCoro::Task<BackupIO::Backup> BackupService::currentDocument(std::vector<std::shared_ptr<Record>> &loaded)
{
    bool damaged = m_app.store().hasUnsettledDamage();
    if (!damaged && !m_app.storeIsStandIn()) {
        try {
            co_return makeBackup(m_app.store().context(), canIncludeProjectsAndClients(), &loaded);
        } catch (const AppError &) {
            if (!m_app.store().hasUnsettledDamage())
                throw;
            damaged = true;
        }
    }
    // The damaged file is put aside as it is, the restore's copy of it, byte for byte; what the
    // stand-in holds is what the user added there.
    loaded.clear();
    if (damaged)
        co_await m_app.followStoreDamageNow();
    co_return makeStandInCopy(m_app.store().context(), canIncludeProjectsAndClients());
}

bool BackupService::syncsWithOwnServer() const
{
    return SyncConfig{m_app.activeProfileID()}.baseURL().has_value();
}

void BackupService::readServerFeedAgain() const
{
    // A profile synced with the own server is restored over its stand-in, which its connection does
    // not lock. The restored records know nothing of what the feed brought or deleted since the
    // backup: taken up where it was, the feed would never bring that back. Set before the records go
    // in, so no run meets them with the old cursor: the next one reads the whole feed, and the
    // records go up as those of a store kept for the same server, where the server's own settle at
    // its values and the rest are added.
    if (!syncsWithOwnServer())
        return;
    const SyncConfig config{m_app.activeProfileID()};
    config.setStorePreparation(SyncConfig::StorePreparation::keepForSameServer);
    config.setCursor(std::nullopt);
    qCInfo(Log::io) << "Restore: the own server's feed is read again from its start at the next sync";
}

bool BackupService::replaceStoreDataUnlessDamaged(const BackupIO::Backup &document, std::optional<QString> &heldUp)
{
    try {
        heldUp = replaceStoreData(document);
    } catch (const AppError &) {
        if (!m_app.store().hasUnsettledDamage())
            throw;
        return false;
    }
    return true;
}

std::optional<QString> BackupService::replaceStoreData(const BackupIO::Backup &document)
{
    StoreContext &context = m_app.store().context();
    try {
        rebuildStore(context, document);
    } catch (...) {
        // The wipe and the rebuild go together or not at all: the old data stays on disk and in memory.
        context.rollback();
        throw;
    }
    // Done only once it is on disk in the file itself, not only in its log. Saved all the same when
    // that is held up: no rollback undoes the save, and the user is told where the data are.
    const auto heldUp = context.container().makeFileStandAloneUnlessHeldUp();
    if (heldUp)
        qCWarning(Log::io).noquote()
            << QStringLiteral("Restore saved, but not yet written from the log into the store file: %1").arg(*heldUp);
    return heldUp;
}

void BackupService::refreshModel()
{
    StoreCaches &caches = m_app.caches();
    caches.reloadProjects();
    caches.reloadClients();
    caches.reloadFavorites();
    caches.reloadWeeks();
    m_app.runningEntryDidChange(true);
    caches.reloadToday();
    m_app.setDataVersion(m_app.dataVersion() + 1);
}

BackupRestoreSummary BackupService::countRestored() const
{
    StoreContext &context = m_app.store().context();
    const auto count = [&context](const RecordDescriptor &type) -> qint64 {
        try {
            return context.fetchCount(type, FetchDescriptor());
        } catch (const AppError &error) {
            // Only the summary's figure is missing; the restore itself was saved.
            qCWarning(Log::io).noquote()
                << QStringLiteral("Counting restored records failed: %1").arg(error.logDescription());
            return 0;
        }
    };
    return {count(StoredClient::recordDescriptor()), count(StoredProject::recordDescriptor()),
            count(StoredEntry::recordDescriptor())};
}
