/*
 * Starts the timers for automatic backups, works out where a profile's backups live, and gathers a
 * manual export without holding up the window. Store reads happen here between turns of the event
 * loop, while the file work is awaited from m_fileWriter, so a coroutine can resume after the
 * service or the store it began with is gone. Folder lookups go through the same two path helpers.
 * The capability and connection checks near the end decide what a document includes and whether a
 * restore may go ahead.
 */
#include "BackupService.h"

#include "BackupDocumentBuilder.h"
#include "BackupPruning.h"
#include "ManualBackupFileName.h"
#include "core/AppModel.h"
#include "model/StoreCoordinator.h"
#include "model/SyncConfig.h"
#include "platform/AppError.h"
#include "platform/AtomicFile.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContext.h"
#include "prefs/BundleInfo.h"
#include "prefs/LaunchSwitches.h"
#include "prefs/Log.h"
#include "sync/ProfileCapabilities.h"
#include "sync/SyncProvider.h"
#include "text/UuidText.h"
#include "time/AppClock.h"
#include "time/DayKey.h"

#include <QCoroFuture>
#include <QCoroTimer>
#include <QDir>
#include <QLocale>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

#include <chrono>

namespace {

// Entries read per event-loop turn on a manual export, so a large store never freezes the window.
constexpr int entriesPerSlice = 20000;

// The backup with its entries read in slices, yielding to the event loop in between. Should the
// store change meanwhile (an edit, a save, another store opened) it is read again in one pass, so
// the document always shows one state of the store.
QCoro::Task<BackupIO::Backup> makeBackupInSlices(AppModel &app, bool includesProjectsAndClients)
{
    StoreContext &context = app.store().context();
    const qint64 epoch = app.storeEpoch();
    bool saved = false;
    // The handler writes to a local through a reference, so the connection must not outlast this
    // coroutine: the guard below cuts it on every way out, a throw included. With the context as
    // receiver, Qt also drops it when the context is destroyed.
    const QMetaObject::Connection watch =
        QObject::connect(&context, &StoreContext::didSave, &context, [&saved] { saved = true; });
    const auto stopWatching = qScopeGuard([&watch] { QObject::disconnect(watch); });
    // The epoch first: after a store switch `context` may be gone.
    auto unchanged = [&] {
        return app.storeEpoch() == epoch && &app.store().context() == &context && !saved && !context.hasChanges();
    };

    QList<BackupIO::Entry> entries;
    while (unchanged()) {
        // The entries gathered so far are the next offset. With 45000 entries the reads start at
        // 0, 20000 and 40000, and the third, 5000 long, is short and so the last. With exactly
        // 40000 the third slice comes back empty and ends the loop.
        QList<BackupIO::Entry> slice = entryDocuments(context, int(entries.size()), entriesPerSlice);
        const bool last = slice.size() < entriesPerSlice;
        entries.append(std::move(slice));
        if (last) {
            // Nothing is awaited between the check in the loop condition and this read, so the
            // rest of the document shows the same state as the entries.
            BackupIO::Backup backup = makeBackupWithoutEntries(context, includesProjectsAndClients);
            backup.entries = std::move(entries);
            co_return backup;
        }
        // A zero wait still goes through the event loop, so edits and store switches can happen
        // here. The loop condition checks for them before the context is used again.
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    }
    // Reached once a change is seen, or at once if the context had unsaved changes from the start.
    // The slices are dropped and the store is asked for afresh, as the old reference may dangle.
    co_return makeBackup(app.store().context(), includesProjectsAndClients);
}

} // namespace

BackupService::BackupService(AppModel &app, QObject *parent)
    : BackupServing(parent), m_app(app), m_fileWriter(app.store().appDataDirectory())
{
}

BackupService::~BackupService() = default;

void BackupService::start()
{
    // The timer also marks the service as started, so a second call adds neither another first
    // check nor another repeating one.
    if (m_timer || isRunningForPreviews(m_app.launch()) || isRunningUnitTests(m_app.launch())
        || m_app.store().isInMemory())
        return;
    // Both end with the service, so a firing never outlives it.
    QTimer::singleShot(firstCheckDelayMs, this, [this] { runAutomaticBackupsIfDue(); });
    m_timer = new QTimer(this);
    m_timer->setInterval(checkIntervalMs);
    connect(m_timer, &QTimer::timeout, this, [this] { runAutomaticBackupsIfDue(); });
    m_timer->start();
}

namespace {

QString backupsFolderIn(const QString &dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("Backups"));
}

QString profileFolderIn(const QString &dataFolder, const QUuid &profileID)
{
    // The id's spelling is part of the path, so lookups must share this helper: on a
    // case-sensitive disk a lower-case id would name another folder.
    return QDir(backupsFolderIn(dataFolder)).filePath(uuidUpper(profileID));
}

void reportExportFailure(AppModel &app, const AppError &error)
{
    qCCritical(Log::io).noquote() << QStringLiteral("Backup export failed: %1").arg(error.logDescription());
    app.setErrorMessage(localizedText(QStringLiteral("settings.data.error.write"), {error.localizedDescription()}));
}

} // namespace

std::optional<QString> BackupService::backupsDirectory() const
{
    const auto &dataFolder = m_app.store().appDataDirectory();
    if (!dataFolder)
        return std::nullopt;
    return backupsFolderIn(*dataFolder);
}

std::optional<QString> BackupService::backupFolder(const QUuid &profileID) const
{
    const auto &dataFolder = m_app.store().appDataDirectory();
    if (!dataFolder)
        return std::nullopt;
    return profileFolderIn(*dataFolder, profileID);
}

bool BackupService::profileBackupsHoldRecords(const QString &dataFolder, const QUuid &profileID)
{
    return newestBackupHoldingRecords(profileFolderIn(dataFolder, profileID)).has_value();
}

bool BackupService::profileHasBackups(const QString &dataFolder, const QUuid &profileID)
{
    return newestBackupFile(profileFolderIn(dataFolder, profileID)).has_value();
}

QCoro::Task<> BackupService::retireFolder(QString folder)
{
    co_await m_fileWriter.removeBackups(folder, false);
}

QCoro::Task<> BackupService::reinstateFolder(QString folder)
{
    co_await m_fileWriter.reinstateBackups(folder);
}

QCoro::Task<> BackupService::deleteRetiredFolder(QString folder)
{
    co_await m_fileWriter.removeBackups(folder, true);
}

// One flag covers both kinds, so write access to clients with read-only projects gives false.
// Without a provider no server sets limits, and both are included.
bool BackupService::canIncludeProjectsAndClients() const
{
    const SyncProvider *provider = m_app.syncProvider();
    if (!provider)
        return true;
    const ProfileCapabilities capabilities = provider->capabilities();
    return capabilities.clients == FeatureAccess::readWrite && capabilities.projects == FeatureAccess::readWrite;
}

// Answers from the profile's stored settings rather than the live provider, so the profile need
// not be the active one.
bool BackupService::profileAllowsProjectsAndClients(const QUuid &profileID)
{
    const SyncConfig config{profileID};
    if (!config.hasServerConnection())
        return true;
    return config.canEditClients() && config.canEditProjects();
}

QString BackupService::manualBackupFileName() const
{
    const StoreProfile *profile = m_app.store().registry().profile(m_app.activeProfileID());
    // The leading :: is needed: inside the class the plain name finds this method, which takes no
    // arguments, and hides the free function.
    return ::manualBackupFileName(appDisplayName(), profile ? profile->name : QString(), AppClock::now(),
                                  BackupIO::currentVersion);
}

QCoro::Task<Outcome> BackupService::exportBackup(QString path)
{
    // The model outlives the service's tasks; the service may go while the writer works.
    AppModel &app = m_app;
    const QPointer<BackupService> self(this);
    try {
        BackupIO::Backup document = co_await makeBackupInSlices(app, canIncludeProjectsAndClients());
        if (!self)
            co_return Outcome::reported(textKey("settings.data.error.write"));
        // No member is touched once this wait is over, so the service is not checked for again.
        co_await m_fileWriter.exportBackup(path, std::move(document));
        co_return Outcome::done();
    } catch (const AppError &error) {
        // Uses the local reference, since m_app would be read through a service that may be gone
        // by now.
        reportExportFailure(app, error);
    }
    co_return Outcome::reported(textKey("settings.data.error.write"));
}

// True means the reason has already been set as the app's error message, so a caller only has to
// stop.
bool BackupService::exportRefused()
{
    try {
        refuseStandIn(m_app.store().context());
    } catch (const AppError &error) {
        reportExportFailure(m_app, error);
        return true;
    }
    return false;
}

QCoro::Task<std::optional<QString>> BackupService::newestAutomaticBackup()
{
    const auto folder = backupFolder(m_app.activeProfileID());
    // One without records (a new profile's first backup, or one made while it was empty) would
    // restore nothing over the file it replaces: none is offered then.
    if (!folder)
        co_return std::nullopt;
    co_return co_await m_fileWriter.newestBackupHoldingRecords(*folder);
}

// A provider that exists but is not connected does not stand in the way. A restore asks this on
// entry and again after its last wait before the wipe, since a connection can be made in between.
bool BackupService::isRestoreAvailable() const
{
    const SyncProvider *provider = m_app.syncProvider();
    return !provider || !provider->isConnected();
}
