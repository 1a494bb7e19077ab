// The week view's rebuild of a crowded week: 300 entries and 50 breaks over five days, heavily
// overlapping, from the model's cached week to items, tracks, block rectangles and block texts.
#include "BenchMain.h"
#include "EphemeralDefaults.h"
#include "FixedClock.h"
#include "TimeZoneGuard.h"
#include "core/AppModel.h"
#include "model/StoreCoordinator.h"
#include "model/StoredBreak.h"
#include "model/StoredEntry.h"
#include "model/StoredProject.h"
#include "platform/store/StoreContext.h"
#include "prefs/MainWindowLayout.h"
#include "prefs/Preferences.h"
#include "time/DayKey.h"
#include "week/WeekContentModel.h"
#include "week/WeekTimelineBlockModel.h"

#include <benchmark/benchmark.h>

namespace {

// Times how the week view's content is rebuilt when the clock moves on a minute. CrowdedWeek fills
// a store with made-up entries and breaks, has the model reload and puts a WeekContentModel on
// top, all before timing starts. The loop then sets a new time, rebuilds and derives a rectangle
// and texts for each item. Fixture times are written as local wall-clock times in March 2026 and
// converted to UTC here, so the result depends on the process's time zone.
QDateTime local(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute), Qt::LocalTime).toUTC();
}

// Member order matters: zone comes first because the initializer of clock already calls local(),
// and week comes last so that it is destroyed before the model and layout it was built on.
struct CrowdedWeek {
    TimeZoneGuard zone{"Europe/Berlin"};
    EphemeralDefaults defaults;
    FixedClock clock{local(4, 17)};
    Preferences prefs{LaunchEnvironment{}};
    AppModel model{std::make_unique<StoreCoordinator>(StoreCoordinator::Options{true, std::nullopt, 0}), prefs,
                   AppModel::Options{LaunchEnvironment{}}};
    MainWindowLayout layout;
    std::unique_ptr<WeekContentModel> week;

    CrowdedWeek()
    {
        model.copyRegistry();
        model.reloadCaches();
        StoreContext &context = model.store().context();
        std::vector<std::shared_ptr<StoredProject>> projects;
        for (int i = 0; i < 8; ++i) {
            projects.push_back(StoredProject::init(QUuid::createUuid(), QStringLiteral("Project %1").arg(i),
                                                   std::nullopt, nullptr, true, QStringLiteral("#3366cc")));
            context.insert(projects.back());
        }
        // 60 entries a day between 07:00 and 19:00, each 20 to 110 minutes long: up to a dozen
        // overlap at once.
        for (int i = 0; i < 300; ++i) {
            // Fixed arithmetic instead of random numbers keeps the data the same in every run.
            // Entry 7 falls on 4 March, starts 259 minutes after 07:00, at 11:19, and lasts 21
            // minutes. No entry can end after 20:48, so none crosses midnight.
            const int day = 2 + i % 5;
            const QDateTime start = local(day, 7).addSecs(qint64((i * 37) % 720) * 60);
            auto entry = StoredEntry::init(QUuid::createUuid(), dayKey(start), start,
                                           start.addSecs(qint64(20 + (i * 13) % 90) * 60),
                                           QStringLiteral("Notes of entry %1").arg(i));
            entry->setProject(projects[std::size_t(i) % projects.size()]);
            context.insert(entry);
        }
        for (int i = 0; i < 50; ++i) {
            const int day = 2 + i % 5;
            // Break 12 starts 636 % 600 = 36 minutes after 08:00, so it runs from 08:36 to 09:06.
            const QDateTime start = local(day, 8).addSecs(qint64((i * 53) % 600) * 60);
            context.insert(StoredBreak::init(QUuid::createUuid(), dayKey(start), start, start.addSecs(30 * 60),
                                             std::nullopt, BreakKind::regular));
        }
        context.save();
        model.reloadFromStore();
        // Built only after the reload, so that it starts on a filled model.
        week = std::make_unique<WeekContentModel>(model, layout);
    }
};

// One rebuild (the minute tick) and the geometry and texts of every block.
void crowdedWeekRebuild(benchmark::State &state)
{
    CrowdedWeek scene;
    const auto scale = scene.week->scale(620);
    QDateTime now = scene.model.now();
    qsizetype blocks = 0;
    for (auto _ : state) {
        // A new minute each time, so no rebuild repeats the previous one's time.
        now = now.addSecs(60);
        scene.model.setNow(now);
        scene.week->rebuildNow();
        // Reset so that the counter reports the blocks of one rebuild, not a sum over the
        // iterations.
        blocks = 0;
        for (const WeekDay &day : scene.week->days()) {
            for (const WeekTimelineItem &item : day.items) {
                const auto rect = WeekGridGeometry::blockRect(scale, weekTimelineMinute(item.start, day.date),
                                                              weekTimelineMinute(item.end, day.date), item.track,
                                                              day.trackCount, 180);
                const auto block = WeekTimelineBlockModel::make(item, now, true);
                benchmark::DoNotOptimize(rect);
                benchmark::DoNotOptimize(block.summaryText);
                ++blocks;
            }
        }
    }
    state.counters["blocks"] = double(blocks);
    // The first day's tracks only.
    state.counters["tracks"] = double(scene.week->days().first().trackCount);
}
BENCHMARK(crowdedWeekRebuild)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv);
}
