// One save of an edited entry on the 100,000-entry profile connected to Harvest, every entry
// linked, so the provider records the change during the save.
#include "AwaitTask.h"
#include "BenchMain.h"
#include "BenchProfile.h"
#include "EphemeralDefaults.h"
#include "FakeKeychain.h"
#include "FixedClock.h"
#include "HarvestLinks.h"
#include "HarvestProviderOwner.h"
#include "core/AppModel.h"
#include "core/StoreCaches.h"
#include "model/HarvestConfig.h"
#include "model/StoreCoordinator.h"
#include "model/StoredHarvestRecordLink.h"
#include "model/StoredHarvestSyncState.h"
#include "prefs/Preferences.h"

#include <QNetworkAccessManager>
#include <benchmark/benchmark.h>

namespace {

using namespace bench;

// The model on the profile, a stored connection in timestamps mode with a token, and a link in
// step with Harvest for every project, task and entry. Built once: linking takes seconds.
struct LinkedProfile {
    EphemeralDefaults defaults;
    // The last day of the profile, so the current week is full.
    FixedClock clock{QDateTime(firstDay.addDays(dayCount - 1), QTime(17, 0), Qt::UTC)};
    FakeKeychain keychain;
    QNetworkAccessManager session;
    Preferences prefs{LaunchEnvironment{}};
    // No pass runs: only the recording is measured.
    AppModel model{
        std::make_unique<StoreCoordinator>(std::make_unique<StoreContainer>(tevraSchemaV3(), profile().path)), prefs,
        AppModel::Options{launchWithoutPasses()}};
    HarvestProviderOwner owner{HarvestSyncProvider::factory(HarvestAPI(&session)), model};

    LinkedProfile()
    {
        model.copyRegistry();
        model.reloadCaches();
        const QUuid id = model.activeProfileID();
        StoreContext &context = model.store().context();
        auto state =
            StoredHarvestSyncState::init(id, 4242, QStringLiteral("Bench Studio"), 7001, QStringLiteral("Bench User"));
        state->setTimeTrackingMode(HarvestTimeTrackingMode::timestamps);
        context.insert(state);
        linkEveryRecord(context, id);
        awaitTask(HarvestConfig{id}.setToken(QStringLiteral("bench-token")));
        model.setSync(&owner);
    }
    ~LinkedProfile() { model.setSync(nullptr); }
};

std::unique_ptr<LinkedProfile> linked;

void saveEditedLinkedEntry(benchmark::State &state)
{
    AppModel &model = linked->model;
    if (!model.syncProvider() || !model.syncProvider()->isConnected()) {
        state.SkipWithError("the profile is not connected to Harvest");
        return;
    }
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
    const auto provider = std::static_pointer_cast<HarvestSyncProvider>(linked->owner.current());
    const auto link = provider->recordLink(HarvestRecordKind::entry, entry->id());
    if (!link || !link->isDirty() || !link->pendingChangesData())
        state.SkipWithError("the edit was not recorded");
}
BENCHMARK(saveEditedLinkedEntry)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(
        argc, argv, [] { linked = std::make_unique<LinkedProfile>(); }, [] { linked.reset(); });
}
