// Automatic backups: the due check, the jobs of every profile and the outcome in the preferences.
#include "BackupDocumentBuilder.h"
#include "BackupService.h"
#include "core/AppModel.h"
#include "model/StoreCoordinator.h"
#include "platform/AppError.h"
#include "platform/store/StoreContainer.h"
#include "platform/store/StoreContext.h"
#include "prefs/BundleInfo.h"
#include "prefs/Log.h"
#include "prefs/Preferences.h"
#include "text/UuidText.h"
#include "time/AppClock.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QPointer>

namespace {

// The document of one profile; none when its store was never created. Another profile's store is
// opened in a container of its own, read as it is and closed as soon as its document is built: the
// backup never changes it, and a table it lacks fails the read. A store file that exists and does
// not open (damaged, written by a newer version, locked by another program) is a failed backup of
// its profile, not one left out: the store's error is thrown, as for a fetch that fails.
std::optional<BackupIO::Backup> profileDocument(const StoreCoordinator &store, const StoreProfile &profile,
                                                const QUuid &activeProfileID, bool includesProjectsAndClients)
{
    if (profile.id == activeProfileID)
        return makeBackup(store.context(), includesProjectsAndClients);
    const auto path = store.storeURL(profile);
    if (!path || !QFileInfo::exists(*path))
        return std::nullopt;
    StoreContainer container(store.container().schema(), *path, StoreContainer::Access::readExisting);
    return makeBackup(container.mainContext(), includesProjectsAndClients);
}

} // namespace

std::optional<QCoro::Task<>> BackupService::runAutomaticBackupsIfDue()
{
    const Preferences &prefs = m_app.prefs();
    if (!prefs.automaticBackupsEnabled() || m_app.store().isInMemory())
        return std::nullopt;
    if (m_app.store().openError()) {
        qCCritical(Log::io) << "Automatic backup skipped: the store failed to open, so there is nothing real to save.";
        return std::nullopt;
    }
    const QDateTime now = AppClock::now();
    const auto last = prefs.lastAutomaticBackupAt();
    // A last run dated in the future is not due until the clock has passed it by the interval.
    if (last && last->secsTo(now) < backupIntervalSeconds(prefs.automaticBackupInterval()))
        return std::nullopt;
    return runAutomaticBackups(now);
}

QCoro::Task<> BackupService::runAutomaticBackups(QDateTime now)
{
    QList<BackupJob> jobs;
    int unreadable = 0;
    const StoreCoordinator &store = m_app.store();
    for (const StoreProfile &profile : store.registry().profiles) {
        const auto folder = backupFolder(profile.id);
        if (!folder)
            continue;
        try {
            if (auto document = profileDocument(store, profile, m_app.activeProfileID(),
                                                profileAllowsProjectsAndClients(profile.id)))
                jobs.append({*folder, std::move(*document)});
        } catch (const AppError &error) {
            // A store that cannot be opened or read yields no backup at all rather than an empty
            // one, which would push complete older ones out of retention.
            qCCritical(Log::io).noquote() << QStringLiteral("Automatic backup failed: %1 (profile %2)")
                                                 .arg(error.logDescription(), uuidUpper(profile.id));
            ++unreadable;
        }
    }
    if (jobs.isEmpty() && unreadable == 0)
        co_return;

    AutomaticBackupOutcome outcome;
    if (!jobs.isEmpty()) {
        const QPointer<BackupService> self(this);
        outcome = co_await m_fileWriter.writeAutomaticBackups(
            std::move(jobs), appDisplayName(), now, backupRetentionMaxAge(m_app.prefs().automaticBackupRetention()));
        if (!self)
            co_return;
    }
    outcome.attempted += unreadable;
    recordAutomaticBackupResult(outcome, now);
}

void BackupService::recordAutomaticBackupResult(const AutomaticBackupOutcome &outcome, const QDateTime &now)
{
    Preferences &prefs = m_app.prefs();
    if (outcome.written > 0) {
        prefs.setLastAutomaticBackupAt(now);
        prefs.setLastAutomaticBackupProfileCount(outcome.written);
    }
    // One profile's failure shows even when the others were written; only a run in which every
    // profile was written clears it.
    if (outcome.attempted > outcome.written)
        prefs.setLastAutomaticBackupFailedAt(now);
    else if (outcome.written > 0)
        prefs.setLastAutomaticBackupFailedAt(std::nullopt);
}
