// One keystroke in the entry editor's project and task searches on the stress-test profile
// (45 projects, 450 tasks), under a provider whose `canUse` reads the store, and the full
// recomputation after the data or the provider changed.
#include "AppModelFixture.h"
#include "BenchMain.h"
#include "FixedClock.h"
#include "TimeZoneGuard.h"
#include "editor/ProjectTaskPickerModel.h"
#include "editor/ProjectTaskSelection.h"
#include "sampledata/StressTestData.h"

#include <benchmark/benchmark.h>

namespace {

// A provider that looks every record up before it accepts it, as a remote one checks its links.
class StoreReadingProvider final : public SyncProvider
{
public:
    // Keeps a reference to the context, so the context has to outlive the provider.
    explicit StoreReadingProvider(StoreContext &context) : m_context(context) {}

    SyncProviderKind kind() const override { return SyncProviderKind::harvest; }
    ProfileCapabilities capabilities() const override { return ProfileCapabilities::allReadWrite(); }
    SyncSupport syncSupport() const override { return SyncSupport::make(SyncFeatureSupport::bidirectional); }
    bool isConnected() const override { return true; }
    bool isSyncing() const override { return false; }
    QString status() const override { return {}; }
    std::optional<QString> lastError() const override { return std::nullopt; }
    bool hasOfflineError() const override { return false; }
    std::optional<QDateTime> lastSyncedAt() const override { return std::nullopt; }
    std::optional<SyncInitialImport> initialImport() const override { return std::nullopt; }
    void start() override {}
    void syncNow() override {}
    void sync() override {}
    void recordChange(const QSet<SyncRecordReference> &) override {}
    void recordDeletion(const SyncRecordReference &) override {}
    bool canEdit(const SyncRecordReference &) const override { return true; }
    // Costs one store count per call, so a list that asks about 45 projects makes 45 counts. That
    // cost is what the benchmarks want to see in the picker's recomputation.
    bool canUse(const SyncRecordReference &reference) const override
    {
        // Matches on the id with no sort order and a limit of 1, so a held record counts as 1 and
        // an unknown id as 0. The comparison with 1 below turns that into yes or no.
        const FetchDescriptor byId(field("id") == reference.localID, {}, 1);
        // Any kind other than project is looked up among the tasks, so a reference to another kind
        // is judged by whether a task has its id.
        return reference.kind == SyncRecordKind::project ? m_context.fetchCount<StoredProject>(byId) == 1
                                                         : m_context.fetchCount<StoredTask>(byId) == 1;
    }
    void scheduleSync() override {}
    void restartIntervalTimer() override {}
    void stop() override {}
    void disconnect() override {}
    void retryInitialImport() override {}
    void dismissInitialImport() override {}

private:
    StoreContext &m_context;
};

struct ProviderOwner final : SyncProviderOwner {
    explicit ProviderOwner(StoreContext &context) : provider_(context) {}
    // A const method that hands out a non-const reference, which compiles because provider_ is
    // mutable.
    SyncProvider &provider() const override { return provider_; }
    void reloadProvider(bool) override {}
    mutable StoreReadingProvider provider_;
};

// Plain storage without rules between the two fields: setting a project leaves the task as it was.
// Nothing is announced on a change either.
struct Selection final : ProjectTaskSelection {
    std::optional<QUuid> project;
    std::optional<QUuid> task;
    std::optional<QUuid> projectId() const override { return project; }
    std::optional<QUuid> taskId() const override { return task; }
    void setProjectId(const std::optional<QUuid> &id) override { project = id; }
    void setTaskId(const std::optional<QUuid> &id) override { task = id; }
    bool isSelectionEditable() const override { return true; }
};

// The stress-test profile in memory, with the picker bound to its first project.
struct PickerProfile {
    // The members are built from top to bottom and destroyed in reverse. The time zone is
    // therefore in place before the fixture exists, the provider goes before the context it refers
    // to, and the picker goes before the model and the selection it was given.
    TimeZoneGuard zone{"Europe/Berlin"};
    FixedClock clock{QDateTime(QDate(2026, 3, 10), QTime(13, 0), Qt::UTC)};
    AppModelFixture f;
    ProviderOwner owner{f.context()};
    Selection selection;
    std::unique_ptr<ProjectTaskPickerModel> picker;

    PickerProfile()
    {
        // The data goes straight into the context, not through the model, so the model is reloaded
        // afterwards. By then the provider is set, and the picker is built on a model that has
        // both.
        StressTestData::seed(f.context(), AppClock::now(), LocalCalendar());
        f.model.setSync(&owner);
        f.model.reloadFromStore();
        picker = std::make_unique<ProjectTaskPickerModel>(f.model, selection);
        // The project can be chosen once the picker exists, because the picker's own list supplies
        // it. The list must not be empty here, as front() on an empty one is undefined.
        selection.project = picker->orderedProjects().front()->id();
    }
};

// Typing a search word by word, then clearing it: every keystroke changes the matches.
const QStringList projectKeystrokes{QStringLiteral("p"), QStringLiteral("pr"), QStringLiteral("project 1"),
                                    QStringLiteral("client 3"), QString()};
// The empty text at the end makes the cycle close: after it comes "t" again, so no iteration sets
// the text that is already there.
const QStringList taskKeystrokes{QStringLiteral("t"), QStringLiteral("ta"), QStringLiteral("task 1"), QString()};

void projectSearchKeystroke(benchmark::State &state)
{
    // Seeding and the first build of the picker happen before the loop and are not timed.
    PickerProfile profile;
    qsizetype i = 0;
    for (auto _ : state) {
        // The index wraps around the five texts: iterations 0 to 4 type "p" to the empty text, and
        // iteration 5 starts at "p" again. The reported time is thus an average over narrow, wide
        // and cleared searches.
        profile.picker->setProjectSearch(projectKeystrokes.at(i++ % projectKeystrokes.size()));
        // The list is read inside the timed step, so work put off until the read is counted too.
        // DoNotOptimize keeps the compiler from dropping the result.
        benchmark::DoNotOptimize(profile.picker->groupedProjects().size());
    }
    // The loop can end on any of the texts, so the search is cleared before the counter is taken.
    profile.picker->setProjectSearch(QString());
    state.counters["projects"] = double(profile.picker->orderedProjects().size());
}
BENCHMARK(projectSearchKeystroke)->Unit(benchmark::kMicrosecond);

void taskSearchKeystroke(benchmark::State &state)
{
    PickerProfile profile;
    qsizetype i = 0;
    for (auto _ : state) {
        profile.picker->setTaskSearch(taskKeystrokes.at(i++ % taskKeystrokes.size()));
        benchmark::DoNotOptimize(profile.picker->filteredTasks().size());
    }
    profile.picker->setTaskSearch(QString());
    // Counted with an empty search, so the number does not depend on the text the loop stopped at.
    state.counters["tasks"] = double(profile.picker->filteredTasks().size());
}
BENCHMARK(taskSearchKeystroke)->Unit(benchmark::kMicrosecond);

// After a sync: every usable project and the chosen project's tasks asked of the provider again.
void listsAfterAProviderChange(benchmark::State &state)
{
    PickerProfile profile;
    for (auto _ : state) {
        // The signal is raised from outside, and nothing the provider answers has changed. Each
        // iteration therefore arrives at the same lists and measures the recomputation alone. Both
        // lists are read afterwards, so neither can stay stale unnoticed by the timer.
        emit profile.owner.provider_.stateChanged();
        benchmark::DoNotOptimize(profile.picker->groupedProjects().size());
        benchmark::DoNotOptimize(profile.picker->filteredTasks().size());
    }
}
BENCHMARK(listsAfterAProviderChange)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv);
}
