// The statistics window on the 100,000-entry profile (about 190 entries a week): retaining a
// week and computing every figure of the overview and of all seven day pages, a week step, and
// painting the busiest day page offscreen.
#include "BenchProfile.h"
#include "EphemeralDefaults.h"
#include "FixedClock.h"
#include "TimeZoneGuard.h"
#include "core/AppModel.h"
#include "core/StoreCaches.h"
#include "model/StoreCoordinator.h"
#include "prefs/Preferences.h"
#include "stats/CalendarDay.h"
#include "stats/ProjectDonut.h"
#include "stats/StatsView.h"
#include "ui/stats/StatsDetailView.h"
#include "ui/theme/ThemeRoot.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

namespace {

using namespace bench;

// The profile's last full week, with a goal and a day off so every figure is computed.
struct StatsScene {
    // Members are built from top to bottom and destroyed in reverse, so the zone guard is in place
    // before the clock, the model and the view exist, and goes last.
    TimeZoneGuard zone{"Europe/Berlin"};
    EphemeralDefaults defaults;
    FixedClock clock{QDateTime(firstDay.addDays(dayCount - 1), QTime(17, 0), Qt::UTC)};
    Preferences prefs{LaunchEnvironment{}};
    AppModel model{
        std::make_unique<StoreCoordinator>(std::make_unique<StoreContainer>(tevraSchemaV3(), profile().path)), prefs,
        AppModel::Options{LaunchEnvironment{}}};
    StatsView view{model};

    StatsScene()
    {
        prefs.setGoalMode(GoalMode::daily);
        prefs.setWeeklyGoalHours(40);
        prefs.setWorkDaysPerWeek(5);
        // The clock stands on the profile's last day, so the week shown at first may be cut short;
        // one step back leaves it.
        view.shiftWeek(-1);
    }

    // Every figure the overview and the seven day pages show, as the widgets read them.
    double computeEverything()
    {
        // The sum mixes seconds, hours and counts and means nothing itself; it gives the caller
        // one value that depends on each figure, to pass to DoNotOptimize.
        double sum = view.weekTrackedSeconds() + view.chart().maxHours;
        sum += double(view.sidebarRows().size());
        sum += ProjectDonut(view.weekEntries(), model.now(), view.weekTimeOffSeconds(), Qt::gray).overallSeconds();
        const QFont font;
        // The loop walks its own copy of the day list, because select() changes the view while it
        // runs.
        for (const QDateTime &day : QList<QDateTime>(view.visibleDays())) {
            view.select(StatsView::Selection::ofDay(day));
            // The page is dereferenced unchecked, so it must be read after a day is selected.
            const auto &page = *view.dayPage();
            const CalendarDay timeline(page.entries, page.breaks, model.now(), StatsView::hourHeight,
                                       StatsView::timelineGutter);
            sum += double(timeline.blocks(600, Qt::gray, {font, font, font}).size());
            sum += ProjectDonut(page.entries, model.now(), page.donutTimeOffSeconds, Qt::gray).overallSeconds();
        }
        // Leaves the week selected, so the next call starts from the same selection instead of the
        // last day's page.
        view.select(StatsView::Selection::week());
        return sum;
    }
};

void retainWeekAndComputeEveryFigure(benchmark::State &state)
{
    StatsScene scene;
    const Week week = scene.view.shownWeek();
    for (auto _ : state) {
        scene.model.caches().retainWeek(week);
        benchmark::DoNotOptimize(scene.computeEverything());
    }
    state.counters["entries"] = double(scene.view.weekData().entries.size());
}
BENCHMARK(retainWeekAndComputeEveryFigure)->Unit(benchmark::kMillisecond);

void weekStep(benchmark::State &state)
{
    StatsScene scene;
    scene.view.appeared();
    // The step flips its sign each time: from the scene's week it goes one back, then one forward,
    // so the view swings between two weeks and never leaves the profile's data.
    int step = -1;
    for (auto _ : state) {
        scene.view.shiftWeek(step);
        step = -step;
        benchmark::DoNotOptimize(scene.computeEverything());
    }
    state.counters["entries"] = double(scene.view.weekData().entries.size());
}
BENCHMARK(weekStep)->Unit(benchmark::kMillisecond);

void paintBusiestDayPage(benchmark::State &state)
{
    StatsScene scene;
    QDateTime busiest;
    // Starting below zero lets a day with nothing tracked win, so `busiest` is set even if every
    // day has 0. Ties keep the earlier day: 0, 5, 5 picks the second.
    double most = -1;
    for (const QDateTime &day : scene.view.visibleDays()) {
        if (scene.view.trackedByDay().value(day) > most) {
            most = scene.view.trackedByDay().value(day);
            busiest = day;
        }
    }
    scene.view.select(StatsView::Selection::ofDay(busiest));
    StatsDetailView page(scene.view);
    applyThemeRoot(&page, Theme::defaultTheme());
    page.resize(720, 1200);
    page.refresh();
    // The final height comes from the size hint once the page is themed, 720 wide and filled; 1200
    // only serves until then. The image is created afterwards to match.
    page.resize(720, page.sizeHint().height());
    QImage image(page.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // The image is reused, so the last round's pixels are cleared first; this fill is part of
        // the measured time.
        image.fill(Qt::transparent);
        page.render(&image);
    }
    state.counters["entries"] = double(scene.view.dayPage()->entries.size());
}
BENCHMARK(paintBusiestDayPage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this must be set before.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    profile();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
