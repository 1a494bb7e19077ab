// The sync model with the application model as host, against the loopback fake server:
// - the provider swap at a profile switch (bound: 2 ms, inside the switch's 50 ms): stop the old
//   provider, build the new one from the settings file and the token cache, install and start it;
//   the keychain is never asked;
// - a push of 1,000 entries dirtied through the model's save (bound: 500 ms) and a pull of 10,000
//   entries into an emptied store file (bound: 1 s), each with the model's reload, through the
//   provider the sync model installed.
#include "AppModelFixture.h"
#include "AwaitTask.h"
#include "BenchMain.h"
#include "FakeKeychain.h"
#include "FakeSyncServer.h"
#include "FixedClock.h"
#include "model/SyncConfig.h"
#include "sync/SyncModel.h"
#include "sync/SyncProvider.h"
#include "sync/server/TevraServerSyncProvider.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct SwapScene {
    explicit SwapScene(SyncProviderKind kind, StoreCoordinator::Options store = {true, std::nullopt, 0})
        : f(AppModel::Options{LaunchEnvironment{}}, store)
    {
        if (kind == SyncProviderKind::tevraServer) {
            f.model.updateActiveProfile(kind);
            server.pairProfile(f.model.activeProfileID());
        }
        sync = std::make_unique<SyncModel>(
            f.model,
            SyncProviderFactories{
                {SyncProviderKind::tevraServer, TevraServerSyncProvider::factory({.session = &session})}},
            nullptr);
        f.model.setSync(sync.get());
    }
    ~SwapScene() { f.model.setSync(nullptr); }

    TevraServerSyncProvider &provider() const { return dynamic_cast<TevraServerSyncProvider &>(sync->provider()); }
    bool converged()
    {
        return server.differences(f.context()).isEmpty() && FakeSyncServer::dirtyRows(f.context()).isEmpty();
    }

    // Lets the run a start began end, so runs never pile up between swaps.
    void settle()
    {
        QElapsedTimer waited;
        waited.start();
        do
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        while (sync->provider().isSyncing() && waited.elapsed() < 5000);
        QCoreApplication::processEvents();
    }

    FixedClock clock{QDateTime(QDate(2025, 3, 3), QTime(10, 0), Qt::UTC)};
    FakeKeychain keychain;
    FakeSyncServer server;
    QNetworkAccessManager session;
    AppModelFixture f;
    std::unique_ptr<SyncModel> sync;
};

void swap(benchmark::State &state, SyncProviderKind kind)
{
    SwapScene scene(kind);
    scene.settle();
    const int readsBefore = scene.keychain.reads;
    for (auto _ : state) {
        scene.sync->reloadProvider(false);
        state.PauseTiming();
        scene.settle();
        state.ResumeTiming();
    }
    if (scene.sync->provider().kind() != kind)
        state.SkipWithError("the wrong provider was installed");
    if (scene.keychain.reads != readsBefore)
        state.SkipWithError("the swap asked the keychain");
}

void providerSwapOfAnOwnServerProfile(benchmark::State &state)
{
    swap(state, SyncProviderKind::tevraServer);
}
BENCHMARK(providerSwapOfAnOwnServerProfile)->Unit(benchmark::kMicrosecond);

void providerSwapOfALocalProfile(benchmark::State &state)
{
    swap(state, SyncProviderKind::local);
}
BENCHMARK(providerSwapOfALocalProfile)->Unit(benchmark::kMicrosecond);

constexpr int pushedEntries = 1000;
constexpr int pulledEntries = 10000;

StoreCoordinator::Options storeFile(const QTemporaryDir &folder)
{
    return {false, folder.path(), 0};
}

void pushThroughTheModel(benchmark::State &state)
{
    QTemporaryDir folder;
    SwapScene scene(SyncProviderKind::tevraServer, storeFile(folder));
    scene.settle();
    const auto project = scene.f.project(QStringLiteral("Project"));
    std::vector<std::shared_ptr<StoredEntry>> entries;
    for (int i = 0; i < pushedEntries; ++i)
        entries.push_back(scene.f.entry(AppClock::now().addSecs(-qint64(i) * 3600), 1800, project));
    bool saved = scene.f.model.save();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (round++ > 0) {
            for (const auto &entry : entries)
                entry->setNotes(QStringLiteral("round %1").arg(round));
            saved = saved && scene.f.model.save();
        }
        state.ResumeTiming();
        awaitTask(scene.provider().performSync(true, false));
    }
    if (!saved || !scene.converged())
        state.SkipWithError("the push did not converge");
}
BENCHMARK(pushThroughTheModel)->Unit(benchmark::kMillisecond);

void pullThroughTheModel(benchmark::State &state)
{
    QTemporaryDir folder;
    SwapScene scene(SyncProviderKind::tevraServer, storeFile(folder));
    scene.settle();
    scene.server.pageSize = 500;
    for (int i = 0; i < pulledEntries; ++i)
        scene.server.serverUpsert(QStringLiteral("entry"), FakeSyncServer::remoteEntry(QStringLiteral("remote")));
    const SyncConfig config{scene.f.model.activeProfileID()};
    bool cleared = true;
    for (auto _ : state) {
        state.PauseTiming();
        cleared = cleared && scene.f.model.resetLocalData();
        config.setCursor(std::nullopt);
        state.ResumeTiming();
        awaitTask(scene.provider().performSync(false, false));
    }
    if (!cleared || !scene.converged() || scene.f.context().fetchCount<StoredEntry>() != pulledEntries)
        state.SkipWithError("the pull did not fill the store");
}
BENCHMARK(pullThroughTheModel)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv);
}
