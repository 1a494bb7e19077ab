// The main window's day content (header, week strip, day list, bottom bar with the summary) built,
// laid out and painted once into a 760 × 600 image, for the last day of the 100,000-entry profile
// and for a busy day of 200 entries: 40 ms each. The minute tick's summary, computed from the
// caches alone: 0.5 ms.
#include "BenchProfile.h"
#include "DayScene.h"
#include "EphemeralDefaults.h"
#include "FixedClock.h"
#include "TimeZoneGuard.h"
#include "core/AppModel.h"
#include "day/MenuContentModel.h"
#include "model/StoreCoordinator.h"
#include "prefs/Preferences.h"
#include "time/AppClock.h"
#include "ui/day/DayListView.h"
#include "ui/day/MenuContentView.h"
#include "ui/week/WeekStripView.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

namespace {

constexpr QSize contentSize(760, 600);
constexpr int busyEntryCount = 200;

// The profile's last day, late afternoon, with a weekly goal so the summary has work to do.
struct ProfileDay {
    TimeZoneGuard zone{"Europe/Berlin"};
    EphemeralDefaults defaults;
    FixedClock clock{QDateTime(bench::firstDay.addDays(bench::dayCount - 1), QTime(17, 0), Qt::UTC)};
    Preferences prefs{LaunchEnvironment{}};
    AppModel model{
        std::make_unique<StoreCoordinator>(std::make_unique<StoreContainer>(tevraSchemaV3(), bench::profile().path)),
        prefs, AppModel::Options{LaunchEnvironment{}}};

    ProfileDay()
    {
        prefs.setGoalMode(GoalMode::weekly);
        prefs.setWeeklyGoalHours(40);
        prefs.setWorkDaysPerWeek(5);
        model.reloadFromStore();
        model.selectDay(AppClock::now());
    }
};

// 200 four-minute entries from 00:30 with short gaps, and a running one at the end.
struct BusyDay {
    DayScene scene;

    BusyDay()
    {
        QDateTime start = DayScene::at(0, 30);
        for (int i = 0; i < busyEntryCount - 1; ++i) {
            scene.f.entry(start, 240, scene.project, scene.task)->setNotes(QStringLiteral("Item %1").arg(i));
            start = start.addSecs(i % 2 == 0 ? 1140 : 240);
        }
        auto running = scene.f.running(DayScene::at(13, 50));
        running->setProject(scene.project);
        scene.save();
        scene.goal(40, 5);
    }
};

ProfileDay &profileDay()
{
    static ProfileDay day;
    return day;
}

BusyDay &busyDay()
{
    static BusyDay day;
    return day;
}

ContentViewServices services()
{
    ContentViewServices s;
    s.environment.timings = ViewModeTimings::zero();
    s.weekStrip = [](MenuContentModel &content, QWidget *parent) { return new WeekStripView(content.app(), parent); };
    return s;
}

void buildLayOutAndPaint(benchmark::State &state, AppModel &model)
{
    QImage image(contentSize, QImage::Format_ARGB32_Premultiplied);
    int rowsBuilt = 0;
    for (auto _ : state) {
        MenuContentView view(model, ContentPresentation::mainWindow, services());
        view.resize(contentSize);
        view.ensurePolished();
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        view.render(&image);
        benchmark::DoNotOptimize(image.bits());
        rowsBuilt = view.dayList()->rowsBuilt();
    }
    state.counters["rowsBuilt"] = rowsBuilt;
}

void profileDayContent(benchmark::State &state)
{
    buildLayOutAndPaint(state, profileDay().model);
    state.counters["dayRows"] = double(profileDay().model.dayRows(profileDay().model.selectedDate()).size());
}
BENCHMARK(profileDayContent)->Unit(benchmark::kMillisecond);

void busyDayContent(benchmark::State &state)
{
    buildLayOutAndPaint(state, busyDay().scene.model());
    state.counters["dayRows"] = double(busyDay().scene.model().dayRows(busyDay().scene.model().selectedDate()).size());
}
BENCHMARK(busyDayContent)->Unit(benchmark::kMillisecond);

// The summary's recomputation on the minute tick, with a timer running.
void summaryTick(benchmark::State &state)
{
    AppModel &model = busyDay().scene.model();
    MenuContentModel content(model, ContentPresentation::mainWindow, {});
    for (auto _ : state) {
        content.recomputeSummary();
        benchmark::DoNotOptimize(content.summary());
    }
}
BENCHMARK(summaryTick)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    profileDay();
    busyDay();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
