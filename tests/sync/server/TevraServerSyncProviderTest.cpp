#include "FixedClock.h"
#include "LogCapture.h"
#include "ServerSyncScene.h"
#include "TestRegistry.h"
#include "model/EntryRecovery.h"
#include "model/StoredRecoverableEntry.h"
#include "model/StoredTevraReplacedChange.h"
#include "platform/LocalizedText.h"
#include "time/AppClock.h"
#include "time/TimeTexts.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// The program name goes first, as on a real command line, so an empty list still gives a valid
// one. The empty environment keeps the variables of the test machine out of the result.
LaunchEnvironment launchWith(const QStringList &arguments)
{
    return {QStringList{QStringLiteral("tickwell")} + arguments, QProcessEnvironment()};
}

// Built from the same localized text as the provider's status, so the expectations do not depend
// on the language in use.
QString connectedTo(const QString &name)
{
    return localizedText(QStringLiteral("sync.status.connected_to"), {name});
}

} // namespace

class TevraServerSyncProviderTest : public QObject
{
    Q_OBJECT

private slots:
    void reloadsFromConfiguration_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("usesServer");
        QTest::addColumn<bool>("paired");
        QTest::addColumn<bool>("expectPaired");
        QTest::addColumn<QString>("expectUser");
        QTest::addColumn<bool>("expectEditProjects");
        QTest::addColumn<QString>("expectStatus");
        const QString notConnected = localizedText(QStringLiteral("sync.status.not_connected"));
        // Only this row takes the right to edit projects from the stored configuration, where it
        // is false.
        QTest::newRow("paired: the stored identity")
            << QStringList() << true << true << true << "Stored User" << false << notConnected;
        // Without a pairing the stored refusal does not count and editing is allowed, although the
        // stored user name is still shown.
        QTest::newRow("not paired: every right")
            << QStringList() << true << false << false << "Stored User" << true << notConnected;
        QTest::newRow("server sync off") << QStringList() << false << true << false << "" << true << notConnected;
        QTest::newRow("in memory") << QStringList{"--in-memory-api"} << true << true << false << "" << true
                                   << notConnected;
        // The simulation replaces the stored values with its own: it reports itself as paired and
        // connected, yet sends nothing, as the check after start shows.
        QTest::newRow("read-only simulation") << QStringList{"--in-memory-api", "--simulate-readonly"} << true << true
                                              << true << "Test User" << false << connectedTo("Acme");
    }
    void reloadsFromConfiguration()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, usesServer);
        QFETCH(bool, paired);
        QFETCH(bool, expectPaired);
        WaitingServerSyncScene s(ServerSyncScene::patientTimeout, paired);
        const SyncConfig config{s.host.profileID};
        // The stored right is the opposite of what an unpaired provider reports, so the result
        // tells whether the configuration was used.
        config.setUserName(QStringLiteral("Stored User"));
        config.setCanEditClients(true);
        config.setCanEditProjects(false);
        // Both settings must be in place before the reload, which is when the provider works out
        // its state from them.
        s.host.launch = launchWith(arguments);
        s.host.usesServer = usesServer;

        s.provider->reloadFromConfig();
        QCOMPARE(s.provider->isPaired(), expectPaired);
        QTEST(s.provider->userName().value_or(QString()), "expectUser");
        QTEST(s.provider->canEditProjects(), "expectEditProjects");
        QTEST(s.provider->status(), "expectStatus");
        // No run starts where the profile has no usable connection.
        s.provider->start();
        // Only the first row is paired and has no arguments, so only there does start lead to an
        // identity request. For the others a short wait gives an unwanted request time to appear.
        if (expectPaired && arguments.isEmpty()) {
            QTRY_COMPARE_WITH_TIMEOUT(s.server.requestsTo("v1/me").size(), 1, ServerSyncScene::patientWaitMs);
        } else {
            QTest::qWait(20);
            QCOMPARE(s.server.http().requests().size(), 0);
        }
        s.provider->stop();
    }

    void settersNotifyOnlyOnRealChanges()
    {
        WaitingServerSyncScene s(ServerSyncScene::patientTimeout);
        // The spy is attached after the scene has set the provider up, so it counts only what the
        // two reloads emit: none for unchanged values, one for the new organisation name.
        QSignalSpy changes(s.provider.get(), &SyncProvider::stateChanged);
        s.provider->reloadFromConfig();
        QCOMPARE(changes.size(), 0);
        SyncConfig{s.host.profileID}.setOrgName(QStringLiteral("Org"));
        s.provider->reloadFromConfig();
        QCOMPARE(changes.size(), 1);
    }

    void successfulRunStatus_data()
    {
        QTest::addColumn<std::optional<QString>>("storedOrg");
        QTest::addColumn<QString>("status");
        // Each value is wrapped as an optional because QTest requires the type of a cell to match
        // the type of its column exactly. The empty one expects the fallback name.
        QTest::newRow("with an organisation") << std::optional<QString>("Acme Ltd") << connectedTo("Acme Ltd");
        QTest::newRow("without one") << std::optional<QString>() << connectedTo("Tickwell Sync");
    }
    void successfulRunStatus()
    {
        QFETCH(std::optional<QString>, storedOrg);
        // With the clock standing still, the time of the last sync can be compared for equality.
        FixedClock clock(QDateTime(QDate(2025, 3, 3), QTime(10, 0), Qt::UTC));
        WaitingServerSyncScene s(ServerSyncScene::patientTimeout);
        SyncConfig{s.host.profileID}.setOrgName(storedOrg);
        s.provider->reloadFromConfig();
        s.entry(QStringLiteral("one"));
        s.save();

        s.sync();
        QTEST(s.provider->status(), "status");
        QCOMPARE(s.provider->lastSyncedAt(), std::optional(AppClock::now()));
        QCOMPARE(s.provider->lastError(), std::nullopt);
        QVERIFY(!s.provider->isSyncing());
        // The host is asked to reload once for a run that succeeds; the failing and interrupted
        // runs further down expect 0.
        QCOMPARE(s.host.reloads, 1);
        QString why;
        QVERIFY2(s.converged(&why), qPrintable(why));
    }

    void failedRunKeepsTheConnection()
    {
        WaitingServerSyncScene s(ServerSyncScene::patientTimeout);
        s.entry(QStringLiteral("one"));
        s.save();
        // The scripted reply waits for the next push, so it has to be set before the run starts.
        s.server.scriptNext("v1/sync/push", FakeHttpServer::Reply::json(401, R"({"error":"expired"})"));

        s.sync();
        QCOMPARE(s.provider->status(), localizedText(QStringLiteral("sync.status.failed")));
        QVERIFY(s.provider->lastError()->contains(QStringLiteral("401")));
        QVERIFY(!s.provider->isSyncing());
        // After a refused push the host is not reloaded, no sync time is set, and the entry stays
        // marked as unsent so that a later run can push it. The token is kept too: a 401 does not
        // disconnect the profile.
        QCOMPARE(s.host.reloads, 0);
        QCOMPARE(s.provider->lastSyncedAt(), std::nullopt);
        QCOMPARE(SyncConfig{s.host.profileID}.token(), std::optional(s.server.token));
        QCOMPARE(FakeSyncServer::dirtyRows(s.context()).size(), 1);
    }

    void identityRefreshUpdatesNamesAndRights()
    {
        WaitingServerSyncScene s(ServerSyncScene::patientTimeout);
        s.server.orgName = QStringLiteral("New Org");
        s.server.editProjects = false;
        // The second argument asks for the identity refresh. The new name and the withdrawn right
        // come from the server, and the name is also written to the configuration.
        s.sync(true, true);
        QCOMPARE(s.provider->orgName(), std::optional<QString>("New Org"));
        QVERIFY(!s.provider->canEditProjects());
        QVERIFY(s.provider->canEditTasks());
        QCOMPARE(SyncConfig{s.host.profileID}.orgName(), std::optional<QString>("New Org"));
        QCOMPARE(s.provider->status(), connectedTo("New Org"));
    }

    void failedIdentityRefreshIsOnlyLogged()
    {
        WaitingServerSyncScene s(ServerSyncScene::patientTimeout);
        SyncConfig{s.host.profileID}.setOrgName(QStringLiteral("Cached Org"));
        s.provider->reloadFromConfig();
        // Only the identity request fails. The run carries on with the cached name and ends as a
        // success, so the log is the one place where the failure shows.
        s.server.scriptNext("v1/me", FakeHttpServer::Reply::json(500, "{}"));
        LogCapture log;
        s.sync(true, true);
        QVERIFY(log.contains(QStringLiteral("Identity refresh failed, keeping the cached one:")));
        QCOMPARE(s.provider->status(), connectedTo("Cached Org"));
        QCOMPARE(s.provider->lastError(), std::nullopt);
    }

    void identityArrivingAfterASwitchIsDropped()
    {
        WaitingServerSyncScene s(ServerSyncScene::patientTimeout);
        s.server.orgName = QStringLiteral("Late Org");
        s.server.delayNext("v1/me", 150);
        auto run = s.provider->performSync(true, true);
        // The switch must come while the identity request is out; the 150 ms delay leaves room for
        // it.
        QVERIFY(s.server.http().waitForRequests(1, ServerSyncScene::patientWaitMs));
        // Copied before the switch, because the host's id changes and both profiles are checked
        // afterwards. The late name may go to neither of them, and the run must stop before it
        // pushes.
        const QUuid first = s.host.profileID;
        s.host.switchProfile(QUuid::createUuid());
        awaitTask(std::move(run));
        QCOMPARE(SyncConfig{first}.orgName(), std::nullopt);
        QCOMPARE(SyncConfig{s.host.profileID}.orgName(), std::nullopt);
        QVERIFY(!s.provider->isSyncing());
        QCOMPARE(s.server.requestsTo("v1/sync/push").size(), 0);
    }

    void runGuards()
    {
        WaitingServerSyncScene s(ServerSyncScene::patientTimeout);
        s.entry(QStringLiteral("one"));
        s.save();
        s.server.delayNext("v1/sync/push", 150);
        auto run = s.provider->performSync(true, false);
        QVERIFY(s.provider->isSyncing());
        s.provider->syncNow(); // dropped: a run is in progress
        awaitTask(std::move(run));
        // Leaves time for a run that was queued instead of dropped; the push count would then be
        // 2.
        QTest::qWait(50);
        QCOMPARE(s.server.requestsTo("v1/sync/push").size(), 1);

        // While a connect is pending a run sends nothing, so the count stays at 1 although a new
        // entry has been saved.
        s.provider->setPendingConnect(TevraServerSyncProvider::PendingConnect{});
        s.entry(QStringLiteral("two"));
        s.save();
        s.sync();
        QCOMPARE(s.server.requestsTo("v1/sync/push").size(), 1);

        // A second scene is used here because pairing is decided when the scene is built.
        WaitingServerSyncScene unpaired(ServerSyncScene::patientTimeout, false);
        unpaired.sync();
        QCOMPARE(unpaired.server.http().requests().size(), 0);
        QCOMPARE(unpaired.provider->status(), localizedText(QStringLiteral("sync.status.not_connected")));
    }

    void debounceGivesOneRunAfterTheLastEdit()
    {
        WaitingServerSyncScene s(ServerSyncScene::patientTimeout);
        // The provider is replaced by one with a 40 ms debounce, before the save that schedules
        // the first run.
        s.makeProvider(40ms);
        s.entry(QStringLiteral("one"));
        s.save(); // the first scheduleSync
        s.provider->scheduleSync();
        s.provider->scheduleSync();
        // The counter goes up by one for each call, three here, while the calls share a single
        // pending timer.
        QCOMPARE(s.provider->localEditGeneration(), 3);
        QVERIFY(s.provider->hasPendingDebounce());
        QVERIFY(s.server.http().waitForRequests(1, ServerSyncScene::patientWaitMs));
        // Nearly four debounce periods, enough for a second run to show if each call had started
        // its own.
        QTest::qWait(150);
        QCOMPARE(s.server.requestsTo("v1/sync/push").size(), 1);
        QCOMPARE(s.server.requestsTo("v1/me").size(), 0); // no identity refresh on the debounce
    }

    void stopPreventsTheDebouncedRun()
    {
        WaitingServerSyncScene s(ServerSyncScene::patientTimeout);
        s.makeProvider(40ms);
        s.entry(QStringLiteral("one"));
        s.save();
        // Cancels the pending timer. The wait of 150 ms is well past the 40 ms at which the run
        // would have started.
        s.provider->stop();
        QVERIFY(!s.provider->hasPendingDebounce());
        QTest::qWait(150);
        QCOMPARE(s.server.http().requests().size(), 0);
    }

    void guardedScheduleStillCounts_data()
    {
        // The number picks the condition set up in the test: 0 builds an unpaired scene, and 1 to
        // 3 change the host or the provider before scheduling.
        QTest::addColumn<int>("guard");
        QTest::newRow("not paired") << 0;
        QTest::newRow("in memory") << 1;
        QTest::newRow("server sync off") << 2;
        QTest::newRow("pending connect") << 3;
    }
    void guardedScheduleStillCounts()
    {
        QFETCH(int, guard);
        WaitingServerSyncScene s(ServerSyncScene::patientTimeout, guard != 0);
        if (guard == 1)
            s.host.launch = launchWith({QStringLiteral("--in-memory-api")});
        if (guard == 2)
            s.host.usesServer = false;
        if (guard == 3)
            s.provider->setPendingConnect(TevraServerSyncProvider::PendingConnect{});
        s.provider->scheduleSync();
        // The edit is counted even though no run is scheduled, so the count does not depend on
        // whether syncing is possible at the moment.
        QCOMPARE(s.provider->localEditGeneration(), 1);
        QVERIFY(!s.provider->hasPendingDebounce());
    }

    void intervalTimer_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<std::optional<qint64>>("periodMs");
        // Zero and negative values mean no timer. 15 minutes are 15 x 60 x 1000 = 900,000 ms, and
        // 100,000 minutes are cut to 1,440, which gives 86,400,000 ms.
        QTest::newRow("0: none") << 0 << std::optional<qint64>();
        QTest::newRow("negative: none") << -5 << std::optional<qint64>();
        QTest::newRow("15 minutes") << 15 << std::optional<qint64>(900'000);
        QTest::newRow("above a day counts as a day") << 100'000 << std::optional<qint64>(86'400'000);
    }
    void intervalTimer()
    {
        QFETCH(int, minutes);
        QFETCH(std::optional<qint64>, periodMs);
        WaitingServerSyncScene s(ServerSyncScene::patientTimeout);
        s.host.intervalMinutes = minutes;
        // Built directly with nothing but the session set, so a minute has its real length here;
        // the scene's own provider uses a much shorter one.
        TevraServerSyncProvider provider(s.host, {.session = &s.session});
        provider.restartIntervalTimer();
        const auto period = provider.intervalTimerPeriod();
        // The period is a chrono duration, so its count is taken out to compare it with the plain
        // number in the column. No timer gives an empty optional on both sides.
        QCOMPARE(period ? std::optional(period->count()) : std::nullopt, periodMs);
        provider.stop();
        QCOMPARE(provider.intervalTimerPeriod(), std::nullopt);
    }

    void intervalTimerRunsWithoutIdentityRefresh()
    {
        WaitingServerSyncScene s(ServerSyncScene::patientTimeout);
        s.host.intervalMinutes = 1; // 60 ms in the scene
        const auto entry = s.entry(QStringLiteral("one"));
        // The change is recorded and saved by hand, because the scene's save would also schedule a
        // debounced run, and then the timer would not be the only thing that could start one.
        s.provider->recordChange({*SyncRecordReference::of(*entry)});
        s.context().save();
        s.provider->restartIntervalTimer();
        QVERIFY(s.server.http().waitForRequests(1, ServerSyncScene::patientWaitMs));
        // The first request to arrive must be the push itself; a run that refreshed the identity
        // would have asked for that first.
        QCOMPARE(s.server.requestsTo("v1/sync/push").size(), 1);
        QCOMPARE(s.server.requestsTo("v1/me").size(), 0);
        s.provider->stop();
    }

    void startSyncsAtOnceThenOnTheInterval()
    {
        WaitingServerSyncScene s(ServerSyncScene::patientTimeout);
        s.provider->start();
        // The first request is the identity, unlike in runs started by the debounce or the
        // interval. The timer is already set while that run is still going on.
        QVERIFY(s.server.http().waitForRequests(1, ServerSyncScene::patientWaitMs));
        QCOMPARE(s.server.requestsTo("v1/me").size(), 1);
        QVERIFY(s.provider->intervalTimerPeriod().has_value());
        s.provider->stop();
    }

    void deviceIdIsKeptPerProfile()
    {
        WaitingServerSyncScene s(ServerSyncScene::patientTimeout);
        const QString first = s.provider->deviceId();
        QCOMPARE(s.provider->deviceId(), first);
        // 36 characters is the length of a UUID written with its hyphens and without braces: 32
        // digits and 4 hyphens. The id belongs to the profile, so changing the host's profile
        // gives another one.
        QCOMPARE(first.size(), 36);
        s.host.profileID = QUuid::createUuid();
        QVERIFY(s.provider->deviceId() != first);
    }

    void providerDestroyedWhileARequestIsOut()
    {
        WaitingServerSyncScene s(ServerSyncScene::patientTimeout);
        s.entry(QStringLiteral("one"));
        s.save();
        s.server.delayNext("v1/sync/push", 100);
        auto options = ServerSyncScene::fastOptions(&s.session);
        options.requestTimeout = ServerSyncScene::patientTimeout;
        // Held by a unique_ptr, the provider cannot be kept alive by its run, so the reset below
        // destroys it while the run is suspended. The long timeout keeps the delay from ending the
        // request first.
        auto owned = std::make_unique<TevraServerSyncProvider>(s.host, options);
        auto run = owned->performSync(true, true);
        QVERIFY(s.server.http().waitForRequests(1, ServerSyncScene::patientWaitMs));
        owned.reset();
        awaitTask(std::move(run)); // ends at its check, touching nothing (asan)
        // The push result was not written back, so the entry is still waiting to be sent.
        QCOMPARE(FakeSyncServer::dirtyRows(s.context()).size(), 1);
    }

    void aSharedProviderLivesUntilItsRunEnds()
    {
        WaitingServerSyncScene s(ServerSyncScene::patientTimeout);
        s.entry(QStringLiteral("one"));
        s.save();
        s.server.delayNext("v1/sync/push", 100);
        // A QPointer does not own the object, so it shows when the last shared owner lets go.
        // After the scene drops its reference the run still holds one, and the provider disappears
        // when the run ends.
        QPointer<TevraServerSyncProvider> watched(s.provider.get());
        auto run = s.provider->performSync(true, false);
        s.provider.reset();
        QVERIFY(watched);
        awaitTask(std::move(run));
        QVERIFY(!watched);
        QString why;
        QVERIFY2(s.converged(&why), qPrintable(why));
    }

    // A stop, or a reset of the same profile's store, while the push is out: its results are not written.
    void interruptedRunEndsQuietly_data()
    {
        QTest::addColumn<bool>("reset");
        QTest::newRow("stop") << false;
        QTest::newRow("reset of the same profile") << true;
    }
    void interruptedRunEndsQuietly()
    {
        QFETCH(bool, reset);
        WaitingServerSyncScene s(ServerSyncScene::patientTimeout);
        s.entry(QStringLiteral("one"));
        s.save();
        s.server.delayNext("v1/sync/push", 100);
        auto run = s.provider->performSync(true, false);
        // Interrupting earlier would only prevent the push; here the server has received it and
        // its answer is still to come.
        QVERIFY(s.server.http().waitForRequests(1, ServerSyncScene::patientWaitMs));
        if (reset)
            QVERIFY(s.host.resetLocalData());
        else
            s.provider->stop();
        awaitTask(std::move(run));
        // An interrupted run leaves the status as it was when it began, while the running flag is
        // cleared so that a new run can start.
        QCOMPARE(s.provider->status(), localizedText(QStringLiteral("sync.status.syncing")));
        QCOMPARE(s.provider->lastSyncedAt(), std::nullopt);
        QVERIFY(!s.provider->isSyncing());
        QCOMPARE(s.host.reloads, 0);
        // Results not applied: the stopped pass leaves its row dirty, the reset one its store empty.
        QCOMPARE(FakeSyncServer::dirtyRows(s.context()).size(), reset ? 0 : 1);

        // Started again, the rows settle.
        s.provider->start();
        if (reset) // nothing left to push: the pass pulls the entry back
            QTRY_VERIFY_WITH_TIMEOUT(s.provider->lastSyncedAt() && !s.provider->isSyncing(),
                                     ServerSyncScene::patientWaitMs);
        else
            QTRY_VERIFY_WITH_TIMEOUT(s.server.requestsTo("v1/sync/push").size() == 2 && !s.provider->isSyncing(),
                                     ServerSyncScene::patientWaitMs);
        s.provider->stop();
        QString why;
        QVERIFY2(s.converged(&why), qPrintable(why));
    }

    // A change the server replaced before it confirmed it was moved into Recover Entries: the run
    // after tells the user once which entry it was and where the change went, before anything else
    // the run has to say; alone that fails nothing. The notice is stored, so a restart does not lose
    // it; a change the user brought back meanwhile is not told.
    void aReplacedChangeIsToldOnce_data()
    {
        // The last column says whether the message stands alone as a notice. It is false where the
        // run also has a real error to report.
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("told");
        QTest::addColumn<bool>("notice");
        QTest::newRow("the run goes through") << "" << true << true;
        QTest::newRow("restarted before the run") << "restart" << true << true;
        QTest::newRow("the feed fails") << "feed fails" << true << false;
        QTest::newRow("another change refused") << "refusal" << true << false;
        QTest::newRow("brought back before the run") << "brought back" << false << true;
    }
    void aReplacedChangeIsToldOnce()
    {
        QFETCH(QString, meanwhile);
        QFETCH(bool, told);
        QFETCH(bool, notice);
        FixedClock clock(QDateTime(QDate(2025, 3, 3), QTime(12, 0), Qt::UTC));
        WaitingServerSyncScene s(ServerSyncScene::patientTimeout);
        const auto entry = s.entry(QStringLiteral("the server's"));
        const auto other = s.entry(QStringLiteral("other"));
        s.save();
        // The entry has to be in step with the server first, so that the archived change below is
        // the only thing the next run has to tell.
        s.sync();
        // Imitates a replaced change: the user's text is set, archived, and then overwritten with
        // the server's. The order matters because the archive is made from the entry as it stands
        // at that moment.
        entry->setNotes(QStringLiteral("mine"));
        StoredRecoverableEntry::archiveReplacedChange(*entry, s.host.profileID, s.context(), AppClock::now());
        entry->setNotes(QStringLiteral("the server's"));
        s.context().save();

        // A new provider on the same store stands for a restart, so the message can only come from
        // what was stored.
        if (meanwhile == QLatin1String("restart")) {
            s.makeProvider();
        } else if (meanwhile == QLatin1String("feed fails")) {
            s.server.scriptNext("v1/sync/changes", FakeHttpServer::Reply::json(500, "{}"));
        } else if (meanwhile == QLatin1String("refusal")) {
            // The other entry needs an edit of its own, since only a pushed record can be refused.
            other->setNotes(QStringLiteral("refused"));
            s.save();
            s.server.overrideResult(QStringLiteral("entry:") + uuidUpper(other->id()),
                                    QJsonObject{{"status", "rejected"}, {"message", "Locked"}});
        } else if (meanwhile == QLatin1String("brought back")) {
            const auto kept = s.context().fetch<StoredRecoverableEntry>();
            QCOMPARE(kept.size(), size_t(1));
            // The restored change must land in the existing entry and not in a second one.
            QCOMPARE(EntryRecovery::restore(kept.front(), s.context(), AppClock::now()), entry);
            s.save();
        }
        s.sync();

        const std::optional<QString> shown = s.provider->lastError();
        const QString range = timeRangeText(*entry->startedAt(), entry->endedAt());
        // Both the entry's time range and the title of the recovery view must be in the message,
        // so that the user learns which entry it was and where to look.
        const bool names = shown && shown->contains(range) && shown->contains(localizedText("recovery.title"));
        QCOMPARE(names, told);
        // In the row where the change was brought back nothing is told, so the result is false
        // whatever its notice column says.
        QCOMPARE(s.provider->lastErrorIsNotice(), told && notice);
        if (meanwhile == QLatin1String("feed fails"))
            QCOMPARE(s.provider->status(), localizedText(QStringLiteral("sync.status.failed")));
        if (meanwhile == QLatin1String("refusal"))
            QVERIFY(shown->contains(QStringLiteral("Locked")));
        if (!told && meanwhile == QLatin1String("brought back"))
            QCOMPARE(shown, std::nullopt);
        // The stored notice is gone after the run in each row, also where the change was brought
        // back and nothing was said.
        QCOMPARE(s.context().fetchCount<StoredTevraReplacedChange>(), 0);

        // Told once: the next run says nothing of it, after a restart too.
        s.server.clearFaults();
        // The new provider has no message in memory, so a repeat could only come from a notice
        // left in the store. Another error would be accepted here, but not one naming this entry's
        // time range.
        s.makeProvider();
        s.sync();
        const std::optional<QString> next = s.provider->lastError();
        QVERIFY2(!next || !next->contains(range), qPrintable(next.value_or(QString())));
    }

    // A change the server replaced is kept in Recover Entries and not yet told (the run that replaced
    // it was cut short, or the application ended before it told). The user disconnects before a run
    // tells it, or while one is out: no run of this connection comes again, so the disconnect is the
    // last chance to say where the change went.
    void aReplacedChangeNotYetToldIsToldWhenTheUserDisconnects_data()
    {
        // The two rows differ in whether a run is suspended at the moment of the disconnect, since
        // that run could otherwise report the change itself or replace the message.
        QTest::addColumn<bool>("runOut");
        QTest::newRow("between runs") << false;
        QTest::newRow("while a run waits for the feed") << true;
    }
    void aReplacedChangeNotYetToldIsToldWhenTheUserDisconnects()
    {
        QFETCH(bool, runOut);
        FixedClock clock(QDateTime(QDate(2025, 3, 3), QTime(12, 0), Qt::UTC));
        WaitingServerSyncScene s(ServerSyncScene::patientTimeout);
        const auto entry = s.entry(QStringLiteral("the server's"));
        s.save();
        s.sync();
        entry->setNotes(QStringLiteral("mine"));
        // Archived after the last complete run, so no run has had the chance to tell it.
        StoredRecoverableEntry::archiveReplacedChange(*entry, s.host.profileID, s.context(), AppClock::now());
        entry->setNotes(QStringLiteral("the server's"));
        s.context().save();
        const QString range = timeRangeText(*entry->startedAt(), entry->endedAt());

        // An optional, because a task exists in only one of the two rows.
        std::optional<QCoro::Task<>> run;
        if (runOut) {
            // The delay of 500 ms holds the feed answer back so that the disconnect comes before
            // the run can finish.
            s.server.delayNext(QStringLiteral("v1/sync/changes"), 500);
            run = s.provider->performSync(true, false);
            QTRY_COMPARE_WITH_TIMEOUT(s.server.requestsTo(QStringLiteral("v1/sync/changes")).size(), 1,
                                      ServerSyncScene::patientWaitMs);
        }
        // The run is awaited after the disconnect and before the checks, so the message has to
        // survive the late end of that run as well.
        awaitTask(s.provider->disconnectFromServer());
        if (run)
            awaitTask(std::move(*run));

        QVERIFY(!SyncConfig{s.host.profileID}.hasServerConnection());
        // Telling the user does not use up the kept change; it can still be restored after the
        // connection is gone.
        QCOMPARE(s.context().fetchCount<StoredRecoverableEntry>(), 1);
        const std::optional<QString> shown = s.provider->lastError();
        QVERIFY2(shown && shown->contains(range) && shown->contains(localizedText("recovery.title")),
                 qPrintable(QStringLiteral("the kept change was never told; shown: %1")
                                .arg(shown.value_or(QStringLiteral("nothing")))));
    }
};

// The generated moc code is included below because the class with Q_OBJECT is defined in this
// source file and not in a header.
TICKWELL_TEST(TevraServerSyncProviderTest)
#include "TevraServerSyncProviderTest.moc"
