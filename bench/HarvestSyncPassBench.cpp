// Whole Harvest sync passes against the loopback fake: the first import of 10,000 remote entries
// into an empty profile (with the longest wait of the event loop meanwhile), and a pass with
// nothing changed, on the profile that import left and on the 100,000-entry profile with every
// entry linked. A steady pass must send exactly users/me, the listing since the cursor and company.
#include "AwaitTask.h"
#include "BenchMain.h"
#include "BenchProfile.h"
#include "EphemeralDefaults.h"
#include "FakeHarvestServer.h"
#include "FakeKeychain.h"
#include "FixedClock.h"
#include "HarvestLinks.h"
#include "HarvestProviderOwner.h"
#include "core/AppModel.h"
#include "model/HarvestConfig.h"
#include "model/StoreCoordinator.h"
#include "model/StoredHarvestSyncState.h"
#include "prefs/Preferences.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

using namespace bench;

constexpr int importedEntries = 10000;

QString clockText(int hour, int minute)
{
    const int shown = hour % 12 == 0 ? 12 : hour % 12;
    return QStringLiteral("%1:%2%3")
        .arg(shown)
        .arg(minute, 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(hour < 12 ? "am" : "pm"));
}

// The longest gap between ticks of a 1 ms timer while it runs: how long the event loop was held.
class StallMeter
{
public:
    StallMeter()
    {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_sinceTick.restart());
        });
        m_sinceTick.start();
        m_timer.start();
    }
    qint64 longestMs() const { return std::max(m_longest, m_sinceTick.elapsed()); }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    qint64 m_longest = 0;
};

// The model on a store file with a Harvest provider on the fake, connected and never synced.
struct PassScene {
    EphemeralDefaults defaults;
    FixedClock clock;
    FakeKeychain keychain;
    QNetworkAccessManager session;
    FakeHarvestServer harvest;
    Preferences prefs{LaunchEnvironment{}};
    // Passes run only when the benchmark starts them.
    AppModel model;
    HarvestAPI api = harvest.makeAPI(&session);
    HarvestProviderOwner owner{HarvestSyncProvider::factory(api), model};
    std::shared_ptr<HarvestSyncProvider> provider;

    PassScene(const QString &storePath, const QDateTime &now)
        : clock(now),
          model(std::make_unique<StoreCoordinator>(std::make_unique<StoreContainer>(tevraSchemaV3(), storePath)), prefs,
                AppModel::Options{launchWithoutPasses()})
    {
        model.copyRegistry();
        model.reloadCaches();
        harvest.now = now.addSecs(-3600);
    }
    ~PassScene() { model.setSync(nullptr); }

    StoreContext &context() { return model.store().context(); }
    std::shared_ptr<StoredHarvestSyncState> connect()
    {
        auto state = StoredHarvestSyncState::init(model.activeProfileID(), harvest.accountID, harvest.accountName,
                                                  harvest.me.id, harvest.me.name());
        context().insert(state);
        context().save();
        awaitTask(HarvestConfig{model.activeProfileID()}.setToken(harvest.token));
        model.setSync(&owner);
        provider = std::static_pointer_cast<HarvestSyncProvider>(owner.current());
        return state;
    }
    // One pass; false when it did not end connected.
    bool pass()
    {
        awaitTask(provider->runSync(api, false), 120000);
        return !provider->lastError() && !provider->isSyncing();
    }
    // The pass sent exactly the three requests of a pass with nothing to do.
    bool sentSteadyRequests(qsizetype from) const
    {
        const auto &requests = harvest.requests();
        if (requests.size() - from != 3)
            return false;
        return requests[from].path == QLatin1String("/v2/users/me")
               && requests[from + 1].path == QLatin1String("/v2/time_entries")
               && requests[from + 1].query.hasQueryItem(QStringLiteral("updated_since"))
               && requests[from + 2].path == QLatin1String("/v2/company");
    }
};

// 50 projects of 10 tasks, and 10,000 entries on them over 1,000 days, the last updated at the
// server's `now`.
void fillHarvest(FakeHarvestServer &harvest)
{
    for (int p = 0; p < 50; ++p) {
        auto &assignment = harvest.addAssignment(1000 + p, QStringLiteral("Project %1").arg(p), 5000 + p * 10,
                                                 QStringLiteral("Task 0"), 100 + p % 5,
                                                 QStringLiteral("Client %1").arg(p % 5));
        for (int t = 1; t < 10; ++t)
            assignment.tasks.append({5000 + p * 10 + t, QStringLiteral("Task %1").arg(t), true});
    }
    // Updated one a minute, as over a few weeks of use: a steady pass lists only the last few again.
    const QDateTime end = harvest.now;
    harvest.now = end.addSecs(-60LL * importedEntries);
    for (int i = 0; i < importedEntries; ++i) {
        harvest.now = harvest.now.addSecs(60);
        const int p = i % 50;
        const QString day = QDate(2025, 3, 9).addDays(-(i / 10)).toString(Qt::ISODate);
        const int hour = 8 + i % 10;
        harvest.addEntry(harvest.entry(1000 + p, 5000 + p * 10 + (i / 50) % 10, day, clockText(hour, 0),
                                       clockText(hour, 30), QStringLiteral("Entry %1").arg(i)));
    }
}

const QDateTime importNow(QDate(2025, 3, 10), QTime(13, 0), Qt::UTC);

void initialImportOfTenThousandEntries(benchmark::State &state)
{
    qint64 longestStall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir folder;
        auto scene = std::make_unique<PassScene>(folder.filePath(QStringLiteral("import.store")), importNow);
        fillHarvest(scene->harvest);
        scene->connect();
        state.ResumeTiming();

        StallMeter stalls;
        const bool ok = scene->pass();
        longestStall = std::max(longestStall, stalls.longestMs());

        state.PauseTiming();
        const auto import = scene->provider->initialImport();
        if (!ok || !import || !import->isComplete()
            || scene->context().fetchCount<StoredEntry>() != qint64(importedEntries))
            state.SkipWithError("the import did not complete");
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["longest_stall_ms"] = double(longestStall);
}
BENCHMARK(initialImportOfTenThousandEntries)->Unit(benchmark::kMillisecond)->Iterations(3);

// Runs steady passes, ten minutes apart, and fails when one sends more than the three requests.
void steadyPasses(benchmark::State &state, PassScene &scene)
{
    for (auto _ : state) {
        state.PauseTiming();
        scene.clock.advance(600);
        const qsizetype from = scene.harvest.requests().size();
        state.ResumeTiming();

        const bool ok = scene.pass();

        state.PauseTiming();
        if (!ok || !scene.sentSteadyRequests(from)) {
            state.SkipWithError("the pass did more than a pass with nothing to do");
            break;
        }
        state.ResumeTiming();
    }
}

std::unique_ptr<QTemporaryDir> importedFolder;
std::unique_ptr<PassScene> imported;

void steadyPassAfterTheImport(benchmark::State &state)
{
    if (!imported) {
        importedFolder = std::make_unique<QTemporaryDir>();
        imported = std::make_unique<PassScene>(importedFolder->filePath(QStringLiteral("import.store")), importNow);
        fillHarvest(imported->harvest);
        imported->connect();
        if (!imported->pass()) {
            state.SkipWithError("the import failed");
            return;
        }
    }
    steadyPasses(state, *imported);
}
BENCHMARK(steadyPassAfterTheImport)->Unit(benchmark::kMillisecond)->Iterations(20);

std::unique_ptr<PassScene> linked;

void steadyPassOnTheLinkedProfile(benchmark::State &state)
{
    if (!linked) {
        const QDateTime now(firstDay.addDays(dayCount - 1), QTime(17, 0), Qt::UTC);
        linked = std::make_unique<PassScene>(profile().path, now);
        linkEveryRecord(linked->context(), linked->model.activeProfileID());
        const auto connection = linked->connect();
        const QDateTime before = now.addSecs(-600);
        connection->setTimeTrackingMode(HarvestTimeTrackingMode::timestamps);
        connection->setUserTimeZoneIdentifier(QStringLiteral("UTC"));
        connection->setLastIncrementalSyncAt(before);
        connection->setLastFullScanAt(before);
        connection->setLastFullReconciliationAt(before);
        connection->setLastRecentReconciliationAt(before);
        connection->setLastRemoteEntryUpdatedAt(before);
        linked->context().save();
        // The catalogue was read by this provider's earlier pass.
        linked->provider->lastCatalogueRefreshAt() = before;
    }
    steadyPasses(state, *linked);
}
BENCHMARK(steadyPassOnTheLinkedProfile)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, {}, [] {
        imported.reset();
        importedFolder.reset();
        linked.reset();
    });
}
