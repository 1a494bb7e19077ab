#pragma once

#include "FakeHttpServer.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <optional>

class StoreContext;

// A stateful own sync server on FakeHttpServer: "v1/me", "v1/sync/changes" and "v1/sync/push" in
// the client's wire format, reached through the production request path over loopback.
//
// What the protocol leaves open, this fake fixes:
// - One revision counter for the whole server. An upsert or deletion whose `baseRev` (absent = 0)
//   equals the record's revision (0 when the server never had it; a tombstone keeps its revision)
//   is applied with the next revision and an `updatedAt`; anything else is rejected with the
//   message "conflict".
// - A deletion of a record the server never held leaves a tombstone with the kind's required feed
//   fields, or, with `notFoundForUnheldDeletions`, is rejected with the message "not found".
// - Replay (on by default): a device that sends again exactly the mutation it last had applied to
//   a record gets the earlier result again, as a server that deduplicates retries would answer.
// - The feed lists live and deleted records above the cursor's revision in revision order, in
//   pages of `pageSize`; the cursor is opaque text.
// - Requests without the bearer token answer 401.
// - With `cascadeDeletions`, a deletion takes a project's tasks with it and clears the references
//   to the deleted record, each such change a revision of its own, as a server with foreign keys;
//   an upsert naming a deleted record is stored with that reference cleared (a task naming a
//   deleted project is refused with `refuseDanglingReferences`).
// - With `refuseDanglingReferences`, an upsert naming a client, project or task the server holds
//   no live record of is rejected with the message "unknown reference".
//
//     FakeSyncServer server;
//     SyncConfig{profile}.setBaseURL(server.baseURL());
//     … run the provider …
//     QCOMPARE(server.differences(context), QStringList());
class FakeSyncServer : public QObject
{
    Q_OBJECT

public:
    struct ServerRecord {
        QJsonObject fields; // the record's data as pushed (the "id" included)
        qint64 rev = 0;
        bool deleted = false;
        // When the server first held it, as the feed says.
        QString createdAt;
        QString updatedAt;
    };

    explicit FakeSyncServer(QObject *parent = nullptr);

    QUrl baseURL() const { return m_http.url(QStringLiteral("/api")); }
    FakeHttpServer &http() { return m_http; }
    // The requests to an endpoint path such as "v1/sync/push".
    QList<FakeHttpServer::Request> requestsTo(const QString &endpoint) const;

    QString token = QStringLiteral("fake-server-token");
    bool replay = true;
    bool notFoundForUnheldDeletions = false;
    bool refuseDanglingReferences = false;
    bool cascadeDeletions = false;
    int pageSize = 100;
    // The feed answers every page with the cursor it was asked for.
    bool repeatCursor = false;
    QString orgID = QStringLiteral("org-1");
    QString orgName = QStringLiteral("Fake Org");
    QString role = QStringLiteral("member");
    QString userName = QStringLiteral("Fay Ker");
    bool editClients = true;
    bool editProjects = true;
    bool editTasks = true;

    // Stores this server as the profile's connection (address, token, full edit rights), as
    // connecting does. Returns once the token is in the credential cache.
    void pairProfile(const QUuid &profileID) const;

    // ---- Other devices ----
    // An entry of another device in the full wire form (a duration of ten minutes on 3 March 2025),
    // so `differences` compares every field.
    static QJsonObject remoteEntry(const QString &notes, const QUuid &id = QUuid::createUuid());
    // `fields` must hold "id". Returns the new revision.
    qint64 serverUpsert(const QString &kind, QJsonObject fields);
    qint64 serverDelete(const QString &kind, const QString &id);

    // ---- Faults, each consumed by the requests it answers ----
    // The next `count` requests to the endpoint get this reply instead of the real answer (a status
    // with body and headers, malformed JSON, a hang, a dropped connection).
    void scriptNext(const QString &endpoint, const FakeHttpServer::Reply &reply, int count = 1);
    // The next `count` requests to the endpoint get their real answer after `delayMs`.
    void delayNext(const QString &endpoint, int delayMs, int count = 1);
    // The next request to the endpoint gets its real answer only once `releaseHeld` is called.
    void holdNext(const QString &endpoint);
    void releaseHeld() { m_http.releaseHeld(); }
    void takeArrivedRequests() { m_http.takeArrivedRequests(); }
    // The next push is applied and its answer lost: the connection drops at once, so the client
    // sees it unanswered without waiting for its timeout.
    void applyThenLoseAnswerNext() { ++m_applyThenLoseAnswer; }
    // The next push is applied and then never answered: the client waits for its timeout.
    void applyThenHangNext() { ++m_applyThenHang; }
    // The next push is applied and answered with `reply` instead of its results, as a gateway in
    // front of the server answers when the server's own answer came too late or broke off.
    void applyThenReplyNext(const FakeHttpServer::Reply &reply) { m_applyThenReply.append(reply); }
    // The next push answers this result for the mutation instead of applying it; none leaves the
    // mutation without a result. "clientMutationId" is filled in unless the object has one.
    void overrideResult(const QString &clientMutationId, const std::optional<QJsonObject> &result);

    // Drops every queued fault, answer override, apply-then-hang, apply-then-reply and lost answer.
    void clearFaults();

    // ---- State ----
    std::optional<ServerRecord> record(const QString &kind, const QString &id) const;
    int recordCount(const QString &kind) const;
    // "<kind> <id>: <field> names <target>, which the server does not hold" for every live record
    // whose reference names no live record; empty when every reference holds.
    QStringList danglingReferences() const;
    // The client mutation ids of the upserts refused for a dangling reference, in arrival order.
    QStringList refusedReferences() const { return m_refusedReferences; }
    qint64 revision() const { return m_revision; }

    // ---- End of a test ----
    // Every difference between the server's live records and the context's saved and unsaved
    // records of the six kinds, in the push's data form computed here; empty when they agree.
    QStringList differences(StoreContext &context) const;
    // The context's saved and unsaved records of a kind in the push's data form, computed here, by
    // upper-case id.
    static QMap<QString, QJsonObject> localRecords(StoreContext &context, const QString &kind);
    // "kind:<id>" of every bookkeeping row with a change still to send or still unanswered.
    static QStringList dirtyRows(StoreContext &context);

private:
    struct Applied {
        QJsonObject mutation;
        QJsonObject result;
    };
    struct Scripted {
        FakeHttpServer::Reply reply;
        bool delayOnly = false;
    };

    FakeHttpServer::Reply handle(const QString &endpoint, const FakeHttpServer::Request &request);
    FakeHttpServer::Reply me() const;
    FakeHttpServer::Reply changes(const FakeHttpServer::Request &request) const;
    FakeHttpServer::Reply push(const FakeHttpServer::Request &request);
    QJsonObject apply(const QString &deviceId, const QJsonObject &mutation);
    qint64 store(const QString &kind, const QString &id, const QJsonObject &fields, bool deleted);
    void cascade(const QString &kind, const QString &id);
    void clearDeletedReferences(const QString &kind, QJsonObject &fields) const;
    // The "<field> names <target>" texts of the record's references to records the server never
    // held, and, when `deletedCounts`, to deleted ones.
    QStringList unheldReferences(const QString &kind, const QJsonObject &fields, bool deletedCounts) const;

    FakeHttpServer m_http;
    QMap<QString, QMap<QString, ServerRecord>> m_records; // kind → id → record
    qint64 m_revision = 0;
    QHash<QString, Applied> m_lastApplied; // "device|kind|id"
    QHash<QString, QList<Scripted>> m_scripted;
    QHash<QString, std::optional<QJsonObject>> m_overrides;
    int m_applyThenHang = 0;
    int m_applyThenLoseAnswer = 0;
    QList<FakeHttpServer::Reply> m_applyThenReply;
    // The body of the push whose answer was just lost, while the network stack may still repeat it.
    std::optional<QByteArray> m_lostPushBody;
    QStringList m_refusedReferences;
};
