// Seeding the stress-test profile (about 5,900 records) into a fresh store file, as a user's
// "create stress-test profile" does on the main thread.
#include "backup/StressTestData.h"
#include "model/TevraSchema.h"
#include "platform/store/StoreContainer.h"
#include "platform/store/StoreContext.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void seedStressTestProfileIntoFile(benchmark::State &state)
{
    const QDateTime now(QDate(2024, 3, 16), QTime(11, 0), Qt::UTC);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("stress-%1.store").arg(round++));
        state.ResumeTiming();

        StoreContainer container(tevraSchemaV3(), path);
        benchmark::DoNotOptimize(StressTestData::seed(container.mainContext(), now, LocalCalendar()));
    }
}
BENCHMARK(seedStressTestProfileIntoFile)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
