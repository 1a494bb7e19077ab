// Opening the entry editor's project list, offscreen: a click on the project field until the
// popup is built, laid out and painted once, over 500 projects in 50 clients (10 tasks each).
// Reports the median and the 95th percentile (bound: 15 ms).
#include "AppModelFixture.h"
#include "FixedClock.h"
#include "RecordingEntryEditorHost.h"
#include "TimeZoneGuard.h"
#include "model/StoredClient.h"
#include "ui/editor/EntryEditView.h"
#include "ui/editor/PickerFieldButton.h"
#include "ui/editor/PickerListPopup.h"
#include "ui/editor/PickerListView.h"
#include "ui/editor/ProjectTaskPickerView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLayout>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

// Zone and clock are declared ahead of the fixture, so they are already in force when its model is
// built, and they outlive it because members are destroyed in reverse order.
struct Catalogue {
    TimeZoneGuard zone{"Europe/Berlin"};
    FixedClock clock{QDateTime(QDate(2026, 3, 10), QTime(9, 17), Qt::UTC)};
    AppModelFixture f;
    RecordingEntryEditorHost host;

    Catalogue()
    {
        for (int c = 0; c < 50; ++c) {
            auto client = StoredClient::init(QStringLiteral("Client %1").arg(c, 2, 10, QLatin1Char('0')), std::nullopt,
                                             QUuid::createUuid());
            f.context().insert(client);
            for (int p = 0; p < 10; ++p) {
                auto project = f.project(QStringLiteral("Project %1-%2").arg(c).arg(p));
                project->setClient(client);
                for (int t = 0; t < 10; ++t)
                    f.task(QStringLiteral("Task %1").arg(t), project);
            }
        }
        // The 50 clients, 500 projects and 5,000 tasks are committed together, and only then does
        // the model reload from the store.
        f.commit();
        f.model.reloadFromStore();
    }
};

// Takes a copy, so the caller's samples keep their order. The rank is share times count, rounded
// down and capped at the last index: with 50 samples, 0.5 picks index 25 and 0.95 picks index 47
// (47.5 rounded down). An empty list makes at() throw.
double percentile(std::vector<double> samples, double share)
{
    std::sort(samples.begin(), samples.end());
    return samples.at(std::min(samples.size() - 1, size_t(share * double(samples.size()))));
}

void openProjectList(benchmark::State &state)
{
    // Static, so the catalogue is built once, before the timed loop starts.
    static Catalogue c;
    EntryEditView view(c.f.model, c.host, EditTarget::newEntry(), EntryEditView::Presentation::sheet);
    view.show();
    ProjectTaskPickerView *picker = view.picker();
    std::vector<double> samples;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QTest::mouseClick(picker->projectField(), Qt::LeftButton);
        PickerListPopup *list = picker->projectList();
        // Pending layout requests are delivered and the layout activated before the grab, so the
        // sample includes the full layout work.
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        list->layout()->activate();
        benchmark::DoNotOptimize(list->grab());
        samples.push_back(double(timer.nsecsElapsed()) / 1e6);
        // Closing is left out of both clocks, and the next click starts from a closed list.
        state.PauseTiming();
        list->close();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["median_ms"] = percentile(samples, 0.5);
    state.counters["p95_ms"] = percentile(samples, 0.95);
}
// The fixed count gives the percentiles 50 samples, two of them ranked above the 95th.
BENCHMARK(openProjectList)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
