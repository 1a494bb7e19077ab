// One resumption of deferred duplicate repairs over 1,000 groups of three pulled copies, none due:
// grouping, the link fetch, the candidate test, snapshots, the change test and the hold-back, then
// each group's plan from the copies in memory. No request may go out.
#include "AppModelFixture.h"
#include "AwaitTask.h"
#include "BenchMain.h"
#include "FakeHarvestServer.h"
#include "FixedClock.h"
#include "model/StoredHarvestRecordLink.h"
#include "model/StoredHarvestSyncState.h"
#include "sync/harvest/HarvestDuplicateRepair.h"
#include "sync/harvest/HarvestRepairPlan.h"
#include "sync/harvest/HarvestSyncProvider.h"
#include "text/UuidText.h"
#include "time/AppClock.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Times how HarvestDuplicateRepair goes through deferred repairs that it has to leave alone, and
// how HarvestRepairPlan picks a survivor for the same groups. RepairProfile builds the data once:
// pulled copies, a local entry and a link for each, and one pending repair per group in the
// repair's own log. All rounds share that scene without a rebuild, so a round that acted on a
// group would change what the next one measures. The checks on the result and on the request count
// guard against that.
constexpr int groupCount = 1000;
constexpr int copiesPerGroup = 3;

struct RepairProfile {
    FixedClock clock{QDateTime(QDate(2025, 3, 10), QTime(12, 0), Qt::UTC)};
    AppModelFixture f;
    QNetworkAccessManager session;
    FakeHarvestServer harvest;
    // Built from the two members above it, so their order matters. The provider refers to the
    // model in f and the repair to the provider; declared later, they are released first.
    HarvestAPI api = harvest.makeAPI(&session);
    QTemporaryDir folder;
    std::shared_ptr<HarvestSyncProvider> provider;
    std::shared_ptr<HarvestDuplicateRepair> repair;
    std::shared_ptr<StoredHarvestSyncState> state;
    QList<HarvestTimeEntry> batch;
    QHash<QUuid, QList<HarvestTimeEntry>> groups;
    QHash<QUuid, HarvestRepairPlan::Links> linksOfGroup;

    RepairProfile()
    {
        const QUuid profile = f.model.activeProfileID();
        StoreContext &context = f.context();
        state = StoredHarvestSyncState::init(profile, harvest.accountID, harvest.accountName, harvest.me.id,
                                             harvest.me.name());
        state->setTimeTrackingMode(HarvestTimeTrackingMode::timestamps);
        state->setUserTimeZoneIdentifier(QStringLiteral("UTC"));
        context.insert(state);
        provider = std::make_shared<HarvestSyncProvider>(f.model, api, [] { return AppClock::now(); });
        repair = std::make_shared<HarvestDuplicateRepair>(*provider, folder.filePath(QStringLiteral("Logs")));

        qint64 remoteID = 1;
        for (int g = 0; g < groupCount; ++g) {
            const QUuid localID = QUuid::createUuid();
            // Each group gets its own day and start: g = 125 falls on 6 January (125 % 60 = 5 days
            // on) at 8:02 (125 / 60 = 2 minutes on). The copies in a group share both. Remote ids
            // run on across groups, so this one has 376 to 378.
            const QDate day = QDate(2025, 1, 1).addDays(g % 60);
            const QTime start = QTime(8, 0).addSecs(60 * (g / 60));
            for (int c = 0; c < copiesPerGroup; ++c, ++remoteID) {
                HarvestTimeEntry copy;
                copy.id = remoteID;
                copy.spentDate = day.toString(Qt::ISODate);
                copy.user = {harvest.me.id, harvest.me.name()};
                copy.project = {10, QStringLiteral("Website")};
                copy.task = {20, QStringLiteral("Design")};
                copy.hours = 1.0;
                copy.approvalStatus = QStringLiteral("unsubmitted");
                copy.isBilled = false;
                copy.startedTime = start.toString(QStringLiteral("HH:mm"));
                copy.endedTime = start.addSecs(3600).toString(QStringLiteral("HH:mm"));
                copy.updatedAt = QStringLiteral("2025-03-10T10:00:00Z");
                // The local id in the reference is the same for all three copies; it is what ties
                // them together as duplicates of one entry.
                copy.externalReference = HarvestExternalReference{
                    uuidLower(localID), QStringLiteral("tevra-time-entry"), uuidLower(profile), std::nullopt};
                batch.append(copy);
                groups[localID].append(copy);

                // Only the first copy belongs to the entry the reference names. The others get
                // local entries of their own, so each remote id has its own link.
                const QUuid entryID = c == 0 ? localID : QUuid::createUuid();
                const QDateTime startedAt(day, start, Qt::UTC);
                context.insert(StoredEntry::init(entryID, copy.spentDate, startedAt, startedAt.addSecs(3600)));
                auto link = StoredHarvestRecordLink::init(profile, HarvestRecordKind::entry, entryID, remoteID,
                                                          std::nullopt, false, true);
                context.insert(link);
                linksOfGroup[localID].push_back(link);
            }
        }
        context.save();

        // One deferral per group, unchanged since and not yet due.
        const HarvestRepairLog &log = repair->repairLog();
        // Runs after the save, so the local states recorded below are those of the finished store.
        for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
            QSet<qint64> ids;
            for (const auto &copy : it.value())
                ids.insert(copy.id);
            HarvestRepairLog::Event event;
            event.timestamp = AppClock::now();
            event.operationID = QUuid::createUuid();
            event.profileID = profile;
            event.localID = it.key();
            event.phase = QStringLiteral("deferred");
            event.records = it.value();
            // The retry lies 600 seconds ahead and holds the local states as they are now. If the
            // time had come or the states differed, the group would no longer be the held-back
            // case measured here.
            event.retry =
                HarvestRepairRetry{1, AppClock::now().addSecs(600), repair->currentLocalStates(it.key(), ids, profile)};
            log.savePendingRepair(event);
        }
    }
};

std::unique_ptr<RepairProfile> scene;

void planningOverAThousandGroups(benchmark::State &benchState)
{
    RepairProfile &s = *scene;
    const QUuid profile = s.f.model.activeProfileID();
    // Counted from here, so the comparison after the loop covers all rounds together.
    const qsizetype requestsBefore = s.harvest.requests().size();
    for (auto _ : benchState) {
        const auto result = awaitTask(
            s.repair->resumeDeferredRepairs(s.batch, s.api, s.state, s.harvest.token, profile, false, {}), 60000);
        int plans = 0;
        // Planning is part of the measured time. It works on the copies and links kept in memory,
        // and counts the groups for which a survivor was found.
        for (auto it = s.groups.cbegin(); it != s.groups.cend(); ++it)
            plans += HarvestRepairPlan::choose(it.value(), s.linksOfGroup.value(it.key()), it.key()).survivor ? 1 : 0;
        // A round passes only with at least 1,000 kept local ids, no entries handed back and a
        // survivor in each of the 1,000 groups.
        if (result.keptLocalIDs.size() < groupCount || !result.entries.isEmpty() || plans != groupCount)
            benchState.SkipWithError("not every group was held back");
    }
    if (s.harvest.requests().size() != requestsBefore)
        benchState.SkipWithError("a request went out");
}
BENCHMARK(planningOverAThousandGroups)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

// The scene is dereferenced unchecked, so the first callback has to run before the benchmark.
int main(int argc, char **argv)
{
    return bench::runBenchmarks(
        argc, argv, [] { scene = std::make_unique<RepairProfile>(); }, [] { scene.reset(); });
}
