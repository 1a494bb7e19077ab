// The quick-entry model's share of one keystroke: the new line, its reading and the rows, footer and
// placeholder the overlay draws, against 500 projects (with clients and codes) and 5,000 tasks.
#include "BenchMain.h"
#include "QuickEntryCatalogue.h"
#include "quickentry/QuickEntryModel.h"

#include <benchmark/benchmark.h>

namespace {

using bench::Catalogue;
using bench::projectLines;
using bench::taskLines;

Catalogue &catalogue()
{
    static Catalogue instance;
    return instance;
}

// Types every line key by key, as the overlay would: each keystroke sets the text and reads what
// the panel draws.
qint64 typeLines(QuickEntryModel &panel, const QStringList &lines)
{
    qint64 keystrokes = 0;
    for (const QString &line : lines) {
        for (qsizetype length = 1; length <= line.size(); ++length) {
            panel.setText(line.left(length));
            benchmark::DoNotOptimize(panel.display());
            ++keystrokes;
        }
        // The line is cleared in one stroke before the next.
        panel.setText(QString());
        benchmark::DoNotOptimize(panel.display());
        ++keystrokes;
    }
    return keystrokes;
}

void reportPerKeystroke(benchmark::State &state, qint64 keystrokes)
{
    // Inverted rate: CPU milliseconds per keystroke.
    state.counters["ms_per_key"] = benchmark::Counter(double(state.iterations()) * double(keystrokes) / 1000.0,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void projectStage(benchmark::State &state)
{
    Catalogue &c = catalogue();
    QuickEntryModel panel(c.f.model, c.host);
    panel.setUp();
    qint64 keystrokes = 0;
    for (auto _ : state)
        keystrokes = typeLines(panel, projectLines);
    reportPerKeystroke(state, keystrokes);
}
BENCHMARK(projectStage)->Unit(benchmark::kMillisecond);

void taskStage(benchmark::State &state)
{
    Catalogue &c = catalogue();
    QuickEntryModel panel(c.f.model, c.host);
    panel.setUp();
    panel.lockProject(c.projects.front());
    qint64 keystrokes = 0;
    for (auto _ : state)
        keystrokes = typeLines(panel, taskLines);
    reportPerKeystroke(state, keystrokes);
}
BENCHMARK(taskStage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, [] { catalogue(); });
}
