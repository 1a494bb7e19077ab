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
#include <algorithm>

// The document of one profile; none when its store was never created. Another profile's store is
// opened on the file writer's thread, in a container of its own, read as it is and closed as soon as
// its document is built: the backup never changes it, a table it lacks fails the read, and a store
// another program holds locked keeps that thread waiting, not the UI. A store file that exists and
// does not open (damaged, written by a newer version, locked) is a failed backup of its profile, not
// one left out: the store's error is thrown, as for a fetch that fails.
QCoro::Task<std::optional<BackupIO::Backup>> BackupService::profileDocument(StoreProfile profile)
{
    const StoreCoordinator &store = m_app.store();
    const bool includesProjectsAndClients = profileAllowsProjectsAndClients(profile.id);
    if (profile.id == m_app.activeProfileID())
        co_return makeBackup(store.context(), includesProjectsAndClients);
    const auto path = store.storeURL(profile);
    if (!path || !QFileInfo::exists(*path))
        co_return std::nullopt;
    // An emptied file beside its log holds nothing to save, as a stand-in does; its log, the data's
    // only copy, is told of when the profile is opened.
    if (StoreContainer::logBesideEmptyFile(*path)) {
        qCCritical(Log::io).noquote() << QStringLiteral("Backup skipped: the store file of %1 is empty beside its write-ahead log")
                                             .arg(profileLogName(profile.id, profile.name));
        co_return std::nullopt;
    }
    co_return co_await m_fileWriter.readStoreDocument(store.container().schema(), *path, includesProjectsAndClients);
}

std::optional<QCoro::Task<>> BackupService::runAutomaticBackupsIfDue()
{
    const Preferences &prefs = m_app.prefs();
    if (!prefs.automaticBackupsEnabled() || m_app.store().isInMemory())
        return std::nullopt;
    // The active profile's stand-in holds nothing real to save; the other profiles are backed up as ever.
    QList<StoreProfile> profiles = m_app.store().registry().profiles;
    if (m_app.store().openError() || m_app.store().hasUnsettledDamage()) {
        qCCritical(Log::io) << "Automatic backup skipped: the store failed to open, so there is nothing real to save.";
        profiles.removeIf([this](const StoreProfile &profile) { return profile.id == m_app.activeProfileID(); });
        if (profiles.isEmpty())
            return std::nullopt;
    }
    const QDateTime now = AppClock::now();
    const auto last = prefs.lastAutomaticBackupAt();
    // A last run dated in the future is not due until the clock has passed it by the interval.
    if (last && last->secsTo(now) < backupIntervalSeconds(prefs.automaticBackupInterval()))
        return std::nullopt;
    return backUpProfiles(std::move(profiles), now);
}

QCoro::Task<> BackupService::runAutomaticBackups(QDateTime now)
{
    // A copy: the registry may change while another profile's store is read.
    return backUpProfiles(m_app.store().registry().profiles, now);
}

QCoro::Task<> BackupService::backUpProfiles(QList<StoreProfile> profiles, QDateTime now)
{
    const QPointer<BackupService> self(this);
    QList<BackupJob> jobs;
    QList<QUuid> unreadable;
    for (const StoreProfile &profile : profiles) {
        const auto folder = backupFolder(profile.id);
        if (!folder)
            continue;
        std::optional<BackupIO::Backup> document;
        try {
            document = co_await profileDocument(profile);
        } catch (const AppError &error) {
            // A store that cannot be opened or read yields no backup at all rather than an empty
            // one, which would push complete older ones out of retention.
            qCCritical(Log::io).noquote() << QStringLiteral("Automatic backup failed: %1 (%2)")
                                                 .arg(error.logDescription(), profileLogName(profile.id, profile.name));
            unreadable.append(profile.id);
        }
        if (!self)
            co_return;
        if (document)
            jobs.append({*folder, std::move(*document), profile.id, profile.name});
    }
    if (jobs.isEmpty() && unreadable.isEmpty())
        co_return;

    AutomaticBackupOutcome outcome;
    if (!jobs.isEmpty()) {
        outcome = co_await m_fileWriter.writeAutomaticBackups(
            std::move(jobs), appDisplayName(), now, backupRetentionMaxAge(m_app.prefs().automaticBackupRetention()));
        if (!self)
            co_return;
    }
    outcome.attempted += int(unreadable.size());
    // In the registry's order, whichever step failed.
    QList<QUuid> failed;
    for (const StoreProfile &profile : profiles) {
        if (unreadable.contains(profile.id) || outcome.failedProfileIDs.contains(profile.id))
            failed.append(profile.id);
    }
    outcome.failedProfileIDs = failed;
    // A profile the run left out (the one on its stand-in) was not written: an earlier failure of
    // its backup is still true.
    QList<QUuid> stillFailed;
    const QStringList failedBefore = m_app.prefs().lastAutomaticBackupFailedProfileIDs();
    for (const StoreProfile &profile : m_app.store().registry().profiles) {
        const bool leftOut =
            std::ranges::none_of(profiles, [&](const StoreProfile &run) { return run.id == profile.id; });
        if (leftOut && failedBefore.contains(uuidUpper(profile.id)))
            stillFailed.append(profile.id);
    }
    recordAutomaticBackupResult(outcome, stillFailed, now);
}

void BackupService::recordAutomaticBackupResult(const AutomaticBackupOutcome &outcome,
                                                const QList<QUuid> &stillFailed, const QDateTime &now)
{
    Preferences &prefs = m_app.prefs();
    if (outcome.written > 0) {
        prefs.setLastAutomaticBackupAt(now);
        prefs.setLastAutomaticBackupProfileCount(outcome.written);
    }
    QStringList failed;
    for (const QUuid &id : outcome.failedProfileIDs + stillFailed)
        failed << uuidUpper(id);
    // One profile's failure shows even when the others were written; only a run in which every
    // profile was written clears it. A failure kept from an earlier run keeps its time.
    if (outcome.attempted > outcome.written) {
        prefs.setLastAutomaticBackupFailedProfileIDs(failed);
        prefs.setLastAutomaticBackupFailedAt(now);
    } else if (outcome.written > 0) {
        prefs.setLastAutomaticBackupFailedProfileIDs(failed);
        if (failed.isEmpty())
            prefs.setLastAutomaticBackupFailedAt(std::nullopt);
    }
}
