// The pull of the changes feed: each page applied and committed as it comes.
#include "PullApplier.h"
#include "SyncError.h"
#include "TevraServerSyncProvider.h"
#include "model/StoreCoordinator.h"
#include "model/SyncConfig.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContainer.h"
#include "platform/store/StoreContext.h"
#include "platform/store/StoreError.h"
#include "prefs/Log.h"
#include "sync/SyncHost.h"

#include <QSet>

QCoro::Task<bool> TevraServerSyncProvider::pull(SyncAPI api, PassScope scope)
{
    const QPointer<TevraServerSyncProvider> alive(this);
    const SyncConfig config{scope.profileID};
    // The cursor sent with the request now out; none for a first pull.
    std::optional<QString> lastCursor = config.cursor();
    // Read from its start, the feed fills the store wholesale (a fresh start, a restore read over
    // again) and the cursor then says it is all here: the file alone must hold it when the feed ends,
    // also when a later run reads its last pages.
    if (!lastCursor)
        config.setReadingWholeFeed(true);
    const bool wholeFeed = config.readingWholeFeed();
    // The pages are saved whether or not their way from the log into the file is held up then:
    // that is no failed sync. The store writes them in after its next save or at its close, in this
    // run of the application or a later one, and each run that ends the feed tries again meanwhile.
    const auto fileStandsAlone = [this] {
        std::optional<QString> heldUp;
        try {
            heldUp = context().container().makeFileStandAloneUnlessHeldUp();
        } catch (const UnflushedSaveError &error) {
            // Saved with its cursor, so the run goes on, told with the run's refusals; the flush stays
            // owed to the next save and run.
            qCCritical(Log::sync).noquote()
                << QStringLiteral("The pulled feed is saved, but not flushed to the disk: %1").arg(error.logDescription());
            m_runUnflushed =
                localizedText(QStringLiteral("sync.error.saved_not_on_disk"), {error.localizedDescription()});
            return false;
        }
        if (heldUp)
            qCWarning(Log::sync).noquote()
                << QStringLiteral("The pulled feed is saved, but not yet written from the log into the store file "
                                  "(the next change saved or the close does once nothing holds it up): %1")
                       .arg(*heldUp);
        return !heldUp;
    };
    // The cursors this pull was given: at the bound, a feed that came back to one does not advance.
    QSet<QString> given;
    bool changesForServer = false;
    for (int pageCount = 0;; ++pageCount) {
        const ChangesResponse page = co_await api.changes(lastCursor);
        // A page for a store that is gone belongs nowhere: the run ends quietly.
        if (!alive || !isCurrent(scope))
            co_return false;
        // Only the cursor sent with this request counts: a feed may come back to an older one.
        if (page.hasMore && lastCursor && page.cursor == *lastCursor)
            throw SyncError::pullStalled();
        // Each page is applied and committed as it comes, its cursor stored after it, so a long
        // feed advances run by run, whatever fails later.
        changesForServer = applyPulledBatch(page, scope.profileID, !page.hasMore) || changesForServer;
        config.setCursor(page.cursor);
        if (!page.hasMore) {
            if (wholeFeed && fileStandsAlone())
                config.setReadingWholeFeed(false);
            co_return changesForServer;
        }
        const bool cameBack = given.contains(page.cursor);
        given.insert(page.cursor);
        if (pageCount + 1 >= maximumPullRequests) {
            if (cameBack)
                throw SyncError::pullStalled();
            if (wholeFeed)
                fileStandsAlone();
            // The rest comes with the next run, soon.
            if (schedulingAllowed())
                m_debounce.start();
            co_return changesForServer;
        }
        lastCursor = page.cursor;
    }
}

bool TevraServerSyncProvider::applyPulledBatch(const ChangesResponse &batch, const QUuid &profileID, bool complete)
{
    // No wait from here to the commit: edits saved while the page loaded are in the tables.
    StoreContext &ctx = context();
    bool applied = false;
    try {
        PullApplier applier(ctx, profileID, batch);
        applier.apply(batch, complete);
        applied = true;
        if (pullPersistOverride)
            pullPersistOverride();
        else
            savePassWork(ctx);
        m_pulledPageStored = true;
        return applier.leftChangesForServer();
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
