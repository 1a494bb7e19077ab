/*
 * Drives the sync provider against a fake server and checks the push half of a run: what goes out,
 * in which form and order, and what each answer does to the bookkeeping rows. A test puts records
 * or rows into the store, scripts the server's next answers, runs the sync, then compares the
 * rows, the provider's status and the server's records. Scripts have to be in place before the run
 * starts, and edits meant to overlap a request wait until the server has seen it. Later tests
 * cover changes whose revision is unknown because an answer was lost, and how push and pull then
 * interleave.
 */
#include "FailingFileSync.h"
#include "LogCapture.h"
#include "ServerSyncScene.h"
#include "TestRegistry.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"
#include "platform/store/Predicate.h"
#include "text/UuidText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// Lets the reply type travel through QTest::addColumn and QFETCH. The macro specializes a Qt
// template, so it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(FakeHttpServer::Reply)

namespace {

// Pushes are numbered from 0 over the server's whole life, not per run: a test that synced before
// passes the number of pushes counted ahead of its own run.
QJsonArray sentMutations(const FakeSyncServer &server, qsizetype push = 0)
{
    // A body that is no JSON object with a mutations array gives an empty array, so a broken body
    // shows up as a wrong count or a missing mutation.
    return QJsonDocument::fromJson(server.requestsTo("v1/sync/push").at(push).body)
        .object()
        .value("mutations")
        .toArray();
}

// Finds a mutation by its exact, case-sensitive id. With no match it returns an empty object, on
// which a check that a key is absent would pass, so check for something present first.
QJsonObject mutationFor(const QJsonArray &mutations, const QString &clientMutationId)
{
    for (const QJsonValue &value : mutations) {
        if (value.toObject().value("clientMutationId").toString() == clientMutationId)
            return value.toObject();
    }
    return {};
}

// Builds the id an upsert is sent and answered under, the kind, a colon and the UUID in upper
// case. Nothing in it changes between attempts, so a repeated upsert carries the same id.
// Deletions put "delete:" in front.
QString upsertId(const char *kind, const QUuid &id)
{
    return QString::fromLatin1(kind) + QLatin1Char(':') + uuidUpper(id);
}

// A bookkeeping row written straight into the store, as an earlier sync would have left it.
std::shared_ptr<StoredTevraSyncRecord> putRow(ServerSyncScene &s, SyncRecordKind kind, const QUuid &id, qint64 rev,
                                              bool deletion = false)
{
    auto row = StoredTevraSyncRecord::init(s.host.profileID, kind, id, rev, true, deletion);
    // Inserted but not saved: callers save the context themselves before they sync.
    s.context().insert(row);
    return row;
}

// An entry whose create the server applied while its answer was lost: its revision is unknown here.
std::shared_ptr<StoredEntry> entryOfLostAnswer(ServerSyncScene &s, const QString &notes)
{
    const auto entry = s.entry(notes);
    s.save();
    // Applies to the next push as a whole. Whatever else is pending goes out with this entry and
    // loses its answer too, so callers sync their other records first.
    s.server.applyThenLoseAnswerNext();
    s.sync(); // fails when the connection drops
    return entry;
}

// Drops a table underneath the open store, so that later reads of it fail instead of finding no
// rows. QVERIFY leaves just this helper when it fails; the test is marked as failed, but the
// caller goes on.
void breakTable(ServerSyncScene &s, const QString &table)
{
    QVERIFY(QSqlQuery(s.host.store->container().database()).exec(QStringLiteral("DROP TABLE \"%1\"").arg(table)));
}

} // namespace

// Every test builds its own scene, so none depends on another's leftovers. Scenes that may have to
// sit out a hanging request take hangTimeout, to keep that wait short; with patientTimeout a slow
// machine does not turn into a failed run.
class ServerPushTest : public QObject
{
    Q_OBJECT

private slots:
    // With nothing pending the push step makes no request at all, not even an empty one, and the
    // run still ends as connected.
    void noDirtyRowsSendsNothing()
    {
        WaitingServerSyncScene s(ServerSyncScene::patientTimeout);
        s.sync();
        QCOMPARE(s.server.requestsTo("v1/sync/push").size(), 0);
        QCOMPARE(s.provider->status(), localizedText(QStringLiteral("sync.status.connected_to"), {"Tickwell Sync"}));
    }

    // Sends records of all kinds in one push and compares their JSON field by field. Missing keys
    // matter here: QJsonObject::value gives Undefined for them, which is not equal to Null, so the
    // comparisons with Null also prove that the key is sent.
    void mutationsCarryTheWireForm()
    {
        WaitingServerSyncScene s(ServerSyncScene::patientTimeout);
        const auto client = s.client(QStringLiteral("Acme"));
        const auto project = s.project(QStringLiteral("Site"));
        const auto task = s.insert(StoredTask::init(QUuid::createUuid(), QStringLiteral("Build"), project));
        // In UTC, so the expected text does not depend on the machine's time zone: 8:15 here has
        // to come out as 08:15:00Z below.
        const QDateTime start(QDate(2025, 3, 1), QTime(8, 15), Qt::UTC);
        const auto running = s.insert(StoredEntry::initRunning(QUuid::createUuid(), "2025-03-01", start));
        const auto hours = s.insert(StoredEntry::initDuration(QUuid::createUuid(), "2025-03-01", 5400));
        const auto wholeDay = s.insert(StoredDayOff::init(QUuid::createUuid(), "2025-03-02", std::nullopt));
        const auto partDay = s.insert(StoredDayOff::init(QUuid::createUuid(), "2025-03-04", 14400));
        const auto lunch = s.insert(StoredBreak::init(QUuid::createUuid(), "2025-03-01", start, start.addSecs(1800),
                                                      std::nullopt, BreakKind::lunch));
        s.save();
        const QUuid gone = QUuid::createUuid();
        // A pending deletion needs no local record: the row alone supplies the id and the
        // revision, 12, which is expected as baseRev below.
        putRow(s, SyncRecordKind::entry, gone, 12, true);
        s.context().save();
        s.sync();

        const QJsonArray mutations = sentMutations(s.server);
        // Eight upserts (client, project, task, two entries, two days off, break) and one
        // deletion.
        QCOMPARE(mutations.size(), 9);
        const QJsonObject clientMutation = mutationFor(mutations, upsertId("client", client->id()));
        QCOMPARE(clientMutation.value("type").toString(), "client");
        QCOMPARE(clientMutation.value("op").toString(), "upsert");
        // This client was never synced, so there is no revision to base the change on, and the key
        // is left out rather than sent as 0. The id of an upsert sits inside data.
        QVERIFY(!clientMutation.contains("baseRev"));
        QVERIFY(!clientMutation.contains("id"));
        QCOMPARE(clientMutation.value("data").toObject(),
                 (QJsonObject{{"id", uuidUpper(client->id())}, {"name", "Acme"}, {"code", QJsonValue::Null}}));

        const QJsonObject deletion = mutationFor(mutations, QStringLiteral("delete:entry:") + uuidUpper(gone));
        QCOMPARE(deletion.value("op").toString(), "delete");
        QCOMPARE(deletion.value("baseRev").toInteger(), 12);
        QCOMPARE(deletion.value("id").toString(), uuidUpper(gone));
        // A deletion is the reverse of an upsert: its id stands at the top level and it has no
        // data.
        QVERIFY(!deletion.contains("data"));

        const QJsonObject runningData =
            mutationFor(mutations, upsertId("entry", running->id())).value("data").toObject();
        // A running entry has no end yet, so its end is an explicit null and its seconds are 0,
        // although its start is known.
        QCOMPARE(runningData.value("isRunning"), QJsonValue(true));
        QCOMPARE(runningData.value("seconds"), QJsonValue(0));
        QCOMPARE(runningData.value("endedAt"), QJsonValue(QJsonValue::Null));
        QCOMPARE(runningData.value("startedAt").toString(), "2025-03-01T08:15:00Z");
        const QJsonObject hoursData = mutationFor(mutations, upsertId("entry", hours->id())).value("data").toObject();
        // An entry made from a duration has neither start nor end. Its 5400 seconds (an hour and a
        // half) are all it carries, and both times go out as null.
        QCOMPARE(hoursData.value("startedAt"), QJsonValue(QJsonValue::Null));
        QCOMPARE(hoursData.value("endedAt"), QJsonValue(QJsonValue::Null));
        QCOMPARE(hoursData.value("isRunning"), QJsonValue(false));
        QCOMPARE(hoursData.value("seconds"), QJsonValue(5400));
        QCOMPARE(mutationFor(mutations, upsertId("project", project->id())).value("data").toObject().value("clientId"),
                 QJsonValue(QJsonValue::Null));
        QCOMPARE(mutationFor(mutations, upsertId("task", task->id())).value("data").toObject().value("projectId"),
                 QJsonValue(uuidUpper(project->id())));
        // Null marks a day off without a number of hours; a part of a day gives its seconds, here
        // 14400, which is four hours.
        QCOMPARE(
            mutationFor(mutations, upsertId("dayOff", wholeDay->id())).value("data").toObject().value("secondsOff"),
            QJsonValue(QJsonValue::Null));
        QCOMPARE(mutationFor(mutations, upsertId("dayOff", partDay->id())).value("data").toObject().value("secondsOff"),
                 QJsonValue(14400));
        QCOMPARE(mutationFor(mutations, upsertId("break", lunch->id())).value("data").toObject().value("kind"),
                 QJsonValue("lunch"));
        // The device is named once for the whole push, beside the mutations and not in each of
        // them.
        QCOMPARE(QJsonDocument::fromJson(s.server.requestsTo("v1/sync/push").at(0).body).object().value("deviceId"),
                 QJsonValue(s.provider->deviceId()));
    }

    // Parents go up before the children that refer to them, and children are deleted before their
    // parents, so at no step does the server have to hold a child without its parent. Deletions
    // follow the upserts.
    void upsertsParentsFirstDeletionsChildrenFirst()
    {
        WaitingServerSyncScene s(ServerSyncScene::patientTimeout);
        const auto client = s.client(QStringLiteral("C"));
        const auto project = s.project(QStringLiteral("P"), client);
        s.insert(StoredTask::init(QUuid::createUuid(), QStringLiteral("T"), project));
        s.entry(QStringLiteral("E"), project);
        s.insert(StoredDayOff::init(QUuid::createUuid(), "2025-03-02", std::nullopt));
        s.save();
        // Put in as client, entry, project, which is neither the expected order nor its reverse,
        // so the order of insertion cannot make the check pass.
        for (const SyncRecordKind kind : {SyncRecordKind::client, SyncRecordKind::entry, SyncRecordKind::project})
            putRow(s, kind, QUuid::createUuid(), 3, true);
        s.context().save();
        s.sync();

        QStringList order;
        for (const QJsonValue &value : sentMutations(s.server))
            order << value.toObject().value("op").toString() + QLatin1Char(' ')
                         + value.toObject().value("type").toString();
        QCOMPARE(order, QStringList({"upsert client", "upsert project", "upsert task", "upsert entry", "upsert dayOff",
                                     "delete entry", "delete project", "delete client"}));
    }

    // A missing right holds back rows of that kind, upserts and deletions alike, without failing
    // the run or stopping other kinds. The rows stay dirty, so they can go out once the right is
    // given.
    void rightsHoldRowsBack()
    {
        WaitingServerSyncScene s(ServerSyncScene::patientTimeout);
        const SyncConfig config{s.host.profileID};
        config.setCanEditClients(true);
        config.setCanEditProjects(false);
        config.setCanEditTasks(true);
        // The rights were changed through a SyncConfig of the test's own, so the provider is told
        // to read them again before it syncs.
        s.provider->reloadFromConfig();
        const auto project = s.project(QStringLiteral("P"));
        // Given no project, so the entry does not depend on the project that is held back.
        const auto entry = s.entry(QStringLiteral("E"));
        s.save();
        putRow(s, SyncRecordKind::project, QUuid::createUuid(), 4, true);
        s.context().save();
        s.sync();

        const QJsonArray mutations = sentMutations(s.server);
        QCOMPARE(mutations.size(), 1);
        QCOMPARE(mutations.at(0).toObject().value("type").toString(), "entry");
        QCOMPARE(FakeSyncServer::dirtyRows(s.context()).size(), 2); // both project rows wait
        QVERIFY(s.row(*project)->isDirty());
        QVERIFY(!s.row(*entry)->isDirty());
    }

    // A row that can't be turned into a mutation would come up again at every run. Two such rows
    // are put here, one of an unknown kind and one, not a deletion, whose entry does not exist;
    // both have to go without a request.
    void rowsWithoutASendableRecordAreDropped()
    {
        WaitingServerSyncScene s(ServerSyncScene::patientTimeout);
        const auto unknown = putRow(s, SyncRecordKind::entry, QUuid::createUuid(), 0);
        // putRow takes known kinds, so the unknown one is written over the raw text afterwards.
        unknown->setKindRaw(QStringLiteral("invoice"));
        putRow(s, SyncRecordKind::entry, QUuid::createUuid(), 0); // its entry is gone
        s.context().save();
        s.sync();
        QCOMPARE(s.server.requestsTo("v1/sync/push").size(), 0);
        QCOMPARE(s.context().fetchCount<StoredTevraSyncRecord>(), 0);
        // The removal is saved by the run itself, not left in the context for whoever saves next.
        QVERIFY(!s.context().hasChanges());
    }

    // Each row names the table that is dropped, and with it the read that fails: the list of
    // pending rows, or the lookup of the record behind one.
    void failedReadsFailThePush_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("the bookkeeping rows") << "StoredTevraSyncRecord";
        QTest::newRow("a row's local record") << "StoredEntry";
    }
    // A failed read must not pass for an empty result. Taken as "no rows" it would end the run as
    // connected with an edit unsent; taken as "the entry is gone" it would drop the row, as in the
    // test above.
    void failedReadsFailThePush()
    {
        QFETCH(QString, table);
        WaitingServerSyncScene s(ServerSyncScene::patientTimeout);
        s.entry(QStringLiteral("E"));
        s.save();
        breakTable(s, table);
        s.sync();
        QCOMPARE(s.server.requestsTo("v1/sync/push").size(), 0);
        QCOMPARE(s.provider->status(), localizedText(QStringLiteral("sync.status.failed")));
        QVERIFY(s.provider->lastError().has_value());
        // Checked in this case alone: in the other one the table that dirtyRows would read is
        // itself gone.
        if (table == QLatin1String("StoredEntry")) // the row stays for the next push
            QCOMPARE(FakeSyncServer::dirtyRows(s.context()).size(), 1);
    }

    // The first three columns set the scene: the server's result, whether the entry is edited
    // while the push is out, and the row's revision before it. The others are what must hold
    // afterwards; stamped tells whether the entry took over the server's updatedAt.
    void resultsMoveTheRows_data()
    {
        QTest::addColumn<QJsonObject>("result"); // none: no result
        QTest::addColumn<bool>("editDuringRequest");
        QTest::addColumn<qint64>("startRev");
        QTest::addColumn<bool>("dirty");
        QTest::addColumn<qint64>("rev");
        QTest::addColumn<bool>("stamped");
        QTest::addColumn<QString>("lastError");
        const QString stamp = QStringLiteral("2025-03-05T10:00:00Z");
        QTest::newRow("applied") << QJsonObject{{"status", "applied"}, {"rev", 5}, {"updatedAt", stamp}} << false
                                 << qint64(0) << false << qint64(5) << true << "";
        QTest::newRow("applied, fractional time")
            << QJsonObject{{"status", "applied"}, {"rev", 5}, {"updatedAt", "2025-03-05T10:00:00.250Z"}} << false
            << qint64(0) << false << qint64(5) << true << "";
        // The answer belongs to the older text: its revision 5 is taken, since the server holds
        // that now, but the row stays dirty for the newer edit and the entry's own time is not
        // overwritten.
        QTest::newRow("applied during an edit") << QJsonObject{{"status", "applied"}, {"rev", 5}, {"updatedAt", stamp}}
                                                << true << qint64(0) << true << qint64(5) << false << "";
        // Without a rev in the answer the row keeps the one it had, so 3 stays 3. In the next case
        // 0 becomes 1, so that an accepted record no longer looks like one without a revision.
        QTest::newRow("applied without rev keeps a known rev")
            << QJsonObject{{"status", "applied"}} << false << qint64(3) << false << qint64(3) << false << "";
        QTest::newRow("applied without rev is never 0")
            << QJsonObject{{"status", "applied"}} << false << qint64(0) << false << qint64(1) << false << "";
        QTest::newRow("rejected with a message")
            << QJsonObject{{"status", "rejected"}, {"message", "Locked"}} << false << qint64(2) << true << qint64(2)
            << false << "The sync server rejected some changes: Locked";
        // With no message there is nothing to show, so lastError stays empty although the row is
        // still pending. An unknown status differs: its own text is shown when no message comes
        // with it.
        QTest::newRow("rejected without a message")
            << QJsonObject{{"status", "rejected"}} << false << qint64(2) << true << qint64(2) << false << "";
        QTest::newRow("unknown status stays pending")
            << QJsonObject{{"status", "conflict"}} << false << qint64(2) << true << qint64(2) << false
            << "The sync server rejected some changes: conflict";
        QTest::newRow("unknown status with a message")
            << QJsonObject{{"status", "error"}, {"message", "Disk full"}} << false << qint64(2) << true << qint64(2)
            << false << "The sync server rejected some changes: Disk full";
        QTest::newRow("no result") << QJsonObject() << false << qint64(2) << true << qint64(2) << false << "";
        // Results are matched by the exact id. The same id in lower case counts as no result, so
        // the row stays dirty at revision 2 and the 9 is ignored.
        QTest::newRow("id in another case") << QJsonObject{{"status", "applied"}, {"rev", 9}, {"caseFlip", true}}
                                            << false << qint64(2) << true << qint64(2) << false << "";
    }
    void resultsMoveTheRows()
    {
        QFETCH(QJsonObject, result);
        QFETCH(bool, editDuringRequest);
        QFETCH(qint64, startRev);
        WaitingServerSyncScene s(ServerSyncScene::patientTimeout);
        const auto entry = s.entry(QStringLiteral("E"));
        // Saved through the context and not with s.save(), which would leave a dirty row of its
        // own; the row is put by hand below so that it starts at startRev.
        s.context().save();
        putRow(s, SyncRecordKind::entry, entry->id(), startRev);
        s.context().save();
        const QDateTime before = entry->updatedAt();
        const QString clientMutationId = upsertId("entry", entry->id());
        // An empty result stands for an answer that leaves this mutation out. The caseFlip mark is
        // for the test alone: take() removes it from the result before the server is given it.
        if (result.isEmpty()) {
            s.server.overrideResult(clientMutationId, std::nullopt);
        } else if (result.take("caseFlip").toBool()) {
            result.insert("clientMutationId", clientMutationId.toLower());
            s.server.overrideResult(clientMutationId, result);
        } else {
            s.server.overrideResult(clientMutationId, result);
        }
        LogCapture log;
        if (editDuringRequest) {
            s.server.delayNext("v1/sync/push", 80);
            auto run = s.provider->performSync(true, false);
            // The edit has to wait until the server has the request. Made earlier, it would travel
            // in this push, and the row would rightly end up clean.
            QTRY_COMPARE_WITH_TIMEOUT(s.server.requestsTo("v1/sync/push").size(), 1, ServerSyncScene::patientWaitMs);
            entry->setNotes(QStringLiteral("E, edited meanwhile"));
            s.save();
            awaitTask(std::move(run));
        } else {
            s.sync();
        }

        const auto row = s.row(*entry);
        QVERIFY(row);
        QTEST(row->isDirty(), "dirty");
        QTEST(row->serverRev(), "rev");
        QFETCH(bool, stamped);
        // ISODateWithMs reads times with and without a fraction, so both applied cases are
        // compared to the millisecond.
        const QDateTime serverTime = QDateTime::fromString(result.value("updatedAt").toString(), Qt::ISODateWithMs);
        QCOMPARE(entry->updatedAt(), stamped ? serverTime : before);
        // No error and an empty error count as the same here.
        QTEST(s.provider->lastError().value_or(QString()), "lastError");
        QVERIFY(!s.context().hasChanges());
        if (result.value("status").toString() == QLatin1String("conflict"))
            QVERIFY(log.contains(QStringLiteral("unknown status \"conflict\"")));
    }

    // A deletion is done when the server applied it or says that it holds no such record, since
    // either way the record is gone there. Any other answer keeps the row, still dirty and still a
    // deletion, for a later run.
    void deletionResults_data()
    {
        QTest::addColumn<QJsonObject>("result");
        QTest::addColumn<bool>("rowLeft");
        QTest::newRow("applied removes the row") << QJsonObject{{"status", "applied"}} << false;
        QTest::newRow("rejected keeps it pending") << QJsonObject{{"status", "rejected"}} << true;
        QTest::newRow("unknown status keeps it pending") << QJsonObject{{"status", "skipped"}} << true;
        // The same rejected status as above keeps the row; here the message alone makes the
        // difference.
        QTest::newRow("rejected as not found removes the row")
            << QJsonObject{{"status", "rejected"}, {"message", "Not found"}} << false;
        QTest::newRow("a not-found status removes the row") << QJsonObject{{"status", "not_found"}} << false;
    }
    void deletionResults()
    {
        QFETCH(QJsonObject, result);
        QFETCH(bool, rowLeft);
        WaitingServerSyncScene s(ServerSyncScene::patientTimeout);
        const QUuid id = QUuid::createUuid();
        putRow(s, SyncRecordKind::entry, id, 12, true);
        s.context().save();
        s.server.overrideResult(QStringLiteral("delete:entry:") + uuidUpper(id), result);
        s.sync();
        const auto row = s.provider->syncRecord({SyncRecordKind::entry, id});
        QCOMPARE(bool(row), rowLeft);
        if (row) {
            QVERIFY(row->isDirty());
            QVERIFY(row->isDeletionPending());
        } else {
            // Done: no error that would come back at every run.
            QCOMPARE(s.provider->lastError(), std::nullopt);
        }
    }

    // Two refusals in one push give one error text, the messages joined by "; " behind a single
    // prefix, and leave both rows pending.
    void rejectionsJoinInResultOrder()
    {
        WaitingServerSyncScene s(ServerSyncScene::patientTimeout);
        const auto first = s.entry(QStringLiteral("one"));
        const auto second = s.entry(QStringLiteral("two"));
        s.save();
        s.server.overrideResult(upsertId("entry", first->id()),
                                QJsonObject{{"status", "rejected"}, {"message", "Locked"}});
        s.server.overrideResult(upsertId("entry", second->id()),
                                QJsonObject{{"status", "rejected"}, {"message", "Too old"}});
        s.sync();
        // The fake answers in the order of the mutations it was sent.
        const QJsonArray sent = QJsonDocument::fromJson(s.server.requestsTo("v1/sync/push").first().body)
                                    .object()
                                    .value("mutations")
                                    .toArray();
        // The test does not fix which of the two entries is sent first, so the expected text is
        // built from the push that went out: "Locked; Too old" if the first one leads, otherwise
        // the other way round.
        const bool firstAnsweredFirst =
            sent.first().toObject().value("clientMutationId").toString() == upsertId("entry", first->id());
        QCOMPARE(s.provider->lastError(), std::optional(QStringLiteral("The sync server rejected some changes: ")
                                                        + (firstAnsweredFirst ? QStringLiteral("Locked; Too old")
                                                                              : QStringLiteral("Too old; Locked"))));
        QCOMPARE(FakeSyncServer::dirtyRows(s.context()).size(), 2);
        // A rejection does not fail the run.
        QCOMPARE(s.provider->status(), localizedText(QStringLiteral("sync.status.connected_to"), {"Tickwell Sync"}));
    }

    // Deleted while its edit is out: the deletion goes out once the edit is answered, on the
    // revision the run's pull shows, in the same run.
    void anEntryDeletedWhileItsUpsertIsOutGoesAfterIt()
    {
        WaitingServerSyncScene s(ServerSyncScene::patientTimeout);
        const auto entry = s.entry(QStringLiteral("E"));
        s.save();
        s.sync(); // known to the server now
        entry->setNotes(QStringLiteral("changed"));
        s.save();
        s.server.delayNext("v1/sync/push", 80);
        auto run = s.provider->performSync(true, false);
        QVERIFY(s.server.http().waitForRequests(2, ServerSyncScene::patientWaitMs));
        s.remove(entry);
        awaitTask(std::move(run));
        QCOMPARE(s.provider->lastError(), std::nullopt);
        // The row goes once the deletion is answered, while the server keeps its record, marked as
        // deleted.
        QVERIFY(!s.provider->syncRecord({SyncRecordKind::entry, entry->id()}));
        QVERIFY(s.server.record("entry", uuidUpper(entry->id()))->deleted);
        QString why;
        QVERIFY2(s.converged(&why), qPrintable(why));
    }

    // answerLost and deletedWhileOut have a meaning just where sent is true. In the rows with sent
    // false no sync runs before the entry is removed, so the server never hears of it.
    void aNewEntryDeletedOnceItsCreateWentOutNeverComesBack_data()
    {
        QTest::addColumn<bool>("sent");
        QTest::addColumn<bool>("answerLost");
        QTest::addColumn<bool>("deletedWhileOut");
        QTest::addColumn<bool>("restartedToAServerWithoutIt");
        QTest::newRow("deleted while its create is out") << true << false << true << false;
        QTest::newRow("deleted while its create is out, the answer lost") << true << true << true << false;
        QTest::newRow("deleted after the answer to its create was lost") << true << true << false << false;
        QTest::newRow("never sent: only its row goes") << false << false << false << false;
        // The store remembers what went out unanswered: after a restart, too, only the row goes.
        QTest::newRow("never sent, deleted after a restart") << false << false << false << true;
    }
    // Once a create has gone out, the server may hold the entry whatever this device heard back,
    // so removing it here has to send a deletion as well. Dropping the row alone would let the
    // next pull bring the entry back. A create that never left needs no deletion.
    void aNewEntryDeletedOnceItsCreateWentOutNeverComesBack()
    {
        QFETCH(bool, sent);
        QFETCH(bool, answerLost);
        QFETCH(bool, deletedWhileOut);
        QFETCH(bool, restartedToAServerWithoutIt);
        WaitingServerSyncScene s(ServerSyncScene::hangTimeout);
        s.server.notFoundForUnheldDeletions = restartedToAServerWithoutIt;
        const auto entry = s.entry(QStringLiteral("E"));
        s.save();
        const QUuid id = entry->id();
        // A new provider, as after a restart.
        if (restartedToAServerWithoutIt)
            s.makeProvider();
        if (sent) {
            // The server applies the create either way; a lost answer fails the run at the timeout.
            if (answerLost)
                s.server.applyThenHangNext();
            else
                s.server.delayNext("v1/sync/push", 80);
            auto run = s.provider->performSync(true, false);
            // Waits until the create has reached the server, so that the removal below really
            // falls between request and answer.
            QTRY_COMPARE_WITH_TIMEOUT(s.server.requestsTo("v1/sync/push").size(), 1, ServerSyncScene::patientWaitMs);
            if (deletedWhileOut)
                s.remove(entry);
            awaitTask(std::move(run));
        }
        if (!deletedWhileOut)
            s.remove(entry);

        // The first run that reaches the server settles the deletion, with no conflict shown.
        for (int clean = 0; clean < 2; ++clean) {
            s.sync();
            QCOMPARE(s.provider->status(), localizedText(QStringLiteral("sync.status.connected_to"),
                                                         {localizedText(QStringLiteral("sync.provider.server"))}));
            QCOMPARE(s.provider->lastError(), std::nullopt);
            QString why;
            QVERIFY2(s.converged(&why), qPrintable(why));
        }
        QCOMPARE(s.context().fetchCount<StoredEntry>(), 0);
        QVERIFY(!s.provider->syncRecord({SyncRecordKind::entry, id}));
        // No record at all is right for an entry that was never sent; one that was sent has to be
        // marked as deleted.
        const auto stored = s.server.record(QStringLiteral("entry"), uuidUpper(id));
        QVERIFY(!stored || stored->deleted);
        QString why;
        QVERIFY2(s.converged(&why), qPrintable(why));
        // Settled by the first run: nothing goes out again.
        QCOMPARE(s.server.requestsTo("v1/sync/push").size(), sent ? 2 : 0);
    }

    // Three ways for the feed to fail, each with an edit and with a deletion of the entry whose
    // revision is unknown. The malformed page is valid JSON, but has no cursor and lacks the other
    // lists.
    void aBrokenFeedHoldsBackOnlyChangesOfUnknownRevision_data()
    {
        QTest::addColumn<FakeHttpServer::Reply>("feed");
        QTest::addColumn<bool>("deletion");
        const QList<QPair<QString, FakeHttpServer::Reply>> faults = {
            {"status 500", FakeHttpServer::Reply::json(500, "{}")},
            {"a hang", FakeHttpServer::Reply::hang()},
            {"a malformed page", FakeHttpServer::Reply::json(200, "{\"clients\": []}")}};
        for (const auto &[name, reply] : faults) {
            QTest::newRow(qPrintable(name + QStringLiteral(", an edit waits"))) << reply << false;
            QTest::newRow(qPrintable(name + QStringLiteral(", a deletion waits"))) << reply << true;
        }
    }
    // Three changes wait when the feed breaks: an edit on a known revision, a new entry, and a
    // change to an entry whose create lost its answer. The first two have to arrive although the
    // run as a whole fails.
    void aBrokenFeedHoldsBackOnlyChangesOfUnknownRevision()
    {
        QFETCH(FakeHttpServer::Reply, feed);
        QFETCH(bool, deletion);
        WaitingServerSyncScene s(ServerSyncScene::hangTimeout);
        const auto known = s.entry(QStringLiteral("known"));
        s.save();
        s.sync();
        const auto lost = entryOfLostAnswer(s, QStringLiteral("lost"));
        const QUuid lostID = lost->id();
        if (deletion)
            s.remove(lost);
        else
            lost->setNotes(QStringLiteral("lost, changed"));
        known->setNotes(QStringLiteral("known, changed"));
        const auto added = s.entry(QStringLiteral("added"));
        s.save();

        s.server.scriptNext("v1/sync/changes", feed);
        // Counted after the setup, whose syncs may have asked the feed too, so that the check
        // below sees this run's requests alone.
        const qsizetype feedRequests = s.server.requestsTo("v1/sync/changes").size();
        s.sync();
        QCOMPARE(s.provider->status(), localizedText(QStringLiteral("sync.status.failed")));
        QVERIFY(s.provider->lastError().has_value());
        // The broken feed is asked once; what needs no revision from it reached the server.
        QCOMPARE(s.server.requestsTo("v1/sync/changes").size(), feedRequests + 1);
        QCOMPARE(s.server.record("entry", uuidUpper(known->id()))->fields.value("notes").toString(), "known, changed");
        QVERIFY(s.server.record("entry", uuidUpper(added->id())).has_value());
        const auto waiting = s.server.record("entry", uuidUpper(lostID));
        QVERIFY(!waiting->deleted);
        if (deletion) {
            // The deletion needs the revision the feed shows.
            QCOMPARE(FakeSyncServer::dirtyRows(s.context()),
                     QStringList{QStringLiteral("entry:") + lostID.toString(QUuid::WithoutBraces)});
            QCOMPARE(waiting->fields.value("notes").toString(), "lost");
        } else {
            // The repeated create, answered from the server's replay, gave the edit its revision.
            QCOMPARE(FakeSyncServer::dirtyRows(s.context()), QStringList());
            QCOMPARE(waiting->fields.value("notes").toString(), "lost, changed");
        }

        // The scripted fault covered one feed request. This run gets the real feed and settles
        // what was left.
        s.sync();
        QCOMPARE(s.provider->lastError(), std::nullopt);
        QString why;
        QVERIFY2(s.converged(&why), qPrintable(why));
        QCOMPARE(s.server.record("entry", uuidUpper(lostID))->deleted, deletion);
    }

    // A change refused as a conflict goes out again after the run's pull and is taken: the run
    // ends connected, with no refusal shown.
    void aRefusalTheRunSettledIsNotShown()
    {
        WaitingServerSyncScene s(ServerSyncScene::patientTimeout);
        // Without replay the server does not answer a repeated create from memory, so the revision
        // of the lost entry has to come from the feed.
        s.server.replay = false;
        const auto shared = s.entry(QStringLiteral("shared"));
        s.save();
        s.sync();
        // A change whose answer was lost sends the run to the feed before the rest goes out again.
        entryOfLostAnswer(s, QStringLiteral("lost"));
        // Moves the server's revision of this entry past the one the device got from its sync, so
        // the edit below goes out on an outdated revision.
        s.server.serverUpsert(QStringLiteral("entry"),
                              ServerSyncScene::remoteEntry(QStringLiteral("changed elsewhere"), shared->id()));
        shared->setNotes(QStringLiteral("changed here"));
        s.save();

        s.sync();
        QCOMPARE(s.provider->status(), localizedText(QStringLiteral("sync.status.connected_to"), {"Tickwell Sync"}));
        QCOMPARE(s.provider->lastError(), std::nullopt);
        QCOMPARE(s.server.record("entry", uuidUpper(shared->id()))->fields.value("notes").toString(), "changed here");
        QString why;
        QVERIFY2(s.converged(&why), qPrintable(why));
    }

    // A change refused as a conflict, since another client changed the record first, is rebased by
    // the run's pull and goes out in the same run: the run ends connected, with no refusal shown,
    // and the server holds what the user did.
    void aConflictThePullRebasesGoesOutInTheSameRun_data()
    {
        QTest::addColumn<bool>("deletion");
        QTest::newRow("an edit") << false;
        QTest::newRow("a deletion") << true;
    }
    // The local change wins over the other client's: once the pull has shown the newer revision,
    // the edit or deletion is sent again on top of it instead of being replaced by what was
    // pulled.
    void aConflictThePullRebasesGoesOutInTheSameRun()
    {
        QFETCH(bool, deletion);
        WaitingServerSyncScene s(ServerSyncScene::patientTimeout);
        const auto shared = s.entry(QStringLiteral("shared"));
        s.save();
        s.sync();
        s.server.serverUpsert(QStringLiteral("entry"),
                              ServerSyncScene::remoteEntry(QStringLiteral("changed elsewhere"), shared->id()));
        const QUuid id = shared->id();
        if (deletion) {
            s.remove(shared);
        } else {
            shared->setNotes(QStringLiteral("changed here"));
            s.save();
        }

        const qsizetype pushes = s.server.requestsTo("v1/sync/push").size();
        s.sync();
        // The first push is refused for its old revision; the second, after the pull, is taken.
        QCOMPARE(s.server.requestsTo("v1/sync/push").size(), pushes + 2);
        QCOMPARE(s.provider->status(), localizedText(QStringLiteral("sync.status.connected_to"), {"Tickwell Sync"}));
        QCOMPARE(s.provider->lastError(), std::nullopt);
        const auto held = s.server.record("entry", uuidUpper(id));
        if (deletion)
            QVERIFY(held->deleted);
        else
            QCOMPARE(held->fields.value("notes").toString(), QStringLiteral("changed here"));
        QString why;
        QVERIFY2(s.converged(&why), qPrintable(why));
    }

    // A refusal is an answer, unlike a lost one: it leaves no doubt whether the server holds the
    // entry. The next run can therefore push at once, with no pull ahead of it.
    void aRefusedCreateNeedsNoFeedBeforeTheNextPush()
    {
        WaitingServerSyncScene s(ServerSyncScene::patientTimeout);
        const auto refused = s.entry(QStringLiteral("refused"));
        s.save();
        s.server.overrideResult(upsertId("entry", refused->id()),
                                QJsonObject{{"status", "rejected"}, {"message", "not today"}});
        s.sync();
        QVERIFY(s.provider->lastError().has_value());
        QCOMPARE(FakeSyncServer::dirtyRows(s.context()).size(), 1);

        // The next run pushes, then pulls once: the refusal said the server does not hold it.
        const qsizetype feedRequests = s.server.requestsTo("v1/sync/changes").size();
        const qsizetype pushes = s.server.requestsTo("v1/sync/push").size();
        s.sync();
        QCOMPARE(s.provider->lastError(), std::nullopt);
        QCOMPARE(s.server.requestsTo("v1/sync/changes").size(), feedRequests + 1);
        QCOMPARE(s.server.requestsTo("v1/sync/push").size(), pushes + 1);
        // Index pushes is the first push of this second run, since they count from 0. Finding data
        // there shows that the entry went out again as an upsert.
        QVERIFY(mutationFor(sentMutations(s.server, pushes), upsertId("entry", refused->id())).contains("data"));
        QString why;
        QVERIFY2(s.converged(&why), qPrintable(why));
    }

    // A run whose push the server refuses in part and whose whole feed the disk then cannot flush:
    // both are told, the refusal not in place of the flush.
    void aRefusalDoesNotHideAFlushTheDiskRefused_data() { addDiskRefusalRows(); }
    void aRefusalDoesNotHideAFlushTheDiskRefused()
    {
        QFETCH(int, systemError);
        QFETCH(QString, userKey);
        QTemporaryDir folder;
        // The store lives in a real file, so that there is a flush to refuse. The folder is
        // declared before the scene and so outlives it, which keeps the directory in place until
        // the store is closed.
        ServerSyncScene s(true, folder.filePath(QStringLiteral("profile.store")));
        const auto refused = s.entry(QStringLiteral("refused"));
        s.save();
        s.server.overrideResult(upsertId("entry", refused->id()),
                                QJsonObject{{"status", "rejected"}, {"message", "not today"}});
        // Gives the pull something to store, so the run has both a refused change and a feed to
        // write.
        s.server.serverUpsert(QStringLiteral("entry"), ServerSyncScene::remoteEntry(QStringLiteral("remote")));
        {
            // The refusal lasts as long as this object, so the block limits it to the one sync.
            const FailingFileSync refusing(folder.path(), systemError);
            s.sync();
        }
        const QString told = s.provider->lastError().value_or(QString());
        QVERIFY2(told.contains(QStringLiteral("not today")), qPrintable(told));
        QVERIFY2(told.contains(localizedText(userKey)), qPrintable(told));
    }

    void aSlowFeedHoldsNoEditThatNeedsNoRevision_data()
    {
        QTest::addColumn<FakeHttpServer::Reply>("feed");
        QTest::newRow("a hang") << FakeHttpServer::Reply::hang();
        // Just the delay of this reply is used: the test passes it to delayNext, so the real feed
        // is what arrives 300 ms late.
        QTest::newRow("a slow answer") << FakeHttpServer::Reply::empty(200).withDelay(300);
    }
    void aSlowFeedHoldsNoEditThatNeedsNoRevision()
    {
        QFETCH(FakeHttpServer::Reply, feed);
        WaitingServerSyncScene s(ServerSyncScene::hangTimeout);
        const auto known = s.entry(QStringLiteral("known"));
        s.save();
        s.sync();
        // After this there is one edit whose base revision is unknown and, below, one whose
        // revision is known; the second must not wait for the feed on account of the first.
        entryOfLostAnswer(s, QStringLiteral("lost"))->setNotes(QStringLiteral("lost, changed"));
        known->setNotes(QStringLiteral("known, changed"));
        s.save();

        if (feed.delayMs > 0)
            s.server.delayNext("v1/sync/changes", feed.delayMs);
        else
            s.server.scriptNext("v1/sync/changes", feed);
        const qsizetype feedRequests = s.server.requestsTo("v1/sync/changes").size();
        auto run = s.provider->performSync(true, false);
        // When the feed is asked, the edit that needs none of it is on the server already.
        QTRY_VERIFY_WITH_TIMEOUT(s.server.requestsTo("v1/sync/changes").size() > feedRequests,
                                 ServerSyncScene::patientWaitMs);
        // Checked while the run is still going. After it has ended, the same check would say
        // nothing about whether the edit went out before the feed was asked.
        QCOMPARE(s.server.record("entry", uuidUpper(known->id()))->fields.value("notes").toString(), "known, changed");
        awaitTask(std::move(run));
        // The run above fails when the feed hangs, so a further one gives the lost entry its
        // chance to settle.
        s.sync();
        QString why;
        QVERIFY2(s.converged(&why), qPrintable(why));
    }

    // The deleted entry has an unknown revision, so the run pulls before it pushes. The pull
    // stores the other device's entry, then the push fails with 500: the run counts as failed, yet
    // what was stored stays and the host is told to reload once.
    void aFailedPushStillShowsWhatThePullBeforeItStored()
    {
        WaitingServerSyncScene s(ServerSyncScene::patientTimeout);
        s.remove(entryOfLostAnswer(s, QStringLiteral("lost")));
        const QUuid remote = QUuid::createUuid();
        s.server.serverUpsert("entry", ServerSyncScene::remoteEntry(QStringLiteral("remote"), remote));
        // Read after the setup, so reloads from the earlier sync do not count.
        const int reloads = s.host.reloads;
        s.server.scriptNext("v1/sync/push", FakeHttpServer::Reply::json(500, "{}"));
        s.sync();
        QCOMPARE(s.provider->status(), localizedText(QStringLiteral("sync.status.failed")));
        QCOMPARE(s.context().fetchCount<StoredEntry>(FetchDescriptor(field("id") == remote)), qint64(1));
        QCOMPARE(s.host.reloads, reloads + 1);
    }
};

// The moc file included below holds the meta-object code of this class, which is needed here
// because a class with Q_OBJECT is declared in a source file and not in a header.
TICKWELL_TEST(ServerPushTest)
#include "ServerPushTest.moc"
