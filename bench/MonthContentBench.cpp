// The month view on the 100,000-entry profile: a switch of the displayed month to ready cell values,
// and the minute tick that recomputes them from the records already read.
#include "BenchMain.h"
#include "BenchProfile.h"
#include "EphemeralDefaults.h"
#include "FixedClock.h"
#include "TimeZoneGuard.h"
#include "core/AppModel.h"
#include "model/StoreCoordinator.h"
#include "month/MonthContentModel.h"
#include "prefs/Preferences.h"

#include <benchmark/benchmark.h>

namespace {

using namespace bench;

// The profile's last month, with a goal so every day is judged.
struct MonthScene {
    // A named zone, as the application pins one at start-up.
    TimeZoneGuard zone{"Europe/Berlin"};
    EphemeralDefaults defaults;
    FixedClock clock{QDateTime(firstDay.addDays(dayCount - 1), QTime(17, 0), Qt::UTC)};
    Preferences prefs{LaunchEnvironment{}};
    AppModel model{
        std::make_unique<StoreCoordinator>(std::make_unique<StoreContainer>(tevraSchemaV3(), profile().path)), prefs,
        AppModel::Options{LaunchEnvironment{}}};
    MonthContentModel month{model};

    MonthScene()
    {
        prefs.setGoalMode(GoalMode::daily);
        prefs.setWeeklyGoalHours(40);
        prefs.setWorkDaysPerWeek(5);
    }

    int loggedDays() const
    {
        return int(std::count_if(month.grid().cells.begin(), month.grid().cells.end(),
                                 [](const auto &cell) { return cell.showsHours(); }));
    }
};

// Month fetch, totals, statuses and texts of every grid day, alternating between two full months.
void switchDisplayedMonth(benchmark::State &state)
{
    MonthScene scene;
    scene.model.showPreviousMonth();
    bool forward = true;
    for (auto _ : state) {
        if (forward)
            scene.model.showNextMonth();
        else
            scene.model.showPreviousMonth();
        forward = !forward;
        if (scene.month.errorText())
            state.SkipWithError("the month could not be read");
    }
    state.counters["cells"] = double(scene.month.grid().cells.size());
    state.counters["loggedDays"] = double(scene.loggedDays());
}
BENCHMARK(switchDisplayedMonth)->Unit(benchmark::kMillisecond);

// The minute tick: the same values from the records already read, with a running entry growing.
void minuteTick(benchmark::State &state)
{
    MonthScene scene;
    QDateTime now = scene.model.now();
    for (auto _ : state) {
        now = now.addSecs(60);
        scene.model.setNow(now);
    }
    state.counters["cells"] = double(scene.month.grid().cells.size());
    state.counters["loggedDays"] = double(scene.loggedDays());
}
BENCHMARK(minuteTick)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, [] { profile(); });
}
