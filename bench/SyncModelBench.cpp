// The sync model's provider swap at a profile switch, with the application model as host (bound:
// 2 ms, inside the switch's 50 ms): stop the old provider, build the new one from the settings file
// and the token cache, install and start it. The keychain is never asked.
#include "AppModelFixture.h"
#include "BenchMain.h"
#include "FakeKeychain.h"
#include "FakeSyncServer.h"
#include "FixedClock.h"
#include "sync/SyncModel.h"
#include "sync/SyncProvider.h"
#include "sync/server/TevraServerSyncProvider.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <benchmark/benchmark.h>

namespace {

struct SwapScene {
    explicit SwapScene(SyncProviderKind kind)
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

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv);
}
