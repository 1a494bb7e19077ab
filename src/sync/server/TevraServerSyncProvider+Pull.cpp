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

namespace {

void appendPage(ChangesResponse &batch, ChangesResponse &&page)
{
    batch.clients.append(std::move(page.clients));
    batch.projects.append(std::move(page.projects));
    batch.tasks.append(std::move(page.tasks));
    batch.entries.append(std::move(page.entries));
    batch.breaks.append(std::move(page.breaks));
    batch.daysOff.append(std::move(page.daysOff));
    batch.cursor = page.cursor;
    batch.hasMore = page.hasMore;
}

} // namespace

QCoro::Task<> TevraServerSyncProvider::pull(SyncAPI api, PassScope scope)
{
    const QPointer<TevraServerSyncProvider> alive(this);
    // The cursor sent with the request now out; none for a first pull.
    std::optional<QString> lastCursor = SyncConfig{scope.profileID}.cursor();
    ChangesResponse batch;
    for (int pageCount = 0;; ++pageCount) {
        ChangesResponse page = co_await api.changes(lastCursor);
        // A page for a store that is gone belongs nowhere: the run ends quietly.
        if (!alive || !isCurrent(scope))
            co_return;
        appendPage(batch, std::move(page));
        if (!batch.hasMore)
            break;
        // Only the cursor sent with this request counts: a feed may come back to an older one.
        if ((lastCursor && batch.cursor == *lastCursor) || pageCount + 1 == maximumPullRequests)
            throw SyncError::pullStalled();
        lastCursor = batch.cursor;
    }
    applyPulledBatch(batch, scope.profileID);
    SyncConfig{scope.profileID}.setCursor(batch.cursor);
}

void TevraServerSyncProvider::applyPulledBatch(const ChangesResponse &batch, const QUuid &profileID)
{
    // No wait from here to the commit: edits saved while the pages loaded are in the tables.
    StoreContext &ctx = context();
    bool applied = false;
    try {
        PullApplier(ctx, profileID, batch).apply(batch);
        applied = true;
        if (pullPersistOverride)
            pullPersistOverride();
        else
            ctx.save();
    } catch (const AppError &error) {
        // Rows that could not be read would look absent: then nothing of the batch is applied either.
        const QString message = applied ? QStringLiteral("Applying a pull failed to save; rolling the batch back: %1")
                                        : QStringLiteral("Reading the store for a pull failed; nothing applied: %1");
        qCCritical(Log::sync).noquote() << message.arg(error.logDescription());
        ctx.rollback();
        m_host.reloadFromStore();
        throw;
    }
}
