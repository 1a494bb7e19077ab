// One save through the model's save path, with its cache refresh, on the 100,000-entry profile.
#include "BenchMain.h"
#include "BenchProfile.h"
#include "EphemeralDefaults.h"
#include "FakeSyncProvider.h"
#include "FixedClock.h"
#include "core/AppModel.h"
#include "core/StoreCaches.h"
#include "model/StoreCoordinator.h"
#include "prefs/Preferences.h"

#include <benchmark/benchmark.h>

namespace {

using namespace bench;

// An edit of one entry of the current week, saved with `AppModel::save`: stamping, sync change
// collection, commit, then the weeks, the running entry and today's entries reloaded.
void saveEditedEntry(benchmark::State &state)
{
    EphemeralDefaults defaults;
    // The last day of the profile, so the current week is full and an entry runs.
    FixedClock clock(QDateTime(firstDay.addDays(dayCount - 1), QTime(17, 0), Qt::UTC));
    Preferences prefs{LaunchEnvironment{}};
    AppModel model(
        std::make_unique<StoreCoordinator>(std::make_unique<StoreContainer>(tevraSchemaV3(), profile().path)), prefs,
        AppModel::Options{LaunchEnvironment{}});
    model.copyRegistry();
    model.reloadCaches();
    FakeSyncProviderOwner sync(SyncProviderKind::harvest);
    sync.fake.supportValue = SyncSupport::make(SyncFeatureSupport::bidirectional);
    model.setSync(&sync);

    const auto &week = model.caches().weeks().value(model.currentWeek(), WeekData(model.currentWeek()));
    if (week.entries.empty()) {
        state.SkipWithError("the current week has no entries");
        return;
    }
    const auto entry = week.entries.front();
    int round = 0;
    for (auto _ : state) {
        entry->setNotes(QStringLiteral("round %1").arg(round++));
        if (!model.save())
            state.SkipWithError("save failed");
    }
    state.counters["weekEntries"] = double(model.weekData(model.currentWeek()).entries.size());
    state.counters["todayEntries"] = double(model.caches().todayEntries().size());
}
BENCHMARK(saveEditedEntry)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, [] { profile(); });
}
