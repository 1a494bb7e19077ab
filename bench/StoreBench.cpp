// Store figures on a profile of 100,000 entries over ten years, 50 projects and 500 tasks.
#include "BenchMain.h"
#include "BenchProfile.h"
#include "model/StoreWideOperations.h"

#include <QFile>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

namespace {

using namespace bench;

void openStore(benchmark::State &state)
{
    // Fetched before the loop, so whatever the profile's first use costs stays out of the figure.
    const QString path = profile().path;
    for (auto _ : state) {
        // The container also goes out of scope inside the loop, so each round times opening and
        // closing together.
        StoreContainer container(tevraSchemaV3(), path);
        benchmark::DoNotOptimize(&container.mainContext());
    }
}
BENCHMARK(openStore)->Unit(benchmark::kMillisecond);

void fetchWeekByDayKeys(benchmark::State &state)
{
    StoreContainer container(tevraSchemaV3(), profile().path);
    StoreContext &context = container.mainContext();
    int week = 0;
    size_t fetched = 0;
    for (auto _ : state) {
        const QDate monday = firstDay.addDays(7 * (week++ % 500) + 1000);
        // Both bounds are inclusive, so adding 6 covers seven days. The first round asks for days
        // 1000 to 1006 after firstDay, the next for 1007 to 1013, with no gap or overlap.
        const FetchDescriptor descriptor(field("spentDate") >= dayKey(monday)
                                             && field("spentDate") <= dayKey(monday.addDays(6)),
                                         {ascending("spentDate"), ascending("startedAt")});
        auto entries = context.fetch<StoredEntry>(descriptor);
        fetched = entries.size();
        benchmark::DoNotOptimize(entries);
    }
    // Counts the entries of the last round's range, not an average over the rounds.
    state.counters["entries"] = double(fetched);
}
BENCHMARK(fetchWeekByDayKeys)->Unit(benchmark::kMillisecond);

void findRunningEntry(benchmark::State &state)
{
    StoreContainer container(tevraSchemaV3(), profile().path);
    StoreContext &context = container.mainContext();
    // With a limit of 1 the result holds one entry or none, so the size check below fails only
    // when nothing is running.
    const FetchDescriptor descriptor(StoredEntry::runningPredicate(), {descending("startedAt")}, 1);
    for (auto _ : state) {
        auto running = context.fetch<StoredEntry>(descriptor);
        if (running.size() != 1)
            state.SkipWithError("no running entry");
        benchmark::DoNotOptimize(running);
    }
}
BENCHMARK(findRunningEntry)->Unit(benchmark::kMillisecond);

void saveOneChangedEntry(benchmark::State &state)
{
    StoreContainer container(tevraSchemaV3(), profile().path);
    StoreContext &context = container.mainContext();
    // Without a predicate or an order this takes whichever entry comes first; front() needs the
    // profile to hold at least one.
    auto entry = context.fetch<StoredEntry>(FetchDescriptor(Predicate(), {}, 1)).front();
    int round = 0;
    for (auto _ : state) {
        // The number makes each round's text differ from the one before, so every following save
        // has a real change to write.
        entry->setNotes(QStringLiteral("round %1").arg(round++));
        context.save();
    }
}
BENCHMARK(saveOneChangedEntry)->Unit(benchmark::kMillisecond);

void insertTenThousandEntriesInOneSave(benchmark::State &state)
{
    StoreContainer container(tevraSchemaV3(), profile().path);
    StoreContext &context = container.mainContext();
    auto task = context.fetch<StoredTask>(FetchDescriptor(Predicate(), {}, 1)).front();
    auto project = task->project();
    for (auto _ : state) {
        // Building the 10,000 objects is kept out of the timing; inserting them and the single
        // save are what counts.
        state.PauseTiming();
        std::vector<std::shared_ptr<StoredEntry>> batch;
        batch.reserve(10000);
        for (int i = 0; i < 10000; ++i)
            batch.push_back(makeEntry(i, project, task));
        state.ResumeTiming();

        for (const auto &entry : batch)
            context.insert(entry);
        context.save();

        state.PauseTiming();
        // Drops the batch's references before its rows are deleted directly in the database, past
        // the context. Rows up to rowid entryCount + 1 stay, so with 100,000 entries deletion
        // starts at 100,002. Without this each round would start with 10,000 more rows, in a file
        // the other benchmarks also use.
        batch.clear();
        QSqlQuery(container.database())
            .exec(QStringLiteral("DELETE FROM \"StoredEntry\" WHERE rowid > %1").arg(entryCount + 1));
        state.ResumeTiming();
    }
}
BENCHMARK(insertTenThousandEntriesInOneSave)->Unit(benchmark::kMillisecond)->Iterations(5);

// Not one of the targets: how long clearing a large profile takes.
void deleteAllStoreDataOfTheProfile(benchmark::State &state)
{
    // The deletion works on a copy, because the other benchmarks need the profile's own file
    // intact.
    const QString copy = profile().folder.filePath(QStringLiteral("copy.store"));
    for (auto _ : state) {
        state.PauseTiming();
        // QFile::copy does not overwrite an existing file, so the last round's copy has to go
        // first.
        QFile::remove(copy);
        QFile::copy(profile().path, copy);
        auto container = std::make_unique<StoreContainer>(tevraSchemaV3(), copy);
        state.ResumeTiming();
        deleteAllStoreData(container->mainContext());
        state.PauseTiming();
        // Closes the store outside the timing, and before the next round removes its file.
        container.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(deleteAllStoreDataOfTheProfile)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, [] { profile(); });
}
