// The pull of the changes feed: every page gathered, then applied and committed in one stretch.
#include "PullApplier.h"
#include "SyncError.h"
#include "TevraServerSyncProvider.h"
#include "model/StoreCoordinator.h"
#include "model/SyncConfig.h"
#include "platform/AppError.h"
#include "platform/store/StoreContext.h"
#include "prefs/Log.h"
#include "sync/SyncHost.h"

#include <QSet>

QCoro::Task<bool> TevraServerSyncProvider::pull(SyncAPI api, PassScope scope)
{
    const QPointer<TevraServerSyncProvider> alive(this);
    // The cursor sent with the request now out; none for a first pull.
    std::optional<QString> lastCursor = SyncConfig{scope.profileID}.cursor();
    // The cursors this pull was given: at the bound, a feed that came back to one does not advance.
    QSet<QString> given;
    // Tasks whose project has not come yet: they go with the next page.
    QList<TaskDTO> waiting;
    bool changesForServer = false;
    for (int pageCount = 0;; ++pageCount) {
        ChangesResponse page = co_await api.changes(lastCursor);
        // A page for a store that is gone belongs nowhere: the run ends quietly.
        if (!alive || !isCurrent(scope))
            co_return false;
        // Only the cursor sent with this request counts: a feed may come back to an older one.
        if (page.hasMore && lastCursor && page.cursor == *lastCursor)
            throw SyncError::pullStalled();
        page.tasks = waiting + page.tasks;
        // Each page is applied and committed as it comes, so a long feed advances run by run.
        const AppliedPage applied = applyPulledBatch(page, scope.profileID, !page.hasMore);
        waiting = applied.waitingTasks;
        changesForServer = changesForServer || applied.changesForServer;
        // While tasks wait for their project, the cursor stays before the page that brought them.
        if (waiting.isEmpty())
            SyncConfig{scope.profileID}.setCursor(page.cursor);
        if (!page.hasMore)
            co_return changesForServer;
        const bool cameBack = given.contains(page.cursor);
        given.insert(page.cursor);
        if (pageCount + 1 >= maximumPullRequests) {
            if (cameBack)
                throw SyncError::pullStalled();
            // The rest comes with the next run, soon. While tasks wait for their project the cursor
            // stays before them, and the next run would read the same pages again: this one reads
            // on while the feed advances.
            if (waiting.isEmpty()) {
                if (schedulingAllowed())
                    m_debounce.start();
                co_return changesForServer;
            }
        }
        lastCursor = page.cursor;
    }
}

TevraServerSyncProvider::AppliedPage TevraServerSyncProvider::applyPulledBatch(const ChangesResponse &batch,
                                                                               const QUuid &profileID, bool complete)
{
    // No wait from here to the commit: edits saved while the page loaded are in the tables.
    StoreContext &ctx = context();
    bool applied = false;
    try {
        PullApplier applier(ctx, profileID, batch);
        applier.setCreatedHere(m_createdHere);
        applier.apply(batch, complete);
        applied = true;
        if (pullPersistOverride)
            pullPersistOverride();
        else
            ctx.save();
        m_pulledPageStored = true;
        return {applier.waitingTasks(), applier.leftChangesForServer()};
    } catch (const AppError &error) {
        // Rows that could not be read would look absent: then nothing of the batch is applied either.
        const QString message = applied ? QStringLiteral("Applying a pull failed to save; rolling the batch back: %1")
                                        : QStringLiteral("Reading the store for a pull failed; nothing applied: %1");
        qCCritical(Log::sync).noquote() << message.arg(error.logDescription());
        ctx.rollback();
        m_host.reloadFromStore();
        m_pulledPageStored = false;
        throw;
    }
}
