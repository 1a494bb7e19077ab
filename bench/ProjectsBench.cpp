// The projects window on the 100,000-entry profile (50 projects): the recent order, a rebuild of
// the projects tab after a data change in that order, and one keystroke in the search, which must
// not read the store.
#include "BenchMain.h"
#include "BenchProfile.h"
#include "EphemeralDefaults.h"
#include "FixedClock.h"
#include "core/AppModel.h"
#include "model/StoreCoordinator.h"
#include "prefs/Preferences.h"
#include "projects/CatalogueAccess.h"
#include "projects/ProjectsTasksForm.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

using namespace bench;

// Member order matters: the defaults are in place before the preferences are built, and the model
// is built on those preferences and a store opened from the profile's path. Destruction runs the
// other way, so the access object goes before its model.
struct ProjectsScene {
    EphemeralDefaults defaults;
    // Counting from day 0, an offset of dayCount is the first day after a span of dayCount days.
    FixedClock clock{QDateTime(firstDay.addDays(dayCount), QTime(17, 0), Qt::UTC)};
    Preferences prefs{LaunchEnvironment{}};
    AppModel model{
        std::make_unique<StoreCoordinator>(std::make_unique<StoreContainer>(tevraSchemaV3(), profile().path)), prefs,
        AppModel::Options{LaunchEnvironment{}}};
    CatalogueAccess access{model, nullptr};

    // The sort is set before a benchmark builds its form, so the form starts out in the recent
    // order.
    ProjectsScene() { prefs.setProjectSort(ProjectSort::recent); }
};

void recentOrder(benchmark::State &state)
{
    ProjectsScene scene;
    // Fetched once before the loop, so the timer sees the usage lookup and not the fetch of the
    // projects.
    const auto projects = scene.model.fetchProjectsByName();
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.model.projectUsage(projects));
    state.counters["projects"] = double(projects.size());
}
BENCHMARK(recentOrder)->Unit(benchmark::kMillisecond);

void rebuildAfterDataChange(benchmark::State &state)
{
    ProjectsScene scene;
    ProjectsTasksForm form(scene.model, scene.access);
    for (auto _ : state) {
        // Raising the number reports a change without touching a record, so every iteration
        // rebuilds the same rows.
        scene.model.setDataVersion(scene.model.dataVersion() + 1);
        // The rebuild is coalesced to the end of the event-loop turn.
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(form.visibleRows());
    }
    state.counters["rows"] = double(form.allRows().size());
}
BENCHMARK(rebuildAfterDataChange)->Unit(benchmark::kMillisecond);

void searchKeystroke(benchmark::State &state)
{
    ProjectsScene scene;
    ProjectsTasksForm form(scene.model, scene.access);
    // Taken after the form is built, so the reads of its construction do not count against the
    // keystrokes.
    const auto fetches = scene.model.store().context().fetchesMade();
    const QStringList typed{QStringLiteral("p"), QStringLiteral("pr"), QStringLiteral("pro"), QStringLiteral("proj 4")};
    qsizetype index = 0;
    for (auto _ : state) {
        form.setSearchText(typed.at(index++ % typed.size()));
        benchmark::DoNotOptimize(form.visibleRows());
    }
    // One comparison after the loop covers all iterations: a single fetch in any of them makes the
    // numbers differ and marks the run as failed.
    if (scene.model.store().context().fetchesMade() != fetches)
        state.SkipWithError("a keystroke read the store");
}
BENCHMARK(searchKeystroke)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, [] { profile(); });
}
