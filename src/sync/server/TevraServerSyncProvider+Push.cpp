// The push: every dirty bookkeeping row of the profile as one mutation, in one request.
#include "PushBody.h"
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
#include "model/StoredTevraSentChange.h"
#include "model/StoredTevraSyncRecord.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"
#include "platform/store/Predicate.h"
#include "prefs/Log.h"
#include "sync/SyncHost.h"
#include "text/UuidText.h"

#include <QJsonDocument>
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

QHash<QString, std::shared_ptr<StoredTevraSentChange>>
TevraServerSyncProvider::sentChanges(const QUuid &profileID) const
{
    QHash<QString, std::shared_ptr<StoredTevraSentChange>> sent;
    for (auto &change : context().fetch<StoredTevraSentChange>(FetchDescriptor(field("connectionID") == profileID)))
        sent.insert(change->id(), change);
    return sent;
}

TevraServerSyncProvider::PushPlan TevraServerSyncProvider::collectPush(const QUuid &profileID)
{
    StoreContext &ctx = context();
    // A failed read fails the push: "no rows" would report success with changes unsent.
    const auto dirty = ctx.fetch<StoredTevraSyncRecord>(
        FetchDescriptor(field("connectionID") == profileID && field("isDirty") == true));
    // The mutations whose answer never came, by bookkeeping row.
    QHash<QString, SyncMutation> unanswered;
    for (const auto &sent : sentChanges(profileID))
        unanswered.insert(sent->id(),
                          SyncMutation::fromJson(QJsonDocument::fromJson(sent->mutationJSON().toUtf8()).object()));
    const auto sentRecords = sentChanges(profileID);

    std::map<SyncRecordKind, std::vector<Row>> upserts;
    std::map<SyncRecordKind, std::vector<Row>> deletions;
    // Records held back that the server may not hold: what names them waits with them, or the
    // server would take a reference to a record it does not have.
    std::map<SyncRecordKind, QSet<QUuid>> heldUnsent;
    for (const Row &row : dirty) {
        const auto kind = enumFromRaw<SyncRecordKind>(row->kindRaw());
        if (!kind) {
            ctx.deleteRecord(row);
            if (const auto sent = sentRecords.value(row->id()))
                ctx.deleteRecord(sent);
            continue;
        }
        // Held back, still dirty, until the server allows changes of the kind. A deletion that
        // follows an unanswered upsert waits for the feed, which tells the revision it deletes.
        const auto sent = unanswered.constFind(row->id());
        const bool deletionAfterUpsert =
            row->isDeletionPending() && sent != unanswered.cend() && sent->op != QLatin1String("delete");
        if (!canEditKind(*kind) || deletionAfterUpsert) {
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
    // A record whose reference the server is to clear goes out as held here, though unchanged here.
    QStringList clearedKeys;
    for (const auto &reference : std::as_const(keptReferences)) {
        if (const auto kind = reference->kind(); kind && reference->clearsOnServer())
            clearedKeys.append(StoredTevraSyncRecord::makeID(profileID, *kind, reference->localID()));
    }
    if (!clearedKeys.isEmpty()) {
        const auto cleared = rowsByID(clearedKeys);
        for (const auto &reference : std::as_const(keptReferences)) {
            const auto kind = reference->kind();
            if (!kind || !reference->clearsOnServer())
                continue;
            const Row row = cleared.value(StoredTevraSyncRecord::makeID(profileID, *kind, reference->localID()));
            if (!row || row->isDeleted()) {
                ctx.deleteRecord(reference);
                continue;
            }
            auto &rows = upserts[*kind];
            if (!row->isDirty() && canEditKind(*kind) && std::find(rows.begin(), rows.end(), row) == rows.end())
                rows.push_back(row);
        }
    }

    PushPlan plan;
    const auto add = [&plan, &unanswered](const Row &row, SyncRecordKind kind,
                                          std::optional<QMap<QString, JSONValue>> data) {
        const bool isDeletion = !data.has_value();
        SentMutation sent{row->id(), kind, row->localID(), isDeletion, row->serverRev() == 0};
        SyncMutation mutation;
        if (const auto earlier = unanswered.constFind(row->id()); earlier != unanswered.cend()) {
            // Sent again as it went out, so the server can answer it as the same request.
            mutation = *earlier;
            sent.isRetry = true;
            sent.sentWithoutRevision = !mutation.baseRev.has_value();
            sent.editedSince = mutation.data.has_value() && data.has_value()
                               && SyncMutation::dataJson(*mutation.data) != SyncMutation::dataJson(*data);
        } else {
            const QString kindText = rawValue(kind);
            const QString localText = uuidUpper(row->localID());
            mutation.clientMutationId =
                (isDeletion ? QStringLiteral("delete:") : QString()) + kindText + QLatin1Char(':') + localText;
            mutation.type = kindText;
            mutation.op = isDeletion ? QStringLiteral("delete") : QStringLiteral("upsert");
            if (row->serverRev() != 0)
                mutation.baseRev = row->serverRev();
            if (isDeletion)
                mutation.id = localText;
            mutation.data = std::move(data);
        }
        plan.index.insert(mutation.clientMutationId, sent);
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
                if (const auto sent = sentRecords.value(row->id()))
                    ctx.deleteRecord(sent);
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
            const auto replaced = withKeptReferences(
                data,
                [&](const QString &field) {
                    return keptReferences.value(
                        StoredTevraPendingReference::makeID(profileID, kind, row->localID(), field));
                },
                deletedHere);
            for (const auto &reference : replaced)
                ctx.deleteRecord(reference);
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
    // Changes whose answer never came go out again first, exactly as sent: a server that answers
    // repeats from its replay tells what it did with them. A retry it refuses waits for the feed,
    // which shows whether the server holds the change, and so does a deletion that follows one.
    const bool laterEditsDue = co_await sendChanges(api, scope);
    if (!alive || !isCurrent(scope))
        co_return;
    const bool waitsForFeed = !sentChanges(scope.profileID).isEmpty();
    if (!waitsForFeed && !laterEditsDue)
        co_return;
    if (waitsForFeed) {
        co_await pull(api, scope);
        if (!alive || !isCurrent(scope))
            co_return;
        showRejections();
    }
    // Should it fail, the run shows what the pull stored all the same.
    co_await sendChanges(api, scope);
}

QCoro::Task<bool> TevraServerSyncProvider::sendChanges(SyncAPI api, PassScope scope)
{
    const PushPlan plan = collectPush(scope.profileID);
    StoreContext &ctx = context();
    if (plan.mutations.isEmpty()) {
        if (ctx.hasChanges())
            ctx.save();
        co_return false;
    }
    const qint64 capturedGeneration = m_localEditGeneration;
    // From here on the server may hold them, whatever answer comes back: what went out is saved
    // before the request, so a lost answer, a kill or a restart finds it.
    for (const SyncMutation &mutation : plan.mutations) {
        const SentMutation &sent = plan.index.value(mutation.clientMutationId);
        if (sent.isRetry)
            continue;
        const QString json = QString::fromUtf8(QJsonDocument(mutation.toJson()).toJson(QJsonDocument::Compact));
        ctx.insert(StoredTevraSentChange::init(sent.rowID, scope.profileID, json));
    }
    if (ctx.hasChanges())
        ctx.save();
    PushBody body{deviceId(), plan.mutations};
    const QPointer<TevraServerSyncProvider> alive(this);
    const PushResponse response = co_await api.push(std::move(body));
    // Results of a pass whose store is gone stay unapplied: the rows go out again and the server
    // answers the repeat.
    if (!alive || !isCurrent(scope))
        co_return false;
    co_return applyPushResults(plan, response, capturedGeneration);
}

bool TevraServerSyncProvider::applyPushResults(const PushPlan &plan, const PushResponse &response,
                                               qint64 capturedGeneration)
{
    const bool editedMeanwhile = m_localEditGeneration != capturedGeneration;
    QStringList rowIDs;
    for (const SentMutation &sent : plan.index)
        rowIDs.append(sent.rowID);
    // Fetched again: the rows of the collect belong to a turn before the wait.
    const auto rows = rowsByID(rowIDs);
    const auto unanswered = fetchMapByIDs<StoredTevraSentChange>(context(), rowIDs);
    StoreContext &ctx = context();
    const auto answered = [&ctx, &unanswered](const QString &rowID) {
        if (const auto sent = unanswered.value(rowID); sent && !sent->isDeleted())
            ctx.deleteRecord(sent);
    };

    // The references the server was to clear, of the records sent: an applied upsert that held none
    // there settles them.
    QStringList clearedKeys;
    for (const SentMutation &sent : plan.index) {
        for (const QString &name :
             {QStringLiteral("clientId"), QStringLiteral("projectId"), QStringLiteral("taskId")}) {
            if (const auto row = rows.value(sent.rowID))
                clearedKeys.append(
                    StoredTevraPendingReference::makeID(row->connectionID(), sent.kind, sent.localID, name));
        }
    }
    const auto cleared = fetchMapByIDs<StoredTevraPendingReference>(context(), clearedKeys);
    QHash<QString, const SyncMutation *> mutations;
    for (const SyncMutation &mutation : plan.mutations)
        mutations.insert(mutation.clientMutationId, &mutation);
    const auto settleCleared = [&](const QString &clientMutationId, const StoredTevraSyncRecord &row) {
        const SyncMutation *mutation = mutations.value(clientMutationId);
        if (!mutation || !mutation->data)
            return;
        for (auto field = mutation->data->cbegin(); field != mutation->data->cend(); ++field) {
            const auto reference = cleared.value(
                StoredTevraPendingReference::makeID(row.connectionID(), row.kind(), row.localID(), field.key()));
            if (reference && !reference->isDeleted() && reference->clearsOnServer() && field->isNull())
                ctx.deleteRecord(reference);
        }
    };

    bool laterEditsDue = false;
    QSet<QString> answeredIDs;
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
        answeredIDs.insert(sent.key());
        // The latest answer for a row is the one that counts: a refusal the run settled since is
        // not shown.
        m_runRejections.removeIf([&sent](const auto &rejection) { return rejection.first == sent->rowID; });
        if (result.status == QLatin1String("applied")) {
            answered(sent->rowID);
            if (sent->isDeletion) {
                ctx.deleteRecord(row);
                continue;
            }
            settleCleared(sent.key(), *row);
            // Without a revision the server still holds the record: never 0, which would keep a
            // later deletion from being sent.
            row->setServerRev(result.rev.value_or(std::max<qint64>(row->serverRev(), 1)));
            if (sent->sentWithoutRevision
                && (sent->kind == SyncRecordKind::project || sent->kind == SyncRecordKind::task))
                m_createdHere.insert(sent->localID, row->serverRev());
            // A deletion that came meanwhile keeps the row due, as any other local edit does; so
            // does an edit made after the change a retry carried, which now goes out on its revision.
            const bool stillDirty = editedMeanwhile || row->isDeletionPending() || sent->editedSince;
            row->setIsDirty(stillDirty);
            laterEditsDue = laterEditsDue || (sent->editedSince && !editedMeanwhile);
            if (!stillDirty && result.updatedAt) {
                if (const auto stamp = parseServerDate(*result.updatedAt))
                    stamps[sent->kind].insert(sent->localID, *stamp);
            }
        } else if (sent->isDeletion && saysNotFound(result)) {
            // Gone from the server, or never there: nothing is left to delete.
            answered(sent->rowID);
            ctx.deleteRecord(row);
        } else {
            // A refusal of a first sending is a definite answer: the server does not hold the
            // change. A refused retry leaves open whether the first sending was taken; the feed
            // tells.
            if (!sent->isRetry)
                answered(sent->rowID);
            if (result.status == QLatin1String("rejected")) {
                if (result.message)
                    m_runRejections.append({sent->rowID, *result.message});
            } else {
                // An answer the client does not know is not a success: the change stays pending.
                qCWarning(Log::sync).noquote()
                    << QStringLiteral("Push result for %1 has the unknown status \"%2\"; the change stays pending")
                           .arg(*result.clientMutationId, result.status);
                m_runRejections.append({sent->rowID, result.message.value_or(result.status)});
            }
        }
    }

    // The reply came: a first sending it gives no result for was not taken.
    for (auto sent = plan.index.cbegin(); sent != plan.index.cend(); ++sent) {
        if (!sent->isRetry && !answeredIDs.contains(sent.key()))
            answered(sent->rowID);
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
    showRejections();
    return laterEditsDue;
}

void TevraServerSyncProvider::showRejections()
{
    // A refused change that a pull settled since (its row is clean or gone) is no longer refused.
    QStringList rowIDs;
    for (const auto &rejection : std::as_const(m_runRejections))
        rowIDs.append(rejection.first);
    const auto rows = rowsByID(rowIDs);
    m_runRejections.removeIf([&rows](const auto &rejection) {
        const auto row = rows.value(rejection.first);
        return !row || row->isDeleted() || !row->isDirty();
    });
    QStringList messages;
    for (const auto &rejection : std::as_const(m_runRejections))
        messages.append(rejection.second);
    const auto shown = messages.isEmpty() ? std::nullopt
                                          : std::optional(localizedText(QStringLiteral("sync.error.rejected_changes"),
                                                                        {messages.join(QStringLiteral("; "))}));
    // Only the run's own refusals are replaced: nothing else sets the error while it pushes.
    if (shown || m_lastError == m_shownRejections)
        setLastError(shown);
    m_shownRejections = shown;
}
