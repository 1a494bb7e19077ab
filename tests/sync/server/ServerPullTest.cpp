#include "AppModelFixture.h"
#include "FixedClock.h"
#include "LogCapture.h"
#include "ServerSyncScene.h"
#include "TestRegistry.h"
#include "day/DayListModel.h"
#include "model/StoredFavorite.h"
#include "model/StoredRecoverableEntry.h"
#include "model/StoredTevraDeletedProject.h"
#include "model/StoredTevraPendingReference.h"
#include "model/StoredTevraTaskKeptValues.h"
#include "model/SyncConfig.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"
#include "platform/store/Predicate.h"
#include "sync/SyncProviderOwner.h"
#include "text/UuidText.h"
#include "time/AppClock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QTest>
#include <algorithm>

namespace {

// A scripted page without records: "more:c1" asks for more with the cursor c1, "last:c1" ends the feed.
FakeHttpServer::Reply page(const QString &description)
{
    const QStringList parts = description.split(QLatin1Char(':'));
    QJsonObject body{{"clients", QJsonArray()}, {"projects", QJsonArray()},
                     {"tasks", QJsonArray()},   {"entries", QJsonArray()},
                     {"breaks", QJsonArray()},  {"daysOff", QJsonArray()},
                     {"cursor", parts.at(1)},   {"hasMore", parts.at(0) == QLatin1String("more")}};
    return FakeHttpServer::Reply::json(200, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

QString sinceOf(const FakeHttpServer::Request &request)
{
    return request.query.hasQueryItem(QStringLiteral("since"))
               ? request.query.queryItemValue(QStringLiteral("since"), QUrl::FullyDecoded)
               : QStringLiteral("-");
}

QJsonObject entryFields(const QString &notes, const QUuid &id = QUuid::createUuid())
{
    return ServerSyncScene::remoteEntry(notes, id);
}

const QString changes = QStringLiteral("v1/sync/changes");

QJsonObject projectFields(const QUuid &id)
{
    return {{"id", uuidUpper(id)},      {"clientId", QJsonValue::Null}, {"name", "P"},
            {"code", QJsonValue::Null}, {"colorHex", QJsonValue::Null}, {"isActive", true}};
}

// Between two runs: a restart ("restart"), a reconnect keeping the data ("reconnect": as pairing
// again with the same server does, the feed read from its start), or nothing (anything else).
void restartOrReconnect(ServerSyncScene &s, const QString &between)
{
    if (between == QLatin1String("restart"))
        s.makeProvider();
    if (between == QLatin1String("reconnect")) {
        SyncConfig{s.host.profileID}.setCursor(std::nullopt);
        QVERIFY(awaitTask(s.provider->prepareFirstSync(false, true)));
        awaitTask(s.provider->runFirstSync(false));
    }
}

// The next run's first page is answered, its second fails.
void failTheSecondPage(FakeSyncServer &server)
{
    server.delayNext(changes, 0);
    server.scriptNext(changes, FakeHttpServer::Reply::json(500, "{}"));
}

// Hands the model a provider of the test's making.
class RunningProvider final : public SyncProviderOwner
{
public:
    explicit RunningProvider(std::shared_ptr<SyncProvider> provider) : m_provider(std::move(provider)) {}
    SyncProvider &provider() const override { return *m_provider; }
    void reloadProvider(bool) override {}

private:
    std::shared_ptr<SyncProvider> m_provider;
};

} // namespace

Q_DECLARE_METATYPE(FakeHttpServer::Reply)

class ServerPullTest : public QObject
{
    Q_OBJECT

private slots:
    void pagingAndTheStalledCursor_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<QStringList>("sentCursors");
        QTest::addColumn<QString>("cursorAfter");
        QTest::addColumn<bool>("stalled");
        QTest::newRow("no stored cursor: no query")
            << "" << QStringList{"last:c1"} << QStringList{"-"} << "c1" << false;
        QTest::newRow("the stored cursor is sent")
            << "c1" << QStringList{"last:c2"} << QStringList{"c1"} << "c2" << false;
        QTest::newRow("the sent cursor repeated: stalled")
            << "c1" << QStringList{"more:c1"} << QStringList{"c1"} << "c1" << true;
        QTest::newRow("a first pull does not compare")
            << "" << QStringList{"more:c1", "last:c2"} << QStringList{"-", "c1"} << "c2" << false;
        // The first page is applied and its cursor kept.
        QTest::newRow("c2 then c2: stalled on the second page")
            << "" << QStringList{"more:c2", "more:c2"} << QStringList{"-", "c2"} << "c2" << true;
        QTest::newRow("c2, c3, c2: only the sent cursor counts")
            << "" << QStringList{"more:c2", "more:c3", "more:c2", "last:c4"} << QStringList{"-", "c2", "c3", "c2"}
            << "c4" << false;
        QTest::newRow("the last cursor is stored even when it repeats")
            << "c1" << QStringList{"last:c1"} << QStringList{"c1"} << "c1" << false;
    }
    void pagingAndTheStalledCursor()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, pages);
        QFETCH(QStringList, sentCursors);
        QFETCH(QString, cursorAfter);
        QFETCH(bool, stalled);
        ServerSyncScene s;
        const SyncConfig config{s.host.profileID};
        config.setCursor(stored.isEmpty() ? std::nullopt : std::optional(stored));
        for (const QString &description : pages)
            s.server.scriptNext(changes, page(description));

        s.sync(false);

        QStringList sent;
        for (const auto &request : s.server.requestsTo(changes))
            sent << sinceOf(request);
        QCOMPARE(sent, sentCursors);
        QCOMPARE(config.cursor().value_or(QString()), cursorAfter);
        QCOMPARE(s.provider->lastError().has_value(), stalled);
        if (stalled)
            QCOMPARE(*s.provider->lastError(), localizedText(QStringLiteral("sync.error.pull_stalled")));
    }

    // A device away for long: each run applies what it reads, so the next goes on from there.
    void aFeedLongerThanTheBoundGoesOnInTheNextRun_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<QList<int>>("heldAfterEachRun");
        QTest::newRow("the 500th page is the last") << 500 << QList<int>{500};
        QTest::newRow("the 500th page asks for more") << 501 << QList<int>{500, 501};
        QTest::newRow("1,010 entries waiting") << 1010 << QList<int>{500, 1000, 1010};
    }
    void aFeedLongerThanTheBoundGoesOnInTheNextRun()
    {
        QFETCH(int, records);
        QFETCH(QList<int>, heldAfterEachRun);
        ServerSyncScene s;
        s.server.pageSize = 1;
        for (int i = 0; i < records; ++i)
            s.server.serverUpsert(QStringLiteral("entry"), entryFields(QString::number(i)));
        for (const int held : heldAfterEachRun) {
            const qsizetype requests = s.server.requestsTo(changes).size();
            const qint64 heldBefore = s.context().fetchCount<StoredEntry>();
            s.sync(false);
            QCOMPARE(s.provider->lastError(), std::nullopt);
            // One page per record, up to the bound.
            QCOMPARE(s.server.requestsTo(changes).size() - requests, std::min<qsizetype>(500, records - heldBefore));
            QCOMPARE(s.context().fetchCount<StoredEntry>(), held);
            // The next run comes soon while pages wait.
            if (held < records)
                QVERIFY(s.provider->hasPendingDebounce());
        }
        QString why;
        QVERIFY2(s.converged(&why), qPrintable(why));
    }

    // A task whose project comes more pages later than one run reads: the run reads on to it, since
    // every run would otherwise start again before the task and never reach its project.
    void aTaskWaitingPastTheBoundForItsProjectArrives()
    {
        ServerSyncScene s;
        s.server.pageSize = 1;
        const QUuid project = QUuid::createUuid(), task = QUuid::createUuid();
        QJsonObject projectFields{{"id", uuidUpper(project)}, {"clientId", QJsonValue::Null}, {"name", "P"},
                                  {"code", QJsonValue::Null}, {"colorHex", QJsonValue::Null}, {"isActive", true}};
        s.server.serverUpsert(QStringLiteral("project"), projectFields);
        s.server.serverUpsert(QStringLiteral("task"),
                              {{"id", uuidUpper(task)}, {"projectId", uuidUpper(project)}, {"name", "T"}});
        for (int i = 0; i < TevraServerSyncProvider::maximumPullRequests; ++i)
            s.server.serverUpsert(QStringLiteral("entry"), entryFields(QString::number(i)));
        projectFields.insert("name", "P, renamed");
        s.server.serverUpsert(QStringLiteral("project"), projectFields);
        for (int run = 0; run < 3; ++run) {
            s.sync(false);
            QCOMPARE(s.provider->lastError(), std::nullopt);
        }
        QCOMPARE(s.context().fetchCount<StoredTask>(FetchDescriptor(field("id") == task)), 1);
        QCOMPARE(s.context().fetchCount<StoredEntry>(), TevraServerSyncProvider::maximumPullRequests);
        QString why;
        QVERIFY2(s.converged(&why), qPrintable(why));
    }

    // A device away for long, with a task whose project comes last: the task is kept out of sight
    // on the page it comes with and every page's cursor is stored, so a run that fails midway or
    // stops at the bound goes on from there, and no run reads more pages than the bound.
    void aTaskWaitingForItsProjectHoldsNoRunBack_data()
    {
        QTest::addColumn<int>("failingRequest");
        QTest::newRow("no failure") << 0;
        QTest::newRow("the 300th request of every run fails") << 300;
        QTest::newRow("the 700th request of every run fails") << 700;
    }
    void aTaskWaitingForItsProjectHoldsNoRunBack()
    {
        QFETCH(int, failingRequest);
        ServerSyncScene s;
        s.server.pageSize = 1;
        const QUuid project = QUuid::createUuid(), task = QUuid::createUuid();
        QJsonObject projectFields{{"id", uuidUpper(project)}, {"clientId", QJsonValue::Null}, {"name", "P"},
                                  {"code", QJsonValue::Null}, {"colorHex", QJsonValue::Null}, {"isActive", true}};
        s.server.serverUpsert(QStringLiteral("project"), projectFields);
        s.server.serverUpsert(QStringLiteral("task"),
                              {{"id", uuidUpper(task)}, {"projectId", uuidUpper(project)}, {"name", "T"}});
        for (int i = 0; i < 1200; ++i)
            s.server.serverUpsert(QStringLiteral("entry"), entryFields(QString::number(i)));
        projectFields.insert("name", "P, renamed");
        s.server.serverUpsert(QStringLiteral("project"), projectFields);

        const auto joined = [&s, &task] {
            const auto held = s.context().fetch<StoredTask>(FetchDescriptor(field("id") == task));
            return !held.empty() && held.front()->project();
        };
        int runs = 0;
        for (; runs < 8 && !(joined() && !s.provider->lastError()); ++runs) {
            if (failingRequest > 0) {
                s.server.delayNext(changes, 0, failingRequest - 1);
                s.server.scriptNext(changes, FakeHttpServer::Reply::json(500, "{}"));
            }
            const qsizetype requests = s.server.requestsTo(changes).size();
            s.sync(false);
            QVERIFY(s.server.requestsTo(changes).size() - requests <= TevraServerSyncProvider::maximumPullRequests);
            s.server.clearFaults();
        }
        QVERIFY2(joined(), qPrintable(QStringLiteral("the task has no project after %1 runs").arg(runs)));
        QCOMPARE(s.provider->lastError(), std::nullopt);
        QCOMPARE(s.context().fetchCount<StoredEntry>(), 1200);
        QCOMPARE(s.context().fetchCount<StoredTevraPendingReference>(), 0);
        QString why;
        QVERIFY2(s.converged(&why), qPrintable(why));
    }

    // Another device deletes a project while another client keeps its task alive under another
    // project, so the task's newest revision comes after the deletion in the feed. This device held
    // the task under the deleted project: the task is neither deleted here nor sent as deleted, also
    // when the feed fails between the two; its entry loses it with the project. A task nothing moved
    // goes as its project did once the feed is read.
    void aTaskOfADeletedProjectWaitsForTheRestOfTheFeed_data()
    {
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<bool>("cascading");
        // What the other client does to the task: "moved before" the deletion and renamed after it,
        // "moved after" the deletion, or "left" under the deleted project.
        QTest::addColumn<QString>("otherClient");
        QTest::addColumn<bool>("feedFailsAfterDeletion");
        QTest::addColumn<bool>("renamedHere");
        // The task's name everywhere at the end; empty: gone everywhere.
        QTest::addColumn<QString>("name");
        QTest::newRow("one page: moved before") << 100 << false << "moved before" << false << false << "Renamed";
        QTest::newRow("a page a record: moved before") << 1 << false << "moved before" << false << false << "Renamed";
        QTest::newRow("a page a record, cascading: moved before")
            << 1 << true << "moved before" << false << false << "Renamed";
        QTest::newRow("a page a record: moved after") << 1 << false << "moved after" << false << false << "Renamed";
        QTest::newRow("a page a record: the feed fails after the deletion")
            << 1 << false << "moved before" << true << false << "Renamed";
        QTest::newRow("a page a record, cascading: the feed fails after the deletion")
            << 1 << true << "moved before" << true << false << "Renamed";
        QTest::newRow("a page a record: renamed here, not sent")
            << 1 << false << "moved before" << false << true << "Here";
        QTest::newRow("a page a record: renamed here, the feed fails after the deletion")
            << 1 << false << "moved before" << true << true << "Here";
        QTest::newRow("one page: left") << 100 << false << "left" << false << false << "";
        QTest::newRow("a page a record: left") << 1 << false << "left" << false << false << "";
        QTest::newRow("a page a record, cascading: left") << 1 << true << "left" << false << false << "";
        QTest::newRow("a page a record: left, the feed fails after the deletion")
            << 1 << false << "left" << true << false << "";
    }
    void aTaskOfADeletedProjectWaitsForTheRestOfTheFeed()
    {
        QFETCH(int, pageSize);
        QFETCH(bool, cascading);
        QFETCH(QString, otherClient);
        QFETCH(bool, feedFailsAfterDeletion);
        QFETCH(bool, renamedHere);
        QFETCH(QString, name);
        ServerSyncScene s;
        s.server.cascadeDeletions = cascading;
        const QUuid deletedProject = QUuid::createUuid(), otherProject = QUuid::createUuid(),
                    taskID = QUuid::createUuid(), entryID = QUuid::createUuid();
        for (const QUuid &project : {deletedProject, otherProject})
            s.server.serverUpsert(QStringLiteral("project"), projectFields(project));
        QJsonObject task{{"id", uuidUpper(taskID)}, {"projectId", uuidUpper(deletedProject)}, {"name", "T"}};
        s.server.serverUpsert(QStringLiteral("task"), task);
        QJsonObject entry = entryFields(QStringLiteral("E"), entryID);
        entry.insert("projectId", uuidUpper(deletedProject));
        entry.insert("taskId", uuidUpper(taskID));
        s.server.serverUpsert(QStringLiteral("entry"), entry);
        s.sync(false);
        QCOMPARE(s.context().fetchCount<StoredTask>(), 1);

        task.insert("projectId", uuidUpper(otherProject));
        if (otherClient == QLatin1String("moved before"))
            s.server.serverUpsert(QStringLiteral("task"), task);
        s.server.serverDelete(QStringLiteral("project"), uuidUpper(deletedProject));
        if (otherClient != QLatin1String("left")) {
            task.insert("name", "Renamed");
            s.server.serverUpsert(QStringLiteral("task"), task);
        }
        // Something else changed since, so the feed goes on after the deletion.
        s.server.serverUpsert(QStringLiteral("entry"), entryFields(QStringLiteral("Later")));
        if (renamedHere) {
            s.context().fetch<StoredTask>().front()->setName(QStringLiteral("Here"));
            s.save();
        }
        s.server.pageSize = pageSize;
        if (feedFailsAfterDeletion) {
            failTheSecondPage(s.server);
            s.sync();
            QVERIFY(s.provider->lastError());
            QCOMPARE(s.context().fetchCount<StoredProject>(FetchDescriptor(field("id") == deletedProject)), 0);
            QCOMPARE(s.context().fetchCount<StoredTask>(), 1);
            QVERIFY(!s.server.record(QStringLiteral("task"), uuidUpper(taskID))->deleted);
        }
        s.sync();
        s.sync();

        QCOMPARE(s.provider->lastError(), std::nullopt);
        const auto onServer = s.server.record(QStringLiteral("task"), uuidUpper(taskID));
        const auto held = s.context().fetch<StoredTask>();
        if (name.isEmpty()) {
            QVERIFY(onServer->deleted);
            QCOMPARE(held.size(), size_t(0));
        } else {
            QVERIFY(!onServer->deleted);
            QCOMPARE(onServer->fields.value("name").toString(), name);
            QCOMPARE(held.size(), size_t(1));
            QCOMPARE(held.front()->name(), name);
            QVERIFY(held.front()->project());
            QCOMPARE(held.front()->project()->id(), otherProject);
        }
        const auto entries = s.context().fetch<StoredEntry>(FetchDescriptor(field("id") == entryID));
        QCOMPARE(entries.size(), size_t(1));
        QCOMPARE(entries.front()->project(), nullptr);
        QCOMPARE(entries.front()->task(), nullptr);
        QCOMPARE(s.context().fetchCount<StoredTevraPendingReference>(), 0);
        // A task never went out without a project.
        for (const auto &request : s.server.requestsTo(QStringLiteral("v1/sync/push"))) {
            for (const QJsonValue mutation : QJsonDocument::fromJson(request.body)["mutations"].toArray()) {
                if (mutation["type"] == "task" && mutation["op"] == "upsert")
                    QVERIFY2(!mutation["data"]["projectId"].isNull(), request.body.constData());
            }
        }
        QString why;
        QVERIFY2(s.converged(&why), qPrintable(why));
    }

    // Another client deletes a project and keeps its task on it; this device reads the deletion, and
    // the feed fails before its end while the task waits, out of sight, for the rest of it. The user
    // then connects the profile again keeping its data, to the same server (a pairing link) or to
    // another one. The task went with its project: it is gone here and from the server, and nothing
    // is left to send.
    void aTaskWaitingForTheRestOfTheFeedSettlesWhenConnectedAgainKeepingTheData_data()
    {
        QTest::addColumn<bool>("anotherServer");
        QTest::newRow("the same server") << false;
        QTest::newRow("another server") << true;
    }
    void aTaskWaitingForTheRestOfTheFeedSettlesWhenConnectedAgainKeepingTheData()
    {
        QFETCH(bool, anotherServer);
        ServerSyncScene s;
        const QUuid projectID = QUuid::createUuid(), taskID = QUuid::createUuid();
        s.server.serverUpsert(QStringLiteral("project"), projectFields(projectID));
        s.server.serverUpsert(QStringLiteral("task"),
                              {{"id", uuidUpper(taskID)}, {"projectId", uuidUpper(projectID)}, {"name", "T"}});
        s.sync(false);
        QCOMPARE(s.context().fetchCount<StoredTask>(), 1);

        s.server.serverDelete(QStringLiteral("project"), uuidUpper(projectID));
        // Something else changed since, so the feed goes on after the deletion.
        s.server.serverUpsert(QStringLiteral("entry"), entryFields(QStringLiteral("Later")));
        s.server.pageSize = 1;
        failTheSecondPage(s.server);
        s.sync();
        QVERIFY(s.provider->lastError());
        QCOMPARE(s.context().fetchCount<StoredProject>(), 0);

        FakeSyncServer other;
        FakeSyncServer &target = anotherServer ? other : s.server;
        awaitTask(s.provider->connect(target.baseURL(), target.token));
        QVERIFY(s.provider->pendingConnect());
        s.provider->completeConnect(false);
        QTRY_VERIFY_WITH_TIMEOUT(!s.provider->isConnecting() && !s.provider->isSyncing(),
                                 ServerSyncScene::patientWaitMs);
        s.sync();
        s.sync();

        QCOMPARE(s.provider->lastError(), std::nullopt);
        QCOMPARE(FakeSyncServer::dirtyRows(s.context()), QStringList());
        QCOMPARE(s.provider->unsyncedChangeCount(), 0);
        QCOMPARE(s.context().fetchCount<StoredTask>(), 0);
        const auto onServer = target.record(QStringLiteral("task"), uuidUpper(taskID));
        QVERIFY(!onServer || onServer->deleted);
        QCOMPARE(target.differences(s.context()), QStringList());
    }

    // A task comes on a page before its project (renamed since), and the feed fails between them:
    // the task waits, out of sight, for its project. The user then connects the profile again
    // keeping its data. The same server sends the task again with its project, and it stays there;
    // another server never held either, and nothing is left waiting here.
    void aTaskWaitingForItsProjectWhenConnectedAgainKeepingTheData_data()
    {
        QTest::addColumn<bool>("anotherServer");
        QTest::newRow("the same server") << false;
        QTest::newRow("another server") << true;
    }
    void aTaskWaitingForItsProjectWhenConnectedAgainKeepingTheData()
    {
        QFETCH(bool, anotherServer);
        ServerSyncScene s;
        const QUuid projectID = QUuid::createUuid(), taskID = QUuid::createUuid();
        QJsonObject project = projectFields(projectID);
        s.server.serverUpsert(QStringLiteral("project"), project);
        s.server.serverUpsert(QStringLiteral("task"),
                              {{"id", uuidUpper(taskID)}, {"projectId", uuidUpper(projectID)}, {"name", "T"}});
        project.insert("name", "P, renamed");
        s.server.serverUpsert(QStringLiteral("project"), project);
        s.server.pageSize = 1;
        failTheSecondPage(s.server);
        s.sync(false);
        QVERIFY(s.provider->lastError());
        QCOMPARE(s.context().fetchCount<StoredTask>(), 1);
        QCOMPARE(s.context().fetchCount<StoredProject>(), 0);

        FakeSyncServer other;
        FakeSyncServer &target = anotherServer ? other : s.server;
        awaitTask(s.provider->connect(target.baseURL(), target.token));
        QVERIFY(s.provider->pendingConnect());
        s.provider->completeConnect(false);
        QTRY_VERIFY_WITH_TIMEOUT(!s.provider->isConnecting() && !s.provider->isSyncing(),
                                 ServerSyncScene::patientWaitMs);
        s.sync();

        QCOMPARE(s.provider->lastError(), std::nullopt);
        QCOMPARE(FakeSyncServer::dirtyRows(s.context()), QStringList());
        QCOMPARE(s.provider->unsyncedChangeCount(), 0);
        QCOMPARE(s.context().fetchCount<StoredTask>(), anotherServer ? 0 : 1);
        QCOMPARE(target.differences(s.context()), QStringList());
        if (!anotherServer)
            QVERIFY(!s.server.record(QStringLiteral("task"), uuidUpper(taskID))->deleted);
    }

    // Another client logs an entry on a new task of a new project, then renames the project: the feed
    // brings the task and the entry first, and the task waits for its project. The feed fails there;
    // the user edits the entry's notes, then connects the profile to the same server again, keeping
    // the data. The entry keeps its task, here and on the server: only its notes were the user's change.
    void anEntryOnATaskWaitingForItsProjectKeepsItsTaskWhenConnectedAgain()
    {
        ServerSyncScene s;
        s.sync();
        const QUuid projectID = QUuid::createUuid(), taskID = QUuid::createUuid(), entryID = QUuid::createUuid();
        QJsonObject project = projectFields(projectID);
        s.server.serverUpsert(QStringLiteral("project"), project);
        s.server.serverUpsert(QStringLiteral("task"),
                              {{"id", uuidUpper(taskID)}, {"projectId", uuidUpper(projectID)}, {"name", "T"}});
        QJsonObject logged = entryFields(QStringLiteral("Logged"), entryID);
        logged.insert("projectId", uuidUpper(projectID));
        logged.insert("taskId", uuidUpper(taskID));
        s.server.serverUpsert(QStringLiteral("entry"), logged);
        project.insert("name", "P, renamed");
        s.server.serverUpsert(QStringLiteral("project"), project);
        s.server.pageSize = 1;
        // The task's page and the entry's are answered, the project's fails.
        s.server.delayNext(changes, 0, 2);
        s.server.scriptNext(changes, FakeHttpServer::Reply::json(500, "{}"));
        s.sync(false);
        QVERIFY(s.provider->lastError());
        const auto entries = s.context().fetch<StoredEntry>(FetchDescriptor(field("id") == entryID, {}, 1));
        QCOMPARE(entries.size(), std::size_t(1));
        const auto entry = entries.front();
        entry->setNotes(QStringLiteral("Logged, with my notes"));
        s.save();

        awaitTask(s.provider->connect(s.server.baseURL(), s.server.token));
        QVERIFY(s.provider->pendingConnect());
        s.provider->completeConnect(false);
        QTRY_VERIFY_WITH_TIMEOUT(!s.provider->isConnecting() && !s.provider->isSyncing(),
                                 ServerSyncScene::patientWaitMs);
        s.sync();
        s.sync();

        QCOMPARE(s.provider->lastError(), std::nullopt);
        const auto onServer = s.server.record(QStringLiteral("entry"), uuidUpper(entryID));
        QVERIFY(onServer && !onServer->deleted);
        QCOMPARE(onServer->fields.value("notes").toString(), QStringLiteral("Logged, with my notes"));
        QCOMPARE(onServer->fields.value("taskId").toString(), uuidUpper(taskID));
        const auto here = s.context().fetch<StoredEntry>(FetchDescriptor(field("id") == entryID, {}, 1));
        QCOMPARE(here.size(), std::size_t(1));
        QVERIFY(here.front()->task());
        QCOMPARE(here.front()->task()->id(), taskID);
        QCOMPARE(s.server.differences(s.context()), QStringList());
    }

    // Another client moves a task onto a project new to this device, then deletes the task's old
    // project and renames both: the feed brings the deletion, then the task, then the new project;
    // or, the task not renamed, the task first, then the deletion. Read a page a record, and also when the feed fails
    // right after the deletion (the next run goes on from the stored cursor), the task names a project still to come,
    // not the one deleted: it waits for it and joins it, here and on the server, still the user's favourite.
    void aTaskMovedOntoAProjectStillToComeOutlivesItsOldProject_data()
    {
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<bool>("cascading");
        QTest::addColumn<bool>("feedFailsAfterDeletion");
        // Before the next run the user connects the profile to the same server again, keeping its data.
        QTest::addColumn<bool>("connectedAgain");
        // The other client renames the task after the deletion; without it the feed brings the task
        // first (moved onto the project still to come), then the deletion, then the new project.
        QTest::addColumn<bool>("renamedAfterDeletion");
        QTest::newRow("one page") << 100 << false << false << false << true;
        QTest::newRow("a page a record") << 1 << false << false << false << true;
        QTest::newRow("a page a record, cascading") << 1 << true << false << false << true;
        QTest::newRow("a page a record: the feed fails after the deletion") << 1 << false << true << false << true;
        QTest::newRow("a page a record, cascading: the feed fails after the deletion")
            << 1 << true << true << false << true;
        QTest::newRow("a page a record: the feed fails after the deletion, then connected again keeping the data")
            << 1 << false << true << true << true;
        QTest::newRow("a page a record, cascading: the feed fails after the deletion, then connected again")
            << 1 << true << true << true << true;
        QTest::newRow("one page: the task before the deletion") << 100 << false << false << false << false;
        QTest::newRow("a page a record: the task before the deletion") << 1 << false << false << false << false;
        QTest::newRow("a page a record, cascading: the task before the deletion")
            << 1 << true << false << false << false;
        QTest::newRow("a page a record: the task before the deletion, the feed fails after it, then connected again")
            << 1 << false << true << true << false;
    }
    void aTaskMovedOntoAProjectStillToComeOutlivesItsOldProject()
    {
        QFETCH(int, pageSize);
        QFETCH(bool, cascading);
        QFETCH(bool, feedFailsAfterDeletion);
        QFETCH(bool, connectedAgain);
        QFETCH(bool, renamedAfterDeletion);
        ServerSyncScene s;
        s.server.cascadeDeletions = cascading;
        const QUuid oldProject = QUuid::createUuid(), newProject = QUuid::createUuid(), taskID = QUuid::createUuid();
        s.server.serverUpsert(QStringLiteral("project"), projectFields(oldProject));
        QJsonObject task{{"id", uuidUpper(taskID)}, {"projectId", uuidUpper(oldProject)}, {"name", "T"}};
        s.server.serverUpsert(QStringLiteral("task"), task);
        s.sync(false);
        QCOMPARE(s.context().fetchCount<StoredTask>(), 1);
        s.insert(StoredFavorite::init(QUuid::createUuid(), s.context().fetch<StoredTask>().front()));
        s.save();

        QJsonObject project = projectFields(newProject);
        s.server.serverUpsert(QStringLiteral("project"), project);
        task.insert("projectId", uuidUpper(newProject));
        s.server.serverUpsert(QStringLiteral("task"), task);
        s.server.serverDelete(QStringLiteral("project"), uuidUpper(oldProject));
        const QString name = renamedAfterDeletion ? QStringLiteral("Renamed") : QStringLiteral("T");
        if (renamedAfterDeletion) {
            task.insert("name", name);
            s.server.serverUpsert(QStringLiteral("task"), task);
        }
        project.insert("name", "P, renamed");
        s.server.serverUpsert(QStringLiteral("project"), project);
        s.server.pageSize = pageSize;
        if (feedFailsAfterDeletion) {
            failTheSecondPage(s.server);
            s.sync();
            QVERIFY(s.provider->lastError());
        }
        if (connectedAgain) {
            awaitTask(s.provider->connect(s.server.baseURL(), s.server.token));
            QVERIFY(s.provider->pendingConnect());
            s.provider->completeConnect(false);
            QTRY_VERIFY_WITH_TIMEOUT(!s.provider->isConnecting() && !s.provider->isSyncing(),
                                     ServerSyncScene::patientWaitMs);
        }
        s.sync();
        s.sync();

        QCOMPARE(s.provider->lastError(), std::nullopt);
        const auto onServer = s.server.record(QStringLiteral("task"), uuidUpper(taskID));
        QVERIFY(!onServer->deleted);
        QCOMPARE(onServer->fields.value("projectId").toString(), uuidUpper(newProject));
        const auto held = s.context().fetch<StoredTask>();
        QCOMPARE(held.size(), size_t(1));
        QCOMPARE(held.front()->name(), name);
        QVERIFY(held.front()->project());
        QCOMPARE(held.front()->project()->id(), newProject);
        QCOMPARE(held.front()->favorites().size(), size_t(1));
        QCOMPARE(s.context().fetchCount<StoredTevraPendingReference>(), 0);
        QString why;
        QVERIFY2(s.converged(&why), qPrintable(why));
    }

    // Another client moves a task and its entry onto a project new to this device, then deletes the
    // task's old project: the feed brings the task, the entry, the deletion, then the new project.
    // Whatever the pages, the entry keeps its task, here and on the server.
    void anEntryOfATaskMovedOntoAProjectStillToComeKeepsItsTask_data()
    {
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<bool>("cascading");
        // The other client moves the entry after the deletion: the feed brings it after.
        QTest::addColumn<bool>("entryAfterDeletion");
        // The run's third page fails: the next run goes on from the stored cursor, after the deletion.
        QTest::addColumn<bool>("feedFailsAfterDeletion");
        QTest::newRow("one page") << 100 << false << false << false;
        QTest::newRow("a page a record") << 1 << false << false << false;
        QTest::newRow("a page a record, cascading") << 1 << true << false << false;
        QTest::newRow("a page a record, the entry moved after the deletion") << 1 << false << true << false;
        QTest::newRow("a page a record, the entry moved after the deletion, the feed fails after it")
            << 1 << false << true << true;
    }
    void anEntryOfATaskMovedOntoAProjectStillToComeKeepsItsTask()
    {
        QFETCH(int, pageSize);
        QFETCH(bool, cascading);
        QFETCH(bool, entryAfterDeletion);
        QFETCH(bool, feedFailsAfterDeletion);
        ServerSyncScene s;
        s.server.cascadeDeletions = cascading;
        const QUuid oldProject = QUuid::createUuid(), newProject = QUuid::createUuid(), taskID = QUuid::createUuid(),
                    entryID = QUuid::createUuid();
        s.server.serverUpsert(QStringLiteral("project"), projectFields(oldProject));
        QJsonObject task{{"id", uuidUpper(taskID)}, {"projectId", uuidUpper(oldProject)}, {"name", "T"}};
        s.server.serverUpsert(QStringLiteral("task"), task);
        QJsonObject entry = entryFields(QStringLiteral("Work"), entryID);
        entry.insert("projectId", uuidUpper(oldProject));
        entry.insert("taskId", uuidUpper(taskID));
        s.server.serverUpsert(QStringLiteral("entry"), entry);
        s.sync(false);
        QCOMPARE(s.context().fetch<StoredEntry>().front()->task()->id(), taskID);

        s.server.serverUpsert(QStringLiteral("project"), projectFields(newProject));
        task.insert("projectId", uuidUpper(newProject));
        s.server.serverUpsert(QStringLiteral("task"), task);
        entry.insert("projectId", uuidUpper(newProject));
        if (!entryAfterDeletion)
            s.server.serverUpsert(QStringLiteral("entry"), entry);
        s.server.serverDelete(QStringLiteral("project"), uuidUpper(oldProject));
        if (entryAfterDeletion)
            s.server.serverUpsert(QStringLiteral("entry"), entry);
        QJsonObject project = projectFields(newProject);
        project.insert("name", "P, renamed");
        s.server.serverUpsert(QStringLiteral("project"), project);
        s.server.pageSize = pageSize;
        if (feedFailsAfterDeletion) {
            s.server.delayNext(changes, 0, 2);
            s.server.scriptNext(changes, FakeHttpServer::Reply::json(500, "{}"));
            s.sync();
            QVERIFY(s.provider->lastError());
        }
        s.sync();
        s.sync();

        QCOMPARE(s.provider->lastError(), std::nullopt);
        const auto onServer = s.server.record(QStringLiteral("entry"), uuidUpper(entryID));
        QCOMPARE(onServer->fields.value("taskId").toString(), uuidUpper(taskID));
        QCOMPARE(onServer->fields.value("projectId").toString(), uuidUpper(newProject));
        const auto held = s.context().fetch<StoredEntry>();
        QCOMPARE(held.size(), size_t(1));
        QVERIFY(held.front()->project());
        QCOMPARE(held.front()->project()->id(), newProject);
        QVERIFY2(held.front()->task(), "the entry lost its task here");
        QCOMPARE(held.front()->task()->id(), taskID);
        QCOMPARE(s.context().fetchCount<StoredTevraPendingReference>(), 0);
        QString why;
        QVERIFY2(s.converged(&why), qPrintable(why));
    }

    // A task waits, out of sight, for a project the feed has not brought yet when the user connects
    // the profile to the same server again, keeping the data, and the feed read from its start fails
    // again (then connected once more, or not). Whatever the server did with the task, the device ends
    // where the server is: on the new project still the user's favourite, or gone as its project did.
    void aTaskWaitingAcrossAConnectEndsWhereTheServerHasIt_data()
    {
        QTest::addColumn<QString>("serverDoes");
        QTest::addColumn<bool>("connectedTwice");
        for (const char *does : {"moved", "left on the deleted project", "deleted with it", "moved, then deleted"}) {
            for (const bool twice : {false, true})
                QTest::newRow(qPrintable(QStringLiteral("%1%2").arg(
                    QLatin1String(does), twice ? QStringLiteral(", connected twice") : QString())))
                    << QString::fromLatin1(does) << twice;
        }
    }
    void aTaskWaitingAcrossAConnectEndsWhereTheServerHasIt()
    {
        QFETCH(QString, serverDoes);
        QFETCH(bool, connectedTwice);
        ServerSyncScene s;
        s.server.cascadeDeletions = serverDoes == QLatin1String("deleted with it");
        const QUuid oldProject = QUuid::createUuid(), newProject = QUuid::createUuid(), taskID = QUuid::createUuid();
        s.server.serverUpsert(QStringLiteral("project"), projectFields(oldProject));
        QJsonObject task{{"id", uuidUpper(taskID)}, {"projectId", uuidUpper(oldProject)}, {"name", "T"}};
        s.server.serverUpsert(QStringLiteral("task"), task);
        s.sync(false);
        s.insert(StoredFavorite::init(QUuid::createUuid(), s.context().fetch<StoredTask>().front()));
        s.save();

        const bool moved = serverDoes.startsWith(QLatin1String("moved"));
        QJsonObject project = projectFields(newProject);
        if (moved) {
            s.server.serverUpsert(QStringLiteral("project"), project);
            task.insert("projectId", uuidUpper(newProject));
            s.server.serverUpsert(QStringLiteral("task"), task);
        }
        s.server.serverDelete(QStringLiteral("project"), uuidUpper(oldProject));
        if (moved) {
            task.insert("name", "Renamed");
            s.server.serverUpsert(QStringLiteral("task"), task);
            project.insert("name", "P, renamed");
            s.server.serverUpsert(QStringLiteral("project"), project);
        }
        if (serverDoes == QLatin1String("moved, then deleted"))
            s.server.serverDelete(QStringLiteral("project"), uuidUpper(newProject));
        for (int more = 0; more < 3; ++more)
            s.server.serverUpsert(QStringLiteral("entry"), entryFields(QStringLiteral("Later %1").arg(more)));
        s.server.pageSize = 1;
        failTheSecondPage(s.server);
        s.sync();
        QVERIFY(s.provider->lastError());
        // Connected, the user connects again from a pairing link of the same server.
        const auto connectAgain = [&s] {
            const QString link = QStringLiteral("tickwell://link?url=")
                                 + QString::fromLatin1(QUrl::toPercentEncoding(s.server.baseURL().toString()))
                                 + QStringLiteral("&token=")
                                 + QString::fromLatin1(QUrl::toPercentEncoding(s.server.token));
            QVERIFY(awaitTask(s.provider->handlePairingLink(QUrl(link))));
            QTRY_VERIFY_WITH_TIMEOUT(s.provider->pendingConnect(), ServerSyncScene::patientWaitMs);
            failTheSecondPage(s.server);
            s.provider->completeConnect(false);
            QTRY_VERIFY_WITH_TIMEOUT(!s.provider->isConnecting() && !s.provider->isSyncing(),
                                     ServerSyncScene::patientWaitMs);
        };
        connectAgain();
        if (connectedTwice)
            connectAgain();
        s.sync();
        s.sync();

        QCOMPARE(s.provider->lastError(), std::nullopt);
        const auto onServer = s.server.record(QStringLiteral("task"), uuidUpper(taskID));
        const bool stays = serverDoes == QLatin1String("moved");
        QCOMPARE(!onServer->deleted, stays);
        const auto held = s.context().fetch<StoredTask>();
        QCOMPARE(held.size(), size_t(stays ? 1 : 0));
        if (stays) {
            QVERIFY(held.front()->project());
            QCOMPARE(held.front()->project()->id(), newProject);
            QCOMPARE(held.front()->favorites().size(), size_t(1));
        }
        QCOMPARE(s.context().fetchCount<StoredFavorite>(), stays ? 1 : 0);
        QCOMPARE(s.context().fetchCount<StoredTevraPendingReference>(), 0);
        QCOMPARE(s.context().fetchCount<StoredTevraDeletedProject>(), 0);
        QString why;
        QVERIFY2(s.converged(&why), qPrintable(why));
    }

    // Another client moves a task onto a project new to this device and renames the project after:
    // the feed brings the task, then the project. Read in one page or a page a record, the task
    // joins the new project here as on the server. When the other client deletes the new project
    // after, the task goes as that project did, here and on a server that keeps it.
    void aTaskMovedOntoAProjectStillToComeJoinsIt_data()
    {
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<bool>("newProjectDeleted");
        QTest::addColumn<bool>("cascading");
        QTest::newRow("one page") << 100 << false << false;
        QTest::newRow("a page a record") << 1 << false << false;
        QTest::newRow("one page: the new project deleted") << 100 << true << false;
        QTest::newRow("a page a record: the new project deleted") << 1 << true << false;
        QTest::newRow("a page a record: the new project deleted, cascading") << 1 << true << true;
    }
    void aTaskMovedOntoAProjectStillToComeJoinsIt()
    {
        QFETCH(int, pageSize);
        QFETCH(bool, newProjectDeleted);
        QFETCH(bool, cascading);
        ServerSyncScene s;
        s.server.cascadeDeletions = cascading;
        const QUuid oldProject = QUuid::createUuid(), newProject = QUuid::createUuid(), taskID = QUuid::createUuid();
        s.server.serverUpsert(QStringLiteral("project"), projectFields(oldProject));
        QJsonObject task{{"id", uuidUpper(taskID)}, {"projectId", uuidUpper(oldProject)}, {"name", "T"}};
        s.server.serverUpsert(QStringLiteral("task"), task);
        s.sync(false);

        QJsonObject project = projectFields(newProject);
        s.server.serverUpsert(QStringLiteral("project"), project);
        task.insert("projectId", uuidUpper(newProject));
        s.server.serverUpsert(QStringLiteral("task"), task);
        project.insert("name", "P, renamed");
        s.server.serverUpsert(QStringLiteral("project"), project);
        if (newProjectDeleted)
            s.server.serverDelete(QStringLiteral("project"), uuidUpper(newProject));
        s.server.pageSize = pageSize;
        s.sync();

        QCOMPARE(s.provider->lastError(), std::nullopt);
        const auto held = s.context().fetch<StoredTask>();
        if (newProjectDeleted) {
            QCOMPARE(held.size(), size_t(0));
            QVERIFY(s.server.record(QStringLiteral("task"), uuidUpper(taskID))->deleted);
        } else {
            QCOMPARE(held.size(), size_t(1));
            QVERIFY(held.front()->project());
            QCOMPARE(held.front()->project()->id(), newProject);
        }
        QCOMPARE(s.context().fetchCount<StoredTevraPendingReference>(), 0);
        QString why;
        QVERIFY2(s.converged(&why), qPrintable(why));
    }

    // Another client moves a task onto a project new to this device; the feed fails between the
    // task and the project, so the task waits under its old project here. The user edits the task
    // before the next run: a rename goes up on the project the server holds, a project the user
    // chooses wins, a deletion deletes. The other client's move is never undone by an edit that
    // left the project alone, nor by deleting here the old project the task no longer is on: the
    // task and the other client's entries on it stay where that client put them.
    void anEditOfATaskWaitingForItsProjectKeepsTheOtherClientsMove_data()
    {
        QTest::addColumn<QString>("userDoes");
        QTest::addColumn<bool>("replay");
        for (const char *does :
             {"renames", "renames, restarted", "moves to a third project", "renames, then moves to a third project",
              "moves to a third project, then renames", "deletes", "deletes its old project",
              "deletes its old project, restarted", "deletes its old project, cascading"}) {
            for (const bool replay : {true, false})
                QTest::newRow(qPrintable(QStringLiteral("%1%2").arg(
                    QLatin1String(does), replay ? QString() : QStringLiteral(", no replay"))))
                    << QString::fromLatin1(does) << replay;
        }
    }
    void anEditOfATaskWaitingForItsProjectKeepsTheOtherClientsMove()
    {
        QFETCH(QString, userDoes);
        QFETCH(bool, replay);
        ServerSyncScene s;
        s.server.replay = replay;
        s.server.cascadeDeletions = userDoes.endsWith(QLatin1String("cascading"));
        const QUuid oldProject = QUuid::createUuid(), newProject = QUuid::createUuid(),
                    thirdProject = QUuid::createUuid(), taskID = QUuid::createUuid();
        s.server.serverUpsert(QStringLiteral("project"), projectFields(oldProject));
        s.server.serverUpsert(QStringLiteral("project"), projectFields(thirdProject));
        QJsonObject task{{"id", uuidUpper(taskID)}, {"projectId", uuidUpper(oldProject)}, {"name", "T"}};
        s.server.serverUpsert(QStringLiteral("task"), task);
        s.sync(false);

        QJsonObject project = projectFields(newProject);
        s.server.serverUpsert(QStringLiteral("project"), project);
        task.insert("projectId", uuidUpper(newProject));
        s.server.serverUpsert(QStringLiteral("task"), task);
        project.insert("name", "P, renamed");
        s.server.serverUpsert(QStringLiteral("project"), project);
        // The other client books its work on the task where it moved it.
        QJsonObject othersEntry = entryFields(QStringLiteral("On T, elsewhere"));
        othersEntry.insert("projectId", uuidUpper(newProject));
        othersEntry.insert("taskId", uuidUpper(taskID));
        if (s.server.cascadeDeletions)
            s.server.serverUpsert(QStringLiteral("entry"), othersEntry);
        s.server.pageSize = 1;
        failTheSecondPage(s.server);
        s.sync();
        QVERIFY(s.provider->lastError());
        const auto waiting = s.context().fetch<StoredTask>();
        QCOMPARE(waiting.size(), size_t(1));
        QVERIFY(waiting.front()->project());
        QCOMPARE(waiting.front()->project()->id(), oldProject);

        const bool renames = userDoes.contains(QLatin1String("renames")),
                   moves = userDoes.contains(QLatin1String("moves"));
        const auto rename = [&] {
            waiting.front()->setName(QStringLiteral("Renamed here"));
            s.save();
        };
        const auto move = [&] {
            const auto projects = s.context().fetch<StoredProject>();
            const auto third = std::find_if(projects.begin(), projects.end(),
                                            [&](const auto &held) { return held->id() == thirdProject; });
            QVERIFY(third != projects.end());
            waiting.front()->setProject(*third);
            s.save();
        };
        if (userDoes.startsWith(QLatin1String("renames")))
            rename();
        if (moves)
            move();
        if (userDoes.startsWith(QLatin1String("moves")) && renames)
            rename();
        if (userDoes == QLatin1String("deletes"))
            s.remove(waiting.front());
        if (userDoes.startsWith(QLatin1String("deletes its old project"))) {
            // As the model deletes a project: its tasks' deletions recorded first, then its own.
            const auto old = waiting.front()->project();
            s.provider->recordDeletion({SyncRecordKind::task, taskID});
            s.remove(old);
        }
        if (userDoes.endsWith(QLatin1String("restarted")))
            s.makeProvider();
        const QUuid expectedProject = moves ? thirdProject : newProject;
        s.sync();
        s.sync();

        QCOMPARE(s.provider->lastError(), std::nullopt);
        const auto onServer = s.server.record(QStringLiteral("task"), uuidUpper(taskID));
        const auto held = s.context().fetch<StoredTask>();
        if (userDoes == QLatin1String("deletes")) {
            QVERIFY(onServer->deleted);
            QCOMPARE(held.size(), size_t(0));
        } else {
            QVERIFY(!onServer->deleted);
            QCOMPARE(onServer->fields.value("projectId").toString(), uuidUpper(expectedProject));
            const QString name = renames ? QStringLiteral("Renamed here") : QStringLiteral("T");
            QCOMPARE(onServer->fields.value("name").toString(), name);
            QCOMPARE(held.size(), size_t(1));
            QVERIFY(held.front()->project());
            QCOMPARE(held.front()->project()->id(), expectedProject);
            QCOMPARE(held.front()->name(), name);
        }
        if (s.server.cascadeDeletions) {
            const auto entry = s.server.record(QStringLiteral("entry"), othersEntry.value("id").toString());
            QCOMPARE(entry->fields.value("taskId").toString(), uuidUpper(taskID));
        }
        QCOMPARE(s.context().fetchCount<StoredTevraPendingReference>(), 0);
        QString why;
        QVERIFY2(s.converged(&why), qPrintable(why));
    }

    // Another client moves a task onto a project of its own; before this device reads either, the
    // user here deletes the task's old project. The task goes only because its project did: the
    // server holds it on the other project, so it stays there, with the other client's entry on it,
    // and comes back here under that project. Deleted by the user before, the task goes everywhere.
    void deletingAProjectHereKeepsATaskMovedOffItUnreadHere_data()
    {
        QTest::addColumn<bool>("replay");
        QTest::addColumn<bool>("cascading");
        // Before the next run: nothing, a restart, or a reconnect keeping the data.
        QTest::addColumn<QString>("between");
        QTest::addColumn<bool>("taskDeletedFirst");
        QTest::newRow("replay") << true << false << QString() << false;
        QTest::newRow("no replay") << false << false << QString() << false;
        QTest::newRow("cascading") << true << true << QString() << false;
        QTest::newRow("no replay, cascading, restarted") << false << true << "restart" << false;
        QTest::newRow("reconnected keeping the data") << false << false << "reconnect" << false;
        QTest::newRow("the task deleted by the user first") << false << false << "restart" << true;
    }
    void deletingAProjectHereKeepsATaskMovedOffItUnreadHere()
    {
        QFETCH(bool, replay);
        QFETCH(bool, cascading);
        QFETCH(QString, between);
        QFETCH(bool, taskDeletedFirst);
        ServerSyncScene s;
        s.server.replay = replay;
        s.server.cascadeDeletions = cascading;
        const QUuid oldProject = QUuid::createUuid(), newProject = QUuid::createUuid(), taskID = QUuid::createUuid();
        s.server.serverUpsert(QStringLiteral("project"), projectFields(oldProject));
        QJsonObject task{{"id", uuidUpper(taskID)}, {"projectId", uuidUpper(oldProject)}, {"name", "T"}};
        s.server.serverUpsert(QStringLiteral("task"), task);
        s.sync(false);
        QCOMPARE(s.context().fetchCount<StoredTask>(), 1);

        s.server.serverUpsert(QStringLiteral("project"), projectFields(newProject));
        task.insert("projectId", uuidUpper(newProject));
        s.server.serverUpsert(QStringLiteral("task"), task);
        QJsonObject othersEntry = entryFields(QStringLiteral("On T, elsewhere"));
        othersEntry.insert("projectId", uuidUpper(newProject));
        othersEntry.insert("taskId", uuidUpper(taskID));
        s.server.serverUpsert(QStringLiteral("entry"), othersEntry);

        // As the model deletes a project: its tasks' deletions recorded first, then its own.
        const auto projects = s.context().fetch<StoredProject>();
        QCOMPARE(projects.size(), size_t(1));
        if (taskDeletedFirst)
            s.remove(s.context().fetch<StoredTask>().front());
        else
            s.provider->recordDeletion({SyncRecordKind::task, taskID});
        s.remove(projects.front());
        restartOrReconnect(s, between);
        s.sync();
        s.sync();

        QCOMPARE(s.provider->lastError(), std::nullopt);
        QVERIFY(s.server.record(QStringLiteral("project"), uuidUpper(oldProject))->deleted);
        const auto onServer = s.server.record(QStringLiteral("task"), uuidUpper(taskID));
        QString why;
        // The user's own deletion of the task stands wherever the server holds it.
        if (taskDeletedFirst) {
            QVERIFY(onServer->deleted);
            QCOMPARE(s.context().fetchCount<StoredTask>(), 0);
            QVERIFY2(s.converged(&why), qPrintable(why));
            return;
        }
        QVERIFY2(!onServer->deleted, "the task the other client moved is deleted on the server");
        QCOMPARE(onServer->fields.value("projectId").toString(), uuidUpper(newProject));
        const auto entry = s.server.record(QStringLiteral("entry"), othersEntry.value("id").toString());
        QCOMPARE(entry->fields.value("taskId").toString(), uuidUpper(taskID));
        const auto held = s.context().fetch<StoredTask>();
        QCOMPARE(held.size(), size_t(1));
        QVERIFY(held.front()->project());
        QCOMPARE(held.front()->project()->id(), newProject);
        QVERIFY2(s.converged(&why), qPrintable(why));
    }

    // Another client moves a task and an entry of this device on it onto a project of its own, or
    // the entry alone; before this device reads it, the user here deletes the old project. The entry
    // was no longer on that project: it stays on its new project (and task) everywhere. Notes the
    // user changed here before the deletion go out all the same.
    void anEntryMovedWithItsTaskOffAProjectDeletedHereKeepsBoth_data()
    {
        QTest::addColumn<bool>("replay");
        QTest::addColumn<bool>("cascading");
        QTest::addColumn<bool>("withTask");
        QTest::addColumn<bool>("notesEdited");
        QTest::newRow("replay") << true << false << true << false;
        QTest::newRow("no replay") << false << false << true << false;
        QTest::newRow("cascading") << true << true << true << false;
        QTest::newRow("no replay, cascading") << false << true << true << false;
        QTest::newRow("the entry alone") << false << false << false << false;
        QTest::newRow("the entry alone, cascading") << true << true << false << false;
        QTest::newRow("notes edited here") << false << false << true << true;
        QTest::newRow("the entry alone, notes edited here") << true << true << false << true;
    }
    void anEntryMovedWithItsTaskOffAProjectDeletedHereKeepsBoth()
    {
        QFETCH(bool, replay);
        QFETCH(bool, cascading);
        QFETCH(bool, withTask);
        QFETCH(bool, notesEdited);
        ServerSyncScene s;
        s.server.replay = replay;
        s.server.cascadeDeletions = cascading;
        const QUuid oldProject = QUuid::createUuid(), newProject = QUuid::createUuid(), taskID = QUuid::createUuid();
        s.server.serverUpsert(QStringLiteral("project"), projectFields(oldProject));
        QJsonObject task{{"id", uuidUpper(taskID)}, {"projectId", uuidUpper(oldProject)}, {"name", "T"}};
        s.server.serverUpsert(QStringLiteral("task"), task);
        QJsonObject entry = entryFields(QStringLiteral("On T"));
        entry.insert("projectId", uuidUpper(oldProject));
        entry.insert("taskId", uuidUpper(taskID));
        s.server.serverUpsert(QStringLiteral("entry"), entry);
        s.sync(false);
        QCOMPARE(s.context().fetchCount<StoredTask>(), 1);
        QCOMPARE(s.context().fetchCount<StoredEntry>(), 1);

        s.server.serverUpsert(QStringLiteral("project"), projectFields(newProject));
        if (withTask) {
            task.insert("projectId", uuidUpper(newProject));
            s.server.serverUpsert(QStringLiteral("task"), task);
        } else {
            entry.insert("taskId", QJsonValue::Null);
        }
        entry.insert("projectId", uuidUpper(newProject));
        s.server.serverUpsert(QStringLiteral("entry"), entry);

        if (notesEdited) {
            s.context().fetch<StoredEntry>().front()->setNotes(QStringLiteral("Edited here"));
            s.save();
        }
        // As the model deletes a project: its tasks' deletions recorded first, then its own.
        const auto projects = s.context().fetch<StoredProject>();
        QCOMPARE(projects.size(), size_t(1));
        s.provider->recordDeletion({SyncRecordKind::task, taskID});
        s.remove(projects.front());
        s.sync();
        s.sync();

        QCOMPARE(s.provider->lastError(), std::nullopt);
        const auto onServer = s.server.record(QStringLiteral("entry"), entry.value("id").toString());
        QCOMPARE(onServer->fields.value("projectId").toString(), uuidUpper(newProject));
        QCOMPARE(onServer->fields.value("notes").toString(), notesEdited ? QStringLiteral("Edited here") : "On T");
        QCOMPARE(onServer->fields.value("taskId").toString(), withTask ? uuidUpper(taskID) : QString());
        const auto held = s.context().fetch<StoredEntry>();
        QCOMPARE(held.size(), size_t(1));
        QVERIFY(held.front()->project());
        QCOMPARE(held.front()->project()->id(), newProject);
        QCOMPARE(held.front()->task() ? held.front()->task()->id() : QUuid(), withTask ? taskID : QUuid());
        QString why;
        QVERIFY2(s.converged(&why), qPrintable(why));
    }

    // The user takes an entry off its project and task by hand; before this device reads it, another
    // client moves the entry onto a project of its own. The old project then goes (deleted here, or
    // by the other client), or stays. The user's own clearing is their edit, not the deletion's: it
    // stands everywhere as it does when the old project stays.
    void anEntryClearedByHandStaysClearedWhenItsOldProjectGoes_data()
    {
        QTest::addColumn<bool>("replay");
        // 0 stays, 1 deleted here, 2 deleted by the other client, 3 deleted here before the user
        // put the entry on a project of this device and took it off again
        QTest::addColumn<int>("oldProjectGoes");
        QTest::newRow("the old project stays") << false << 0;
        QTest::newRow("deleted here") << false << 1;
        QTest::newRow("deleted here, replay") << true << 1;
        QTest::newRow("deleted by the other client") << false << 2;
        QTest::newRow("deleted here first, then cleared by hand") << false << 3;
        QTest::newRow("deleted here first, then cleared by hand, replay") << true << 3;
    }
    void anEntryClearedByHandStaysClearedWhenItsOldProjectGoes()
    {
        QFETCH(bool, replay);
        QFETCH(int, oldProjectGoes);
        ServerSyncScene s;
        s.server.replay = replay;
        const QUuid oldProject = QUuid::createUuid(), newProject = QUuid::createUuid(), taskID = QUuid::createUuid();
        s.server.serverUpsert(QStringLiteral("project"), projectFields(oldProject));
        QJsonObject task{{"id", uuidUpper(taskID)}, {"projectId", uuidUpper(oldProject)}, {"name", "T"}};
        s.server.serverUpsert(QStringLiteral("task"), task);
        QJsonObject entry = entryFields(QStringLiteral("On T"));
        entry.insert("projectId", uuidUpper(oldProject));
        entry.insert("taskId", uuidUpper(taskID));
        s.server.serverUpsert(QStringLiteral("entry"), entry);
        s.sync(false);
        QCOMPARE(s.context().fetchCount<StoredEntry>(), 1);

        const auto held = s.context().fetch<StoredEntry>().front();
        if (oldProjectGoes != 3) {
            held->setTask(nullptr);
            held->setProject(nullptr);
            s.save();
        }

        s.server.serverUpsert(QStringLiteral("project"), projectFields(newProject));
        task.insert("projectId", uuidUpper(newProject));
        s.server.serverUpsert(QStringLiteral("task"), task);
        entry.insert("projectId", uuidUpper(newProject));
        s.server.serverUpsert(QStringLiteral("entry"), entry);
        if (oldProjectGoes == 2)
            s.server.serverDelete(QStringLiteral("project"), uuidUpper(oldProject));
        if (oldProjectGoes == 1 || oldProjectGoes == 3) {
            const auto projects = s.context().fetch<StoredProject>();
            QCOMPARE(projects.size(), size_t(1));
            s.provider->recordDeletion({SyncRecordKind::task, taskID});
            s.remove(projects.front());
        }
        if (oldProjectGoes == 3) {
            const auto mine =
                StoredProject::init(QUuid::createUuid(), QStringLiteral("Mine"), std::nullopt, nullptr, true, std::nullopt);
            s.context().insert(mine);
            held->setProject(mine);
            s.save();
            held->setProject(nullptr);
            s.save();
        }
        s.sync();
        s.sync();

        QCOMPARE(s.provider->lastError(), std::nullopt);
        const auto onServer = s.server.record(QStringLiteral("entry"), entry.value("id").toString());
        QCOMPARE(onServer->fields.value("projectId").toString(), QString());
        QCOMPARE(onServer->fields.value("taskId").toString(), QString());
        const auto after = s.context().fetch<StoredEntry>();
        QCOMPARE(after.size(), size_t(1));
        QCOMPARE(after.front()->project() ? after.front()->project()->id() : QUuid(), QUuid());
        QString why;
        QVERIFY2(s.converged(&why), qPrintable(why));
    }

    // Another client moves an entry of this device onto a project of its own (with its task, or
    // alone) and edits its notes with the move; before this device reads it, the user here deletes
    // the old project and changes nothing else of the entry, or only its home flag. The other
    // client's notes stand everywhere: clearing the entry's project was the deletion's doing, not an
    // edit of its notes; the home flag set here goes out with them.
    void anEntryMovedOffAProjectDeletedHereKeepsTheOtherClientsNotes_data()
    {
        QTest::addColumn<bool>("replay");
        QTest::addColumn<bool>("withTask");
        QTest::addColumn<bool>("homeSetHere");
        QTest::addColumn<bool>("restarted");
        QTest::addColumn<int>("firstPushStatus"); // 0: answered, -1: answer lost
        // The home flag set after that push went unanswered, while its change is still out.
        QTest::addColumn<bool>("homeSetAfterPush");
        QTest::newRow("with its task") << false << true << false << false << 0 << false;
        QTest::newRow("with its task, replay") << true << true << false << false << 0 << false;
        QTest::newRow("the entry alone") << false << false << false << false << 0 << false;
        QTest::newRow("home set here") << false << true << true << false << 0 << false;
        QTest::newRow("the entry alone, home set here, replay") << true << false << true << false << 0 << false;
        QTest::newRow("with its task, restarted") << false << true << false << true << 0 << false;
        QTest::newRow("home set here, restarted") << true << true << true << true << 0 << false;
        // The push with the deletion met a 503 from a proxy in front of a server that took nothing of
        // it: the changes stay unanswered, and the feed settles them.
        QTest::newRow("first push 503") << false << true << false << false << 503 << false;
        QTest::newRow("first push 503, home set here") << false << true << true << false << 503 << false;
        QTest::newRow("first push 503, replay") << true << false << false << false << 503 << false;
        // The server took what it could of that push, and its answer was lost.
        QTest::newRow("first push's answer lost, home set here") << false << true << true << false << -1 << false;
        QTest::newRow("first push 503, home set after it") << false << true << true << false << 503 << true;
        QTest::newRow("first push's answer lost, home set after it, replay")
            << true << false << true << false << -1 << true;
    }
    void anEntryMovedOffAProjectDeletedHereKeepsTheOtherClientsNotes()
    {
        QFETCH(bool, replay);
        QFETCH(bool, withTask);
        QFETCH(bool, homeSetHere);
        QFETCH(bool, restarted);
        QFETCH(int, firstPushStatus);
        QFETCH(bool, homeSetAfterPush);
        ServerSyncScene s;
        s.server.replay = replay;
        const QUuid oldProject = QUuid::createUuid(), newProject = QUuid::createUuid(), taskID = QUuid::createUuid();
        s.server.serverUpsert(QStringLiteral("project"), projectFields(oldProject));
        QJsonObject task{{"id", uuidUpper(taskID)}, {"projectId", uuidUpper(oldProject)}, {"name", "T"}};
        s.server.serverUpsert(QStringLiteral("task"), task);
        QJsonObject entry = entryFields(QStringLiteral("On T"));
        entry.insert("projectId", uuidUpper(oldProject));
        entry.insert("taskId", uuidUpper(taskID));
        s.server.serverUpsert(QStringLiteral("entry"), entry);
        s.sync(false);
        QCOMPARE(s.context().fetchCount<StoredEntry>(), 1);

        s.server.serverUpsert(QStringLiteral("project"), projectFields(newProject));
        if (withTask) {
            task.insert("projectId", uuidUpper(newProject));
            s.server.serverUpsert(QStringLiteral("task"), task);
        } else {
            entry.insert("taskId", QJsonValue::Null);
        }
        entry.insert("projectId", uuidUpper(newProject));
        entry.insert("notes", QStringLiteral("Edited elsewhere"));
        s.server.serverUpsert(QStringLiteral("entry"), entry);

        const auto setHome = [&s] {
            s.context().fetch<StoredEntry>().front()->setFromHome(true);
            s.save();
        };
        if (homeSetHere && !homeSetAfterPush)
            setHome();
        const auto projects = s.context().fetch<StoredProject>();
        QCOMPARE(projects.size(), size_t(1));
        s.provider->recordDeletion({SyncRecordKind::task, taskID});
        s.remove(projects.front());
        if (restarted)
            s.makeProvider();
        if (firstPushStatus == -1)
            s.server.applyThenLoseAnswerNext();
        else if (firstPushStatus != 0)
            s.server.scriptNext("v1/sync/push", FakeHttpServer::Reply::json(firstPushStatus, "{}"));
        if (firstPushStatus != 0) {
            s.sync();
            QVERIFY(s.provider->lastError());
        }
        if (homeSetAfterPush)
            setHome();
        s.sync();
        s.sync();

        QCOMPARE(s.provider->lastError(), std::nullopt);
        const auto onServer = s.server.record(QStringLiteral("entry"), entry.value("id").toString());
        QCOMPARE(onServer->fields.value("projectId").toString(), uuidUpper(newProject));
        QCOMPARE(onServer->fields.value("notes").toString(), QStringLiteral("Edited elsewhere"));
        QCOMPARE(onServer->fields.value("fromHome").toBool(), homeSetHere);
        const auto held = s.context().fetch<StoredEntry>();
        QCOMPARE(held.size(), size_t(1));
        QCOMPARE(held.front()->notes().value_or(QString()), QStringLiteral("Edited elsewhere"));
        QCOMPARE(held.front()->fromHome(), homeSetHere);
        QString why;
        QVERIFY2(s.converged(&why), qPrintable(why));
        // The clearing was the deletion's: no change of the user's was replaced.
        QCOMPARE(s.context().fetchCount<StoredRecoverableEntry>(), 0);
    }

    // The user renames a task here, then deletes its project; before this device read it, another
    // client had moved the task onto a project of its own. The task comes back on that project with
    // the name the user gave it: only the deletion was the project's, and it gave way; across a
    // restart too. A rename that went out unanswered gives way to another client's rename, as any
    // write over it does; one not sent yet wins over it.
    void aRenameHereStandsOnATaskMovedOffAProjectDeletedHere_data()
    {
        QTest::addColumn<bool>("replay");
        QTest::addColumn<bool>("renameSent");
        QTest::addColumn<bool>("restart");
        QTest::addColumn<QString>("otherName");
        QTest::addColumn<QString>("expected");
        const QString mine = QStringLiteral("Renamed here"), other = QStringLiteral("Renamed elsewhere");
        QTest::newRow("replay") << true << false << false << QString() << mine;
        QTest::newRow("no replay") << false << false << false << QString() << mine;
        QTest::newRow("rename sent, answer lost") << false << true << false << QString() << mine;
        QTest::newRow("restarted before the move is read") << false << false << true << QString() << mine;
        QTest::newRow("sent, restarted") << true << true << true << QString() << mine;
        QTest::newRow("renamed elsewhere too") << false << false << false << other << mine;
        QTest::newRow("sent, renamed elsewhere too") << false << true << false << other << other;
    }
    void aRenameHereStandsOnATaskMovedOffAProjectDeletedHere()
    {
        QFETCH(bool, replay);
        QFETCH(bool, renameSent);
        QFETCH(bool, restart);
        QFETCH(QString, otherName);
        QFETCH(QString, expected);
        ServerSyncScene s;
        s.server.replay = replay;
        const QUuid oldProject = QUuid::createUuid(), newProject = QUuid::createUuid(), taskID = QUuid::createUuid();
        s.server.serverUpsert(QStringLiteral("project"), projectFields(oldProject));
        QJsonObject task{{"id", uuidUpper(taskID)}, {"projectId", uuidUpper(oldProject)}, {"name", "T"}};
        s.server.serverUpsert(QStringLiteral("task"), task);
        s.sync(false);
        const auto held = s.context().fetch<StoredTask>();
        QCOMPARE(held.size(), size_t(1));

        s.server.serverUpsert(QStringLiteral("project"), projectFields(newProject));
        task.insert("projectId", uuidUpper(newProject));
        if (!otherName.isEmpty())
            task.insert("name", otherName);
        s.server.serverUpsert(QStringLiteral("task"), task);
        held.front()->setName(QStringLiteral("Renamed here"));
        s.save();
        if (renameSent) {
            s.server.applyThenLoseAnswerNext();
            s.sync();
        }
        const auto projects = s.context().fetch<StoredProject>();
        QCOMPARE(projects.size(), size_t(1));
        s.provider->recordDeletion({SyncRecordKind::task, taskID});
        s.remove(projects.front());
        if (restart)
            s.makeProvider();
        s.sync();
        s.sync();

        QCOMPARE(s.provider->lastError(), std::nullopt);
        const auto onServer = s.server.record(QStringLiteral("task"), uuidUpper(taskID));
        QVERIFY(!onServer->deleted);
        QCOMPARE(onServer->fields.value("projectId").toString(), uuidUpper(newProject));
        QCOMPARE(onServer->fields.value("name").toString(), expected);
        QCOMPARE(s.context().fetchCount<StoredTevraTaskKeptValues>(), 0);
        QString why;
        QVERIFY2(s.converged(&why), qPrintable(why));
    }

    // The user renames a task here, makes it a favourite and deletes its project, and another project
    // too; before this device read it, another client had moved the task onto that other project.
    // The task's deletion gives way to the move, and the task lands on a project deleted here (the
    // server has taken that deletion, or refused it as the project changed meanwhile): it goes as
    // that project does, its deletion noted as the project's, with what the user gave it kept. The
    // run's last push fails, and another client moves the task on again: it comes back there with
    // the rename and the favourite, as after the first giving way; across a restart or a reconnect
    // keeping the data too. Left where it is, it goes everywhere with that project, and nothing of it
    // stays kept.
    void aTaskThatGaveWayOntoAProjectDeletedHereComesBackWithItsValues_data()
    {
        QTest::addColumn<bool>("secondDeletionRefused");
        QTest::addColumn<bool>("replay");
        // Before the next run: nothing, a restart, or a reconnect keeping the data.
        QTest::addColumn<QString>("between");
        QTest::addColumn<bool>("movedOnAgain");
        for (const bool refused : {false, true}) {
            for (const bool replay : {false, true}) {
                for (const char *between : {"running on", "restart", "reconnect"}) {
                    for (const bool moved : {true, false})
                        QTest::addRow("%s, %s, %s, %s", refused ? "its deletion refused" : "its deletion taken",
                                      replay ? "replay" : "no replay", between, moved ? "moved on again" : "left there")
                            << refused << replay << QString::fromLatin1(between) << moved;
                }
            }
        }
    }
    void aTaskThatGaveWayOntoAProjectDeletedHereComesBackWithItsValues()
    {
        QFETCH(bool, secondDeletionRefused);
        QFETCH(bool, replay);
        QFETCH(QString, between);
        QFETCH(bool, movedOnAgain);
        ServerSyncScene s;
        s.server.replay = replay;
        const QUuid first = QUuid::createUuid(), second = QUuid::createUuid(), last = QUuid::createUuid();
        const QUuid taskID = QUuid::createUuid();
        s.server.serverUpsert(QStringLiteral("project"), projectFields(first));
        s.server.serverUpsert(QStringLiteral("project"), projectFields(second));
        QJsonObject task{{"id", uuidUpper(taskID)}, {"projectId", uuidUpper(first)}, {"name", "T"}};
        s.server.serverUpsert(QStringLiteral("task"), task);
        s.sync(false);
        const auto held = s.context().fetch<StoredTask>();
        QCOMPARE(held.size(), size_t(1));
        const auto favorite = s.insert(StoredFavorite::init(QUuid::createUuid(), held.front()));
        held.front()->setName(QStringLiteral("Renamed here"));
        s.save();

        task.insert("projectId", uuidUpper(second));
        s.server.serverUpsert(QStringLiteral("task"), task);
        if (secondDeletionRefused) {
            QJsonObject renamed = projectFields(second);
            renamed.insert("name", "Renamed elsewhere");
            s.server.serverUpsert(QStringLiteral("project"), renamed);
        }
        s.provider->recordDeletion({SyncRecordKind::task, taskID});
        for (const QUuid &id : {first, second})
            s.remove(s.context().fetch<StoredProject>(FetchDescriptor(field("id") == id)).front());
        // The run's first push is answered, the one after its feed fails.
        s.server.delayNext(QStringLiteral("v1/sync/push"), 0);
        s.server.scriptNext(QStringLiteral("v1/sync/push"), FakeHttpServer::Reply::json(500, "{}"));
        s.sync();
        QVERIFY(s.provider->lastError());
        QVERIFY(s.context().fetch<StoredTask>().empty());

        if (movedOnAgain) {
            s.server.serverUpsert(QStringLiteral("project"), projectFields(last));
            task.insert("projectId", uuidUpper(last));
            s.server.serverUpsert(QStringLiteral("task"), task);
        }
        restartOrReconnect(s, between);
        s.sync();
        s.sync();

        QCOMPARE(s.provider->lastError(), std::nullopt);
        QVERIFY(s.server.record(QStringLiteral("project"), uuidUpper(second))->deleted);
        const auto onServer = s.server.record(QStringLiteral("task"), uuidUpper(taskID));
        QString why;
        if (!movedOnAgain) {
            QVERIFY(onServer->deleted);
            QVERIFY(s.context().fetch<StoredTask>().empty());
            QVERIFY(s.context().fetch<StoredFavorite>().empty());
            QCOMPARE(s.context().fetchCount<StoredTevraTaskKeptValues>(), 0);
            QVERIFY2(s.converged(&why), qPrintable(why));
            return;
        }
        QVERIFY(!onServer->deleted);
        QCOMPARE(onServer->fields.value("projectId").toString(), uuidUpper(last));
        QCOMPARE(onServer->fields.value("name").toString(), QStringLiteral("Renamed here"));
        const auto favorites = s.context().fetch<StoredFavorite>();
        QCOMPARE(favorites.size(), size_t(1));
        QCOMPARE(favorites.front()->id(), favorite->id());
        QVERIFY(favorites.front()->task());
        QCOMPARE(favorites.front()->task()->id(), taskID);
        QCOMPARE(s.context().fetchCount<StoredTevraTaskKeptValues>(), 0);
        QVERIFY2(s.converged(&why), qPrintable(why));
    }

    // The same through the application model: the user deletes the old project of a task that waits
    // under it, with an entry of theirs and a favourite on the task. The task is held out of sight (no
    // project lists it, no favourite offers it) and the entry loses it with the project; the feed then
    // brings the task's own project, which it joins with its favourite, as on the server. Deleted by
    // the user while it waits, the task goes everywhere. Not read here before the deletion, the move
    // still brings the task back on its own project, with its favourite.
    void deletingTheOldProjectOfAWaitingTaskInTheApp_data()
    {
        QTest::addColumn<bool>("taskDeleted");
        QTest::addColumn<bool>("moveRead");
        QTest::newRow("the task joins its project") << false << true;
        QTest::newRow("the task deleted while it waits") << true << true;
        QTest::newRow("the move unread before the deletion") << false << false;
    }
    void deletingTheOldProjectOfAWaitingTaskInTheApp()
    {
        QFETCH(bool, taskDeleted);
        QFETCH(bool, moveRead);
        FixedClock clock(QDateTime(QDate(2025, 3, 3), QTime(12, 0), Qt::UTC));
        FakeKeychain keychain;
        FakeSyncServer server;
        QNetworkAccessManager session;
        AppModelFixture f;
        server.pairProfile(f.model.activeProfileID());
        const auto provider =
            std::make_shared<TevraServerSyncProvider>(f.model, ServerSyncScene::fastOptions(&session));
        RunningProvider owner{provider};
        f.model.setSync(&owner);
        const auto oldProject = f.project(QStringLiteral("Old"));
        const auto task = f.task(QStringLiteral("T"), oldProject);
        const auto entry = f.entry(AppClock::now().addSecs(-3600), 1800, oldProject, task);
        f.context().insert(StoredFavorite::init(QUuid::createUuid(), task));
        QVERIFY(f.model.save());
        awaitTask(provider->performSync(true, false));
        QCOMPARE(provider->lastError(), std::nullopt);

        const QUuid newProject = QUuid::createUuid();
        QJsonObject project = projectFields(newProject);
        server.serverUpsert(QStringLiteral("project"), project);
        QJsonObject moved = server.record(QStringLiteral("task"), uuidUpper(task->id()))->fields;
        moved.insert("projectId", uuidUpper(newProject));
        server.serverUpsert(QStringLiteral("task"), moved);
        project.insert("name", "New");
        server.serverUpsert(QStringLiteral("project"), project);
        if (moveRead) {
            server.pageSize = 1;
            failTheSecondPage(server);
            awaitTask(provider->performSync(true, false));
            QVERIFY(provider->lastError());
            QCOMPARE(task->project(), oldProject);
        }

        QVERIFY(f.model.deleteProject(oldProject));
        QVERIFY(!entry->project() && !entry->task());
        QVERIFY(f.model.caches().projects().empty());
        if (moveRead) {
            QVERIFY(!task->isDeleted());
            QVERIFY(!task->project());
            QCOMPARE(f.model.caches().favorites().size(), size_t(1));
            QCOMPARE(f.model.projectForFavorite(*f.model.caches().favorites().front()), std::nullopt);
        }
        if (taskDeleted)
            QVERIFY(f.model.deleteTask(task));
        awaitTask(provider->performSync(true, false));
        awaitTask(provider->performSync(true, false));

        QCOMPARE(provider->lastError(), std::nullopt);
        QVERIFY(server.record(QStringLiteral("project"), uuidUpper(oldProject->id()))->deleted);
        const auto onServer = server.record(QStringLiteral("task"), uuidUpper(task->id()));
        QCOMPARE(onServer->deleted, taskDeleted);
        const auto held = f.context().fetch<StoredTask>();
        if (taskDeleted) {
            QVERIFY(held.empty());
            QVERIFY(f.context().fetch<StoredFavorite>().empty());
        } else {
            QCOMPARE(onServer->fields.value("projectId").toString(), uuidUpper(newProject));
            QCOMPARE(held.size(), size_t(1));
            QVERIFY(held.front()->project());
            QCOMPARE(held.front()->project()->id(), newProject);
            QCOMPARE(f.model.caches().favorites().size(), size_t(1));
            const auto favorite = f.model.projectForFavorite(*f.model.caches().favorites().front());
            QVERIFY(favorite);
            QCOMPARE(favorite->first->id(), newProject);
        }
        const auto entryOnServer = server.record(QStringLiteral("entry"), uuidUpper(entry->id()))->fields;
        QVERIFY(entryOnServer.value("projectId").isNull() && entryOnServer.value("taskId").isNull());
        QCOMPARE(f.context().fetchCount<StoredTevraPendingReference>(), 0);
        QCOMPARE(f.context().fetchCount<StoredTevraTaskKeptValues>(), 0);
        const QStringList problems = server.differences(f.context()) + FakeSyncServer::dirtyRows(f.context());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        f.model.setSync(nullptr);
    }

    // A task made here on a project deleted elsewhere meanwhile, sent after that deletion to a
    // server that keeps it on the deleted project: read a page a record, the feed shows the deletion
    // first and the task after it. The task goes as its project did, here and on the server.
    void aTaskSentOntoADeletedProjectGoesWithIt()
    {
        ServerSyncScene s;
        const QUuid projectID = QUuid::createUuid();
        s.server.serverUpsert(QStringLiteral("project"), projectFields(projectID));
        s.sync(false);
        const auto task =
            s.insert(StoredTask::init(QUuid::createUuid(), "T", s.context().fetch<StoredProject>().front()));
        s.save();
        s.server.serverDelete(QStringLiteral("project"), uuidUpper(projectID));
        s.server.pageSize = 1;
        s.sync();
        s.sync();
        QCOMPARE(s.provider->lastError(), std::nullopt);
        QCOMPARE(s.context().fetchCount<StoredTask>(), 0);
        QVERIFY(s.server.record(QStringLiteral("task"), uuidUpper(task->id()))->deleted);
        QCOMPARE(s.context().fetchCount<StoredTevraPendingReference>(), 0);
        QString why;
        QVERIFY2(s.converged(&why), qPrintable(why));
    }

    // An entry made elsewhere on a task this device holds under another project: the task was
    // moved there, and its newer revision comes later in the feed than the entry. The entry keeps
    // its task, also when the feed fails between the two; a task that stays under another project
    // is dropped from the entry everywhere once the feed is read.
    void anEntryKeepsATaskMovedLaterInTheFeed_data()
    {
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<bool>("taskMoved");
        QTest::addColumn<bool>("feedFailsAfterEntry");
        QTest::newRow("one page") << 100 << true << false;
        QTest::newRow("a page a record") << 1 << true << false;
        QTest::newRow("a page a record, the feed fails after the entry") << 1 << true << true;
        QTest::newRow("a page a record, the task stays under its project") << 1 << false << false;
    }
    void anEntryKeepsATaskMovedLaterInTheFeed()
    {
        QFETCH(int, pageSize);
        QFETCH(bool, taskMoved);
        QFETCH(bool, feedFailsAfterEntry);
        ServerSyncScene s;
        const QUuid taskProject = QUuid::createUuid(), entryProject = QUuid::createUuid(), taskID = QUuid::createUuid(),
                    entryID = QUuid::createUuid();
        for (const QUuid &project : {taskProject, entryProject})
            s.server.serverUpsert(QStringLiteral("project"), projectFields(project));
        QJsonObject task{{"id", uuidUpper(taskID)}, {"projectId", uuidUpper(taskProject)}, {"name", "T"}};
        s.server.serverUpsert(QStringLiteral("task"), task);
        s.sync(false);

        if (taskMoved) {
            task.insert("projectId", uuidUpper(entryProject));
            s.server.serverUpsert(QStringLiteral("task"), task);
        }
        QJsonObject entry = entryFields(QStringLiteral("E"), entryID);
        entry.insert("projectId", uuidUpper(entryProject));
        entry.insert("taskId", uuidUpper(taskID));
        s.server.serverUpsert(QStringLiteral("entry"), entry);
        // Renamed after the entry was made: the task's newest revision comes after the entry's.
        task.insert("name", "Renamed");
        s.server.serverUpsert(QStringLiteral("task"), task);
        s.server.pageSize = pageSize;
        if (feedFailsAfterEntry) {
            failTheSecondPage(s.server);
            s.sync();
            QVERIFY(s.provider->lastError());
            QCOMPARE(s.context().fetchCount<StoredEntry>(), 1);
        }
        s.sync();
        s.sync();

        QCOMPARE(s.provider->lastError(), std::nullopt);
        const auto held = s.context().fetch<StoredEntry>();
        QCOMPARE(held.size(), size_t(1));
        QVERIFY(held.front()->project());
        QCOMPARE(held.front()->project()->id(), entryProject);
        const QJsonValue onServer =
            s.server.record(QStringLiteral("entry"), uuidUpper(entryID))->fields.value("taskId");
        if (taskMoved) {
            QVERIFY(held.front()->task());
            QCOMPARE(held.front()->task()->id(), taskID);
            QCOMPARE(onServer.toString(), uuidUpper(taskID));
        } else {
            QCOMPARE(held.front()->task(), nullptr);
            QVERIFY(onServer.isNull());
        }
        QCOMPARE(s.context().fetchCount<StoredTevraPendingReference>(), 0);
        QString why;
        QVERIFY2(s.converged(&why), qPrintable(why));
    }

    // A feed that keeps coming back to cursors it gave never ends: the bound stops it.
    void aFeedGoingRoundInCirclesStallsAtTheBound()
    {
        ServerSyncScene s;
        for (int i = 0; i < TevraServerSyncProvider::maximumPullRequests / 2; ++i) {
            s.server.scriptNext(changes, page(QStringLiteral("more:c2")));
            s.server.scriptNext(changes, page(QStringLiteral("more:c3")));
        }
        s.sync(false);
        QCOMPARE(s.server.requestsTo(changes).size(), TevraServerSyncProvider::maximumPullRequests);
        QCOMPARE(s.provider->lastError(), std::optional(localizedText(QStringLiteral("sync.error.pull_stalled"))));
    }

    // A task whose project comes on a later page of the same feed is kept, not dropped.
    void aTaskBeforeItsProjectWaitsForIt()
    {
        ServerSyncScene s;
        s.server.pageSize = 1;
        const QUuid project = QUuid::createUuid(), task = QUuid::createUuid();
        const QJsonObject projectFields{{"id", uuidUpper(project)}, {"clientId", QJsonValue::Null}, {"name", "P"},
                                        {"code", QJsonValue::Null}, {"colorHex", QJsonValue::Null}, {"isActive", true}};
        s.server.serverUpsert(QStringLiteral("project"), projectFields);
        s.server.serverUpsert(QStringLiteral("task"),
                              {{"id", uuidUpper(task)}, {"projectId", uuidUpper(project)}, {"name", "T"}});
        // Renamed later: the project's revision is now after the task's.
        QJsonObject renamed = projectFields;
        renamed.insert("name", "P, renamed");
        s.server.serverUpsert(QStringLiteral("project"), renamed);
        s.sync(false);
        QCOMPARE(s.context().fetchCount<StoredTask>(FetchDescriptor(field("id") == task)), 1);
        QString why;
        QVERIFY2(s.converged(&why), qPrintable(why));
    }

    void aFailedCommitRollsBackAndKeepsTheCursor_data()
    {
        QTest::addColumn<QString>("refusal");
        QTest::newRow("the store's save") << "duplicate id";
        QTest::newRow("the commit hook") << "hook";
        QTest::newRow("the engine, the file read-only") << "read-only";
    }
    void aFailedCommitRollsBackAndKeepsTheCursor()
    {
        QFETCH(QString, refusal);
        const bool throughTheHook = refusal == u"hook";
        ServerSyncScene s;
        const SyncConfig config{s.host.profileID};
        config.setCursor(QStringLiteral("cmV2OjA="));
        s.server.serverUpsert(QStringLiteral("entry"), entryFields(QStringLiteral("pulled")));
        const auto local = s.entry(QStringLiteral("local"));
        s.context().save();
        QSqlDatabase database = s.host.store->container().database();
        int hookCalls = 0;
        if (throughTheHook) {
            s.provider->pullPersistOverride = [&hookCalls] {
                ++hookCalls;
                throw AppError::internal(QStringLiteral("commit refused"));
            };
        } else if (refusal == u"read-only") {
            QVERIFY(QSqlQuery(database).exec(QStringLiteral("PRAGMA query_only=ON")));
        } else {
            // A row under an id the store already holds fails the save.
            s.context().insert(StoredEntry::initDuration(local->id(), QStringLiteral("2025-03-03"), 60));
        }
        LogCapture log;
        const int reloads = s.host.reloads;
        s.sync(false);
        QCOMPARE(s.provider->status(), localizedText(QStringLiteral("sync.status.failed")));
        QVERIFY(log.contains(QStringLiteral("Applying a pull failed to save; rolling the batch back: ")));
        // The user reads what they can do; the engine's text is for the log.
        if (refusal == u"read-only") {
            QVERIFY(log.contains(QStringLiteral("attempt to write a readonly database")));
            QVERIFY(s.provider->lastError());
            QVERIFY2(s.provider->lastError()->contains(localizedText(QStringLiteral("store.error.in_use.read_only"))),
                     qPrintable(*s.provider->lastError()));
            QVERIFY(QSqlQuery(database).exec(QStringLiteral("PRAGMA query_only=OFF")));
        }
        QCOMPARE(s.host.reloads, reloads + 1);
        QCOMPARE(hookCalls, throughTheHook ? 1 : 0);
        QVERIFY(!s.context().hasChanges());
        QCOMPARE(s.context().fetchCount<StoredEntry>(), 1);
        QCOMPARE(s.context().fetchCount<StoredTevraSyncRecord>(), 0);
        QCOMPARE(config.cursor(), std::optional<QString>(QStringLiteral("cmV2OjA=")));

        // The next pull starts from the same cursor and applies the batch.
        s.provider->pullPersistOverride = nullptr;
        s.sync(false);
        QCOMPARE(sinceOf(s.server.requestsTo(changes).last()), QStringLiteral("cmV2OjA="));
        QCOMPARE(s.context().fetchCount<StoredEntry>(), 2);
        QVERIFY(config.cursor() != std::optional<QString>(QStringLiteral("cmV2OjA=")));
    }

    void aStoreThatCannotBeReadFailsThePull()
    {
        ServerSyncScene s;
        s.server.serverUpsert(QStringLiteral("entry"), entryFields(QStringLiteral("pulled")));
        QVERIFY(QSqlQuery(s.host.store->container().database())
                    .exec(QStringLiteral("DROP TABLE \"StoredTevraSyncRecord\"")));
        s.sync(false);
        QCOMPARE(s.provider->status(), localizedText(QStringLiteral("sync.status.failed")));
        QVERIFY(!s.context().hasChanges());
        QCOMPARE(SyncConfig{s.host.profileID}.cursor(), std::nullopt);
    }

    void aPageForAProfileNoLongerActiveIsDropped()
    {
        ServerSyncScene s;
        const QUuid first = s.host.profileID;
        s.server.serverUpsert(QStringLiteral("entry"), entryFields(QStringLiteral("pulled")));
        s.server.delayNext(changes, 150);
        auto run = s.provider->performSync(false, false);
        QVERIFY(s.server.http().waitForRequests(1));
        const QUuid second = QUuid::createUuid();
        s.host.switchProfile(second);
        awaitTask(std::move(run));
        QVERIFY(!s.provider->isSyncing());
        QCOMPARE(s.provider->lastError(), std::nullopt);
        QCOMPARE(s.context().fetchCount<StoredEntry>(), 0);
        QCOMPARE(s.context().fetchCount<StoredTevraSyncRecord>(), 0);
        QCOMPARE(SyncConfig{first}.cursor(), std::nullopt);
        QCOMPARE(SyncConfig{second}.cursor(), std::nullopt);
    }

    void pulledChangesAreNotSentBack()
    {
        ServerSyncScene s;
        s.server.serverUpsert(QStringLiteral("entry"), entryFields(QStringLiteral("from elsewhere")));
        s.server.serverUpsert(QStringLiteral("client"), ServerSyncScene::remoteClient(QStringLiteral("C")));
        s.sync();
        s.sync();
        QCOMPARE(s.server.requestsTo(QStringLiteral("v1/sync/push")).size(), 0);
        QString why;
        QVERIFY2(s.converged(&why), qPrintable(why));
        QCOMPARE(s.context().fetchCount<StoredEntry>(), 1);
    }

    // A project renamed on another device comes with the first page of the feed, which is stored;
    // a later page (or the push the feed made due) fails the run. The day's rows show the new name
    // at once, not only after a good run.
    void aRenameStoredBeforeTheRunFailsShowsInTheDay_data()
    {
        QTest::addColumn<FakeHttpServer::Reply>("secondPage");
        QTest::newRow("the second page answers 500") << FakeHttpServer::Reply::json(500, "{}");
        QTest::newRow("the second page does not read") << FakeHttpServer::Reply::text(200, "not json");
    }
    void aRenameStoredBeforeTheRunFailsShowsInTheDay()
    {
        QFETCH(FakeHttpServer::Reply, secondPage);
        FixedClock clock(QDateTime(QDate(2025, 3, 3), QTime(12, 0), Qt::UTC));
        FakeKeychain keychain;
        FakeSyncServer server;
        QNetworkAccessManager session;
        AppModelFixture f;
        server.pairProfile(f.model.activeProfileID());
        const auto provider =
            std::make_shared<TevraServerSyncProvider>(f.model, ServerSyncScene::fastOptions(&session));
        RunningProvider owner{provider};
        f.model.setSync(&owner);
        const auto project = f.project(QStringLiteral("Old name"));
        f.entry(AppClock::now().addSecs(-3600), 1800, project);
        QVERIFY(f.model.save());
        awaitTask(provider->performSync(true, false));
        QCOMPARE(server.recordCount(QStringLiteral("project")), 1);
        DayListModel day(f.model);
        day.rebuild();
        QCOMPARE(day.items().size(), size_t(1));
        QCOMPARE(day.items().front().entry->title, QStringLiteral("Old name"));

        QJsonObject renamed = server.record(QStringLiteral("project"), uuidUpper(project->id()))->fields;
        renamed.insert(QStringLiteral("name"), QStringLiteral("New name"));
        server.serverUpsert(QStringLiteral("project"), renamed);
        server.serverUpsert(QStringLiteral("entry"), ServerSyncScene::remoteEntry(QStringLiteral("elsewhere")));
        server.pageSize = 1;
        server.delayNext(changes, 0);
        server.scriptNext(changes, secondPage);
        awaitTask(provider->performSync(true, false));
        QCOMPARE(provider->status(), localizedText(QStringLiteral("sync.status.failed")));
        QCOMPARE(project->name(), QStringLiteral("New name"));

        QTRY_COMPARE(day.items().front().entry->title, QStringLiteral("New name"));
        f.model.setSync(nullptr);
    }

};

TICKWELL_TEST(ServerPullTest)
#include "ServerPullTest.moc"
