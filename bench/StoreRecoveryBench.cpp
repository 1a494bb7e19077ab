// How long a launch or a switch into a profile whose data sit only in its write-ahead log holds the UI
// thread, with a log of 64 and 256 MB: when a copy of it was kept already (it is compared with it), and
// when none was (a copy is kept). Also how long a switch into a profile whose damaged file lies beside
// its log holds it, and how long it would until the settings that file holds are read, on a worker.
#include "BenchMain.h"
#include "EphemeralDefaults.h"
#include "model/StoreCoordinator.h"
#include "model/StoreRegistry.h"
#include "text/UuidText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Registers the profiles "Work" and "Home" in `folder`, `active` open, and gives the path of Work's store.
QString registerWorkAndHome(const QTemporaryDir &folder, const QUuid &work, const QUuid &home, const QUuid &active)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    StoreRegistry{{{work, QStringLiteral("Work"), SyncProviderKind::local, now, std::nullopt},
                   {home, QStringLiteral("Home"), SyncProviderKind::local, now, std::nullopt}},
                  active}
        .write();
    const QString stores = folder.path() + QStringLiteral("/Stores");
    QDir().mkpath(stores);
    return stores + QLatin1Char('/') + uuidUpper(work) + QStringLiteral(".store");
}

// A data folder whose profile "Work" has an empty store file beside a log of `megabytes`; another
// profile, "Home", holds nothing.
struct OrphanedLogProfile {
    QTemporaryDir folder;
    EphemeralDefaults defaults;
    QUuid work = QUuid::createUuid();
    QUuid home = QUuid::createUuid();
    QString path;

    explicit OrphanedLogProfile(qint64 megabytes)
    {
        path = registerWorkAndHome(folder, work, home, work);
        QFile(path).open(QIODevice::WriteOnly);
        QFile log(path + QStringLiteral("-wal"));
        log.open(QIODevice::WriteOnly);
        QByteArray chunk(1 << 20, '\0');
        for (qint64 i = 0; i < megabytes; ++i) {
            chunk.fill(char('a' + i % 26));
            log.write(chunk);
        }
    }
    StoreCoordinator::Options options() const { return {false, folder.path(), 0}; }
    QString keptCopy() const { return path + QStringLiteral("-wal.damaged"); }
};

// The launch holds the UI thread for the coordinator's construction, before the first paint.
void launchWithLogKeptAlready(benchmark::State &state)
{
    OrphanedLogProfile profile(state.range(0));
    QFile::copy(profile.path + QStringLiteral("-wal"), profile.keptCopy());
    for (auto _ : state) {
        StoreCoordinator coordinator(profile.options());
        benchmark::DoNotOptimize(coordinator.openError());
        state.PauseTiming();
        coordinator.settleKeptCopies();
        state.ResumeTiming();
    }
}
BENCHMARK(launchWithLogKeptAlready)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);

// A switch from the other profile into it, with no copy kept yet.
void switchKeepingACopy(benchmark::State &state)
{
    OrphanedLogProfile profile(state.range(0));
    StoreRegistry registry = *StoreRegistry::loadStored().registry;
    registry.activeID = profile.home;
    registry.write();
    StoreCoordinator coordinator(profile.options());
    for (auto _ : state) {
        auto switched = coordinator.switchToProfile(profile.work);
        benchmark::DoNotOptimize(coordinator.openError());
        state.PauseTiming();
        coordinator.settleKeptCopies();
        auto back = coordinator.switchToProfile(profile.home);
        QFile::remove(profile.keptCopy());
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(switchKeepingACopy)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);

// A data folder whose profile "Work" has a damaged file of `megabytes` beside a log of as many, and
// "Home", active, holds nothing.
struct DamagedFileProfile {
    QTemporaryDir folder;
    EphemeralDefaults defaults;
    QUuid work = QUuid::createUuid();
    QUuid home = QUuid::createUuid();

    explicit DamagedFileProfile(qint64 megabytes)
    {
        const QString path = registerWorkAndHome(folder, work, home, home);
        QByteArray chunk(1 << 20, '\x5a');
        for (const QString &name : {path, path + QStringLiteral("-wal")}) {
            QFile file(name);
            file.open(QIODevice::WriteOnly);
            for (qint64 i = 0; i < megabytes; ++i)
                file.write(chunk);
        }
    }
    StoreCoordinator::Options options() const { return {false, folder.path(), 0}; }
};

// The switch's part on the UI thread: the settings the file holds are read on a worker meanwhile.
void switchIntoDamagedFile(benchmark::State &state)
{
    DamagedFileProfile profile(state.range(0));
    StoreCoordinator coordinator(profile.options());
    for (auto _ : state) {
        auto switched = coordinator.switchToProfile(profile.work);
        benchmark::DoNotOptimize(coordinator.openError());
        state.PauseTiming();
        coordinator.settleKeptCopies();
        auto back = coordinator.switchToProfile(profile.home);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(switchIntoDamagedFile)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);

// The same switch until the settings that file holds are read (a copy of the file and its log): what
// it would hold the UI thread for, were they read there.
void switchIntoDamagedFileUntilItsSettingsAreRead(benchmark::State &state)
{
    DamagedFileProfile profile(state.range(0));
    StoreCoordinator coordinator(profile.options());
    for (auto _ : state) {
        auto switched = coordinator.switchToProfile(profile.work);
        benchmark::DoNotOptimize(coordinator.settingsLeftInFile());
        state.PauseTiming();
        auto back = coordinator.switchToProfile(profile.home);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(switchIntoDamagedFileUntilItsSettingsAreRead)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv);
}
