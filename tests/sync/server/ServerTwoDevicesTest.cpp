#include "FixedClock.h"
#include "ServerSyncScene.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "backup/BackupDocumentBuilder.h"
#include "backup/BackupIO.h"
#include "backup/BackupRestorer.h"
#include "core/DayFiling.h"
#include "model/EntryRecovery.h"
#include "model/StoredRecoverableEntry.h"
#include "model/StoredTevraPendingReference.h"
#include "platform/LocalizedText.h"
#include "platform/store/Predicate.h"
#include "text/UuidText.h"
#include "time/DayKey.h"
#include "time/TimeTexts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

Q_DECLARE_METATYPE(FakeHttpServer::Reply)

namespace {

// A second device on the scene's server: a profile of its own, with its own store and device id.
struct SecondDevice {
    explicit SecondDevice(ServerSyncScene &scene)
    {
        scene.server.pairProfile(host.profileID);
        auto options = ServerSyncScene::fastOptions(&scene.session);
        options.requestTimeout = ServerSyncScene::patientTimeout;
        provider = std::make_shared<TevraServerSyncProvider>(host, options);
    }
    StoreContext &context() const { return host.context(); }
    void save() { ServerSyncScene::saveLikeTheModel(context(), *provider); }
    void sync() { awaitTask(provider->performSync(true, false)); }
    void remove(const std::shared_ptr<Record> &record)
    {
        provider->recordDeletion(*SyncRecordReference::of(*record));
        context().deleteRecord(record);
        save();
    }
    std::shared_ptr<StoredEntry> entry(const QUuid &id) const
    {
        const auto found = context().fetch<StoredEntry>(FetchDescriptor(field("id") == id));
        return found.empty() ? nullptr : found.front();
    }

    template <typename T>
    std::shared_ptr<T> local(const QUuid &id) const
    {
        const auto found = context().fetch<T>(FetchDescriptor(field("id") == id));
        return found.empty() ? nullptr : found.front();
    }

    TestSyncHost host;
    std::shared_ptr<TevraServerSyncProvider> provider;
};

QUuid idOf(const std::shared_ptr<StoredProject> &project)
{
    return project ? project->id() : QUuid();
}

// The mutations of a record in the push requests to the server, in the order they went out.
QList<QJsonObject> pushedMutations(const FakeSyncServer &server, const QUuid &id)
{
    QList<QJsonObject> found;
    for (const auto &request : server.requestsTo(QStringLiteral("v1/sync/push"))) {
        for (const QJsonValue &value : QJsonDocument::fromJson(request.body).object().value("mutations").toArray()) {
            if (value.toObject().value("clientMutationId").toString().endsWith(uuidUpper(id)))
                found.append(value.toObject());
        }
    }
    return found;
}

QStringList recoverableNotes(StoreContext &context)
{
    QStringList notes;
    for (const auto &kept : context.fetch<StoredRecoverableEntry>())
        notes << kept->contents().notes.value_or(QString());
    return notes;
}

// Another client adds a project without client and one task of it to the server.
void serverAddsProjectWithTask(FakeSyncServer &server, const QUuid &project, const QUuid &task)
{
    server.serverUpsert("project", {{"id", uuidUpper(project)},
                                    {"clientId", QJsonValue::Null},
                                    {"name", "Late"},
                                    {"code", QJsonValue::Null},
                                    {"colorHex", QJsonValue::Null},
                                    {"isActive", true}});
    server.serverUpsert("task", {{"id", uuidUpper(task)}, {"projectId", uuidUpper(project)}, {"name", "T"}});
}

// Both stores equal the server, with nothing left to push.
void verifyConverged(const ServerSyncScene &a, const SecondDevice &b)
{
    QCOMPARE(a.server.differences(a.context()), QStringList());
    QCOMPARE(a.server.differences(b.context()), QStringList());
    QCOMPARE(FakeSyncServer::dirtyRows(a.context()), QStringList());
    QCOMPARE(FakeSyncServer::dirtyRows(b.context()), QStringList());
}

// Converged, with no error shown, nothing dangling on the server and no reference kept anywhere.
void verifySettled(const ServerSyncScene &a, const SecondDevice &b)
{
    verifyConverged(a, b);
    QCOMPARE(a.provider->lastError(), std::nullopt);
    QCOMPARE(b.provider->lastError(), std::nullopt);
    QCOMPARE(a.server.danglingReferences(), QStringList());
    QCOMPARE(a.context().fetchCount<StoredTevraPendingReference>(), 0);
    QCOMPARE(b.context().fetchCount<StoredTevraPendingReference>(), 0);
}

// Rows of an edit of every kind the server has not taken yet (not sent, or its push failed), on a
// server that replays retries and one that does not.
void addEditNotTakenRows()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("pushFailed");
    QTest::addColumn<bool>("replay");
    for (const char *kind : {"client", "project", "task", "entry", "break", "dayOff"}) {
        for (const bool pushFailed : {false, true}) {
            for (const bool replay : {false, true})
                QTest::addRow("%s, %s, %s", kind, pushFailed ? "its push failed" : "not sent yet",
                              replay ? "replaying" : "not replaying")
                    << QString::fromLatin1(kind) << pushFailed << replay;
        }
    }
}

// Connects the device again, to its server or another, keeping its data, as the user's answer to the
// question, and waits for the first sync.
void connectKeepingTheData(ServerSyncScene &a, const QUrl &address, const QString &token)
{
    awaitTask(a.provider->connect(address, token));
    QVERIFY(a.provider->pendingConnect());
    a.provider->completeConnect(false);
    QTRY_VERIFY_WITH_TIMEOUT(!a.provider->isConnecting() && !a.provider->isSyncing(), ServerSyncScene::patientWaitMs);
    QVERIFY(a.provider->isConnected());
}

void connectKeepingTheData(ServerSyncScene &a, const FakeSyncServer &server)
{
    connectKeepingTheData(a, server.baseURL(), server.token);
}

void connectKeepingTheData(ServerSyncScene &a)
{
    connectKeepingTheData(a, a.server);
}

// The device and `server` agree, with nothing left to send and no error shown.
void verifyAgreesWith(const ServerSyncScene &a, const FakeSyncServer &server)
{
    QCOMPARE(a.provider->lastError(), std::nullopt);
    QCOMPARE(server.differences(a.context()), QStringList());
    QCOMPARE(FakeSyncServer::dirtyRows(a.context()), QStringList());
    QCOMPARE(a.provider->unsyncedChangeCount(), 0);
}

// Disconnects the device, restores the backup and connects again keeping it.
void restoreAndConnectKeeping(ServerSyncScene &a, const QByteArray &backup)
{
    awaitTask(a.provider->disconnectFromServer());
    BackupRestorer::replaceStoreData(a.context(), BackupIO::decoder().decodeBackup(backup), 8 * 3600);
    a.context().save();
    connectKeepingTheData(a);
}

// One record of a kind, with the value a user sets in it: a name, notes, or a day off's hours.
struct OneRecord {
    QString kind;
    QUuid id = QUuid::createUuid();

    // The record's value field on the server.
    QString valueField() const
    {
        if (kind == QLatin1String("dayOff"))
            return QStringLiteral("secondsOff");
        return kind == QLatin1String("entry") || kind == QLatin1String("break") ? QStringLiteral("notes")
                                                                                : QStringLiteral("name");
    }
    // A day off holds a number of hours: the value's length.
    static qint64 seconds(const QString &value) { return 3600 * value.size(); }

    // Made with the value; a task on a project made with it.
    void make(StoreContext &context, const QString &value) const
    {
        const QDateTime start(QDate(2025, 3, 3), QTime(12, 0), Qt::UTC);
        if (kind == QLatin1String("client")) {
            context.insert(StoredClient::init(value, std::nullopt, id));
        } else if (kind == QLatin1String("project")) {
            context.insert(StoredProject::init(id, value, std::nullopt, nullptr, true, std::nullopt));
        } else if (kind == QLatin1String("task")) {
            const auto home = StoredProject::init(QUuid::createUuid(), QStringLiteral("Home of the task"), std::nullopt,
                                                  nullptr, true, std::nullopt);
            context.insert(home);
            context.insert(StoredTask::init(id, value, home));
        } else if (kind == QLatin1String("entry")) {
            context.insert(StoredEntry::init(id, QStringLiteral("2025-03-03"), start, start.addSecs(3600), value));
        } else if (kind == QLatin1String("break")) {
            context.insert(StoredBreak::init(id, QStringLiteral("2025-03-03"), start, start.addSecs(600), value,
                                             BreakKind::lunch));
        } else {
            context.insert(StoredDayOff::init(id, QStringLiteral("2025-03-05"), seconds(value)));
        }
    }
    template <typename T>
    std::shared_ptr<T> local(StoreContext &context) const
    {
        const auto found = context.fetch<T>(FetchDescriptor(field("id") == id));
        return found.empty() ? nullptr : found.front();
    }
    // The record as the store holds it; none when it holds none.
    std::shared_ptr<Record> held(StoreContext &context) const
    {
        if (kind == QLatin1String("client"))
            return local<StoredClient>(context);
        if (kind == QLatin1String("project"))
            return local<StoredProject>(context);
        if (kind == QLatin1String("task"))
            return local<StoredTask>(context);
        if (kind == QLatin1String("entry"))
            return local<StoredEntry>(context);
        if (kind == QLatin1String("break"))
            return local<StoredBreak>(context);
        return local<StoredDayOff>(context);
    }
    void write(StoreContext &context, const QString &value) const
    {
        if (kind == QLatin1String("client"))
            local<StoredClient>(context)->setName(value);
        else if (kind == QLatin1String("project"))
            local<StoredProject>(context)->setName(value);
        else if (kind == QLatin1String("task"))
            local<StoredTask>(context)->setName(value);
        else if (kind == QLatin1String("entry"))
            local<StoredEntry>(context)->setNotes(value);
        else if (kind == QLatin1String("break"))
            local<StoredBreak>(context)->setNotes(value);
        else
            local<StoredDayOff>(context)->setSecondsOff(seconds(value));
    }
    // The value as the device shows it, in the server's form.
    QJsonValue read(StoreContext &context) const
    {
        if (kind == QLatin1String("client"))
            return local<StoredClient>(context)->name();
        if (kind == QLatin1String("project"))
            return local<StoredProject>(context)->name();
        if (kind == QLatin1String("task"))
            return local<StoredTask>(context)->name();
        if (kind == QLatin1String("entry"))
            return local<StoredEntry>(context)->notes().value_or(QString());
        if (kind == QLatin1String("break"))
            return local<StoredBreak>(context)->notes().value_or(QString());
        return *local<StoredDayOff>(context)->secondsOff();
    }
    QJsonValue onServer(const FakeSyncServer &server) const
    {
        return server.record(kind, uuidUpper(id))->fields.value(valueField());
    }
    // The value in the server's form.
    QJsonValue expected(const QString &value) const
    {
        return kind == QLatin1String("dayOff") ? QJsonValue(seconds(value)) : QJsonValue(value);
    }
};

// A record of the kind made as "Made" on A, held by both devices, then changed to "A's change" on A
// and saved.
OneRecord changedOnAOfBoth(ServerSyncScene &a, SecondDevice &b, const QString &kind)
{
    const OneRecord record{kind};
    record.make(a.context(), QStringLiteral("Made"));
    a.save();
    a.sync();
    b.sync();
    record.write(a.context(), QStringLiteral("A's change"));
    a.save();
    return record;
}

// Another device's edit of a field the value field's edit leaves alone, saved and synced. Returns
// the field as the server names it, with the value that device gave it.
QPair<QString, QJsonValue> editAnotherField(SecondDevice &b, const OneRecord &record)
{
    StoreContext &onB = b.context();
    QString field;
    if (record.kind == QLatin1String("client")) {
        record.local<StoredClient>(onB)->setCode(QStringLiteral("B"));
        field = QStringLiteral("code");
    } else if (record.kind == QLatin1String("project")) {
        record.local<StoredProject>(onB)->setColorHex(QStringLiteral("#336699"));
        field = QStringLiteral("colorHex");
    } else if (record.kind == QLatin1String("task")) {
        const auto moved = StoredProject::init(QUuid::createUuid(), QStringLiteral("B's project"), std::nullopt,
                                               nullptr, true, std::nullopt);
        onB.insert(moved);
        record.local<StoredTask>(onB)->setProject(moved);
        field = QStringLiteral("projectId");
    } else if (record.kind == QLatin1String("entry")) {
        record.local<StoredEntry>(onB)->setFromHome(true);
        field = QStringLiteral("fromHome");
    } else if (record.kind == QLatin1String("break")) {
        record.local<StoredBreak>(onB)->setKind(BreakKind::travel);
        field = QStringLiteral("kind");
    } else {
        record.local<StoredDayOff>(onB)->setDate(QStringLiteral("2025-03-06"));
        field = QStringLiteral("date");
    }
    const QJsonValue value = FakeSyncServer::localRecords(onB, record.kind).value(uuidUpper(record.id)).value(field);
    b.save();
    b.sync();
    return {field, value};
}

// The record edited here to "Edited here", an edit the server has not taken: not sent yet, or its
// push failed.
void editNotTaken(ServerSyncScene &a, const OneRecord &record, bool pushFailed)
{
    record.write(a.context(), QStringLiteral("Edited here"));
    a.save();
    if (pushFailed) {
        a.server.scriptNext(QStringLiteral("v1/sync/push"), FakeHttpServer::Reply::json(500, "{}"));
        a.sync();
        QVERIFY(a.provider->lastError());
    }
}

// An entry made with "original" (on `project`) that both devices hold; A edits it in a push the
// server takes whose answer is lost, and B pulls the edit. Returns the entry as A holds it.
std::shared_ptr<StoredEntry> editWithTheAnswerLost(ServerSyncScene &a, SecondDevice &b,
                                                   const std::function<void(StoredEntry &)> &edit,
                                                   const std::shared_ptr<StoredProject> &project = nullptr)
{
    const auto shared = a.entry(QStringLiteral("original"), project);
    a.save();
    a.sync();
    b.sync();
    edit(*shared);
    a.save();
    a.server.applyThenLoseAnswerNext();
    a.sync();
    b.sync();
    return shared;
}

// A's edit of an entry both devices hold went out and its answer was lost; a server without replay
// cannot say whether it holds it, and B's later edit replaced it: A keeps its edit in Recover Entries.
// Returns the entry's id, none when the edit was not kept so.
QUuid keepAReplacedChange(ServerSyncScene &a, SecondDevice &b)
{
    const auto shared =
        editWithTheAnswerLost(a, b, [](StoredEntry &entry) { entry.setNotes(QStringLiteral("A's edit")); });
    if (!a.provider->lastError())
        return {};
    b.entry(shared->id())->setNotes(QStringLiteral("B's edit"));
    b.save();
    b.sync();
    a.sync();
    a.sync();
    return recoverableNotes(a.context()) == QStringList{QStringLiteral("A's edit")} ? shared->id() : QUuid();
}

// The record made with "Made" beside other data (so connecting again asks whether to keep it), and
// synced.
void makeAndSync(ServerSyncScene &a, const OneRecord &record)
{
    a.entry(QStringLiteral("Other work"));
    record.make(a.context(), QStringLiteral("Made"));
    a.save();
    a.sync();
}

// A second server with revisions of its own, so a revision the first server gave names a record there
// too.
void giveRevisionsOfItsOwn(FakeSyncServer &other, bool replay)
{
    other.replay = replay;
    other.token = QStringLiteral("other-server-token");
    for (int made = 0; made < 20; ++made)
        other.serverUpsert(QStringLiteral("client"), ServerSyncScene::remoteClient(QStringLiteral("Theirs")));
}

// What storing a connection to `other` writes before it prepares the store, and then a kill: the
// application starts again.
void killedStoringTheConnection(ServerSyncScene &a, const FakeSyncServer &other, bool startFresh)
{
    const SyncConfig config{a.host.profileID};
    config.setStorePreparation(startFresh ? SyncConfig::StorePreparation::startFresh
                                          : SyncConfig::StorePreparation::keepForAnotherServer);
    other.pairProfile(a.host.profileID);
    config.setCursor(std::nullopt);
    a.makeProvider();
}

} // namespace

class ServerTwoDevicesTest : public QObject
{
    Q_OBJECT

private slots:
    void interleavedEditsConverge()
    {
        ServerSyncScene a;
        a.server.replay = false;
        SecondDevice b(a);
        QVERIFY(a.provider->deviceId() != b.provider->deviceId());

        const auto project = a.project(QStringLiteral("Shared"), a.client(QStringLiteral("Client")));
        const auto first = a.entry(QStringLiteral("first"), project);
        a.save();
        a.sync();
        b.sync();
        QCOMPARE(b.entry(first->id())->notes(), std::optional<QString>(QStringLiteral("first")));

        b.entry(first->id())->setNotes(QStringLiteral("first, from B"));
        const auto fromB =
            StoredEntry::initDuration(QUuid::createUuid(), QStringLiteral("2025-03-04"), 1800, QStringLiteral("B's"));
        b.context().insert(fromB);
        b.save();
        const auto second = a.entry(QStringLiteral("second"), project);
        a.save();
        b.sync();
        a.sync();
        b.sync();
        verifyConverged(a, b);
        QCOMPARE(a.context().fetchCount<StoredEntry>(), 3);
        QCOMPARE(first->notes(), std::optional<QString>(QStringLiteral("first, from B")));
        QVERIFY(b.entry(second->id()));
    }

    // One timer runs on two devices of the account over Monday 9 March 2026's midnight in Berlin; the
    // clock of each carries it into Tuesday and names the new part after the part before, so both make
    // the same record. The server keeps it once: no error shown, nothing left to push, one part a day.
    void aTimerCarriedOverMidnightOnBothDevicesSettles_data()
    {
        QTest::addColumn<bool>("replay");
        QTest::newRow("a server that replays retries") << true;
        QTest::newRow("one that does not") << false;
    }

    void aTimerCarriedOverMidnightOnBothDevicesSettles()
    {
        QFETCH(bool, replay);
        TimeZoneGuard zone("Europe/Berlin");
        const auto at = [](int day, int hour) { return QDateTime(QDate(2026, 3, day), QTime(hour, 0), Qt::LocalTime); };
        FixedClock clock(at(9, 21).toUTC());
        ServerSyncScene a;
        a.server.replay = replay;
        SecondDevice b(a);
        const auto timer =
            a.insert(StoredEntry::initRunning(QUuid::createUuid(), QStringLiteral("2026-03-09"), at(9, 21).toUTC()));
        a.save();
        a.sync();
        b.sync();
        QVERIFY(b.entry(timer->id()));

        clock.set(at(10, 0).toUTC().addSecs(1));
        const auto onA = continueOnDay(a.context(), *timer, at(10, 0).toUTC());
        QVERIFY(onA);
        a.save();
        const auto onB = continueOnDay(b.context(), *b.entry(timer->id()), at(10, 0).toUTC());
        QVERIFY(onB);
        QCOMPARE(onB->id(), onA->id());
        b.save();
        a.sync();
        b.sync();
        b.sync();
        a.sync();
        verifySettled(a, b);
        QCOMPARE(a.context().fetchCount<StoredEntry>(), 2);
        QCOMPARE(b.context().fetchCount<StoredEntry>(), 2);
        QVERIFY(b.entry(onA->id())->isRunning());
    }

    // A timer runs on one device over Monday 9 March 2026's midnight in Berlin; offline then, it sends
    // the part the clock carried into Tuesday three minutes later, and the server holds it as made
    // then. Another device adds notes to it: pulled back, the part still carries the run on.
    void aPartCarriedOverMidnightAndSentLateStaysOneRun()
    {
        TimeZoneGuard zone("Europe/Berlin");
        const QDateTime midnight = QDateTime(QDate(2026, 3, 10), QTime(0, 0), Qt::LocalTime).toUTC();
        FixedClock clock(midnight.addSecs(-3 * 3600));
        ServerSyncScene a;
        SecondDevice b(a);
        const auto timer = a.insert(
            StoredEntry::initRunning(QUuid::createUuid(), QStringLiteral("2026-03-09"), midnight.addSecs(-3 * 3600)));
        a.save();
        a.sync();

        clock.set(midnight.addSecs(1));
        const auto tuesday = continueOnDay(a.context(), *timer, midnight);
        QVERIFY(tuesday);
        a.save();
        clock.set(midnight.addSecs(180));
        a.sync();
        b.sync();
        b.entry(tuesday->id())->setNotes(QStringLiteral("call with Anna"));
        b.save();
        b.sync();
        a.sync();
        const auto found = a.context().fetch<StoredEntry>(FetchDescriptor(field("id") == tuesday->id()));
        QCOMPARE(found.size(), size_t(1));
        const auto pulled = found.front();
        QCOMPARE(pulled->notes(), std::optional<QString>(QStringLiteral("call with Anna")));
        QCOMPARE(firstPartOfRun(a.context(), pulled, QDateTime())->id(), timer->id());
    }

    void theLaterPusherWins()
    {
        ServerSyncScene a;
        a.server.replay = false;
        SecondDevice b(a);
        const auto shared = a.entry(QStringLiteral("original"));
        a.save();
        a.sync();
        b.sync();

        shared->setNotes(QStringLiteral("A's edit"));
        a.save();
        b.entry(shared->id())->setNotes(QStringLiteral("B's edit"));
        b.save();
        a.sync();
        // B's push is refused (its base is old); the pull keeps B's values on A's revision.
        b.sync();
        QCOMPARE(b.entry(shared->id())->notes(), std::optional<QString>(QStringLiteral("B's edit")));
        b.sync();
        a.sync();
        verifyConverged(a, b);
        QCOMPARE(shared->notes(), std::optional<QString>(QStringLiteral("B's edit")));
    }

    void anEntryDeletedOnOneAndEditedOnTheOtherIsArchived()
    {
        ServerSyncScene a;
        a.server.replay = false;
        SecondDevice b(a);
        const auto doomed = a.entry(QStringLiteral("doomed"));
        a.save();
        a.sync();
        b.sync();

        a.remove(doomed);
        b.entry(doomed->id())->setNotes(QStringLiteral("edited on B"));
        b.save();
        a.sync();
        b.sync();
        b.sync();
        verifyConverged(a, b);
        QCOMPARE(b.entry(doomed->id()), nullptr);
        const auto archived = b.context().fetch<StoredRecoverableEntry>();
        QCOMPARE(archived.size(), size_t(1));
        QCOMPARE(archived.front()->reason(), EntryRecoveryReason::remoteDeletionWithLocalChanges);
        QCOMPARE(archived.front()->contents().notes, std::optional<QString>(QStringLiteral("edited on B")));
        QCOMPARE(a.context().fetchCount<StoredRecoverableEntry>(), 0);
    }

    // A's change of a record of any kind reached the server but its answer was lost; B pulled it and
    // changed the record again, or put back the value A started from. However the server answers A's
    // repeat (from a replay, or refused as a conflict: it cannot tell a repeat from a stale change),
    // A's next runs must not send its old value over B's: the feed shows the server holds A's change
    // with B's on top. A change A made after the lost answer has not seen B's: it goes out on the
    // revision of A's first and, pushed last, wins. An entry's edit the server refused stays
    // recoverable: nothing tells A it was taken.
    void aRetryAfterALostAnswerKeepsTheChangeMadeOnTopOfIt_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("create");
        QTest::addColumn<bool>("replay");
        QTest::addColumn<bool>("restart");
        QTest::addColumn<bool>("changedAgain");
        QTest::addColumn<QString>("writtenByB");
        for (const QString kind : {"client", "project", "task", "entry", "break", "dayOff"}) {
            for (const bool create : {false, true}) {
                for (const bool replay : {true, false}) {
                    for (const bool restart : {false, true}) {
                        for (const bool again : {false, true}) {
                            // Only an edit has a value of its own to put back.
                            for (const QString &byB : create ? QStringList{"B's change on top"}
                                                            : QStringList{"B's change on top", "made"}) {
                                QTest::newRow(qPrintable(
                                    QStringLiteral("%1, %2, %3, %4%5%6")
                                        .arg(kind, create ? "a create" : "an edit",
                                             replay ? "a server replaying retries" : "no replay",
                                             restart ? "A restarted" : "A running on",
                                             again ? ", A changed it again" : "",
                                             byB == QLatin1String("made") ? ", B put it back" : "")))
                                    << kind << create << replay << restart << again << byB;
                            }
                        }
                    }
                }
            }
        }
    }
    void aRetryAfterALostAnswerKeepsTheChangeMadeOnTopOfIt()
    {
        QFETCH(QString, kind);
        QFETCH(bool, create);
        QFETCH(bool, replay);
        QFETCH(bool, restart);
        QFETCH(bool, changedAgain);
        QFETCH(QString, writtenByB);
        ServerSyncScene a;
        a.server.replay = replay;
        SecondDevice b(a);
        const OneRecord record{kind};
        record.make(a.context(), QStringLiteral("made"));
        a.save();
        if (!create) {
            a.sync();
            b.sync();
            record.write(a.context(), QStringLiteral("A's change"));
            a.save();
        }
        a.server.applyThenLoseAnswerNext();
        a.sync();
        QVERIFY(a.provider->lastError());
        const QJsonObject lost = pushedMutations(a.server, record.id).last();
        const QString sentByA = create ? QStringLiteral("made") : QStringLiteral("A's change");
        QCOMPARE(record.onServer(a.server), record.expected(sentByA));
        if (changedAgain) {
            record.write(a.context(), QStringLiteral("A's later change"));
            a.save();
        }

        b.sync();
        QCOMPARE(record.read(b.context()), record.expected(sentByA));
        record.write(b.context(), writtenByB);
        b.save();
        b.sync();
        if (restart)
            a.makeProvider();
        const qsizetype sentBefore = pushedMutations(a.server, record.id).size();
        a.sync();
        // The repeat before the feed is the request that went unanswered.
        const auto pushed = pushedMutations(a.server, record.id);
        QVERIFY(pushed.size() > sentBefore);
        QCOMPARE(pushed.at(sentBefore), lost);
        for (int round = 0; round < 2; ++round) {
            b.sync();
            a.sync();
        }
        verifyConverged(a, b);
        const QJsonValue kept = record.expected(changedAgain ? QStringLiteral("A's later change") : writtenByB);
        QCOMPARE(record.onServer(a.server), kept);
        QCOMPARE(record.read(a.context()), kept);
        QCOMPARE(a.provider->lastError(), std::nullopt);
        QCOMPARE(b.provider->lastError(), std::nullopt);
        const bool keptForRecovery = kind == QLatin1String("entry") && !create && !replay && !changedAgain;
        QCOMPARE(recoverableNotes(a.context()), keptForRecovery ? QStringList{sentByA} : QStringList());
        QCOMPARE(recoverableNotes(b.context()), QStringList());
    }

    // A's change never reached the server (the push hung before it arrived) while B deleted what the
    // record names, clearing it there. The server refuses A's repeat as a conflict, and the feed
    // shows the value A changed as it was before, beside B's write of another field: A's change never
    // arrived, and goes out again over B's values. It stands on every device, with nothing kept or
    // told, and B's deletion stands.
    void aRefusedRetryOfAChangeThatNeverArrivedGoesOutAgain_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("replay");
        QTest::addColumn<bool>("restart");
        for (const QString kind : {"project", "entry"}) {
            for (const bool replay : {true, false}) {
                for (const bool restart : {false, true}) {
                    QTest::newRow(qPrintable(QStringLiteral("%1, %2, %3")
                                                 .arg(kind, replay ? "a server replaying retries" : "no replay",
                                                      restart ? "A restarted" : "A running on")))
                        << kind << replay << restart;
                }
            }
        }
    }
    void aRefusedRetryOfAChangeThatNeverArrivedGoesOutAgain()
    {
        QFETCH(QString, kind);
        QFETCH(bool, replay);
        QFETCH(bool, restart);
        WaitingServerSyncScene a(ServerSyncScene::hangTimeout);
        a.server.replay = replay;
        a.server.cascadeDeletions = true;
        SecondDevice b(a);
        // An entry on a project, a project of a client: B deletes the record named, A changes the other.
        const bool ofEntry = kind == QLatin1String("entry");
        const auto client = ofEntry ? nullptr : a.client(QStringLiteral("Client"));
        const auto project = a.project(QStringLiteral("made"), client);
        const auto entry = ofEntry ? a.entry(QStringLiteral("made"), project) : nullptr;
        a.save();
        a.sync();
        b.sync();
        const OneRecord record{kind, ofEntry ? entry->id() : project->id()};
        record.write(a.context(), QStringLiteral("A's change"));
        a.save();
        a.server.scriptNext("v1/sync/push", FakeHttpServer::Reply::hang());
        a.sync();
        QVERIFY(a.provider->lastError());
        QCOMPARE(record.onServer(a.server), record.expected(QStringLiteral("made")));

        b.remove(ofEntry ? std::shared_ptr<Record>(b.local<StoredProject>(project->id()))
                         : std::shared_ptr<Record>(b.local<StoredClient>(client->id())));
        b.sync();
        if (restart)
            a.makeProvider();
        a.sync();
        const std::optional<QString> told = a.provider->lastError();
        QVERIFY2(!told, qPrintable(told.value_or(QString())));
        for (int round = 0; round < 2; ++round) {
            b.sync();
            a.sync();
        }
        verifySettled(a, b);
        QCOMPARE(record.onServer(a.server), record.expected(QStringLiteral("A's change")));
        QCOMPARE(record.read(a.context()), record.expected(QStringLiteral("A's change")));
        QCOMPARE(record.read(b.context()), record.expected(QStringLiteral("A's change")));
        QCOMPARE(recoverableNotes(a.context()), QStringList());
        if (ofEntry)
            QCOMPARE(b.entry(entry->id())->project(), nullptr);
        else
            QCOMPARE(b.local<StoredProject>(project->id())->client(), nullptr);
    }

    // A changed two fields of a record in one edit, in a push that never arrived; B, not having seen
    // it, wrote one of them to the same value (the same typo fixed on both). The other field A changed
    // was seen by no one and written by no one else: it stands on every device and on the server.
    void aChangeNeverArrivedKeepsTheFieldNoOneElseWroteBesideOneWrittenAlikeElsewhere_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("client, code") << "client" << "code" << QJsonValue(QStringLiteral("ACME"));
        QTest::newRow("project, colour") << "project" << "colorHex" << QJsonValue(QStringLiteral("#FF0000"));
        QTest::newRow("break, kind") << "break" << "kind" << QJsonValue(QStringLiteral("travel"));
        QTest::newRow("day off, date") << "dayOff" << "date" << QJsonValue(QStringLiteral("2025-03-06"));
    }
    void aChangeNeverArrivedKeepsTheFieldNoOneElseWroteBesideOneWrittenAlikeElsewhere()
    {
        QFETCH(QString, kind);
        QFETCH(QString, field);
        QFETCH(QJsonValue, value);
        WaitingServerSyncScene a(ServerSyncScene::hangTimeout);
        a.server.replay = false;
        SecondDevice b(a);
        const OneRecord record{kind};
        record.make(a.context(), QStringLiteral("made"));
        a.save();
        a.sync();
        b.sync();
        const auto writeOther = [&](StoreContext &context) {
            if (kind == QLatin1String("client"))
                record.local<StoredClient>(context)->setCode(value.toString());
            else if (kind == QLatin1String("project"))
                record.local<StoredProject>(context)->setColorHex(value.toString());
            else if (kind == QLatin1String("break"))
                record.local<StoredBreak>(context)->setKindRaw(value.toString());
            else
                record.local<StoredDayOff>(context)->setDate(value.toString());
        };
        const auto readOther = [&](StoreContext &context) -> QJsonValue {
            if (kind == QLatin1String("client"))
                return record.local<StoredClient>(context)->code().value_or(QString());
            if (kind == QLatin1String("project"))
                return record.local<StoredProject>(context)->colorHex().value_or(QString());
            if (kind == QLatin1String("break"))
                return record.local<StoredBreak>(context)->kindRaw();
            return record.local<StoredDayOff>(context)->date();
        };
        record.write(a.context(), QStringLiteral("fixed"));
        writeOther(a.context());
        a.save();
        a.server.scriptNext("v1/sync/push", FakeHttpServer::Reply::hang());
        a.sync();
        QVERIFY(a.provider->lastError());
        QCOMPARE(record.onServer(a.server), record.expected(QStringLiteral("made")));

        record.write(b.context(), QStringLiteral("fixed"));
        b.save();
        b.sync();
        a.sync();
        for (int round = 0; round < 2; ++round) {
            b.sync();
            a.sync();
        }
        verifySettled(a, b);
        QCOMPARE(record.read(a.context()), record.expected(QStringLiteral("fixed")));
        QCOMPARE(readOther(a.context()), value);
        QCOMPARE(readOther(b.context()), value);
        QCOMPARE(a.server.record(kind, uuidUpper(record.id))->fields.value(field), value);
    }

    // An entry made here whose create's answer was lost, edited here since; a reconnect keeping the
    // data sends the edit as the entry's create (the server gave it no revision), and that push never
    // arrives. B deletes the entry. The server never held the edit: it is kept in Recover Entries.
    void anEditSentAsACreateThatNeverArrivedIsKeptWhenDeletedElsewhere_data()
    {
        QTest::addColumn<bool>("feedFails");
        QTest::newRow("the reconnect's feed read") << false;
        QTest::newRow("the reconnect's feed failed") << true;
    }
    void anEditSentAsACreateThatNeverArrivedIsKeptWhenDeletedElsewhere()
    {
        QFETCH(bool, feedFails);
        WaitingServerSyncScene a(ServerSyncScene::hangTimeout);
        a.server.replay = false;
        SecondDevice b(a);
        const auto entry = a.entry(QStringLiteral("made"));
        a.save();
        a.server.applyThenLoseAnswerNext();
        a.sync();
        QVERIFY(a.provider->lastError());
        b.sync();
        QVERIFY(b.entry(entry->id()));
        entry->setNotes(QStringLiteral("A's edit"));
        a.save();
        if (feedFails)
            a.server.scriptNext(QStringLiteral("v1/sync/changes"), FakeHttpServer::Reply::json(500, "{}"));
        a.server.scriptNext(QStringLiteral("v1/sync/push"), FakeHttpServer::Reply::hang());
        connectKeepingTheData(a);
        QCOMPARE(a.server.record(QStringLiteral("entry"), uuidUpper(entry->id()))->fields.value("notes"),
                 QJsonValue(QStringLiteral("made")));

        b.remove(b.entry(entry->id()));
        b.sync();
        a.sync();
        for (int round = 0; round < 2; ++round) {
            b.sync();
            a.sync();
        }
        verifySettled(a, b);
        QCOMPARE(recoverableNotes(a.context()), QStringList{QStringLiteral("A's edit")});
    }

    // A moved a break's start in a push that never arrived, while B moved its end before that start.
    // No device and no server ends with a break that ends before it starts.
    void aBreakStartMovedInAPushThatNeverArrivedNeverEndsBeforeItStarts()
    {
        WaitingServerSyncScene a(ServerSyncScene::hangTimeout);
        SecondDevice b(a);
        const QDateTime noon = QDateTime(QDate(2025, 3, 3), QTime(12, 0), Qt::UTC);
        const auto pause = a.insert(StoredBreak::init(QUuid::createUuid(), QStringLiteral("2025-03-03"), noon,
                                                      noon.addSecs(1800), std::nullopt, BreakKind::lunch));
        a.save();
        a.sync();
        b.sync();
        pause->setStartedAt(noon.addSecs(1200));
        a.save();
        a.server.scriptNext("v1/sync/push", FakeHttpServer::Reply::hang());
        a.sync();
        QVERIFY(a.provider->lastError());

        b.local<StoredBreak>(pause->id())->setEndedAt(noon.addSecs(600));
        b.save();
        b.sync();
        a.sync();
        for (int round = 0; round < 2; ++round) {
            b.sync();
            a.sync();
        }
        verifySettled(a, b);
        const auto onB = b.local<StoredBreak>(pause->id());
        QVERIFY2(pause->startedAt() <= pause->endedAt(),
                 qPrintable(QStringLiteral("%1 to %2").arg(pause->startedAt().toString(Qt::ISODate),
                                                           pause->endedAt().toString(Qt::ISODate))));
        QVERIFY(onB->startedAt() <= onB->endedAt());
    }

    // A chose a task of the entry's project in a push that never arrived, while B moved the entry
    // onto another project. The task belongs to the project B left: the entry stays where B put it,
    // without that task, on every device and on the server, and A's choice is kept in Recover Entries.
    void aTaskChosenInAPushThatNeverArrivedStaysOffAnEntryMovedElsewhere()
    {
        WaitingServerSyncScene a(ServerSyncScene::hangTimeout);
        SecondDevice b(a);
        const auto site = a.project(QStringLiteral("Site"));
        const auto other = a.project(QStringLiteral("Other"));
        const auto task = a.insert(StoredTask::init(QUuid::createUuid(), QStringLiteral("Task"), site));
        const auto entry = a.entry(QStringLiteral("made"), site);
        a.save();
        a.sync();
        b.sync();
        entry->setTask(task);
        a.save();
        a.server.scriptNext("v1/sync/push", FakeHttpServer::Reply::hang());
        a.sync();
        QVERIFY(a.provider->lastError());

        b.entry(entry->id())->setProject(b.local<StoredProject>(other->id()));
        b.save();
        b.sync();
        a.sync();
        for (int round = 0; round < 2; ++round) {
            b.sync();
            a.sync();
        }
        verifySettled(a, b);
        QCOMPARE(entry->project(), other);
        QCOMPARE(entry->task(), nullptr);
        QCOMPARE(recoverableNotes(a.context()), QStringList{QStringLiteral("made")});
    }

    // A changed a record while the server could not take the push (a 500 reply, a gateway's 502 for
    // a server that was down, or no answer to a request it never read), and B changed another field
    // of it meanwhile. The server never held A's change: A's next run refuses its repeat as a
    // conflict, and the change must still reach the server and B, as a change not sent yet does, not
    // give way to the feed unseen.
    void aChangeWhosePushFailedStandsBesideAnotherDevicesEdit_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("status"); // 0: no answer
        QTest::addColumn<bool>("replay");
        for (const QString kind : {"client", "project", "task", "entry", "break", "dayOff"}) {
            // A hung request waits out its time: two kinds show it.
            const bool hangs = kind == QLatin1String("project") || kind == QLatin1String("entry");
            for (const int status : hangs ? QList<int>{500, 502, 0} : QList<int>{500, 502}) {
                for (const bool replay : {true, false})
                    QTest::newRow(qPrintable(
                        QStringLiteral("%1, %2, %3")
                            .arg(kind,
                                 status == 0 ? QStringLiteral("no answer") : QStringLiteral("a %1 reply").arg(status),
                                 replay ? "a server replaying retries" : "no replay")))
                        << kind << status << replay;
            }
        }
    }
    void aChangeWhosePushFailedStandsBesideAnotherDevicesEdit()
    {
        QFETCH(QString, kind);
        QFETCH(int, status);
        QFETCH(bool, replay);
        WaitingServerSyncScene a(ServerSyncScene::hangTimeout);
        a.server.replay = replay;
        SecondDevice b(a);
        const OneRecord record = changedOnAOfBoth(a, b, kind);
        a.server.scriptNext(QStringLiteral("v1/sync/push"), status == 0 ? FakeHttpServer::Reply::hang()
                                                                         : FakeHttpServer::Reply::json(status, "{}"));
        a.sync();
        QVERIFY(a.provider->lastError());
        QCOMPARE(record.onServer(a.server), record.expected(QStringLiteral("Made")));

        StoreContext &onB = b.context();
        editAnotherField(b, record);

        for (int round = 0; round < 2; ++round) {
            a.sync();
            b.sync();
        }
        const QJsonValue expected = record.expected(QStringLiteral("A's change"));
        const auto text = [](const QJsonValue &value) {
            return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
        };
        const QJsonValue held = record.onServer(a.server), onA = record.read(a.context()), shownOnB = record.read(onB);
        QVERIFY2(held == expected && onA == expected && shownOnB == expected,
                 qPrintable(QStringLiteral("A changed it to %1; the server holds %2, A shows %3, B %4; kept: %5")
                                .arg(text(expected), text(held), text(onA), text(shownOnB),
                                     recoverableNotes(a.context()).join(QStringLiteral(", ")))));
        verifyConverged(a, b);
    }

    // A deleted a record while the server could not take the push (a 500 reply, or a 503 from a
    // proxy in front of a server that was down), and B changed another field of it meanwhile. The
    // feed shows the record alive at B's later revision, so the deletion never arrived: it must
    // still reach the server and B, as a deletion refused outright does.
    void aDeletionWhosePushFailedStillReachesTheServer_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("replay");
        for (const QString kind : {"client", "project", "entry", "break", "dayOff"}) {
            for (const int status : {400, 500, 503}) {
                for (const bool replay : {true, false})
                    QTest::newRow(qPrintable(QStringLiteral("%1, %2, %3")
                                                 .arg(kind)
                                                 .arg(status)
                                                 .arg(replay ? "a server replaying retries" : "no replay")))
                        << kind << status << replay;
            }
        }
    }
    void aDeletionWhosePushFailedStillReachesTheServer()
    {
        QFETCH(QString, kind);
        QFETCH(int, status);
        QFETCH(bool, replay);
        ServerSyncScene a;
        a.server.replay = replay;
        SecondDevice b(a);
        const OneRecord record{kind};
        record.make(a.context(), QStringLiteral("Made"));
        a.save();
        a.sync();
        b.sync();
        a.remove(record.held(a.context()));
        a.server.scriptNext(QStringLiteral("v1/sync/push"), FakeHttpServer::Reply::json(status, "{}"));
        a.sync();
        QVERIFY(a.provider->lastError());
        QVERIFY(!a.server.record(kind, uuidUpper(record.id))->deleted);

        editAnotherField(b, record);
        for (int round = 0; round < 2; ++round) {
            a.sync();
            b.sync();
        }
        QVERIFY2(a.server.record(kind, uuidUpper(record.id))->deleted,
                 qPrintable(QStringLiteral("the deletion A made is not on the server; A holds it: %1")
                                .arg(record.held(a.context()) ? "yes" : "no")));
        QVERIFY(!record.held(a.context()));
        QVERIFY(!record.held(b.context()));
        verifyConverged(a, b);
    }

    // A made a record and its push met a 5xx or a 303, the server having taken it or not; A edited
    // it again before the next run. The record is made once, and A's later edit stands everywhere,
    // with or without a server that replays retries.
    void aNewRecordWhosePushLeftItOpenIsMadeOnceAndTakesTheNextEdit_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<bool>("replay");
        for (const QString kind : {"client", "project", "task", "entry", "break", "dayOff"}) {
            for (const int status : {503, 303}) {
                for (const bool applied : {true, false}) {
                    for (const bool replay : {true, false})
                        QTest::newRow(qPrintable(QStringLiteral("%1, %2, %3, %4")
                                                     .arg(kind)
                                                     .arg(status)
                                                     .arg(applied ? "taken" : "not taken")
                                                     .arg(replay ? "replaying retries" : "no replay")))
                            << kind << status << applied << replay;
                }
            }
        }
    }
    void aNewRecordWhosePushLeftItOpenIsMadeOnceAndTakesTheNextEdit()
    {
        QFETCH(QString, kind);
        QFETCH(int, status);
        QFETCH(bool, applied);
        QFETCH(bool, replay);
        ServerSyncScene a;
        a.server.replay = replay;
        SecondDevice b(a);
        const OneRecord record{kind};
        record.make(a.context(), QStringLiteral("Made"));
        a.save();
        const int before = a.server.recordCount(kind);
        const QUrl result = a.server.baseURL().resolved(QUrl("api/v1/sync/result"));
        const auto reply = status == 303 ? FakeHttpServer::Reply::redirect(status, result)
                                         : FakeHttpServer::Reply::json(status, "{}");
        if (applied)
            a.server.applyThenReplyNext(reply);
        else
            a.server.scriptNext(QStringLiteral("v1/sync/push"), reply);
        a.sync();
        QVERIFY(a.provider->lastError());
        record.write(a.context(), QStringLiteral("Again"));
        a.save();
        for (int round = 0; round < 2; ++round) {
            a.sync();
            b.sync();
        }
        QCOMPARE(record.onServer(a.server), record.expected(QStringLiteral("Again")));
        QCOMPARE(record.read(a.context()), record.expected(QStringLiteral("Again")));
        QCOMPARE(record.read(b.context()), record.expected(QStringLiteral("Again")));
        QCOMPARE(a.server.recordCount(kind), before + 1);
        QCOMPARE(a.provider->lastError(), std::nullopt);
        QCOMPARE(recoverableNotes(a.context()), QStringList());
        verifyConverged(a, b);
    }

    // A made an entry on a project, or moved one onto it, and the server took it without its answer
    // reaching A (a lost connection, or a 503 from the proxy in front of it). B pulled it, moved the
    // entry onto another project and wrote its notes. A then deleted the project, which cleared the
    // entry here, and changed nothing else of it. That clearing is the deletion's, not A's edit: B's
    // move and notes stand everywhere, and nothing is told as replaced; across a restart of A's
    // application after the deletion too, or a reconnect keeping its data (which uploads the entry
    // anew, as a create where the server gave it no revision); a home flag A set then goes out. A move
    // A makes by hand after the deletion goes out alone: B's notes stand beside it. Also across two
    // reconnects, the first run failing, a reconnect to another server and back, and a backup restore.
    void anEntryWhoseAnswerWasLostKeepsAnotherDevicesMoveWhenItsProjectIsDeletedHere_data()
    {
        QTest::addColumn<bool>("made"); // made on the project, or moved onto it
        QTest::addColumn<int>("status"); // 0: the connection dropped
        QTest::addColumn<bool>("replay");
        // After the deletion: nothing, a restart, or a reconnect, with the home flag set here before it.
        QTest::addColumn<QString>("between");
        for (const bool made : {true, false}) {
            for (const int status : {0, 503}) {
                for (const bool replay : {true, false}) {
                    for (const QString between :
                         {"", "restarted", "reconnected", "reconnected, home set here", "moved here by hand",
                          "moved here by hand, reconnected", "reconnected twice, the first run failed",
                          "reconnected to another server and back", "backup restored"})
                        QTest::newRow(
                            qPrintable(QStringLiteral("%1, %2, %3%4")
                                           .arg(made ? "made" : "moved",
                                                status == 0 ? QStringLiteral("answer lost") : QStringLiteral("503"),
                                                replay ? "replaying retries" : "no replay",
                                                between.isEmpty() ? QString() : QStringLiteral(", ") + between)))
                            << made << status << replay << between;
                }
            }
        }
    }
    void anEntryWhoseAnswerWasLostKeepsAnotherDevicesMoveWhenItsProjectIsDeletedHere()
    {
        QFETCH(bool, made);
        QFETCH(int, status);
        QFETCH(bool, replay);
        QFETCH(QString, between);
        ServerSyncScene a;
        a.server.replay = replay;
        SecondDevice b(a);
        const auto from = a.project(QStringLiteral("From"));
        const auto to = a.project(QStringLiteral("To"));
        a.save();
        a.sync();
        b.sync();
        const auto entry = a.entry(QStringLiteral("made"), made ? from : nullptr);
        a.save();
        if (!made) {
            a.sync();
            entry->setProject(from);
            a.save();
        }
        if (status == 0)
            a.server.applyThenLoseAnswerNext();
        else
            a.server.applyThenReplyNext(FakeHttpServer::Reply::json(status, "{}"));
        a.sync();
        QVERIFY(a.provider->lastError());
        b.sync();
        const auto onB = b.entry(entry->id());
        QVERIFY(onB);
        onB->setProject(b.local<StoredProject>(to->id()));
        onB->setNotes(QStringLiteral("B's notes"));
        b.save();
        b.sync();

        const auto mine = a.project(QStringLiteral("Mine"));
        a.save();
        a.remove(from);
        const bool homeSetHere = between.endsWith(QLatin1String("home set here"));
        if (homeSetHere) {
            entry->setFromHome(true);
            a.save();
        }
        const bool movedHere = between.startsWith(QLatin1String("moved here"));
        if (movedHere) {
            entry->setProject(mine);
            a.save();
        }
        if (between == QLatin1String("restarted")) {
            a.makeProvider();
        } else if (between == QLatin1String("backup restored")) {
            restoreAndConnectKeeping(a, BackupIO::encoder().encode(makeBackup(a.context(), true)));
        } else if (between == QLatin1String("reconnected twice, the first run failed")) {
            a.server.scriptNext(QStringLiteral("v1/sync/changes"), FakeHttpServer::Reply::json(500, "{}"));
            a.server.scriptNext(QStringLiteral("v1/sync/push"), FakeHttpServer::Reply::json(500, "{}"));
            connectKeepingTheData(a);
            connectKeepingTheData(a);
        } else if (between == QLatin1String("reconnected to another server and back")) {
            FakeSyncServer other;
            connectKeepingTheData(a, other);
            connectKeepingTheData(a);
        } else if (between.contains(QLatin1String("reconnected"))) {
            connectKeepingTheData(a);
        }
        for (int round = 0; round < 2; ++round) {
            a.sync();
            b.sync();
        }
        const auto held = a.server.record(QStringLiteral("entry"), uuidUpper(entry->id()))->fields;
        QCOMPARE(held.value("notes").toString(), QStringLiteral("B's notes"));
        QCOMPARE(held.value("projectId").toString(), uuidUpper(movedHere ? mine->id() : to->id()));
        QCOMPARE(held.value("fromHome").toBool(), homeSetHere);
        if (between != QLatin1String("backup restored"))
            QCOMPARE(entry->notes().value_or(QString()), QStringLiteral("B's notes"));
        verifyConverged(a, b);
        QCOMPARE(recoverableNotes(a.context()), QStringList());
    }

    // The server took A's change, and the gateway in front of it answered the push with 502, 504 or
    // 524, or with 503 as a proxy does for a server that reset after reading the request: the
    // server's answer came too late or broke off. A 303 sees the client on to a result it cannot
    // fetch: the refusal of that fetch tells nothing of the push the server took. B pulled A's
    // change and edited another field on top of it. A's next runs must not send its change again
    // over B's edit: both stand everywhere. Also where A changed the same value again before its
    // next run, with its application restarted after that or not: only that goes out, beside B's edit.
    void aChangeTheServerTookBehindAGatewayErrorStandsBesideAnotherDevicesEdit_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("replay");
        QTest::addColumn<bool>("againHere");
        QTest::addColumn<bool>("restarted");
        const QList<std::pair<bool, bool>> onlyAsSent{{false, false}};
        const QList<std::pair<bool, bool>> changedAgain{{false, false}, {true, false}, {true, true}};
        for (const QString kind : {"client", "project", "task", "entry", "break", "dayOff"}) {
            for (const int status : {502, 503, 504, 524, 303}) {
                for (const bool replay : {true, false}) {
                    for (const auto &[againHere, restarted] : status == 502 ? changedAgain : onlyAsSent)
                        QTest::newRow(qPrintable(QStringLiteral("%1, %2, %3%4%5")
                                                     .arg(kind)
                                                     .arg(status)
                                                     .arg(replay ? "a server replaying retries" : "no replay",
                                                          againHere ? ", changed again here" : "",
                                                          restarted ? ", restarted" : "")))
                            << kind << status << replay << againHere << restarted;
                }
            }
        }
    }
    void aChangeTheServerTookBehindAGatewayErrorStandsBesideAnotherDevicesEdit()
    {
        QFETCH(QString, kind);
        QFETCH(int, status);
        QFETCH(bool, replay);
        QFETCH(bool, againHere);
        QFETCH(bool, restarted);
        ServerSyncScene a;
        a.server.replay = replay;
        SecondDevice b(a);
        const OneRecord record = changedOnAOfBoth(a, b, kind);
        const QUrl result = a.server.baseURL().resolved(QUrl("api/v1/sync/result"));
        a.server.applyThenReplyNext(status == 303 ? FakeHttpServer::Reply::redirect(status, result)
                                                  : FakeHttpServer::Reply::json(status, "{}"));
        a.sync();
        QVERIFY(a.provider->lastError());
        const QJsonValue changedByA = record.expected(QStringLiteral("A's change"));
        QCOMPARE(record.onServer(a.server), changedByA);

        b.sync();
        QCOMPARE(record.read(b.context()), changedByA);
        const auto [field, editedByB] = editAnotherField(b, record);
        QVERIFY(!editedByB.isUndefined());
        if (againHere) {
            record.write(a.context(), QStringLiteral("Again"));
            a.save();
        }
        if (restarted)
            a.makeProvider();
        for (int round = 0; round < 2; ++round) {
            a.sync();
            b.sync();
        }
        const auto held = a.server.record(kind, uuidUpper(record.id))->fields;
        QCOMPARE(held.value(record.valueField()), againHere ? record.expected(QStringLiteral("Again")) : changedByA);
        QCOMPARE(held.value(field), editedByB);
        verifyConverged(a, b);
        QCOMPARE(a.provider->lastError(), std::nullopt);
        QCOMPARE(recoverableNotes(a.context()), QStringList());
    }

    // A made a record in a push the server took and whose answer a gateway lost (502); B pulled it
    // and edited another field. A changed its value again before its next run, or did not; with its
    // application restarted or connected again to its server keeping its data after that, or the
    // answer to its next push lost too. Both edits stand everywhere, nothing is kept for recovery.
    void aCreateTheServerTookBehindAGatewayErrorStandsWithBothEdits_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("replay");
        QTest::addColumn<bool>("againHere");
        QTest::addColumn<QString>("then");
        for (const QString kind : {"client", "project", "task", "entry", "break", "dayOff"}) {
            for (const bool replay : {true, false}) {
                for (const bool againHere : {false, true}) {
                    for (const QString then : {"", "restarted", "reconnected", "its retry's answer lost too"})
                        QTest::newRow(qPrintable(QStringLiteral("%1, %2%3, %4")
                                                     .arg(kind, replay ? "replaying retries" : "no replay",
                                                          againHere ? ", changed again here" : "",
                                                          then.isEmpty() ? QStringLiteral("nothing else") : then)))
                            << kind << replay << againHere << then;
                }
            }
        }
    }
    void aCreateTheServerTookBehindAGatewayErrorStandsWithBothEdits()
    {
        QFETCH(QString, kind);
        QFETCH(bool, replay);
        QFETCH(bool, againHere);
        QFETCH(QString, then);
        ServerSyncScene a;
        a.server.replay = replay;
        SecondDevice b(a);
        const OneRecord record{kind};
        record.make(a.context(), QStringLiteral("Made"));
        a.save();
        a.server.applyThenReplyNext(FakeHttpServer::Reply::json(502, "{}"));
        a.sync();
        QVERIFY(a.provider->lastError());
        QCOMPARE(record.onServer(a.server), record.expected(QStringLiteral("Made")));

        b.sync();
        const auto [field, editedByB] = editAnotherField(b, record);
        QVERIFY(!editedByB.isUndefined());
        if (againHere) {
            record.write(a.context(), QStringLiteral("Again"));
            a.save();
        }
        if (then == QLatin1String("restarted")) {
            a.makeProvider();
        } else if (then == QLatin1String("reconnected")) {
            connectKeepingTheData(a);
        } else if (then == QLatin1String("its retry's answer lost too")) {
            a.server.applyThenReplyNext(FakeHttpServer::Reply::json(502, "{}"));
            a.sync();
        }
        for (int round = 0; round < 2; ++round) {
            a.sync();
            b.sync();
        }
        const auto held = a.server.record(kind, uuidUpper(record.id))->fields;
        QCOMPARE(held.value(record.valueField()),
                 record.expected(againHere ? QStringLiteral("Again") : QStringLiteral("Made")));
        QCOMPARE(held.value(field), editedByB);
        verifyConverged(a, b);
        QCOMPARE(a.provider->lastError(), std::nullopt);
        QCOMPARE(recoverableNotes(a.context()), QStringList());
    }

    // A made or changed a record in a push the server took and whose answer a gateway lost (502); B
    // pulled it and edited another field. Then A's user set the value back to what it was, deleted
    // the record, or changed it again twice with the answer to the next push lost too. What A's
    // user did last stands beside B's edit everywhere.
    void whatAMadeAfterALostAnswerStandsBesideAnotherDevicesEdit_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("replay");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("created");
        for (const QString kind : {"client", "project", "task", "entry", "break", "dayOff"}) {
            for (const bool replay : {true, false}) {
                for (const QString after : {"set back", "deleted", "changed twice, the next answer lost too"}) {
                    for (const bool created : {false, true}) {
                        if (!(created && after == QLatin1String("set back")))
                            QTest::newRow(qPrintable(QStringLiteral("%1 %2, %3, %4")
                                                         .arg(kind, created ? "made" : "changed",
                                                              replay ? "replaying retries" : "no replay", after)))
                                << kind << replay << after << created;
                    }
                }
            }
        }
    }
    void whatAMadeAfterALostAnswerStandsBesideAnotherDevicesEdit()
    {
        QFETCH(QString, kind);
        QFETCH(bool, replay);
        QFETCH(QString, after);
        QFETCH(bool, created);
        ServerSyncScene a;
        a.server.replay = replay;
        SecondDevice b(a);
        OneRecord record{kind};
        if (created) {
            record.make(a.context(), QStringLiteral("Made"));
            a.save();
        } else {
            record = changedOnAOfBoth(a, b, kind);
        }
        a.server.applyThenReplyNext(FakeHttpServer::Reply::json(502, "{}"));
        a.sync();
        QVERIFY(a.provider->lastError());
        b.sync();
        const auto [field, editedByB] = editAnotherField(b, record);
        QString last = QStringLiteral("Made");
        if (after == QLatin1String("set back")) {
            record.write(a.context(), last);
            a.save();
        } else if (after == QLatin1String("deleted")) {
            a.remove(record.held(a.context()));
        } else {
            record.write(a.context(), QStringLiteral("Again"));
            a.save();
            a.server.applyThenReplyNext(FakeHttpServer::Reply::json(502, "{}"));
            a.sync();
            last = QStringLiteral("Third");
            record.write(a.context(), last);
            a.save();
        }
        for (int round = 0; round < 2; ++round) {
            a.sync();
            b.sync();
        }
        const auto held = a.server.record(kind, uuidUpper(record.id));
        if (after == QLatin1String("deleted")) {
            QVERIFY(held->deleted);
            QVERIFY(!record.held(b.context()));
        } else {
            QVERIFY(!held->deleted);
            QCOMPARE(held->fields.value(record.valueField()), record.expected(last));
            QCOMPARE(held->fields.value(field), editedByB);
        }
        verifyConverged(a, b);
        QCOMPARE(a.provider->lastError(), std::nullopt);
        QCOMPARE(recoverableNotes(a.context()), QStringList());
    }

    // A moved a project to another client, or an entry to another project and task, in a push the
    // server never read (its gateway answered 502); B, not having seen it, deleted the client or
    // project A moved away from. A server clearing references to a deleted record writes the
    // reference empty: a value of the deletion's making, not another device's choice, so A's move
    // still stands. Also where the feed brings the deletion on a page before the record it cleared
    // (another client deleted it on the server, which cleared the reference after), and where A's
    // run fails between those pages and A restarts, or connects again keeping its data, before the next.
    // Also where A's user deleted it too, in a push the gateway dropped unread: the tombstone is B's.
    // And where A's user deleted, in that dropped push, only the task the entry left, and B its project.
    void aMoveAwayFromARecordDeletedElsewhereStands_data()
    {
        QTest::addColumn<bool>("ofEntry");
        QTest::addColumn<bool>("replay");
        QTest::addColumn<QString>("pages");
        for (const bool ofEntry : {false, true}) {
            for (const bool replay : {true, false}) {
                QStringList variants{
                    "one page, deleted on B",        "one page, deleted on the server",
                    "the deletion a page earlier",   "a restart between the pages",
                    "a reconnect between the pages", "one page, deleted on B, A's own deletion never read"};
                if (ofEntry)
                    variants << QStringLiteral("one page, deleted on B, A's own deletion of its task never read");
                for (const QString &pages : variants)
                    QTest::newRow(qPrintable(QStringLiteral("%1, %2, %3")
                                                 .arg(ofEntry ? "an entry's project" : "a project's client",
                                                      replay ? "replaying retries" : "no replay", pages)))
                        << ofEntry << replay << pages;
            }
        }
    }
    void aMoveAwayFromARecordDeletedElsewhereStands()
    {
        QFETCH(bool, ofEntry);
        QFETCH(bool, replay);
        QFETCH(QString, pages);
        ServerSyncScene a;
        a.server.replay = replay;
        a.server.cascadeDeletions = true;
        SecondDevice b(a);
        const auto left = a.client(QStringLiteral("Left"));
        const auto chosen = a.client(QStringLiteral("Chosen"));
        const auto from = a.project(QStringLiteral("From"), ofEntry ? nullptr : left);
        const auto to = a.project(QStringLiteral("To"));
        const auto leftTask = a.insert(StoredTask::init(QUuid::createUuid(), QStringLiteral("Left task"), from));
        const auto chosenTask = a.insert(StoredTask::init(QUuid::createUuid(), QStringLiteral("Chosen task"), to));
        const auto entry = a.entry(QStringLiteral("made"), from);
        entry->setTask(leftTask);
        a.save();
        a.sync();
        b.sync();

        if (ofEntry) {
            entry->setProject(to);
            entry->setTask(chosenTask);
        } else {
            from->setClient(chosen);
        }
        a.save();
        a.server.scriptNext("v1/sync/push", FakeHttpServer::Reply::json(502, "{}"));
        a.sync();
        QVERIFY(a.provider->lastError());

        const QString deletedKind = ofEntry ? QStringLiteral("project") : QStringLiteral("client");
        const QUuid deletedID = ofEntry ? from->id() : left->id();
        if (pages.endsWith(QLatin1String("never read"))) {
            // A's user deletes it too, or the task the entry left; the gateway drops that push
            // before the server reads it.
            a.remove(pages.contains(QLatin1String("its task")) ? std::shared_ptr<Record>(leftTask)
                     : ofEntry                                 ? std::shared_ptr<Record>(from)
                                                               : std::shared_ptr<Record>(left));
            a.server.scriptNext("v1/sync/push", FakeHttpServer::Reply::json(502, "{}"));
            a.sync();
            QVERIFY(a.provider->lastError());
        }
        if (pages.startsWith(QLatin1String("one page, deleted on B"))) {
            b.remove(ofEntry ? std::shared_ptr<Record>(b.local<StoredProject>(deletedID))
                             : std::shared_ptr<Record>(b.local<StoredClient>(deletedID)));
        } else {
            a.server.serverDelete(deletedKind, uuidUpper(deletedID));
        }
        b.sync();
        const auto held = [&a, &ofEntry](const QUuid &id) {
            return !(ofEntry ? a.context().fetch<StoredProject>(FetchDescriptor(field("id") == id)).empty()
                             : a.context().fetch<StoredClient>(FetchDescriptor(field("id") == id)).empty());
        };
        if (!pages.startsWith(QLatin1String("one page")))
            a.server.pageSize = 1;
        if (pages.endsWith(QLatin1String("between the pages"))) {
            // The deletion's page is read and stored; the next page fails.
            a.server.delayNext(QStringLiteral("v1/sync/changes"), 0);
            a.server.scriptNext(QStringLiteral("v1/sync/changes"), FakeHttpServer::Reply::json(500, "{}"));
            a.sync();
            QVERIFY(a.provider->lastError());
            QVERIFY(!held(deletedID));
            if (pages.startsWith(QLatin1String("a restart")))
                a.makeProvider();
            else
                connectKeepingTheData(a);
        }
        for (int round = 0; round < 2; ++round) {
            a.sync();
            b.sync();
        }
        verifySettled(a, b);
        QVERIFY(!held(deletedID));
        QCOMPARE(recoverableNotes(a.context()), QStringList());
        if (ofEntry) {
            const auto fields = a.server.record("entry", uuidUpper(entry->id()))->fields;
            QCOMPARE(fields.value("projectId").toString(), uuidUpper(to->id()));
            QCOMPARE(fields.value("taskId").toString(), uuidUpper(chosenTask->id()));
            QCOMPARE(idOf(b.entry(entry->id())->project()), to->id());
            QVERIFY(b.entry(entry->id())->task());
            QCOMPARE(b.entry(entry->id())->task()->id(), chosenTask->id());
        } else {
            QCOMPARE(a.server.record("project", uuidUpper(from->id()))->fields.value("clientId").toString(),
                     uuidUpper(chosen->id()));
            QVERIFY(b.local<StoredProject>(from->id())->client());
            QCOMPARE(b.local<StoredProject>(from->id())->client()->id(), chosen->id());
        }
    }

    // A moved a project to another client, or an entry to another project and task, in a push the
    // server never read; B, not having seen it, took the client or project off the record itself,
    // and later A's own user deleted the record A moved away from. The emptied reference is B's
    // write: the record's revision is older than the deletion, which cleared nothing of it. It
    // stands, and A's entry change is kept for recovery, not sent again over it. Also where the
    // deletion is confirmed in a run whose pull fails, and the next reads the feed a record a page,
    // B's clearing before the deletion, after nothing, a restart or a reconnect keeping the data. And
    // where the deletion's answer is lost, on a server replaying retries or with its tombstone a page
    // after B's clearing.
    void anotherDevicesClearingIsNotTheDeletions_data()
    {
        QTest::addColumn<bool>("ofEntry");
        QTest::addColumn<bool>("replay");
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<QString>("between");
        for (const bool ofEntry : {false, true}) {
            const QString record = ofEntry ? "an entry's project" : "a project's client";
            for (const bool replay : {true, false}) {
                // Kept, the record leaves the clearing standing already: the deletion alone turns it.
                for (const QString deleted : {"by A's user", "nowhere"})
                    QTest::newRow(qPrintable(QStringLiteral("%1, %2, deleted %3")
                                                 .arg(record, replay ? "replaying retries" : "no replay", deleted)))
                        << ofEntry << replay << deleted << QString();
            }
            for (const QString between : {"nothing", "restart", "reconnect"})
                QTest::newRow(
                    qPrintable(QStringLiteral("%1, deleted by A's user, pull cut short, then %2").arg(record, between)))
                    << ofEntry << false << QStringLiteral("by A's user") << between;
            // The replayed answer tells the tombstone as A's. A server that does not replay refuses the
            // repeat as it would refuse a deletion it never read, and the feed reads the same whether
            // the tombstone is A's or came with another device's clearing: that case has no row here.
            QTest::newRow(qPrintable(
                QStringLiteral("%1, replaying retries, deleted by A's user, the deletion's answer lost").arg(record)))
                << ofEntry << true << QStringLiteral("by A's user") << QStringLiteral("answer lost");
            // B's clearing is older than the deletion: a page before its tombstone.
            QTest::newRow(qPrintable(
                QStringLiteral("%1, no replay, deleted by A's user, the deletion's answer lost, a record a page")
                    .arg(record)))
                << ofEntry << false << QStringLiteral("by A's user") << QStringLiteral("answer lost, a record a page");
        }
    }
    void anotherDevicesClearingIsNotTheDeletions()
    {
        QFETCH(bool, ofEntry);
        QFETCH(bool, replay);
        QFETCH(QString, deleted);
        QFETCH(QString, between);
        ServerSyncScene a;
        a.server.replay = replay;
        a.server.cascadeDeletions = true;
        SecondDevice b(a);
        const auto left = a.client(QStringLiteral("Left"));
        const auto chosen = a.client(QStringLiteral("Chosen"));
        const auto from = a.project(QStringLiteral("From"), ofEntry ? nullptr : left);
        const auto to = a.project(QStringLiteral("To"));
        const auto leftTask = a.insert(StoredTask::init(QUuid::createUuid(), QStringLiteral("Left task"), from));
        const auto chosenTask = a.insert(StoredTask::init(QUuid::createUuid(), QStringLiteral("Chosen task"), to));
        const auto entry = a.entry(QStringLiteral("made"), from);
        entry->setTask(leftTask);
        a.save();
        a.sync();
        b.sync();

        if (ofEntry) {
            entry->setProject(to);
            entry->setTask(chosenTask);
        } else {
            from->setClient(chosen);
        }
        a.save();
        a.server.scriptNext("v1/sync/push", FakeHttpServer::Reply::json(502, "{}"));
        a.sync();
        QVERIFY(a.provider->lastError());

        // B's user takes the reference off the record, seeing it still where A found it.
        if (ofEntry) {
            b.entry(entry->id())->setProject(nullptr);
            b.entry(entry->id())->setTask(nullptr);
        } else {
            b.local<StoredProject>(from->id())->setClient(nullptr);
        }
        b.save();
        b.sync();
        const QUuid deletedID = ofEntry ? from->id() : left->id();
        if (deleted == QLatin1String("by A's user")) {
            // A's user deletes it; the deletion goes out and is confirmed, with the refused repeat.
            a.remove(ofEntry ? std::shared_ptr<Record>(
                         a.context().fetch<StoredProject>(FetchDescriptor(field("id") == deletedID)).front())
                             : std::shared_ptr<Record>(
                                 a.context().fetch<StoredClient>(FetchDescriptor(field("id") == deletedID)).front()));
        }
        if (between.startsWith(QLatin1String("answer lost"))) {
            // The server takes the deletion; its answer never comes.
            a.server.applyThenLoseAnswerNext();
            a.sync();
            QVERIFY(a.provider->lastError());
            if (between.endsWith(QLatin1String("a record a page")))
                a.server.pageSize = 1;
        } else if (!between.isEmpty()) {
            // The deletion is confirmed; the feed is not read.
            a.server.scriptNext("v1/sync/changes", FakeHttpServer::Reply::json(502, "{}"));
            a.sync();
            QVERIFY(a.provider->lastError());
            a.server.pageSize = 1;
            if (between == QLatin1String("restart"))
                a.makeProvider();
            else if (between == QLatin1String("reconnect"))
                connectKeepingTheData(a);
        }
        for (int round = 0; round < 2; ++round) {
            a.sync();
            b.sync();
        }
        verifySettled(a, b);
        if (ofEntry) {
            const auto fields = a.server.record("entry", uuidUpper(entry->id()))->fields;
            QVERIFY2(fields.value("projectId").isNull(), qPrintable(fields.value("projectId").toString()));
            QVERIFY(fields.value("taskId").isNull());
            QVERIFY(!b.entry(entry->id())->project());
            // A's move did not stand: it is kept for recovery.
            QCOMPARE(recoverableNotes(a.context()), QStringList{QStringLiteral("made")});
        } else {
            const auto fields = a.server.record("project", uuidUpper(from->id()))->fields;
            QVERIFY2(fields.value("clientId").isNull(), qPrintable(fields.value("clientId").toString()));
            QVERIFY(!b.local<StoredProject>(from->id())->client());
        }
    }

    // A's edit of an entry reached the server and its answer was lost; B pulled it, edited the entry
    // again and deleted its project. The pulled deletion clears the entry's project here: a change of
    // the feed's making, not the user's, so A's repeat must not go out over B's edit.
    void aReferenceThePullClearsIsNoEditOfTheUsers_data()
    {
        QTest::addColumn<bool>("replay");
        QTest::addColumn<bool>("restart");
        QTest::addColumn<bool>("cascade");
        for (const bool cascade : {true, false}) {
            for (const bool replay : {true, false}) {
                for (const bool restart : {false, true}) {
                    QTest::newRow(qPrintable(QStringLiteral("%1, %2, %3")
                                                 .arg(cascade ? "a server clearing references" : "one keeping them",
                                                      replay ? "replaying retries" : "no replay",
                                                      restart ? "A restarted" : "A running on")))
                        << replay << restart << cascade;
                }
            }
        }
    }
    void aReferenceThePullClearsIsNoEditOfTheUsers()
    {
        QFETCH(bool, replay);
        QFETCH(bool, restart);
        QFETCH(bool, cascade);
        ServerSyncScene a;
        a.server.replay = replay;
        a.server.cascadeDeletions = cascade;
        SecondDevice b(a);
        const auto project = a.project(QStringLiteral("Doomed"));
        const auto entry = a.entry(QStringLiteral("made"), project);
        a.save();
        a.sync();
        b.sync();
        entry->setNotes(QStringLiteral("A's edit"));
        a.save();
        a.server.applyThenLoseAnswerNext();
        a.sync();
        QVERIFY(a.provider->lastError());

        b.sync();
        b.entry(entry->id())->setNotes(QStringLiteral("B's later edit"));
        b.save();
        b.remove(b.local<StoredProject>(project->id()));
        b.sync();
        if (restart)
            a.makeProvider();
        for (int round = 0; round < 2; ++round) {
            a.sync();
            b.sync();
        }
        verifySettled(a, b);
        const auto held = a.server.record("entry", uuidUpper(entry->id()))->fields;
        QCOMPARE(held.value("notes").toString(), QStringLiteral("B's later edit"));
        QCOMPARE(held.value("projectId"), QJsonValue(QJsonValue::Null));
        QCOMPARE(entry->notes(), std::optional<QString>(QStringLiteral("B's later edit")));
        QCOMPARE(entry->project(), nullptr);
    }

    // A's edit went out and its answer was lost; a server without replay cannot say whether it holds
    // it, and B's later edit replaced it: A keeps its edit in Recover Entries and is told so once,
    // naming the entry. Restored, the edit differs from the entry in its notes and home flag only:
    // they go back onto the entry, which goes out, and both devices end with A's edit.
    void aReplacedChangeIsToldAndComesBack()
    {
        ServerSyncScene a;
        a.server.replay = false;
        SecondDevice b(a);
        const auto shared = editWithTheAnswerLost(a, b, [](StoredEntry &entry) {
            entry.setNotes(QStringLiteral("A's edit"));
            entry.setFromHome(true);
        });
        QVERIFY(a.provider->lastError());
        b.entry(shared->id())->setNotes(QStringLiteral("B's edit"));
        b.entry(shared->id())->setFromHome(false);
        b.save();
        b.sync();

        a.sync();
        QCOMPARE(shared->notes(), std::optional<QString>(QStringLiteral("B's edit")));
        QCOMPARE(recoverableNotes(a.context()), QStringList{QStringLiteral("A's edit")});
        const QString range = timeRangeText(*shared->startedAt(), shared->endedAt());
        const std::optional<QString> told = a.provider->lastError();
        QVERIFY2(told && told->contains(range) && told->contains(localizedText("recovery.title")),
                 qPrintable(told.value_or(QStringLiteral("nothing told"))));
        QVERIFY(a.provider->lastErrorIsNotice());
        a.sync();
        QCOMPARE(a.provider->lastError(), std::nullopt);

        const auto kept = a.context().fetch<StoredRecoverableEntry>();
        QCOMPARE(EntryRecovery::restore(kept.front(), a.context(), QDateTime::currentDateTimeUtc()), shared);
        a.save();
        a.sync();
        b.sync();
        verifySettled(a, b);
        QCOMPARE(b.entry(shared->id())->notes(), std::optional<QString>(QStringLiteral("A's edit")));
        QVERIFY(b.entry(shared->id())->fromHome());
        QCOMPARE(recoverableNotes(a.context()), QStringList());
    }

    // A changed the entry's notes, home flag and times in one change, whose answer never came: the
    // server took it (B then holds A's change), or never got it. B then wrote one of those groups.
    // What the server took of A's change stands and is not kept again: only what B wrote over is kept
    // in Recover Entries and told. Where A's change never arrived, B's write stands whole and the
    // whole change is kept. Restored, every device ends with A's change.
    void onlyTheGroupWrittenOverOfAnUnconfirmedChangeIsKept_data()
    {
        QTest::addColumn<bool>("arrived");
        QTest::addColumn<QString>("onB"); // "notes" or "times"
        for (const bool arrived : {true, false}) {
            for (const QString onB : {"notes", "times"})
                QTest::newRow(
                    qPrintable(QStringLiteral("%1, B wrote the %2").arg(arrived ? "taken" : "never arrived", onB)))
                    << arrived << onB;
        }
    }
    void onlyTheGroupWrittenOverOfAnUnconfirmedChangeIsKept()
    {
        QFETCH(bool, arrived);
        QFETCH(QString, onB);
        WaitingServerSyncScene a(ServerSyncScene::hangTimeout);
        a.server.replay = false;
        SecondDevice b(a);
        const QDateTime nine = QDateTime(QDate(2025, 3, 3), QTime(9, 0), Qt::UTC);
        const auto shared = a.entry(QStringLiteral("original"));
        shared->setInterval(nine, nine.addSecs(3600));
        a.save();
        a.sync();
        b.sync();
        shared->setNotes(QStringLiteral("A's edit"));
        shared->setFromHome(true);
        shared->setInterval(nine.addSecs(3600), nine.addSecs(7200));
        a.save();
        if (arrived)
            a.server.applyThenLoseAnswerNext();
        else
            a.server.scriptNext(QStringLiteral("v1/sync/push"), FakeHttpServer::Reply::hang());
        a.sync();
        QVERIFY(a.provider->lastError());
        b.sync();
        QCOMPARE(b.entry(shared->id())->fromHome(), arrived);
        if (onB == QLatin1String("notes"))
            b.entry(shared->id())->setNotes(QStringLiteral("B's edit"));
        else
            b.entry(shared->id())->setInterval(nine.addSecs(7200), nine.addSecs(10800));
        b.save();
        b.sync();

        a.sync();
        const std::optional<QString> told = a.provider->lastError();
        QVERIFY2(told && told->contains(localizedText("recovery.title")), qPrintable(told.value_or(QString())));
        for (int round = 0; round < 2; ++round) {
            a.sync();
            b.sync();
        }
        verifySettled(a, b);
        const bool notesByB = onB == QLatin1String("notes");
        const QString expectedNotes = notesByB  ? QStringLiteral("B's edit")
                                      : arrived ? QStringLiteral("A's edit")
                                                : QStringLiteral("original");
        const int startHour = notesByB ? (arrived ? 10 : 9) : 11;
        for (const auto &held : {shared, b.entry(shared->id())}) {
            QCOMPARE(held->notes(), std::optional<QString>(expectedNotes));
            QCOMPARE(held->fromHome(), arrived);
            QCOMPARE(held->startedAt(), std::optional<QDateTime>(nine.addSecs((startHour - 9) * 3600)));
        }
        const auto kept = a.context().fetch<StoredRecoverableEntry>();
        QCOMPARE(kept.size(), size_t(1));
        const QStringList changed = arrived ? QStringList{onB} : QStringList{"times", "notes", "fromHome"};
        QCOMPARE(kept.front()->contents().changed, std::optional<QStringList>(changed));
        // What the server took of it is noted as held: the list tells it was replaced in part.
        QStringList serverHeld = arrived ? QStringList{"times", "notes", "fromHome"} : QStringList();
        serverHeld.removeOne(onB);
        QCOMPARE(kept.front()->contents().held, serverHeld);

        QCOMPARE(EntryRecovery::restore(kept.front(), a.context(), QDateTime::currentDateTimeUtc()), shared);
        a.save();
        a.sync();
        b.sync();
        verifySettled(a, b);
        for (const auto &held : {shared, b.entry(shared->id())}) {
            QCOMPARE(held->notes(), std::optional<QString>(QStringLiteral("A's edit")));
            QVERIFY(held->fromHome());
            QCOMPARE(held->startedAt(), std::optional<QDateTime>(nine.addSecs(3600)));
        }
    }

    // As above, but B, holding A's edit from the feed, also moved the entry (half an hour on, or onto
    // another project). A's edit is kept and told (the server cannot say it ever held it); restored
    // from Recover Entries, it belongs to that entry: the hour worked is logged once, where B moved
    // it, on every device, never a second time beside it.
    void aReplacedChangeOfAnEntryMovedElsewhereComesBackWithoutLoggingTheHourTwice_data()
    {
        QTest::addColumn<bool>("anotherProject");
        QTest::newRow("moved half an hour on") << false;
        QTest::newRow("moved onto another project") << true;
    }
    void aReplacedChangeOfAnEntryMovedElsewhereComesBackWithoutLoggingTheHourTwice()
    {
        QFETCH(bool, anotherProject);
        ServerSyncScene a;
        a.server.replay = false;
        SecondDevice b(a);
        const auto site = a.project(QStringLiteral("Site"));
        const auto other = a.project(QStringLiteral("Other"));
        const auto shared =
            editWithTheAnswerLost(a, b, [](StoredEntry &entry) { entry.setNotes(QStringLiteral("A's edit")); }, site);
        QVERIFY(a.provider->lastError());
        const auto onB = b.entry(shared->id());
        QCOMPARE(onB->notes(), std::optional<QString>(QStringLiteral("A's edit")));
        if (anotherProject)
            onB->setProject(b.local<StoredProject>(other->id()));
        else
            onB->setInterval(onB->startedAt()->addSecs(1800), onB->endedAt()->addSecs(1800));
        onB->setNotes(QStringLiteral("B's notes"));
        const QString expected = QStringLiteral("%1 %2 A's edit")
                                     .arg(onB->startedAt()->toString(QStringLiteral("HH:mm")), onB->project()->name());
        b.save();
        b.sync();
        a.sync();
        QCOMPARE(recoverableNotes(a.context()), QStringList{QStringLiteral("A's edit")});

        const auto kept = a.context().fetch<StoredRecoverableEntry>();
        try {
            EntryRecovery::restore(kept.front(), a.context(), QDateTime::currentDateTimeUtc());
        } catch (const AppError &error) {
            QFAIL(qPrintable(QStringLiteral("restore refused: %1").arg(error.localizedDescription())));
        }
        a.save();
        a.sync();
        b.sync();
        QStringList logged;
        for (const auto &entry : a.context().fetch<StoredEntry>())
            logged << QStringLiteral("%1 %2 %3")
                          .arg(entry->startedAt()->toString(QStringLiteral("HH:mm")),
                               entry->project() ? entry->project()->name() : QStringLiteral("-"),
                               entry->notes().value_or(QString()));
        logged.sort();
        QVERIFY2(logged == QStringList{expected},
                 qPrintable(QStringLiteral("entries: ") + logged.join(QStringLiteral(", "))));
        verifySettled(a, b);
    }

    // A moved the entry an hour on and the answer was lost; B, holding the move from the feed, then
    // moved it on another hour and typed new notes, or moved it onto another project. A's move is
    // kept in Recover Entries. What A did was the move: restored, it comes back (or the restore is
    // refused and the move stays kept), and the rest of what B did stays on the entry on both
    // devices: notes A never touched never go back over B's.
    void aRestoredMoveComesBackAndKeepsTheNotesTypedElsewhere_data()
    {
        QTest::addColumn<QString>("onB");
        QTest::newRow("B typed new notes") << "notes";
        QTest::newRow("B moved it onto another project") << "project";
    }
    void aRestoredMoveComesBackAndKeepsTheNotesTypedElsewhere()
    {
        QFETCH(QString, onB);
        ServerSyncScene a;
        a.server.replay = false;
        SecondDevice b(a);
        const auto other = a.project(QStringLiteral("Other"));
        const QDateTime movedTo = QDateTime(QDate(2025, 3, 3), QTime(10, 0), Qt::UTC);
        const auto shared = editWithTheAnswerLost(
            a, b, [&movedTo](StoredEntry &entry) { entry.setInterval(movedTo, movedTo.addSecs(3600)); });
        QVERIFY(a.provider->lastError());
        const auto onBEntry = b.entry(shared->id());
        QCOMPARE(onBEntry->startedAt(), std::optional(movedTo));
        const QString notes = onB == QLatin1String("notes") ? QStringLiteral("B's notes") : QStringLiteral("original");
        if (onB == QLatin1String("notes"))
            onBEntry->setNotes(notes);
        else
            onBEntry->setProject(b.local<StoredProject>(other->id()));
        onBEntry->setInterval(movedTo.addSecs(3600), movedTo.addSecs(7200));
        b.save();
        b.sync();
        a.sync();
        a.sync();
        const auto kept = a.context().fetch<StoredRecoverableEntry>();
        QCOMPARE(kept.size(), std::size_t(1));

        bool restored = true;
        try {
            EntryRecovery::restore(kept.front(), a.context(), QDateTime::currentDateTimeUtc());
        } catch (const AppError &) {
            restored = false;
            a.context().rollback();
        }
        a.save();
        a.sync();
        b.sync();
        const auto describe = [](StoreContext &context) {
            QStringList logged;
            for (const auto &entry : context.fetch<StoredEntry>())
                logged << QStringLiteral("%1 %2 %3")
                              .arg(entry->startedAt()->toString(QStringLiteral("HH:mm")),
                                   entry->project() ? entry->project()->name() : QStringLiteral("-"),
                                   entry->notes().value_or(QString()));
            logged.sort();
            return logged.join(QStringLiteral(", "));
        };
        const QString expected =
            QStringLiteral("%1 %2 %3")
                .arg(movedTo.toString(QStringLiteral("HH:mm")),
                     onB == QLatin1String("project") ? QStringLiteral("Other") : QStringLiteral("-"), notes);
        if (restored) {
            QVERIFY2(describe(a.context()) == expected,
                     qPrintable(QStringLiteral("restored, A holds: %1; expected %2").arg(describe(a.context()), expected)));
            QCOMPARE(describe(b.context()), expected);
        } else {
            QCOMPARE(a.context().fetch<StoredRecoverableEntry>().size(), std::size_t(1));
        }
        QVERIFY2(describe(a.context()).contains(notes), qPrintable(describe(a.context())));
        verifySettled(a, b);
    }

    // A stopped a running timer while the server failed the push; B, still showing it running, typed
    // notes into it. The timer A stopped must not run again on any device.
    void aTimerStoppedWhileThePushFailedStaysStopped()
    {
        ServerSyncScene a;
        a.server.replay = false;
        SecondDevice b(a);
        const QDateTime start = QDateTime(QDate(2025, 3, 3), QTime(9, 0), Qt::UTC);
        const auto running =
            a.insert(StoredEntry::init(QUuid::createUuid(), QStringLiteral("2025-03-03"), start, std::nullopt,
                                       QStringLiteral("running")));
        a.save();
        a.sync();
        b.sync();
        QVERIFY(b.entry(running->id())->isRunning());
        running->setInterval(start, start.addSecs(1800));
        a.save();
        a.server.scriptNext(QStringLiteral("v1/sync/push"), FakeHttpServer::Reply::json(500, "{}"));
        a.sync();
        QVERIFY(a.provider->lastError());
        b.entry(running->id())->setNotes(QStringLiteral("B's notes"));
        b.save();
        b.sync();
        a.sync();
        b.sync();
        QVERIFY2(!running->isRunning() && !b.entry(running->id())->isRunning(),
                 qPrintable(QStringLiteral("stopped on A at 09:30; running on A: %1, on B: %2")
                                .arg(running->isRunning())
                                .arg(b.entry(running->id())->isRunning())));
        QCOMPARE(running->endedAt(), std::optional(start.addSecs(1800)));
        verifyConverged(a, b);
    }

    // A typed notes into an entry both devices hold, and B deleted it before the server held A's
    // notes: not sent yet, or their push failed (a 500 reply, or no answer to a request the server
    // never read). The deletion stands, and A's notes stay in Recover Entries either way.
    void anEditTheServerNeverHeldIsKeptWhenAnotherDeviceDeletesTheEntry_data()
    {
        QTest::addColumn<QString>("push");
        QTest::newRow("not sent yet") << "not sent";
        QTest::newRow("its push failed") << "500";
        QTest::newRow("its push had no answer") << "hung";
    }
    void anEditTheServerNeverHeldIsKeptWhenAnotherDeviceDeletesTheEntry()
    {
        QFETCH(QString, push);
        WaitingServerSyncScene a(ServerSyncScene::hangTimeout);
        SecondDevice b(a);
        const auto shared = a.entry(QStringLiteral("original"));
        a.save();
        a.sync();
        b.sync();
        shared->setNotes(QStringLiteral("A's edit"));
        a.save();
        if (push != QLatin1String("not sent")) {
            a.server.scriptNext(QStringLiteral("v1/sync/push"), push == QLatin1String("hung")
                                                                    ? FakeHttpServer::Reply::hang()
                                                                    : FakeHttpServer::Reply::json(500, "{}"));
            a.sync();
            QVERIFY(a.provider->lastError());
        }
        b.remove(b.entry(shared->id()));
        b.sync();
        a.sync();
        a.sync();
        QCOMPARE(a.context().fetchCount<StoredEntry>(), 0);
        QCOMPARE(recoverableNotes(a.context()), QStringList{QStringLiteral("A's edit")});
        verifySettled(a, b);
    }

    // A edited one field of an entry and the answer was lost; B, holding A's edit from the feed,
    // changed another field. The feed shows A's value in every field A changed: the server holds A's
    // edit, nothing of it was replaced, and A is told nothing and keeps nothing to recover. The entry
    // shows both edits on every device, and its hour is logged once.
    void anEditTheFeedShowsBesideAnotherFieldChangedElsewhereIsNotKeptAsReplaced_data()
    {
        QTest::addColumn<QString>("onA");
        QTest::addColumn<QString>("onB");
        QTest::newRow("A typed notes, B marked it from home") << "notes" << "fromHome";
        QTest::newRow("A marked it from home, B typed notes") << "fromHome" << "notes";
        QTest::newRow("A moved it, B typed notes") << "times" << "notes";
        QTest::newRow("A typed notes, B moved it") << "notes" << "times";
        QTest::newRow("A typed notes, B moved it onto another project") << "notes" << "project";
        QTest::newRow("A moved it, B moved it onto another project") << "times" << "project";
        QTest::newRow("A typed notes, B deleted its project") << "notes" << "project deleted";
    }
    void anEditTheFeedShowsBesideAnotherFieldChangedElsewhereIsNotKeptAsReplaced()
    {
        QFETCH(QString, onA);
        QFETCH(QString, onB);
        ServerSyncScene a;
        a.server.replay = false;
        SecondDevice b(a);
        const QDateTime from = QDateTime(QDate(2025, 3, 3), QTime(9, 0), Qt::UTC);
        const bool projectDeleted = onB == QLatin1String("project deleted");
        const auto project = projectDeleted ? a.project(QStringLiteral("Site")) : nullptr;
        const auto other = a.project(QStringLiteral("Other"));
        const auto edit = [&from, &b, &other](StoredEntry &entry, const QString &field, const QString &notes) {
            if (field == QLatin1String("notes"))
                entry.setNotes(notes);
            else if (field == QLatin1String("fromHome"))
                entry.setFromHome(true);
            else if (field == QLatin1String("project"))
                entry.setProject(b.local<StoredProject>(other->id()));
            else
                entry.setInterval(from.addSecs(3600), from.addSecs(7200));
        };
        const auto shared = editWithTheAnswerLost(
            a, b, [&edit, &onA](StoredEntry &entry) { edit(entry, onA, QStringLiteral("A's edit")); }, project);
        QVERIFY(a.provider->lastError());
        if (projectDeleted)
            b.remove(b.local<StoredProject>(project->id()));
        else
            edit(*b.entry(shared->id()), onB, QStringLiteral("B's edit"));
        b.save();
        b.sync();
        a.sync();
        const std::optional<QString> told = a.provider->lastError();
        a.sync();
        b.sync();
        QVERIFY2(!told || !told->contains(localizedText("recovery.title")), qPrintable(told.value_or(QString())));
        QCOMPARE(recoverableNotes(a.context()), QStringList());
        const auto describe = [](const StoredEntry &entry) {
            return QStringLiteral("%1 %2, %3")
                .arg(entry.startedAt()->toString(QStringLiteral("HH:mm")), entry.notes().value_or(QString()),
                     entry.fromHome() ? QStringLiteral("from home") : QStringLiteral("at work"));
        };
        const auto by = [&](const QString &field) { return onA == field || onB == field; };
        const QString expected =
            QStringLiteral("%1 %2, %3")
                .arg(by(QStringLiteral("times")) ? QStringLiteral("10:00") : QStringLiteral("09:00"),
                     onA == QLatin1String("notes")   ? QStringLiteral("A's edit")
                     : onB == QLatin1String("notes") ? QStringLiteral("B's edit")
                                                     : QStringLiteral("original"),
                     by(QStringLiteral("fromHome")) ? QStringLiteral("from home") : QStringLiteral("at work"));
        QCOMPARE(describe(*shared), expected);
        QCOMPARE(describe(*b.entry(shared->id())), expected);
        QCOMPARE(shared->project(), onB == QLatin1String("project") ? other : nullptr);
        QCOMPARE(a.context().fetchCount<StoredEntry>(), 1);
        verifySettled(a, b);
    }

    // A moved the entry an hour on (or typed new notes) and the answer was lost; B, holding A's edit
    // from the feed, put it back as it was. The server refuses A's repeat and shows the values A
    // started from, as it would had A's edit never arrived: B's edit stands on every device, never
    // overwritten by A's edit sent again, and A's edit is kept in Recover Entries, told once.
    void anEditPutBackElsewhereAfterALostAnswerStands_data()
    {
        QTest::addColumn<bool>("notes");
        QTest::newRow("moved back") << false;
        QTest::newRow("notes typed back") << true;
    }
    void anEditPutBackElsewhereAfterALostAnswerStands()
    {
        QFETCH(bool, notes);
        ServerSyncScene a;
        a.server.replay = false;
        SecondDevice b(a);
        const QDateTime from = QDateTime(QDate(2025, 3, 3), QTime(9, 0), Qt::UTC);
        const auto shared = editWithTheAnswerLost(a, b, [notes, &from](StoredEntry &entry) {
            if (notes)
                entry.setNotes(QStringLiteral("A's edit"));
            else
                entry.setInterval(from.addSecs(3600), from.addSecs(7200));
        });
        QVERIFY(a.provider->lastError());
        const auto onB = b.entry(shared->id());
        if (notes) {
            QCOMPARE(onB->notes(), std::optional<QString>(QStringLiteral("A's edit")));
            onB->setNotes(QStringLiteral("original"));
        } else {
            QCOMPARE(onB->startedAt(), std::optional(from.addSecs(3600)));
            onB->setInterval(from, from.addSecs(3600));
        }
        b.save();
        b.sync();
        a.sync();
        const std::optional<QString> told = a.provider->lastError();
        QVERIFY2(told && told->contains(localizedText("recovery.title")),
                 qPrintable(told.value_or(QStringLiteral("nothing told"))));
        for (int round = 0; round < 2; ++round) {
            b.sync();
            a.sync();
        }
        const auto describe = [](const std::optional<QDateTime> &start, const std::optional<QString> &text) {
            return start->toString(QStringLiteral("HH:mm ")) + text.value_or(QString());
        };
        const QString expected = QStringLiteral("09:00 original");
        QStringList kept;
        for (const auto &archive : a.context().fetch<StoredRecoverableEntry>())
            kept << describe(archive->contents().startedAt, archive->contents().notes);
        QCOMPARE(kept, QStringList{notes ? QStringLiteral("09:00 A's edit") : QStringLiteral("10:00 original")});
        const auto held = a.server.record("entry", uuidUpper(shared->id()))->fields;
        const QString onA = describe(shared->startedAt(), shared->notes());
        const QString alsoOnB = describe(onB->startedAt(), onB->notes());
        QVERIFY2(onA == expected && alsoOnB == expected,
                 qPrintable(QStringLiteral("B put back %1; A shows %2, B %3, the server %4")
                                .arg(expected, onA, alsoOnB,
                                     QJsonDocument(held).toJson(QJsonDocument::Compact))));
        verifySettled(a, b);
    }

    // B's edit was taken but its answer lost, then B deleted the entry while A edited it: the
    // deletion goes out on the revision the feed shows, so three rounds settle it.
    void aDeletionAfterALostAnswerSettlesBesideAnEditElsewhere()
    {
        ServerSyncScene a;
        SecondDevice b(a);
        const auto shared = a.entry(QStringLiteral("original"));
        a.save();
        a.sync();
        b.sync();

        b.entry(shared->id())->setNotes(QStringLiteral("B's edit"));
        b.save();
        shared->setNotes(QStringLiteral("A's edit"));
        a.save();
        a.server.applyThenLoseAnswerNext();
        b.sync();
        QVERIFY(b.provider->lastError());
        b.remove(b.entry(shared->id()));
        for (int round = 0; round < 3; ++round) {
            a.sync();
            b.sync();
        }
        verifyConverged(a, b);
        QCOMPARE(b.entry(shared->id()), nullptr);
        QCOMPARE(a.context().fetchCount<StoredEntry>(), 0);
        QVERIFY(!a.provider->lastError());
        QVERIFY(!b.provider->lastError());
    }

    // A project (and its client) made before a restart and never sent has an unknown revision:
    // while the feed is broken it waits, and so does everything that names it.
    void aRecordHeldBackHoldsBackWhatNamesIt_data()
    {
        QTest::addColumn<FakeHttpServer::Reply>("feed");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<bool>("refuseDangling");
        const auto fiveHundred = FakeHttpServer::Reply::json(500, "{}");
        const auto malformed = FakeHttpServer::Reply::json(200, "{\"clients\": [");
        for (const bool refuse : {false, true}) {
            const QString server = refuse ? QStringLiteral(", a server refusing dangling references")
                                          : QStringLiteral(", a lenient server");
            QTest::newRow(qPrintable("feed 500, a new entry" + server)) << fiveHundred << false << refuse;
            QTest::newRow(qPrintable("malformed page, a new entry" + server)) << malformed << false << refuse;
            QTest::newRow(qPrintable("feed 500, a synced entry moved onto it" + server))
                << fiveHundred << true << refuse;
            QTest::newRow(qPrintable("malformed page, a synced entry moved onto it" + server))
                << malformed << true << refuse;
        }
    }
    void aRecordHeldBackHoldsBackWhatNamesIt()
    {
        QFETCH(FakeHttpServer::Reply, feed);
        QFETCH(bool, moved);
        QFETCH(bool, refuseDangling);
        ServerSyncScene a;
        a.server.refuseDanglingReferences = refuseDangling;
        SecondDevice b(a);
        std::shared_ptr<StoredEntry> entry;
        if (moved) {
            entry = a.entry(QStringLiteral("work"), a.project(QStringLiteral("Old")));
            a.save();
            a.sync();
            b.sync();
        }
        const auto project = a.project(QStringLiteral("New"), a.client(QStringLiteral("New client")));
        a.save();
        a.makeProvider();
        const auto task = a.insert(StoredTask::init(QUuid::createUuid(), QStringLiteral("Task"), project));
        if (!moved)
            entry = a.entry(QStringLiteral("work"));
        entry->setProject(project);
        entry->setTask(task);
        a.save();

        a.server.scriptNext("v1/sync/changes", feed);
        a.sync();
        QVERIFY(a.provider->lastError().has_value());
        QCOMPARE(a.server.danglingReferences(), QStringList());
        QCOMPARE(a.server.refusedReferences(), QStringList());
        b.sync();
        a.sync();
        b.sync();
        // B's edit of the entry goes out with the project it holds.
        b.local<StoredEntry>(entry->id())->setNotes(QStringLiteral("work, from B"));
        b.save();
        b.sync();
        a.sync();
        verifyConverged(a, b);
        QCOMPARE(a.provider->lastError(), std::nullopt);
        QCOMPARE(b.provider->lastError(), std::nullopt);
        QCOMPARE(entry->notes(), std::optional<QString>(QStringLiteral("work, from B")));
        QCOMPARE(idOf(entry->project()), project->id());
        QCOMPARE(idOf(b.local<StoredEntry>(entry->id())->project()), project->id());
        QCOMPARE(a.server.refusedReferences(), QStringList());
    }

    // Found by the seeded model: a record made on one device on a project the other deleted
    // meanwhile. A task goes with its project; an entry stays, without it.
    void aRecordMadeOnAProjectDeletedElsewhereSettles_data()
    {
        QTest::addColumn<bool>("task");
        QTest::newRow("an entry") << false;
        QTest::newRow("a task") << true;
    }
    void aRecordMadeOnAProjectDeletedElsewhereSettles()
    {
        QFETCH(bool, task);
        ServerSyncScene a;
        a.server.refuseDanglingReferences = true;
        a.server.cascadeDeletions = true;
        SecondDevice b(a);
        const auto project = a.project(QStringLiteral("Doomed"));
        a.save();
        a.sync();
        b.sync();
        const auto onB = b.local<StoredProject>(project->id());
        const QUuid made = QUuid::createUuid();
        if (task) {
            b.context().insert(StoredTask::init(made, QStringLiteral("Late task"), onB));
        } else {
            auto entry = StoredEntry::initDuration(made, QStringLiteral("2025-03-05"), 600, QStringLiteral("late"));
            entry->setProject(onB);
            b.context().insert(entry);
        }
        b.save();
        a.remove(project);

        for (int round = 0; round < 3; ++round) {
            a.sync();
            b.sync();
        }
        verifyConverged(a, b);
        QCOMPARE(a.server.danglingReferences(), QStringList());
        QCOMPARE(a.provider->lastError(), std::nullopt);
        QCOMPARE(b.provider->lastError(), std::nullopt);
        QCOMPARE(b.local<StoredTask>(made), nullptr);
        QCOMPARE(b.local<StoredEntry>(made) != nullptr, !task);
    }

    // One device deletes a project; the other, which had not heard of that, renamed it, and after
    // its sync takes a task of it away from an entry: that edit stands once the deletion arrives.
    void anEditAfterSyncSurvivesADeletionMadeElsewhereBefore()
    {
        ServerSyncScene a;
        a.server.refuseDanglingReferences = true;
        a.server.cascadeDeletions = true;
        SecondDevice b(a);
        const auto project = StoredProject::init(QUuid::createUuid(), QStringLiteral("Shared"), std::nullopt, nullptr,
                                                 true, std::nullopt);
        b.context().insert(project);
        b.save();
        b.sync();
        a.sync();
        const auto task = StoredTask::init(QUuid::createUuid(), QStringLiteral("Task"), project);
        b.context().insert(task);
        const auto entry =
            StoredEntry::initDuration(QUuid::createUuid(), QStringLiteral("2025-03-05"), 600, QStringLiteral("made"));
        entry->setProject(project);
        entry->setTask(task);
        b.context().insert(entry);
        b.save();
        a.remove(a.context().fetch<StoredProject>().front());
        project->setName(QStringLiteral("Renamed"));
        b.save();
        b.sync();
        b.remove(task);
        entry->setNotes(QStringLiteral("without its task"));
        b.save();

        for (int round = 0; round < 3; ++round) {
            a.sync();
            b.sync();
        }
        verifySettled(a, b);
        QCOMPARE(a.server.record("entry", uuidUpper(entry->id()))->fields.value("notes").toString(),
                 QStringLiteral("without its task"));
    }

    // One device deletes a project while the other puts a new task or an entry on it. Whether the
    // server takes a project's tasks and clears references with it (cascading), keeps references to
    // a deleted record (not cascading) or takes anything (lenient): what the deletion takes or clears
    // here reaches the server, and the other device's edit of the entry stays.
    void aDeletionMeetsWorkOnTheProjectElsewhere_data()
    {
        QTest::addColumn<bool>("task");
        QTest::addColumn<bool>("afterTheDeletion");
        QTest::addColumn<bool>("refuseDangling");
        QTest::addColumn<bool>("cascade");
        for (const bool task : {true, false}) {
            for (const bool late : {false, true}) {
                const QByteArray what = QByteArray(task ? "a new task" : "an entry moved onto it")
                                        + (late ? " sent after the deletion" : " sent before the deletion");
                QTest::addRow("%s, cascading refusing server", what.constData()) << task << late << true << true;
                QTest::addRow("%s, lenient server", what.constData()) << task << late << false << true;
                QTest::addRow("%s, server keeping references to deleted records", what.constData())
                    << task << late << true << false;
            }
        }
    }
    void aDeletionMeetsWorkOnTheProjectElsewhere()
    {
        QFETCH(bool, task);
        QFETCH(bool, afterTheDeletion);
        QFETCH(bool, refuseDangling);
        QFETCH(bool, cascade);
        ServerSyncScene a;
        a.server.refuseDanglingReferences = refuseDangling;
        a.server.cascadeDeletions = cascade;
        SecondDevice b(a);
        const auto project = StoredProject::init(QUuid::createUuid(), QStringLiteral("Doomed"), std::nullopt, nullptr,
                                                 true, std::nullopt);
        b.context().insert(project);
        const auto entry =
            StoredEntry::initDuration(QUuid::createUuid(), QStringLiteral("2025-03-05"), 600, QStringLiteral("made"));
        b.context().insert(entry);
        b.save();
        b.sync();
        a.sync();
        const QUuid taskID = QUuid::createUuid();
        if (task) {
            b.context().insert(StoredTask::init(taskID, QStringLiteral("Late task"), project));
        } else {
            entry->setProject(project);
            entry->setNotes(QStringLiteral("moved"));
        }
        b.save();
        if (!afterTheDeletion)
            b.sync();
        a.remove(a.context().fetch<StoredProject>().front());

        for (int round = 0; round < 3; ++round) {
            a.sync();
            b.sync();
        }
        verifySettled(a, b);
        QCOMPARE(a.server.recordCount("task"), 0);
        const auto held = a.server.record("entry", uuidUpper(entry->id()))->fields;
        QCOMPARE(held.value("projectId"), QJsonValue(QJsonValue::Null));
        QCOMPARE(held.value("notes").toString(), task ? QStringLiteral("made") : QStringLiteral("moved"));
    }

    // A server that keeps references to records it deleted: the device whose deletion it is learns
    // from the feed of the same run that the server still holds what the deletion took or cleared
    // here (an entry the other device put on the task, a task it made on the project), and tells
    // the server in that run, so the run ends with the server holding what both devices show.
    void whatTheFeedShowsLeftOnTheServerGoesOutInTheSameRun_data()
    {
        QTest::addColumn<bool>("project");
        QTest::newRow("a task deleted, an entry put on it elsewhere") << false;
        QTest::newRow("a project deleted, a task made on it elsewhere") << true;
    }
    void whatTheFeedShowsLeftOnTheServerGoesOutInTheSameRun()
    {
        QFETCH(bool, project);
        ServerSyncScene a;
        a.server.refuseDanglingReferences = true;
        a.server.cascadeDeletions = false;
        SecondDevice b(a);
        const auto doomed = a.project(QStringLiteral("Shared"));
        const auto task = a.insert(StoredTask::init(QUuid::createUuid(), QStringLiteral("Task"), doomed));
        a.save();
        a.sync();
        b.sync();
        const QUuid made = QUuid::createUuid();
        if (project) {
            b.context().insert(
                StoredTask::init(made, QStringLiteral("Late task"), b.local<StoredProject>(doomed->id())));
        } else {
            const auto entry =
                StoredEntry::initDuration(made, QStringLiteral("2025-03-05"), 600, QStringLiteral("on the task"));
            entry->setProject(b.local<StoredProject>(doomed->id()));
            entry->setTask(b.local<StoredTask>(task->id()));
            b.context().insert(entry);
        }
        b.save();
        b.sync();
        if (project) {
            // As the application deletes a project: its tasks go with it.
            a.provider->recordDeletion(*SyncRecordReference::of(*task));
            a.remove(doomed);
        } else {
            a.remove(task);
        }

        a.sync();
        QCOMPARE(a.provider->lastError(), std::nullopt);
        QCOMPARE(a.server.danglingReferences(), QStringList());
        QCOMPARE(a.context().fetchCount<StoredTevraPendingReference>(), 0);
        QString why;
        QVERIFY2(a.converged(&why), qPrintable(why));
        if (project) {
            QCOMPARE(a.server.recordCount("task"), 0);
        } else {
            const auto held = a.server.record("entry", uuidUpper(made))->fields;
            QCOMPARE(held.value("taskId"), QJsonValue(QJsonValue::Null));
            QCOMPARE(held.value("notes").toString(), QStringLiteral("on the task"));
        }
        b.sync();
        verifySettled(a, b);
    }

    // A lenient server refuses a new project but takes its task in the same push: the other device
    // holds the task out of sight until the project comes, then shows it under it (also with an
    // entry on it that comes with the project), and drops it if the project is deleted instead.
    void aTaskTakenBeforeItsProjectJoinsItWhenItComes_data()
    {
        QTest::addColumn<QString>("then");
        QTest::newRow("the project comes") << QStringLiteral("project");
        QTest::newRow("an entry on the task comes with it") << QStringLiteral("entry");
        QTest::newRow("the project is deleted instead") << QStringLiteral("deleted");
    }
    void aTaskTakenBeforeItsProjectJoinsItWhenItComes()
    {
        QFETCH(QString, then);
        ServerSyncScene a;
        a.server.refuseDanglingReferences = false;
        a.server.cascadeDeletions = true;
        SecondDevice b(a);
        const auto project = StoredProject::init(QUuid::createUuid(), QStringLiteral("Refused once"), std::nullopt,
                                                 nullptr, true, std::nullopt);
        b.context().insert(project);
        const auto task = StoredTask::init(QUuid::createUuid(), QStringLiteral("Taken"), project);
        b.context().insert(task);
        b.save();
        a.server.overrideResult(QStringLiteral("project:") + uuidUpper(project->id()),
                                QJsonObject{{"status", "rejected"}, {"message", "refused once"}});
        b.sync();
        a.server.clearFaults();
        QVERIFY(a.server.record("task", uuidUpper(task->id())));
        QVERIFY(!a.server.record("project", uuidUpper(project->id())));
        a.sync();
        QCOMPARE(a.provider->lastError(), std::nullopt);

        const QUuid entryID = QUuid::createUuid();
        if (then == QLatin1String("entry")) {
            const auto entry =
                StoredEntry::initDuration(entryID, QStringLiteral("2025-03-05"), 600, QStringLiteral("on the task"));
            entry->setProject(project);
            entry->setTask(task);
            b.context().insert(entry);
            b.save();
        } else if (then == QLatin1String("deleted")) {
            b.provider->recordDeletion(*SyncRecordReference::of(*task));
            b.remove(project);
        }
        b.sync();
        a.sync();
        verifySettled(a, b);
        const auto tasks = a.context().fetch<StoredTask>(FetchDescriptor(field("id") == task->id()));
        const auto held = tasks.empty() ? nullptr : tasks.front();
        if (then == QLatin1String("deleted")) {
            QCOMPARE(held, nullptr);
            QCOMPARE(a.server.recordCount("task"), 0);
            return;
        }
        QVERIFY(held);
        QCOMPARE(idOf(held->project()), project->id());
        if (then == QLatin1String("entry")) {
            const auto entry = a.context().fetch<StoredEntry>(FetchDescriptor(field("id") == entryID)).front();
            QCOMPARE(idOf(entry->project()), project->id());
            QVERIFY(entry->task());
            QCOMPARE(entry->task()->id(), task->id());
        }
    }

    // A lenient server refuses a new project once but takes the entry on it in the same push: the
    // other device, which never saw the project, lets the reference go once it has read the whole
    // feed, but the entry stays on the project the user chose, here, there and on the server, once
    // the project gets through (with the task on it, and with an edit made there meanwhile). So
    // does a new task refused on a project the server holds. Also when the push that gets it
    // through is taken but its answer is lost, whether or not the server replays the repeat, and
    // with the feed read one record a page; and when the answer to the push that refused it is
    // lost, so the entry's create is settled by the feed, not by an answer. And when the user connects
    // the device to its server again, keeping the data, before the feed is read.
    void anEntryTakenBeforeItsProjectKeepsIt_data()
    {
        QTest::addColumn<bool>("withTask");
        QTest::addColumn<bool>("editedElsewhere");
        QTest::addColumn<bool>("refusedTwice");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<bool>("feedFails");
        QTest::addColumn<bool>("restart");
        QTest::addColumn<bool>("answerLost");
        QTest::addColumn<bool>("replay");
        QTest::addColumn<bool>("onePerPage");
        QTest::addColumn<bool>("refusalAnswerLost");
        QTest::addColumn<bool>("reconnect");
        const QString project = QStringLiteral("project"), task = QStringLiteral("task");
        QTest::newRow("on the project") << false << false << false << project << false << false << false << true
                                        << false << false << false;
        QTest::newRow("on a task of the project")
            << true << false << false << project << false << false << false << true << false << false << false;
        QTest::newRow("its notes edited on the other device meanwhile")
            << false << true << false << project << false << false << false << true << false << false << false;
        QTest::newRow("the project refused again")
            << true << false << true << project << false << false << false << true << false << false << false;
        QTest::newRow("a new task refused, its project held")
            << true << false << false << task << false << false << false << true << false << false << false;
        QTest::newRow("a new task refused again")
            << true << false << true << task << false << false << false << true << false << false << false;
        QTest::newRow("the feed read in a later run than the project went")
            << true << false << false << project << true << false << false << true << false << false << false;
        QTest::newRow("a restart between the project going and the feed")
            << true << false << false << project << true << true << false << true << false << false << false;
        QTest::newRow("a restart between the task going and the feed")
            << true << false << false << task << true << true << false << true << false << false << false;
        for (const bool replay : {false, true}) {
            for (const bool restart : {false, true}) {
                const QString server =
                    replay ? QStringLiteral("a server replaying retries") : QStringLiteral("no replay");
                const QString then = restart ? QStringLiteral(", A restarted") : QString();
                QTest::newRow(qPrintable(QStringLiteral("the project's answer lost, %1%2").arg(server, then)))
                    << false << false << false << project << false << restart << true << replay << false << false
                    << false;
                QTest::newRow(
                    qPrintable(QStringLiteral("the project of a task, its answer lost, %1%2").arg(server, then)))
                    << true << false << false << project << false << restart << true << replay << false << false
                    << false;
                QTest::newRow(qPrintable(QStringLiteral("a new task's answer lost, %1%2").arg(server, then)))
                    << true << false << false << task << false << restart << true << replay << false << false << false;
                QTest::newRow(
                    qPrintable(QStringLiteral("the answer refusing the project lost, %1%2").arg(server, then)))
                    << false << false << false << project << false << restart << false << replay << false << true
                    << false;
                QTest::newRow(qPrintable(
                    QStringLiteral("the answer refusing the project of a task lost, %1%2").arg(server, then)))
                    << true << false << false << project << false << restart << false << replay << false << true
                    << false;
                QTest::newRow(qPrintable(QStringLiteral("the answer refusing a new task lost, %1%2").arg(server, then)))
                    << true << false << false << task << false << restart << false << replay << false << true << false;
            }
        }
        QTest::newRow("the project's answer lost, no replay, the feed one record a page")
            << true << false << false << project << false << false << true << false << true << false << false;
        QTest::newRow("a new task's answer lost, no replay, the feed one record a page")
            << true << false << false << task << false << false << true << false << true << false << false;
        QTest::newRow("the answer refusing the project lost, no replay, the feed one record a page")
            << true << false << false << project << false << false << false << false << true << true << false;
        QTest::newRow("a reconnect keeping the data between the project going and the feed")
            << true << false << false << project << true << false << false << true << false << false << true;
        QTest::newRow("a reconnect keeping the data between the task going and the feed")
            << true << false << false << task << true << false << false << true << false << false << true;
        QTest::newRow("the project's answer lost, no replay, a reconnect keeping the data")
            << false << false << false << project << false << false << true << false << false << false << true;
        QTest::newRow("a new task's answer lost, no replay, a reconnect keeping the data")
            << true << false << false << task << false << false << true << false << false << false << true;
    }
    void anEntryTakenBeforeItsProjectKeepsIt()
    {
        QFETCH(bool, withTask);
        QFETCH(bool, editedElsewhere);
        QFETCH(bool, refusedTwice);
        QFETCH(QString, refused);
        QFETCH(bool, feedFails);
        QFETCH(bool, restart);
        QFETCH(bool, answerLost);
        QFETCH(bool, replay);
        QFETCH(bool, onePerPage);
        QFETCH(bool, refusalAnswerLost);
        QFETCH(bool, reconnect);
        ServerSyncScene a;
        a.server.refuseDanglingReferences = false;
        a.server.cascadeDeletions = true;
        a.server.replay = replay;
        SecondDevice b(a);
        const auto project = a.project(QStringLiteral("New"));
        if (refused == QLatin1String("task")) {
            a.save();
            a.sync();
        }
        const auto task =
            withTask ? a.insert(StoredTask::init(QUuid::createUuid(), QStringLiteral("Task"), project)) : nullptr;
        const auto entry = a.entry(QStringLiteral("on the project"), project);
        entry->setTask(task);
        a.save();
        const QUuid refusedID = refused == QLatin1String("task") ? task->id() : project->id();
        const auto refuse = [&a, &refused, &refusedID] {
            a.server.overrideResult(refused + QLatin1Char(':') + uuidUpper(refusedID),
                                    QJsonObject{{"status", "rejected"}, {"message", "refused"}});
        };
        refuse();
        if (refusalAnswerLost) {
            a.server.applyThenLoseAnswerNext();
            a.server.pageSize = onePerPage ? 1 : a.server.pageSize;
        }
        a.sync();
        a.server.clearFaults();
        QVERIFY(a.server.record("entry", uuidUpper(entry->id())));
        QVERIFY(!a.server.record(refused, uuidUpper(refusedID)));

        b.sync();
        if (editedElsewhere) {
            b.entry(entry->id())->setNotes(QStringLiteral("edited on B"));
            b.save();
            b.sync();
        }
        if (refusedTwice) {
            refuse();
            a.sync();
            a.server.clearFaults();
            QCOMPARE(idOf(entry->project()), project->id());
            b.sync();
        }
        if (feedFails) {
            a.server.scriptNext("v1/sync/changes", FakeHttpServer::Reply::json(500, "{}"));
            a.sync();
            QVERIFY(a.server.record(refused, uuidUpper(refusedID)));
        }
        if (answerLost) {
            a.server.applyThenLoseAnswerNext();
            a.sync();
            QVERIFY(a.provider->lastError());
            QVERIFY(a.server.record(refused, uuidUpper(refusedID)));
            // The other device's letting go comes on a page before the record it let go.
            a.server.pageSize = onePerPage ? 1 : a.server.pageSize;
        }
        if (restart)
            a.makeProvider();
        if (reconnect)
            connectKeepingTheData(a);
        a.sync();
        b.sync();
        verifySettled(a, b);
        const QString notes = editedElsewhere ? QStringLiteral("edited on B") : QStringLiteral("on the project");
        for (const auto &held : {entry, b.entry(entry->id())}) {
            QCOMPARE(idOf(held->project()), project->id());
            QCOMPARE(held->task() ? held->task()->id() : QUuid(), task ? task->id() : QUuid());
            QCOMPARE(held->notes(), std::optional<QString>(notes));
        }
    }

    // The same where the project and the entry were made before the profile was ever connected, and
    // the user connects keeping the data: the first run sends both, the lenient server refuses the
    // project once and takes the entry, and the run's feed fails. The other device lets the
    // reference go. Then the project is refused again, or gets through with its answer lost (A
    // restarted or not). The entry stays on the project the user chose, everywhere.
    void anEntryOfAStoreConnectedKeepingItsDataKeepsAProjectTakenLate_data()
    {
        QTest::addColumn<bool>("refusedAgain");
        QTest::addColumn<bool>("restart");
        QTest::addColumn<bool>("replay");
        QTest::newRow("the project refused again") << true << false << true;
        for (const bool replay : {false, true}) {
            for (const bool restart : {false, true})
                QTest::addRow("the project's answer lost, %s%s", replay ? "a server replaying retries" : "no replay",
                              restart ? ", A restarted" : "")
                    << false << restart << replay;
        }
    }
    void anEntryOfAStoreConnectedKeepingItsDataKeepsAProjectTakenLate()
    {
        QFETCH(bool, refusedAgain);
        QFETCH(bool, restart);
        QFETCH(bool, replay);
        ServerSyncScene a;
        a.server.refuseDanglingReferences = false;
        a.server.cascadeDeletions = true;
        a.server.replay = replay;
        SecondDevice b(a);
        // Made before any connection: no bookkeeping.
        const auto project = a.project(QStringLiteral("New"));
        const auto entry = a.entry(QStringLiteral("on the project"), project);
        a.context().save();
        const auto refuse = [&a, &project] {
            a.server.overrideResult(QStringLiteral("project:") + uuidUpper(project->id()),
                                    QJsonObject{{"status", "rejected"}, {"message", "refused"}});
        };
        refuse();
        a.server.scriptNext(QStringLiteral("v1/sync/changes"), FakeHttpServer::Reply::json(500, "{}"));
        connectKeepingTheData(a);
        a.server.clearFaults();
        QVERIFY(a.server.record("entry", uuidUpper(entry->id())));
        QVERIFY(!a.server.record("project", uuidUpper(project->id())));

        b.sync();
        QCOMPARE(a.server.record("entry", uuidUpper(entry->id()))->fields.value("projectId"), QJsonValue());
        if (refusedAgain) {
            refuse();
            a.sync();
            a.server.clearFaults();
        } else {
            a.server.applyThenLoseAnswerNext();
            a.sync();
            QVERIFY(a.provider->lastError());
            QVERIFY(a.server.record("project", uuidUpper(project->id())));
        }
        if (restart)
            a.makeProvider();
        a.sync();
        b.sync();
        verifySettled(a, b);
        for (const auto &held : {a.context().fetch<StoredEntry>(FetchDescriptor(field("id") == entry->id())).front(),
                                 b.entry(entry->id())}) {
            QVERIFY2(idOf(held->project()) == project->id(), "the entry lost the project the user put it on");
        }
    }

    // The same for a project on a new client: a lenient server refuses the client once but takes the
    // project naming it; the other device, which never saw the client, lets the reference go. The
    // project stays on the client the user chose, everywhere, once the client gets through, also when
    // the device that made it restarts before it reads that letting go, or the answer to the push
    // that gets the client through is lost, or the answer to the push that refused it.
    void aProjectTakenBeforeItsClientKeepsIt_data()
    {
        QTest::addColumn<bool>("refusedTwice");
        QTest::addColumn<bool>("feedFails");
        QTest::addColumn<bool>("restart");
        QTest::addColumn<bool>("answerLost");
        QTest::addColumn<bool>("refusalAnswerLost");
        QTest::newRow("the client goes in the next run") << false << false << false << false << false;
        QTest::newRow("the client refused again") << true << false << false << false << false;
        QTest::newRow("the feed read in a later run than the client went") << false << true << false << false << false;
        QTest::newRow("a restart between the client going and the feed") << false << true << true << false << false;
        QTest::newRow("the client's answer lost, no replay") << false << false << false << true << false;
        QTest::newRow("the client's answer lost, no replay, A restarted") << false << false << true << true << false;
        QTest::newRow("the answer refusing the client lost, no replay") << false << false << false << false << true;
        QTest::newRow("the answer refusing the client lost, no replay, A restarted")
            << false << false << true << false << true;
    }
    void aProjectTakenBeforeItsClientKeepsIt()
    {
        QFETCH(bool, refusedTwice);
        QFETCH(bool, feedFails);
        QFETCH(bool, restart);
        QFETCH(bool, answerLost);
        QFETCH(bool, refusalAnswerLost);
        ServerSyncScene a;
        a.server.refuseDanglingReferences = false;
        a.server.cascadeDeletions = true;
        a.server.replay = !answerLost && !refusalAnswerLost;
        SecondDevice b(a);
        const auto client = a.client(QStringLiteral("New client"));
        const auto project = a.project(QStringLiteral("On it"), client);
        a.save();
        const auto refuse = [&a, &client] {
            a.server.overrideResult(QStringLiteral("client:") + uuidUpper(client->id()),
                                    QJsonObject{{"status", "rejected"}, {"message", "refused"}});
        };
        refuse();
        if (refusalAnswerLost)
            a.server.applyThenLoseAnswerNext();
        a.sync();
        a.server.clearFaults();
        QVERIFY(a.server.record("project", uuidUpper(project->id())));
        QVERIFY(!a.server.record("client", uuidUpper(client->id())));

        b.sync();
        QCOMPARE(a.server.record("project", uuidUpper(project->id()))->fields.value("clientId"),
                 QJsonValue(QJsonValue::Null));
        if (refusedTwice) {
            refuse();
            a.sync();
            a.server.clearFaults();
            QCOMPARE(project->client(), client);
            b.sync();
        }
        if (feedFails) {
            a.server.scriptNext("v1/sync/changes", FakeHttpServer::Reply::json(500, "{}"));
            a.sync();
            QVERIFY(a.server.record("client", uuidUpper(client->id())));
        }
        if (answerLost) {
            a.server.applyThenLoseAnswerNext();
            a.sync();
            QVERIFY(a.provider->lastError());
            QVERIFY(a.server.record("client", uuidUpper(client->id())));
        }
        if (restart)
            a.makeProvider();
        a.sync();
        b.sync();
        verifySettled(a, b);
        QCOMPARE(a.server.record("project", uuidUpper(project->id()))->fields.value("clientId").toString(),
                 uuidUpper(client->id()));
        for (const auto &held : {project, b.local<StoredProject>(project->id())}) {
            QVERIFY(held->client());
            QCOMPARE(held->client()->id(), client->id());
        }
    }

    // A makes a record and an entry on it (a client and a project on it); the push is taken whole but
    // its answer is lost. B, which pulls both, takes the entry off the record and then renames the
    // record, before A reads the feed: B saw the record, so its choice of none is an edit that
    // stands, not a reference let go.
    void anEditElsewhereOfACreateWhoseAnswerWasLostStands_data()
    {
        QTest::addColumn<QString>("made");
        QTest::addColumn<bool>("restart");
        for (const QString made : {"an entry on a project", "an entry on a task", "a project on a client"}) {
            QTest::newRow(qPrintable(made + QStringLiteral(", A running on"))) << made << false;
            QTest::newRow(qPrintable(made + QStringLiteral(", A restarted"))) << made << true;
        }
    }
    void anEditElsewhereOfACreateWhoseAnswerWasLostStands()
    {
        QFETCH(QString, made);
        QFETCH(bool, restart);
        ServerSyncScene a;
        a.server.replay = false;
        a.server.refuseDanglingReferences = false;
        a.server.cascadeDeletions = true;
        SecondDevice b(a);
        const bool ofProject = made.startsWith(QLatin1String("a project"));
        const bool onTask = made.endsWith(QLatin1String("task"));
        const auto client = ofProject ? a.client(QStringLiteral("made")) : nullptr;
        const auto project = a.project(QStringLiteral("made"), client);
        const auto task =
            onTask ? a.insert(StoredTask::init(QUuid::createUuid(), QStringLiteral("made"), project)) : nullptr;
        const auto entry = ofProject ? nullptr : a.entry(QStringLiteral("on it"), project);
        if (entry)
            entry->setTask(task);
        a.save();
        a.server.applyThenLoseAnswerNext();
        a.sync();
        QVERIFY(a.provider->lastError());

        const QString kind = ofProject ? QStringLiteral("project") : QStringLiteral("entry");
        const QUuid id = ofProject ? project->id() : entry->id();
        const QString field = ofProject ? QStringLiteral("clientId")
                              : onTask  ? QStringLiteral("taskId")
                                        : QStringLiteral("projectId");
        QVERIFY(a.server.record(kind, uuidUpper(id)));
        b.sync();
        if (ofProject) {
            b.local<StoredProject>(id)->setClient(nullptr);
            b.save();
            b.sync();
            b.local<StoredClient>(client->id())->setName(QStringLiteral("renamed on B"));
        } else {
            b.entry(id)->setTask(nullptr);
            if (!onTask)
                b.entry(id)->setProject(nullptr);
            b.save();
            b.sync();
            if (onTask)
                b.local<StoredTask>(task->id())->setName(QStringLiteral("renamed on B"));
            else
                b.local<StoredProject>(project->id())->setName(QStringLiteral("renamed on B"));
        }
        b.save();
        b.sync();
        if (restart)
            a.makeProvider();
        a.sync();
        b.sync();
        verifyConverged(a, b);
        QCOMPARE(a.server.record(kind, uuidUpper(id))->fields.value(field), QJsonValue(QJsonValue::Null));
        if (ofProject) {
            QVERIFY(!project->client());
            QCOMPARE(client->name(), QStringLiteral("renamed on B"));
        } else {
            QVERIFY(!entry->task());
            QCOMPARE(idOf(entry->project()), onTask ? project->id() : QUuid());
            QCOMPARE(onTask ? task->name() : project->name(), QStringLiteral("renamed on B"));
        }
    }

    // A puts a record onto a client, project or task it has just made, but its push hangs before the
    // server takes anything; B, which never saw A's change, edits the record meanwhile. A's repeat is
    // refused as a conflict and the feed settles it: B's edit stands whole, the reference it holds
    // (none) included, rather than B's value with A's reference beside it, which no one wrote. What A
    // made still reaches the server, and A's entry edit stays recoverable.
    void aReferenceInAChangeTheFeedReplacedIsNotKept_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("replay");
        QTest::addColumn<bool>("restart");
        for (const QString change :
             {"a project onto a new client", "an entry onto a new project", "an entry onto a new task"}) {
            for (const bool replay : {true, false}) {
                for (const bool restart : {false, true}) {
                    QTest::newRow(qPrintable(QStringLiteral("%1, %2, %3")
                                                 .arg(change, replay ? "a server replaying retries" : "no replay",
                                                      restart ? "A restarted" : "A running on")))
                        << change << replay << restart;
                }
            }
        }
    }
    void aReferenceInAChangeTheFeedReplacedIsNotKept()
    {
        QFETCH(QString, change);
        QFETCH(bool, replay);
        QFETCH(bool, restart);
        WaitingServerSyncScene a(ServerSyncScene::hangTimeout);
        a.server.replay = replay;
        a.server.refuseDanglingReferences = false;
        a.server.cascadeDeletions = true;
        SecondDevice b(a);
        const bool ofProject = change.startsWith(QLatin1String("a project"));
        const bool onTask = change.endsWith(QLatin1String("task"));
        const auto project = a.project(QStringLiteral("made"));
        const auto entry = ofProject ? nullptr : a.entry(QStringLiteral("made"), onTask ? project : nullptr);
        a.save();
        a.sync();
        b.sync();
        const OneRecord record{ofProject ? QStringLiteral("project") : QStringLiteral("entry"),
                               ofProject ? project->id() : entry->id()};
        const QString field = ofProject ? QStringLiteral("clientId")
                              : onTask  ? QStringLiteral("taskId")
                                        : QStringLiteral("projectId");
        QUuid made;
        if (ofProject) {
            const auto client = a.client(QStringLiteral("A's client"));
            project->setClient(client);
            made = client->id();
        } else if (onTask) {
            const auto task = a.insert(StoredTask::init(QUuid::createUuid(), QStringLiteral("A's task"), project));
            entry->setTask(task);
            made = task->id();
        } else {
            const auto own = a.project(QStringLiteral("A's project"));
            entry->setProject(own);
            made = own->id();
        }
        record.write(a.context(), QStringLiteral("A's change"));
        a.save();
        a.server.scriptNext("v1/sync/push", FakeHttpServer::Reply::hang());
        a.sync();
        QVERIFY(a.provider->lastError());
        QCOMPARE(record.onServer(a.server), record.expected(QStringLiteral("made")));

        record.write(b.context(), QStringLiteral("B's change"));
        b.save();
        b.sync();
        if (restart)
            a.makeProvider();
        for (int round = 0; round < 2; ++round) {
            a.sync();
            b.sync();
        }
        verifySettled(a, b);
        const QString madeKind = ofProject ? QStringLiteral("client")
                                 : onTask  ? QStringLiteral("task")
                                           : QStringLiteral("project");
        QVERIFY(a.server.record(madeKind, uuidUpper(made)));
        QCOMPARE(record.onServer(a.server), record.expected(QStringLiteral("B's change")));
        QCOMPARE(a.server.record(record.kind, uuidUpper(record.id))->fields.value(field), QJsonValue(QJsonValue::Null));
        QCOMPARE(recoverableNotes(a.context()), ofProject ? QStringList() : QStringList{QStringLiteral("A's change")});
    }

    // A server keeping a reference to a project it deleted is told the entry holds none; another
    // client's edit of the entry that comes first stands, and the entry goes out again on top of it.
    void aClearedReferenceNeverOverwritesALaterEdit()
    {
        ServerSyncScene a;
        a.server.refuseDanglingReferences = true;
        a.server.cascadeDeletions = false;
        const QUuid project = QUuid::createUuid(), entryID = QUuid::createUuid();
        serverAddsProjectWithTask(a.server, project, QUuid::createUuid());
        QJsonObject entry = ServerSyncScene::remoteEntry(QStringLiteral("early"), entryID);
        entry.insert("projectId", uuidUpper(project));
        a.server.serverUpsert("entry", entry);
        a.sync();
        a.server.serverDelete("project", uuidUpper(project));
        a.sync(false);
        const auto local = a.context().fetch<StoredEntry>(FetchDescriptor(field("id") == entryID)).front();
        QCOMPARE(local->project(), nullptr);
        QVERIFY(!a.row(*local)->isDirty());

        entry.insert("notes", QStringLiteral("edited elsewhere"));
        a.server.serverUpsert("entry", entry);
        a.sync();
        a.sync();
        QCOMPARE(a.provider->lastError(), std::nullopt);
        const auto held = a.server.record("entry", uuidUpper(entryID))->fields;
        QCOMPARE(held.value("notes").toString(), QStringLiteral("edited elsewhere"));
        QCOMPARE(held.value("projectId"), QJsonValue(QJsonValue::Null));
        QCOMPARE(local->notes(), std::optional<QString>(QStringLiteral("edited elsewhere")));
        QCOMPARE(a.context().fetchCount<StoredTevraPendingReference>(), 0);
        QCOMPARE(a.server.danglingReferences(), QStringList());
        QString why;
        QVERIFY2(a.converged(&why), qPrintable(why));
    }

    // An entry pulled with a project and task not held here yet, put on another project here: the
    // kept task goes with the kept project, never out under the project chosen here.
    void choosingAProjectReplacesTheKeptTaskToo()
    {
        ServerSyncScene a;
        const QUuid project = QUuid::createUuid(), task = QUuid::createUuid(), entryID = QUuid::createUuid();
        QJsonObject entry = ServerSyncScene::remoteEntry(QStringLiteral("early"), entryID);
        entry.insert("projectId", uuidUpper(project));
        entry.insert("taskId", uuidUpper(task));
        a.server.serverUpsert("entry", entry);
        a.sync();
        const auto local = a.context().fetch<StoredEntry>(FetchDescriptor(field("id") == entryID)).front();
        const auto chosen = a.project(QStringLiteral("Chosen here"));
        local->setProject(chosen);
        a.save();
        a.sync();
        const auto held = a.server.record("entry", uuidUpper(entryID))->fields;
        QCOMPARE(held.value("projectId").toString(), uuidUpper(chosen->id()));
        QCOMPARE(held.value("taskId"), QJsonValue(QJsonValue::Null));
        QCOMPARE(a.context().fetchCount<StoredTevraPendingReference>(), 0);

        // The records named before arrive: nothing moves back.
        serverAddsProjectWithTask(a.server, project, task);
        a.sync();
        QString why;
        QVERIFY2(a.converged(&why), qPrintable(why));
        QCOMPARE(idOf(local->project()), chosen->id());
        QCOMPARE(local->task(), nullptr);
    }

    // An entry pulled on a project held here, with a task that comes on a later page the device never
    // read (it was killed in between), then put on another project here: its task goes with the
    // project it came with, never out under the one chosen here. Left on its project, it keeps it.
    void aKeptTaskStaysWithTheProjectItCameWith_data()
    {
        QTest::addColumn<bool>("moved");
        QTest::newRow("put on another project") << true;
        QTest::newRow("only its notes edited") << false;
    }
    void aKeptTaskStaysWithTheProjectItCameWith()
    {
        QFETCH(bool, moved);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("a.store"));
        ServerSyncScene a(true, path);
        a.server.pageSize = 1;
        const auto held = a.project(QStringLiteral("Held"));
        const auto other = a.project(QStringLiteral("Other"));
        a.save();
        a.sync();
        const QUuid task = QUuid::createUuid(), entryID = QUuid::createUuid();
        QJsonObject entry = ServerSyncScene::remoteEntry(QStringLiteral("early"), entryID);
        entry.insert("projectId", uuidUpper(held->id()));
        entry.insert("taskId", uuidUpper(task));
        a.server.serverUpsert("entry", entry);
        a.server.serverUpsert("task", {{"id", uuidUpper(task)}, {"projectId", uuidUpper(held->id())}, {"name", "T"}});

        // Killed once the entry's page is in and the task's page is asked for.
        const QString changes = QStringLiteral("v1/sync/changes");
        const qsizetype asked = a.server.requestsTo(changes).size();
        auto run = a.provider->performSync(true, false);
        QVERIFY(QTest::qWaitFor([&] { return a.server.requestsTo(changes).size() == asked + 2; }, 10000));
        a.provider.reset();
        a.host.openStore(path);
        a.makeProvider();
        awaitTask(std::move(run));

        const auto local = a.context().fetch<StoredEntry>(FetchDescriptor(field("id") == entryID)).front();
        QCOMPARE(idOf(local->project()), held->id());
        QCOMPARE(local->task(), nullptr);
        if (moved)
            local->setProject(a.context().fetch<StoredProject>(FetchDescriptor(field("id") == other->id())).front());
        local->setNotes(QStringLiteral("edited here"));
        a.save();
        a.sync();
        QCOMPARE(a.provider->lastError(), std::nullopt);
        const auto sent = pushedMutations(a.server, entryID).last().value("data").toObject();
        QCOMPARE(sent.value("projectId").toString(), uuidUpper(moved ? other->id() : held->id()));
        QCOMPARE(sent.value("taskId").toString(), moved ? QString() : uuidUpper(task));
        QCOMPARE(idOf(local->project()), moved ? other->id() : held->id());
        QCOMPARE(local->task() ? local->task()->id() : QUuid(), moved ? QUuid() : task);
        QCOMPARE(a.context().fetchCount<StoredTevraPendingReference>(), 0);
        QString why;
        QVERIFY2(a.converged(&why), qPrintable(why));
    }

    // Another client gave the server records naming ones it holds no live record of (never had, or
    // deleted in an earlier pull): once the whole feed is read the references go, and the records
    // go out without them, so a server refusing such references takes their next edits.
    void aReferenceToARecordTheServerDoesNotHoldIsDropped_data()
    {
        QTest::addColumn<bool>("refuseDangling");
        QTest::addColumn<bool>("deletedBefore");
        QTest::newRow("never held, lenient server") << false << false;
        QTest::newRow("never held, refusing server") << true << false;
        QTest::newRow("deleted in an earlier pull, lenient server") << false << true;
        QTest::newRow("deleted in an earlier pull, refusing server") << true << true;
    }
    void aReferenceToARecordTheServerDoesNotHoldIsDropped()
    {
        QFETCH(bool, refuseDangling);
        QFETCH(bool, deletedBefore);
        ServerSyncScene a;
        const QUuid client = QUuid::createUuid(), project = QUuid::createUuid(), task = QUuid::createUuid();
        const QUuid named = QUuid::createUuid(), entryID = QUuid::createUuid();
        if (deletedBefore) {
            serverAddsProjectWithTask(a.server, project, task);
            a.sync();
            a.server.serverDelete("task", uuidUpper(task));
            a.server.serverDelete("project", uuidUpper(project));
            a.sync();
        }
        QJsonObject entry = ServerSyncScene::remoteEntry(QStringLiteral("early"), entryID);
        entry.insert("projectId", uuidUpper(project));
        entry.insert("taskId", uuidUpper(task));
        a.server.serverUpsert("entry", entry);
        a.server.serverUpsert("project", {{"id", uuidUpper(named)},
                                          {"clientId", uuidUpper(client)},
                                          {"name", "Named"},
                                          {"code", QJsonValue::Null},
                                          {"colorHex", QJsonValue::Null},
                                          {"isActive", true}});
        a.server.refuseDanglingReferences = refuseDangling;
        a.sync();
        const auto local = a.context().fetch<StoredEntry>(FetchDescriptor(field("id") == entryID)).front();
        QCOMPARE(local->project(), nullptr);

        a.sync();
        QCOMPARE(a.context().fetchCount<StoredTevraPendingReference>(), 0);
        QString why;
        QVERIFY2(a.converged(&why), qPrintable(why));
        QCOMPARE(a.server.danglingReferences(), QStringList());
        // An edit here is taken.
        local->setNotes(QStringLiteral("early, edited"));
        a.save();
        a.sync();
        QCOMPARE(a.provider->lastError(), std::nullopt);
        QCOMPARE(a.server.record("entry", uuidUpper(entryID))->fields.value("notes").toString(), "early, edited");
        QCOMPARE(a.server.refusedReferences(), QStringList());
        QVERIFY2(a.converged(&why), qPrintable(why));
    }

    // Another client put a task under another project and then edited an entry on its old project:
    // the entry comes without the task, and goes out without it, so every copy shows the same. So
    // too when neither device held the task before it moved, and it comes pages after the entry.
    void anEntryWhoseTaskMovedAwayGoesOutWithoutIt_data()
    {
        QTest::addColumn<bool>("refuseDangling");
        QTest::addColumn<bool>("heldBefore");
        QTest::newRow("lenient server") << false << true;
        QTest::newRow("refusing server") << true << true;
        QTest::newRow("new here, one record a page, lenient server") << false << false;
        QTest::newRow("new here, one record a page, refusing server") << true << false;
    }
    void anEntryWhoseTaskMovedAwayGoesOutWithoutIt()
    {
        QFETCH(bool, refuseDangling);
        QFETCH(bool, heldBefore);
        ServerSyncScene a;
        a.server.refuseDanglingReferences = refuseDangling;
        if (!heldBefore)
            a.server.pageSize = 1;
        SecondDevice b(a);
        const QUuid first = QUuid::createUuid(), second = QUuid::createUuid(), task = QUuid::createUuid();
        const QUuid entryID = QUuid::createUuid();
        serverAddsProjectWithTask(a.server, first, task);
        serverAddsProjectWithTask(a.server, second, QUuid::createUuid());
        QJsonObject entry = ServerSyncScene::remoteEntry(QStringLiteral("on the task"), entryID);
        entry.insert("projectId", uuidUpper(first));
        entry.insert("taskId", uuidUpper(task));
        a.server.serverUpsert("entry", entry);
        if (heldBefore) {
            a.sync();
            b.sync();
            QCOMPARE(b.entry(entryID)->task()->id(), task);
        }

        a.server.serverUpsert("task", {{"id", uuidUpper(task)}, {"projectId", uuidUpper(second)}, {"name", "T"}});
        if (heldBefore) {
            entry.insert("notes", QStringLiteral("edited elsewhere"));
            a.server.serverUpsert("entry", entry);
        }
        a.sync();
        b.sync();
        QCOMPARE(a.context().fetch<StoredEntry>(FetchDescriptor(field("id") == entryID)).front()->task(), nullptr);
        QCOMPARE(b.entry(entryID)->task(), nullptr);
        QCOMPARE(idOf(b.entry(entryID)->project()), first);
        a.sync();
        b.sync();
        verifySettled(a, b);
        QCOMPARE(a.server.record("entry", uuidUpper(entryID))->fields.value("taskId"), QJsonValue(QJsonValue::Null));
        QCOMPARE(a.server.record("entry", uuidUpper(entryID))->fields.value("notes").toString(),
                 QString(heldBefore ? "edited elsewhere" : "on the task"));
    }

    // Another client moved a task to another project; its old project is deleted after: the task
    // stays where it went, here and on the server, whether the new project comes in the same feed.
    void aTaskMovedAwayOutlivesItsOldProjectsDeletion_data()
    {
        QTest::addColumn<bool>("cascading");
        QTest::addColumn<bool>("newProjectInTheSameFeed");
        QTest::newRow("cascading server, new project held") << true << false;
        QTest::newRow("cascading server, new project in the same feed") << true << true;
        QTest::newRow("server keeping the tasks, new project held") << false << false;
        QTest::newRow("server keeping the tasks, new project in the same feed") << false << true;
    }
    void aTaskMovedAwayOutlivesItsOldProjectsDeletion()
    {
        QFETCH(bool, cascading);
        QFETCH(bool, newProjectInTheSameFeed);
        ServerSyncScene a;
        a.server.cascadeDeletions = cascading;
        a.server.refuseDanglingReferences = true;
        const QUuid old = QUuid::createUuid(), task = QUuid::createUuid(), moved = QUuid::createUuid();
        serverAddsProjectWithTask(a.server, old, task);
        if (!newProjectInTheSameFeed)
            serverAddsProjectWithTask(a.server, moved, QUuid::createUuid());
        a.sync();
        if (newProjectInTheSameFeed)
            serverAddsProjectWithTask(a.server, moved, QUuid::createUuid());
        a.server.serverUpsert("task", {{"id", uuidUpper(task)}, {"projectId", uuidUpper(moved)}, {"name", "T"}});
        a.server.serverDelete("project", uuidUpper(old));
        a.sync();
        a.sync();
        QCOMPARE(a.provider->lastError(), std::nullopt);
        const auto held = a.server.record("task", uuidUpper(task));
        QVERIFY(held && !held->deleted);
        const auto local = a.context().fetch<StoredTask>(FetchDescriptor(field("id") == task));
        QCOMPARE(local.size(), size_t(1));
        QCOMPARE(local.front()->project()->id(), moved);
        QString why;
        QVERIFY2(a.converged(&why), qPrintable(why));
    }

    // Another client moved a task to a project that is deleted after, on a server that keeps the
    // tasks of a deleted project: the task goes as its project did, here and there.
    void aTaskMovedToADeletedProjectGoesWithIt()
    {
        ServerSyncScene a;
        a.server.refuseDanglingReferences = true;
        const QUuid old = QUuid::createUuid(), task = QUuid::createUuid(), moved = QUuid::createUuid();
        serverAddsProjectWithTask(a.server, old, task);
        serverAddsProjectWithTask(a.server, moved, QUuid::createUuid());
        QJsonObject entry = ServerSyncScene::remoteEntry(QStringLiteral("on the task"));
        entry.insert("projectId", uuidUpper(old));
        entry.insert("taskId", uuidUpper(task));
        a.server.serverUpsert("entry", entry);
        a.sync();
        a.server.serverUpsert("task", {{"id", uuidUpper(task)}, {"projectId", uuidUpper(moved)}, {"name", "T"}});
        a.server.serverDelete("project", uuidUpper(moved));
        a.sync();
        a.sync();
        QCOMPARE(a.provider->lastError(), std::nullopt);
        QCOMPARE(a.context().fetchCount<StoredTask>(FetchDescriptor(field("id") == task)), 0);
        const auto held = a.server.record("task", uuidUpper(task));
        QVERIFY(held && held->deleted);
        QString why;
        QVERIFY2(a.converged(&why), qPrintable(why));
        QCOMPARE(a.server.danglingReferences(), QStringList());
    }

    // A reference to a record that comes later in the same feed (another page) is kept until it does.
    // A record made here and backed up, then synced and held by the other device. This device
    // disconnects, restores that backup and connects again keeping it: the server holds the record,
    // which the restored store knows nothing of, and refuses it as a new one. The user deletes it
    // before the feed names it (the first run's feed failed, or is longer than a run reads): the
    // deletion reaches the server and the other device, and the record never comes back.
    void aRestoredRecordDeletedBeforeTheFeedNamesItStaysDeleted_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("replay");
        QTest::addColumn<bool>("feedPastTheBound");
        for (const char *kind : {"client", "project", "task", "entry", "break", "dayOff"}) {
            for (const bool replay : {false, true})
                QTest::addRow("%s, %s: the feed fails", kind, replay ? "replaying" : "not replaying")
                    << QString::fromLatin1(kind) << replay << false;
        }
        QTest::newRow("client, not replaying: the feed is longer than a run reads") << "client" << false << true;
        QTest::newRow("entry, not replaying: the feed is longer than a run reads") << "entry" << false << true;
    }
    void aRestoredRecordDeletedBeforeTheFeedNamesItStaysDeleted()
    {
        QFETCH(QString, kind);
        QFETCH(bool, replay);
        QFETCH(bool, feedPastTheBound);
        ServerSyncScene a;
        a.server.replay = replay;
        SecondDevice b(a);
        // Made before the record, so a run that reads the feed from its start stops before it.
        if (feedPastTheBound) {
            for (int i = 0; i < TevraServerSyncProvider::maximumPullRequests; ++i)
                a.server.serverUpsert(QStringLiteral("entry"), ServerSyncScene::remoteEntry(QString::number(i)));
        }
        const OneRecord record{kind};
        record.make(a.context(), QStringLiteral("Made"));
        a.save();
        const QByteArray backup = BackupIO::encoder().encode(makeBackup(a.context(), true));
        a.sync();
        b.sync();
        QVERIFY(record.held(b.context()));

        if (feedPastTheBound) {
            a.server.pageSize = 1;
        } else {
            a.server.scriptNext(QStringLiteral("v1/sync/changes"), FakeHttpServer::Reply::json(500, "{}"));
        }
        restoreAndConnectKeeping(a, backup);
        QVERIFY(record.held(a.context()));

        a.remove(record.held(a.context()));
        a.sync();
        a.sync();
        b.sync();
        QVERIFY(a.server.record(kind, uuidUpper(record.id))->deleted);
        QVERIFY(!record.held(a.context()));
        QVERIFY(!record.held(b.context()));
        verifySettled(a, b);
    }

    // A record made here and backed up, then synced; the other device changes it. This device
    // disconnects, restores that backup and connects again keeping it, and changes nothing. The
    // server holds the record, so its value stands, as on a server that answers the repeated
    // upload from a replay: the restore does not put the old value over the other device's change.
    void aRestoredRecordTheServerHoldsTakesTheServersValue_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("replay");
        for (const char *kind : {"client", "project", "task", "entry", "break", "dayOff"}) {
            for (const bool replay : {false, true})
                QTest::addRow("%s, %s", kind, replay ? "replaying" : "not replaying")
                    << QString::fromLatin1(kind) << replay;
        }
    }
    void aRestoredRecordTheServerHoldsTakesTheServersValue()
    {
        QFETCH(QString, kind);
        QFETCH(bool, replay);
        ServerSyncScene a;
        a.server.replay = replay;
        SecondDevice b(a);
        const OneRecord record{kind};
        record.make(a.context(), QStringLiteral("Made"));
        a.save();
        const QByteArray backup = BackupIO::encoder().encode(makeBackup(a.context(), true));
        a.sync();
        b.sync();
        record.write(b.context(), QStringLiteral("Edited on B"));
        b.save();
        b.sync();
        QCOMPARE(record.onServer(a.server), record.expected(QStringLiteral("Edited on B")));

        restoreAndConnectKeeping(a, backup);
        a.sync();
        b.sync();
        QCOMPARE(record.onServer(a.server), record.expected(QStringLiteral("Edited on B")));
        QCOMPARE(record.read(a.context()), record.expected(QStringLiteral("Edited on B")));
        QCOMPARE(record.read(b.context()), record.expected(QStringLiteral("Edited on B")));
        verifySettled(a, b);
    }

    // A record synced and seen by the other device is deleted here while the deletion cannot reach
    // the server yet: its push fails, or it is a record of a restored backup connected keeping its
    // data, whose deletion waits for the feed that has failed since. The user then connects the
    // profile again to the same server (a pairing link) and keeps the local data. The deletion is
    // the user's last word: the record stays gone here, on the server and on the other device.
    void aDeletionNotOnTheServerYetOutlivesConnectingAgainKeepingTheData_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("restored");
        for (const char *kind : {"client", "project", "task", "entry", "break", "dayOff"}) {
            QTest::addRow("%s: its push failed", kind) << QString::fromLatin1(kind) << false;
            QTest::addRow("%s of a restored backup: the feed failed", kind) << QString::fromLatin1(kind) << true;
        }
    }
    void aDeletionNotOnTheServerYetOutlivesConnectingAgainKeepingTheData()
    {
        QFETCH(QString, kind);
        QFETCH(bool, restored);
        ServerSyncScene a;
        // Without replay the restored record's first upload is refused, and its row keeps no revision.
        a.server.replay = false;
        SecondDevice b(a);
        // Other data, so connecting again asks whether to keep it.
        a.entry(QStringLiteral("Other work"));
        const OneRecord record{kind};
        record.make(a.context(), QStringLiteral("Made"));
        a.save();
        const QByteArray backup = BackupIO::encoder().encode(makeBackup(a.context(), true));
        a.sync();
        b.sync();
        QVERIFY(record.held(b.context()));

        if (restored) {
            a.server.scriptNext(QStringLiteral("v1/sync/changes"), FakeHttpServer::Reply::json(500, "{}"));
            restoreAndConnectKeeping(a, backup);
            a.server.scriptNext(QStringLiteral("v1/sync/changes"), FakeHttpServer::Reply::json(500, "{}"));
        } else {
            a.server.scriptNext(QStringLiteral("v1/sync/push"), FakeHttpServer::Reply::json(500, "{}"));
        }
        a.remove(record.held(a.context()));
        a.sync();
        QVERIFY(a.provider->lastError());
        QVERIFY(!a.server.record(kind, uuidUpper(record.id))->deleted);

        connectKeepingTheData(a);
        a.sync();
        b.sync();
        QVERIFY2(!record.held(a.context()), "the deleted record came back here");
        QVERIFY(a.server.record(kind, uuidUpper(record.id))->deleted);
        QVERIFY(!record.held(b.context()));
        verifySettled(a, b);
    }

    // A record synced and seen by the other device is edited here while the server cannot take the
    // edit yet: no run has sent it, or its push failed. The user then connects the profile again to
    // the same server (a pairing link) and keeps the local data. No one else changed the record, so
    // the edit is the user's last word: it stands here, on the server and on the other device.
    void anEditNotOnTheServerYetOutlivesConnectingAgainKeepingTheData_data() { addEditNotTakenRows(); }
    void anEditNotOnTheServerYetOutlivesConnectingAgainKeepingTheData()
    {
        QFETCH(QString, kind);
        QFETCH(bool, pushFailed);
        QFETCH(bool, replay);
        ServerSyncScene a;
        a.server.replay = replay;
        SecondDevice b(a);
        // Other data, so connecting again asks whether to keep it.
        a.entry(QStringLiteral("Other work"));
        const OneRecord record{kind};
        record.make(a.context(), QStringLiteral("Made"));
        a.save();
        a.sync();
        b.sync();
        QVERIFY(record.held(b.context()));

        editNotTaken(a, record, pushFailed);
        QCOMPARE(record.onServer(a.server), record.expected(QStringLiteral("Made")));

        connectKeepingTheData(a);
        a.sync();
        b.sync();
        QVERIFY2(record.read(a.context()) == record.expected(QStringLiteral("Edited here")),
                 "the edit made here was replaced by the server's older value, without a word");
        QCOMPARE(record.onServer(a.server), record.expected(QStringLiteral("Edited here")));
        QCOMPARE(record.read(b.context()), record.expected(QStringLiteral("Edited here")));
        verifySettled(a, b);
    }

    // The same edit, but the user connects the profile to another server, keeping the local data. The
    // revision the record had on the first server means nothing to the second: the record goes up
    // with the edit, as every record of the store does, and no refusal is shown.
    void anEditNotOnTheServerYetGoesUpToAnotherServerConnectedKeepingTheData_data() { addEditNotTakenRows(); }
    void anEditNotOnTheServerYetGoesUpToAnotherServerConnectedKeepingTheData()
    {
        QFETCH(QString, kind);
        QFETCH(bool, pushFailed);
        QFETCH(bool, replay);
        ServerSyncScene a;
        const OneRecord record{kind};
        makeAndSync(a, record);
        FakeSyncServer other;
        giveRevisionsOfItsOwn(other, replay);
        other.orgName = QStringLiteral("Other Org");

        editNotTaken(a, record, pushFailed);

        connectKeepingTheData(a, other);
        a.sync();
        QVERIFY2(record.read(a.context()) == record.expected(QStringLiteral("Edited here")),
                 "the edit made here was lost connecting to another server");
        QVERIFY2(!a.provider->lastError(), qPrintable(a.provider->lastError().value_or(QString())));
        QCOMPARE(record.onServer(other), record.expected(QStringLiteral("Edited here")));
        QCOMPARE(other.differences(a.context()), QStringList());
        QCOMPARE(FakeSyncServer::dirtyRows(a.context()), QStringList());
    }

    // A store never connected is connected keeping its data. Before its first upload is known to have
    // got through (before the first push, after one that failed, or after one whose answer was lost)
    // the user deletes a project (its task goes with it), a client or a task. The run that then
    // uploads the store sends what named the deleted record as the user left it: no refusal is shown,
    // and the other device has it after that run.
    void aRecordDeletedBeforeTheFirstUploadHoldsNothingBack_data()
    {
        QTest::addColumn<bool>("cascading");
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<QString>("firstPush");
        for (const bool cascading : {true, false}) {
            for (const char *deleted : {"project", "client", "task"}) {
                for (const char *firstPush : {"none", "failed", "answerLost"}) {
                    const QString when = firstPush == QLatin1String("none") ? "before the first push"
                                         : firstPush == QLatin1String("failed")
                                             ? "after a first push that failed"
                                             : "after a first push whose answer was lost";
                    QTest::addRow("%s, the %s deleted %s", cascading ? "refusing server" : "not cascading", deleted,
                                  qPrintable(when))
                        << cascading << QString::fromLatin1(deleted) << QString::fromLatin1(firstPush);
                }
            }
        }
    }
    void aRecordDeletedBeforeTheFirstUploadHoldsNothingBack()
    {
        QFETCH(bool, cascading);
        QFETCH(QString, deleted);
        QFETCH(QString, firstPush);
        const bool pushed = firstPush != QLatin1String("none");
        ServerSyncScene a;
        a.server.refuseDanglingReferences = true;
        a.server.cascadeDeletions = cascading;
        SecondDevice b(a);
        // Made before any connection: no bookkeeping.
        const auto client = a.client(QStringLiteral("Client"));
        const auto project = a.project(QStringLiteral("Project"), client);
        const auto task = a.insert(StoredTask::init(QUuid::createUuid(), QStringLiteral("Task"), project));
        const auto entry = a.entry(QStringLiteral("Work"), project);
        entry->setTask(task);
        a.context().save();

        awaitTask(a.provider->prepareFirstSync(false, true));
        if (firstPush == QLatin1String("failed"))
            a.server.scriptNext(QStringLiteral("v1/sync/push"), FakeHttpServer::Reply::json(500, "{}"));
        else if (firstPush == QLatin1String("answerLost"))
            a.server.applyThenLoseAnswerNext();
        if (pushed) {
            awaitTask(a.provider->runFirstSync(false));
            QVERIFY(a.provider->lastError());
        }
        QUuid projectLeft = project->id();
        QUuid taskLeft = task->id();
        if (deleted == QLatin1String("project")) {
            a.remove(project);
            projectLeft = taskLeft = QUuid();
        } else if (deleted == QLatin1String("client")) {
            a.remove(client);
        } else {
            a.remove(task);
            taskLeft = QUuid();
        }
        if (pushed)
            a.sync();
        else
            awaitTask(a.provider->runFirstSync(false));
        QVERIFY2(!a.provider->lastError(), qPrintable(a.provider->lastError().value_or(QString())));
        b.sync();
        const auto there = b.entry(entry->id());
        QVERIFY2(there, "the entry did not reach the other device");
        QCOMPARE(idOf(there->project()), projectLeft);
        QCOMPARE(there->task() ? there->task()->id() : QUuid(), taskLeft);
        verifySettled(a, b);
    }

    void aReferenceToARecordLaterInTheFeedIsResolved()
    {
        ServerSyncScene a;
        a.server.pageSize = 1;
        const QUuid project = QUuid::createUuid(), task = QUuid::createUuid(), entryID = QUuid::createUuid();
        serverAddsProjectWithTask(a.server, project, task);
        QJsonObject entry = ServerSyncScene::remoteEntry(QStringLiteral("early"), entryID);
        entry.insert("projectId", uuidUpper(project));
        entry.insert("taskId", uuidUpper(task));
        a.server.serverUpsert("entry", entry);
        // Renamed after the entry: the project and its task come on the feed's last pages.
        serverAddsProjectWithTask(a.server, project, task);
        a.sync();
        const auto local = a.context().fetch<StoredEntry>(FetchDescriptor(field("id") == entryID)).front();
        QCOMPARE(idOf(local->project()), project);
        QVERIFY(local->task());
        QCOMPARE(local->task()->id(), task);
        QCOMPARE(a.context().fetchCount<StoredTevraPendingReference>(), 0);
        QString why;
        QVERIFY2(a.converged(&why), qPrintable(why));
    }

    // A record synced is edited or deleted here while the server has not taken the change: no run
    // sent it, its push failed, or its answer was lost. The user then opens a pairing link, to the
    // same server or to another one, and keeps the local data. The change is the user's last word:
    // after the next run the server connected now holds every record as this device shows it, with
    // no error shown and nothing left counted as unsynced.
    void aChangeNotTakenYetReachesTheServerConnectedNextKeepingTheData_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("deletion");
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("anotherServer");
        QTest::addColumn<bool>("replay");
        for (const char *kind : {"client", "project", "task", "entry", "break", "dayOff"}) {
            for (const bool deletion : {false, true}) {
                for (const char *before : {"not sent", "push failed", "answer lost"}) {
                    for (const bool anotherServer : {false, true}) {
                        for (const bool replay : {false, true})
                            QTest::addRow("%s %s, %s, %s, %s", kind, deletion ? "deleted" : "edited", before,
                                          anotherServer ? "another server" : "same server",
                                          replay ? "replaying" : "not replaying")
                                << QString::fromLatin1(kind) << deletion << QString::fromLatin1(before) << anotherServer
                                << replay;
                    }
                }
            }
        }
    }
    void aChangeNotTakenYetReachesTheServerConnectedNextKeepingTheData()
    {
        QFETCH(QString, kind);
        QFETCH(bool, deletion);
        QFETCH(QString, before);
        QFETCH(bool, anotherServer);
        QFETCH(bool, replay);
        ServerSyncScene a;
        a.server.replay = replay;
        FakeSyncServer other;
        other.replay = replay;
        a.entry(QStringLiteral("Other work"));
        const OneRecord record{kind};
        record.make(a.context(), QStringLiteral("Made"));
        a.save();
        a.sync();
        QCOMPARE(a.provider->lastError(), std::nullopt);

        if (deletion) {
            a.remove(record.held(a.context()));
        } else {
            record.write(a.context(), QStringLiteral("Edited here"));
            a.save();
        }
        if (before == QLatin1String("push failed")) {
            a.server.scriptNext(QStringLiteral("v1/sync/push"), FakeHttpServer::Reply::json(500, "{}"));
            a.sync();
            QVERIFY(a.provider->lastError());
        } else if (before == QLatin1String("answer lost")) {
            a.server.applyThenLoseAnswerNext();
            a.sync();
            QVERIFY(a.provider->lastError());
        }

        connectKeepingTheData(a, anotherServer ? other : a.server);
        a.sync();
        const FakeSyncServer &next = anotherServer ? other : a.server;

        const auto there = next.record(kind, uuidUpper(record.id));
        if (deletion) {
            QVERIFY2(!record.held(a.context()), "the deleted record came back here");
            QVERIFY2(!there || there->deleted, "the deleted record stands on the server");
        } else {
            QCOMPARE(record.read(a.context()), record.expected(QStringLiteral("Edited here")));
            QVERIFY2(there, qPrintable(QStringLiteral("the edited record never reached the server; shown: %1; "
                                                      "unsynced: %2; rows left: %3")
                                           .arg(a.provider->lastError().value_or(QStringLiteral("nothing")))
                                           .arg(a.provider->unsyncedChangeCount())
                                           .arg(FakeSyncServer::dirtyRows(a.context()).join(QLatin1Char(' ')))));
            QCOMPARE(record.onServer(next), record.expected(QStringLiteral("Edited here")));
        }
        QCOMPARE(a.provider->lastError(), std::nullopt);
        QCOMPARE(next.differences(a.context()), QStringList());
        QCOMPARE(FakeSyncServer::dirtyRows(a.context()), QStringList());
        QCOMPARE(a.provider->unsyncedChangeCount(), 0);
    }

    // A's change of a timer is sent and applied, the answer lost; B then writes over it (the notes
    // and the start) and A's change is replaced and kept. The kept change says whether it stopped the timer: only
    // such a change ends the run the clock may carry on past midnight when it comes back.
    void aReplacedChangeKeepsWhetherItStoppedTheTimer_data()
    {
        QTest::addColumn<bool>("running");   // the timer was going when A changed it
        QTest::addColumn<QString>("change"); // "stop", "notes", "end" or "midnight" (the clock's carry-over)
        QTest::addColumn<bool>("stopped");
        QTest::newRow("a running timer stopped") << true << "stop" << true;
        QTest::newRow("notes written on a running timer") << true << "notes" << false;
        QTest::newRow("a finished entry's end moved") << false << "end" << false;
        QTest::newRow("the clock carried the timer past midnight") << true << "midnight" << false;
    }
    void aReplacedChangeKeepsWhetherItStoppedTheTimer()
    {
        QFETCH(bool, running);
        QFETCH(QString, change);
        QFETCH(bool, stopped);
        ServerSyncScene a;
        a.server.replay = false;
        SecondDevice b(a);
        const QDateTime midnight(QDate::currentDate(), QTime(0, 0));
        const QDateTime start = change == QLatin1String("midnight") ? midnight.addSecs(-7200).toUTC()
                                                                    : QDateTime::currentDateTimeUtc().addSecs(-3600);
        const auto timer =
            a.insert(running ? StoredEntry::initRunning(QUuid::createUuid(), dayKey(start), start)
                             : StoredEntry::init(QUuid::createUuid(), dayKey(start), start, start.addSecs(1800)));
        a.save();
        a.sync();
        b.sync();
        if (change == QLatin1String("notes"))
            timer->setNotes(QStringLiteral("A's edit"));
        else if (change == QLatin1String("midnight"))
            QVERIFY(continueOnDay(a.context(), *timer, midnight));
        else
            timer->stop(start.addSecs(change == QLatin1String("stop") ? 1800 : 2400));
        a.save();
        a.server.applyThenLoseAnswerNext();
        a.sync();
        QVERIFY(a.provider->lastError());
        b.sync();
        const auto there = b.entry(timer->id());
        there->setNotes(QStringLiteral("B's edit"));
        there->setInterval(there->startedAt()->addSecs(-600), there->endedAt());
        b.save();
        b.sync();
        a.sync();
        a.sync();

        const auto kept = a.context().fetch<StoredRecoverableEntry>();
        QCOMPARE(kept.size(), std::size_t(1));
        const auto contents = kept.front()->contents();
        QCOMPARE(contents.changed.value_or(QStringList()).contains(QStringLiteral("times")),
                 change != QLatin1String("notes"));
        // Said either way: only a record kept by an earlier version leaves it out.
        QCOMPARE(contents.stoppedTimer, std::optional(stopped));
    }

    // A's clock runs half a minute ahead of the server's. A timer runs past midnight, and the clock
    // carries it on; the day's part, ended at midnight, is sent and applied, the answer lost, and B's
    // change of the timer (its start, with notes or without) then replaces it here. The user never
    // stopped the timer: restoring the kept carry-over from Recover Entries neither ends the run nor
    // says it stops the timer, here, on the server or on B.
    void aRestoredCarryOverPastMidnightLeavesTheTimerGoing_data()
    {
        QTest::addColumn<bool>("notes"); // B writes notes too
        QTest::newRow("B moved the start") << false;
        QTest::newRow("B moved the start and wrote notes") << true;
    }
    void aRestoredCarryOverPastMidnightLeavesTheTimerGoing()
    {
        QFETCH(bool, notes);
        FixedClock clock(QDateTime::currentDateTimeUtc().addSecs(30));
        ServerSyncScene a;
        a.server.replay = false;
        SecondDevice b(a);
        const QDateTime midnight(QDate::currentDate(), QTime(0, 0));
        const QDateTime start = midnight.addSecs(-7200).toUTC();
        const auto timer = a.insert(StoredEntry::initRunning(QUuid::createUuid(), dayKey(start), start));
        a.save();
        a.sync();
        b.sync();
        const auto going = continueOnDay(a.context(), *timer, midnight);
        QVERIFY(going);
        const QUuid goingID = going->id();
        a.save();
        a.server.applyThenLoseAnswerNext();
        a.sync();
        QVERIFY(a.provider->lastError());
        b.sync();
        const auto there = b.entry(timer->id());
        if (notes)
            there->setNotes(QStringLiteral("B's edit"));
        there->setInterval(there->startedAt()->addSecs(-600), there->endedAt());
        b.save();
        b.sync();
        a.sync();
        a.sync();
        const auto kept = a.context().fetch<StoredRecoverableEntry>();
        QCOMPARE(kept.size(), std::size_t(1));
        QCOMPARE(kept.front()->contents().stoppedTimer, std::optional(false));
        const auto held = [](StoreContext &context) {
            QStringList parts;
            for (const auto &entry : context.fetch<StoredEntry>())
                parts.append(
                    QStringLiteral("%1 %2-%3")
                        .arg(entry->spentDate(), entry->startedAt()->toString(u"HH:mm"),
                             entry->endedAt() ? entry->endedAt()->toString(u"HH:mm") : QStringLiteral("running")));
            parts.sort();
            return parts.join(u", ");
        };

        const auto onto = EntryRecovery::ontoEntry(*kept.front(), a.context());
        QVERIFY(onto);
        EntryRecovery::restore(kept.front(), a.context(), AppClock::now(), [&a](const StoredEntry &part) {
            a.provider->recordDeletion({SyncRecordKind::entry, part.id()});
        });
        a.save();
        a.sync();
        b.sync();
        const auto after = a.context().fetch<StoredEntry>(FetchDescriptor(field("id") == goingID, {}, 1));
        QVERIFY2(!after.empty() && after.front()->isRunning(),
                 qPrintable(QStringLiteral("the timer no longer runs after the restore: ") + held(a.context())));
        QVERIFY(b.entry(goingID) && b.entry(goingID)->isRunning());
        QVERIFY2(!onto->endsRun, "Recover Entries says the change stopped the timer and ends the run");
        verifySettled(a, b);
    }

    // A's edit was replaced before the server confirmed it and kept in Recover Entries, told once.
    // The user then restores a backup: the data settings offer that only while not connected, so
    // the user disconnects (a safety copy is written), restores the backup taken just before and
    // connects again keeping it. Nothing but Recover Entries holds A's edit; it is still there
    // afterwards and comes back onto the entry.
    void aReplacedChangeOutlivesTheDisconnectARestoreTakes()
    {
        ServerSyncScene a;
        a.server.replay = false;
        SecondDevice b(a);
        const QUuid entryID = keepAReplacedChange(a, b);
        QVERIFY(!entryID.isNull());

        const QByteArray backup = BackupIO::encoder().encode(makeBackup(a.context(), true));
        restoreAndConnectKeeping(a, backup);
        QVERIFY2(recoverableNotes(a.context()) == QStringList{QStringLiteral("A's edit")},
                 "the change kept in Recover Entries went with the disconnect before the restore");
        const auto kept = a.context().fetch<StoredRecoverableEntry>();
        const auto restored = EntryRecovery::restore(kept.front(), a.context(), QDateTime::currentDateTimeUtc());
        QCOMPARE(restored->id(), entryID);
        a.save();
        a.sync();
        b.sync();
        QCOMPARE(b.entry(entryID)->notes(), std::optional<QString>(QStringLiteral("A's edit")));
        verifySettled(a, b);
    }

    // As above, but the user then opens a pairing link to the same server and starts fresh: the
    // store is emptied and filled from the server. A's edit is still in Recover Entries; the entry
    // comes back from the server once, and restoring the edit puts it onto that entry, so the day
    // shows the time once.
    void aReplacedChangeOutlivesStartingFreshAndComesBackOntoTheEntry()
    {
        ServerSyncScene a;
        a.server.replay = false;
        SecondDevice b(a);
        const QUuid entryID = keepAReplacedChange(a, b);
        QVERIFY(!entryID.isNull());

        awaitTask(a.provider->connect(a.server.baseURL(), a.server.token));
        QVERIFY(a.provider->pendingConnect());
        a.provider->completeConnect(true);
        QTRY_VERIFY_WITH_TIMEOUT(!a.provider->isConnecting() && !a.provider->isSyncing(),
                                 ServerSyncScene::patientWaitMs);
        QVERIFY(a.provider->isConnected());
        QCOMPARE(a.host.resets, 1);
        QVERIFY2(recoverableNotes(a.context()) == QStringList{QStringLiteral("A's edit")},
                 "the change kept in Recover Entries went with starting fresh");
        QCOMPARE(a.context().fetch<StoredEntry>().size(), std::size_t(1));
        QCOMPARE(a.context().fetch<StoredEntry>().front()->id(), entryID);
        QCOMPARE(a.context().fetch<StoredEntry>().front()->notes(), std::optional<QString>(QStringLiteral("B's edit")));

        const auto kept = a.context().fetch<StoredRecoverableEntry>();
        const auto restored = EntryRecovery::restore(kept.front(), a.context(), QDateTime::currentDateTimeUtc());
        QCOMPARE(restored->id(), entryID);
        a.save();
        QCOMPARE(a.context().fetch<StoredEntry>().size(), std::size_t(1));
        a.sync();
        b.sync();
        QCOMPARE(b.entry(entryID)->notes(), std::optional<QString>(QStringLiteral("A's edit")));
        verifySettled(a, b);
    }

    // As above, beside another entry of the same hour (the hour logged twice), and B deletes the entry
    // of A's edit before A starts fresh: only the other entry comes back. Restoring A's edit never
    // writes it over that other entry, here, on the server or on B.
    void aReplacedChangeOfAnEntryDeletedElsewhereNeverLandsOnTheOtherEntryAfterStartingFresh()
    {
        ServerSyncScene a;
        a.server.replay = false;
        SecondDevice b(a);
        const auto twin = a.entry(QStringLiteral("the other hour"));
        a.save();
        a.sync();
        const QUuid entryID = keepAReplacedChange(a, b);
        QVERIFY(!entryID.isNull());
        b.remove(b.entry(entryID));
        b.sync();

        awaitTask(a.provider->connect(a.server.baseURL(), a.server.token));
        QVERIFY(a.provider->pendingConnect());
        a.provider->completeConnect(true);
        QTRY_VERIFY_WITH_TIMEOUT(!a.provider->isConnecting() && !a.provider->isSyncing(),
                                 ServerSyncScene::patientWaitMs);
        QCOMPARE(a.host.resets, 1);
        QCOMPARE(recoverableNotes(a.context()), QStringList{QStringLiteral("A's edit")});

        const auto kept = a.context().fetch<StoredRecoverableEntry>();
        try {
            EntryRecovery::restore(kept.front(), a.context(), QDateTime::currentDateTimeUtc());
            a.save();
        } catch (const EntryRecovery::RestoreError &) {
            // Refused, it changes nothing either.
        }
        a.sync();
        b.sync();
        const auto onServer = a.server.record(QStringLiteral("entry"), uuidUpper(twin->id()));
        QVERIFY(onServer && !onServer->deleted);
        QCOMPARE(onServer->fields.value("notes").toString(), QStringLiteral("the other hour"));
        QCOMPARE(b.entry(twin->id())->notes(), std::optional<QString>(QStringLiteral("the other hour")));
        verifySettled(a, b);
    }

    // A's edit was replaced and kept; the data is then wiped and the entry comes back under its id
    // (starting fresh on the same server, or a backup restored over a disconnect). A's next edit of
    // that entry is replaced the same way: it is kept beside the first, told, and sync goes on.
    void aSecondReplacedChangeAfterTheEntryCameBackIsKeptToo_data()
    {
        QTest::addColumn<bool>("startFresh");
        QTest::newRow("starting fresh on the same server") << true;
        QTest::newRow("a backup restored over a disconnect") << false;
    }
    void aSecondReplacedChangeAfterTheEntryCameBackIsKeptToo()
    {
        QFETCH(bool, startFresh);
        ServerSyncScene a;
        a.server.replay = false;
        SecondDevice b(a);
        const QUuid entryID = keepAReplacedChange(a, b);
        QVERIFY(!entryID.isNull());
        if (startFresh) {
            awaitTask(a.provider->connect(a.server.baseURL(), a.server.token));
            QVERIFY(a.provider->pendingConnect());
            a.provider->completeConnect(true);
            QTRY_VERIFY_WITH_TIMEOUT(!a.provider->isConnecting() && !a.provider->isSyncing(),
                                     ServerSyncScene::patientWaitMs);
        } else {
            restoreAndConnectKeeping(a, BackupIO::encoder().encode(makeBackup(a.context(), true)));
        }
        QVERIFY(a.provider->isConnected());
        b.sync();
        const auto entry = a.context().fetch<StoredEntry>(FetchDescriptor(field("id") == entryID));
        QCOMPARE(entry.size(), std::size_t(1));

        entry.front()->setNotes(QStringLiteral("A's second edit"));
        a.save();
        a.server.applyThenLoseAnswerNext();
        a.sync();
        QVERIFY(a.provider->lastError());
        b.sync();
        b.entry(entryID)->setNotes(QStringLiteral("B's second edit"));
        b.save();
        b.sync();
        a.sync();
        const auto told = a.provider->lastError();
        const bool toldAsNotice = a.provider->lastErrorIsNotice();
        a.sync();

        QStringList kept = recoverableNotes(a.context());
        kept.sort();
        QCOMPARE(kept, QStringList({QStringLiteral("A's edit"), QStringLiteral("A's second edit")}));
        QVERIFY2(told && toldAsNotice,
                 qPrintable(QStringLiteral("shown: %1").arg(told.value_or(QStringLiteral("nothing")))));
        QCOMPARE(a.provider->lastError(), std::nullopt);
        QCOMPARE(a.context().fetch<StoredEntry>(FetchDescriptor(field("id") == entryID)).front()->notes(),
                 std::optional<QString>(QStringLiteral("B's second edit")));
        verifyConverged(a, b);
    }

    // Connected to one server, the user opens a pairing link to another and answers the question.
    // Storing the connection writes the answer, the address, the identity and the token first, then
    // prepares the store: marks every record for upload, or, starting fresh, writes a safety copy and
    // empties the store. The application is killed in between (the safety copy or the marking of a
    // large store takes a while) and launched again. It never syncs the store unprepared: after its
    // runs the store is what the user's answer makes of it and agrees with the server it is
    // connected to, with nothing left to send.
    void aConnectionCutShortBeforeTheStoreIsPreparedNeverSyncsItUnprepared_data()
    {
        QTest::addColumn<bool>("startFresh");
        QTest::newRow("keep the data") << false;
        QTest::newRow("start fresh") << true;
    }
    void aConnectionCutShortBeforeTheStoreIsPreparedNeverSyncsItUnprepared()
    {
        QFETCH(bool, startFresh);
        ServerSyncScene a;
        const auto project = a.project(QStringLiteral("Synced before"), a.client(QStringLiteral("Client")));
        a.entry(QStringLiteral("Worked before"), project);
        a.save();
        a.sync();
        QCOMPARE(a.provider->lastError(), std::nullopt);
        FakeSyncServer other;
        other.serverUpsert(QStringLiteral("entry"),
                           ServerSyncScene::remoteEntry(QStringLiteral("On the other server")));

        killedStoringTheConnection(a, other, startFresh);
        const SyncConfig config{a.host.profileID};
        a.sync();
        a.sync();

        QCOMPARE(a.provider->lastError(), std::nullopt);
        QStringList notes;
        for (const auto &entry : a.context().fetch<StoredEntry>())
            notes.append(entry->notes().value_or(QString()));
        notes.sort();
        const QStringList expected =
            startFresh ? QStringList{QStringLiteral("On the other server")}
                       : QStringList{QStringLiteral("On the other server"), QStringLiteral("Worked before")};
        QCOMPARE(notes, expected);
        QCOMPARE(a.host.safetyCopies.contains(SafetyCopyReason::freshStart), startFresh);
        const QStringList differences = other.differences(a.context());
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
        QCOMPARE(FakeSyncServer::dirtyRows(a.context()), QStringList());
        QCOMPARE(a.provider->unsyncedChangeCount(), 0);
        QCOMPARE(config.storePreparation(), std::nullopt);
    }

    // Connected to one server with an edit it has not taken, the user answers a link to another
    // server, and the application is killed before the store is prepared for it (or the run after
    // the restart fails to prepare it). The other server's address is stored by then. Before any run
    // finishes the preparation, the user opens the same link again and keeps the data: the store
    // still holds the first server's revisions, so the other server gets every record as this
    // device's data, the edit included, with no refusal shown.
    void aLinkOpenedAgainBeforeTheStoreIsPreparedStillTreatsTheServerAsAnother_data()
    {
        QTest::addColumn<bool>("startFresh");
        QTest::addColumn<bool>("runFailed");
        QTest::addColumn<QString>("kind");
        for (const char *kind : {"client", "project", "task", "entry", "break", "dayOff"}) {
            QTest::addRow("kept, killed, %s", kind) << false << false << QString::fromLatin1(kind);
            QTest::addRow("started fresh, killed, %s", kind) << true << false << QString::fromLatin1(kind);
            QTest::addRow("started fresh, killed, the run's copy failed, %s", kind)
                << true << true << QString::fromLatin1(kind);
        }
    }
    void aLinkOpenedAgainBeforeTheStoreIsPreparedStillTreatsTheServerAsAnother()
    {
        QFETCH(bool, startFresh);
        QFETCH(bool, runFailed);
        QFETCH(QString, kind);
        ServerSyncScene a;
        a.server.replay = false;
        const OneRecord record{kind};
        makeAndSync(a, record);
        FakeSyncServer other;
        giveRevisionsOfItsOwn(other, false);
        editNotTaken(a, record, false);

        killedStoringTheConnection(a, other, startFresh);
        const SyncConfig config{a.host.profileID};
        if (runFailed) {
            a.host.safetyCopyError = AppError(QStringLiteral("backup.error.gzip.checksum"), {});
            a.sync();
            QVERIFY(config.storePreparation());
            a.host.safetyCopyError.reset();
        }

        connectKeepingTheData(a, other);
        a.sync();
        QCOMPARE(record.read(a.context()), record.expected(QStringLiteral("Edited here")));
        QVERIFY2(other.record(kind, uuidUpper(record.id)),
                 qPrintable(QStringLiteral("the kept record never reached the other server; shown: %1")
                                .arg(a.provider->lastError().value_or(QStringLiteral("nothing")))));
        QCOMPARE(record.onServer(other), record.expected(QStringLiteral("Edited here")));
        verifyAgreesWith(a, other);
        QCOMPARE(config.storePreparation(), std::nullopt);
    }

    // Connected to its server with an edit the server has not taken (not sent yet, or its answer
    // lost), the user opens a link to the same server written otherwise (another loopback name, a
    // trailing slash), or the server now names its organisation otherwise, and keeps the data. Whether
    // the device takes it for the same server or another, the edit stands here and on the server,
    // with nothing left to send and no refusal.
    void aKeepConnectToTheSameServerSpelledOtherwiseKeepsTheEdit_data()
    {
        QTest::addColumn<QString>("storedHost");
        QTest::addColumn<QString>("linkHost");
        QTest::addColumn<QString>("linkPath");
        QTest::addColumn<QString>("orgID");
        QTest::addColumn<QString>("orgName");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("answerLost");
        const QString loopback = QStringLiteral("127.0.0.1");
        const QString path = QStringLiteral("/api");
        const QString id = QStringLiteral("org-1");
        const QString name = QStringLiteral("Fake Org");
        for (const char *kind : {"client", "project", "task", "entry", "break", "dayOff"}) {
            const QString k = QString::fromLatin1(kind);
            for (const bool lost : {false, true}) {
                const char *before = lost ? "answer lost" : "not sent";
                QTest::addRow("localhost for 127.0.0.1, %s, %s", kind, before)
                    << loopback << QStringLiteral("localhost") << path << id << name << k << lost;
                QTest::addRow("127.0.0.1 for LocalHost, a trailing slash, %s, %s", kind, before)
                    << QStringLiteral("LocalHost") << loopback << QStringLiteral("/api/") << id << name << k << lost;
                QTest::addRow("the organisation renamed, %s, %s", kind, before)
                    << loopback << loopback << path << id << QStringLiteral("Renamed Org") << k << lost;
                QTest::addRow("another organisation id at the address, %s, %s", kind, before)
                    << loopback << loopback << path << QStringLiteral("org-2") << name << k << lost;
            }
        }
    }
    void aKeepConnectToTheSameServerSpelledOtherwiseKeepsTheEdit()
    {
        QFETCH(QString, storedHost);
        QFETCH(QString, linkHost);
        QFETCH(QString, linkPath);
        QFETCH(QString, orgID);
        QFETCH(QString, orgName);
        QFETCH(QString, kind);
        QFETCH(bool, answerLost);
        ServerSyncScene a;
        a.server.replay = false;
        QUrl stored = a.server.baseURL();
        stored.setHost(storedHost);
        SyncConfig{a.host.profileID}.setBaseURL(stored);
        a.makeProvider();
        const OneRecord record{kind};
        makeAndSync(a, record);
        // A run that stores the organisation the server names.
        a.sync(true, true);
        QCOMPARE(a.provider->lastError(), std::nullopt);
        editNotTaken(a, record, false);
        if (answerLost) {
            a.server.applyThenLoseAnswerNext();
            a.sync();
            QVERIFY(a.provider->lastError());
        }

        a.server.orgID = orgID;
        a.server.orgName = orgName;
        QUrl link = a.server.baseURL();
        link.setHost(linkHost);
        link.setPath(linkPath);
        connectKeepingTheData(a, link, a.server.token);
        a.sync();
        QVERIFY2(record.read(a.context()) == record.expected(QStringLiteral("Edited here")),
                 "the edit made here was replaced by the server's older value, without a word");
        QCOMPARE(record.onServer(a.server), record.expected(QStringLiteral("Edited here")));
        verifyAgreesWith(a, a.server);
    }
};

TICKWELL_TEST(ServerTwoDevicesTest)
#include "ServerTwoDevicesTest.moc"
