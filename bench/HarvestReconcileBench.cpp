// One Harvest pull of 5,000 entries (4,000 changed, 500 new, 300 hours-only, 200 unchanged)
// reconciled into the 100,000-entry profile, saves included: incremental with every entry linked,
// and full with only the pulled entries linked.
#include "AwaitTask.h"
#include "BenchMain.h"
#include "BenchProfile.h"
#include "FixedClock.h"
#include "model/StoredHarvestRecordLink.h"
#include "sync/harvest/HarvestPullReconciler.h"

#include <QFile>
#include <benchmark/benchmark.h>

namespace {

using namespace bench;

// Times HarvestPullReconciler on a prepared store file and fails the run when the count of skipped
// entries is off. PullScene copies the shared profile, writes links into the copy and builds the
// batch from the same local entries, so that both agree on remote ids. Both benchmarks go through
// reconcile(), which opens a new copy of the prepared file each round, so no round meets the
// changes of the one before.
const QUuid connection("0f0e0d0c-0b0a-4908-8706-050403020100");
const QDateTime pulledBefore(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC);
constexpr int batchSize = 5000;
constexpr int changed = 4000;
constexpr int unchanged = 200;
constexpr int hoursOnly = 300;

QString stamp(const QDateTime &instant)
{
    return instant.toString(Qt::ISODate);
}

// Without a local entry (null) the date is a fixed one. Project and task follow from the remote
// id: 1234 gives project 44 (10 + 34) and task 1234 (1000 + 234). As 500 is a multiple of 50, a
// task id stays under one project.
HarvestTimeEntry pulledEntry(qint64 remoteID, const StoredEntry *local, bool isChanged)
{
    HarvestTimeEntry entry;
    entry.id = remoteID;
    entry.spentDate = local ? local->spentDate() : QStringLiteral("2024-05-02");
    entry.user = {7001, QStringLiteral("Bench User")};
    entry.client = {500, QStringLiteral("Acme")};
    entry.project = {10 + remoteID % 50, QStringLiteral("Project %1").arg(remoteID % 50)};
    entry.task = {1000 + remoteID % 500, QStringLiteral("Task %1").arg(remoteID % 10)};
    entry.hours = 0.25;
    entry.notes = QStringLiteral("Pulled %1").arg(remoteID);
    entry.approvalStatus = QStringLiteral("unsubmitted");
    entry.startedTime = QStringLiteral("9:00am");
    entry.endedTime = QStringLiteral("9:15am");
    entry.createdAt = stamp(pulledBefore);
    // An unchanged entry carries the same time as its link, a changed one a time one day later.
    entry.updatedAt = stamp(isChanged ? pulledBefore.addDays(1) : pulledBefore);
    return entry;
}

// A copy of the profile with entry links (remote ids from 1) for the chosen entries, and the batch.
struct PullScene {
    QTemporaryDir folder;
    QString preparedPath = folder.filePath(QStringLiteral("prepared.store"));
    QList<HarvestTimeEntry> batch;

    explicit PullScene(bool linkEveryEntry)
    {
        QFile::copy(profile().path, preparedPath);
        StoreContainer container(tevraSchemaV3(), preparedPath);
        StoreContext &context = container.mainContext();
        auto entries = context.fetch<StoredEntry>(FetchDescriptor());
        // The pulled entries are the last 5,000; the others get remote ids after the batch's.
        const size_t firstPulled = entries.size() - batchSize;
        // The id ranges must not meet: from 1 for pulled entries, from 1000000 for the others,
        // from 2000000 for new ones. With 100,000 entries firstPulled is 95,000, so that entry
        // gets id 1. Fewer than 5,000 entries would wrap the unsigned subtraction.
        qint64 otherRemoteID = 1000000;
        for (size_t i = 0; i < entries.size(); ++i) {
            const bool pulled = i >= firstPulled;
            if (!pulled && !linkEveryEntry)
                continue;
            const qint64 remoteID = pulled ? qint64(i - firstPulled + 1) : otherRemoteID++;
            context.insert(StoredHarvestRecordLink::init(connection, HarvestRecordKind::entry, entries[i]->id(),
                                                         remoteID, pulledBefore, false, true));
            if (i % 10000 == 9999)
                context.save();
        }
        context.save();
        const int newEntries = batchSize - changed - unchanged - hoursOnly;
        // Position decides the kind: 0 to 3999 changed, 4000 to 4199 unchanged, 4200 to 4499
        // hours-only. Links 4501 to 5000 have no entry in the batch.
        for (int i = 0; i < changed + unchanged + hoursOnly; ++i) {
            HarvestTimeEntry entry = pulledEntry(i + 1, entries[firstPulled + size_t(i)].get(), i < changed);
            if (i >= changed + unchanged) {
                entry.startedTime.reset();
                entry.endedTime.reset();
            }
            batch.append(entry);
        }
        for (int i = 0; i < newEntries; ++i)
            batch.append(pulledEntry(2000000 + i, nullptr, true));
    }
};

std::unique_ptr<PullScene> allLinked;
std::unique_ptr<PullScene> pulledLinked;

void reconcile(benchmark::State &state, PullScene &scene, bool isFullPull)
{
    FixedClock clock(pulledBefore.addDays(2));
    int round = 0;
    for (auto _ : state) {
        // Copying and opening stay outside the timing. QFile::copy does not overwrite, so the path
        // has to be free.
        state.PauseTiming();
        const QString path = scene.folder.filePath(QStringLiteral("round-%1.store").arg(round++));
        QFile::copy(scene.preparedPath, path);
        auto container = std::make_unique<StoreContainer>(tevraSchemaV3(), path);
        state.ResumeTiming();

        HarvestPullReconciler reconciler(container->mainContext());
        const auto result = awaitTask(
            reconciler.reconcile(std::nullopt, scene.batch, connection, QStringLiteral("UTC"), isFullPull, {}, {}));
        // Hours-only entries have the old update time too, yet must not count as skipped.
        if (result.skipped != unchanged)
            state.SkipWithError("the unchanged entries were not skipped");

        state.PauseTiming();
        container.reset();
        QFile::remove(path);
        state.ResumeTiming();
    }
}

void incrementalPullOfFiveThousand(benchmark::State &state)
{
    reconcile(state, *allLinked, false);
}
BENCHMARK(incrementalPullOfFiveThousand)->Unit(benchmark::kMillisecond)->Iterations(3);

void fullPullOfFiveThousand(benchmark::State &state)
{
    reconcile(state, *pulledLinked, true);
}
BENCHMARK(fullPullOfFiveThousand)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// The benchmarks dereference both scenes unchecked, so the first callback has to run before them.
// The second removes the temporary folders along with the scenes.
int main(int argc, char **argv)
{
    return bench::runBenchmarks(
        argc, argv,
        [] {
            allLinked = std::make_unique<PullScene>(true);
            pulledLinked = std::make_unique<PullScene>(false);
        },
        [] {
            allLinked.reset();
            pulledLinked.reset();
        });
}
