// The own-server push against the loopback fake server: 1,000 dirty entries over 20 projects and
// their tasks, from collecting the rows to the saved results (bound: 500 ms), and the bookkeeping
// of a save of 1,000 new records (bound: 20 ms).
#include "AwaitTask.h"
#include "BenchMain.h"
#include "EphemeralDefaults.h"
#include "FakeKeychain.h"
#include "FakeSyncServer.h"
#include "TestSyncHost.h"
#include "model/StoredEntry.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "model/SyncRecordReference.h"
#include "platform/store/StoreContext.h"
#include "sync/server/TevraServerSyncProvider.h"

#include <QNetworkAccessManager>
#include <benchmark/benchmark.h>

namespace {

// Spread over 20 * 3 = 60 tasks, the entries come to 17 for each of the first 40 tasks and 16 for
// each of the other 20.
constexpr int entryCount = 1000;
constexpr int projectCount = 20;

// The provider is declared last and so lets go first, while the host, the server and the session
// it was set up with still exist.
struct PushScene {
    PushScene()
    {
        server.pairProfile(host.profileID);
        provider =
            std::make_shared<TevraServerSyncProvider>(host, TevraServerSyncProvider::Options{.session = &session});
    }

    // 20 projects with three tasks each, and the entries spread over them.
    std::vector<std::shared_ptr<StoredEntry>> makeEntries()
    {
        // Nothing is saved here: 20 projects, 60 tasks and 1,000 entries stay pending in the
        // context. The caller decides whether to save them or to roll them back, and
        // pendingReferences relies on finding them there.
        StoreContext &context = host.context();
        std::vector<std::shared_ptr<StoredTask>> tasks;
        for (int p = 0; p < projectCount; ++p) {
            auto project = StoredProject::init(QUuid::createUuid(), QStringLiteral("Project %1").arg(p), std::nullopt,
                                               nullptr, true, std::nullopt);
            context.insert(project);
            for (int t = 0; t < 3; ++t) {
                auto task = StoredTask::init(QUuid::createUuid(), QStringLiteral("Task %1").arg(t), project);
                context.insert(task);
                tasks.push_back(task);
            }
        }
        std::vector<std::shared_ptr<StoredEntry>> entries;
        const QDateTime start(QDate(2025, 3, 3), QTime(9, 0), Qt::UTC);
        for (int i = 0; i < entryCount; ++i) {
            const QDateTime at = start.addSecs(qint64(i) * 3600);
            auto entry = StoredEntry::init(QUuid::createUuid(), at.date().toString(Qt::ISODate), at, at.addSecs(1800));
            const auto &task = tasks.at(size_t(i) % tasks.size());
            entry->setProject(task->project());
            entry->setTask(task);
            context.insert(entry);
            entries.push_back(entry);
        }
        return entries;
    }

    // The references a save of the context's pending inserts and changes hands over.
    QSet<SyncRecordReference> pendingReferences() const
    {
        // Must be called before the save, since it reads the pending lists. A record found in both
        // lists enters the set once, and one without a reference is left out.
        QSet<SyncRecordReference> references;
        for (const auto &records : {host.context().insertedRecords(), host.context().changedRecords()}) {
            for (const auto &record : records) {
                if (const auto reference = SyncRecordReference::of(*record))
                    references.insert(*reference);
            }
        }
        return references;
    }

    EphemeralDefaults defaults;
    FakeKeychain keychain;
    FakeSyncServer server;
    TestSyncHost host;
    QNetworkAccessManager session;
    std::shared_ptr<TevraServerSyncProvider> provider;
};

void pushOfDirtyEntries(benchmark::State &state)
{
    PushScene scene;
    const auto entries = scene.makeEntries();
    // The new records are reported before they are saved, the same order as in the later rounds
    // below.
    scene.provider->recordChange(scene.pendingReferences());
    scene.host.context().save();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The first iteration pushes what the setup reported, which includes the projects and
        // tasks: 1,080 references. Later iterations change the notes of the 1,000 entries and
        // report those. The round number keeps each text different from the one before.
        if (round > 0) {
            for (const auto &entry : entries)
                entry->setNotes(QStringLiteral("round %1").arg(round));
            scene.provider->recordChange(scene.pendingReferences());
            scene.host.context().save();
        }
        ++round;
        state.ResumeTiming();
        awaitTask(scene.provider->performSync(true, false));
    }
    // Both conditions are needed: server and store must agree, and no row may still be marked as
    // waiting for upload.
    if (!scene.server.differences(scene.host.context()).isEmpty()
        || !FakeSyncServer::dirtyRows(scene.host.context()).isEmpty())
        state.SkipWithError("the push did not converge");
}
BENCHMARK(pushOfDirtyEntries)->Unit(benchmark::kMillisecond);

void recordChangeOfNewRecords(benchmark::State &state)
{
    PushScene scene;
    for (auto _ : state) {
        state.PauseTiming();
        // Drops the unsaved records of the previous iteration, so each one starts without
        // leftovers; the first has nothing to drop. Without it the pending lists, and with them
        // the set of references, would grow by 1,080 each time.
        scene.host.context().rollback();
        scene.makeEntries();
        // Collecting the references is preparation and is not timed, so the result is the cost of
        // recordChange alone. The records carry newly created ids and are therefore new to the
        // bookkeeping in every iteration.
        const QSet<SyncRecordReference> references = scene.pendingReferences();
        state.ResumeTiming();
        scene.provider->recordChange(references);
    }
}
BENCHMARK(recordChangeOfNewRecords)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv);
}
