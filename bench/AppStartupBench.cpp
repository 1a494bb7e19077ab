// The application model's start-up and a profile switch on profiles of 100,000 entries. No widgets
// and no desktop services: what the model itself does before the first window.
#include "BenchMain.h"
#include "BenchProfile.h"
#include "EphemeralDefaults.h"
#include "FixedClock.h"
#include "TemporaryHome.h"
#include "app/AppComposition.h"
#include "core/AppModel.h"
#include "core/StoreCaches.h"
#include "model/StoreRegistry.h"
#include "text/UuidText.h"

#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

using namespace bench;

// Two profiles, each a copy of the benchmark profile, in a temporary home, with the clock on the
// profiles' last day so the current week is full and an entry runs.
struct TwoProfiles {
    TwoProfiles()
    {
        QDir().mkpath(home.storesFolder());
        for (const QUuid &id : {first, second})
            QFile::copy(profile().path,
                        home.storesFolder() + QLatin1Char('/') + uuidUpper(id) + QStringLiteral(".store"));
        const QDateTime created(firstDay, QTime(8, 0), Qt::UTC);
        StoreRegistry{{{first, QStringLiteral("First"), SyncProviderKind::local, created, std::nullopt},
                       {second, QStringLiteral("Second"), SyncProviderKind::local, created, std::nullopt}},
                      first}
            .write();
    }

    std::unique_ptr<AppComposition> start() const
    {
        StoreCoordinator::Options options;
        options.dataDirectory = home.appData();
        return QCoro::waitFor(
            AppComposition::start(AppComposition::Options{LaunchEnvironment{{QStringLiteral("tickwell")}, {}},
                                                          std::make_unique<StoreCoordinator>(options), nullptr}));
    }

    FixedClock clock{QDateTime(firstDay.addDays(dayCount - 1), QTime(17, 0), Qt::UTC)};
    TemporaryHome home;
    EphemeralDefaults defaults;
    QUuid first = QUuid::createUuid();
    QUuid second = QUuid::createUuid();
};

// From the composition's first step to the end of its last: settings, the store and its registry,
// the keychain's part, the caches, the profile's settings, the Harvest client and the backup service.
void startUp(benchmark::State &state)
{
    TwoProfiles profiles;
    profiles.start(); // the first start makes the profile's settings record
    size_t weekEntries = 0;
    for (auto _ : state) {
        auto composition = profiles.start();
        state.PauseTiming();
        weekEntries = composition->model().weekData(composition->model().currentWeek()).entries.size();
        composition.reset();
        state.ResumeTiming();
    }
    state.counters["weekEntries"] = double(weekEntries);
}
BENCHMARK(startUp)->Unit(benchmark::kMillisecond);

// One queued switch between the two profiles, from the request to the end of the sequence.
void switchProfiles(benchmark::State &state)
{
    TwoProfiles profiles;
    auto composition = profiles.start();
    AppModel &model = composition->model();
    for (auto _ : state) {
        const int generation = model.storeGeneration();
        model.switchProfile(model.activeProfileID() == profiles.first ? profiles.second : profiles.first);
        while (model.storeGeneration() == generation)
            QCoreApplication::processEvents();
    }
    state.counters["todayEntries"] = double(model.caches().todayEntries().size());
}
BENCHMARK(switchProfiles)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, [] { profile(); });
}
