/*
 * Checks how a Harvest provider takes a handed-over connection into the store, reports its status,
 * looks up records and stays bound to its profile. Tests put settings, stored rows and token in
 * place first, because the hand-over is taken in while the scene builds the provider, and question
 * it afterwards. Deleting a token finishes later in the event loop, so the tests that disconnect
 * poll for the outcome instead of comparing at once.
 */
#include "FakeHarvestServer.h"
#include "HarvestProviderScene.h"
#include "LogCapture.h"
#include "TestRegistry.h"
#include "net/JsonDecodingError.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContainer.h"

#include <QDir>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Leaves a connection in the settings for the next provider built on this profile. The account id
// is written last, as raw text, so that the provider finds this text and not the 0 given to save.
void handOver(const QUuid &profile, const QString &accountID)
{
    HarvestConfig{profile}.save(0, QStringLiteral("New Account"), 7002, QStringLiteral("Grace Hopper"));
    // The account id as the connect flow wrote it, also a text that is no number.
    standardDefaults().setValue(QStringLiteral("harvest.account.id.") + uuidUpper(profile), accountID);
}

QString notConnected()
{
    return localizedText(QStringLiteral("sync.status.not_connected"));
}

} // namespace

// The provider's connection, status, lookups and binding.
class HarvestSyncProviderTest : public QObject
{
    Q_OBJECT

private slots:
    // Both rows expect the same end state. The second starts with a connection already stored,
    // whose mode, zone and dates have to go.
    void takesOverTheHandedOverConnection_data()
    {
        QTest::addColumn<bool>("alreadyConnected");
        QTest::newRow("new connection") << false;
        QTest::newRow("reconnection clears mode, zone and dates") << true;
    }
    void takesOverTheHandedOverConnection()
    {
        QFETCH(bool, alreadyConnected);
        HarvestProviderScene s;
        if (alreadyConnected) {
            auto old = s.storeConnection(HarvestTimeTrackingMode::timestamps, QStringLiteral("America/New_York"));
            old->setLastIncrementalSyncAt(s.at(9, 10));
            old->setLastFullScanAt(s.at(9, 10));
            s.f.commit();
        }
        handOver(s.profile(), QStringLiteral("31337"));
        s.setToken(QStringLiteral("hv-secret"));
        HarvestSyncProvider &provider = s.build();

        auto stored = s.context().fetch<StoredHarvestSyncState>();
        // One row in both cases: a reconnection must not leave a second state beside the old one.
        QCOMPARE(stored.size(), size_t(1));
        QCOMPARE(stored.front()->accountID(), 31337);
        QCOMPARE(stored.front()->userName(), QStringLiteral("Grace Hopper"));
        // The hand-over carries no mode or zone, so both must read as unset; values kept from the
        // old row would describe another connection.
        QVERIFY(!stored.front()->timeTrackingModeRaw());
        QVERIFY(!stored.front()->userTimeZoneIdentifier());
        QVERIFY(!stored.front()->lastIncrementalSyncAt() && !stored.front()->lastFullScanAt());
        // Nothing pending means the take-over was saved and not just left in the context.
        QVERIFY(!s.context().hasChanges());
        // The settings copy goes once the row is stored, so a later provider does not take it over
        // again.
        QVERIFY(!HarvestConfig{s.profile()}.load());
        QCOMPARE(provider.accountID(), 31337);
        QCOMPARE(provider.accountName(), QStringLiteral("New Account"));
        QVERIFY(provider.isConnected());
        QCOMPARE(provider.status(), localizedText(QStringLiteral("sync.status.connected_to"), {"New Account"}));
        QVERIFY(!provider.lastError());
    }

    // The id has to parse as a whole: reading 12 out of 12ab would connect a different account. No
    // state row is made, and the hand-over stays in the settings.
    void nonNumericAccountTakesNothingOver()
    {
        HarvestProviderScene s;
        handOver(s.profile(), QStringLiteral("12ab"));
        HarvestSyncProvider &provider = s.build();
        QVERIFY(s.context().fetch<StoredHarvestSyncState>().empty());
        QVERIFY(standardDefaults().value(QStringLiteral("harvest.user.name.") + uuidUpper(s.profile())).isValid());
        QVERIFY(!provider.accountID());
        QCOMPARE(provider.status(), notConnected());
    }

    // Makes the database refuse the new row. The provider has to report the failure and leave the
    // hand-over loadable; deleting it before the save succeeded would lose the connection.
    void refusedSaveKeepsTheHandOverAndSaysWhy()
    {
        HarvestProviderScene s;
        handOver(s.profile(), QStringLiteral("31337"));
        // Created before build, since the insert happens while the provider is being built.
        QVERIFY(QSqlQuery(s.context().container().database())
                    .exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON StoredHarvestSyncState "
                                         "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
        HarvestSyncProvider &provider = s.build();
        QVERIFY(provider.lastError());
        // Takes the text before the %1 placeholder, as the detail filled in there is not fixed by
        // this test. The lead must not be empty, because any text starts with an empty string.
        const QString lead = localizedText(QStringLiteral("sync.harvest.error.save_connection")).section("%1", 0, 0);
        QVERIFY2(!lead.isEmpty() && provider.lastError()->startsWith(lead), qPrintable(*provider.lastError()));
        QVERIFY(HarvestConfig{s.profile()}.load());
    }

    // A stored account is not enough to be connected. Without a token the status says so, while
    // the names and the last sync date still come from the stored row.
    void storedAccountWithoutTokenIsNotConnected()
    {
        HarvestProviderScene s;
        auto state = s.storeConnection(HarvestTimeTrackingMode::timestamps);
        // With no incremental sync on record, lastSyncedAt falls back to this date.
        state->setLastFullReconciliationAt(s.at(9, 8));
        s.f.commit();
        HarvestSyncProvider &provider = s.build();
        QVERIFY(!provider.isConnected());
        QCOMPARE(provider.status(), notConnected());
        QCOMPARE(provider.accountName(), QStringLiteral("Marovane Studio"));
        QCOMPARE(provider.userName(), QStringLiteral("Ada Lovelace"));
        QCOMPARE(provider.lastSyncedAt(), s.at(9, 8));
    }

    void lastSyncedPrefersTheIncrementalSync()
    {
        HarvestProviderScene s;
        auto state = s.storeConnection(HarvestTimeTrackingMode::timestamps);
        state->setLastFullReconciliationAt(s.at(9, 8));
        state->setLastIncrementalSyncAt(s.at(10, 9));
        s.f.commit();
        QCOMPARE(s.build().lastSyncedAt(), s.at(10, 9));
    }

    // Entries and running timers go both ways in timestamps mode only. An unknown mode is handled
    // like duration mode, where projects stay local too.
    void syncSupportFollowsTheMode_data()
    {
        QTest::addColumn<std::optional<HarvestTimeTrackingMode>>("mode");
        QTest::addColumn<bool>("entriesBothWays");
        QTest::newRow("timestamps") << std::optional(HarvestTimeTrackingMode::timestamps) << true;
        QTest::newRow("duration") << std::optional(HarvestTimeTrackingMode::duration) << false;
        QTest::newRow("unknown") << std::optional<HarvestTimeTrackingMode>() << false;
    }
    void syncSupportFollowsTheMode()
    {
        QFETCH(std::optional<HarvestTimeTrackingMode>, mode);
        QFETCH(bool, entriesBothWays);
        HarvestProviderScene s;
        const SyncSupport support = s.connect(mode).syncSupport();
        QCOMPARE(support.isBidirectional(ProfileFeature::timeEntries), entriesBothWays);
        QCOMPARE(support.isBidirectional(ProfileFeature::runningTimers), entriesBothWays);
        QCOMPARE(support.support(ProfileFeature::projects),
                 entriesBothWays ? SyncFeatureSupport::pullOnly : SyncFeatureSupport::localOnly);
        QCOMPARE(support.support(ProfileFeature::breaks), SyncFeatureSupport::localOnly);
        QCOMPARE(support.support(ProfileFeature::projectColors), SyncFeatureSupport::localOnly);
    }

    // Built without a connection, so these values cannot depend on an account or its mode.
    void capabilitiesAreFixed()
    {
        HarvestProviderScene s;
        const ProfileCapabilities capabilities = s.build().capabilities();
        QCOMPARE(capabilities.projects, FeatureAccess::readOnly);
        QCOMPARE(capabilities.timeEntries, FeatureAccess::readWrite);
        QCOMPARE(capabilities.manualBackups, FeatureAccess::unavailable);
        QVERIFY(capabilities.requiresTaskForTimeEntries);
    }

    // An entry with a start time does not count, even though it has a length as well; one made
    // with initDuration does.
    void hasDurationEntriesSeesLocalDurationOnlyEntries()
    {
        HarvestProviderScene s;
        HarvestSyncProvider &provider = s.connect();
        s.f.entry(s.at(10, 8), 600);
        s.f.commit();
        QVERIFY(!provider.hasDurationEntries());
        // Not committed, yet the next line expects it to be seen, so the answer has to include
        // inserts still pending in the context.
        s.context().insert(StoredEntry::initDuration(QUuid::createUuid(), QStringLiteral("2025-03-10"), 600));
        QVERIFY(provider.hasDurationEntries());
    }

    // Disconnecting stops the provider at once, but it counts as connected until the keychain has
    // deleted the token. The account row and both record links stay in the store.
    void disconnectDeletesTheTokenAndKeepsTheStore()
    {
        HarvestProviderScene s;
        s.linkedCatalogue();
        HarvestSyncProvider &provider = s.connect();
        QVERIFY(provider.isConnected());
        QSignalSpy changes(&provider, &SyncProvider::stateChanged);
        // Held before disconnect, so the deletion cannot finish before the state in between is
        // checked.
        s.keychain.holdJobs = true;
        provider.disconnect();
        QVERIFY(provider.isStopped());
        // The cache still holds the token until the keychain answered.
        QVERIFY(provider.isConnected());
        s.keychain.releaseJobs();
        QTRY_VERIFY(!provider.isConnected());
        QCOMPARE(provider.status(), notConnected());
        QVERIFY(!provider.lastError() && !provider.initialImport() && !provider.hasOfflineError());
        QCOMPARE(provider.accountName(), QStringLiteral("Marovane Studio"));
        QCOMPARE(s.context().fetch<StoredHarvestSyncState>().size(), size_t(1));
        QCOMPARE(s.context().fetch<StoredHarvestRecordLink>().size(), size_t(2));
        QVERIFY(changes.count() >= 1);
    }

    // A refused deletion leaves the token in place, so the provider must go on saying it is
    // connected instead of hiding an account whose token still exists.
    void refusedTokenDeletionKeepsSayingConnected()
    {
        HarvestProviderScene s;
        HarvestSyncProvider &provider = s.connect();
        s.keychain.refusesDeletionWith = 5;
        // Has to exist before disconnect to catch the message, which is also the sign that the
        // keychain has answered.
        LogCapture log;
        provider.disconnect();
        QTRY_VERIFY(log.contains(QStringLiteral("Deleting the Harvest token failed (status 5)")));
        QVERIFY(provider.isConnected());
        QCOMPARE(provider.status(), localizedText(QStringLiteral("sync.status.connected_to"), {"Marovane Studio"}));
    }

    void stateChangesOnlyOnRealChanges()
    {
        HarvestProviderScene s;
        HarvestSyncProvider &provider = s.connect();
        QSignalSpy changes(&provider, &SyncProvider::stateChanged);
        provider.dismissInitialImport();
        provider.disconnect(); // first: stops, deletes the token
        QTRY_COMPARE(provider.status(), notConnected());
        // Taken once the first disconnect has taken effect. The second finds nothing left to
        // change, so the count must hold, also after a short wait for late signals.
        const int afterFirst = int(changes.count());
        QVERIFY(afterFirst >= 1);
        provider.disconnect();
        QTest::qWait(20);
        QCOMPARE(changes.count(), afterFirst);
    }

    void lookupsFindTheActiveProfilesRecords()
    {
        HarvestProviderScene s;
        s.linkedCatalogue();
        HarvestSyncProvider &provider = s.connect();
        QCOMPARE(provider.syncState()->id(), s.profile());
        const auto link = provider.recordLink(HarvestRecordKind::project, s.project->id());
        QVERIFY(link);
        // A link's id is made of profile, kind and local record id, with both uuids in lower case.
        // The kind takes part in the lookup too: the same id asked for as a task finds nothing.
        QCOMPARE(link->id(), uuidLower(s.profile()) + ":project:" + uuidLower(s.project->id()));
        QVERIFY(!provider.recordLink(HarvestRecordKind::task, s.project->id()));
    }

    // A failed database read must come out as a plain no with a log line, not as an exception
    // thrown at the caller.
    void failedReadsAnswerAsNothingAndAreLogged()
    {
        HarvestProviderScene s;
        s.linkedCatalogue();
        HarvestSyncProvider &provider = s.connect();
        QSqlQuery(s.context().container().database()).exec(QStringLiteral("DROP TABLE StoredHarvestRecordLink"));
        LogCapture log;
        QVERIFY(!provider.canUse({SyncRecordKind::project, s.project->id()}));
        QVERIFY(log.contains(QStringLiteral("could not be read")));
    }

    // Token and account id are passed with each call, so a provider built without a stored
    // connection can fetch pages.
    void fetchesEntryPagesThroughTheClient()
    {
        FakeHarvestServer harvest;
        harvest.addAssignment(10, QStringLiteral("Website"), 20, QStringLiteral("Design"));
        const qint64 id =
            harvest.addEntry(harvest.entry(10, 20, "2025-03-10", QStringLiteral("9:00am"), QStringLiteral("10:00am")));
        HarvestProviderScene s;
        s.api = harvest.makeAPI(&s.session);
        HarvestSyncProvider &provider = s.build();
        const QUrl url = s.api.makeURL(QStringLiteral("time_entries"));

        const auto page =
            awaitTask(provider.fetchTimeEntriesPage(url, "GET", harvest.token, harvest.accountID, std::nullopt));
        QCOMPARE(page.timeEntries.size(), 1);
        QCOMPARE(page.timeEntries.front().id, id);
        QCOMPARE(page.totalEntries.value_or(-1), 1);

        // The JSON is cut off but sent with status 200, so the failure comes from decoding and not
        // from the HTTP status. It must reach the caller and also be logged.
        harvest.failNext("GET", "/v2/time_entries", FakeHttpServer::Reply::json(200, R"({"time_entries":)"));
        LogCapture log;
        QVERIFY_THROWS_EXCEPTION(JsonDecodingError, awaitTask(provider.fetchTimeEntriesPage(
                                                        url, "GET", harvest.token, harvest.accountID, std::nullopt)));
        QVERIFY(log.contains(QStringLiteral("decode failed for GET")));
    }

    void repairLogFolderFollowsTheDataFolder()
    {
        {
            HarvestProviderScene s;
            // The in-memory store has no data folder.
            QVERIFY(!s.build().repairLogDirectory());
        }
        QTemporaryDir folder;
        FixedClock clock(HarvestProviderScene::at(10, 14));
        FakeKeychain keychain;
        AppModelFixture f({LaunchEnvironment{}}, {false, folder.path(), 0});
        // Declared before the provider, so it outlives the client that was given a pointer to it.
        QNetworkAccessManager session;
        HarvestSyncProvider provider(f.model, HarvestAPI(&session), [] { return AppClock::now(); });
        QCOMPARE(provider.repairLogDirectory(), std::optional(QDir(folder.path()).filePath(QStringLiteral("Logs"))));
    }

    // A matching profile id is not enough for a binding. Switching away and back gives the same id
    // but a newly opened store, and the provider built for the earlier one must not count as bound
    // to it.
    void bindingEndsWithASwitchAwayAndBack()
    {
        HarvestProviderScene s;
        HarvestSyncProvider &provider = s.connect();
        // Keeps the old provider alive after the owner has replaced it; without this the check
        // after the switch could use a destroyed object.
        const auto kept = s.owner.current();
        const QUuid first = s.profile();
        QVERIFY(provider.isBoundToProfile(first));
        QVERIFY(!provider.isBoundToProfile(QUuid::createUuid()));

        const StoreProfile other = s.f.model.createProfile(QStringLiteral("Other"));
        QTRY_COMPARE(s.f.model.activeProfileID(), other.id);
        s.f.model.switchProfile(first);
        QTRY_COMPARE(s.f.model.activeProfileID(), first);
        QVERIFY(!static_cast<HarvestSyncProvider &>(*kept).isBoundToProfile(first));
        // The provider built for the store now open is bound to it.
        QTRY_VERIFY(s.owner.current() != kept);
        QVERIFY(s.provider().isBoundToProfile(first));
    }

    // Clearing the data ends the binding of an existing provider, although no other profile was
    // chosen.
    void bindingEndsWhenTheDataIsCleared()
    {
        HarvestProviderScene s;
        HarvestSyncProvider &provider = s.connect();
        QVERIFY(s.f.model.clearLocalData());
        QVERIFY(!provider.isBoundToProfile(s.profile()));
    }
};

// The moc include below is needed because a class with Q_OBJECT is defined in a .cpp file.
TICKWELL_TEST(HarvestSyncProviderTest)
#include "HarvestSyncProviderTest.moc"
