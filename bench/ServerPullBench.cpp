// The own-server pull against the loopback fake server, in pages of 500, into a store file:
// - 10,000 changed records (50 projects, 500 tasks, 9,450 entries) the store already holds, from the
//   first request to the committed save (bound: 1 s), and the same feed into an empty store (1 s);
// - keeping the stress-test profile (about 4,800 records): mark, push and pull back (bound: 2 s).
#include "AwaitTask.h"
#include "BenchMain.h"
#include "EphemeralDefaults.h"
#include "FakeKeychain.h"
#include "FakeSyncServer.h"
#include "TestSyncHost.h"
#include "model/StoredEntry.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "model/StoredTevraSyncRecord.h"
#include "model/SyncConfig.h"
#include "platform/store/StoreContext.h"
#include "sampledata/StressTestData.h"
#include "sync/server/ServerPushData.h"
#include "sync/server/TevraServerSyncProvider.h"
#include "time/LocalCalendar.h"

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The three numbers belong together: 50 + 50 * 10 + 9450 = 10,000 records, or 20 full pages of
// 500. Changing one changes the load the time bounds were set for.
constexpr int projectCount = 50;
constexpr int tasksPerProject = 10;
constexpr int entryCount = 9450;

// Encodes a record through pushData, so the server is given the fields a push would carry. Each
// value is converted with its key at hand, as toJson takes the key too.
QJsonObject wireForm(const Record &record)
{
    QJsonObject fields;
    const auto data = pushData(record);
    for (auto field = data.cbegin(); field != data.cend(); ++field)
        fields.insert(field.key(), field->toJson(field.key()));
    return fields;
}

// The folder has to stay declared before the host, since the host opens its store inside it, and
// on destruction the folder is removed after the host is gone. The provider holds a plain pointer
// to the session and so is declared after it.
struct PullScene {
    PullScene() : host(folder.filePath(QStringLiteral("profile.store")))
    {
        server.pageSize = 500;
        // The pairing uses the profile id of the host and is done before the provider is created.
        server.pairProfile(host.profileID);
        provider =
            std::make_shared<TevraServerSyncProvider>(host, TevraServerSyncProvider::Options{.session = &session});
    }

    // The 10,000 records, saved locally with clean bookkeeping and held by the server.
    void makeSyncedCatalogue()
    {
        StoreContext &context = host.context();
        std::vector<std::shared_ptr<StoredTask>> tasks;
        for (int p = 0; p < projectCount; ++p) {
            auto project = StoredProject::init(QUuid::createUuid(), QStringLiteral("Project %1").arg(p), std::nullopt,
                                               nullptr, true, std::nullopt);
            context.insert(project);
            // Projects are listed before their tasks, and all of them before the entries. The
            // server later receives them in this order, so a record follows those it refers to.
            records.push_back({QStringLiteral("project"), project});
            for (int t = 0; t < tasksPerProject; ++t) {
                auto task = StoredTask::init(QUuid::createUuid(), QStringLiteral("Task %1").arg(t), project);
                context.insert(task);
                tasks.push_back(task);
                records.push_back({QStringLiteral("task"), task});
            }
        }
        const QDateTime start(QDate(2025, 3, 3), QTime(9, 0), Qt::UTC);
        for (int i = 0; i < entryCount; ++i) {
            // One entry per hour, each half an hour long, so no two overlap. The last one, i =
            // 9449, starts 393 days and 17 hours after the first.
            const QDateTime at = start.addSecs(qint64(i) * 3600);
            auto entry = StoredEntry::init(QUuid::createUuid(), at.date().toString(Qt::ISODate), at, at.addSecs(1800));
            // Goes round the 500 tasks, so entries 0 and 500 share a task. The first 450 tasks get
            // 19 entries and the other 50 get 18. The project is taken from the task, which keeps
            // the two consistent.
            const auto &task = tasks.at(size_t(i) % tasks.size());
            entry->setProject(task->project());
            entry->setTask(task);
            context.insert(entry);
            records.push_back({QStringLiteral("entry"), entry});
        }
        // The server is filled first because its answer, the revision, goes into the local sync
        // record. Both dereferences below count on the kind being one of the three names used
        // above and on the record having a reference.
        for (const auto &[kind, record] : records) {
            const qint64 rev = server.serverUpsert(kind, wireForm(*record));
            context.insert(StoredTevraSyncRecord::init(host.profileID, *enumFromRaw<SyncRecordKind>(kind),
                                                       SyncRecordReference::of(*record)->localID, rev, false, false));
        }
        context.save();
    }

    // Another device changes every record; the cursor stands just before those changes.
    void changeEverythingElsewhere(int round)
    {
        // Read before the first change, since every upsert below may move the revision on.
        const qint64 before = server.revision();
        for (const auto &[kind, record] : records) {
            // Starts from the local record, so one text field differs and the rest stays as it is.
            // The round number makes the text new each time; otherwise a second round would send
            // values the store already holds.
            QJsonObject fields = wireForm(*record);
            const QString text = QStringLiteral("round %1").arg(round);
            fields.insert(kind == QLatin1String("entry") ? QStringLiteral("notes") : QStringLiteral("name"), text);
            server.serverUpsert(kind, fields);
        }
        // With a revision of 10000 before the changes, the cursor is the Base64 form of
        // "rev:10000". The next pull then gets this round's changes and not the older ones.
        SyncConfig{host.profileID}.setCursor(
            QString::fromLatin1(QStringLiteral("rev:%1").arg(before).toUtf8().toBase64()));
    }

    QTemporaryDir folder;
    EphemeralDefaults defaults;
    FakeKeychain keychain;
    FakeSyncServer server;
    TestSyncHost host;
    QNetworkAccessManager session;
    std::shared_ptr<TevraServerSyncProvider> provider;
    std::vector<std::pair<QString, std::shared_ptr<Record>>> records;
};

// Checks both sides, the provider's last error and the contents of server and store, so that a
// sync that failed early cannot pass as a fast one.
bool converged(PullScene &scene)
{
    return scene.provider->lastError() == std::nullopt && scene.server.differences(scene.host.context()).isEmpty();
}

void pullOfChangesToHeldRecords(benchmark::State &state)
{
    PullScene scene;
    scene.makeSyncedCatalogue();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Changing the 10,000 records on the server is preparation and stays outside the timer.
        scene.changeEverythingElsewhere(++round);
        state.ResumeTiming();
        awaitTask(scene.provider->performSync(false, false));
    }
    if (!converged(scene))
        state.SkipWithError("the pull did not converge");
}
BENCHMARK(pullOfChangesToHeldRecords)->Unit(benchmark::kMillisecond);

void pullIntoAnEmptyStore(benchmark::State &state)
{
    PullScene scene;
    scene.makeSyncedCatalogue();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Lets go of the old store's records before the host opens another store. They are not
        // needed again, as the server already holds the data.
        scene.records.clear();
        // A new file name per iteration, "empty-0.store", "empty-1.store" and so on, so no
        // iteration opens a store that an earlier one filled.
        scene.host.openStore(scene.folder.filePath(QStringLiteral("empty-%1.store").arg(round++)));
        // Without a cursor the pull starts at the beginning of the feed. A cursor left from the
        // previous iteration would skip what the new store lacks.
        SyncConfig{scene.host.profileID}.setCursor(std::nullopt);
        state.ResumeTiming();
        awaitTask(scene.provider->performSync(false, false));
    }
    // Looks at the store of the last iteration. The entry count is checked against the constant as
    // well, independently of the comparison with the server.
    if (!converged(scene) || scene.host.context().fetchCount<StoredEntry>() != entryCount)
        state.SkipWithError("the pull did not fill the store");
}
BENCHMARK(pullIntoAnEmptyStore)->Unit(benchmark::kMillisecond);

void keepingTheStressTestProfile(benchmark::State &state)
{
    const QDateTime now(QDate(2024, 3, 16), QTime(11, 0), Qt::UTC);
    // Gathers the result over the iterations, because each scene is gone by the time the loop
    // ends.
    bool ok = true;
    for (auto _ : state) {
        state.PauseTiming();
        // Every iteration needs a fresh scene, since the upload leaves its rows clean and its
        // server full. It lives on the heap so that it can be torn down while the timer is paused.
        auto scene = std::make_unique<PullScene>();
        StressTestData::seed(scene->host.context(), now, LocalCalendar());
        state.ResumeTiming();
        // Marking comes first, as it decides which rows the sync uploads. Both steps are timed.
        scene->provider->markAllLocalRowsForUpload(scene->host.profileID);
        awaitTask(scene->provider->performSync(true, false));
        state.PauseTiming();
        ok = ok && converged(*scene) && FakeSyncServer::dirtyRows(scene->host.context()).isEmpty();
        scene.reset();
        state.ResumeTiming();
    }
    if (!ok)
        state.SkipWithError("keeping did not converge");
}
BENCHMARK(keepingTheStressTestProfile)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv);
}
