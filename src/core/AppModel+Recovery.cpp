// Listing and restoring the entries sync archived before it removed them.
#include "AppModel.h"

#include "model/EntryRecovery.h"
#include "model/StoreCoordinator.h"
#include "model/StoredEntry.h"
#include "model/StoredRecoverableEntry.h"
#include "model/SyncRecordReference.h"
#include "platform/AppError.h"
#include "platform/store/StoreContext.h"
#include "sync/SyncProvider.h"
#include "time/AppClock.h"

// Lists the active profile's unexpired archives, restores one, and asks EntryRecovery which entry
// an archive would be restored onto. Store failures end differently in each method: the listing
// lets AppError through, so its callers must catch it, the restore turns it into the model's error
// message, and the lookup answers nullopt. Listing also writes, since it purges expired archives
// and saves before it fetches.
std::vector<std::shared_ptr<StoredRecoverableEntry>>
AppModel::recoverableEntries(const std::optional<EntryRecoveryReason> &reason, int limit)
{
    const QUuid profile = m_activeProfileID;
    // Purge and filter share this one instant; an archive expiring exactly now is not listed, as
    // the filter wants a strictly later expiry.
    const QDateTime now = AppClock::now();
    try {
        StoredRecoverableEntry::purgeExpired(context(), now);
        context().save();
    } catch (const AppError &) {
        // A purge half done must not ride along with the next save.
        context().rollback();
        throw;
    }
    Predicate predicate = field("connectionID") == profile && field("expiresAt") > now;
    if (reason)
        predicate = predicate && field("reasonRaw") == rawValue(*reason);
    return context().fetch<StoredRecoverableEntry>(FetchDescriptor(predicate, {descending("archivedAt")}, limit));
}

void AppModel::restoreRecoverableEntry(const std::shared_ptr<StoredRecoverableEntry> &archive)
{
    // Another profile's archive is ignored silently, leaving an earlier error message standing.
    if (archive->connectionID() != m_activeProfileID)
        return;
    PendingState pending = m_pending;
    pending.errorMessage.reset();
    setPending(pending);
    try {
        // The parts of a run a restored stop ends go from the server too.
        EntryRecovery::restore(archive, context(), AppClock::now(), [this](const StoredEntry &part) {
            if (SyncProvider *provider = syncProvider())
                provider->recordDeletion({SyncRecordKind::entry, part.id()});
        });
    } catch (const AppError &error) {
        context().rollback();
        setErrorMessage(error.localizedDescription());
        // Leaves before the save, so a failed restore ends with its message and nothing written.
        return;
    }
    save();
}

std::optional<EntryRecovery::OntoEntry> AppModel::restoredOntoEntry(const StoredRecoverableEntry &archive)
{
    try {
        return EntryRecovery::ontoEntry(archive, context());
    } catch (const AppError &) {
        return std::nullopt;
    }
}
