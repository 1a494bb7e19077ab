/*
 * Answers the account, feed and push requests of a sync client from records held in memory, and
 * compares them with a local store at the end of a test. A request passes through `handle`, which
 * applies queued faults and the token check, then goes to `me`, `changes` or `push`; `push` gives
 * each mutation to `apply` unless an override answers it. Changes from pushes and from simulated
 * other devices both end in `store`, which draws on one revision counter, so the feed can order
 * them all. `differences`, `danglingReferences` and `dirtyRows` read the outcome, so call them
 * once syncing has settled.
 */
#include "FakeSyncServer.h"

#include "AwaitTask.h"
#include "model/StoredBreak.h"
#include "model/StoredClient.h"
#include "model/StoredDayOff.h"
#include "model/StoredEntry.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "model/StoredTevraSentChange.h"
#include "model/StoredTevraSyncRecord.h"
#include "model/SyncConfig.h"
#include "platform/store/StoreContext.h"
#include "text/UuidText.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <vector>

namespace {

const QStringList endpoints = {QStringLiteral("v1/me"), QStringLiteral("v1/sync/changes"),
                               QStringLiteral("v1/sync/push")};
// Pairs each record kind with its array name in the feed. The list also decides which kinds
// `apply` accepts and which ones `differences` compares, so a new kind needs a row here as well as
// a branch in `localRecords`.
const QList<QPair<QString, QString>> feedArrays = {
    {QStringLiteral("client"), QStringLiteral("clients")}, {QStringLiteral("project"), QStringLiteral("projects")},
    {QStringLiteral("task"), QStringLiteral("tasks")},     {QStringLiteral("entry"), QStringLiteral("entries")},
    {QStringLiteral("break"), QStringLiteral("breaks")},   {QStringLiteral("dayOff"), QStringLiteral("daysOff")}};

FakeHttpServer::Reply jsonReply(int status, const QJsonObject &body)
{
    return FakeHttpServer::Reply::json(status, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

QString nowText()
{
    // Whole seconds in UTC: two changes within one second get the same text, so only the revision
    // tells their order.
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'"));
}

// The tombstone of a record the server never held: the id and what the feed requires of the kind.
QJsonObject unheldTombstone(const QString &kind, const QString &id)
{
    // The local calendar date, unlike the UTC instants of `nowText`.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (kind == QLatin1String("client") || kind == QLatin1String("task"))
        return {{"id", id}, {"name", ""}};
    if (kind == QLatin1String("project"))
        return {{"id", id}, {"name", ""}, {"isActive", false}};
    if (kind == QLatin1String("entry"))
        return {{"id", id}, {"spentDate", today}, {"isRunning", false}, {"seconds", 0}};
    if (kind == QLatin1String("break"))
        return {{"id", id}, {"spentDate", today}};
    return {{"id", id}, {"date", today}};
}

// The fake's own reading of local records, independent of the client's push code.
QJsonValue idText(const QUuid &id)
{
    // `QUuid` prints lower case, while records are matched by exact text. Without the
    // upper-casing, a local record would look missing on both sides in `differences`.
    return id.toString(QUuid::WithoutBraces).toUpper();
}
// An absent reference becomes an explicit null, not a missing key. `differences` reads a key the
// server lacks as undefined, which is unequal to null, so a push that leaves the field out is
// reported.
template <typename T>
QJsonValue idOrNull(const std::shared_ptr<T> &record)
{
    return record ? idText(record->id()) : QJsonValue(QJsonValue::Null);
}
QJsonValue textOrNull(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}
QJsonValue instantOrNull(const std::optional<QDateTime> &instant)
{
    return instant ? QJsonValue(instant->toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'")))
                   : QJsonValue(QJsonValue::Null);
}

} // namespace

QMap<QString, QJsonObject> FakeSyncServer::localRecords(StoreContext &context, const QString &kind)
{
    // Keyed by the "id" in the fields themselves. An unknown kind matches no branch and gives an
    // empty map. The keys written below are exactly the ones `differences` checks, so a field left
    // out here is never compared.
    QMap<QString, QJsonObject> records;
    const auto put = [&records](const QJsonObject &fields) { records.insert(fields.value("id").toString(), fields); };
    if (kind == QLatin1String("client")) {
        for (const auto &client : context.fetch<StoredClient>())
            put({{"id", idText(client->id())}, {"name", client->name()}, {"code", textOrNull(client->code())}});
    } else if (kind == QLatin1String("project")) {
        for (const auto &project : context.fetch<StoredProject>())
            put({{"id", idText(project->id())},
                 {"clientId", idOrNull(project->client())},
                 {"name", project->name()},
                 {"code", textOrNull(project->code())},
                 {"colorHex", textOrNull(project->colorHex())},
                 {"isActive", project->isActive()}});
    } else if (kind == QLatin1String("task")) {
        for (const auto &task : context.fetch<StoredTask>())
            put({{"id", idText(task->id())}, {"projectId", idOrNull(task->project())}, {"name", task->name()}});
    } else if (kind == QLatin1String("entry")) {
        for (const auto &entry : context.fetch<StoredEntry>()) {
            // An entry runs when it has a start but no duration; a duration of 0 counts as
            // finished. The end is derived: a start at 09:00:00 with 5400 seconds ends at
            // 10:30:00. With a duration but no start, `endedAt` is null and `seconds` still
            // carries the duration.
            const bool running = entry->startedAt() && !entry->durationSeconds();
            const std::optional<QDateTime> end =
                entry->startedAt() && entry->durationSeconds()
                    ? std::optional(entry->startedAt()->addSecs(*entry->durationSeconds()))
                    : std::nullopt;
            put({{"id", idText(entry->id())},
                 {"projectId", idOrNull(entry->project())},
                 {"taskId", idOrNull(entry->task())},
                 {"spentDate", entry->spentDate()},
                 {"startedAt", instantOrNull(entry->startedAt())},
                 {"endedAt", instantOrNull(end)},
                 {"isRunning", running},
                 {"seconds", entry->durationSeconds().value_or(0)},
                 {"notes", textOrNull(entry->notes())},
                 {"fromHome", entry->fromHome()}});
        }
    } else if (kind == QLatin1String("break")) {
        for (const auto &item : context.fetch<StoredBreak>())
            put({{"id", idText(item->id())},
                 {"spentDate", item->spentDate()},
                 {"startedAt", instantOrNull(item->startedAt())},
                 {"endedAt", instantOrNull(item->endedAt())},
                 {"notes", textOrNull(item->notes())},
                 {"kind", item->kindRaw()}});
    } else if (kind == QLatin1String("dayOff")) {
        for (const auto &dayOff : context.fetch<StoredDayOff>()) {
            // Null and 0 stay distinct here: a day off without a stored number of seconds is sent
            // as null.
            const auto seconds = dayOff->secondsOff();
            put({{"id", idText(dayOff->id())},
                 {"date", dayOff->date()},
                 {"secondsOff", seconds ? QJsonValue(*seconds) : QJsonValue(QJsonValue::Null)}});
        }
    }
    return records;
}

FakeSyncServer::FakeSyncServer(QObject *parent) : QObject(parent)
{
    // The "/api/" prefix must agree with `baseURL` and `requestsTo`. Only the push is a POST. Each
    // handler captures its endpoint by value, because the loop variable is gone by the time a
    // request arrives.
    for (const QString &endpoint : endpoints) {
        const QByteArray method = endpoint == QLatin1String("v1/sync/push") ? "POST" : "GET";
        m_http.onRequest(
            method, QStringLiteral("/api/") + endpoint,
            [this, endpoint](const FakeHttpServer::Request &request) { return handle(endpoint, request); });
    }
}

QList<FakeHttpServer::Request> FakeSyncServer::requestsTo(const QString &endpoint) const
{
    return m_http.requestsTo(QStringLiteral("/api/") + endpoint);
}

// ---- Faults ----

void FakeSyncServer::scriptNext(const QString &endpoint, const FakeHttpServer::Reply &reply, int count)
{
    // Replies, delays and holds share one queue per endpoint and are used first in, first out: one
    // scripted 500 followed by one delay fails the first request and slows the second. A count of
    // 0 queues nothing.
    for (int i = 0; i < count; ++i)
        m_scripted[endpoint].append({reply, false});
}

void FakeSyncServer::delayNext(const QString &endpoint, int delayMs, int count)
{
    // The empty 200 only carries the delay; `delayOnly` makes `handle` build the real answer and
    // take nothing but the timing from this one.
    for (int i = 0; i < count; ++i)
        m_scripted[endpoint].append({FakeHttpServer::Reply::empty(200).withDelay(delayMs), true});
}

void FakeSyncServer::holdNext(const QString &endpoint)
{
    m_scripted[endpoint].append({FakeHttpServer::Reply::empty(200).held(), true});
}

void FakeSyncServer::overrideResult(const QString &clientMutationId, const std::optional<QJsonObject> &result)
{
    // A second override for the same mutation id replaces the first.
    m_overrides.insert(clientMutationId, result);
}

void FakeSyncServer::clearFaults()
{
    // Records, revisions, the replay memory and the list of refused references stay, as do the
    // public switches. Replies already held also remain held until `releaseHeld`.
    m_scripted.clear();
    m_overrides.clear();
    m_applyThenHang = 0;
    m_applyThenLoseAnswer = 0;
    m_applyThenReply.clear();
    m_lostPushBody.reset();
}

// ---- Requests ----

FakeHttpServer::Reply FakeSyncServer::handle(const QString &endpoint, const FakeHttpServer::Request &request)
{
    // The network stack sends a request again once by itself when its connection drops before any
    // answer; the answer of the push it repeats stays lost.
    const bool repeatsLostPush =
        m_lostPushBody && endpoint == QLatin1String("v1/sync/push") && request.body == *m_lostPushBody;
    // Cleared by whatever request comes next, so at most one repeat is dropped. A third identical
    // push is handled normally and, with `replay` on, gets the earlier results.
    m_lostPushBody.reset();
    if (repeatsLostPush)
        return FakeHttpServer::Reply::drop();
    std::optional<Scripted> scripted;
    if (auto queued = m_scripted.find(endpoint); queued != m_scripted.end() && !queued->isEmpty())
        scripted = queued->takeFirst();
    // A scripted reply ends the request here: no token is checked and no mutation is applied. The
    // queue entry has been taken already, so even a delay spent on an unauthorized request is used
    // up.
    if (scripted && !scripted->delayOnly)
        return scripted->reply;

    FakeHttpServer::Reply reply;
    if (request.header("Authorization") != "Bearer " + token.toUtf8())
        reply = jsonReply(401, {{"error", "unauthorized"}});
    else if (endpoint == QLatin1String("v1/me"))
        reply = me();
    else if (endpoint == QLatin1String("v1/sync/changes"))
        reply = changes(request);
    else
        reply = push(request);
    // The request has been fully handled by now, so a delayed or held push has already changed the
    // records; only its answer waits.
    if (!scripted)
        return reply;
    return scripted->reply.behaviour == FakeHttpServer::Behaviour::hold ? reply.held()
                                                                        : reply.withDelay(scripted->reply.delayMs);
}

FakeHttpServer::Reply FakeSyncServer::me() const
{
    // Read from the public members on each request, so a test can change the role or the
    // permissions between two calls.
    return jsonReply(
        200, {{"user", QJsonObject{{"id", 42}, {"name", userName}, {"email", "fay@example.test"}}},
              {"organization", QJsonObject{{"id", orgID}, {"name", orgName}}},
              {"role", role},
              {"permissions",
               QJsonObject{{"editClients", editClients}, {"editProjects", editProjects}, {"editTasks", editTasks}}}});
}

FakeHttpServer::Reply FakeSyncServer::changes(const FakeHttpServer::Request &request) const
{
    // No cursor means revision 0, which is the whole feed. Otherwise the cursor is Base64 of
    // "rev:" and a number, and `mid(4)` skips that prefix: "rev:12" asks for everything above 12.
    // Text without a valid number there gets a 400.
    qint64 since = 0;
    const QString cursor = request.query.queryItemValue(QStringLiteral("since"), QUrl::FullyDecoded);
    if (!cursor.isEmpty()) {
        bool ok = false;
        since = QString::fromUtf8(QByteArray::fromBase64(cursor.toUtf8())).mid(4).toLongLong(&ok);
        if (!ok)
            return jsonReply(400, {{"error", "bad cursor"}});
    }
    // Only the page's records get a body: a feed of thousands is asked for many pages.
    struct Change {
        qint64 rev;
        const QString *kind;
        const ServerRecord *stored;
    };
    // Holds pointers into `m_records` rather than copies, which is valid because nothing changes
    // the map before the page is built.
    std::vector<Change> above;
    for (auto kind = m_records.cbegin(); kind != m_records.cend(); ++kind) {
        for (const ServerRecord &stored : *kind) {
            if (stored.rev > since)
                above.push_back({stored.rev, &kind.key(), &stored});
        }
    }
    // At least one record per page, even with `pageSize` at 0 or below, so a client that follows
    // the cursors moves forward. Only the page's share is sorted; the rest stays in no particular
    // order.
    const auto count = qsizetype(std::min(above.size(), size_t(std::max(pageSize, 1))));
    std::partial_sort(above.begin(), above.begin() + count, above.end(),
                      [](const Change &a, const Change &b) { return a.rev < b.rev; });
    QHash<QString, QJsonArray> arrays;
    // Starts at `since`, so an empty page returns the same position. With revisions 3, 5 and 9, a
    // cursor at 3 and a page size of 1, the page holds 5, the next cursor is "rev:5" and `hasMore`
    // is true.
    qint64 last = since;
    for (qsizetype i = 0; i < count; ++i) {
        const ServerRecord &stored = *above[size_t(i)].stored;
        QJsonObject body = stored.fields;
        body.insert("rev", stored.rev);
        body.insert("createdAt", stored.createdAt);
        body.insert("updatedAt", stored.updatedAt);
        if (stored.deleted)
            body.insert("deletedAt", stored.updatedAt);
        arrays[*above[size_t(i)].kind].append(body);
        last = stored.rev;
    }
    QJsonObject page;
    // Every array is present, empty if the page has nothing of that kind. Records are in revision
    // order within an array, but the order across kinds can be seen only from each record's "rev".
    for (const auto &[kind, key] : feedArrays)
        page.insert(key, arrays.value(kind));
    // `repeatCursor` has no effect on the first request, which brings no cursor to repeat.
    const QString next = QString::fromLatin1(QStringLiteral("rev:%1").arg(last).toUtf8().toBase64());
    page.insert("cursor", repeatCursor && !cursor.isEmpty() ? cursor : next);
    page.insert("hasMore", count < qsizetype(above.size()));
    return jsonReply(200, page);
}

FakeHttpServer::Reply FakeSyncServer::push(const FakeHttpServer::Request &request)
{
    QJsonParseError error{};
    const QJsonObject body = QJsonDocument::fromJson(request.body, &error).object();
    // A malformed body is refused before any mutation is looked at, so it uses up neither
    // overrides nor the apply-then faults below.
    if (error.error != QJsonParseError::NoError || !body.value("deviceId").isString()
        || !body.value("mutations").isArray())
        return jsonReply(400, {{"error", "bad push body"}});
    const QString deviceId = body.value("deviceId").toString();
    QJsonArray results;
    for (const QJsonValue &value : body.value("mutations").toArray()) {
        const QJsonObject mutation = value.toObject();
        const QString clientMutationId = mutation.value("clientMutationId").toString();
        // An overridden mutation never reaches `apply`: its record and the revision counter stay
        // as they are. The override is copied before the erase, which invalidates the iterator,
        // and works once.
        if (auto overridden = m_overrides.find(clientMutationId); overridden != m_overrides.end()) {
            const std::optional<QJsonObject> result = *overridden;
            m_overrides.erase(overridden);
            if (result) {
                QJsonObject answer = *result;
                if (!answer.contains("clientMutationId"))
                    answer.insert("clientMutationId", clientMutationId);
                results.append(answer);
            }
            continue;
        }
        results.append(apply(deviceId, mutation));
    }
    // These faults come after the loop, so the mutations have been applied whatever the client
    // gets to see. One push uses up one fault, in the order hang, replacement reply, lost answer,
    // even if they were queued in another order.
    if (m_applyThenHang > 0) {
        --m_applyThenHang;
        return FakeHttpServer::Reply::hang();
    }
    if (!m_applyThenReply.isEmpty())
        return m_applyThenReply.takeFirst();
    if (m_applyThenLoseAnswer > 0) {
        --m_applyThenLoseAnswer;
        // Kept so that `handle` recognizes an automatic repeat of this very push and drops it too;
        // otherwise the repeat would deliver the answer that is meant to be lost.
        m_lostPushBody = request.body;
        return FakeHttpServer::Reply::drop();
    }
    return jsonReply(200, {{"results", results}});
}

QJsonObject FakeSyncServer::remoteEntry(const QString &notes, const QUuid &id)
{
    return {{"id", uuidUpper(id)},
            {"projectId", QJsonValue::Null},
            {"taskId", QJsonValue::Null},
            {"spentDate", "2025-03-03"},
            {"startedAt", QJsonValue::Null},
            {"endedAt", QJsonValue::Null},
            {"isRunning", false},
            {"seconds", 600},
            {"notes", notes},
            {"fromHome", false}};
}

// Checks one mutation and applies it if nothing objects. The order decides which message a client
// gets: shape, replay, revision, missing record, references. A rejected mutation changes no record
// and takes no revision.
QJsonObject FakeSyncServer::apply(const QString &deviceId, const QJsonObject &mutation)
{
    const QString clientMutationId = mutation.value("clientMutationId").toString();
    const QString kind = mutation.value("type").toString();
    const bool isDeletion = mutation.value("op").toString() == QLatin1String("delete");
    const QString id =
        isDeletion ? mutation.value("id").toString() : mutation.value("data").toObject().value("id").toString();
    const auto rejected = [&](const QString &message) {
        return QJsonObject{{"clientMutationId", clientMutationId}, {"status", "rejected"}, {"message", message}};
    };
    const bool knownKind =
        std::any_of(feedArrays.begin(), feedArrays.end(), [&kind](const auto &pair) { return pair.first == kind; });
    if (!knownKind || id.isEmpty() || (!isDeletion && !mutation.value("data").isObject()))
        return rejected(QStringLiteral("malformed mutation"));

    const QString replayKey = deviceId + QLatin1Char('|') + kind + QLatin1Char('|') + id;
    // Must come before the revision check. An upsert with `baseRev` 0 applied as revision 1 would,
    // when sent again, still say 0 against a current 1 and be rejected as a conflict. The whole
    // mutation is compared, so a new mutation id is no replay, and the earlier result comes back
    // even if the record has changed since.
    if (replay) {
        if (const auto last = m_lastApplied.constFind(replayKey);
            last != m_lastApplied.cend() && last->mutation == mutation)
            return last->result;
    }
    const auto stored = record(kind, id);
    const qint64 current = stored ? stored->rev : 0;
    // A tombstone counts with its own revision: to bring back a record deleted at revision 7, the
    // upsert must say 7, not 0.
    if (mutation.value("baseRev").toInteger(0) != current)
        return rejected(QStringLiteral("conflict"));

    // Reached only with a `baseRev` of 0 or none; deleting an unheld record with `baseRev` 3 has
    // already failed as a conflict.
    if (isDeletion && !stored && notFoundForUnheldDeletions)
        return rejected(QStringLiteral("not found"));
    if (!isDeletion
        && refuseDanglingReferences
        // With cascading deletions a reference to a deleted record is cleared below, not refused.
        && !unheldReferences(kind, mutation.value("data").toObject(),
                             !cascadeDeletions || kind == QLatin1String("task"))
                .isEmpty()) {
        m_refusedReferences.append(clientMutationId);
        return rejected(QStringLiteral("unknown reference"));
    }

    // A tombstone keeps the last fields the server held, since a deletion brings only an id.
    QJsonObject fields = !isDeletion ? mutation.value("data").toObject()
                         : stored    ? stored->fields
                                     : unheldTombstone(kind, id);
    if (!isDeletion && cascadeDeletions)
        clearDeletedReferences(kind, fields);
    // The record is stored before the cascade, so its revision is lower than those of the changes
    // it causes, and the feed lists the deletion first. The result names only the record's own
    // revision.
    const qint64 rev = store(kind, id, fields, isDeletion);
    if (isDeletion)
        cascade(kind, id);
    const QJsonObject result{{"clientMutationId", clientMutationId},
                             {"status", "applied"},
                             {"id", id},
                             {"rev", rev},
                             {"updatedAt", m_records[kind][id].updatedAt}};
    // Replaces the previous entry, so only the last applied mutation per device and record can be
    // replayed. Rejections are not remembered and are judged afresh when sent again.
    m_lastApplied.insert(replayKey, {mutation, result});
    return result;
}

// The one place that hands out revisions; every change to a record must go through it, or the feed
// would not show it. The fields replace the old ones whole, without merging. `createdAt` is set
// once and survives deletion and revival.
qint64 FakeSyncServer::store(const QString &kind, const QString &id, const QJsonObject &fields, bool deleted)
{
    ServerRecord &stored = m_records[kind][id];
    stored.fields = fields;
    stored.rev = ++m_revision;
    stored.deleted = deleted;
    stored.updatedAt = nowText();
    if (stored.createdAt.isEmpty())
        stored.createdAt = stored.updatedAt;
    return stored.rev;
}

// ---- Other devices and state ----

void FakeSyncServer::pairProfile(const QUuid &profileID) const
{
    const SyncConfig config{profileID};
    config.setBaseURL(baseURL());
    // Full rights are stored whatever `editClients` and its siblings say; those only shape the
    // answer of "v1/me".
    config.setCanEditClients(true);
    config.setCanEditProjects(true);
    config.setCanEditTasks(true);
    awaitTask(config.setToken(token));
}

qint64 FakeSyncServer::serverUpsert(const QString &kind, QJsonObject fields)
{
    // Goes straight to `store`, without the revision and reference checks of a push. A client that
    // still holds the older revision therefore gets a conflict on its next push of this record.
    const QString id = fields.value("id").toString();
    Q_ASSERT(!id.isEmpty());
    return store(kind, id, fields, false);
}

qint64 FakeSyncServer::serverDelete(const QString &kind, const QString &id)
{
    const auto stored = record(kind, id);
    // Deleting a tombstone again still takes a new revision. The returned one belongs to the
    // record itself; with cascading, `revision()` may be higher afterwards.
    const qint64 rev = store(kind, id, stored ? stored->fields : unheldTombstone(kind, id), true);
    cascade(kind, id);
    return rev;
}

void FakeSyncServer::cascade(const QString &kind, const QString &id)
{
    if (!cascadeDeletions)
        return;
    // The reference field is built from the kind, "project" giving "projectId". Suppose the
    // counter is at 5 and a project with one task is deleted, an entry naming both. The project's
    // tombstone gets 6, the entry loses its project at 7, the task is deleted at 8, and the nested
    // call clears the entry's task at 9.
    const QString field = kind + QStringLiteral("Id");
    for (auto other = m_records.begin(); other != m_records.end(); ++other) {
        for (auto stored = other->begin(); stored != other->end(); ++stored) {
            if (stored->deleted || stored->fields.value(field).toString() != id)
                continue;
            const QString otherID = stored.key();
            if (kind == QLatin1String("project") && other.key() == QLatin1String("task")) {
                // `store` writes only to keys that exist already, here and in the nested call, so
                // the iterators of both loops stay valid.
                store(QStringLiteral("task"), otherID, stored->fields, true);
                cascade(QStringLiteral("task"), otherID);
            } else {
                QJsonObject cleared = stored->fields;
                cleared.insert(field, QJsonValue::Null);
                store(other.key(), otherID, cleared, false);
            }
        }
    }
}

std::optional<FakeSyncServer::ServerRecord> FakeSyncServer::record(const QString &kind, const QString &id) const
{
    // `constFind` keeps a lookup from creating an empty kind or record. The result is a copy,
    // tombstones included, and does not follow later changes.
    const auto records = m_records.constFind(kind);
    if (records == m_records.cend())
        return std::nullopt;
    const auto found = records->constFind(id);
    return found == records->cend() ? std::nullopt : std::optional(*found);
}

int FakeSyncServer::recordCount(const QString &kind) const
{
    int count = 0;
    for (const ServerRecord &stored : m_records.value(kind))
        count += stored.deleted ? 0 : 1;
    return count;
}

QStringList FakeSyncServer::unheldReferences(const QString &kind, const QJsonObject &fields, bool deletedCounts) const
{
    static const QList<QPair<QString, QString>> referenceFields = {
        {QStringLiteral("clientId"), QStringLiteral("client")},
        {QStringLiteral("projectId"), QStringLiteral("project")},
        {QStringLiteral("taskId"), QStringLiteral("task")}};
    QStringList unheld;
    for (const auto &[name, targetKind] : referenceFields) {
        // A kind's own id field is no reference.
        if (targetKind == kind || !fields.value(name).isString())
            continue;
        // Null and missing references were skipped above. With a deleted project "A", an entry's
        // `projectId` "A" is listed if `deletedCounts` is true and passes if it is false; an id
        // never held is listed either way.
        const QString target = fields.value(name).toString();
        const auto held = record(targetKind, target);
        if (!held || (held->deleted && deletedCounts))
            unheld << QStringLiteral("%1 names %2").arg(name, target);
    }
    return unheld;
}

void FakeSyncServer::clearDeletedReferences(const QString &kind, QJsonObject &fields) const
{
    for (const QString &targetKind : {QStringLiteral("client"), QStringLiteral("project"), QStringLiteral("task")}) {
        const QString name = targetKind + QStringLiteral("Id");
        // A task lives in its project: one naming a deleted project is refused, never cleared.
        if (targetKind == kind || !fields.value(name).isString() || kind == QLatin1String("task"))
            continue;
        // Only references to tombstones are cleared. One to a record never held stays, and shows
        // up in `danglingReferences`.
        if (const auto held = record(targetKind, fields.value(name).toString()); held && held->deleted)
            fields.insert(name, QJsonValue::Null);
    }
}

QStringList FakeSyncServer::danglingReferences() const
{
    QStringList found;
    for (auto kind = m_records.cbegin(); kind != m_records.cend(); ++kind) {
        for (auto stored = kind->cbegin(); stored != kind->cend(); ++stored) {
            if (stored->deleted)
                continue;
            for (const QString &reference : unheldReferences(kind.key(), stored->fields, true))
                found << QStringLiteral("%1 %2: %3, which the server does not hold")
                             .arg(kind.key(), stored.key(), reference);
        }
    }
    return found;
}

QStringList FakeSyncServer::differences(StoreContext &context) const
{
    QStringList found;
    for (const auto &[kind, array] : feedArrays) {
        const QMap<QString, QJsonObject> local = localRecords(context, kind);
        // Tombstones are left out, so a record deleted on the server but still held locally is
        // reported as missing on the server.
        QMap<QString, QJsonObject> remote;
        for (auto stored = m_records.value(kind).cbegin(); stored != m_records.value(kind).cend(); ++stored) {
            if (!stored->deleted)
                remote.insert(stored.key(), stored->fields);
        }
        for (auto it = local.cbegin(); it != local.cend(); ++it) {
            if (!remote.contains(it.key())) {
                found << QStringLiteral("%1 %2: missing on the server").arg(kind, it.key());
                continue;
            }
            const QJsonObject &server = remote.value(it.key());
            // Walks the local fields only; extra fields on the server raise no difference. Values
            // are wrapped in an array because a JSON document needs an array or object at its top,
            // so 600 is printed as [600].
            for (auto field = it->begin(); field != it->end(); ++field) {
                if (server.value(field.key()) != field.value())
                    found << QStringLiteral("%1 %2: %3 is %4 locally, %5 on the server")
                                 .arg(kind, it.key(), field.key(),
                                      QString::fromUtf8(
                                          QJsonDocument(QJsonArray{field.value()}).toJson(QJsonDocument::Compact)),
                                      QString::fromUtf8(QJsonDocument(QJsonArray{server.value(field.key())})
                                                            .toJson(QJsonDocument::Compact)));
            }
        }
        for (auto it = remote.cbegin(); it != remote.cend(); ++it) {
            if (!local.contains(it.key()))
                found << QStringLiteral("%1 %2: missing locally").arg(kind, it.key());
        }
    }
    return found;
}

QStringList FakeSyncServer::dirtyRows(StoreContext &context)
{
    // A row counts as dirty by its own flag or because a sent change with the same id still
    // exists. With no sent changes the second condition is `never()`, leaving the flag alone to
    // decide.
    QStringList unanswered;
    for (const auto &sent : context.fetch<StoredTevraSentChange>())
        unanswered << sent->id();
    QStringList rows;
    for (const auto &row : context.fetch<StoredTevraSyncRecord>(FetchDescriptor(
             field("isDirty") == true || (unanswered.isEmpty() ? Predicate::never() : field("id").in(unanswered)))))
        rows << row->kindRaw() + QLatin1Char(':') + row->localID().toString(QUuid::WithoutBraces);
    // The fetch asks for no order, so sorting makes the list comparable in a test. The ids are
    // lower case here, unlike those of `localRecords`.
    rows.sort();
    return rows;
}
