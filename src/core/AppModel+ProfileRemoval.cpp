// Renaming and removing profiles.
#include "AppModel.h"

#include "BackupFolderRetiring.h"
#include "StandInWorkNote.h"
#include "model/StoreCoordinator.h"
#include "prefs/AppDefaults.h"
#include "prefs/Log.h"
#include "prefs/ProfileLastSeen.h"

#include <QPointer>
#include <exception>

namespace {

QSet<QUuid> with(QSet<QUuid> ids, const QUuid &id)
{
    ids.insert(id);
    return ids;
}

QSet<QUuid> without(QSet<QUuid> ids, const QUuid &id)
{
    ids.remove(id);
    return ids;
}

} // namespace

void AppModel::renameProfile(const QUuid &id, const QString &name)
{
    m_store->renameProfile(id, name.trimmed());
    copyRegistry();
    // What tells of the stand-in names its profile.
    if (id == m_activeProfileID && storeIsStandIn())
        emit standInChanged();
}

QCoro::Task<bool> AppModel::deleteProfile(QUuid id, bool deleteBackups)
{
    StoreRegistry &registry = m_store->registry();
    if (id == m_activeProfileID || !registry.profile(id) || registry.profiles.size() < 2
        || m_deletingProfileIDs.contains(id))
        co_return false;
    setDeletingProfileIDs(with(m_deletingProfileIDs, id));

    const QPointer<AppModel> model(this);
    BackupFolderRetiring *backups = m_services.backupFolders;
    const std::optional<QString> folder = backups ? backups->backupFolder(id) : std::nullopt;
    // Retired first, so no automatic backup writes into the folder while the profile goes; its
    // files are deleted only once the profile is gone, so a failed removal keeps them.
    std::exception_ptr failure;
    try {
        if (folder)
            co_await backups->retireFolder(*folder);
        // No file goes while copies of the open stand-in's log are being kept.
        if (model)
            co_await m_store->awaitKeptCopies();
        if (!model)
            co_return false;
        // The store files and the registry change at once; then the keychain items go.
        co_await m_store->deleteProfile(id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (folder && model) {
            try {
                co_await backups->reinstateFolder(*folder);
            } catch (const std::exception &error) {
                qCCritical(Log::io).noquote() << "Reinstating the backup folder failed:" << error.what();
            }
        }
        if (model)
            setDeletingProfileIDs(without(m_deletingProfileIDs, id));
        std::rethrow_exception(failure);
    }
    if (!model)
        co_return true;

    m_prefs.unmarkProfileOnboarded(id);
    m_prefs.inactivityReminder().removeSaved(id);
    ProfileLastSeen::forget(id);
    StandInWorkNote(appDefaults()).forgetProfile(id);
    m_prefs.forgetAutomaticBackupFailure(id);
    copyRegistry();
    setDeletingProfileIDs(without(m_deletingProfileIDs, id));
    if (deleteBackups && folder)
        co_await backups->deleteRetiredFolder(*folder);
    co_return true;
}
