// Keystroke to updated suggestions in the quick-entry overlay, offscreen: a key event into the
// field until the rows are updated and laid out, against 500 projects and 5,000 tasks. Reports
// the median and the 95th percentile per keystroke (bound: one frame, 16 ms).
#include "QuickEntryCatalogue.h"
#include "quickentry/QuickEntryModel.h"
#include "ui/quickentry/QuickEntryOverlay.h"
#include "ui/quickentry/QuickEntryTextField.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLayout>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

using bench::Catalogue;

Catalogue &catalogue()
{
    static Catalogue instance;
    return instance;
}

// One keystroke: the key event, then the layout the panel would paint.
double keystrokeMilliseconds(QuickEntryOverlay &overlay, Qt::Key key, const QString &text = {})
{
    QElapsedTimer timer;
    timer.start();
    if (text.isEmpty())
        QTest::keyClick(&overlay.field(), key);
    else
        QTest::keyClicks(&overlay.field(), text);
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    overlay.layout()->activate();
    return double(timer.nsecsElapsed()) / 1e6;
}

double percentile(std::vector<double> samples, double share)
{
    std::sort(samples.begin(), samples.end());
    return samples.at(std::min(samples.size() - 1, size_t(share * double(samples.size()))));
}

void typeLines(benchmark::State &state, bool taskStage)
{
    Catalogue &c = catalogue();
    QuickEntryOverlay overlay(c.f.model, c.host);
    overlay.show();
    if (taskStage)
        overlay.model().lockProject(c.projects.front());
    const QStringList &lines = taskStage ? bench::taskLines : bench::projectLines;
    std::vector<double> samples;
    for (auto _ : state) {
        for (const QString &line : lines) {
            for (const QChar character : line)
                samples.push_back(keystrokeMilliseconds(overlay, Qt::Key_unknown, QString(character)));
            // Select all and delete: one stroke back to the empty field.
            overlay.field().selectAll();
            samples.push_back(keystrokeMilliseconds(overlay, Qt::Key_Backspace));
        }
    }
    state.counters["median_ms"] = percentile(samples, 0.5);
    state.counters["p95_ms"] = percentile(samples, 0.95);
    state.counters["keystrokes"] = double(samples.size());
}

void projectStage(benchmark::State &state)
{
    typeLines(state, false);
}
BENCHMARK(projectStage)->Unit(benchmark::kMillisecond);

void taskStage(benchmark::State &state)
{
    typeLines(state, true);
}
BENCHMARK(taskStage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    catalogue();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
