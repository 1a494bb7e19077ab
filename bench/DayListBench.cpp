// A busy day in the day list: 200 entries from 00:30, every fourth one overlapping the one before
// and gaps of a quarter hour between the others, with a running entry at the end. Bounds: its rows
// and derived values in 1 ms; the list widget built, laid out and painted once into a 380 × 710
// image in 30 ms; the minute tick (a repaint of the running duration only).
#include "DayScene.h"
#include "day/DayListModel.h"
#include "ui/day/DayListView.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

constexpr int entryCount = 200;

struct BusyDay {
    DayScene scene;

    BusyDay()
    {
        // 200 short entries between 00:30 and 13:50: 4 minutes each, every fourth one starting inside
        // the one before it, 15 minutes of nothing after every other one.
        QDateTime start = DayScene::at(0, 30);
        for (int i = 0; i < entryCount - 1; ++i) {
            scene.f.entry(start, 240, scene.project, scene.task)->setNotes(QStringLiteral("Item %1").arg(i));
            start = start.addSecs(i % 4 == 3 ? 120 : (i % 2 == 0 ? 1140 : 240));
        }
        auto running = scene.f.running(DayScene::at(13, 50));
        running->setProject(scene.project);
        scene.save();
    }
};

BusyDay &busyDay()
{
    static BusyDay day;
    return day;
}

void rowsAndValues(benchmark::State &state)
{
    BusyDay &day = busyDay();
    DayListModel list(day.scene.model());
    for (auto _ : state) {
        list.rebuild();
        benchmark::DoNotOptimize(list.items().data());
    }
    state.counters["rows"] = double(list.items().size());
}
BENCHMARK(rowsAndValues)->Unit(benchmark::kMicrosecond);

void buildLayOutAndPaint(benchmark::State &state)
{
    BusyDay &day = busyDay();
    QImage image(380, 710, QImage::Format_ARGB32_Premultiplied);
    int rows = 0;
    for (auto _ : state) {
        DayListView view(day.scene.model(), DayListView::Presentation::mainWindow);
        view.resize(380, 710);
        view.ensurePolished();
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        view.render(&image);
        rows = int(view.rows().size());
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(buildLayOutAndPaint)->Unit(benchmark::kMillisecond);

void minuteTick(benchmark::State &state)
{
    BusyDay &day = busyDay();
    DayListView view(day.scene.model(), DayListView::Presentation::mainWindow);
    view.resize(380, 710);
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QImage image(380, 710, QImage::Format_ARGB32_Premultiplied);
    QDateTime now = day.scene.model().now();
    for (auto _ : state) {
        now = now.addSecs(60);
        day.scene.model().setNow(now);
        view.render(&image);
    }
    state.counters["rowsBuilt"] = double(view.rowsBuilt());
}
BENCHMARK(minuteTick)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    busyDay();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
