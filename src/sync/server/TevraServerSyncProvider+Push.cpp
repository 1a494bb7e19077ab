// The push: every dirty bookkeeping row of the profile as one mutation, in one request.
#include "PushBody.h"
#include "PushResponse.h"
#include "ServerDates.h"
#include "ServerLocalRecords.h"
#include "ServerPushData.h"
#include "SyncError.h"
#include "TevraServerSyncProvider.h"
#include "model/HasTimestamps.h"
#include "model/StoreCoordinator.h"
#include "model/StoredClient.h"
#include "model/StoredEntry.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "model/StoredTevraChangeBase.h"
#include "model/StoredTevraConfirmedDeletion.h"
#include "model/StoredTevraEntryClearedWithProject.h"
#include "model/StoredTevraKeptRecord.h"
#include "model/StoredTevraOwnCreate.h"
#include "model/StoredTevraPendingReference.h"
#include "model/StoredTevraSentChange.h"
#include "model/StoredTevraSyncRecord.h"
#include "model/StoredTevraTaskDeletedWithProject.h"
#include "model/StoredTevraTaskKeptValues.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"
#include "platform/store/Predicate.h"
#include "prefs/Log.h"
#include "sync/SyncHost.h"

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

// Whether the create `mutation` names one of the records in `held` by kind.
bool namesAnyOf(const SyncMutation &mutation, const std::map<SyncRecordKind, QSet<QUuid>> &held)
{
    if (!mutation.data)
        return false;
    const std::pair<const char *, SyncRecordKind> fields[] = {{"clientId", SyncRecordKind::client},
                                                              {"projectId", SyncRecordKind::project},
                                                              {"taskId", SyncRecordKind::task}};
    for (const auto &[name, kind] : fields) {
        const QString field = QString::fromLatin1(name);
        const auto value = mutation.data->constFind(field);
        const auto ids = held.find(kind);
        if (value != mutation.data->cend() && ids != held.end()
            && ids->second.contains(QUuid(value->toJson(field).toString())))
            return true;
    }
    return false;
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
    auto due = ctx.fetch<StoredTevraSyncRecord>(
        FetchDescriptor(field("connectionID") == profileID && field("isDirty") == true));
    // The changes whose answer never came, by bookkeeping row: each goes out again as it was sent.
    const auto sentRecords = sentChanges(profileID);
    QHash<QString, SyncMutation> unanswered;
    for (const auto &sent : sentRecords)
        unanswered.insert(sent->id(), SyncMutation::fromText(sent->mutationJSON()));
    QStringList sentOnly = unanswered.keys();
    for (const Row &row : due)
        sentOnly.removeOne(row->id());
    for (const Row &row : rowsByID(sentOnly))
        due.push_back(row);
    // Deletions of records a kept store held, which the server may hold under a revision the feed
    // has not told yet.
    QStringList unrevised;
    for (const Row &row : due) {
        if (row->isDeletionPending() && row->serverRev() == 0 && !unanswered.contains(row->id()))
            unrevised.append(row->id());
    }
    const auto kept = fetchMapByIDs<StoredTevraKeptRecord>(ctx, unrevised);
    const auto refusedInThisRun = [this](const StoredTevraSyncRecord &row) {
        const auto refused = m_runRefusals.constFind(row.id());
        return refused != m_runRefusals.cend() && *refused == row.serverRev();
    };
    const auto dropRow = [&ctx, &sentRecords](const Row &row) {
        ctx.deleteRecord(row);
        if (const auto sent = sentRecords.value(row->id()); sent && !sent->isDeleted())
            ctx.deleteRecord(sent);
    };

    std::map<SyncRecordKind, std::vector<Row>> upserts;
    std::map<SyncRecordKind, std::vector<Row>> deletions;
    // Records held back that the server may not hold: what names them waits with them, or the
    // server would take a reference to a record it does not have.
    std::map<SyncRecordKind, QSet<QUuid>> heldUnsent;
    // Records deleted here: a kept reference to one is dropped, the server clears it with them.
    QSet<QUuid> deletedHere;
    for (const Row &row : due) {
        const auto kind = enumFromRaw<SyncRecordKind>(row->kindRaw());
        if (!kind) {
            dropRow(row);
            continue;
        }
        if (row->isDeletionPending())
            deletedHere.insert(row->localID());
        const auto earlier = unanswered.constFind(row->id());
        const bool isDeletion =
            earlier != unanswered.cend() ? earlier->op == QLatin1String("delete") : row->isDeletionPending();
        // Held back, still due, until the server allows changes of the kind. A deletion that follows
        // an unanswered upsert, or of a record a kept store held, waits for the feed, which tells
        // the revision it deletes. A change refused in this run goes out again in it only on a newer
        // revision, as after a conflict.
        if (!canEditKind(*kind) || (row->isDeletionPending() && (!isDeletion || kept.contains(row->id())))
            || refusedInThisRun(*row)) {
            if (row->serverRev() == 0)
                heldUnsent[*kind].insert(row->localID());
            continue;
        }
        (isDeletion ? deletions : upserts)[*kind].push_back(row);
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
            if (!row->isDirty() && !unanswered.contains(row->id()) && canEditKind(*kind) && !refusedInThisRun(*row)
                && std::find(rows.begin(), rows.end(), row) == rows.end())
                rows.push_back(row);
        }
    }

    PushPlan plan;
    const auto add = [&plan, &unanswered](const Row &row, SyncRecordKind kind,
                                          std::optional<QMap<QString, JSONValue>> data) {
        SentMutation sent{row->id(), kind, row->localID(), !data.has_value()};
        SyncMutation mutation;
        if (const auto earlier = unanswered.constFind(row->id()); earlier != unanswered.cend()) {
            // Sent again as it went out, so the server can answer it as the same request.
            mutation = *earlier;
            sent.isRetry = true;
            sent.keptUntilAnswered = true;
        } else {
            mutation = SyncMutation::ofRecord(kind, row->localID(),
                                              row->serverRev() != 0 ? std::optional(row->serverRev()) : std::nullopt,
                                              std::move(data));
            // Only a reference cleared for the server goes out from a clean row: nothing of the
            // user's to keep, and a later answer or the feed settles the reference.
            sent.keptUntilAnswered = row->isDirty();
        }
        sent.sentWithoutRevision = !mutation.baseRev.has_value();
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
                dropRow(row);
                continue;
            }
            const auto references = referencesOf(*record);
            const bool namesHeld = std::any_of(references.begin(), references.end(), [&heldUnsent](const auto &ref) {
                return heldUnsent[ref.kind].contains(ref.id);
            });
            // A task held without a project waits for one, or for the feed to take it: a task never
            // goes out without one.
            const bool waitsForProject = kind == SyncRecordKind::task && references.isEmpty();
            if (namesHeld || waitsForProject) {
                if (row->serverRev() == 0)
                    heldUnsent[kind].insert(row->localID());
                continue;
            }
            if (const auto earlier = unanswered.find(row->id()); earlier != unanswered.end()) {
                // A create never answered that names a record held back here, one the server may
                // never get (deleted here since): it goes out as the record is now, or the server
                // refuses the reference. A server that took it first refuses it as any repeat.
                if (!earlier->baseRev && namesAnyOf(*earlier, heldUnsent)) {
                    *earlier = SyncMutation::ofRecord(kind, row->localID(), std::nullopt, pushData(*record));
                    sentRecords.value(row->id())->setMutationJSON(earlier->toText());
                }
                add(row, kind, QMap<QString, JSONValue>());
                continue;
            }
            auto data = pushData(*record);
            const auto replaced = withKeptReferences(
                data, kind,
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
    // A change made after one whose answer never came goes out as soon as that one is answered, on
    // the revision the answer gave; what waits for the feed goes out after the pull.
    if (co_await sendChanges(api, scope) && alive && isCurrent(scope))
        co_await sendChanges(api, scope);
}

QCoro::Task<bool> TevraServerSyncProvider::sendChanges(SyncAPI api, PassScope scope)
{
    const PushPlan plan = collectPush(scope.profileID);
    StoreContext &ctx = context();
    if (plan.mutations.isEmpty()) {
        if (ctx.hasChanges())
            savePassWork(ctx);
        co_return false;
    }
    // From here on the server may hold them until an answer says otherwise: each change of this
    // device is kept exactly as sent and its row is clean, saved before the request, so a lost
    // answer, a kill or a restart finds it, and an edit made from now on marks the row again.
    QStringList kept;
    for (const SentMutation &sent : plan.index) {
        if (sent.keptUntilAnswered && !sent.isRetry)
            kept.append(sent.rowID);
    }
    const auto keptRows = rowsByID(kept);
    for (const SyncMutation &mutation : plan.mutations) {
        const SentMutation &sent = plan.index.value(mutation.clientMutationId);
        const Row row = keptRows.value(sent.rowID);
        if (!row || sent.isRetry)
            continue;
        ctx.insert(StoredTevraSentChange::init(sent.rowID, scope.profileID, mutation.toText()));
        row->setIsDirty(false);
    }
    if (ctx.hasChanges())
        savePassWork(ctx);
    PushBody body{deviceId(), plan.mutations};
    const QPointer<TevraServerSyncProvider> alive(this);
    std::optional<PushResponse> response;
    try {
        response = co_await api.push(std::move(body));
    } catch (const SyncError &error) {
        if (error.leftRequestUntouched() && alive && isCurrent(scope))
            takeBackRefusedRequest(plan);
        throw;
    }
    // Results of a pass whose store is gone stay unapplied: the rows go out again and the server
    // answers the repeat.
    if (!alive || !isCurrent(scope))
        co_return false;
    co_return applyPushResults(plan, *response);
}

void TevraServerSyncProvider::takeBackRefusedRequest(const PushPlan &plan)
{
    // The server refused the request or failed before taking it: nothing of it was taken. A first
    // sending is due again as a change not sent yet; a repeat still leaves open whether its first
    // sending was taken.
    QStringList rowIDs;
    for (const SentMutation &sent : plan.index) {
        if (sent.keptUntilAnswered && !sent.isRetry)
            rowIDs.append(sent.rowID);
    }
    if (rowIDs.isEmpty())
        return;
    StoreContext &ctx = context();
    for (const auto &change : fetchMapByIDs<StoredTevraSentChange>(ctx, rowIDs))
        ctx.deleteRecord(change);
    for (const Row &row : rowsByID(rowIDs))
        row->setIsDirty(true);
    if (ctx.hasChanges())
        savePassWork(ctx);
}

bool TevraServerSyncProvider::applyPushResults(const PushPlan &plan, const PushResponse &response)
{
    QStringList rowIDs;
    for (const SentMutation &sent : plan.index)
        rowIDs.append(sent.rowID);
    // Fetched again: the rows of the collect belong to a turn before the wait.
    const auto rows = rowsByID(rowIDs);
    const auto unanswered = fetchMapByIDs<StoredTevraSentChange>(context(), rowIDs);
    StoreContext &ctx = context();
    // Settled: the change is no longer out. One the server did not take is due again.
    const auto answered = [&ctx, &unanswered](const SentMutation &sent, StoredTevraSyncRecord &row, bool taken) {
        if (const auto change = unanswered.value(sent.rowID); change && !change->isDeleted())
            ctx.deleteRecord(change);
        if (!taken && sent.keptUntilAnswered)
            row.setIsDirty(true);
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
    const auto bases = fetchMapByIDs<StoredTevraChangeBase>(context(), rowIDs);
    const auto deletedWithProject = fetchMapByIDs<StoredTevraTaskDeletedWithProject>(context(), rowIDs);
    const auto keptValues = fetchMapByIDs<StoredTevraTaskKeptValues>(context(), rowIDs);
    const auto clearedWithProject = fetchMapByIDs<StoredTevraEntryClearedWithProject>(context(), rowIDs);
    // A deletion the server took leaves nothing to keep of the record.
    const auto forget = [&ctx, &deletedWithProject, &keptValues](const Row &row) {
        ctx.deleteRecord(row);
        if (const auto noted = deletedWithProject.value(row->id()))
            ctx.deleteRecord(noted);
        if (const auto kept = keptValues.value(row->id()))
            ctx.deleteRecord(kept);
    };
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
            answered(*sent, *row, true);
            // The server holds every change of the entry: a clearing its project's deletion made here
            // is out. One made after this sending (a repeat's) waits for its own.
            if (const auto noted = clearedWithProject.value(sent->rowID);
                noted && !noted->isDeleted() && !row->isDirty())
                ctx.deleteRecord(noted);
            // A change made since is based on the values just taken. A repeat's answer may be a
            // replay of the first, with writes made after it on the server: the change made since
            // is then settled against the sending, as if still unanswered.
            const SyncMutation *mutation = mutations.value(sent.key());
            if (!sent->isDeletion && row->isDirty() && mutation && mutation->data) {
                QJsonObject values = SyncMutation::dataJson(*mutation->data);
                if (sent->isRetry)
                    values.insert(StoredTevraChangeBase::sentValuesKey(), true);
                keepChangeBase(sent->rowID, row->connectionID(), values);
            } else if (const auto base = bases.value(sent->rowID); base && !base->isDeleted())
                ctx.deleteRecord(base);
            if (sent->isDeletion) {
                // Until the feed names it: what it shows at this revision or before was not cleared by it.
                if (result.rev)
                    StoredTevraConfirmedDeletion::note(ctx, sent->kind, sent->rowID, row->connectionID(), *result.rev);
                forget(row);
                continue;
            }
            settleCleared(sent.key(), *row);
            // Without a revision the server still holds the record: never 0, which would keep a
            // later deletion from being sent.
            row->setServerRev(result.rev.value_or(std::max<qint64>(row->serverRev(), 1)));
            if (sent->sentWithoutRevision)
                StoredTevraOwnCreate::note(ctx, sent->kind, sent->rowID, row->connectionID(), row->serverRev());
            // A change made after the one a retry carried is due now, on the revision just given;
            // one made while the request was out goes with the next run.
            laterEditsDue = laterEditsDue || (sent->isRetry && row->isDirty() && !row->isDeletionPending());
            if (!row->isDirty() && result.updatedAt) {
                if (const auto stamp = parseServerDate(*result.updatedAt))
                    stamps[sent->kind].insert(sent->localID, *stamp);
            }
        } else if (sent->isDeletion && saysNotFound(result)) {
            // Gone from the server, or never there: nothing is left to delete.
            answered(*sent, *row, true);
            forget(row);
        } else {
            // A refusal of a first sending is a definite answer: the server does not hold the
            // change, which is due again. A refused retry leaves open whether the first sending was
            // taken; the feed tells.
            if (!sent->isRetry)
                answered(*sent, *row, false);
            m_runRefusals.insert(sent->rowID, row->serverRev());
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
        if (const Row row = rows.value(sent->rowID); row && !row->isDeleted() && !sent->isRetry
                                                      && !answeredIDs.contains(sent.key()))
            answered(*sent, *row, false);
    }

    for (const auto &[kind, times] : stamps) {
        const auto records = fetchLocalRecords(ctx, kind, times.keys());
        for (auto time = times.cbegin(); time != times.cend(); ++time) {
            if (auto *stamped = dynamic_cast<HasTimestamps *>(records.value(time.key()).get()))
                stamped->setUpdatedAt(*time);
        }
    }
    if (ctx.hasChanges())
        savePassWork(ctx);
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
    auto shown = messages.isEmpty() ? std::nullopt
                                    : std::optional(localizedText(QStringLiteral("sync.error.rejected_changes"),
                                                                  {messages.join(QStringLiteral("; "))}));
    // A refusal does not hide that the disk may not hold what the run pulled.
    if (m_runUnflushed)
        shown = shown ? localizedText(QStringLiteral("sync.notice.joined"), {*shown, *m_runUnflushed}) : m_runUnflushed;
    // Only what the run itself showed is replaced: nothing else sets the error while it pushes.
    if (shown || m_lastError == m_shownRejections)
        setLastError(shown);
    m_shownRejections = shown;
}
