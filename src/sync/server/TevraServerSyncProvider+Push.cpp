// The push: every dirty bookkeeping row of the profile as one mutation, in one request.
#include "PushResponse.h"
#include "ServerDates.h"
#include "ServerLocalRecords.h"
#include "ServerPushData.h"
#include "TevraServerSyncProvider.h"
#include "model/HasTimestamps.h"
#include "model/StoreCoordinator.h"
#include "model/StoredClient.h"
#include "model/StoredEntry.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "model/StoredTevraPendingReference.h"
#include "model/StoredTevraSyncRecord.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"
#include "platform/store/Predicate.h"
#include "prefs/Log.h"
#include "sync/SyncHost.h"
#include "text/UuidText.h"

#include <algorithm>
#include <exception>
#include <map>

namespace {

using Row = std::shared_ptr<StoredTevraSyncRecord>;

constexpr SyncRecordKind kindOrder[] = {SyncRecordKind::client, SyncRecordKind::project, SyncRecordKind::task,
                                        SyncRecordKind::entry,  SyncRecordKind::break_,  SyncRecordKind::dayOff};

// The server holds no record under the id, whether its status or its message says so.
bool saysNotFound(const PushResult &result)
{
    const auto reads = [](const QString &text) {
        QString letters;
        for (const QChar c : text) {
            if (c.isLetter())
                letters.append(c.toLower());
        }
        return letters == QLatin1String("notfound");
    };
    return reads(result.status) || reads(result.message.value_or(QString()));
}

struct Reference {
    SyncRecordKind kind;
    QUuid id;
};

// The records a record names on the server: a project its client, a task its project, an entry
// its project and task.
QList<Reference> referencesOf(const Record &record)
{
    QList<Reference> references;
    const auto add = [&references](SyncRecordKind kind, const auto &target) {
        if (target)
            references.append({kind, target->id()});
    };
    if (const auto *project = dynamic_cast<const StoredProject *>(&record)) {
        add(SyncRecordKind::client, project->client());
    } else if (const auto *task = dynamic_cast<const StoredTask *>(&record)) {
        add(SyncRecordKind::project, task->project());
    } else if (const auto *entry = dynamic_cast<const StoredEntry *>(&record)) {
        add(SyncRecordKind::project, entry->project());
        add(SyncRecordKind::task, entry->task());
    }
    return references;
}

} // namespace

bool TevraServerSyncProvider::isRevisionUnknown(const StoredTevraSyncRecord &row) const
{
    return row.serverRev() == 0 && !m_unsentCreates.contains(row.id());
}

bool TevraServerSyncProvider::waitsForFeed(const StoredTevraSyncRecord &row) const
{
    return isRevisionUnknown(row) || m_unanswered.contains(row.id());
}

bool TevraServerSyncProvider::hasPulled(const PassScope &scope) const
{
    return m_pulledStore == std::pair(scope.profileID, scope.storeEpoch);
}

bool TevraServerSyncProvider::hasChangeOfUnknownRevision(const QUuid &profileID) const
{
    // A row whose last push went unanswered may be behind the server's revision at any revision.
    const auto descriptor = m_unanswered.isEmpty() ? field("connectionID") == profileID && field("isDirty") == true
                                                         && field("serverRev") == qint64(0)
                                                   : field("connectionID") == profileID && field("isDirty") == true;
    const auto rows = context().fetch<StoredTevraSyncRecord>(FetchDescriptor(descriptor));
    return std::any_of(rows.begin(), rows.end(), [this](const Row &row) { return waitsForFeed(*row); });
}

TevraServerSyncProvider::PushPlan TevraServerSyncProvider::collectPush(const QUuid &profileID,
                                                                       bool holdBackUnknownRevisions)
{
    StoreContext &ctx = context();
    // A failed read fails the push: "no rows" would report success with changes unsent.
    const auto dirty = ctx.fetch<StoredTevraSyncRecord>(
        FetchDescriptor(field("connectionID") == profileID && field("isDirty") == true));

    std::map<SyncRecordKind, std::vector<Row>> upserts;
    std::map<SyncRecordKind, std::vector<Row>> deletions;
    // Records held back that the server may not hold: what names them waits with them, or the
    // server would take a reference to a record it does not have.
    std::map<SyncRecordKind, QSet<QUuid>> heldUnsent;
    for (const Row &row : dirty) {
        const auto kind = enumFromRaw<SyncRecordKind>(row->kindRaw());
        if (!kind) {
            ctx.deleteRecord(row);
            continue;
        }
        // Held back, still dirty, until the server allows changes of the kind, or until the feed
        // tells the revision the change must be based on.
        if (!canEditKind(*kind) || (holdBackUnknownRevisions && waitsForFeed(*row))) {
            if (row->serverRev() == 0)
                heldUnsent[*kind].insert(row->localID());
            continue;
        }
        (row->isDeletionPending() ? deletions : upserts)[*kind].push_back(row);
    }
    // Records deleted here: a kept reference to one is dropped, the server clears it with them.
    QSet<QUuid> deletedHere;
    for (const Row &row : dirty) {
        if (row->isDeletionPending())
            deletedHere.insert(row->localID());
    }
    // References the pull kept for records not held here: sent as the server holds them.
    QHash<QString, std::shared_ptr<StoredTevraPendingReference>> keptReferences;
    for (auto &reference : ctx.fetch<StoredTevraPendingReference>(FetchDescriptor(field("connectionID") == profileID)))
        keptReferences.insert(reference->id(), reference);

    PushPlan plan;
    const auto add = [&plan](const Row &row, SyncRecordKind kind, std::optional<QMap<QString, JSONValue>> data) {
        const bool isDeletion = !data.has_value();
        const QString kindText = rawValue(kind);
        const QString localText = uuidUpper(row->localID());
        SyncMutation mutation;
        mutation.clientMutationId =
            (isDeletion ? QStringLiteral("delete:") : QString()) + kindText + QLatin1Char(':') + localText;
        mutation.type = kindText;
        mutation.op = isDeletion ? QStringLiteral("delete") : QStringLiteral("upsert");
        if (row->serverRev() != 0)
            mutation.baseRev = row->serverRev();
        if (isDeletion)
            mutation.id = localText;
        mutation.data = std::move(data);
        plan.index.insert(mutation.clientMutationId,
                          {row->id(), kind, row->localID(), isDeletion, row->serverRev() == 0});
        plan.mutations.append(std::move(mutation));
    };
    const auto byRowID = [](const Row &a, const Row &b) { return a->id() < b->id(); };

    // Parents before children, so a server that checks references accepts the whole push.
    for (const SyncRecordKind kind : kindOrder) {
        auto &rows = upserts[kind];
        std::sort(rows.begin(), rows.end(), byRowID);
        QList<QUuid> ids;
        for (const Row &row : rows)
            ids.append(row->localID());
        const auto records = fetchLocalRecords(ctx, kind, ids);
        for (const Row &row : rows) {
            const auto record = records.value(row->localID());
            if (!record) {
                // Really gone: its deletion went out through its own row, if the server knew it.
                ctx.deleteRecord(row);
                continue;
            }
            const auto references = referencesOf(*record);
            const bool namesHeld = std::any_of(references.begin(), references.end(), [&heldUnsent](const auto &ref) {
                return heldUnsent[ref.kind].contains(ref.id);
            });
            if (namesHeld) {
                if (row->serverRev() == 0)
                    heldUnsent[kind].insert(row->localID());
                continue;
            }
            auto data = pushData(*record);
            for (const QString &name :
                 {QStringLiteral("clientId"), QStringLiteral("projectId"), QStringLiteral("taskId")}) {
                const auto kept =
                    keptReferences.value(StoredTevraPendingReference::makeID(profileID, kind, row->localID(), name));
                if (!kept || !data.contains(name))
                    continue;
                // A reference chosen here since replaces the kept one.
                if (data.value(name).isNull() && !deletedHere.contains(kept->targetID()))
                    data.insert(name, JSONValue::string(uuidUpper(kept->targetID())));
                else
                    ctx.deleteRecord(kept);
            }
            add(row, kind, std::move(data));
        }
    }
    // Children before parents.
    for (auto kind = std::rbegin(kindOrder); kind != std::rend(kindOrder); ++kind) {
        auto &rows = deletions[*kind];
        std::sort(rows.begin(), rows.end(), byRowID);
        for (const Row &row : rows)
            add(row, *kind, std::nullopt);
    }
    return plan;
}

QCoro::Task<> TevraServerSyncProvider::push(SyncAPI api, PassScope scope)
{
    const QPointer<TevraServerSyncProvider> alive(this);
    if (!hasChangeOfUnknownRevision(scope.profileID)) {
        co_await sendChanges(api, scope, false);
        co_return;
    }
    // The server takes a change only at the record's revision, 0 when it never held it. A create
    // whose answer was lost left that revision unknown here: the feed shows it when the server
    // holds the record, and otherwise the change goes out without one. Once a pull has settled
    // the revisions of this store, what waits for no feed goes out first, so a slow or failing feed
    // holds back only the rows that need it.
    const bool sentFirst = hasPulled(scope);
    if (sentFirst) {
        co_await sendChanges(api, scope, true);
        if (!alive || !isCurrent(scope))
            co_return;
    }
    std::exception_ptr feedFailure;
    try {
        co_await pull(api, scope);
    } catch (const AppError &) {
        feedFailure = std::current_exception();
    }
    if (!alive || !isCurrent(scope))
        co_return;
    // The run fails on the feed it could not read, with no second try at it; only what needs the
    // feed waits.
    if (feedFailure && !sentFirst)
        co_await sendChanges(api, scope, true);
    if (feedFailure) {
        if (alive && isCurrent(scope))
            std::rethrow_exception(feedFailure);
        co_return;
    }
    try {
        co_await sendChanges(api, scope, false);
    } catch (const AppError &) {
        // The run fails without its reload: the views still learn what the pull stored.
        if (alive && isCurrent(scope))
            m_host.reloadFromStore();
        throw;
    }
}

QCoro::Task<> TevraServerSyncProvider::sendChanges(SyncAPI api, PassScope scope, bool holdBackUnknownRevisions)
{
    const PushPlan plan = collectPush(scope.profileID, holdBackUnknownRevisions);
    if (plan.mutations.isEmpty()) {
        if (StoreContext &ctx = context(); ctx.hasChanges())
            ctx.save();
        co_return;
    }
    const qint64 capturedGeneration = m_localEditGeneration;
    // From here on the server may hold them, whatever answer comes back.
    for (const SentMutation &sent : plan.index) {
        m_unsentCreates.remove(sent.rowID);
        m_unanswered.insert(sent.rowID);
    }
    PushBody body{deviceId(), plan.mutations};
    const QPointer<TevraServerSyncProvider> alive(this);
    const PushResponse response = co_await api.push(std::move(body));
    // Results of a pass whose store is gone stay unapplied: the rows go out again and the server
    // answers the repeat.
    if (!alive || !isCurrent(scope))
        co_return;
    for (const SentMutation &sent : plan.index)
        m_unanswered.remove(sent.rowID);
    applyPushResults(plan, response, capturedGeneration);
}

void TevraServerSyncProvider::applyPushResults(const PushPlan &plan, const PushResponse &response,
                                               qint64 capturedGeneration)
{
    const bool editedMeanwhile = m_localEditGeneration != capturedGeneration;
    QStringList rowIDs;
    for (const SentMutation &sent : plan.index)
        rowIDs.append(sent.rowID);
    // Fetched again: the rows of the collect belong to a turn before the wait.
    const auto rows = rowsByID(rowIDs);
    StoreContext &ctx = context();

    QStringList rejections;
    std::map<SyncRecordKind, QHash<QUuid, QDateTime>> stamps;
    for (const PushResult &result : response.results) {
        if (!result.clientMutationId)
            continue;
        const auto sent = plan.index.constFind(*result.clientMutationId);
        if (sent == plan.index.cend())
            continue;
        const Row row = rows.value(sent->rowID);
        if (!row || row->isDeleted())
            continue;
        if (result.status == QLatin1String("applied")) {
            if (sent->isDeletion) {
                ctx.deleteRecord(row);
                continue;
            }
            // Without a revision the server still holds the record: never 0, which would keep a
            // later deletion from being sent.
            row->setServerRev(result.rev.value_or(std::max<qint64>(row->serverRev(), 1)));
            // A deletion that came meanwhile keeps the row due, as any other local edit does.
            const bool stillDirty = editedMeanwhile || row->isDeletionPending();
            row->setIsDirty(stillDirty);
            if (!stillDirty && result.updatedAt) {
                if (const auto stamp = parseServerDate(*result.updatedAt))
                    stamps[sent->kind].insert(sent->localID, *stamp);
            }
        } else if (sent->isDeletion && saysNotFound(result)) {
            // Gone from the server, or never there: nothing is left to delete.
            ctx.deleteRecord(row);
        } else if (result.status == QLatin1String("rejected")) {
            // A refused create is a definite answer: the server does not hold the record, so its
            // revision is known (none) and no later run needs the feed for it.
            if (!sent->isDeletion && row->serverRev() == 0 && sent->sentWithoutRevision)
                m_unsentCreates.insert(row->id());
            if (result.message)
                rejections.append(*result.message);
        } else {
            // An answer the client does not know is not a success: the change stays pending.
            qCWarning(Log::sync).noquote()
                << QStringLiteral("Push result for %1 has the unknown status \"%2\"; the change stays pending")
                       .arg(*result.clientMutationId, result.status);
            rejections.append(result.message.value_or(result.status));
        }
    }

    for (const auto &[kind, times] : stamps) {
        const auto records = fetchLocalRecords(ctx, kind, times.keys());
        for (auto time = times.cbegin(); time != times.cend(); ++time) {
            if (auto *stamped = dynamic_cast<HasTimestamps *>(records.value(time.key()).get()))
                stamped->setUpdatedAt(*time);
        }
    }
    if (ctx.hasChanges())
        ctx.save();
    if (!rejections.isEmpty())
        setLastError(
            localizedText(QStringLiteral("sync.error.rejected_changes"), {rejections.join(QStringLiteral("; "))}));
}
