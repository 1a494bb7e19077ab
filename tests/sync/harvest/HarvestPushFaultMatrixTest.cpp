/*
 * Drives the Harvest push and day pull against a fake server in this process and checks that the
 * local store and the server agree afterwards. For the kill tests the parent prepares a store in a
 * temporary folder, closes it, and starts this same executable again with the name of a child
 * class; folder and server address travel in two environment variables. The server stays in the
 * parent, so its record of requests outlives a killed child, and the parent then opens the store
 * again to see what was saved. The other tests run in one process on a scene that holds both model
 * and server. Faults are set up, or hooked into the arrival of a request, before the push or pull
 * they are meant to hit.
 */
#include "FakeHarvestServer.h"
#include "FakeKeychain.h"
#include "HarvestFileScene.h"
#include "HarvestPushScene.h"
#include "TestRegistry.h"
#include "model/HarvestConfig.h"
#include "model/StoredHarvestDurationEntry.h"
#include "model/StoredHarvestPendingDay.h"
#include "model/StoredRecoverableEntry.h"
#include "net/NetworkError.h"
#include "net/TaskCancellation.h"
#include "sync/harvest/HarvestCatalogueIndex.h"
#include "sync/harvest/HarvestEntryFailure.h"
#include "time/DateFormatter.h"
#include "time/DayKey.h"
#include "time/TimeTexts.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace {

// The parent sets both variables before it starts a child. Without the folder the child slots
// skip, so running these classes directly opens no store.
const char *const dataVariable = "TICKWELL_HARVEST_PUSH_CHILD_DATA";
const char *const baseVariable = "TICKWELL_HARVEST_PUSH_CHILD_BASE";

// A copy by value of a link's sync fields. The link itself is a live object that a push changes in
// place, so only a copy taken earlier can show whether anything moved since.
struct LinkState {
    std::optional<qint64> remoteID;
    bool dirty = false;
    bool deletionPending = false;
    std::optional<QByteArray> pending;
    bool locked = false;
    bool operator==(const LinkState &) const = default;
    static LinkState of(const StoredHarvestRecordLink &link)
    {
        // The values fill the members by position. Three of them are bools, so a changed member
        // order would still compile and silently swap their meaning.
        return {link.remoteID(), link.isDirty(), link.isDeletionPending(), link.pendingChangesData(),
                link.isRemoteLocked()};
    }
};

// Two entries in step with Harvest, the first approved there since, before any pull showed it.
struct ApprovedBesideAnother {
    // The member order matters: the entries below are made through this scene and write their
    // remote ids through pointers. Were the ids declared after the entries, their own initializers
    // would set them back to 0.
    HarvestPushScene s;
    qint64 approvedID = 0;
    qint64 otherID = 0;
    std::shared_ptr<StoredEntry> approved = s.syncedEntry("9:00am", QStringLiteral("10:00am"), "Plan", &approvedID);
    std::shared_ptr<StoredEntry> other = s.syncedEntry("11:00am", QStringLiteral("12:00pm"), "Build", &otherID);

    ApprovedBesideAnother()
    {
        // The server's clock moves on a minute first, so the approval comes at a later server time
        // than the syncs done by the member initializers.
        s.harvest.now = s.harvest.now.addSecs(60);
        s.harvest.approveEntry(approvedID);
    }
};

} // namespace

// Runs in a child process only: pushes the dirty entries of the store in the folder it is given.
class HarvestPushChild : public QObject
{
    Q_OBJECT

private slots:
    void pushOnce()
    {
        const QString folder = qEnvironmentVariable(dataVariable);
        if (folder.isEmpty())
            QSKIP("runs only as the child of HarvestPushFaultMatrixTest");
        FileHarvestScene s(folder);
        // The requests go to the server in the parent process, which is how the parent sees them
        // arrive and can kill this process at a chosen one.
        s.api.setBaseURL(QUrl(qEnvironmentVariable(baseVariable)));
        s.api.setUserAgent(QStringLiteral("Tickwell tests"));
        s.f.model.setSync(&s.owner);
        const auto kept = s.owner.current();
        // The cast is unchecked, so the owner's current provider has to be a HarvestSyncProvider
        // here.
        auto &provider = static_cast<HarvestSyncProvider &>(*kept);
        // This second server only lends its default token and receives no requests. The parent
        // leaves the token of its own server at the default too, so the two agree.
        FakeHarvestServer defaults;
        awaitTask(
            provider.pushLocalEntries(s.api, provider.syncState(), defaults.token, s.f.model.activeProfileID(), {}));
        std::printf("pushed\n");
        std::fflush(stdout);
    }
};
// Indented so the build does not make it a test of its own.
// clang-format off
  TICKWELL_TEST(HarvestPushChild)
// clang-format on

// Runs in a child process only: one whole pass over the store in the folder it is given, then
// prints what the pass showed the user.
class HarvestPassChild : public QObject
{
    Q_OBJECT

private slots:
    void passOnce()
    {
        const QString folder = qEnvironmentVariable(dataVariable);
        if (folder.isEmpty())
            QSKIP("runs only as the child of HarvestPushFaultMatrixTest");
        FileHarvestScene s(folder);
        // One pass gives at most one text of interest; value(0) yields an empty string should the
        // list be empty, where an index would be out of range.
        const QString shown = s.passes(QUrl(qEnvironmentVariable(baseVariable)), FakeHarvestServer().token, 1).value(0);
        std::printf("shown: %s\n", qPrintable(shown));
        // Text still in the stdio buffer is lost when a process is killed. The parent counts a
        // lock text in this output as one telling, so the line has to leave at once.
        std::fflush(stdout);
    }
};
// clang-format off
  TICKWELL_TEST(HarvestPassChild)
// clang-format on

// The push and the day pull under the faults a desktop meets: a killed process, locks and
// deletions in Harvest, profile switches mid-request, daylight-saving nights.
class HarvestPushFaultMatrixTest : public QObject
{
    Q_OBJECT

private slots:
    // The first child dies while its create is being served, so the server holds the entry but the
    // local link never learns its id. The second child has to find that entry and take over its id
    // instead of sending another create.
    void aKilledCreateIsAdoptedByTheNextRun()
    {
        QTemporaryDir folder;
        FakeHarvestServer harvest;
        harvest.addAssignment(10, QStringLiteral("Website"), 20, QStringLiteral("Design"));
        QUuid entryID;
        {
            // The block closes the scene, and with it this process's use of the store, before a
            // child opens the same folder. Only the entry's id is carried out.
            FileHarvestScene s(folder.path());
            auto project = s.f.project(QStringLiteral("Website"));
            auto task = s.f.task(QStringLiteral("Design"), project);
            // The ids 10 and 20 are those of the assignment given to the server above, so the
            // entry's project and task already have their counterparts there.
            for (const auto &[kind, id, remote] : {std::tuple{HarvestRecordKind::project, project->id(), 10},
                                                   std::tuple{HarvestRecordKind::task, task->id(), 20}})
                s.f.context().insert(StoredHarvestRecordLink::init(s.f.model.activeProfileID(), kind, id, remote,
                                                                   std::nullopt, false, true));
            auto state = StoredHarvestSyncState::init(s.f.model.activeProfileID(), harvest.accountID,
                                                      harvest.accountName, harvest.me.id, harvest.me.name());
            state->setTimeTrackingMode(HarvestTimeTrackingMode::timestamps);
            // The same zone is handed to differencesFrom at the end; with another one the clock
            // times compared there would not match.
            state->setUserTimeZoneIdentifier(QStringLiteral("Europe/Berlin"));
            s.f.context().insert(state);
            s.f.commit();
            // Attached once the links and the state are committed, but before the entry is added,
            // so that the entry is made with sync in place.
            s.f.model.setSync(&s.owner);
            QVERIFY(s.f.model.addEntry(project, task, QStringLiteral("Killed"), HarvestProviderScene::at(10, 0),
                                       HarvestProviderScene::at(10, 9), HarvestProviderScene::at(10, 10), false));
            entryID = s.f.context().fetch<StoredEntry>().front()->id();
        }

        // Starts this executable as the push child and waits up to a minute. The wait keeps
        // processing events in this process, so the arrival handler and its kill can run during
        // it.
        const auto runChild = [&](bool killAtCreate) {
            QProcess child;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QString::fromLatin1(dataVariable), folder.path());
            environment.insert(QString::fromLatin1(baseVariable), harvest.baseURL().toString());
            child.setProcessEnvironment(environment);
            harvest.onArrival = [&](const FakeHarvestServer::Request &request) {
                // Killed as Harvest applies the create, before its answer is read.
                if (killAtCreate && request.method == "POST")
                    child.kill();
            };
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("HarvestPushChild")});
            // A child that never started also counts as a crash. In the first run the entry count
            // checked afterwards tells the two apart, since no create would have reached the
            // server.
            if (!child.waitForStarted())
                return QProcess::CrashExit;
            if (!QTest::qWaitFor([&] { return child.state() == QProcess::NotRunning; }, 60000))
                child.kill();
            harvest.onArrival = nullptr;
            return child.exitStatus();
        };

        // Qt reports a killed process as CrashExit. A child that finished its push without sending
        // a POST would end normally and fail here.
        QCOMPARE(runChild(true), QProcess::CrashExit);
        QCOMPARE(harvest.entries().size(), 1);
        QCOMPARE(runChild(false), QProcess::NormalExit);

        QCOMPARE(harvest.entries().size(), 1);
        // The server's record spans both children, so this shows that the second run sent no
        // create of its own, which the entry count alone would not prove.
        QCOMPARE(harvest.requestsMatching("POST", "/v2/time_entries").size(), 1);
        FileHarvestScene s(folder.path());
        const auto links = s.f.context().fetch<StoredHarvestRecordLink>(
            FetchDescriptor(field("localID") == entryID && field("kindRaw") == QStringLiteral("entry")));
        QCOMPARE(links.size(), size_t(1));
        QCOMPARE(links.front()->remoteID(), std::optional(harvest.entries().front().value("id").toInteger()));
        QVERIFY(!links.front()->isDirty());
        QCOMPARE(harvest.differencesFrom(s.f.context(), s.f.model.activeProfileID(), QTimeZone("Europe/Berlin")),
                 QStringList());
    }

    // A pass that undoes a change of an entry Harvest locked, killed at each of its requests in turn:
    // the change's notice is saved with it, so wherever the kill falls the user is told exactly once,
    // by the killed pass (when it got to its end) or by the passes of the next launch.
    void anUndoneChangeIsToldOnceWhereverThePassIsKilled_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("edit replaced") << false;
        QTest::newRow("deletion undone") << true;
    }
    void anUndoneChangeIsToldOnceWhereverThePassIsKilled()
    {
        QFETCH(bool, deleted);
        const QString lockText = QStringLiteral("Item Approved and Locked for this Time Period");
        int requestsOfAWholePass = -1;
        // The number of requests is unknown, -1, until a first round has run without a kill. The
        // last round lies one past it: if a whole pass takes 5 requests, killAt 6 is never reached
        // by the child, which then ends normally.
        for (int killAt = 1; requestsOfAWholePass < 0 || killAt <= requestsOfAWholePass + 1; ++killAt) {
            // Store and server are made anew in every round, because a pass uses up the change it
            // undoes and a kill leaves them half way.
            QTemporaryDir folder;
            FakeHarvestServer harvest;
            harvest.addAssignment(10, QStringLiteral("Website"), 20, QStringLiteral("Design"));
            QUuid entryID;
            {
                FileHarvestScene s(folder.path());
                entryID = s.lockedAfterAChange(harvest, deleted);
            }
            const bool wholePass = requestsOfAWholePass < 0;
            QProcess child;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QString::fromLatin1(dataVariable), folder.path());
            environment.insert(QString::fromLatin1(baseVariable), harvest.baseURL().toString());
            child.setProcessEnvironment(environment);
            qsizetype arrived = 0;
            harvest.onArrival = [&](const FakeHarvestServer::Request &) {
                if (!wholePass && ++arrived == killAt)
                    child.kill();
            };
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("HarvestPassChild")});
            QVERIFY(child.waitForStarted());
            QVERIFY(QTest::qWaitFor([&] { return child.state() == QProcess::NotRunning; }, 120000));
            // The passes below send requests to the same server, and the handler would count those
            // as well: in the round one past the total, their first request would match killAt.
            harvest.onArrival = nullptr;
            const QByteArray output = child.readAllStandardOutput();
            if (wholePass) {
                // The first round counts the requests of a pass that is not killed.
                QCOMPARE(child.exitStatus(), QProcess::NormalExit);
                requestsOfAWholePass = int(harvest.requests().size());
                continue;
            }
            const bool killed = child.exitStatus() == QProcess::CrashExit;
            // Also checks the count itself: a pass that made fewer requests than the measured one
            // would escape its kill and end normally.
            QCOMPARE(killed, killAt <= requestsOfAWholePass);
            // The child's output gives 0 or 1, and each later pass that shows the lock text adds
            // 1. A child killed before it printed gives 0, so a later pass must supply the one
            // telling; a sum of 0 is a lost notice and 2 a repeated one.
            int told = output.contains(lockText.toUtf8()) ? 1 : 0;

            FileHarvestScene s(folder.path());
            const QStringList shown = s.passes(harvest.baseURL(), harvest.token, 3);
            for (const QString &error : shown)
                told += error.contains(lockText) ? 1 : 0;
            QVERIFY2(told == 1, qPrintable(QStringLiteral("killed at request %1 of %2: told %3 times; %4")
                                               .arg(killAt)
                                               .arg(requestsOfAWholePass)
                                               .arg(told)
                                               .arg(shown.join(QStringLiteral(" | ")))));
            // The last of the three passes must be silent, so the notice has to come in the first
            // two and no other error may linger.
            QCOMPARE(shown.last(), QString());
            // Holds for both rows: the replaced edit leaves the entry in place, and the undone
            // deletion brings it back once, under its old id.
            QCOMPARE(s.f.context().fetchCount<StoredEntry>(FetchDescriptor(field("id") == entryID)), qint64(1));
            QCOMPARE(harvest.differencesFrom(s.f.context(), s.f.model.activeProfileID(), QTimeZone("Europe/Berlin")),
                     QStringList());
        }
        // Keeps the loop from proving next to nothing: a pass of three requests or fewer would
        // leave hardly any points to kill it at.
        QVERIFY(requestsOfAWholePass > 3);
    }

    // The in-process counterpart of the killed create: here the pusher survives and sees a network
    // error, although the server has stored the entry.
    void aCreateWhoseAnswerIsLostReachesHarvestOnce()
    {
        HarvestPushScene s;
        const auto entry = s.addEntry(9, 0, 10, 0, QStringLiteral("Plan"));
        QVERIFY(entry);
        // Harvest stores the create, then the connection drops before its answer.
        s.harvest.dropAfterApplying("POST", QStringLiteral("/v2/time_entries"));

        try {
            s.push();
            QFAIL("the lost answer was not reported");
        } catch (const NetworkError &error) {
            QVERIFY(isOfflineError(error));
        }
        QCOMPARE(s.harvest.entries().size(), 1);
        // The link must stay dirty, since that is what makes the next push take up this entry
        // again and discover that Harvest already has it.
        QVERIFY(s.entryLink(entry->id())->isDirty());
        s.push();

        QCOMPARE(s.harvest.requestsMatching("POST", "/v2/time_entries").size(), 1);
        QCOMPARE(s.harvest.entries().size(), 1);
        const auto link = s.entryLink(entry->id());
        QCOMPARE(link->remoteID(), std::optional(s.harvest.entries().front().value("id").toInteger()));
        QVERIFY(!link->isDirty());
        QCOMPARE(s.differences(), QStringList());
    }

    // An entry edited here and approved in Harvest before a pull showed it: Harvest's version takes
    // its place, and the edit is kept for recovery, told once, and can come back as a new entry.
    void anApprovedEntrysEditIsKeptForRecovery()
    {
        ApprovedBesideAnother scene;
        // The names bind to the scene's members by position and refer to them without copying. A
        // member added to the struct has to be added to every such binding.
        auto &[s, approvedID, otherID, approved, other] = scene;
        // Edited before any pull showed the lock.
        approved->setNotes(QStringLiteral("Plan, reviewed"));
        approved->setInterval(s.at(10, 9), s.at(10, 11));
        other->setNotes(QStringLiteral("Build, done"));
        QVERIFY(s.f.model.save());

        const auto failure = s.pushFailure();
        QVERIFY(failure);
        QCOMPARE(failure->kind(), HarvestEntryFailure::Kind::editReplaced);
        // The message names the range of the lost edit, 9 to 11, although the entry itself is back
        // at 9 to 10 by then.
        QVERIFY(failure->localizedDescription().contains(timeRangeText(s.at(10, 9), s.at(10, 11))));
        // The lock has to be noticed before the edit is sent; a PATCH that Harvest refused would
        // be on record here too.
        QVERIFY(s.harvest.requestsMatching("PATCH", "/v2/time_entries/" + QString::number(approvedID)).isEmpty());
        // One entry's failure must not stop the others: it is reported after the push has also
        // dealt with the second entry.
        QCOMPARE(s.harvest.entryWithID(otherID)->value("notes").toString(), QStringLiteral("Build, done"));
        const auto link = s.entryLink(approved->id());
        QVERIFY(link->isRemoteLocked() && !link->isDirty());
        QCOMPARE(link->remoteLockReason(), std::optional<QString>("Item Approved and Locked for this Time Period"));
        QCOMPARE(approved->notes(), std::optional<QString>("Plan"));
        QCOMPARE(approved->endedAt(), std::optional(s.at(10, 10)));
        QCOMPARE(s.differences(), QStringList());
        // Told once: the next push has nothing left to say.
        s.push();

        // Brought back from the recovery window: a new entry with the edit, sent to Harvest as one.
        const auto archives = s.f.model.recoverableEntries(EntryRecoveryReason::remoteLockWithLocalChanges, 10);
        QCOMPARE(archives.size(), size_t(1));
        s.f.model.restoreRecoverableEntry(archives.front());
        QVERIFY(!s.f.model.pending().errorMessage);
        s.push();
        // The scene's two entries plus the restored one, which got its own id because the approved
        // entry is locked and must stay as it is.
        QCOMPARE(s.harvest.entries().size(), 3);
        const auto restored =
            s.context().fetch<StoredEntry>(FetchDescriptor(field("notes") == QStringLiteral("Plan, reviewed")));
        QCOMPARE(restored.size(), size_t(1));
        QVERIFY(restored.front()->id() != approved->id());
        QCOMPARE(restored.front()->endedAt(), std::optional(s.at(10, 11)));
        QCOMPARE(s.differences(), QStringList());
    }

    // An entry deleted here and approved in Harvest before a pull showed it: Harvest keeps it, so it
    // comes back here as Harvest holds it, under its own id, told once by its day, project and time;
    // the next push is clean and nothing is deleted in Harvest.
    void anApprovedEntryDeletedHereComesBack()
    {
        ApprovedBesideAnother scene;
        auto &[s, approvedID, otherID, approved, other] = scene;
        // Read before the deletion, because the entry that comes back is looked up by this id and
        // not through the old object.
        const QUuid approvedLocalID = approved->id();
        QVERIFY(s.f.model.deleteEntry(approved));
        other->setNotes(QStringLiteral("Build, done"));
        QVERIFY(s.f.model.save());

        const auto failure = s.pushFailure();
        QVERIFY(failure);
        QCOMPARE(failure->kind(), HarvestEntryFailure::Kind::deletionUndone);
        const QString told = failure->localizedDescription();
        // Date and times are built with the app's own formatters, and the parts are checked one by
        // one, so a change of format or of the wording between them does not break the test.
        for (const QString &part : {fullDateFormatter().format(*dateFromDayKey(QStringLiteral("2025-03-10"))),
                                    QStringLiteral("Website"), timeRangeText(s.at(10, 9), s.at(10, 10)),
                                    QStringLiteral("Item Approved and Locked for this Time Period")})
            QVERIFY2(told.contains(part), qPrintable(told + QStringLiteral(" lacks ") + part));
        QCOMPARE(s.harvest.entryWithID(otherID)->value("notes").toString(), QStringLiteral("Build, done"));
        const auto back = s.context().fetch<StoredEntry>(FetchDescriptor(field("id") == approvedLocalID));
        QCOMPARE(back.size(), size_t(1));
        QCOMPARE(back.front()->notes(), std::optional<QString>("Plan"));
        QCOMPARE(back.front()->endedAt(), std::optional(s.at(10, 10)));
        const auto link = s.entryLink(approvedLocalID);
        QVERIFY(link->isRemoteLocked() && !link->isDirty() && !link->isDeletionPending());
        QVERIFY(!s.p().canEdit({SyncRecordKind::entry, approvedLocalID}));
        QCOMPARE(s.differences(), QStringList());

        // Told once: the next push has nothing left to say, and Harvest lost nothing.
        s.push();
        // The server's record covers both pushes, so neither of them tried to delete an entry
        // there.
        QVERIFY(s.harvest.requestsMatching("DELETE", QStringLiteral("/v2/time_entries/*")).isEmpty());
        QCOMPARE(s.harvest.entries().size(), 2);
        QCOMPARE(s.differences(), QStringList());
    }

    // A locked entry's edit and another entry's refusal in one push: each is named, neither hides
    // the other, and the refused entry is tried again by the next push.
    void aLockedEditAndARefusalAreBothTold()
    {
        ApprovedBesideAnother scene;
        // Bound by position: the scene's second entry is called refused here, since its update is
        // the one the server turns down.
        auto &[s, approvedID, refusedID, approved, refused] = scene;
        approved->setNotes(QStringLiteral("Plan, reviewed"));
        refused->setNotes(QStringLiteral("Build, done"));
        QVERIFY(s.f.model.save());
        // Only the next PATCH of this entry fails, so the second push below can succeed with the
        // very same change.
        s.harvest.failNext("PATCH", "/v2/time_entries/" + QString::number(refusedID),
                           FakeHarvestServer::unprocessable(QStringLiteral("Project is archived")));

        const auto failure = s.pushFailure();
        // Without a failure the text is empty, and the checks below then fail with a message
        // instead of reading a missing value.
        const QString told = failure ? failure->localizedDescription() : QString();
        // Only the notes were edited this time, so the locked entry is named by its unchanged
        // range, 9 to 10.
        QVERIFY2(told.contains(timeRangeText(s.at(10, 9), s.at(10, 10))), qPrintable(told));
        QVERIFY2(told.contains(timeRangeText(s.at(10, 11), s.at(10, 12))), qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("Project is archived")), qPrintable(told));
        QVERIFY(s.entryLink(refused->id())->isDirty());

        s.push();
        QCOMPARE(s.harvest.entryWithID(refusedID)->value("notes").toString(), QStringLiteral("Build, done"));
        QCOMPARE(s.differences(), QStringList());
    }

    // An entry edited here and deleted in Harvest with no pull in between: the deletion wins, the
    // edit moves to the archive, and restoring it sends a new entry.
    void aRemotelyDeletedEditIsArchivedAndRestorable()
    {
        HarvestPushScene s;
        qint64 remoteID = 0;
        const auto entry = s.syncedEntry("9:00am", QStringLiteral("10:00am"), "Plan", &remoteID);
        entry->setNotes(QStringLiteral("Plan, mine"));
        QVERIFY(s.f.model.save());
        s.harvest.deleteEntry(remoteID);

        s.push();

        QVERIFY(entry->isDeleted());
        const auto archives = s.f.model.recoverableEntries(EntryRecoveryReason::remoteDeletionWithLocalChanges, 10);
        QCOMPARE(archives.size(), size_t(1));
        QCOMPARE(archives.front()->contents().notes, std::optional<QString>("Plan, mine"));
        const auto link = s.entryLink(entry->id());
        // The link outlives its entry, marked as a pending deletion. It is no longer dirty and
        // holds no pending changes, as the edit now lives in the archive.
        QVERIFY(!link->isDirty() && link->isDeletionPending() && !link->pendingChangesData());

        s.f.model.restoreRecoverableEntry(archives.front());
        s.push();

        // Harvest deleted the old entry, so the only one left is the restored one with the edited
        // notes.
        QCOMPARE(s.harvest.entries().size(), 1);
        QCOMPARE(s.harvest.entries().front().value("notes").toString(), QStringLiteral("Plan, mine"));
        QCOMPARE(s.context().fetchCount<StoredEntry>(), qint64(1));
        QCOMPARE(s.differences(), QStringList());
    }

    void aProfileSwitchMidRequestWritesNothing_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<int>("request");
        // Each number says how many requests the scenario makes, and each request gets a row, 11
        // in all. A number set too high fails at the check of atSwitch; one set too low would
        // leave the later requests without a row.
        const QList<std::pair<QString, int>> scenarios{
            {"create", 2}, {"update", 2}, {"recreate", 3}, {"deletion", 2}, {"day pull", 2}};
        for (const auto &[scenario, requests] : scenarios) {
            for (int request = 0; request < requests; ++request)
                QTest::addRow("%s, request %d", qPrintable(scenario), request + 1) << scenario << request;
        }
    }
    // Switches the profile while a chosen request is under way. After that the old link must not
    // change, no further request may go out, and nothing may land in the new profile.
    void aProfileSwitchMidRequestWritesNothing()
    {
        QFETCH(QString, scenario);
        QFETCH(int, request);
        HarvestPushScene s;
        // Marked as just done, because the rows pick requests by number and those of a
        // reconciliation would shift them.
        s.state()->setLastRecentReconciliationAt(AppClock::now());
        s.f.commit();
        std::shared_ptr<StoredEntry> entry;
        if (scenario == "create") {
            entry = s.addEntry(9, 0, 10, 0);
        } else {
            qint64 remoteID = 0;
            entry = s.syncedEntry("9:00am", QStringLiteral("10:00am"), "Plan", &remoteID);
            if (scenario == "update")
                entry->setNotes(QStringLiteral("Plan, changed"));
            // Taking the end away leads to three requests, where a change of notes takes two.
            if (scenario == "recreate")
                entry->setInterval(s.at(10, 9), std::nullopt);
            if (scenario == "deletion")
                QVERIFY(s.f.model.deleteEntry(entry));
            else
                QVERIFY(s.f.model.save());
            if (scenario == "day pull") {
                // Listed on its day no more: the verification asks for it by id.
                s.harvest.now = s.harvest.now.addSecs(60);
                s.harvest.editEntry(remoteID, {{"spent_date", "2025-02-01"}});
                s.p().queuePendingDay(QStringLiteral("2025-03-10"));
                s.f.commit();
            }
        }
        // Link and profile are read before the switch; afterwards the scene's profile and context
        // are those of the new profile.
        const auto link = s.entryLink(entry->id());
        const QUuid first = s.profile();
        std::optional<LinkState> atSwitch;
        // Requests are counted from 0. The link is copied at the switch and not before the push,
        // since earlier requests may rightly have changed it. The handler returns only when the
        // other profile is active, so the switch is complete before this request's answer is read.
        s.harvest.onArrival = [&, seen = 0](const FakeHarvestServer::Request &) mutable {
            if (seen++ != request)
                return;
            atSwitch = LinkState::of(*link);
            const StoreProfile other = s.f.model.createProfile(QStringLiteral("Other"));
            QVERIFY(QTest::qWaitFor([&] { return s.f.model.activeProfileID() == other.id; }));
        };

        // The two paths end differently on a switch: the day pull throws a cancellation, while the
        // push returns quietly.
        if (scenario == "day pull")
            QVERIFY_THROWS_EXCEPTION(CancellationError, s.pullDays());
        else
            s.push();
        s.harvest.onArrival = nullptr;

        QVERIFY(atSwitch);
        // With request 1 the switch falls on the second arrival, so exactly two requests may be on
        // record.
        QCOMPARE(s.harvest.requests().size(), request + 1);
        QVERIFY(LinkState::of(*link) == *atSwitch);
        QVERIFY(s.profile() != first);
        // The new profile starts out empty, so anything found in it would have been written by the
        // interrupted work. The last check covers changes not yet saved.
        QCOMPARE(s.context().fetchCount<StoredEntry>(), qint64(0));
        QCOMPARE(s.context().fetchCount<StoredHarvestRecordLink>(), qint64(0));
        QCOMPARE(s.context().fetchCount<StoredRecoverableEntry>(), qint64(0));
        QCOMPARE(s.context().fetchCount<StoredHarvestDurationEntry>(), qint64(0));
        QVERIFY(!s.context().hasChanges());
    }

    void daylightSavingAndMidnightRoundTrip_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        const QTimeZone berlin("Europe/Berlin");
        // Clocks in Berlin jump from 2:00 to 3:00 that night, so 1:30 to 3:30 lasts one hour,
        // 00:30 to 01:30 UTC. The next row starts at 22:00 UTC and ends at 00:00 UTC, on the
        // following day in both zones.
        QTest::newRow("over the spring-forward night") << QDateTime(QDate(2025, 3, 30), QTime(1, 30), berlin)
                                                       << QDateTime(QDate(2025, 3, 30), QTime(3, 30), berlin);
        QTest::newRow("across midnight") << QDateTime(QDate(2025, 3, 29), QTime(23, 0), berlin)
                                         << QDateTime(QDate(2025, 3, 30), QTime(1, 0), berlin);
    }
    void daylightSavingAndMidnightRoundTrip()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        HarvestPushScene s;
        // Noon of 31 March lies after both rows, so the entries are in the past.
        s.clock.set(QDateTime(QDate(2025, 3, 31), QTime(12, 0), Qt::UTC));
        QVERIFY(s.f.model.addEntry(s.project, s.task, QStringLiteral("Night"), start, start, end, false));
        const auto entry = s.context().fetch<StoredEntry>().front();
        QCOMPARE(entry->startedAt(), std::optional(start.toUTC()));

        s.push();

        // The push must leave the local times as they were; comparing in UTC shows a shift of an
        // hour that equal clock texts could hide.
        QCOMPARE(entry->startedAt(), std::optional(start.toUTC()));
        QCOMPARE(entry->endedAt(), std::optional(end.toUTC()));
        QCOMPARE(s.differences(), QStringList());
        // Read back by a day pull of its day.
        s.p().queuePendingDay(entry->spentDate());
        s.f.commit();
        s.harvest.now = s.harvest.now.addSecs(60);
        // The new note proves that the pull really took the entry over from Harvest. Without it,
        // unchanged times could also mean that the entry was never read.
        s.harvest.editEntry(*s.entryLink(entry->id())->remoteID(), {{"notes", "Night shift"}});
        s.pullDays();
        QCOMPARE(entry->notes(), std::optional<QString>("Night shift"));
        QCOMPARE(entry->startedAt(), std::optional(start.toUTC()));
        QCOMPARE(entry->endedAt(), std::optional(end.toUTC()));
    }
};

// Starts at the margin, unlike the two child classes above, so the build does make a test of this
// one.
TICKWELL_TEST(HarvestPushFaultMatrixTest)
#include "HarvestPushFaultMatrixTest.moc"
