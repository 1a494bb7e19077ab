/*
 * Runs the duplicate repair against a fake Harvest server and checks what remains in three places:
 * the remote entries, the local store and the journal of phases. A scene creates an entry with
 * remote copies, the test changes one side, and the repair then reads the group, records a plan,
 * updates one survivor and deletes the rest. Hooks on arriving requests inspect the disk state or
 * cause a fault at an exact moment. The expected phase lists describe the order that the repair
 * must keep: a request is journalled before it is sent and confirmed after its answer.
 */
#include "HarvestRepairScene.h"
#include "TestRegistry.h"
#include "sync/harvest/HarvestSyncError.h"

#include <QTest>

namespace {

// The phase texts as the journal stores them, in the order of a full run. A repair that stops
// after its plan ends with interrupted in place of complete, if the journal can still be written.
const QString prepared = "prepared", updateRequested = "update_requested", updateConfirmed = "update_confirmed",
              deleteRequested = "delete_requested", deleteConfirmed = "delete_confirmed", complete = "complete",
              interrupted = "interrupted";

// Request paths are compared as whole strings, so this must give exactly the form that the repair
// sends.
QString path(qint64 id)
{
    return "/v2/time_entries/" + QString::number(id);
}

} // namespace

class HarvestDuplicateRepairTest : public QObject
{
    Q_OBJECT

private slots:
    // Covers the full run: the group is read, then each write is preceded by a fresh read of its
    // own target, so a change since the first read is noticed. The ids are passed in reverse, yet
    // ids[0] survives and the requests follow the same order. All journal lines must share one
    // operationID.
    void threeCopiesBecomeOne()
    {
        HarvestRepairScene s;
        QList<qint64> ids;
        // Asking for two copies gives three remote ids, since the entry's own remote record comes
        // first.
        const auto local = s.entryWithCopies(2, &ids);
        // The last copy was edited last on Harvest: the survivor takes its notes.
        s.harvest.now = s.harvest.now.addSecs(60);
        s.harvest.editEntry(ids[2], {{"notes", "Design, final"}});
        const qsizetype before = s.harvest.requests().size();
        // Each write reaches Harvest only once its journal line and the pending file are on disk.
        QStringList unannounced;
        // Runs while a request arrives, before the server answers it, so it sees the disk as it
        // would be if the program stopped at that moment. Reads expect nothing and are passed
        // over.
        s.harvest.onArrival = [&](const FakeHarvestServer::Request &request) {
            const QString expected = request.method == "PATCH"    ? updateRequested
                                     : request.method == "DELETE" ? deleteRequested
                                                                  : QString();
            if (!expected.isEmpty()
                && (s.phases().value(s.phases().size() - 1) != expected || !s.hasPendingFile(local->id())))
                unannounced.append(QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path);
        };

        // An empty text from runRepair means success; a failure comes back as the error's name and
        // number, such as "HarvestSyncError:2".
        std::optional<HarvestTimeEntry> survivor;
        QCOMPARE(s.runRepair({ids[2], ids[1], ids[0]}, local->id(), &survivor), QString());
        // The hook refers to locals that are destroyed before the scene, so it is removed as soon
        // as the repair is over.
        s.harvest.onArrival = nullptr;
        QCOMPARE(unannounced, QStringList());

        const auto get = [](qint64 id) { return "GET " + path(id); };
        QCOMPARE(s.requestLog(before),
                 QStringList({get(ids[0]), get(ids[1]), get(ids[2]), get(ids[0]), "PATCH " + path(ids[0]), get(ids[1]),
                              "DELETE " + path(ids[1]), get(ids[2]), "DELETE " + path(ids[2])}));
        // One update pair and two delete pairs: the survivor is confirmed before the first copy is
        // deleted, so its merged content is on Harvest by then.
        QCOMPARE(s.phases(), QStringList({prepared, updateRequested, updateConfirmed, deleteRequested, deleteConfirmed,
                                          deleteRequested, deleteConfirmed, complete}));
        QVERIFY(!s.hasPendingFile(local->id()));
        QCOMPARE(survivor->id, ids[0]);
        QCOMPARE(s.harvest.entries().size(), 1);
        QCOMPARE(s.harvest.entries().front().value("notes").toString(), QStringLiteral("Design, final"));
        QCOMPARE(local->notes(), std::optional<QString>("Design, final"));
        QCOMPARE(s.differences(), QStringList());
        // The survivor's old content and both deleted copies stay recoverable.
        QCOMPARE(s.recoverableCount(), 3);
        // Every line is whole JSON with sorted keys.
        for (const auto &line : s.journal())
            QCOMPARE(line.value("operationID").toString(), s.journal().first().value("operationID").toString());
    }

    // Two edits must both survive: the later end on the newest copy and the notes changed here.
    // The newest copy forms the base and the local changes go on top, so the result has "Design
    // (here)" with an end of 11:00am.
    void aDirtyLinkCarriesItsEditsOverTheNewestCopy()
    {
        HarvestRepairScene s;
        QList<qint64> ids;
        const auto local = s.entryWithCopies(1, &ids);
        s.harvest.now = s.harvest.now.addSecs(60);
        s.harvest.editEntry(ids[1], {{"ended_time", "11:00am"}});
        local->setNotes(QStringLiteral("Design (here)"));
        QVERIFY(s.f.model.save());
        QVERIFY(s.entryLink(local->id())->isDirty());

        QCOMPARE(s.runRepair(ids, local->id()), QString());
        QCOMPARE(s.harvest.entries().size(), 1);
        const QJsonObject left = s.harvest.entries().front();
        QCOMPARE(left.value("notes").toString(), QStringLiteral("Design (here)"));
        QCOMPARE(left.value("ended_time").toString(), QStringLiteral("11:00am"));
        // The plan already holds the local values in localWrite, so the journal names the intended
        // edit before a request changes anything.
        const QJsonObject preparedLine = s.journal().first();
        QCOMPARE(preparedLine.value("localWrite").toObject().value("notes").toString(),
                 QStringLiteral("Design (here)"));
        QVERIFY(!s.entryLink(local->id())->isDirty());
        QCOMPARE(s.differences(), QStringList());
    }

    // The repair is also reached through an ordinary push. The first push fails with the create
    // unanswered, the two applied creates leave two equal remote entries, and the next push has to
    // end with one, not add a third.
    void aPushAfterARetriedCreateRepairs()
    {
        // The create reached Harvest twice (the network stack re-sent it) and its answer was lost.
        HarvestRepairScene s;
        const auto entry = s.addEntry(9, 0, 10, 0, QStringLiteral("Plan"));
        s.loseNextCreateAnswer();
        QVERIFY_THROWS_EXCEPTION(AppError, s.push());
        s.applyLostCreate();
        s.applyLostCreate();
        s.push();
        QCOMPARE(s.harvest.entries().size(), 1);
        QCOMPARE(s.phases().last(), complete);
        QCOMPARE(s.differences(), QStringList());
    }

    // Each row names a fault and the state it must leave. Runs that end early keep the pending
    // file if a plan was made, while those that finish or stop before the plan leave none. A copy
    // that is already gone is no error, since its absence is the wanted result.
    void faults_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("phases");
        QTest::addColumn<int>("remoteLeft");
        QTest::addColumn<bool>("pendingLeft");

        const QStringList allDone{prepared,        updateRequested, updateConfirmed, deleteRequested,
                                  deleteConfirmed, deleteRequested, deleteConfirmed, complete};
        QTest::newRow("none") << ""
                              << "" << allDone << 1 << false;
        // The copy vanishes after the plan, so the read before its delete finds nothing. No delete
        // is requested, and the phase goes straight to delete_confirmed.
        QTest::newRow("listed copy gone before its read")
            << "gone before read"
            << "" << QStringList{prepared,        updateRequested, updateConfirmed, deleteConfirmed,
                                 deleteRequested, deleteConfirmed, complete}
            << 1 << false;
        // Here the copy disappears only as its DELETE arrives. The request was already journalled,
        // so the phases equal those of an undisturbed run.
        QTest::newRow("delete answers 404") << "delete 404"
                                            << "" << allDone << 1 << false;
        QTest::newRow("survivor read fails") << "survivor 500"
                                             << "HarvestAPIError:0" << QStringList{prepared, interrupted} << 3 << true;
        // One entry fewer is left because the fault itself removes the survivor. The two copies
        // must stay, as they are now the only remote records of the work.
        QTest::newRow("survivor gone") << "survivor 404"
                                       << "HarvestAPIError:0" << QStringList{prepared, interrupted} << 2 << true;
        // An answer of 200 is not enough: the returned entry must match what was written. If it
        // does not, the update is not confirmed and no copy is deleted.
        QTest::newRow("update reply with another end")
            << "patch reply differs"
            << "HarvestSyncError:2" << QStringList{prepared, updateRequested, interrupted} << 3 << true;
        // The first delete is confirmed before the edit is noticed, so two of three entries are
        // left: the survivor and the second copy.
        QTest::newRow("local edit during a delete")
            << "edit during delete"
            << "HarvestSyncError:2"
            << QStringList{prepared, updateRequested, updateConfirmed, deleteRequested, deleteConfirmed, interrupted}
            << 2 << true;
        // The switch happens during the reads of the group, before a plan exists, so there is
        // neither a journal line nor a pending file.
        QTest::newRow("profile switch during a read") << "switch"
                                                      << "CancellationError:0" << QStringList{} << 3 << false;
        // The journal path has become a directory, so no phases can be read back and even
        // interrupted cannot be recorded. The pending file is what remains of the plan.
        QTest::newRow("journal unwritable mid-repair") << "journal"
                                                       << "FileAccessError:0" << QStringList{} << 3 << true;
    }
    // One hook serves all rows and compares the fault name on every request, so "none" passes
    // through untouched. A failed QVERIFY inside the hook leaves only the hook, though the test
    // still counts as failed.
    void faults()
    {
        QFETCH(QString, fault);
        QFETCH(QString, error);
        QFETCH(QStringList, phases);
        QFETCH(int, remoteLeft);
        QFETCH(bool, pendingLeft);

        HarvestRepairScene s;
        QList<qint64> ids;
        const auto local = s.entryWithCopies(2, &ids);
        int getsOfSurvivor = 0;
        s.harvest.onArrival = [&](const FakeHarvestServer::Request &request) {
            // The first read of the survivor belongs to the group read and the second comes just
            // before its update. Picking the second puts the fault after prepared and before the
            // first write.
            const bool survivorRead = request.method == "GET" && request.path == path(ids[0]) && ++getsOfSurvivor == 2;
            if (fault == "gone before read" && request.method == "PATCH")
                s.harvest.deleteEntry(ids[1]);
            if (fault == "delete 404" && request.method == "DELETE" && request.path == path(ids[1]))
                s.harvest.deleteEntry(ids[1]);
            if (fault == "survivor 500" && survivorRead)
                s.harvest.failNext("GET", path(ids[0]), FakeHarvestServer::serverError());
            if (fault == "survivor 404" && survivorRead)
                s.harvest.deleteEntry(ids[0]);
            if (fault == "patch reply differs" && request.method == "PATCH") {
                // The reply is the stored entry with another end, so the server reports success
                // for a value that nobody asked for.
                QJsonObject reply = *s.harvest.entryWithID(ids[0]);
                reply.insert("ended_time", "10:45am");
                s.harvest.failNext("PATCH", path(ids[0]),
                                   FakeHttpServer::Reply::json(200, QJsonDocument(reply).toJson()));
            }
            if (fault == "edit during delete" && request.method == "DELETE" && request.path == path(ids[1])) {
                local->setNotes(QStringLiteral("Edited meanwhile"));
                QVERIFY(s.f.model.save());
            }
            if (fault == "switch" && request.path == path(ids[1])) {
                const StoreProfile other = s.f.model.createProfile(QStringLiteral("Other"));
                // The request is held until the new profile is active, so the repair meets the
                // change when its read returns.
                QVERIFY(QTest::qWaitFor([&] { return s.f.model.activeProfileID() == other.id; }));
            }
            if (fault == "journal" && survivorRead) {
                // A directory in place of the log file makes the next append fail whatever
                // permissions the tests run with.
                QVERIFY(QFile::remove(s.logPath()));
                QVERIFY(QDir().mkpath(s.logPath()));
            }
        };
        QCOMPARE(s.runRepair(ids, local->id()), error);
        s.harvest.onArrival = nullptr;
        QCOMPARE(s.phases(), phases);
        QCOMPARE(s.harvest.entries().size(), remoteLeft);
        QCOMPARE(s.hasPendingFile(local->id()), pendingLeft);
        if (error.isEmpty())
            QCOMPARE(s.differences(), QStringList());
        // The reason for stopping is also kept in the last journal line, in the same form that
        // runRepair returns.
        if (phases.contains(interrupted))
            QCOMPARE(s.journal().last().value("detail").toString(), error);
    }

    // Both remote entries carry one reference but are linked to different local entries, and both
    // of those have unsaved changes for Harvest. No single local version can win, so the repair
    // records deferred and stops before it plans or writes anything.
    void deferredBeforeThePlanWhenTwoLinksChanged()
    {
        HarvestRepairScene s;
        QList<qint64> ids;
        const auto local = s.entryWithCopies(0, &ids);
        qint64 otherRemote = 0;
        const auto other = s.syncedEntry(QStringLiteral("9:00am"), QStringLiteral("10:30am"), "Design", &otherRemote);
        // Giving the second remote entry the first one's reference is what makes them a group; the
        // links of the two local entries stay as they were.
        s.harvest.editEntry(otherRemote, {{"external_reference", s.referenceOf(local->id())}});
        local->setNotes(QStringLiteral("Mine"));
        other->setNotes(QStringLiteral("Theirs"));
        QVERIFY(s.f.model.save());
        const qsizetype before = s.harvest.requests().size();

        QCOMPARE(s.runRepair({ids[0], otherRemote}, local->id()), QString("HarvestSyncError:2"));
        QCOMPARE(s.phases(), QStringList{"deferred"});
        QCOMPARE(s.journal().first().value("detail").toString(), QStringLiteral("multiple_local_changes"));
        QVERIFY(!s.hasPendingFile(local->id()));
        QCOMPARE(s.requestLog(before).size(), 2); // the two reads of the group only
    }

    // With the deletion pending there is no survivor to update, so the phases hold only deletes.
    // The third entry has equal times and notes but its own reference, and it must keep its remote
    // record, its link and its stored entry.
    void deletionPendingDeletesOnlyTheDeletedEntrysCopies()
    {
        HarvestRepairScene s;
        QList<qint64> ids;
        const auto deleted = s.entryWithCopies(1, &ids);
        // Another entry that looks alike, with its own reference and copy.
        qint64 otherRemote = 0;
        const auto other = s.syncedEntry(QStringLiteral("9:00am"), QStringLiteral("10:30am"), "Design", &otherRemote);
        s.harvest.editEntry(otherRemote, {{"external_reference", s.referenceOf(other->id())}});
        QVERIFY(s.f.model.deleteEntry(deleted));
        QVERIFY(s.entryLink(deleted->id())->isDeletionPending());

        std::optional<HarvestTimeEntry> survivor;
        QCOMPARE(s.runRepair({ids[0], ids[1], otherRemote}, deleted->id(), &survivor), QString());
        QVERIFY(!survivor);
        QCOMPARE(s.phases(),
                 QStringList({prepared, deleteRequested, deleteConfirmed, deleteRequested, deleteConfirmed, complete}));
        QVERIFY(!s.journal().last().contains("survivorID"));
        QCOMPARE(s.harvest.entries().size(), 1);
        QCOMPARE(s.harvest.entries().front().value("id").toInteger(), otherRemote);
        QVERIFY(s.entryLink(other->id()));
        QCOMPARE(s.entryLink(other->id())->remoteID(), std::optional(otherRemote));
        QVERIFY(s.p().storedEntry(other->id()));
        QVERIFY(!s.entryLink(deleted->id())->isDirty());
        // Nothing is kept for recovery here, unlike in the merge of three copies, because the
        // entry itself was deleted on purpose.
        QCOMPARE(s.recoverableCount(), 0);
    }

    // Copies found gone in the first reads never enter the plan, so no delete lines are written,
    // in contrast to a copy that vanishes after prepared.
    void nothingLeftAndDeletionPendingFinishesAtOnce()
    {
        HarvestRepairScene s;
        QList<qint64> ids;
        const auto deleted = s.entryWithCopies(1, &ids);
        // The records are captured while both entries exist, because the repair must be handed
        // entries that Harvest no longer has.
        const QList<HarvestTimeEntry> records{s.wire(ids[0]), s.wire(ids[1])};
        QVERIFY(s.f.model.deleteEntry(deleted));
        s.harvest.deleteEntry(ids[0]);
        s.harvest.deleteEntry(ids[1]);
        const auto result = awaitTask(
            s.repair->repairDuplicates(records, deleted->id(), s.api, s.state(), s.harvest.token, s.profile()));
        QVERIFY(!result);
        QCOMPARE(s.phases(), QStringList({prepared, complete}));
        QVERIFY(!s.journal().first().contains("survivorID"));
    }
};

TICKWELL_TEST(HarvestDuplicateRepairTest)
#include "HarvestDuplicateRepairTest.moc"
