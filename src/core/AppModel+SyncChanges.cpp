// The one save path: stamp, report to the sync provider, commit, refresh, reschedule, sync.
#include "AppModel.h"

#include "StoreCaches.h"
#include "model/StoreCoordinator.h"
#include "model/StoreWideOperations.h"
#include "model/StoredEntry.h"
#include "model/SyncRecordReference.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContext.h"
#include "prefs/Log.h"
#include "prefs/ProfileLastSeen.h"
#include "sync/ProfileFeature.h"
#include "sync/SyncProvider.h"
#include "time/AppClock.h"

#include <QSet>
#include <utility>

namespace {

// The feature whose sync support decides whether a change of this kind asks for a sync.
ProfileFeature featureOf(SyncRecordKind kind)
{
    switch (kind) {
    case SyncRecordKind::client:
        return ProfileFeature::clients;
    case SyncRecordKind::project:
        return ProfileFeature::projects;
    case SyncRecordKind::task:
        return ProfileFeature::tasks;
    case SyncRecordKind::entry:
        return ProfileFeature::timeEntries;
    case SyncRecordKind::break_:
        return ProfileFeature::breaks;
    case SyncRecordKind::dayOff:
        return ProfileFeature::daysOff;
    }
    Q_UNREACHABLE();
}

} // namespace

bool AppModel::save(const QString &label)
{
    const auto before = caches().runningEntry();
    const std::optional<QUuid> runningBefore = before ? std::optional(before->id()) : std::nullopt;
    // Unread before, the timer read now is the one that ran all along: every start reads it first.
    const bool readBefore = !caches().runningReadError();
    return commitSave(label, [this, &runningBefore, readBefore] {
        // The weeks last: views that redraw on them then read the running entry and today as saved.
        runningEntryDidChange();
        if (const auto running = caches().runningEntry(); readBefore && running && running->id() != runningBefore)
            noteTimerStarted();
        caches().reloadToday();
        caches().reloadWeeks();
        startClock();
    });
}

bool AppModel::saveThenRefresh(const QString &label, const std::function<void(StoreCaches &)> &refresh)
{
    return commitSave(label, [this, &refresh] { refresh(caches()); });
}

bool AppModel::saveClients(const QString &label)
{
    return saveThenRefresh(label, [](StoreCaches &cached) { cached.reloadClients(); });
}

bool AppModel::saveProjects(const QString &label)
{
    return saveThenRefresh(label, [](StoreCaches &cached) { cached.reloadProjects(); });
}

bool AppModel::saveForClockRollover(const QString &label, const std::function<void()> &completion)
{
    return commitSave(label, [&completion] {
        if (completion)
            completion();
    });
}

bool AppModel::commitSave(const QString &label, const std::function<void()> &afterCommit)
{
    StoreContext &ctx = context();
    // A save does not wait for the check of every page: the window stays live while it runs.
    const bool damageKnown = m_store->hasDamageFoundSoFar();
    const auto fail = [&](const QString &logged, const QString &shown) {
        qCCritical(Log::store).noquote() << QStringLiteral("Save failed: %1").arg(logged);
        // This very save found the store damaged: the recovery alert that follows says so in the
        // user's words, so the engine's text stays in the log.
        if (!damageKnown && m_store->hasDamageFoundSoFar())
            ctx.rollback();
        else
            reportSaveFailure(label, shown);
        return false;
    };
    bool syncRelevant = false;
    std::optional<QDateTime> firstEntryMade;
    // Told once kept: a failed save brings the parts back.
    const auto cuts = std::exchange(m_unsavedRunCuts, {});
    try {
        stampUpdatedTimestamps(ctx, AppClock::now());
        for (const auto &record : ctx.insertedRecords()) {
            if (const auto *entry = dynamic_cast<const StoredEntry *>(record.get());
                entry && (!firstEntryMade || entry->createdAt() < *firstEntryMade))
                firstEntryMade = entry->createdAt();
        }
        // Asked before the commit, while the context still lists its pending changes.
        syncRelevant = hasSyncRelevantChanges();
        recordSyncChanges();
        if (commitPersistOverride)
            commitPersistOverride();
        else
            ctx.save();
    } catch (const AppError &error) {
        return fail(error.logDescription(), error.localizedDescription());
    } catch (const std::exception &error) {
        const QString description = QString::fromLocal8Bit(error.what());
        return fail(description, description);
    }

    // Every entry made here since this version first opened the profile is named by it: a first
    // opening noted by a clock set ahead, and set right since, must not pass the entries made meanwhile
    // off as older ones, linked to the work before them by their project and task.
    if (firstEntryMade && !m_erased)
        ProfileLastSeen::notePartMade(m_activeProfileID, *firstEntryMade);
    afterCommit();
    rescheduleReminders();
    if (syncRelevant) {
        if (SyncProvider *provider = syncProvider())
            provider->scheduleSync();
    }
    for (const RunCut &cut : cuts) {
        QList<QUuid> removed;
        for (const auto &part : cut.inside)
            removed.append(part->id());
        emit runCutWhereAwayBegan(removed, cut.ended, cut.endsIn, cut.awayFrom, cut.awayUntil);
    }
    emit storeChangesKept();
    return true;
}

Outcome AppModel::deleteAndSave(const std::shared_ptr<Record> &record,
                                const std::function<std::vector<SyncRecordReference>()> &deletions,
                                bool (AppModel::*saveWith)(const QString &), const QString &label)
{
    try {
        const auto references = deletions();
        if (SyncProvider *provider = syncProvider()) {
            for (const auto &reference : references)
                provider->recordDeletion(reference);
        }
        context().deleteRecord(record);
    } catch (const AppError &error) {
        // A deletion applied halfway must not ride along with the next save.
        qCCritical(Log::store).noquote() << QStringLiteral("Delete failed: %1").arg(error.logDescription());
        reportSaveFailure(label, error.localizedDescription());
        return Outcome::ofSave(false);
    }
    return Outcome::ofSave((this->*saveWith)(label));
}

void AppModel::reportSaveFailure(const QString &label, const QString &description)
{
    setErrorMessage(label.isEmpty() ? localizedText(QStringLiteral("store.error.save"), {description})
                                    : localizedText(QStringLiteral("store.error.save_named"), {label, description}));
    context().rollback();
    m_unsavedRunCuts.clear();
}

bool AppModel::hasSyncRelevantChanges() const
{
    const SyncProvider *provider = syncProvider();
    if (!provider)
        return false;
    const SyncSupport support = provider->syncSupport();
    const auto relevant = [&](const std::vector<std::shared_ptr<Record>> &records) {
        for (const auto &record : records) {
            if (const auto kind = syncRecordKind(*record); kind && support.isBidirectional(featureOf(*kind)))
                return true;
        }
        return false;
    };
    StoreContext &ctx = context();
    return relevant(ctx.insertedRecords()) || relevant(ctx.changedRecords()) || relevant(ctx.deletedRecords());
}

void AppModel::recordSyncChanges()
{
    StoreContext &ctx = context();
    QSet<PersistentId> deleted;
    for (const auto &record : ctx.deletedRecords())
        deleted.insert(record->persistentId());

    QSet<SyncRecordReference> references;
    const auto collect = [&](const std::vector<std::shared_ptr<Record>> &records) {
        for (const auto &record : records) {
            if (record->isDeleted() || deleted.contains(record->persistentId()))
                continue;
            if (const auto reference = SyncRecordReference::of(*record))
                references.insert(*reference);
        }
    };
    collect(ctx.insertedRecords());
    collect(ctx.changedRecords());

    if (SyncProvider *provider = syncProvider())
        provider->recordChange(references);
}
