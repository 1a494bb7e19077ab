// One push of 500 edited entries (a GET, a PATCH and a save each) against the loopback fake Harvest,
// on the 100,000-entry profile connected to Harvest.
#include "AwaitTask.h"
#include "BenchMain.h"
#include "BenchProfile.h"
#include "EphemeralDefaults.h"
#include "FakeHarvestServer.h"
#include "FakeKeychain.h"
#include "FixedClock.h"
#include "HarvestProviderOwner.h"
#include "core/AppModel.h"
#include "model/StoreCoordinator.h"
#include "model/StoredHarvestRecordLink.h"
#include "model/StoredHarvestSyncState.h"
#include "prefs/Preferences.h"
#include "sync/harvest/HarvestDates.h"

#include <QNetworkAccessManager>
#include <benchmark/benchmark.h>

namespace {

using namespace bench;

constexpr int pushedEntries = 500;
// Matches the time zone identifier set in the sync state, so the start and end texts given to the
// fake describe the same instants as the local entries.
const QTimeZone utc("UTC");

// The model on the profile with every project and task linked to an assignment of the fake, and the
// last 500 entries linked in step with remote entries of the fake.
struct PushProfile {
    // Declaration order matters: the API needs the fake and the session, and the owner needs the
    // API and the model. Destruction runs the other way, releasing the provider and entries before
    // the model.
    EphemeralDefaults defaults;
    // Later than every finished entry: the last possible start that day is 8:00 plus 26 × 20
    // minutes, 16:40, and it ends at 16:55.
    FixedClock clock{QDateTime(firstDay.addDays(dayCount - 1), QTime(17, 0), Qt::UTC)};
    FakeKeychain keychain;
    QNetworkAccessManager session;
    FakeHarvestServer harvest;
    Preferences prefs{LaunchEnvironment{}};
    // Opens the shared profile file itself, not a copy, so the links and edited notes stay in it
    // for the rest of the run.
    AppModel model{
        std::make_unique<StoreCoordinator>(std::make_unique<StoreContainer>(tevraSchemaV3(), profile().path)), prefs,
        AppModel::Options{LaunchEnvironment{}}};
    HarvestAPI api = harvest.makeAPI(&session);
    HarvestProviderOwner owner{HarvestSyncProvider::factory(api), model};
    std::shared_ptr<HarvestSyncProvider> provider;
    std::vector<std::shared_ptr<StoredEntry>> pushed;

    PushProfile()
    {
        model.copyRegistry();
        model.reloadCaches();
        const QUuid id = model.activeProfileID();
        StoreContext &context = model.store().context();
        auto state =
            StoredHarvestSyncState::init(id, harvest.accountID, harvest.accountName, harvest.me.id, harvest.me.name());
        state->setTimeTrackingMode(HarvestTimeTrackingMode::timestamps);
        state->setUserTimeZoneIdentifier(QStringLiteral("UTC"));
        context.insert(state);
        // Maps local IDs of both projects and tasks to remote ones. Projects get 10 to 59 and
        // tasks 1000 to 1499, so the two ranges never meet.
        QHash<QUuid, qint64> remoteIDs;
        qint64 projectRemote = 10;
        for (const auto &project : context.fetch<StoredProject>(FetchDescriptor())) {
            remoteIDs.insert(project->id(), projectRemote);
            harvest.assignments.append(
                {500, QStringLiteral("Acme"), projectRemote, project->name(), std::nullopt, true, {}});
            // The increment belongs in this last use; the map and the assignment above must see
            // the same number as the link.
            context.insert(StoredHarvestRecordLink::init(id, HarvestRecordKind::project, project->id(), projectRemote++,
                                                         std::nullopt, false, true));
        }
        qint64 taskRemote = 1000;
        for (const auto &task : context.fetch<StoredTask>(FetchDescriptor())) {
            remoteIDs.insert(task->id(), taskRemote);
            // Taken by reference, so the task lands in the fake's own assignment. Comparing each
            // of the 500 tasks with 50 assignments is setup cost only.
            for (auto &assignment : harvest.assignments) {
                if (assignment.projectID == remoteIDs.value(task->project()->id()))
                    assignment.tasks.append({taskRemote, task->name(), true});
            }
            context.insert(StoredHarvestRecordLink::init(id, HarvestRecordKind::task, task->id(), taskRemote++,
                                                         std::nullopt, false, true));
        }
        // Leaves out the running entry, which was given no project, task or end, all of which are
        // dereferenced below.
        auto entries =
            context.fetch<StoredEntry>(FetchDescriptor(!Predicate::isNull(QStringLiteral("durationSeconds"))));
        std::sort(entries.begin(), entries.end(),
                  [](const auto &a, const auto &b) { return StoredEntry::startsBefore(a, b); });
        // With the entries sorted by start, the tail holds the 500 latest. The subtraction needs
        // at least that many finished entries; the profile has 100,000.
        pushed.assign(entries.end() - pushedEntries, entries.end());
        for (const auto &entry : pushed) {
            const qint64 remoteID = harvest.addEntry(
                harvest.entry(remoteIDs.value(entry->project()->id()), remoteIDs.value(entry->task()->id()),
                              entry->spentDate(), harvestTwelveHourText(*entry->startedAt(), utc).toLower(),
                              harvestTwelveHourText(*entry->endedAt(), utc).toLower(), QString()));
            // The timestamp is read back from the fake's record, so the link carries exactly the
            // remote entry's own update time.
            context.insert(StoredHarvestRecordLink::init(
                id, HarvestRecordKind::entry, entry->id(), remoteID,
                parseHarvestTimestamp(harvest.entryWithID(remoteID)->value("updated_at").toString()), false, true));
        }
        context.save();
        model.setSync(&owner);
        provider = std::static_pointer_cast<HarvestSyncProvider>(owner.current());
    }
    // The owner is declared after the model and so destroyed first; detaching it here keeps the
    // model from holding a pointer to a dead owner.
    ~PushProfile() { model.setSync(nullptr); }
};

// Created and reset through the hooks in main, because its network objects and store must live
// within the application's lifetime, which a plain static would not respect.
std::unique_ptr<PushProfile> scene;

void pushOfFiveHundredEditedEntries(benchmark::State &state)
{
    PushProfile &s = *scene;
    const QUuid id = s.model.activeProfileID();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        // The round number gives each note a new text every time, so no iteration saves an
        // unchanged entry. Editing and saving stay outside the timing.
        for (const auto &entry : s.pushed)
            entry->setNotes(QStringLiteral("round %1").arg(round));
        if (!s.model.save())
            state.SkipWithError("save failed");
        state.ResumeTiming();

        awaitTask(s.provider->pushLocalEntries(s.api, s.provider->syncState(), s.harvest.token, id, {}), 60000);
    }
    // Counts dirty links across the whole store, so a single entry left unpushed in the last round
    // shows up.
    const qint64 dirty =
        s.model.store().context().fetchCount<StoredHarvestRecordLink>(FetchDescriptor(field("isDirty") == true));
    // The fake's requests add up over the rounds, so three rounds must show exactly 1,500 PATCH
    // requests; a missing or repeated one fails the run.
    if (dirty != 0
        || s.harvest.requestsMatching("PATCH", QStringLiteral("/v2/time_entries/*")).size()
               != qsizetype(pushedEntries) * round)
        state.SkipWithError("not every entry was pushed");
}
// A fixed count also spares the trial calls the library would otherwise make to choose one. The
// check above depends on that: `round` restarts at 0 in each call, while the fake keeps its
// earlier requests.
BENCHMARK(pushOfFiveHundredEditedEntries)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(
        argc, argv, [] { scene = std::make_unique<PushProfile>(); }, [] { scene.reset(); });
}
