// Registering the theme's font family happens before the first window (start-up budget): each
// family's embedded files, from the resources into the font database.

#include "ui/theme/ThemeFonts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

void registerFamily(benchmark::State &state, FontFamily family)
{
    const QStringList files = ThemeFonts::files(family);
    for (auto _ : state) {
        const QString name = ThemeFonts::registerFiles(files);
        benchmark::DoNotOptimize(name);
        state.PauseTiming();
        if (name.isEmpty())
            state.SkipWithError("the family's files are not embedded");
        QFontDatabase::removeAllApplicationFonts();
        state.ResumeTiming();
    }
    state.counters["files"] = double(files.size());
}

void BM_RegisterRecursive(benchmark::State &state)
{
    registerFamily(state, FontFamily::recursive);
}
BENCHMARK(BM_RegisterRecursive)->Unit(benchmark::kMillisecond);

void BM_RegisterAtkinson(benchmark::State &state)
{
    registerFamily(state, FontFamily::atkinson);
}
BENCHMARK(BM_RegisterAtkinson)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // The desktop's fonts are read at the first use of the database whatever the theme; that is
    // not the registration's cost.
    benchmark::DoNotOptimize(QFontDatabase::families().size());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
