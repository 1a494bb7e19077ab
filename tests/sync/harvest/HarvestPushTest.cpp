/*
 * Runs pushes of local entries against a fake Harvest server and checks the requests that went
 * out, the state each entry's link is left in and whether store and server agree. Each case builds
 * its own scene, brings both sides into a starting state, pushes once or more and compares. An
 * entry from addEntry starts dirty without a remote id, so its push begins with a lookup by
 * reference; one from syncedEntry starts clean with an id, so it begins with a GET of that entry.
 * Edits have to be saved or committed before the push. Failures of single entries arrive wrapped
 * in HarvestEntryFailure, and pushError unwraps them.
 */
#include "HarvestPushScene.h"
#include "LogCapture.h"
#include "TestRegistry.h"
#include "core/DayFiling.h"
#include "prefs/ProfileLastSeen.h"
#include "services/ClockController.h"
#include "services/IdleMonitor.h"
#include "model/StoredHarvestDurationEntry.h"
#include "model/StoredRecoverableEntry.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContainer.h"
#include "sync/harvest/HarvestAPIError.h"
#include "sync/harvest/HarvestEntryFailure.h"
#include "sync/harvest/HarvestSyncError.h"
#include "text/UuidText.h"
#include "time/TimeTexts.h"

#include <QJsonArray>
#include <QSqlQuery>
#include <QTest>

namespace {

// Records what the push hands to the duplicate repair.
class RecordingRepair final : public HarvestDuplicateRepairing
{
public:
    // One inner list per call, in call order, with the ids in the order the push handed them over.
    QList<QList<qint64>> repaired;
    // Grows together with `repaired`, so the same index in both lists describes one call.
    QList<QUuid> localIDs;

    // Answers that no entry survived the repair. The push then has no remote entry to link to,
    // which is why the test using this expects the link to stay dirty.
    QCoro::Task<std::optional<HarvestTimeEntry>> repairDuplicates(QList<HarvestTimeEntry> duplicates, QUuid localID,
                                                                  HarvestAPI, std::shared_ptr<StoredHarvestSyncState>,
                                                                  QString, QUuid) override
    {
        QList<qint64> ids;
        for (const auto &entry : duplicates)
            ids << entry.id;
        repaired << ids;
        localIDs << localID;
        co_return std::nullopt;
    }
    // Passes the entries on untouched and records nothing, so a caller goes on with the full list
    // as if no repair had been deferred.
    QCoro::Task<HarvestRepairResumption> resumeDeferredRepairs(QList<HarvestTimeEntry> entries, HarvestAPI,
                                                               std::shared_ptr<StoredHarvestSyncState>, QString, QUuid,
                                                               bool, QSet<QUuid>) override
    {
        HarvestRepairResumption resumption;
        resumption.entries = std::move(entries);
        co_return resumption;
    }
};

// The reference in the form a create sends it, with `permalink` present as null rather than left
// out. The group is fixed, so a test can vary just the entry id and the account, both as
// lower-case UUID text.
QJsonObject reference(const QString &id, const QString &accountID)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("group_id"), QStringLiteral("tevra-time-entry")},
            {QStringLiteral("account_id"), accountID},
            {QStringLiteral("permalink"), QJsonValue::Null}};
}

// The entry's own error, under the failure that names the entry.
template <typename Error>
std::optional<Error> pushError(HarvestPushScene &s, const QSet<QUuid> &excluding = {})
{
    // Three outcomes: a value for an Error, wrapped or bare; nothing when the push succeeded or
    // the wrapped cause has another type; and any other bare exception passes through to the test.
    // An empty result therefore says no more than that no Error of the requested type was found.
    try {
        s.push(excluding);
    } catch (const HarvestEntryFailure &failure) {
        try {
            // The cause can only be examined by throwing it again, and std::rethrow_exception must
            // not be given a null pointer.
            if (failure.cause())
                std::rethrow_exception(failure.cause());
        } catch (const Error &error) {
            // The copy has the type Error, so a more derived exception keeps just its base part;
            // ask for the derived type when its own fields matter.
            return error;
        } catch (...) {
        }
    } catch (const Error &error) {
        return error;
    }
    return std::nullopt;
}

// Makes later reads of this table fail in SQL, through the connection the store itself uses. The
// name is concatenated because SQL cannot bind a table name as a parameter.
void dropTable(HarvestPushScene &s, const QString &table)
{
    QSqlQuery(s.context().container().database()).exec(QStringLiteral("DROP TABLE ") + table);
}

} // namespace

// Local creates, edits, stops and deletions reaching the fake Harvest, and Harvest's answers folded
// back, ending with the store compared against the server.
class HarvestPushTest : public QObject
{
    Q_OBJECT

private slots:
    void createSendsTheEntryWithItsReference()
    {
        HarvestPushScene s;
        s.api.setAppWebsiteURL(QUrl(QStringLiteral("https://tickwell.app/")));
        // p() dereferences `kept`, so after build() it has to be taken again from the owner before
        // anything is pushed.
        s.kept = nullptr;
        s.build();
        s.kept = s.owner.current();
        const auto entry = s.addEntry(9, 5, 10, 30);
        QVERIFY(entry);

        s.push();

        // The lookup comes first because a link without a remote id may belong to an entry whose
        // earlier create did arrive. The POST follows only because this lookup finds nothing.
        QCOMPARE(s.requestLog(), QStringList({"GET /v2/time_entries?external_reference_id=" + uuidLower(entry->id())
                                                  + "&per_page=2000&user_id=7001",
                                              "POST /v2/time_entries"}));
        const QJsonObject body = s.bodyOf(s.harvest.requestsMatching("POST", "/v2/time_entries").front());
        QCOMPARE(QStringList(body.keys()), QStringList({"ended_time", "external_reference", "notes", "project_id",
                                                        "spent_date", "started_time", "task_id"}));
        QCOMPARE(body.value("started_time").toString(), QStringLiteral("9:05am"));
        QCOMPARE(body.value("ended_time").toString(), QStringLiteral("10:30am"));
        // An entry without notes sends an empty string and does not leave the key out. Comparing
        // the QJsonValue, not its text, would catch a missing key, which reads as undefined.
        QCOMPARE(body.value("notes"), QJsonValue(QString()));
        QCOMPARE(body.value("spent_date").toString(), QStringLiteral("2025-03-10"));
        QCOMPARE(body.value("external_reference").toObject(), QJsonObject({{"id", uuidLower(entry->id())},
                                                                           {"group_id", "tevra-time-entry"},
                                                                           {"account_id", uuidLower(s.profile())},
                                                                           {"permalink", "https://tickwell.app/"}}));
        const auto link = s.entryLink(entry->id());
        // Success has to leave all three in step: the remote id stored, the dirty flag cleared and
        // no pending changes left. The checks below add that the push committed its own work and
        // took the entry off the list of those in flight.
        QVERIFY(link->remoteID() && !link->isDirty() && !link->pendingChangesData());
        QCOMPARE(s.harvest.entries().size(), 1);
        QCOMPARE(s.differences(), QStringList());
        QVERIFY(!s.context().hasChanges());
        QVERIFY(s.p().pushingEntryIDs().isEmpty());
    }

    void aLostCreateAnswerIsAdoptedByReference()
    {
        HarvestPushScene s;
        const auto entry = s.addEntry(9, 0, 10, 0, QStringLiteral("Plan"));
        s.loseNextCreateAnswer();
        // The timeout tells the client nothing about whether Harvest applied the create, so the
        // link must stay dirty and without an id; the next push has to find out.
        QVERIFY_THROWS_EXCEPTION(AppError, s.push());
        QVERIFY(s.entryLink(entry->id())->isDirty());
        QVERIFY(!s.entryLink(entry->id())->remoteID());
        // Has to follow the failed push: it rebuilds the remote entry from the last POST body, and
        // it puts the normal timeout back for the push below.
        s.applyLostCreate();

        // Harvest now holds "Plan". The edit makes the two sides differ, so adopting the entry is
        // not enough and an update has to follow.
        entry->setNotes(QStringLiteral("Plan the launch"));
        QVERIFY(s.f.model.save());
        const qsizetype before = s.harvest.requests().size();
        s.push();

        const qint64 remoteID = s.harvest.entries().front().value("id").toInteger();
        // The lookup finds the lost entry, the GET reads it by id and the PATCH brings the new
        // notes. A second POST here would leave two entries in Harvest for one local entry.
        QCOMPARE(s.requestLog(before), QStringList({"GET /v2/time_entries?external_reference_id="
                                                        + uuidLower(entry->id()) + "&per_page=2000&user_id=7001",
                                                    "GET /v2/time_entries/" + QString::number(remoteID),
                                                    "PATCH /v2/time_entries/" + QString::number(remoteID)}));
        QCOMPARE(s.harvest.entries().size(), 1);
        QCOMPARE(s.harvest.entries().front().value("notes").toString(), QStringLiteral("Plan the launch"));
        QCOMPARE(s.entryLink(entry->id())->remoteID(), std::optional(remoteID));
        QCOMPARE(s.differences(), QStringList());
    }

    void twoReferencedEntriesGoToTheRepair()
    {
        HarvestPushScene s;
        auto repair = std::make_shared<RecordingRepair>();
        s.p().setDuplicateRepair(repair);
        const auto entry = s.addEntry(9, 0, 10, 0);
        QList<qint64> ids;
        for (int i = 0; i < 2; ++i) {
            QJsonObject remote =
                s.harvest.entry(10, 20, "2025-03-10", QStringLiteral("9:00am"), QStringLiteral("10:00am"));
            // Both remote entries carry the same valid reference, so the push has no ground to
            // choose one and must hand both over.
            remote.insert("external_reference", reference(uuidLower(entry->id()), uuidLower(s.profile())));
            ids << s.harvest.addEntry(remote);
        }

        s.push();

        QCOMPARE(repair->repaired.size(), 1);
        // The order of the hand-over is not under test. `ids` stays in creation order, so the
        // comparison counts on the fake giving out rising ids.
        std::sort(repair->repaired.front().begin(), repair->repaired.front().end());
        QCOMPARE(repair->repaired.front(), ids);
        QCOMPARE(repair->localIDs, QList<QUuid>{entry->id()});
        // Nothing new may be created while duplicates exist, and the link stays dirty because the
        // repair named no survivor.
        QVERIFY(s.harvest.requestsMatching("POST", "/v2/time_entries").isEmpty());
        QVERIFY(s.entryLink(entry->id())->isDirty());
    }

    void foreignReferencesAreNoMatch_data()
    {
        QTest::addColumn<bool>("otherAccount");
        QTest::newRow("another account") << true;
        QTest::newRow("reference id no UUID") << false;
    }
    void foreignReferencesAreNoMatch()
    {
        QFETCH(bool, otherAccount);
        HarvestPushScene s;
        const auto entry = s.addEntry(9, 0, 10, 0);
        // Same project, task, day and times as the local entry, so the reference alone can keep
        // the two apart.
        QJsonObject remote = s.harvest.entry(10, 20, "2025-03-10", QStringLiteral("9:00am"), QStringLiteral("10:00am"));
        // The fake filters by the reference text, so the non-UUID one must still carry the entry's id.
        remote.insert("external_reference", otherAccount
                                                ? reference(uuidLower(entry->id()), uuidLower(QUuid::createUuid()))
                                                : reference(uuidLower(entry->id()) + "-x", uuidLower(s.profile())));
        s.harvest.addEntry(remote);

        s.push();

        // The lookup did return the foreign entry, yet the push creates its own: one entry from
        // the setup plus one POST makes two in Harvest.
        QCOMPARE(s.harvest.requestsMatching("POST", "/v2/time_entries").size(), 1);
        QCOMPARE(s.harvest.entries().size(), 2);
        QVERIFY(!s.entryLink(entry->id())->isDirty());
    }

    void updateSendsOnlyWhatTheUserChanged_data()
    {
        QTest::addColumn<bool>("harvestChangedNotes");
        QTest::addColumn<bool>("userChangedNotes");
        // The expected body keys in sorted order, as the test sorts the sent ones before
        // comparing.
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("notes only") << false << true << QStringList{"notes"};
        QTest::newRow("times here, notes in Harvest")
            << true << false << QStringList{"ended_time", "spent_date", "started_time"};
    }
    void updateSendsOnlyWhatTheUserChanged()
    {
        // The body is built from what changed here since the two sides last agreed, not from a
        // comparison with Harvest. In the second row the entry moves to 11:00 to 12:00 while
        // Harvest changed the notes: sending the local "Plan" along would overwrite "Plan
        // (Harvest)". The day travels with the times even though it stays the 10th.
        QFETCH(bool, harvestChangedNotes);
        QFETCH(bool, userChangedNotes);
        QFETCH(QStringList, keys);
        HarvestPushScene s;
        qint64 remoteID = 0;
        const auto entry = s.syncedEntry("9:00am", QStringLiteral("10:00am"), "Plan", &remoteID);
        if (harvestChangedNotes)
            s.harvest.editEntry(remoteID, {{"notes", "Plan (Harvest)"}});
        if (userChangedNotes)
            entry->setNotes(QStringLiteral("Plan (here)"));
        else
            entry->setInterval(s.at(10, 11), s.at(10, 12));
        QVERIFY(s.f.model.save());

        s.push();

        QCOMPARE(s.requestLog(), QStringList({"GET /v2/time_entries/" + QString::number(remoteID),
                                              "PATCH /v2/time_entries/" + QString::number(remoteID)}));
        QStringList sent = s.bodyOf(s.harvest.requestsMatching("PATCH", "/v2/time_entries/*").front()).keys();
        sent.sort();
        QCOMPARE(sent, keys);
        const QJsonObject remote = *s.harvest.entryWithID(remoteID);
        QCOMPARE(remote.value("notes").toString(),
                 userChangedNotes ? QStringLiteral("Plan (here)") : QStringLiteral("Plan (Harvest)"));
        // In the second row the local notes were never edited, so they have to take over Harvest's
        // text during the push.
        QCOMPARE(entry->notes(), remote.value("notes").toString());
        QCOMPARE(s.differences(), QStringList());
        QVERIFY(!s.entryLink(entry->id())->isDirty());
    }

    void anEditDuringTheUpdateSurvives_data()
    {
        QTest::addColumn<QStringList>("editsInFlight");
        QTest::addColumn<bool>("dirty");
        // The PATCH carries "Plan, edited". Ending on "Plan, later" leaves something to send;
        // ending on the sent text again leaves nothing, so the link must come out clean.
        QTest::newRow("edited in flight") << QStringList{"Plan, later"} << true;
        QTest::newRow("edit reverted in flight") << QStringList{"Plan, later", "Plan, edited"} << false;
    }
    void anEditDuringTheUpdateSurvives()
    {
        QFETCH(QStringList, editsInFlight);
        QFETCH(bool, dirty);
        const QString editedTo = editsInFlight.last();
        HarvestPushScene s;
        qint64 remoteID = 0;
        const auto entry = s.syncedEntry("9:00am", QStringLiteral("10:00am"), "Plan", &remoteID);
        entry->setNotes(QStringLiteral("Plan, edited"));
        QVERIFY(s.f.model.save());
        // Runs once the PATCH has reached the server and before its answer is handled, which is
        // the moment a user's edit could be lost. Each edit is saved on its own, so in the second
        // row the entry really passes through a differing state before it returns.
        s.harvest.onArrival = [&](const FakeHarvestServer::Request &request) {
            if (request.method != "PATCH")
                return;
            for (const QString &notes : editsInFlight) {
                entry->setNotes(notes);
                QVERIFY(s.f.model.save());
            }
        };

        s.push();
        // Without this the second push below would trigger the same edits again.
        s.harvest.onArrival = nullptr;

        const auto link = s.entryLink(entry->id());
        QCOMPARE(link->isDirty(), dirty);
        QCOMPARE(entry->notes(), std::optional(editedTo));
        // Harvest got the text as it was when the request was built; later edits do not slip into
        // a request under way.
        QCOMPARE(s.harvest.entryWithID(remoteID)->value("notes").toString(), QStringLiteral("Plan, edited"));
        if (!dirty) {
            QCOMPARE(link->pendingChangesData(), std::optional<QByteArray>());
            QCOMPARE(s.differences(), QStringList());
            return;
        }
        // The pending data holds the value both sides last agreed on, not the new local one. That
        // base has moved to the text just sent, so the next push compares "Plan, later" with
        // "Plan, edited".
        QCOMPARE(link->pendingChangesData(), std::optional<QByteArray>(R"({"notes":"Plan, edited"})"));

        const qsizetype before = s.harvest.requests().size();
        s.push();
        const auto patches = s.harvest.requestsMatching("PATCH", "/v2/time_entries/*");
        // One GET and one PATCH, with the leftover edit as its whole body.
        QCOMPARE(s.requestLog(before).size(), 2);
        QCOMPARE(s.bodyOf(patches.last()), QJsonObject({{"notes", editedTo}}));
        QCOMPARE(s.differences(), QStringList());
    }

    // A timer started on Monday 10 March 2025 at 21:00 in Berlin reaches Harvest; the clock carries it
    // over midnight and the next push, seconds or minutes later, sends Tuesday's part, which Harvest
    // starts at its own clock. The user works with it until 00:30 and quits; at Wednesday's 08:00 launch the
    // question asks from 00:30, as without sync: the part stays one run with Monday's.
    void aRunCarriedOverMidnightStaysOneRunThroughHarvest_data()
    {
        // Seconds after midnight at which the second push runs and the fake's clock stands: 4
        // gives 00:00:04 and 180 gives 00:03:00. The run must hold together across both gaps.
        QTest::addColumn<int>("pushedAfterSeconds");
        QTest::newRow("pushed 4 s after midnight") << 4;
        QTest::newRow("pushed 3 min after midnight, back online") << 180;
    }

    void aRunCarriedOverMidnightStaysOneRunThroughHarvest()
    {
        QFETCH(int, pushedAfterSeconds);
        HarvestPushScene s;
        s.f.model.checkOvernightTimer();
        s.clock.set(s.at(10, 21));
        // The fake has a clock of its own and starts timers by it, so it has to be moved along
        // with the local one before each push that creates a timer.
        s.harvest.now = s.at(10, 21);
        QVERIFY(s.f.model.startTimer(s.project, s.task, std::nullopt));
        const auto monday = s.f.model.caches().runningEntry();
        s.push();
        QVERIFY(s.entryLink(monday->id())->remoteID());

        ClockController midnights(s.f.model);
        // The day change is handled one second after the midnight it stands for, so the current
        // time and the boundary passed in differ.
        s.clock.set(s.at(11, 0).addSecs(1));
        midnights.handleDayChange(s.at(11, 0), std::nullopt, 1.0);
        const auto tuesday = s.f.model.caches().runningEntry();
        // Carrying the timer over makes a new running entry. The next check proves that the run
        // can be followed back to Monday's part before Harvest is involved.
        QVERIFY(tuesday && tuesday != monday);
        QCOMPARE(firstPartOfRun(s.context(), tuesday, QDateTime()), monday);
        s.clock.set(s.at(11, 0).addSecs(pushedAfterSeconds));
        s.harvest.now = AppClock::now();
        s.push();
        // The pull brings Harvest's view of the new part back into the store, so the question
        // below is asked on the data as it stands after a full round trip.
        s.pullDays();
        s.clock.set(s.at(11, 0, 30));
        // Being seen at 00:30 and then leaving fixes the last moment the user was known to be with
        // the run, before the clock jumps to Wednesday.
        s.f.model.noteUserAtWork(AppClock::now());
        s.f.model.noteLeavingProfile();
        s.clock.set(s.at(12, 8));
        s.f.model.checkOvernightTimer();
        const auto question = s.f.model.pending().idle;
        QVERIFY(question);
        // From Tuesday 00:30 to Wednesday 08:00 the question covers 31 and a half hours. A start
        // anywhere else would mean the run was judged by something other than when the user was
        // last seen.
        QVERIFY2(question->idleStart == s.at(11, 0, 30),
                 qPrintable(QStringLiteral("asked from %1; the user was seen with the run until 00:30")
                                .arg(question->idleStart.toLocalTime().toString(Qt::ISODate))));
    }

    void runningStateChangesReachHarvest()
    {
        HarvestPushScene s;
        qint64 stoppedID = 0;
        qint64 runningID = 0;
        // The end time decides the starting state: the first entry has one and is stopped, the
        // second has none and is running. Both are then turned the other way round.
        const auto restarted = s.syncedEntry("9:00am", QStringLiteral("10:00am"), "Plan", &stoppedID);
        const auto stopped = s.syncedEntry("1:00pm", std::nullopt, "Review", &runningID);
        QVERIFY(stopped->isRunning());
        // A timer started here on a stopped Harvest entry, and a running one stopped here.
        restarted->setInterval(s.at(10, 9), std::nullopt);
        stopped->setInterval(*stopped->startedAt(), s.at(10, 13, 45));
        QVERIFY(s.f.model.save());
        // Harvest starts a created timer at its own clock.
        s.harvest.now = s.at(10, 9);

        s.push();

        // A stopped entry that runs again is deleted in Harvest and created anew, while a running
        // one that stops is updated in place with its end time.
        QCOMPARE(s.harvest.requestsMatching("DELETE", "/v2/time_entries/" + QString::number(stoppedID)).size(), 1);
        QCOMPARE(s.harvest.requestsMatching("POST", "/v2/time_entries").size(), 1);
        const auto patches = s.harvest.requestsMatching("PATCH", "/v2/time_entries/" + QString::number(runningID));
        QCOMPARE(patches.size(), 1);
        QCOMPARE(s.bodyOf(patches.front()).value("ended_time").toString(), QStringLiteral("1:45pm"));
        QVERIFY(!s.harvest.entryWithID(runningID)->value("is_running").toBool());
        QVERIFY(!s.harvest.entryWithID(stoppedID));
        // Two at the start, less the deleted one, plus the recreated one.
        QCOMPARE(s.harvest.entries().size(), 2);
        // The link has to point at the new remote entry; keeping the old id would aim the next
        // update at an entry that is gone.
        const qint64 recreated = *s.entryLink(restarted->id())->remoteID();
        QVERIFY(recreated != stoppedID);
        QVERIFY(s.harvest.entryWithID(recreated)->value("is_running").toBool());
        QVERIFY(restarted->isRunning());
        // Joined into one string so that a failing run prints the differences themselves.
        QCOMPARE(s.differences().join("; "), QString());
    }

    void deletions_data()
    {
        QTest::addColumn<QString>("remote");
        // What the push sends after the local deletion: "GET list" is the lookup by reference,
        // "GET" the read by id. The list ends at the request that settles the matter, so without a
        // DELETE the remote entry was absent or had to be left alone.
        QTest::addColumn<QStringList>("requests");
        // "clean", "dirty", "gone", "other user", "restored" (the entry back as Harvest holds it)
        QTest::addColumn<QString>("linkAfter");
        QTest::addColumn<bool>("keptInHarvest");
        QTest::newRow("never pushed") << "none" << QStringList{"GET list"} << "clean" << false;
        QTest::newRow("adopted then deleted")
            << "lost answer" << QStringList{"GET list", "GET", "DELETE"} << "clean" << false;
        QTest::newRow("404 on GET") << "gone" << QStringList{"GET"} << "clean" << false;
        // The fake answers 404 once without removing anything, so the entry is still there. For
        // the push a 404 means the deletion has nothing left to do.
        QTest::newRow("404 on DELETE") << "404 delete" << QStringList{"GET", "DELETE"} << "clean" << true;
        QTest::newRow("other user") << "other user" << QStringList{"GET"} << "other user" << true;
        // The entry has no times in Harvest any more, so it is not deleted there; its link goes
        // and it is kept locally as a duration entry instead.
        QTest::newRow("hours only") << "hours only" << QStringList{"GET"} << "gone" << true;
        QTest::newRow("approved") << "approved" << QStringList{"GET"} << "restored" << true;
        // A server error settles nothing, so the link stays dirty for another try.
        QTest::newRow("500 on DELETE") << "500 delete" << QStringList{"GET", "DELETE"} << "dirty" << true;
    }
    void deletions()
    {
        QFETCH(QString, remote);
        QFETCH(QStringList, requests);
        QFETCH(QString, linkAfter);
        QFETCH(bool, keptInHarvest);
        HarvestPushScene s;
        std::shared_ptr<StoredEntry> entry;
        qint64 remoteID = 0;
        // These two cases start without a remote id on the link, the others with a linked entry.
        // In "none" `remoteID` stays 0, which matches no entry in the fake.
        if (remote == "none" || remote == "lost answer") {
            entry = s.addEntry(9, 0, 10, 0);
            if (remote == "lost answer") {
                s.loseNextCreateAnswer();
                QVERIFY_THROWS_EXCEPTION(AppError, s.push());
                remoteID = s.applyLostCreate();
            }
        } else {
            entry = s.syncedEntry("9:00am", QStringLiteral("10:00am"), "Plan", &remoteID);
        }
        if (remote == "gone")
            s.harvest.deleteEntry(remoteID);
        if (remote == "404 delete")
            s.harvest.failNext("DELETE", "/v2/time_entries/*", FakeHarvestServer::notFound());
        if (remote == "500 delete")
            s.harvest.failNext("DELETE", "/v2/time_entries/*", FakeHarvestServer::serverError());
        if (remote == "other user") {
            const FakeHarvestServer::User other{7002, "Grace", "Hopper", "grace@example.com", std::nullopt};
            s.harvest.otherUsers << other;
            s.harvest.moveEntryToUser(remoteID, other);
        }
        if (remote == "hours only")
            s.harvest.editEntry(remoteID, {{"started_time", QJsonValue::Null}, {"ended_time", QJsonValue::Null}});
        if (remote == "approved")
            s.harvest.approveEntry(remoteID);
        // Taken before the deletion, because afterwards the link and a restored entry can be found
        // only through this id.
        const QUuid localID = entry->id();
        QVERIFY(s.f.model.deleteEntry(entry));
        // Leaves out the requests of the lost create, which ran before the deletion.
        const qsizetype before = s.harvest.requests().size();

        const std::optional<AppError> failure = pushError<AppError>(s);

        QStringList sent;
        // Among the requests expected here only the lookup has a query, so the question mark tells
        // it from a read by id.
        for (const QString &line : s.requestLog(before))
            sent << (line.contains("?") ? QStringLiteral("GET list") : line.section(' ', 0, 0));
        QCOMPARE(sent, requests);
        const auto link = s.entryLink(localID);
        if (linkAfter == "gone") {
            QVERIFY(!link);
        } else if (linkAfter == "other user") {
            QVERIFY(!link->isDirty() && !link->isDeletionPending() && link->isRemoteLocked());
            QCOMPARE(link->remoteLockReason(), std::optional(HarvestSyncProvider::otherUserReason()));
        } else if (linkAfter == "restored") {
            QVERIFY(!link->isDirty() && !link->isDeletionPending() && link->isRemoteLocked());
            QCOMPARE(link->remoteLockReason(), std::optional<QString>("Item Approved and Locked for this Time Period"));
            // A deletion Harvest refuses is undone: exactly one entry exists again, under the same
            // local id.
            QCOMPARE(s.context().fetchCount<StoredEntry>(FetchDescriptor(field("id") == localID)), qint64(1));
            QCOMPARE(s.differences(), QStringList());
        } else {
            QCOMPARE(link->isDirty(), linkAfter == "dirty");
            // The link remains with its deletion mark whether the push settled the deletion or
            // not; the dirty flag alone tells the two apart.
            QVERIFY(link->isDeletionPending());
        }
        QCOMPARE(s.harvest.entryWithID(remoteID).has_value(), keptInHarvest);
        // Locked, foreign, vanished and hours-only entries are outcomes the push handles by
        // itself, so just the server error surfaces.
        QCOMPARE(failure.has_value(), remote == "500 delete");
        if (remote == "hours only")
            QCOMPARE(s.context().fetchCount<StoredHarvestDurationEntry>(), 1);
        QVERIFY(!s.context().hasChanges());
    }

    void oneEntrysRefusalLetsTheOthersGo()
    {
        HarvestPushScene s;
        const auto refused = s.addEntry(9, 0, 10, 0, QStringLiteral("first"));
        const auto next = s.addEntry(11, 0, 12, 0, QStringLiteral("second"));
        // Meant for one request, so the first create is refused and the second goes through.
        s.harvest.failNext("POST", "/v2/time_entries", FakeHarvestServer::unprocessable("Nope"));

        // The push has to go on past a 422 and report it at the end; stopping at once would leave
        // Harvest empty.
        const auto error = pushError<HarvestAPIError>(s);

        QVERIFY(error);
        QCOMPARE(error->status(), 422);
        QCOMPARE(s.harvest.entries().size(), 1);
        // Which one went first is the store's order; exactly one stays dirty.
        QCOMPARE(int(s.entryLink(refused->id())->isDirty()) + int(s.entryLink(next->id())->isDirty()), 1);
    }

    // Entries Harvest cannot take are each named, up to three; past that the rest are counted. The
    // log names every one.
    void everyRefusedEntryIsTold_data()
    {
        QTest::addColumn<int>("refused");
        QTest::addColumn<int>("named");
        QTest::newRow("two") << 2 << 2;
        // Naming three of four would leave a remainder of one, so the fourth is named as well and
        // nothing is counted.
        QTest::newRow("four, one more named rather than counted") << 4 << 4;
        // Three are named and the other three counted.
        QTest::newRow("six") << 6 << 3;
    }
    void everyRefusedEntryIsTold()
    {
        QFETCH(int, refused);
        QFETCH(int, named);
        HarvestPushScene s;
        QList<std::pair<QUuid, QString>> entries;
        for (int i = 0; i < refused; ++i) {
            // Starts two hours apart, from 8:00 up to 18:00 for the sixth entry, give each one a
            // time range of its own by which it can be found in the message.
            const int hour = 8 + 2 * i;
            const auto entry = s.addEntry(hour, 0, hour, 30);
            QVERIFY(entry);
            entries.append({entry->id(), timeRangeText(*entry->startedAt(), entry->endedAt())});
        }
        // The last argument repeats the answer, so every create is refused.
        s.harvest.failNext("POST", QStringLiteral("/v2/time_entries"),
                           FakeHarvestServer::unprocessable(QStringLiteral("Project is archived")), refused);

        const auto failure = s.pushFailure();
        QVERIFY(failure);
        const QString told = failure->localizedDescription();
        int namedInText = 0;
        for (const auto &[id, time] : entries) {
            namedInText += told.contains(time) ? 1 : 0;
            QVERIFY(failure->logDescription().contains(uuidUpper(id)));
        }
        QCOMPARE(namedInText, named);
        // With two or four entries this is the text for 0 more and must not appear; with six it is
        // the text for 3 more and must.
        const QString more =
            localizedText(QStringLiteral("sync.harvest.error.more_refused"), {QString::number(refused - named)});
        QCOMPARE(told.contains(more), named < refused);
        QVERIFY(s.harvest.entries().isEmpty());
    }

    void aTransportErrorStopsThePush()
    {
        HarvestPushScene s;
        // Five entries from 8:00 to 12:30, enough to have some left after the failing one.
        for (int hour = 8; hour < 13; ++hour)
            QVERIFY(s.addEntry(hour, 0, hour, 30));
        // The second create's answer never comes.
        s.api.setTimeout(std::chrono::milliseconds(300));
        // The hang is armed as the second POST arrives, in time to apply to that same request. The
        // method is tested before the counter moves, so the lookups in between do not count.
        s.harvest.onArrival = [&, posts = 0](const FakeHarvestServer::Request &request) mutable {
            if (request.method == "POST" && ++posts == 2)
                s.harvest.failNext("POST", "/v2/time_entries", FakeHttpServer::Reply::hang());
        };
        QVERIFY_THROWS_EXCEPTION(AppError, s.push());
        // Unlike a refusal, a missing answer would probably meet the next entry too, so the push
        // gives up instead of waiting out a timeout for each.
        s.harvest.onArrival = nullptr;
        // The first create went through; links three to five were not tried.
        QCOMPARE(s.harvest.requestsMatching("POST", "/v2/time_entries").size(), 2);
        QCOMPARE(s.harvest.entries().size(), 1);
        // Restricted to entry links, since project and task links share the table. Five less the
        // one that went through leaves four, the one without an answer among them.
        const auto dirty = s.context().fetchCount<StoredHarvestRecordLink>(
            FetchDescriptor(field("isDirty") == true && field("kindRaw") == QStringLiteral("entry")));
        QCOMPARE(dirty, qint64(4));
    }

    void nothingIsSentOutsideTimestampsMode()
    {
        HarvestPushScene s;
        const auto entry = s.addEntry(9, 0, 10, 0);
        // Switched after the entry was added, so a dirty link is waiting and the push has a reason
        // to send something. Not even the lookup may go out.
        s.state()->setTimeTrackingMode(HarvestTimeTrackingMode::duration);
        s.f.commit();
        s.push();
        QVERIFY(s.harvest.requests().isEmpty());
        QVERIFY(s.entryLink(entry->id())->isDirty());
    }

    void keptBackEntriesStayDirty()
    {
        HarvestPushScene s;
        const auto kept = s.addEntry(9, 0, 10, 0);
        const auto sent = s.addEntry(11, 0, 12, 0);
        // The excluded entry is skipped without being marked as done, so a later push without the
        // exclusion can still send it.
        s.push({kept->id()});
        QVERIFY(s.entryLink(kept->id())->isDirty());
        QVERIFY(!s.entryLink(sent->id())->isDirty());
        QCOMPARE(s.harvest.entries().size(), 1);
    }

    void catalogueLinksAndMissingEntries()
    {
        HarvestPushScene s;
        auto projectLink =
            s.context()
                .fetch<StoredHarvestRecordLink>(FetchDescriptor(
                    field("id")
                    == StoredHarvestRecordLink::makeID(s.profile(), HarvestRecordKind::project, s.project->id())))
                .front();
        // A dirty link of another kind must neither be sent nor cleared by a push of entries.
        projectLink->setIsDirty(true);
        // A link with a remote id whose local entry does not exist and which has no deletion mark.
        auto orphan = s.link(HarvestRecordKind::entry, QUuid::createUuid(), 77);
        orphan->setIsDirty(true);
        s.f.commit();

        s.push();

        QVERIFY(s.harvest.requests().isEmpty());
        QVERIFY(projectLink->isDirty());
        // A missing local entry is not taken for a deletion, as that would remove remote entry 77
        // without the user having asked. The link is locked with a reason and cleared, so it is
        // not tried again on every push.
        QVERIFY(!orphan->isDirty() && !orphan->isDeletionPending() && orphan->isRemoteLocked());
        QCOMPARE(orphan->remoteLockReason(), std::optional(localizedText("sync.harvest.lock.missing_mapping")));
        QVERIFY(!s.context().hasChanges());
    }

    void durationOnlyEntries_data()
    {
        QTest::addColumn<bool>("linked");
        QTest::newRow("never pushed: link removed") << false;
        QTest::newRow("pushed before: fails, stays dirty") << true;
    }
    void durationOnlyEntries()
    {
        QFETCH(bool, linked);
        HarvestPushScene s;
        // One hour without a start time, which timestamps mode cannot express. It is inserted
        // directly and not through the model, so its link has to be made and marked dirty by hand.
        auto entry = StoredEntry::initDuration(QUuid::createUuid(), "2025-03-10", 3600);
        entry->setProject(s.project);
        entry->setTask(s.task);
        s.context().insert(entry);
        auto link = s.link(HarvestRecordKind::entry, entry->id(), linked ? std::optional<qint64>(88) : std::nullopt);
        link->setIsDirty(true);
        s.f.commit();

        const auto error = pushError<HarvestSyncError>(s);

        QVERIFY(s.harvest.requests().isEmpty());
        // Without a remote id Harvest knows nothing of the entry, so the link can go quietly. With
        // id 88 a remote entry exists that would fall out of step, so the push reports the error
        // and keeps the link dirty.
        if (!linked) {
            QVERIFY(!error);
            QVERIFY(!s.entryLink(entry->id()));
            return;
        }
        QVERIFY(error);
        QCOMPARE(error->errorCase(), HarvestSyncError::Case::timestampEntryNeedsStart);
        QVERIFY(s.entryLink(entry->id())->isDirty());
    }

    void damagedPendingChangesSendTheWholeEntry()
    {
        HarvestPushScene s;
        qint64 remoteID = 0;
        const auto entry = s.syncedEntry("9:00am", QStringLiteral("10:00am"), "Plan", &remoteID);
        entry->setNotes(QStringLiteral("Plan again"));
        QVERIFY(s.f.model.save());
        // Comes after the save, so that the damaged bytes are what the push reads and not the
        // record of the notes edit.
        s.entryLink(entry->id())->setPendingChangesData(QByteArray("{not json"));
        s.f.commit();
        // Has to exist before the push to catch the line checked below.
        LogCapture log;

        s.push();

        QVERIFY(log.contains("do not read, sending the whole entry"));
        QStringList sent = s.bodyOf(s.harvest.requestsMatching("PATCH", "/v2/time_entries/*").front()).keys();
        sent.sort();
        // When the record of changes cannot be read, every editable field is sent rather than
        // none, so the edit is not lost. These are the keys of a create without
        // `external_reference`.
        QCOMPARE(sent, QStringList({"ended_time", "notes", "project_id", "spent_date", "started_time", "task_id"}));
        QVERIFY(!s.entryLink(entry->id())->isDirty());
        QCOMPARE(s.differences(), QStringList());
    }

    void aFailedReadOfTheLinksFailsThePush()
    {
        HarvestPushScene s;
        QVERIFY(s.addEntry(9, 0, 10, 0));
        dropTable(s, "StoredHarvestRecordLink");
        // A failed read must not pass for an empty list of links, or the push would report success
        // with an entry still waiting.
        QVERIFY_THROWS_EXCEPTION(AppError, s.push());
        QVERIFY(s.harvest.requests().isEmpty());
    }

    void aFailedReadOfAnEntryStopsThePush()
    {
        HarvestPushScene s;
        const auto entry = s.addEntry(9, 0, 10, 0);
        dropTable(s, "StoredEntry");
        QVERIFY_THROWS_EXCEPTION(AppError, s.push());
        QVERIFY(s.harvest.requests().isEmpty());
        const auto link = s.entryLink(entry->id());
        // With the entries unreadable, the push must not conclude that this one is missing: that
        // would lock the link and clear it, as happens to a link whose entry really is gone.
        QVERIFY(link->isDirty() && !link->isRemoteLocked());
    }

    void aPushBuildsOneCatalogueIndex()
    {
        // Fetches made by a push of this many new entries in a scene of its own. The comparison
        // runs before the count is taken, so fetches it makes are included.
        const auto fetchesOfPush = [](int entries) {
            HarvestPushScene s;
            for (int i = 0; i < entries; ++i)
                s.addEntry(8 + i, 0, 8 + i, 30);
            const quint64 before = s.context().fetchesMade();
            s.push();
            // QCOMPARE returns without a value on failure, which a lambda returning a number does
            // not allow, so it sits in a lambda of its own.
            [&] { QCOMPARE(s.differences(), QStringList()); }();
            return s.context().fetchesMade() - before;
        };
        // The cost of building one index over the same linked catalogue, as the measure for the
        // checks below.
        const auto fetchesOfIndex = [] {
            HarvestPushScene s;
            const quint64 before = s.context().fetchesMade();
            HarvestCatalogueIndex index(s.context(), s.profile());
            return s.context().fetchesMade() - before;
        }();
        const quint64 two = fetchesOfPush(2);
        const quint64 six = fetchesOfPush(6);
        // Every entry costs the same lookups; what every push costs once includes the index.
        const quint64 perEntry = (six - two) / 4;
        QCOMPARE(six, two + 4 * perEntry);
        // Taking the entries' share away leaves what a push costs once, 30 - 2 * 5 = 20 in that
        // example, and this must be enough to hold one index.
        QVERIFY2(two - 2 * perEntry >= fetchesOfIndex,
                 qPrintable(QStringLiteral("%1 per entry, %2 in all for two").arg(perEntry).arg(two)));
        // Bounds what a single entry may add; a rise here means that work meant to be done once
        // per push has moved into the loop over the entries.
        QVERIFY(perEntry < fetchesOfIndex + 10);
    }
};

// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
TICKWELL_TEST(HarvestPushTest)
#include "HarvestPushTest.moc"
