// The check of which backup the recovery offers, an automatic backup, a manual export and a restore of the
// 100,000-entry profile through the backup service, with how long the UI thread was held at most while each ran.
#include "AwaitTask.h"
#include "BenchMain.h"
#include "BenchProfile.h"
#include "EphemeralDefaults.h"
#include "backup/BackupDocumentBuilder.h"
#include "backup/BackupPruning.h"
#include "backup/BackupService.h"
#include "backup/Gzip.h"
#include "core/AppModel.h"
#include "model/StoreCoordinator.h"
#include "platform/store/StoreContainer.h"
#include "prefs/Preferences.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

using namespace bench;

// The backup service of a model whose active profile, a store file in its own data folder, holds the
// benchmark profile.
struct ServiceProfile {
    QTemporaryDir dataFolder;
    EphemeralDefaults defaults;
    Preferences prefs{LaunchEnvironment{}};
    std::unique_ptr<AppModel> model;
    std::unique_ptr<BackupService> service;

    ServiceProfile()
    {
        auto store = std::make_unique<StoreCoordinator>(StoreCoordinator::Options{false, dataFolder.path(), 0});
        fillProfile(store->context());
        // As after a launch: the fill's write-ahead log folded into the store file.
        QSqlQuery(store->container().database()).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        model = std::make_unique<AppModel>(std::move(store), prefs, AppModel::Options{LaunchEnvironment{}});
        service = std::make_unique<BackupService>(*model);
    }
};

std::unique_ptr<ServiceProfile> instance;

ServiceProfile &serviceProfile()
{
    if (!instance)
        instance = std::make_unique<ServiceProfile>();
    return *instance;
}

// The longest time the event loop went without turning while it lives: what a window would freeze.
class StallMeter
{
public:
    StallMeter()
    {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout,
                         [this] { m_longest = std::max(m_longest, m_sinceLastTurn.restart()); });
        m_sinceLastTurn.start();
        m_timer.start();
    }
    // Includes the stretch since the last turn.
    qint64 longestMs() const { return std::max(m_longest, m_sinceLastTurn.elapsed()); }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceLastTurn;
    qint64 m_longest = 0;
};

void buildDocument(benchmark::State &state)
{
    StoreContext &context = serviceProfile().model->store().context();
    qsizetype entries = 0;
    for (auto _ : state) {
        const BackupIO::Backup backup = makeBackup(context, true);
        entries = backup.entries.size();
    }
    state.counters["entries"] = double(entries);
}
BENCHMARK(buildDocument)->Unit(benchmark::kMillisecond)->MinTime(3);

// The active profile's backup folder as a failing disk leaves it: three days of automatic backups of
// the profile, the newest cut short. Removed when it ends.
class CutShortBackupSet
{
public:
    explicit CutShortBackupSet(ServiceProfile &profile)
        : m_folder(*profile.service->backupFolder(profile.model->activeProfileID()))
    {
        QDir().mkpath(m_folder);
        const QByteArray bytes =
            Gzip::compress(BackupIO::encoder().encode(makeBackup(profile.model->store().context(), true)));
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (int daysAgo = 2; daysAgo >= 0; --daysAgo) {
            QFile file(QDir(m_folder).filePath(QStringLiteral("day-%1.json.gz").arg(daysAgo)));
            if (!file.open(QIODevice::WriteOnly))
                qFatal("The backup set cannot be written");
            file.write(daysAgo == 0 ? bytes.left(bytes.size() / 2) : bytes);
            file.setFileTime(now.addDays(-daysAgo), QFileDevice::FileModificationTime);
        }
        m_fileBytes = bytes.size();
    }
    ~CutShortBackupSet() { QDir(m_folder).removeRecursively(); }
    const QString &folder() const { return m_folder; }
    qsizetype fileBytes() const { return m_fileBytes; }

private:
    QString m_folder;
    qsizetype m_fileBytes = 0;
};

// The check that decides which backup the recovery offers, and whether a store file holding nothing
// counts as damaged: the cut-short newest file read up to its fault, the next one read whole.
void offeredBackupCheck(benchmark::State &state)
{
    ServiceProfile &profile = serviceProfile();
    const CutShortBackupSet set(profile);
    for (auto _ : state) {
        if (newestBackupHoldingRecords(set.folder()) != QDir(set.folder()).filePath(QStringLiteral("day-1.json.gz")))
            state.SkipWithError("the complete backup was not found");
    }
    state.counters["fileMB"] = double(set.fileBytes()) / (1024 * 1024);
}
BENCHMARK(offeredBackupCheck)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same check as the recovery alert asks it, on the backup writer, with how long the UI thread
// was held at most meanwhile.
void offeredBackupLookUp(benchmark::State &state)
{
    ServiceProfile &profile = serviceProfile();
    const CutShortBackupSet set(profile);
    qint64 stall = 0;
    for (auto _ : state) {
        StallMeter meter;
        if (!awaitTask(profile.service->newestAutomaticBackup(), 60000))
            state.SkipWithError("no backup was offered");
        stall = std::max(stall, meter.longestMs());
    }
    state.counters["maxStallMs"] = double(stall);
}
BENCHMARK(offeredBackupLookUp)->Unit(benchmark::kMillisecond)->Iterations(5);

// Document, encoding, gzip and the file, then the outcome in the preferences.
void automaticBackup(benchmark::State &state)
{
    ServiceProfile &profile = serviceProfile();
    qint64 stall = 0;
    for (auto _ : state) {
        StallMeter meter;
        awaitTask(profile.service->runAutomaticBackups(QDateTime::currentDateTimeUtc()), 60000);
        stall = std::max(stall, meter.longestMs());
    }
    if (profile.prefs.lastAutomaticBackupProfileCount() != 1)
        state.SkipWithError("the backup was not written");
    state.counters["maxStallMs"] = double(stall);
}
BENCHMARK(automaticBackup)->Unit(benchmark::kMillisecond)->Iterations(5);

// The manual export: the document built here, encoded and written on the backup writer.
void manualExport(benchmark::State &state)
{
    ServiceProfile &profile = serviceProfile();
    const QString path = profile.dataFolder.filePath(QStringLiteral("export.json"));
    qint64 stall = 0;
    for (auto _ : state) {
        StallMeter meter;
        if (!awaitTask(profile.service->exportBackup(path), 60000))
            state.SkipWithError("the export failed");
        stall = std::max(stall, meter.longestMs());
    }
    state.counters["maxStallMs"] = double(stall);
}
BENCHMARK(manualExport)->Unit(benchmark::kMillisecond)->Iterations(5);

// The profile's gzip backup restored into the profile, which holds the same 100,000 entries: reading,
// the safety copy and the replace in one save.
void restoreGzipBackup(benchmark::State &state)
{
    ServiceProfile &profile = serviceProfile();
    const QByteArray bytes =
        Gzip::compress(BackupIO::encoder().encode(makeBackup(profile.model->store().context(), true)));
    qint64 stall = 0;
    BackupRestoreSummary summary;
    for (auto _ : state) {
        StallMeter meter;
        summary = awaitTask(profile.service->restore(bytes), 60000);
        stall = std::max(stall, meter.longestMs());
    }
    state.counters["entries"] = double(summary.entries);
    state.counters["maxStallMs"] = double(stall);
}
BENCHMARK(restoreGzipBackup)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(
        argc, argv, [] { serviceProfile(); }, [] { instance.reset(); });
}
