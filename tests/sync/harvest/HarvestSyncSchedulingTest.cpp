/*
 * Checks when a Harvest provider starts a sync pass and when it has to stay quiet: on start, after
 * a debounce, on interval ticks, on syncNow and on a retried import. A test sets up a
 * SchedulingScene, builds its provider and triggers it, then counts passes by the users/me
 * requests that reached the fake server. AppClock is fixed while the provider's timers run in real
 * time, so the tests wait for them in the event loop.
 */
#include "AwaitTask.h"
#include "FakeHarvestServer.h"
#include "FakeKeychain.h"
#include "FixedClock.h"
#include "TestRegistry.h"
#include "TestSyncHost.h"
#include "model/HarvestConfig.h"
#include "model/StoredHarvestSyncState.h"
#include "platform/store/StoreContext.h"
#include "platform/LocalizedText.h"
#include "sync/harvest/HarvestSyncProvider.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// A Harvest provider on a sync host of its own, connected to the fake in timestamps mode and
// synced ten minutes ago, with its debounce and interval minute shortened.
struct SchedulingScene {
    // Stores a connection whose last syncs all lie at 12:50, ten minutes before the fixed 13:00.
    // The arguments go to the host before a provider is built on it.
    explicit SchedulingScene(const QStringList &arguments = {})
    {
        host.launch.arguments = arguments;
        harvest.addAssignment(10, QStringLiteral("Website"), 20, QStringLiteral("Design"));
        auto state = StoredHarvestSyncState::init(host.profileID, harvest.accountID, harvest.accountName,
                                                  harvest.me.id, harvest.me.name());
        state->setTimeTrackingMode(HarvestTimeTrackingMode::timestamps);
        const QDateTime before = AppClock::now().addSecs(-600);
        state->setLastIncrementalSyncAt(before);
        state->setLastFullScanAt(before);
        state->setLastFullReconciliationAt(before);
        state->setLastRecentReconciliationAt(before);
        host.context().insert(state);
        host.context().save();
        setToken(harvest.token);
    }
    // Stops the provider while the host, server and session it uses still exist. The pointer is
    // null if a test built none or released it.
    ~SchedulingScene()
    {
        if (provider)
            provider->stop();
    }

    void setToken(const std::optional<QString> &token)
    {
        // Waits for the keychain and expects status 0. A failed QCOMPARE returns from this helper
        // only, so the test runs on but is marked as failed.
        QCOMPARE(awaitTask(HarvestConfig{host.profileID}.setToken(token)), 0);
    }
    HarvestSyncProvider &build(HarvestSyncProvider::Options options = shortened())
    {
        provider = std::make_shared<HarvestSyncProvider>(host, harvest.makeAPI(&session),
                                                         [] { return AppClock::now(); }, options);
        return *provider;
    }
    // An interval minute lasts 200 ms here, so an interval of 1 ticks about five times a second.
    // Tests that compare real periods pass default options instead.
    static HarvestSyncProvider::Options shortened()
    {
        HarvestSyncProvider::Options options;
        options.debounceDelay = 300ms;
        options.intervalMinute = 200ms;
        return options;
    }
    // Passes begun so far: each asks users/me first.
    qsizetype passes() const { return harvest.requestsMatching("GET", QStringLiteral("/v2/users/me")).size(); }
    // Returns at once if no pass is running, so call it only after something that has already
    // started one.
    void waitIdle() { QVERIFY(QTest::qWaitFor([&] { return !provider->isSyncing(); })); }

    FixedClock clock{QDateTime(QDate(2025, 3, 10), QTime(13, 0), Qt::UTC)};
    FakeKeychain keychain;
    QNetworkAccessManager session;
    FakeHarvestServer harvest;
    TestSyncHost host;
    // Declared last and so destroyed first, before the members it works with.
    std::shared_ptr<HarvestSyncProvider> provider;
};

} // namespace

// When a Harvest provider runs its passes.
class HarvestSyncSchedulingTest : public QObject
{
    Q_OBJECT

private slots:
    // Uses the default options: 15 minutes of 60000 ms give 900000 ms, where the shortened minute
    // would give 3000 ms.
    void startRunsAPassAndTheIntervalTimer()
    {
        SchedulingScene s;
        s.host.intervalMinutes = 15;
        HarvestSyncProvider &provider = s.build(HarvestSyncProvider::Options());
        provider.start();
        QVERIFY(provider.isSyncing());
        QCOMPARE(provider.intervalTimerPeriod(), std::optional(900000ms));
        s.waitIdle();
        QCOMPARE(s.passes(), 1);
        QVERIFY(!provider.lastError());
        QCOMPARE(s.host.reloads, 1);
    }

    // Calls at about 0, 150 and 300 ms each restart the 300 ms wait, so the one pass comes at
    // about 600 ms. Without the restart it would begin at about 300 ms, right around the last
    // call.
    void burstsOfChangesGiveOnePassAfterTheLast()
    {
        SchedulingScene s;
        HarvestSyncProvider &provider = s.build();
        QElapsedTimer sinceLast;
        for (int i = 0; i < 3; ++i) {
            if (i > 0)
                QTest::qWait(150);
            provider.scheduleSync();
            sinceLast.start();
        }
        QVERIFY(QTest::qWaitFor([&] { return s.passes() == 1; }));
        // Leaves 10 ms of slack for a timer that fires slightly early.
        QVERIFY(sinceLast.elapsed() >= 290);
        s.waitIdle();
        QTest::qWait(400);
        QCOMPARE(s.passes(), 1);
    }

    void stopEndsAWaitingDebounce()
    {
        SchedulingScene s;
        HarvestSyncProvider &provider = s.build();
        provider.scheduleSync();
        QVERIFY(provider.hasPendingDebounce());
        provider.stop();
        QTest::qWait(500);
        QCOMPARE(s.passes(), 0);
        // A stopped provider stays stopped: neither call may set a timer again.
        provider.scheduleSync();
        provider.restartIntervalTimer();
        QVERIFY(!provider.hasPendingDebounce() && !provider.intervalTimerPeriod());
    }

    // Once the token is gone, a further scheduleSync must not cancel the wait already running.
    // That wait still ends, and its pass reports the incomplete connection.
    void notConnectedLeavesAWaitingDebounceAlone()
    {
        SchedulingScene s;
        HarvestSyncProvider &provider = s.build();
        provider.scheduleSync();
        s.setToken(std::nullopt);
        QTest::qWait(150);
        provider.scheduleSync();
        QVERIFY(provider.hasPendingDebounce());
        // The earlier wait ends on time; the pass finds no token and sends nothing.
        QVERIFY(QTest::qWaitFor([&] { return provider.lastError().has_value(); }, 400));
        QCOMPARE(provider.lastError(), std::optional(localizedText(QStringLiteral("sync.harvest.error.incomplete_connection"))));
        QCOMPARE(s.passes(), 0);
    }

    void theIntervalFollowsThePreference_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<std::optional<std::chrono::milliseconds>>("period");
        using P = std::optional<std::chrono::milliseconds>;
        QTest::newRow("0: none") << 0 << P();
        QTest::newRow("-5: none") << -5 << P();
        QTest::newRow("1 minute") << 1 << P(60000ms);
        QTest::newRow("15 minutes") << 15 << P(900000ms);
        QTest::newRow("a day") << 1440 << P(86400000ms);
        // 100000 minutes are 6000000000 ms, more than the 2147483647 an int can hold, so the
        // period is capped there instead of overflowing.
        QTest::newRow("beyond a timer's range") << 100000 << P(std::chrono::milliseconds(std::numeric_limits<int>::max()));
    }
    void theIntervalFollowsThePreference()
    {
        QFETCH(int, minutes);
        QFETCH(std::optional<std::chrono::milliseconds>, period);
        SchedulingScene s;
        HarvestSyncProvider &provider = s.build(HarvestSyncProvider::Options());
        // Starts a 15 minute timer first, so the rows without a period show that a running timer
        // is ended, not merely that none was started.
        s.host.intervalMinutes = 15;
        provider.restartIntervalTimer();
        QVERIFY(provider.intervalTimerPeriod());
        s.host.intervalMinutes = minutes;
        provider.restartIntervalTimer();
        QCOMPARE(provider.intervalTimerPeriod(), period);
        QCOMPARE(s.passes(), 0);
    }

    void intervalTicksRunPasses()
    {
        SchedulingScene s;
        s.host.intervalMinutes = 1;
        HarvestSyncProvider &provider = s.build();
        provider.restartIntervalTimer();
        QVERIFY(QTest::qWaitFor([&] { return s.passes() >= 2; }, 3000));
        // Stops first, then lets a running pass finish before counting. The 500 ms wait would have
        // room for two more ticks.
        provider.stop();
        s.waitIdle();
        const qsizetype ran = s.passes();
        QTest::qWait(500);
        QCOMPARE(s.passes(), ran);
    }

    void launchSwitchesTurnEverythingOff_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("in-memory") << QStringList{QStringLiteral("--in-memory-api")};
        QTest::newRow("sync disabled") << QStringList{QStringLiteral("--disable-sync")};
    }
    // Either switch makes each of these triggers do nothing, the explicit syncNow included.
    void launchSwitchesTurnEverythingOff()
    {
        QFETCH(QStringList, arguments);
        SchedulingScene s(arguments);
        HarvestSyncProvider &provider = s.build();
        provider.start();
        provider.syncNow();
        provider.sync();
        provider.scheduleSync();
        provider.restartIntervalTimer();
        QVERIFY(!provider.isSyncing() && !provider.hasPendingDebounce() && !provider.intervalTimerPeriod());
        QTest::qWait(400);
        QCOMPARE(s.passes(), 0);
    }

    void syncNowRunsAFullPassEvenWithoutAConnection()
    {
        SchedulingScene s;
        HarvestSyncProvider &provider = s.build();
        provider.syncNow();
        s.waitIdle();
        const auto listing = s.harvest.requestsMatching("GET", QStringLiteral("/v2/time_entries"));
        QCOMPARE(listing.size(), 1);
        // A full pass sends no updated_since, although the scene stored a last incremental sync to
        // count from.
        QVERIFY(!listing.front().query.hasQueryItem("updated_since"));

        s.setToken(std::nullopt);
        provider.syncNow();
        // Compared without waiting, because the missing token has to be reported before syncNow
        // returns.
        QCOMPARE(provider.lastError(), std::optional(localizedText(QStringLiteral("sync.harvest.error.incomplete_connection"))));
        QCOMPARE(s.passes(), 1);
    }

    void onlyAFailedImportIsRetried()
    {
        SchedulingScene s;
        auto state = s.host.context().fetch<StoredHarvestSyncState>().front();
        // With no full reconciliation on record, the next pass is an initial import; the scene
        // sets this date to avoid that in the other tests.
        state->setLastFullReconciliationAt(std::nullopt);
        s.host.context().save();
        HarvestSyncProvider &provider = s.build();
        provider.retryInitialImport();
        QCOMPARE(s.passes(), 0);

        // Fails the first request of the pass. That request still counts, so the retry below
        // brings the number to 2.
        s.harvest.failNext("GET", QStringLiteral("/v2/users/me"), FakeHarvestServer::serverError(500));
        provider.sync();
        s.waitIdle();
        const auto failed = provider.initialImport();
        QVERIFY(failed && failed->isFailed());

        provider.retryInitialImport();
        s.waitIdle();
        QCOMPARE(s.passes(), 2);
        QVERIFY(provider.initialImport()->isComplete());
        // The retry goes on under the failed import's id instead of appearing as a new import.
        QCOMPARE(provider.initialImport()->id, failed->id);
        provider.retryInitialImport();
        QCOMPARE(s.passes(), 2);
    }

    // The scene holds the provider's shared pointer, so resetting it must destroy the provider
    // even with both timers waiting. A timer callback that owned the provider would keep it alive
    // and let it sync.
    void timersDoNotKeepAReleasedProvider()
    {
        SchedulingScene s;
        s.host.intervalMinutes = 1;
        HarvestSyncProvider &provider = s.build();
        provider.scheduleSync();
        provider.restartIntervalTimer();
        QPointer<HarvestSyncProvider> watched(&provider);
        s.provider.reset();
        QVERIFY(watched.isNull());
        QTest::qWait(500);
        QCOMPARE(s.passes(), 0);
    }
};

TICKWELL_TEST(HarvestSyncSchedulingTest)
#include "HarvestSyncSchedulingTest.moc"
