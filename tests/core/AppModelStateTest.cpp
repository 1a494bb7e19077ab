#include "AppModelFixture.h"
#include "FixedClock.h"
#include "TestRegistry.h"
#include "model/StoredDayOff.h"
#include "text/UuidText.h"
#include "time/LocalCalendar.h"

#include <QSignalSpy>
#include <QTest>

namespace {

const QDateTime noon = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);

// The process environment is left empty, so variables set on the machine running the tests cannot
// change the outcome; only the arguments differ.
LaunchEnvironment launchWith(const QStringList &arguments)
{
    return LaunchEnvironment{arguments, QProcessEnvironment()};
}

} // namespace

// Observed state, the pulse, onboarding, the profile registry and the sync queries.
class AppModelStateTest : public QObject
{
    Q_OBJECT

private slots:
    void startsOnTheRegistryWithWarmCaches()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        QCOMPARE(f.model.profiles(), f.model.store().registry().profiles);
        QCOMPARE(f.model.activeProfileID(), f.model.store().registry().activeProfile().id);
        QCOMPARE(f.model.selectedDate(), LocalCalendar::startOfDay(noon));
        // One week is cached before anything is selected, so the warm-up belongs to construction.
        QCOMPARE(f.model.caches().weeks().size(), 1);
        QVERIFY(!f.model.pending().storeRecovery);
    }

    void selectingTheSameDateNeitherNotifiesNorReloads()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        QSignalSpy selected(&f.model, &AppModel::selectedDateChanged);
        QSignalSpy weeks(&f.model.caches(), &StoreCaches::weeksChanged);
        f.model.storeSelectedDate(f.model.selectedDate());
        QCOMPARE(selected.count(), 0);
        QCOMPARE(weeks.count(), 0);
        // Monday 9 March is the day before noon's Tuesday: the week's data is announced again even
        // for a step of a single day.
        f.model.storeSelectedDate(LocalCalendar::startOfDay(noon.addDays(-1)));
        QCOMPARE(selected.count(), 1);
        QCOMPARE(weeks.count(), 1);
    }

    // Pending state is announced even when an equal value is set, while the store generation,
    // which starts at 0, stays silent on 0 and signals once on 1.
    void pendingAlwaysNotifiesAndCountersOnlyOnChange()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        QSignalSpy pending(&f.model, &AppModel::pendingChanged);
        QSignalSpy generation(&f.model, &AppModel::storeGenerationChanged);
        f.model.setPending(f.model.pending());
        // The error message is part of the pending state, so setting it gives the second
        // pendingChanged.
        f.model.setErrorMessage(QStringLiteral("x"));
        QCOMPARE(pending.count(), 2);
        f.model.setStoreGeneration(0);
        f.model.setStoreGeneration(1);
        QCOMPARE(generation.count(), 1);
    }

    void dotDiameterFollowsThePulseOnlyWhileRunning()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        // A phase other than zero with no running entry shows that the phase is ignored at rest:
        // the dot stays at 5.0.
        f.services.pulsePhase = 1.0;
        QCOMPARE(f.model.menuBarDotDiameter(), 5.0);

        f.running(noon.addSecs(-60));
        QVERIFY(f.model.save());
        QVERIFY(f.services.pulseActive);
        // A sine peaks at a quarter turn, so this phase gives the widest dot: 1.7 above the
        // resting 5.0.
        f.services.pulsePhase = M_PI / 2;
        QCOMPARE(f.model.menuBarDotDiameter(), 6.7);

        // The entry still runs and the phase is still at its peak, so the drop to 5.0 comes from
        // reduced motion alone.
        f.model.setSystemReducesMotion(true);
        QVERIFY(!f.services.pulseActive);
        QCOMPARE(f.model.menuBarDotDiameter(), 5.0);
    }

    void runningEntryAdvancesNow()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        f.running(noon.addSecs(-60));
        // Time moves on after the entry is made; otherwise the model's now would match the clock
        // even if the save did not advance it.
        clock.set(noon.addSecs(300));
        // Setup may already have refreshed the idle state, so only the one refresh added by the
        // save is counted.
        const int refreshes = f.services.idleRefreshes;
        QVERIFY(f.model.save());
        QCOMPARE(f.model.now(), AppClock::now());
        QCOMPARE(f.services.idleRefreshes, refreshes + 1);
    }

    void onboardingRules()
    {
        FixedClock clock(noon);
        AppModelFixture plain;
        // An in-memory store shows no onboarding unless forced.
        QVERIFY(!plain.model.shouldShowOnboarding());
        // Reopening overrides the in-memory rule. Completing then clears that flag and also
        // records the profile as onboarded, under its upper-case id.
        plain.model.setIsReopeningOnboarding(true);
        QVERIFY(plain.model.shouldShowOnboarding());
        plain.model.completeOnboarding();
        QVERIFY(!plain.model.isReopeningOnboarding());
        QVERIFY(plain.prefs.onboardedProfileIDs().contains(uuidUpper(plain.model.activeProfileID())));

        AppModelFixture forced(AppModel::Options{launchWith({QStringLiteral("--force-onboarding")})});
        QVERIFY(forced.model.shouldShowOnboarding());
        // Forcing holds only until the profile is marked as onboarded.
        forced.prefs.markProfileOnboarded(forced.model.activeProfileID());
        QVERIFY(!forced.model.shouldShowOnboarding());
    }

    void uniqueProfileNames()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        const QString active = f.model.profiles().front().name;
        f.model.addSyncProfile(QUuid::createUuid(), QStringLiteral("Work"), SyncProviderKind::harvest);
        f.model.addSyncProfile(QUuid::createUuid(), QStringLiteral("Work"), SyncProviderKind::local);
        QCOMPARE(f.model.profiles().back().name, QStringLiteral("Work 2"));
        // The name is only proposed, not registered: "Work" and "Work 2" are taken, so 3 is the
        // first free number. The comparison is case-sensitive, which leaves "work" free.
        QCOMPARE(f.model.uniqueProfileName(QStringLiteral("Work")), QStringLiteral("Work 3"));
        QCOMPARE(f.model.uniqueProfileName(QStringLiteral("work")), QStringLiteral("work"));
        // The active profile's own name counts as taken.
        QCOMPARE(f.model.uniqueProfileName(active), active + QStringLiteral(" 2"));
    }

    void registryOperationsKeepTheActiveProfile()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        const QUuid active = f.model.activeProfileID();
        const QUuid added = QUuid::createUuid();
        QSignalSpy profiles(&f.model, &AppModel::profilesChanged);
        f.model.addSyncProfile(added, QStringLiteral("Harvest"), SyncProviderKind::harvest);
        QCOMPARE(f.model.activeProfileID(), active);
        QCOMPARE(f.model.profiles().size(), 2);
        QCOMPARE(f.model.profiles().back().createdAt, noon);
        QCOMPARE(profiles.count(), 1);

        f.model.updateActiveProfile(SyncProviderKind::tevraServer);
        QCOMPARE(f.model.profiles().front().kind, SyncProviderKind::tevraServer);
        // The active profile is renamed, but the added one already holds "Harvest", so the name
        // gets a number here too.
        f.model.updateProfileInRegistry(QStringLiteral("Harvest"));
        QCOMPARE(f.model.profiles().front().name, QStringLiteral("Harvest 2"));
    }

    void syncQueries_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<SyncProviderKind>("profileKind");
        QTest::addColumn<bool>("syncEnabled");
        // The last two columns are the expected answers. A local profile still answers yes to
        // Harvest whatever the preference says, and --disable-sync wins over both the profile's
        // kind and the preference.
        QTest::addColumn<bool>("tevra");
        QTest::addColumn<bool>("harvest");
        QTest::newRow("local, preference off") << QStringList() << SyncProviderKind::local << false << false << true;
        QTest::newRow("local, preference on") << QStringList() << SyncProviderKind::local << true << false << true;
        QTest::newRow("own-server profile") << QStringList() << SyncProviderKind::tevraServer << false << true << true;
        QTest::newRow("sync disabled") << QStringList{QStringLiteral("--disable-sync")} << SyncProviderKind::harvest
                                       << true << false << false;
    }

    void syncQueries()
    {
        QFETCH(QStringList, arguments);
        QFETCH(SyncProviderKind, profileKind);
        QFETCH(bool, syncEnabled);
        QFETCH(bool, tevra);
        QFETCH(bool, harvest);
        FixedClock clock(noon);
        AppModelFixture f(AppModel::Options{launchWith(arguments)});
        f.prefs.setSyncEnabled(syncEnabled);
        f.model.updateActiveProfile(profileKind);

        QCOMPARE(f.model.usesTevraServerSync(), tevra);
        QCOMPARE(f.model.usesHarvestSync(), harvest);
        QCOMPARE(f.model.usesRemoteSync(), tevra || harvest);
        // Holds in every row, even with sync disabled.
        QVERIFY(f.model.isSyncProviderEnabled(SyncProviderKind::local));
        QCOMPARE(f.model.isSyncProviderEnabled(SyncProviderKind::harvest), harvest);
    }

    void activeProviderKindAndHostValues()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        QVERIFY(!f.model.activeSyncProviderKind());
        // No profile is changed here, so the kind reported comes from the provider itself.
        f.provider().kindValue = SyncProviderKind::harvest;
        QCOMPARE(f.model.activeSyncProviderKind(), std::optional(SyncProviderKind::harvest));

        f.prefs.setSyncIntervalMinutes(7);
        const SyncHost &host = f.model;
        QCOMPARE(host.syncIntervalMinutes(), 7);
        QCOMPARE(host.activeProfileID(), f.model.activeProfileID());
    }

    void reloadGivesDaysOffWithoutAmountTheDailyTarget()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        // 38 hours over 5 days is 7.6 hours a day, the 27360 seconds expected below for the day
        // off without an amount. The one with 3600 keeps its own.
        f.prefs.setWeeklyGoalHours(38);
        f.prefs.setWorkDaysPerWeek(5);
        auto whole = StoredDayOff::init(QUuid::createUuid(), QStringLiteral("2026-03-09"), std::nullopt);
        auto partial = StoredDayOff::init(QUuid::createUuid(), QStringLiteral("2026-03-10"), 3600);
        f.context().insert(whole);
        f.context().insert(partial);
        // Committed first, so that the later check for unsaved changes concerns only what the
        // reload itself filled in.
        f.commit();

        f.model.reloadFromStore();
        QCOMPARE(whole->secondsOff(), std::optional<qint64>(27360));
        QCOMPARE(partial->secondsOff(), std::optional<qint64>(3600));
        QVERIFY(!f.context().hasChanges());
        // Not a user change: nothing reaches the provider.
        QVERIFY(f.provider().calls.isEmpty());
    }

    // Nothing changes in the store between the two reloads, yet each raises the version, signals,
    // reschedules and starts the clock once.
    void reloadFromStoreAlwaysCountsAVersion()
    {
        FixedClock clock(noon);
        AppModelFixture f;
        QSignalSpy version(&f.model, &AppModel::dataVersionChanged);
        f.model.reloadFromStore();
        f.model.reloadFromStore();
        QCOMPARE(f.model.dataVersion(), 2);
        QCOMPARE(version.count(), 2);
        QCOMPARE(f.services.reschedules, 2);
        QCOMPARE(f.services.clockStarts, 2);
    }
};

TICKWELL_TEST(AppModelStateTest)
#include "AppModelStateTest.moc"
