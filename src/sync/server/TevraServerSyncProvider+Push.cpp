// The push: every dirty bookkeeping row of the profile as one mutation, in one request.
#include "PushResponse.h"
#include "ServerDates.h"
#include "ServerLocalRecords.h"
#include "ServerPushData.h"
#include "TevraServerSyncProvider.h"
#include "model/HasTimestamps.h"
#include "model/StoreCoordinator.h"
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

} // namespace

bool TevraServerSyncProvider::isRevisionUnknown(const StoredTevraSyncRecord &row) const
{
    return row.serverRev() == 0 && !m_unsentCreates.contains(row.id());
}

bool TevraServerSyncProvider::hasChangeOfUnknownRevision(const QUuid &profileID) const
{
    const auto rows = context().fetch<StoredTevraSyncRecord>(FetchDescriptor(
        field("connectionID") == profileID && field("isDirty") == true && field("serverRev") == qint64(0)));
    return std::any_of(rows.begin(), rows.end(), [this](const Row &row) { return isRevisionUnknown(*row); });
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
    for (const Row &row : dirty) {
        const auto kind = enumFromRaw<SyncRecordKind>(row->kindRaw());
        if (!kind) {
            ctx.deleteRecord(row);
            continue;
        }
        // Held back, still dirty, until the server allows changes of the kind, or until the feed
        // tells the revision the change must be based on.
        if (!canEditKind(*kind) || (holdBackUnknownRevisions && isRevisionUnknown(*row)))
            continue;
        (row->isDeletionPending() ? deletions : upserts)[*kind].push_back(row);
    }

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
        plan.index.insert(mutation.clientMutationId, {row->id(), kind, row->localID(), isDeletion});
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
            add(row, kind, pushData(*record));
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
    // The server takes a change only at the record's revision, 0 when it never held it. A create
    // whose answer was lost left that revision unknown here: the feed shows it when the server
    // holds the record, and otherwise the change goes out without one.
    std::exception_ptr feedFailure;
    bool pulledFirst = false;
    if (hasChangeOfUnknownRevision(scope.profileID)) {
        try {
            co_await pull(api, scope);
            pulledFirst = true;
        } catch (const AppError &) {
            // Only what needs a revision waits for the feed; every other change goes out.
            feedFailure = std::current_exception();
        }
        if (!alive || !isCurrent(scope))
            co_return;
    }
    try {
        co_await sendChanges(api, scope, feedFailure != nullptr);
    } catch (const AppError &) {
        // The run fails without its reload: the views still learn what the pull stored.
        if (pulledFirst && alive && isCurrent(scope))
            m_host.reloadFromStore();
        throw;
    }
    // The run fails on the feed it could not read, with no second try at it.
    if (feedFailure && alive && isCurrent(scope))
        std::rethrow_exception(feedFailure);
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
    for (const SentMutation &sent : plan.index)
        m_unsentCreates.remove(sent.rowID);
    PushBody body{deviceId(), plan.mutations};
    const QPointer<TevraServerSyncProvider> alive(this);
    const PushResponse response = co_await api.push(std::move(body));
    // Results of a pass whose store is gone stay unapplied: the rows go out again and the server
    // answers the repeat.
    if (!alive || !isCurrent(scope))
        co_return;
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
