// Seeding the stress-test profile (about 5,900 records) into the fresh store file of a new profile,
// as creating a stress-test profile does on the main thread. Opening the store is not timed: the
// profile switch has done it before the seeding starts.
#include "BenchMain.h"
#include "model/TevraSchema.h"
#include "platform/store/StoreContainer.h"
#include "platform/store/StoreContext.h"
#include "sampledata/StressTestData.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

void seedStressTestProfileIntoFile(benchmark::State &state)
{
    const QDateTime now(QDate(2024, 3, 16), QTime(11, 0), Qt::UTC);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir folder;
        auto container = std::make_unique<StoreContainer>(
            tevraSchemaV3(), folder.filePath(QStringLiteral("stress-%1.store").arg(round++)));
        state.ResumeTiming();

        benchmark::DoNotOptimize(StressTestData::seed(container->mainContext(), now, LocalCalendar()));

        state.PauseTiming();
        container.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(seedStressTestProfileIntoFile)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv);
}
