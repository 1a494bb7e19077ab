#include "AwaitTask.h"
#include "EphemeralDefaults.h"
#include "FakeKeychain.h"
#include "FakeSyncServer.h"
#include "SeededModelRun.h"
#include "ServerSyncScene.h"
#include "TestRegistry.h"
#include "TestSyncHost.h"
#include "TimeZoneGuard.h"
#include "backup/BackupDocumentBuilder.h"
#include "backup/BackupIO.h"
#include "backup/BackupRestorer.h"
#include "model/StoredBreak.h"
#include "model/StoredClient.h"
#include "model/StoredDayOff.h"
#include "model/StoredEntry.h"
#include "model/StoredProject.h"
#include "model/StoredRecoverableEntry.h"
#include "model/StoredTask.h"
#include "model/StoredTevraPendingReference.h"
#include "model/SyncRecordReference.h"
#include "platform/LocalizedText.h"
#include "platform/store/Predicate.h"
#include "sync/server/TevraServerSyncProvider.h"
#include "text/UuidText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QNetworkAccessManager>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <limits>
#include <memory>
#include <span>

// Two devices, each a real provider with a store file of its own, against one fake own server
// (lenient, refusing, or not cascading deletions; answering a repeated change from a replay or
// not: both chosen per seed), driven through random steps
// from a seed: edits of every kind, restarts, profile switches and sync runs with faults. After each
// quiet phase (faults off, rounds of runs) every store equals the server, no reference dangles
// anywhere, nothing deleted comes back, nothing created is lost or doubled and no error stays. A
// kill lands at any of a run's requests (push, feed, push, feed).
//
// Every edit writes a value of its own (its step's label) and is recorded with its device and the
// values that device had held of the record. After each quiet phase every record holds the value of an
// edit that no other came after, every field that edit set as it wrote it (the project and task, the
// times, the client), and each field it left as its device held it, or as another device set it unseen
// (a record is settled field by field): one a device wrote after seeing another's value must not be
// replaced by that value, also where a copy of it went to Recover Entries without a word. An entry's
// edit whose retry the server refused is settled by the feed, which cannot tell a change that never
// arrived from one put back elsewhere: it may give way to values its device had seen when it is kept
// whole in Recover Entries and the user is told; a reference a deletion cleared (its label on the
// record) that the server never held gives way likewise. Edits neither device had seen may end either
// way (a field both set holds either value). Field by field, what a device's user set and did
// not set again is on the server unless another writer set that field after seeing it, or wrote the
// record unseen: a change that never arrived goes out again, also beside another client's edit of
// where an entry was worked, which leaves its notes. An entry whose edit that stands put it on a
// project never ends on none while that project lives.
//
// The walk also takes days off, running timers, entries with a length only, tasks the server moves to
// another project, devices in different zones that move, a disconnect and reconnect, a restore from a
// backup (disconnect, restore, reconnect keeping the data: the server's values win for what it holds,
// what it never had goes up again) and an absence past the feed's page bound. The seeds kept from
// before these were added run without them, so they still walk the steps that found their hole.
//
// TICKWELL_MODEL_SEEDS=N runs N seeds from TICKWELL_MODEL_SEED_START; TICKWELL_MODEL_TIMEOUT_MS sets
// the request timeout a hang costs. A long run needs QTEST_FUNCTION_TIMEOUT raised, and `-maxwarnings 0`
// with QT_LOGGING_RULES="com.marovane.tick-well.*=false": past 2,000 warnings QtTest drops every
// later line, the progress and the figures too.

namespace {

enum class Op {
    createClient,
    createProject,
    createTask,
    createEntry,
    createBreak,
    renameClient,
    renameProject,
    moveProject,
    renameTask,
    editEntry,
    moveEntry,
    editBreak,
    deleteClient,
    deleteProject,
    deleteTask,
    deleteEntry,
    deleteBreak,
    createDayOff,
    editDayOff,
    deleteDayOff,
    startTimer,
    stopTimer,
    createLengthOnly,
    editLength,
    serverMovesTask,
    changeZone,
    absence,
    reconnect,
    backUp,
    restoreBackup,
    restart,
    switchProfile,
    sync,
    quiet,
};

// How the server treats references: "refusing" refuses one to a record it does not hold and
// clears those to a record deleted (as with foreign keys); "lenient" takes any; "non-cascading"
// refuses them but keeps references to a deleted record. Each seed picks one;
// TICKWELL_MODEL_MODES=refusing, lenient or non-cascading runs every seed with that one.
enum class ServerMode {
    refusing,
    lenient,
    nonCascading,
};

QString modeName(ServerMode mode);

ServerMode modeOf(quint64 seed)
{
    const QString forced = qEnvironmentVariable("TICKWELL_MODEL_MODES");
    for (const ServerMode mode : {ServerMode::refusing, ServerMode::lenient, ServerMode::nonCascading}) {
        if (forced == modeName(mode))
            return mode;
    }
    return ServerMode(seed % 3);
}

QString modeName(ServerMode mode)
{
    static const char *const names[] = {"refusing", "lenient", "non-cascading"};
    return QString::fromLatin1(names[int(mode)]);
}

// Whether the server answers a device's repeat of the change it last took from it as it did then
// (a replay), or as any change, refusing one whose base is gone. Each seed picks one, apart from its
// mode; TICKWELL_MODEL_REPLAY=on or off runs every seed with that one.
bool replayOf(quint64 seed)
{
    const QString forced = qEnvironmentVariable("TICKWELL_MODEL_REPLAY");
    if (forced == QLatin1String("on") || forced == QLatin1String("off"))
        return forced == QLatin1String("on");
    return seed / 3 % 2 == 0;
}

enum class Fault {
    none,
    lostAnswer,
    push500,
    feed500,
    pushHang,
    feedHang,
    malformedFeed,
    refusedRow,
    kill,
};

struct Step {
    // The step's place in the seed's full list: it names the records the step creates, so a shrunk
    // list creates the same ids.
    int origin = 0;
    Op op = Op::sync;
    int device = 0;
    // Picks made when the step runs, modulo what exists then.
    int pick = 0;
    int other = 0;
    Fault fault = Fault::none;
};

QString opName(Op op)
{
    static const char *const names[] = {
        "create client",
        "create project",
        "create task",
        "create entry",
        "create break",
        "rename client",
        "rename project",
        "move project",
        "rename task",
        "edit entry",
        "move entry",
        "edit break",
        "delete client",
        "delete project",
        "delete task",
        "delete entry",
        "delete break",
        "create day off",
        "edit day off",
        "delete day off",
        "start timer",
        "stop timer",
        "create entry with a length only",
        "give an entry a length only",
        "third writer moves a task to another project",
        "move to another zone",
        "stay away past the feed's page bound",
        "disconnect and reconnect",
        "back up",
        "disconnect, restore the newest backup, reconnect keeping it",
        "restart",
        "switch profile and back",
        "sync",
        "quiet phase"};
    return QString::fromLatin1(names[int(op)]);
}

QString faultName(Fault fault)
{
    static const char *const names[] = {"",
                                        " with a lost answer",
                                        " with push 500",
                                        " with feed 500",
                                        " with a hanging push",
                                        " with a hanging feed",
                                        " with a malformed feed",
                                        " with a refused row",
                                        " killed at a request"};
    return QString::fromLatin1(names[int(fault)]);
}

QString describe(const Step &step)
{
    return QStringLiteral("#%1 device %2: %3%4 (pick %5, other %6)")
        .arg(step.origin)
        .arg(QChar(u'A' + step.device))
        .arg(opName(step.op), faultName(step.fault))
        .arg(step.pick)
        .arg(step.other);
}

struct Weighted {
    Op op;
    int weight;
};

// A step at that place: its device, picks and kind drawn in that order.
Step drawStep(std::mt19937_64 &random, int origin, std::span<const Weighted> weights)
{
    using SeededModelRun::below;
    int total = 0;
    for (const Weighted &weighted : weights)
        total += weighted.weight;
    Step step;
    step.origin = origin;
    step.device = below(random, 2);
    step.pick = below(random, 1000);
    step.other = below(random, 1000);
    int roll = below(random, total);
    for (const Weighted &weighted : weights) {
        if (roll < weighted.weight) {
            step.op = weighted.op;
            break;
        }
        roll -= weighted.weight;
    }
    return step;
}

// The steps of the walk before days off, timers, zones, reconnects, restores and absences came
// in; with `extended`, steps of those kinds go in between, drawn from a stream of their own, so the
// first list stays what it was for every seed.
QList<Step> generate(quint64 seed, bool extended)
{
    auto random = SeededModelRun::generatorFor(seed);
    using SeededModelRun::below;
    static const Weighted weights[] = {{Op::createClient, 4},  {Op::createProject, 6}, {Op::createTask, 5},
                                       {Op::createEntry, 10},  {Op::createBreak, 3},   {Op::renameClient, 2},
                                       {Op::renameProject, 3}, {Op::moveProject, 3},   {Op::renameTask, 2},
                                       {Op::editEntry, 6},     {Op::moveEntry, 6},     {Op::editBreak, 2},
                                       {Op::deleteClient, 2},  {Op::deleteProject, 3}, {Op::deleteTask, 2},
                                       {Op::deleteEntry, 4},   {Op::deleteBreak, 2},   {Op::restart, 3},
                                       {Op::switchProfile, 2}, {Op::sync, 24},         {Op::quiet, 3}};
    QList<Step> steps;
    const int count = 20 + below(random, 25);
    for (int index = 0; index < count; ++index) {
        Step step = drawStep(random, index, weights);
        if (step.op == Op::sync && below(random, 2) == 0)
            step.fault = Fault(1 + below(random, int(Fault::kill)));
        steps.append(step);
    }
    if (!extended)
        return steps;
    auto more = SeededModelRun::generatorFor(seed ^ 0x7a11c0ffee5eedULL);
    static const Weighted added[] = {{Op::createDayOff, 3},    {Op::editDayOff, 2},      {Op::deleteDayOff, 1},
                                     {Op::startTimer, 3},      {Op::stopTimer, 3},       {Op::createLengthOnly, 2},
                                     {Op::editLength, 2},      {Op::serverMovesTask, 2}, {Op::changeZone, 2},
                                     {Op::absence, 1},         {Op::reconnect, 2},       {Op::backUp, 2},
                                     {Op::restoreBackup, 2}};
    const int extra = 3 + below(more, 8);
    // Apart from the first list's places, so the ids it makes stay.
    for (int index = 0; index < extra; ++index) {
        const Step step = drawStep(more, 1000 + index, added);
        steps.insert(below(more, int(steps.size()) + 1), step);
    }
    return steps;
}

// A record id that the step's place fixes.
QUuid madeID(const Step &step)
{
    return QUuid(uint(0x5eed0000u + uint(step.origin)), ushort(step.device), 0x4000, 0x80, 0, 0, 0, 0, 0, 0, 1);
}

template <typename T>
std::vector<std::shared_ptr<T>> sortedRecords(StoreContext &context)
{
    auto records = context.fetch<T>();
    std::sort(records.begin(), records.end(), [](const auto &a, const auto &b) { return a->id() < b->id(); });
    return records;
}

template <typename T>
std::shared_ptr<T> picked(StoreContext &context, int pick)
{
    const auto records = sortedRecords<T>(context);
    return records.empty() ? nullptr : records[size_t(pick) % records.size()];
}

struct Device {
    Device(FakeSyncServer &onServer, QNetworkAccessManager &overSession, const QString &storePath,
           std::chrono::milliseconds requestTimeout)
        : server(onServer), session(overSession), path(storePath), timeout(requestTimeout), host(storePath)
    {
        server.pairProfile(host.profileID);
        // Every run is a step's: a reconnect's first sync would start the interval timer.
        host.intervalMinutes = 0;
        makeProvider();
    }

    void makeProvider()
    {
        TevraServerSyncProvider::Options options = ServerSyncScene::fastOptions(&session);
        options.requestTimeout = timeout;
        provider = std::make_shared<TevraServerSyncProvider>(host, options);
    }
    StoreContext &context() const { return host.context(); }
    void save() { ServerSyncScene::saveLikeTheModel(context(), *provider); }
    // The records the deletion changes (an entry losing its project, a project its client) are
    // edits too: they get the deletion's label, so every edit writes a value of its own.
    void remove(const std::shared_ptr<Record> &record, const QString &label)
    {
        provider->recordDeletion(*SyncRecordReference::of(*record));
        context().deleteRecord(record);
        for (const auto &changed : context().changedRecords()) {
            if (changed->isDeleted())
                continue;
            if (auto *entry = dynamic_cast<StoredEntry *>(changed.get()))
                entry->setNotes(label);
            else if (auto *project = dynamic_cast<StoredProject *>(changed.get()))
                project->setName(label);
        }
        save();
    }
    // The process ends: what was not saved is gone, the store file is opened by a new provider.
    void restart()
    {
        provider->stop();
        provider.reset();
        host.openStore(path);
        makeProvider();
    }
    // Killed: no stop, nothing saved; the run that is out finds its store gone.
    void kill()
    {
        provider.reset();
        host.openStore(path);
        makeProvider();
    }
    void switchProfileAndBack()
    {
        provider->stop();
        provider.reset();
        const QUuid home = host.profileID;
        host.switchProfile(QUuid::createUuid());
        host.profileID = home;
        host.openStore(path);
        makeProvider();
    }
    // A run ends with the server taking what reached it: a request the run gave up on (its timeout
    // is short, a loaded machine) belongs to that run, its fault too. One the network thread sends
    // only after the run gave up still lands under a later step, as a late request does on a real
    // server; a disconnect's bookkeeping allows for it.
    void sync()
    {
        ++runs;
        awaitTask(provider->performSync(true, false), 60000);
        server.takeArrivedRequests();
    }
    // Disconnects as the user does (a safety copy, the store emptied, the connection forgotten).
    void disconnect() { awaitTask(provider->disconnectFromServer(), 60000); }
    // Connects again with the server's address and token; a store that holds data keeps it (the
    // choice the user makes), then the first sync runs. A connect slower than the model's short
    // timeout (a loaded machine) fails, and the user tries again.
    void reconnect()
    {
        ++runs;
        for (int attempt = 0; attempt < 3 && !provider->isConnected() && !provider->pendingConnect(); ++attempt)
            awaitTask(provider->connect(server.baseURL(), server.token), 60000);
        if (provider->pendingConnect())
            provider->completeConnect(false);
        (void)QTest::qWaitFor([this] { return !provider->isConnecting() && !provider->isSyncing(); }, 60000);
        server.takeArrivedRequests();
    }

    FakeSyncServer &server;
    QNetworkAccessManager &session;
    QString path;
    std::chrono::milliseconds timeout;
    TestSyncHost host;
    std::shared_ptr<TevraServerSyncProvider> provider;
    qint64 runs = 0;
};

struct Figures {
    qint64 seeds = 0;
    qint64 steps = 0;
    qint64 runs = 0;
    QMap<Fault, qint64> faults;
    QMap<Op, qint64> added;
    QMap<ServerMode, qint64> seedsPerMode;
    QMap<ServerMode, qint64> failingPerMode;
    qint64 replaying = 0;

    void count(const QList<Step> &drawn, ServerMode mode, bool replay)
    {
        ++seeds;
        ++seedsPerMode[mode];
        replaying += replay ? 1 : 0;
        steps += drawn.size();
        for (const Step &step : drawn) {
            if (step.fault != Fault::none)
                ++faults[step.fault];
            if (step.op >= Op::createDayOff && step.op <= Op::restoreBackup)
                ++added[step.op];
        }
    }
    QString text(qsizetype failing) const
    {
        QStringList kinds;
        qint64 total = 0;
        for (auto it = faults.cbegin(); it != faults.cend(); ++it) {
            kinds << QStringLiteral("%1 %2").arg(it.value()).arg(faultName(it.key()).trimmed());
            total += it.value();
        }
        QStringList ops;
        for (auto it = added.cbegin(); it != added.cend(); ++it)
            ops << QStringLiteral("%1 %2").arg(it.value()).arg(opName(it.key()));
        QStringList modes;
        for (auto it = seedsPerMode.cbegin(); it != seedsPerMode.cend(); ++it)
            modes << QStringLiteral("%1 %2 (%3 failing)")
                         .arg(it.value())
                         .arg(modeName(it.key()))
                         .arg(failingPerMode.value(it.key()));
        return QStringLiteral("model: %1 seeds, %2 steps, %3 runs, %4 faults injected (%5), %6 failing; servers: %7, "
                              "%8 replaying retries; steps of the wider walk: %9")
            .arg(seeds)
            .arg(steps)
            .arg(runs)
            .arg(total)
            .arg(kinds.join(QStringLiteral(", ")))
            .arg(failing)
            .arg(modes.join(QStringLiteral(", ")))
            .arg(replaying)
            .arg(ops.join(QStringLiteral(", ")));
    }
};

// One run of a list of steps on fresh devices and a fresh server; the failure text, if any.
class ModelRun
{
    // An edit: the label it wrote and what its device had held of the record before.
    struct Written {
        QString label;
        int device = 0;
        QSet<QString> seenBefore;
        // When, in steps and quiet phases.
        qint64 at = 0;
        // The project an entry's edit wrote; none as a null id.
        QUuid project;
        // Every field of the record as the edit left it, in the push's form, and the fields its
        // device held a kept reference in (sent as the server holds them).
        QJsonObject fields;
        QSet<QString> keptFields;
        // The fields the user set (see userFields) that the write changed: every one for a create.
        QSet<QString> changed;
        // Put back by a restore: the server's values win where it holds the record.
        bool restored = false;
        // Another client's edit of fields beside the value: `label` is the value it left.
        bool keepsLabel = false;
    };

public:
    ModelRun(ServerMode mode, bool replay, std::chrono::milliseconds timeout, bool extended, bool otherFields)
        : m_extended(extended), m_otherFields(otherFields)
    {
        m_server.replay = replay;
        m_server.refuseDanglingReferences = mode != ServerMode::lenient;
        m_server.cascadeDeletions = mode != ServerMode::nonCascading;
        for (const QString &name : {QStringLiteral("a.store"), QStringLiteral("b.store")})
            m_devices.push_back(std::make_unique<Device>(m_server, m_session, m_folder.filePath(name), timeout));
    }

    qint64 runs() const
    {
        qint64 total = 0;
        for (const auto &d : m_devices)
            total += d->runs;
        return total;
    }

    std::optional<QString> run(const QList<Step> &steps)
    {
        for (const Step &step : steps) {
            const qint64 runsBefore = device(step).runs;
            perform(step);
            // A run without a fault never fails: whatever it shows is a refusal still pending. Only a
            // request slower than the model's short timeout (a loaded machine) may fail it.
            if (runsWithoutFault(step) && device(step).runs > runsBefore) {
                const auto &provider = *device(step).provider;
                const QString refused = localizedText(QStringLiteral("sync.error.rejected_changes"), {QString()});
                const auto shown = shownError(provider);
                if (!endedSlow(provider)
                    && (provider.status() == localizedText(QStringLiteral("sync.status.failed"))
                        || (shown && !shown->startsWith(refused))))
                    return QStringLiteral("after step #%1: the run failed without a fault: %2")
                        .arg(step.origin)
                        .arg(provider.lastError().value_or(provider.status()));
            }
            if (step.op == Op::quiet) {
                if (auto failure = quietPhase())
                    return QStringLiteral("after step #%1: %2").arg(step.origin).arg(*failure);
            }
        }
        if (auto failure = quietPhase())
            return QStringLiteral("after the last step: %1").arg(*failure);
        return std::nullopt;
    }

private:
    Device &device(const Step &step) { return *m_devices[size_t(step.device)]; }

    // The run's failure or refusals, without the notices of replaced changes told before them (each
    // on a line of its own): those tell the user where a change went and fail nothing.
    static std::optional<QString> shownError(const TevraServerSyncProvider &provider)
    {
        if (!provider.lastError() || provider.lastErrorIsNotice())
            return std::nullopt;
        return provider.lastError()->section(QLatin1Char('\n'), -1);
    }

    // Whether the last run failed only for a request slower than the model's short timeout; a
    // reconnect tells it as a connection that failed for that reason.
    static bool endedSlow(const TevraServerSyncProvider &provider)
    {
        const auto shown = shownError(provider);
        const QString timedOut = localizedText(QStringLiteral("network.error.timed_out"));
        return shown == timedOut || shown == localizedText(QStringLiteral("sync.error.connect"), {timedOut});
    }

    static bool runsWithoutFault(const Step &step)
    {
        switch (step.op) {
        case Op::sync:
            return step.fault == Fault::none;
        case Op::absence:
        case Op::reconnect:
        case Op::restoreBackup:
            return true;
        default:
            return false;
        }
    }

    static const QList<QByteArray> &zones()
    {
        static const QList<QByteArray> names = {"Europe/Berlin", "America/New_York", "Asia/Kolkata",
                                                "Pacific/Auckland"};
        return names;
    }
    // The device's zone for what it does now; the process's own in the walk without zones.
    void enterZone(std::optional<TimeZoneGuard> &zone, int index) const
    {
        if (m_extended)
            zone.emplace(zones().at(m_zone[size_t(index)]));
    }

    void perform(const Step &step)
    {
        ++m_clock;
        std::optional<TimeZoneGuard> zone;
        enterZone(zone, step.device);
        // What the device holds before it acts is what its edit has seen.
        see(step.device);
        const auto before = heldRecords(device(step).context());
        act(step);
        noteServer();
        noteTold(step.device);
        const QString label = writtenLabel(step);
        const auto after = labels(device(step).context());
        // An edit of an entry writes the whole record: the project its device holds it on too.
        QHash<QUuid, QUuid> projects;
        for (const auto &entry : device(step).context().fetch<StoredEntry>()) {
            if (entry->project())
                projects.insert(entry->id(), entry->project()->id());
        }
        const auto records = heldRecords(device(step).context());
        for (auto [id, held] : after.asKeyValueRange()) {
            if (held == label)
                m_written[id].append({label, step.device, m_seen[size_t(step.device)].value(id), m_clock,
                                      projects.value(id), records.value(id).fields, records.value(id).keptFields,
                                      changedFields(before.value(id).fields, records.value(id).fields)});
        }
        see(step.device);
    }

    // A record as a device holds it: its fields in the push's form and those with a kept reference.
    struct HeldRecord {
        QJsonObject fields;
        QSet<QString> keptFields;
    };
    static QHash<QUuid, HeldRecord> heldRecords(StoreContext &ctx)
    {
        QHash<QUuid, HeldRecord> held;
        for (const QString &kind : modelKinds()) {
            for (const QJsonObject &fields : FakeSyncServer::localRecords(ctx, kind))
                held[QUuid(fields.value("id").toString())].fields = fields;
        }
        for (const auto &reference : ctx.fetch<StoredTevraPendingReference>())
            held[reference->localID()].keptFields.insert(reference->fieldName());
        return held;
    }

    static QString stepLabel(const Step &step)
    {
        return QStringLiteral("%1 #%2").arg(opName(step.op)).arg(step.origin);
    }
    // A day off has no text: its amount, one of its own per step, is its value.
    static qint64 secondsFor(const Step &step) { return 60 * (step.origin + 1); }
    static QString dayOffLabel(std::optional<qint64> seconds)
    {
        return seconds ? QStringLiteral("%1 s off").arg(*seconds) : QStringLiteral("whole day off");
    }
    static QString writtenLabel(const Step &step)
    {
        return step.op == Op::createDayOff || step.op == Op::editDayOff ? dayOffLabel(secondsFor(step))
                                                                         : stepLabel(step);
    }
    // The value the model follows in a record the server holds.
    static QString serverLabel(const QString &kind, const QJsonObject &fields)
    {
        if (kind == QLatin1String("dayOff")) {
            const QJsonValue seconds = fields.value("secondsOff");
            return dayOffLabel(seconds.isDouble() ? std::optional<qint64>(seconds.toInteger()) : std::nullopt);
        }
        return fields.value(kind == QLatin1String("entry") || kind == QLatin1String("break") ? "notes" : "name")
            .toString();
    }
    // The live record of that id on the server, with its kind.
    std::optional<std::pair<QString, FakeSyncServer::ServerRecord>> onServer(const QUuid &id) const
    {
        for (const QString &kind : modelKinds()) {
            if (const auto record = m_server.record(kind, uuidUpper(id)))
                return std::pair{kind, *record};
        }
        return std::nullopt;
    }
    // Every value the server has held: what a device disconnecting throws away is what never got there.
    void noteServer()
    {
        takeBackWhatLanded();
        for (const QUuid &id : std::as_const(m_created)) {
            if (const auto held = onServer(id); held && !held->second.deleted)
                m_serverHeld[id].insert(serverLabel(held->first, held->second.fields));
        }
    }
    // A change a disconnect counted as never sent lands after all when its request was out: the
    // run gave up on it (a timeout on a loaded machine) before the server read it. The value, the
    // create or the deletion is the user's again.
    void takeBackWhatLanded()
    {
        for (auto it = m_forgotten.begin(); it != m_forgotten.end();) {
            const auto held = onServer(it.key());
            if (!held) {
                ++it;
                continue;
            }
            const QUuid id = it.key();
            bool landed = false;
            if (held->second.deleted) {
                for (const int device : std::as_const(it->deletedBy))
                    markDeleted(id, device);
                landed = !it->deletedBy.isEmpty();
            } else {
                const QString label = serverLabel(held->first, held->second.fields);
                for (const Written &w : std::as_const(it->writes)) {
                    if (w.label == label) {
                        m_written[id].append(w);
                        landed = true;
                    }
                }
                if (it->created) {
                    m_created.insert(id);
                    landed = true;
                }
            }
            // A record the server holds as it was before waits for the request all the same.
            it = landed ? m_forgotten.erase(it) : std::next(it);
        }
    }

    // Once the device tells the user that changes went to Recover Entries: every change kept there
    // as replaced before the server confirmed it is told, with the values it keeps.
    void noteTold(int index)
    {
        const Device &d = *m_devices[size_t(index)];
        const auto shown = d.provider->lastError();
        if (!shown || !shown->contains(localizedText(QStringLiteral("recovery.title"))))
            return;
        for (const auto &kept : d.context().fetch<StoredRecoverableEntry>()) {
            if (kept->reason() != EntryRecoveryReason::unconfirmedChangeReplaced)
                continue;
            const auto contents = kept->contents();
            const auto idText = [](const std::optional<QUuid> &id) {
                return id ? QJsonValue(uuidUpper(*id)) : QJsonValue(QJsonValue::Null);
            };
            m_keptAndTold[kept->originalLocalID()].append(
                {index, QJsonObject{{"notes", contents.notes.value_or(QString())},
                                    {"projectId", idText(contents.projectID)},
                                    {"taskId", idText(contents.taskID)}}});
        }
    }
    // An entry's edit the feed replaced, its retry refused (the feed cannot tell a change that never
    // arrived from one put back elsewhere), is kept whole in Recover Entries and told: not lost.
    bool keptAndTold(const QUuid &id, const Written &edit) const
    {
        const QJsonObject wrote = comparable(edit.fields);
        const auto kept = m_keptAndTold.value(id);
        return std::any_of(kept.cbegin(), kept.cend(), [&](const KeptCopy &copy) {
            if (copy.device != edit.device)
                return false;
            const QJsonObject holds = comparable(copy.fields);
            for (const QString &name : copy.fields.keys()) {
                if (holds.value(name) != wrote.value(name))
                    return false;
            }
            return true;
        });
    }

    // A deletion writes its label on the records whose reference it cleared: what the user did there
    // is the clearing, which stands wherever the deletion does. Such a change the server never held
    // (its retry refused, settled by the feed) gives way to the feed's values, not the deletion.
    bool referenceClearedUnheld(const QUuid &id, const Written &edit) const
    {
        return edit.label.startsWith(QLatin1String("delete ")) && !m_serverHeld.value(id).contains(edit.label);
    }

    // The name or notes of every record: each edit writes its step's label there.
    static QHash<QUuid, QString> labels(StoreContext &ctx)
    {
        QHash<QUuid, QString> found;
        for (const auto &client : ctx.fetch<StoredClient>())
            found.insert(client->id(), client->name());
        for (const auto &project : ctx.fetch<StoredProject>())
            found.insert(project->id(), project->name());
        for (const auto &task : ctx.fetch<StoredTask>())
            found.insert(task->id(), task->name());
        for (const auto &entry : ctx.fetch<StoredEntry>())
            found.insert(entry->id(), entry->notes().value_or(QString()));
        for (const auto &item : ctx.fetch<StoredBreak>())
            found.insert(item->id(), item->notes().value_or(QString()));
        for (const auto &dayOff : ctx.fetch<StoredDayOff>())
            found.insert(dayOff->id(), dayOffLabel(dayOff->secondsOff()));
        return found;
    }

    void see(int index)
    {
        auto &seen = m_seen[size_t(index)];
        const auto held = labels(m_devices[size_t(index)]->context());
        for (auto [id, label] : held.asKeyValueRange())
            seen[id].insert(label);
    }

    // Every record ends with the whole value of an edit that no other edit came after: a value a device
    // wrote after seeing another must not be replaced by that other, and the record holds every field
    // the edit that stands set, and each it left as its device held it or as another device set it
    // unseen (but for a reference to a record gone and a task left under another project). A copy moved into Recover Entries without a word is lost all the same; one told is
    // the user's to restore.
    QStringList lostEdits() const
    {
        QStringList problems;
        for (auto [id, written] : m_written.asKeyValueRange()) {
            const auto record = onServer(id);
            if (!record || record->second.deleted)
                continue;
            const QString held = serverLabel(record->first, record->second.fields);
            const auto final = std::find_if(written.cbegin(), written.cend(),
                                            [&held](const Written &w) { return w.label == held && !w.keepsLabel; });
            if (final == written.cend()) {
                problems << QStringLiteral("%1 holds \"%2\", which no device wrote").arg(uuidUpper(id), held);
                continue;
            }
            if (const QStringList differing = fieldsNotAsWritten(record->first, *final, written, record->second.fields);
                !differing.isEmpty())
                problems << QStringLiteral("%1 holds \"%2\" of device %3, but not as written: %4")
                                .arg(uuidUpper(id), final->label, QChar(u'A' + final->device),
                                     differing.join(QStringLiteral("; ")));
            // A value a later edit replaced after seeing it lives on in that edit, where the edit is
            // held: on the record, or as a copy in Recover Entries the user was told of.
            QSet<QString> livesOn;
            livesOn.insert(final->label);
            for (const Written &edit : written) {
                if (keptAndTold(id, edit) || referenceClearedUnheld(id, edit))
                    livesOn.insert(edit.label);
            }
            for (bool grew = true; grew;) {
                grew = false;
                for (const Written &successor : written) {
                    if (!livesOn.contains(successor.label))
                        continue;
                    for (const Written &replaced : written) {
                        if (successor.seenBefore.contains(replaced.label) && !livesOn.contains(replaced.label)) {
                            livesOn.insert(replaced.label);
                            grew = true;
                        }
                    }
                }
            }
            const auto windows = m_restoreWindows.value(id);
            for (const Written &later : written) {
                if (later.label == final->label || !later.seenBefore.contains(final->label)
                    || livesOn.contains(later.label))
                    continue;
                if (std::any_of(windows.cbegin(), windows.cend(), [&](const RestoreWindow &window) {
                        return window.label == final->label && later.at <= window.to;
                    }))
                    continue;
                problems << QStringLiteral(
                                "%1 holds \"%2\" of device %3, though device %4 wrote \"%5\" after seeing "
                                "it; that edit is gone")
                                .arg(uuidUpper(id), final->label, QChar(u'A' + final->device),
                                     QChar(u'A' + later.device), later.label);
            }
        }
        return problems;
    }

    // The fields of the record the server holds that differ from what the edit wrote, each as
    // "<field> is <held>, the edit wrote <value>".
    QStringList fieldsNotAsWritten(const QString &kind, const Written &edit, const QList<Written> &written,
                                   const QJsonObject &held) const
    {
        const auto text = [](const QJsonValue &value) {
            return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
        };
        const QJsonObject wrote = comparable(edit.fields);
        const QJsonObject holds = comparable(held);
        // A task never holds none: one whose project the edit named is gone lives on only where
        // another writer moved it, and that project stands.
        const bool taskLeftUnderAnother = kind == QLatin1String("task")
                                          && edit.fields.value(QStringLiteral("projectId")).isString()
                                          && wrote.value(QStringLiteral("projectId")).isNull();
        // A project's deletion that cleared an entry gives way to another device's move of the
        // entry, which the deleting device had not seen: the entry stays where it was moved.
        const bool clearingGaveWay = kind == QLatin1String("entry") && edit.label.startsWith(QLatin1String("delete "))
                                     && wrote.value(QStringLiteral("projectId")).isNull()
                                     && holds.value(QStringLiteral("projectId")).isString()
                                     && std::any_of(written.cbegin(), written.cend(), [&](const Written &other) {
                                            return other.device != edit.device && !edit.seenBefore.contains(other.label)
                                                   && other.changed.contains(QStringLiteral("projectId"))
                                                   && comparable(other.fields).value(QStringLiteral("projectId"))
                                                          == holds.value(QStringLiteral("projectId"));
                                        });
        QStringList differing;
        for (auto field = wrote.begin(); field != wrote.end(); ++field) {
            if (taskLeftUnderAnother && field.key() == QLatin1String("projectId"))
                continue;
            if (clearingGaveWay
                && (field.key() == QLatin1String("projectId") || field.key() == QLatin1String("taskId")))
                continue;
            // Another client's value of a field beside the value, which the edit's device never held.
            if (std::any_of(written.cbegin(), written.cend(), [&](const Written &other) {
                    const QJsonValue beside = other.fields.value(field.key());
                    return other.keepsLabel && other.changed.contains(field.key()) && beside != field.value()
                           && beside == holds.value(field.key());
                }))
                continue;
            // Settled field by field: one the edit left as it was may hold the value of another
            // device's write that the edit's device had not seen (a field it set, or one the record
            // rule took whole with the rest of that write).
            if (!edit.changed.contains(field.key())
                && std::any_of(written.cbegin(), written.cend(), [&](const Written &other) {
                       return other.device != edit.device && !edit.seenBefore.contains(other.label)
                              && comparable(other.fields).value(field.key()) == holds.value(field.key());
                   }))
                continue;
            if (!edit.keptFields.contains(field.key()) && holds.value(field.key()) != field.value())
                differing << QStringLiteral("%1 is %2, the edit wrote %3")
                                 .arg(field.key(), text(holds.value(field.key())), text(field.value()));
        }
        return differing;
    }
    // The fields of a record the walk's user sets.
    static const QStringList &userFields()
    {
        static const QStringList set = {"name",    "clientId",  "projectId", "taskId", "spentDate", "startedAt",
                                        "endedAt", "isRunning", "seconds",   "notes",  "fromHome",  "kind",
                                        "date",    "secondsOff"};
        return set;
    }
    static QSet<QString> changedFields(const QJsonObject &before, const QJsonObject &after)
    {
        QSet<QString> changed;
        for (const QString &name : userFields()) {
            if (after.contains(name) && (!before.contains(name) || before.value(name) != after.value(name)))
                changed.insert(name);
        }
        return changed;
    }

    // Every field a device's user set and did not set again since is on the server, unless another
    // writer set that field after seeing it, or wrote the record without either having seen the other
    // (the record rule picks one whole): a change that never arrived goes out again. A deletion's
    // clearing of the records naming it is the deletion's, which stands or not by itself; a change
    // kept in Recover Entries and told is the user's to restore, and one made beside a restore meets
    // the record rule.
    QStringList settingsNotOnServer() const
    {
        const auto text = [](const QJsonValue &value) {
            return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
        };
        QStringList problems;
        for (auto [id, written] : m_written.asKeyValueRange()) {
            const auto record = onServer(id);
            if (!record || record->second.deleted)
                continue;
            const QJsonObject holds = comparable(record->second.fields);
            const auto windows = m_restoreWindows.value(id);
            for (const Written &edit : written) {
                if (edit.device == thirdWriter || edit.restored || edit.label.startsWith(QLatin1String("delete "))
                    || keptAndTold(id, edit)
                    || std::any_of(windows.cbegin(), windows.cend(),
                                   [&edit](const RestoreWindow &window) { return edit.at <= window.to; }))
                    continue;
                const QJsonObject wrote = comparable(edit.fields);
                for (const QString &name : edit.changed) {
                    // A reference to a record gone, or to a task under another project, cannot stand.
                    const bool referenceGone = edit.fields.value(name).isString() && wrote.value(name).isNull();
                    if (edit.keptFields.contains(name) || referenceGone || holds.value(name) == wrote.value(name))
                        continue;
                    const bool setSince = std::any_of(written.cbegin(), written.cend(), [&](const Written &other) {
                        if (&other == &edit)
                            return false;
                        // The device's later write, or the value it held then (a write a disconnect
                        // threw away leaves its value in the next one).
                        if (other.device == edit.device)
                            return other.at > edit.at
                                   && (other.changed.contains(name) || other.fields.value(name) != edit.fields.value(name));
                        // Its value tells nothing of what it had seen: only the field it set.
                        if (other.keepsLabel)
                            return other.changed.contains(name);
                        // Neither writer had seen the other's value: the record rule picks one whole.
                        if (!edit.seenBefore.contains(other.label) && !other.seenBefore.contains(edit.label))
                            return true;
                        return other.seenBefore.contains(edit.label) && other.changed.contains(name);
                    });
                    if (!setSince)
                        problems << QStringLiteral("%1: %2 is %3 on the server, though device %4 set it to %5 (\"%6\") "
                                                   "and no one set it since")
                                        .arg(uuidUpper(id), name, text(holds.value(name)), QChar(u'A' + edit.device),
                                             text(wrote.value(name)), edit.label);
                }
            }
        }
        return problems;
    }

    // The fields of a record the walk's user sets, as the user can hold them at the end: a reference
    // to a record the server no longer holds reads as none, and so does an entry's task under another
    // project than the entry.
    QJsonObject comparable(const QJsonObject &fields) const
    {
        QJsonObject user;
        for (const QString &name : userFields()) {
            if (fields.contains(name))
                user.insert(name, fields.value(name));
        }
        static const QList<QPair<QString, QString>> references = {{QStringLiteral("clientId"), QStringLiteral("client")},
                                                                  {QStringLiteral("projectId"), QStringLiteral("project")},
                                                                  {QStringLiteral("taskId"), QStringLiteral("task")}};
        for (const auto &[name, kind] : references) {
            if (!user.value(name).isString())
                continue;
            const auto target = m_server.record(kind, user.value(name).toString());
            if (!target || target->deleted
                || (name == QLatin1String("taskId")
                    && target->fields.value(QStringLiteral("projectId")) != user.value(QStringLiteral("projectId"))))
                user.insert(name, QJsonValue::Null);
        }
        return user;
    }

    void act(const Step &step)
    {
        Device &d = device(step);
        StoreContext &ctx = d.context();
        const QString label = stepLabel(step);
        switch (step.op) {
        case Op::createClient:
            ctx.insert(StoredClient::init(label, std::nullopt, madeID(step)));
            d.save();
            m_created.insert(madeID(step));
            break;
        case Op::createProject: {
            const auto client = step.other % 2 ? picked<StoredClient>(ctx, step.pick) : nullptr;
            ctx.insert(StoredProject::init(madeID(step), label, std::nullopt, client, true, std::nullopt));
            d.save();
            m_created.insert(madeID(step));
            break;
        }
        case Op::createTask:
            if (const auto project = picked<StoredProject>(ctx, step.pick)) {
                ctx.insert(StoredTask::init(madeID(step), label, project));
                d.save();
                m_created.insert(madeID(step));
                m_taskProject.insert(madeID(step), project->id());
            }
            break;
        case Op::createEntry: {
            const QDateTime start = QDateTime(QDate(2025, 3, 3), QTime(8, 0), Qt::UTC).addSecs(60 * step.origin);
            auto entry =
                StoredEntry::init(madeID(step), QStringLiteral("2025-03-03"), start, start.addSecs(1800), label);
            ctx.insert(entry);
            moveEntry(ctx, *entry, step);
            d.save();
            m_created.insert(madeID(step));
            break;
        }
        case Op::createBreak: {
            const QDateTime start = QDateTime(QDate(2025, 3, 4), QTime(12, 0), Qt::UTC).addSecs(60 * step.origin);
            ctx.insert(StoredBreak::init(madeID(step), QStringLiteral("2025-03-04"), start, start.addSecs(600), label,
                                         BreakKind::lunch));
            d.save();
            m_created.insert(madeID(step));
            break;
        }
        case Op::renameClient:
            if (const auto client = picked<StoredClient>(ctx, step.pick)) {
                client->setName(label);
                d.save();
            }
            break;
        case Op::renameProject:
            if (const auto project = picked<StoredProject>(ctx, step.pick)) {
                project->setName(label);
                d.save();
            }
            break;
        case Op::moveProject:
            if (const auto project = picked<StoredProject>(ctx, step.pick)) {
                project->setClient(step.other % 3 ? picked<StoredClient>(ctx, step.other) : nullptr);
                project->setName(label);
                d.save();
            }
            break;
        case Op::renameTask:
            if (const auto task = picked<StoredTask>(ctx, step.pick)) {
                task->setName(label);
                d.save();
            }
            break;
        case Op::editEntry:
            if (const auto entry = picked<StoredEntry>(ctx, step.pick)) {
                // One edit in five moves the entry in its day and flips where it was worked.
                if (step.other % 5 == 0) {
                    const QDateTime start =
                        QDateTime(QDate(2025, 3, 3), QTime(6, 0), Qt::UTC).addSecs(60 * (step.other % 600));
                    entry->setInterval(start, start.addSecs(60 * (5 + step.pick % 120)));
                    entry->setFromHome(!entry->fromHome());
                }
                entry->setNotes(label);
                d.save();
            }
            break;
        case Op::moveEntry:
            if (const auto entry = picked<StoredEntry>(ctx, step.pick)) {
                moveEntry(ctx, *entry, step);
                entry->setNotes(label);
                d.save();
            }
            break;
        case Op::editBreak:
            if (const auto item = picked<StoredBreak>(ctx, step.pick)) {
                // One edit in three moves the break and changes its kind.
                if (step.other % 3 == 0) {
                    const QDateTime start =
                        QDateTime(QDate(2025, 3, 4), QTime(9, 0), Qt::UTC).addSecs(60 * (step.other % 480));
                    item->setStartedAt(start);
                    item->setEndedAt(start.addSecs(60 * (1 + step.pick % 60)));
                    item->setKind(step.pick % 2 ? BreakKind::travel : BreakKind::medical);
                }
                item->setNotes(label);
                d.save();
            }
            break;
        case Op::deleteClient:
            removePicked<StoredClient>(d, step);
            break;
        case Op::deleteProject:
            if (const auto project = picked<StoredProject>(ctx, step.pick)) {
                // The model tells the provider of each task the project takes with it.
                QList<QUuid> tasks;
                for (const auto &task : project->tasks()) {
                    d.provider->recordDeletion(*SyncRecordReference::of(*task));
                    tasks.append(task->id());
                }
                const QUuid projectID = project->id();
                markDeleted(projectID, step.device);
                d.remove(project, label);
                for (const QUuid &task : std::as_const(tasks))
                    markDeletedWith(task, projectID, step.device);
            }
            break;
        case Op::deleteTask:
            removePicked<StoredTask>(d, step);
            break;
        case Op::deleteEntry:
            removePicked<StoredEntry>(d, step);
            break;
        case Op::deleteBreak:
            removePicked<StoredBreak>(d, step);
            break;
        case Op::createDayOff:
            ctx.insert(StoredDayOff::init(madeID(step), QDate(2025, 3, 5).addDays(step.pick % 4).toString(Qt::ISODate),
                                          secondsFor(step)));
            d.save();
            m_created.insert(madeID(step));
            break;
        case Op::editDayOff:
            if (const auto dayOff = picked<StoredDayOff>(ctx, step.pick)) {
                if (step.other % 3 == 0)
                    dayOff->setDate(QDate(2025, 3, 5).addDays(step.other % 4).toString(Qt::ISODate));
                dayOff->setSecondsOff(secondsFor(step));
                d.save();
            }
            break;
        case Op::deleteDayOff:
            removePicked<StoredDayOff>(d, step);
            break;
        case Op::startTimer: {
            // One timer runs at a time: starting one stops the other.
            const QDateTime start = madeStart(step);
            for (const auto &running : ctx.fetch<StoredEntry>(FetchDescriptor(StoredEntry::runningPredicate()))) {
                running->stop(std::max(start, running->startedAt()->addSecs(60)));
                running->setNotes(label);
            }
            auto entry = StoredEntry::initRunning(madeID(step), localDay(start), start, label);
            ctx.insert(entry);
            moveEntry(ctx, *entry, step);
            d.save();
            m_created.insert(madeID(step));
            break;
        }
        case Op::stopTimer: {
            auto running = ctx.fetch<StoredEntry>(FetchDescriptor(StoredEntry::runningPredicate()));
            std::sort(running.begin(), running.end(), [](const auto &a, const auto &b) { return a->id() < b->id(); });
            if (!running.empty()) {
                const auto &entry = running[size_t(step.pick) % running.size()];
                entry->stop(entry->startedAt()->addSecs(60 * (1 + step.other % 300)));
                entry->setNotes(label);
                d.save();
            }
            break;
        }
        case Op::createLengthOnly: {
            auto entry = StoredEntry::initDuration(madeID(step), localDay(madeStart(step)),
                                                   60 * (5 + step.other % 240), label);
            ctx.insert(entry);
            moveEntry(ctx, *entry, step);
            d.save();
            m_created.insert(madeID(step));
            break;
        }
        case Op::editLength:
            if (const auto entry = picked<StoredEntry>(ctx, step.pick)) {
                entry->setDurationOnly(60 * (5 + step.other % 240));
                entry->setNotes(label);
                d.save();
            }
            break;
        case Op::serverMovesTask:
            thirdWriterMovesTask(step);
            break;
        case Op::changeZone:
            m_zone[size_t(step.device)] = (m_zone[size_t(step.device)] + 1 + step.pick % 3) % int(zones().size());
            break;
        case Op::absence:
            stayAway(d, step);
            break;
        case Op::reconnect:
            forgetUnsent(step.device);
            d.disconnect();
            // Now and then the user tracks something while not connected: it goes up with the rest.
            if (step.other % 2) {
                const QDateTime start = madeStart(step);
                ctx.insert(StoredEntry::init(madeID(step), localDay(start), start, start.addSecs(900), label));
                d.save();
                m_created.insert(madeID(step));
            }
            d.reconnect();
            break;
        case Op::backUp:
            backUp(step.device);
            break;
        case Op::restoreBackup:
            restoreNewestBackup(d, step);
            break;
        case Op::restart:
            d.restart();
            break;
        case Op::switchProfile:
            d.switchProfileAndBack();
            break;
        case Op::sync:
            syncWithFault(d, step);
            break;
        case Op::quiet:
            break;
        }
    }

    // Around midnight in UTC, so the day an entry is on depends on the device's zone.
    static QDateTime madeStart(const Step &step)
    {
        return QDateTime(QDate(2025, 3, 3), QTime(22, 0), Qt::UTC).addSecs(60 * (step.origin % 240));
    }
    // The day of an instant where the device is, as the application files what the user tracks.
    static QString localDay(const QDateTime &instant) { return instant.toLocalTime().date().toString(Qt::ISODate); }

    void markDeleted(const QUuid &id, int index)
    {
        m_deleted.insert(id);
        m_deletedBy[id].insert(index);
        m_deletedWith[id].remove(index);
    }

    // A task a device deletes only with its project is the project's to take while the server holds
    // it there: one that another client moves onto another project before the deletion reaches the
    // server stays, on that project.
    void markDeletedWith(const QUuid &task, const QUuid &project, int index)
    {
        markDeleted(task, index);
        m_deletedWith[task].insert(index, project);
        followServerProject(task);
    }
    void followServerProject(const QUuid &task)
    {
        const auto held = m_server.record(QStringLiteral("task"), uuidUpper(task));
        if (!m_deletedWith.contains(task) || !held || held->deleted)
            return;
        const QUuid onServer(held->fields.value("projectId").toString());
        auto &devices = m_deletedBy[task];
        for (auto [index, project] : m_deletedWith.value(task).asKeyValueRange()) {
            // Held here for the project the server holds it on, or back there: its deletion gave way.
            if (!m_devices[size_t(index)]->context().fetch<StoredTask>(FetchDescriptor(field("id") == task)).empty()) {
                m_deletedWith[task].remove(index);
                devices.remove(index);
            } else if (onServer.isNull() || onServer == project) {
                devices.insert(index);
            } else {
                devices.remove(index);
            }
        }
        if (devices.isEmpty())
            m_deleted.remove(task);
        else
            m_deleted.insert(task);
    }

    // What a disconnect throws away (the user is told how many changes did not reach the server):
    // the device's values the server never held, its creates the server never got and its
    // deletions that never arrived. A write whose label never got there went up all the same inside
    // a later write of the device that did (the timer a start stopped, then given a length only): a
    // push sends the record whole.
    void forgetUnsent(int index)
    {
        noteServer();
        for (auto [id, written] : m_written.asKeyValueRange()) {
            const QSet<QString> held = m_serverHeld.value(id);
            qint64 lastSent = std::numeric_limits<qint64>::min();
            for (const Written &w : std::as_const(written)) {
                if (w.device == index && held.contains(w.label))
                    lastSent = std::max(lastSent, w.at);
            }
            written.removeIf([&](const Written &w) {
                const bool gone = w.device == index && !held.contains(w.label) && w.at > lastSent;
                if (gone)
                    m_forgotten[id].writes.append(w);
                return gone;
            });
        }
        for (auto id = m_created.begin(); id != m_created.end();) {
            if (int(id->data2) == index && !onServer(*id)) {
                m_forgotten[*id].created = true;
                id = m_created.erase(id);
            } else {
                ++id;
            }
        }
        for (auto [id, devices] : m_deletedBy.asKeyValueRange()) {
            if (const auto held = onServer(id); held && held->second.deleted)
                continue;
            if (devices.remove(index))
                m_forgotten[id].deletedBy.insert(index);
            m_deletedWith[id].remove(index);
            if (devices.isEmpty())
                m_deleted.remove(id);
        }
    }

    // Keeps the device's data as a backup file holds it.
    void backUp(int index)
    {
        m_backups[size_t(index)] = BackupIO::encoder().encode(makeBackup(m_devices[size_t(index)]->context(), true));
    }

    // Restore is offered only while not connected: the user disconnects, restores, and connects again
    // keeping the restored data. A record the server never held goes up again as the user restored
    // it (a deletion of it never arrived anywhere); the rest follows the server.
    void restoreNewestBackup(Device &d, const Step &step)
    {
        const QByteArray &bytes = m_backups[size_t(step.device)];
        if (bytes.isEmpty())
            return;
        forgetUnsent(step.device);
        d.disconnect();
        StoreContext &ctx = d.context();
        BackupRestorer::replaceStoreData(ctx, BackupIO::decoder().decodeBackup(bytes), 8 * 3600);
        ctx.save();
        const auto records = heldRecords(ctx);
        for (auto [id, label] : labels(ctx).asKeyValueRange()) {
            // The restored value is the user's again, also where the disconnect had thrown it away.
            auto &written = m_written[id];
            if (std::none_of(written.cbegin(), written.cend(), [&](const Written &w) { return w.label == label; }))
                written.append({label, step.device, {}, m_clock, {}, records.value(id).fields, {},
                                changedFields({}, records.value(id).fields), true});
            if (const auto held = onServer(id)) {
                if (!held->second.deleted)
                    m_restoreWindows[id].append({label});
                continue;
            }
            m_created.insert(id);
            m_deleted.remove(id);
            m_deletedBy.remove(id);
        }
        d.reconnect();
    }

    // The device is away while the server gathers more feed pages than one run reads: entries made by
    // another client, one a page. Then it comes back and syncs.
    void stayAway(Device &d, const Step &step)
    {
        m_server.pageSize = 1;
        m_pagesShort = true;
        for (int index = 0; index <= TevraServerSyncProvider::maximumPullRequests + step.pick % 10; ++index) {
            const QUuid id(uint(0xab5e0000u + uint(step.origin)), ushort(thirdWriter), ushort(index), 0x80, 0, 0, 0,
                           0, 0, 0, 1);
            const QString label = QStringLiteral("%1 #%2.%3").arg(opName(step.op)).arg(step.origin).arg(index);
            const QJsonObject fields = ServerSyncScene::remoteEntry(label, id);
            m_server.serverUpsert(QStringLiteral("entry"), fields);
            m_created.insert(id);
            m_written[id].append({label, thirdWriter, {}, m_clock, {}, fields, {}, changedFields({}, fields)});
        }
        d.sync();
    }

    // Another client of the server puts a task under another project and renames it. Now and then
    // the project is one it makes for the task and renames after, on short feed pages: a device
    // whose run is cut between the task and the project holds the task waiting under its old one.
    void thirdWriterMovesTask(const Step &step)
    {
        QList<QUuid> tasks, projects;
        for (const QUuid &id : std::as_const(m_created)) {
            if (const auto held = onServer(id); held && !held->second.deleted) {
                if (held->first == QLatin1String("task"))
                    tasks.append(id);
                else if (held->first == QLatin1String("project"))
                    projects.append(id);
            }
        }
        if (tasks.isEmpty())
            return;
        std::sort(tasks.begin(), tasks.end());
        std::sort(projects.begin(), projects.end());
        const QUuid task = tasks.at(step.pick % tasks.size());
        QJsonObject fields = m_server.record(QStringLiteral("task"), uuidUpper(task))->fields;
        projects.removeAll(QUuid(fields.value("projectId").toString()));
        const bool madeForIt = step.other % 3 == 0;
        if (projects.isEmpty() && !madeForIt)
            return;
        const QString label = QStringLiteral("third writer moves #%1").arg(step.origin);
        QJsonObject made;
        const QUuid project =
            madeForIt ? QUuid(uint(0x7e3a0000u + uint(step.origin)), ushort(thirdWriter), 0, 0x80, 0, 0, 0, 0, 0, 0, 1)
                      : projects.at(step.other % projects.size());
        if (madeForIt) {
            made = {{"id", uuidUpper(project)}, {"clientId", QJsonValue::Null}, {"name", label},
                    {"code", QJsonValue::Null}, {"colorHex", QJsonValue::Null}, {"isActive", true}};
            m_server.serverUpsert(QStringLiteral("project"), made);
            m_created.insert(project);
            m_server.pageSize = 1;
            m_pagesShort = true;
        }
        const QString seen = fields.value("name").toString();
        fields.insert("projectId", uuidUpper(project));
        fields.insert("name", label);
        m_server.serverUpsert(QStringLiteral("task"), fields);
        m_written[task].append({label, thirdWriter, {seen}, m_clock, {}, fields, {},
                                {QStringLiteral("projectId"), QStringLiteral("name")}});
        if (madeForIt) {
            const QString renamed = label + QStringLiteral(", renamed");
            made.insert("name", renamed);
            m_server.serverUpsert(QStringLiteral("project"), made);
            m_written[project].append({renamed, thirdWriter, {}, m_clock, {}, made, {}, changedFields({}, made)});
        }
        m_taskProject.insert(task, project);
        m_movedTasks.insert(task);
        followServerProject(task);
    }

    // An entry whose edit that stands wrote a project ends on none anywhere while that project
    // lives: a reference a user made was let go.
    QStringList lostProjects() const
    {
        QStringList problems;
        for (auto [id, written] : m_written.asKeyValueRange()) {
            const auto entry = m_server.record(QStringLiteral("entry"), uuidUpper(id));
            if (!entry || entry->deleted || !entry->fields.value("projectId").isNull())
                continue;
            const QString held = serverLabel(QStringLiteral("entry"), entry->fields);
            const auto final =
                std::find_if(written.cbegin(), written.cend(), [&held](const Written &w) { return w.label == held; });
            if (final == written.cend() || final->project.isNull())
                continue;
            const QUuid chosen = final->project;
            const auto project = m_server.record(QStringLiteral("project"), uuidUpper(chosen));
            if (m_deleted.contains(chosen) || !project || project->deleted)
                continue;
            const bool shown = std::any_of(m_devices.cbegin(), m_devices.cend(), [&id](const auto &d) {
                const auto local = d->context().template fetch<StoredEntry>(FetchDescriptor(field("id") == id));
                return !local.empty() && local.front()->project();
            });
            if (!shown)
                problems << QStringLiteral(
                                "entry %1 is on no project anywhere, though the user put it on %2, which lives")
                                .arg(uuidUpper(id), uuidUpper(chosen));
        }
        return problems;
    }

    // An entry onto a project (or none) and one of its tasks (or none).
    static void moveEntry(StoreContext &ctx, StoredEntry &entry, const Step &step)
    {
        const auto project = step.other % 4 ? picked<StoredProject>(ctx, step.other) : nullptr;
        entry.setProject(project);
        std::shared_ptr<StoredTask> task;
        if (project && step.pick % 2) {
            auto tasks = project->tasks();
            std::sort(tasks.begin(), tasks.end(), [](const auto &a, const auto &b) { return a->id() < b->id(); });
            if (!tasks.empty())
                task = tasks[size_t(step.pick) % tasks.size()];
        }
        entry.setTask(task);
    }

    template <typename T>
    void removePicked(Device &d, const Step &step)
    {
        if (const auto record = picked<T>(d.context(), step.pick)) {
            markDeleted(record->id(), step.device);
            d.remove(record, stepLabel(step));
        }
    }

    qsizetype requestCount() const
    {
        return m_server.requestsTo(QStringLiteral("v1/sync/push")).size()
               + m_server.requestsTo(QStringLiteral("v1/sync/changes")).size();
    }

    void syncWithFault(Device &d, const Step &step)
    {
        const QString push = QStringLiteral("v1/sync/push");
        const QString changes = QStringLiteral("v1/sync/changes");
        switch (step.fault) {
        case Fault::none:
        case Fault::kill:
            break;
        case Fault::lostAnswer:
            m_server.applyThenHangNext();
            break;
        case Fault::push500:
            m_server.scriptNext(push, FakeHttpServer::Reply::json(500, "{}"));
            break;
        case Fault::feed500:
            m_server.scriptNext(changes, FakeHttpServer::Reply::json(500, "{}"));
            break;
        case Fault::pushHang:
            m_server.scriptNext(push, FakeHttpServer::Reply::hang());
            break;
        case Fault::feedHang:
            m_server.scriptNext(changes, FakeHttpServer::Reply::hang());
            break;
        case Fault::malformedFeed:
            m_server.scriptNext(changes, FakeHttpServer::Reply::json(200, "{\"clients\": ["));
            break;
        case Fault::refusedRow: {
            const auto rows = sortedRows(d.context());
            if (!rows.empty()) {
                const auto &row = rows[size_t(step.pick) % rows.size()];
                const QString id = row->kindRaw() + QLatin1Char(':') + uuidUpper(row->localID());
                m_server.overrideResult(row->isDeletionPending() ? QStringLiteral("delete:") + id : id,
                                        QJsonObject{{"status", "rejected"}, {"message", "refused by the model"}});
            }
            break;
        }
        }
        // Now and then a third writer (another client of the server) edits an entry first; where it
        // edits beside the notes, also before a push that hangs unread.
        if ((step.fault == Fault::none && step.other % 5 == 0)
            || (m_otherFields && step.fault == Fault::pushHang && step.pick % 2))
            thirdWriterEdits(step);
        if (step.fault != Fault::kill) {
            d.sync();
            // A fault belongs to its run: one the run did not meet (nothing to push) goes.
            m_server.clearFaults();
            return;
        }
        ++d.runs;
        // Killed once the server has taken the chosen request: the answer never arrives.
        const qsizetype target = requestCount() + 1 + step.other % 4;
        auto run = d.provider->performSync(true, false);
        const auto provider = d.provider;
        // A run that ends before the chosen request is killed after its end.
        (void)QTest::qWaitFor([&] { return requestCount() >= target || !provider->isSyncing(); }, 30000);
        d.kill();
        awaitTask(std::move(run), 60000);
        m_server.takeArrivedRequests();
    }

    // Writes the step's label into the notes of a live entry on the server, based on what the
    // server holds: that writer has seen the value it replaces.
    void thirdWriterEdits(const Step &step)
    {
        QList<QUuid> live;
        for (const QUuid &id : std::as_const(m_created)) {
            if (const auto held = m_server.record(QStringLiteral("entry"), uuidUpper(id)); held && !held->deleted)
                live.append(id);
        }
        if (live.isEmpty())
            return;
        std::sort(live.begin(), live.end());
        const QUuid id = live.at(step.pick % live.size());
        QJsonObject fields = m_server.record(QStringLiteral("entry"), uuidUpper(id))->fields;
        const QString label = QStringLiteral("third writer #%1").arg(step.origin);
        const QUuid project(fields.value("projectId").toString());
        const QString seen = fields.value("notes").toString();
        // Now and then it changes where the entry was worked and leaves the notes: a device's change
        // of the notes that never arrived must go out again beside it.
        if (m_otherFields && step.pick % 2) {
            fields.insert("fromHome", !fields.value("fromHome").toBool());
            m_server.serverUpsert(QStringLiteral("entry"), fields);
            m_written[id].append(
                {seen, thirdWriter, {seen}, m_clock, project, fields, {}, {QStringLiteral("fromHome")}, false, true});
            return;
        }
        fields.insert("notes", label);
        m_server.serverUpsert(QStringLiteral("entry"), fields);
        m_written[id].append({label, thirdWriter, {seen}, m_clock, project, fields, {}, {QStringLiteral("notes")}});
    }

    static const QStringList &modelKinds()
    {
        static const QStringList kinds = {QStringLiteral("client"), QStringLiteral("project"), QStringLiteral("task"),
                                          QStringLiteral("entry"), QStringLiteral("break"), QStringLiteral("dayOff")};
        return kinds;
    }

    static std::vector<std::shared_ptr<StoredTevraSyncRecord>> sortedRows(StoreContext &context)
    {
        auto rows = context.fetch<StoredTevraSyncRecord>(FetchDescriptor(field("isDirty") == true));
        std::sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a->id() < b->id(); });
        return rows;
    }

    std::optional<QString> quietPhase()
    {
        m_server.clearFaults();
        // Rounds of one run on each device until a round starts with nothing to send anywhere, sends
        // nothing and no run in it timed out: then every device has pulled what the last push left. A change refused as a conflict goes out
        // again, rebased on the pulled revision, only in its device's next run, so edits of one
        // record on both devices take a round per refusal; a change that never settles stays dirty
        // after the last round and fails below.
        // A run that read as many pages as one run may leaves more for the next.
        // A round in which a run timed out did less than a round, so it counts only toward a wider
        // bound: a device back from a long absence on a loaded machine reads its pages over many
        // runs cut short, each taking the feed further.
        bool pagesWait = false;
        for (int round = 0, fullRounds = 0; fullRounds < 8 && round < 64; ++round) {
            // A reference the server is to clear goes out too, though its row is clean.
            const bool quiet = !pagesWait && std::none_of(m_devices.begin(), m_devices.end(), [](const auto &d) {
                return !FakeSyncServer::dirtyRows(d->context()).isEmpty()
                       || d->context().template fetchCount<StoredTevraPendingReference>() > 0;
            });
            pagesWait = false;
            // A run that timed out on a loaded machine pulled or sent less than a round does.
            bool slow = false;
            const qsizetype pushes = m_server.requestsTo(QStringLiteral("v1/sync/push")).size();
            for (size_t index = 0; index < m_devices.size(); ++index) {
                std::optional<TimeZoneGuard> zone;
                enterZone(zone, int(index));
                const qsizetype pages = m_server.requestsTo(QStringLiteral("v1/sync/changes")).size();
                m_devices[index]->sync();
                slow = slow || endedSlow(*m_devices[index]->provider);
                if (m_server.requestsTo(QStringLiteral("v1/sync/changes")).size() - pages
                    >= TevraServerSyncProvider::maximumPullRequests)
                    pagesWait = true;
                see(int(index));
                noteServer();
                noteTold(int(index));
            }
            // A run that sent what its pull found sent it after the devices before it had run.
            const bool sent = m_server.requestsTo(QStringLiteral("v1/sync/push")).size() > pushes;
            if (quiet && !pagesWait && !sent && !slow)
                break;
            if (!slow)
                ++fullRounds;
        }
        if (m_pagesShort) {
            m_server.pageSize = 100;
            m_pagesShort = false;
        }
        QStringList problems;
        for (size_t index = 0; index < m_devices.size(); ++index) {
            Device &d = *m_devices[index];
            const QString name = QStringLiteral("device %1: ").arg(QChar(u'A' + int(index)));
            for (const QString &difference : m_server.differences(d.context()))
                problems << name + difference;
            for (const QString &row : FakeSyncServer::dirtyRows(d.context()))
                problems << name + QStringLiteral("dirty row ") + row;
            if (const auto error = shownError(*d.provider))
                problems << name + QStringLiteral("error stays: ") + *error;
            if (const auto kept = d.context().fetchCount<StoredTevraPendingReference>(); kept > 0)
                problems << name + QStringLiteral("%1 references wait for records the server holds").arg(kept);
            for (const auto &entry : d.context().fetch<StoredEntry>()) {
                // A task the server moved leaves the entries that name it where they were.
                if (entry->task() && entry->task()->project() != entry->project()
                    && !m_movedTasks.contains(entry->task()->id()))
                    problems
                        << name + QStringLiteral("entry %1 has a task outside its project").arg(uuidUpper(entry->id()));
            }
        }
        problems << m_server.danglingReferences();
        problems << lostEdits();
        problems << settingsNotOnServer();
        problems << lostProjects();
        for (const QString &kind : modelKinds()) {
            for (const QUuid &id : std::as_const(m_deleted)) {
                if (const auto held = m_server.record(kind, uuidUpper(id)); held && !held->deleted)
                    problems << QStringLiteral("%1 %2 came back after its deletion").arg(kind, uuidUpper(id));
            }
        }
        for (const QUuid &id : std::as_const(m_created)) {
            if (m_deleted.contains(id) || m_deleted.contains(m_taskProject.value(id)))
                continue;
            bool live = false;
            for (const QString &kind : modelKinds()) {
                if (const auto held = m_server.record(kind, uuidUpper(id)); held && !held->deleted)
                    live = true;
            }
            if (!live)
                problems
                    << QStringLiteral("%1 was created and never deleted, but the server lost it").arg(uuidUpper(id));
        }
        // Every live record is one the model made: a copy under an id of its own is a double.
        for (const QString &kind : modelKinds()) {
            const auto made = std::count_if(m_created.cbegin(), m_created.cend(), [&](const QUuid &id) {
                const auto held = m_server.record(kind, uuidUpper(id));
                return held && !held->deleted;
            });
            if (const int live = m_server.recordCount(kind); live != made)
                problems << QStringLiteral("the server holds %1 live %2 records, the model made %3 of them")
                                .arg(live)
                                .arg(kind)
                                .arg(made);
        }
        if (!problems.isEmpty())
            return problems.join(QStringLiteral("\n"));
        ++m_clock;
        for (auto &windows : m_restoreWindows) {
            for (RestoreWindow &window : windows)
                window.to = std::min(window.to, m_clock);
        }
        // A backup a day, as the application makes them.
        if (m_extended) {
            for (size_t index = 0; index < m_devices.size(); ++index)
                backUp(int(index));
        }
        return std::nullopt;
    }

    EphemeralDefaults m_defaults;
    FakeKeychain m_keychain;
    QTemporaryDir m_folder;
    FakeSyncServer m_server;
    QNetworkAccessManager m_session;
    std::vector<std::unique_ptr<Device>> m_devices;
    qint64 m_clock = 0;
    // A restore puts back a value the others may have seen before: an edit made before the restoring
    // device's upload settled (the end of the next quiet phase) had not seen the restored record, and
    // the record rule decides between them.
    struct RestoreWindow {
        QString label;
        qint64 to = std::numeric_limits<qint64>::max();
    };
    QHash<QUuid, QList<RestoreWindow>> m_restoreWindows;
    // The index of writes made on the server by another client.
    static constexpr int thirdWriter = 2;
    // The values each device has held, per record.
    std::vector<QHash<QUuid, QSet<QString>>> m_seen{2};
    QHash<QUuid, QList<Written>> m_written;
    QSet<QUuid> m_created;
    QSet<QUuid> m_deleted;
    QHash<QUuid, QUuid> m_taskProject;
    bool m_extended = false;
    // The third writer edits an entry's place of work now and then instead of its notes.
    bool m_otherFields = false;
    // Indices into zones(): A and B start in different zones.
    std::vector<int> m_zone{0, 1};
    QHash<QUuid, QSet<QString>> m_serverHeld;
    // The entries' changes kept in Recover Entries that a device told the user of, per entry: the
    // device and the fields the copy holds, in the push's form.
    struct KeptCopy {
        int device = 0;
        QJsonObject fields;
    };
    QHash<QUuid, QList<KeptCopy>> m_keptAndTold;
    // What disconnects counted as never sent, per record, until the server shows it landed.
    struct Forgotten {
        QList<Written> writes;
        bool created = false;
        QSet<int> deletedBy;
    };
    QHash<QUuid, Forgotten> m_forgotten;
    QHash<QUuid, QSet<int>> m_deletedBy;
    // The tasks each device deleted only with their project, and that project: see markDeletedWith.
    QHash<QUuid, QHash<int, QUuid>> m_deletedWith;
    QSet<QUuid> m_movedTasks;
    std::vector<QByteArray> m_backups{2};
    bool m_pagesShort = false;
};

std::chrono::milliseconds modelTimeout()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("TICKWELL_MODEL_TIMEOUT_MS", &ok);
    return std::chrono::milliseconds(ok && ms > 0 ? ms : 150);
}

} // namespace

class ServerSyncModelTest : public QObject
{
    Q_OBJECT

private slots:
    void twoDevicesConvergeWhateverTheStepsAndFaults()
    {
        const auto range = SeededModelRun::seedRange(1, 30);
        struct Seed {
            quint64 seed;
            ServerMode mode;
            bool extended = false;
            bool replay = true;
            bool otherFields = false;
        };
        QList<Seed> seeds;
        // Seed 5 of these (non-cascading server) found a task moved by another client meeting the
        // deletion of its old project, and its entries pulled without it.
        for (quint64 seed = range.start; seed < range.start + range.count; ++seed)
            seeds.append({seed, modeOf(seed), true, replayOf(seed), true});
        // Seeds that found a hole once, with the server they found it on: a deletion and an edit after
        // a lost answer took a round more (5841); edits of one entry on both devices beside a project
        // deletion need a fourth round (21459).
        seeds.append({5841, ServerMode::refusing, false});
        seeds.append({21459, ServerMode::refusing, false});
        // A create taken by the server, its answer lost in a kill; the other device edited the entry
        // and the retry sent the old values over that edit (1016).
        seeds.append({1016, ServerMode::refusing, false});
        // A project whose client was deleted here, in a push that never arrived, while the server
        // cleared the client too (deleted elsewhere): the refused retry is settled by the feed, and
        // the project stands without its client on every device (105571).
        seeds.append({105571, ServerMode::refusing, false});
        // A project deleted on one device, its entry's task taken away on the other after it synced:
        // the first device, which never held the task, sent the entry as it had pulled it over that
        // edit (300790).
        seeds.append({300790, ServerMode::refusing, false});
        // A pulled deletion took a task here (3163) or cleared an entry's project (3206) that the
        // server kept.
        seeds.append({3163, ServerMode::lenient, false});
        seeds.append({3206, ServerMode::nonCascading, false});
        // The feed showed the server kept a deleted task on an entry; the run sent nothing after it (600074).
        seeds.append({600074, ServerMode::nonCascading, false});
        // A project refused while the server took its task: the other device skipped the task for good (608032).
        seeds.append({608032, ServerMode::lenient, false});
        // A new project refused while the server took the entry on it: the other device let the
        // reference go and the entry lost its project everywhere (666203).
        seeds.append({666203, ServerMode::lenient, true});
        // A device away past the feed's page bound, with a task whose project was renamed since, so
        // it came last: every run started again before the task and never reached it (500936).
        seeds.append({500936, ServerMode::nonCascading, true});
        // Both devices away past the bound, then a task moved to another project: the entry made with
        // it came pages before the task, and went without it only here (623396).
        seeds.append({623396, ServerMode::nonCascading, true});
        // An entry moved and edited again, whose push the server refused with its answer lost: the
        // refused retry is settled by the feed, and the edit, moved to Recover Entries, is told
        // (513411).
        seeds.append({513411, ServerMode::refusing, true});
        // A create whose answer was lost, refused when sent again by a server that does not replay;
        // the other device had deleted its project meanwhile, and the pulled deletion that cleared
        // the entry here counted as an edit made since: the stale create went out over the other
        // device's edit (915003).
        seeds.append({915003, ServerMode::refusing, true, false});
        // A project moved onto a client made with it, in a push that hung before the server took
        // anything, while the other device renamed the project: the feed settled the refused repeat
        // with the rename, but the client was kept beside it as if the other device had let it go,
        // an edit no one made (100501).
        seeds.append({100501, ServerMode::lenient, true});
        // A device away past the bound reads a project's deletion pages before the newer revision of
        // a task that another client had moved off it: the deletion took the task here and sent its
        // deletion on that revision (7005925). The same task sent onto the deleted project instead
        // waited for it forever (7010074).
        seeds.append({7005925, ServerMode::lenient, true});
        seeds.append({7010074, ServerMode::lenient, true, false});
        // A client synced, then the backup made before the sync restored and connected keeping it:
        // the server refused it as new, the feed past the bound did not name it yet, and its
        // deletion was dropped as of a record never sent; the feed brought it back (7101961).
        seeds.append({7101961, ServerMode::lenient, true, false});
        // A project refused once while the lenient server took the entry made on it; the other
        // device let the unheld reference go, then the project's next push was taken with its answer
        // lost: the entry ended on no project everywhere, though the project lives (7022692).
        seeds.append({7022692, ServerMode::lenient, true, false});
        // A task moved by another client to a second project; a device that had not seen the move
        // renamed it while the first project was deleted: the rename stands on the project the
        // task was moved to, which the walk took for a lost edit (93100332).
        seeds.append({93100332, ServerMode::refusing, true});
        // A project deleted on one device before its push went out, then its task moved to another
        // project by another client: the task's deletion, refused, went out again on the move's
        // revision and took the task from the project it was moved to (12102412).
        seeds.append({12102412, ServerMode::lenient, true, false});
        // An entry moved onto a project by one device while the other, not having seen it, deleted
        // the project the entry was on there: the move stands, which the walk took for the deletion's
        // clearing lost (7120600296).
        seeds.append({7120600296, ServerMode::refusing, true, true, true});
        // A timer started on one device and synced, stopped on the other by a timer started there,
        // then given a length only there before that device's push; it then reconnects keeping its
        // data. The stop went up inside the length's push, under the length's label: the walk
        // counted the start's write as never sent and the stop as no one's (61260078).
        seeds.append({61260078, ServerMode::refusing, true, false, true});
        // A create whose answer was lost, its notes edited again on that device while the other gave
        // the entry a length only: the feed settles the create and the later notes go out alone, so
        // the entry holds those notes with the other device's length (103440312). The same beside
        // another device's move of the entry, whose whole record the record rule took over this
        // device's move, before the later notes went out on top (103430120).
        seeds.append({103440312, ServerMode::refusing, true, false, true});
        seeds.append({103430120, ServerMode::nonCascading, true, true, true});
        Figures figures;
        QStringList failures;
        for (const auto &[seed, mode, extended, replay, otherFields] : std::as_const(seeds)) {
            const QList<Step> steps = generate(seed, extended);
            figures.count(steps, mode, replay);
            // The seed's own run counts its sync runs; the shrinker's shorter candidates do not.
            const std::function<std::optional<QString>(const QList<Step> &)> run =
                [&figures, &steps, mode, extended, replay, otherFields](const QList<Step> &candidate) {
                    ModelRun model(mode, replay, modelTimeout(), extended, otherFields);
                    auto failure = model.run(candidate);
                    if (candidate.size() == steps.size())
                        figures.runs += model.runs();
                    return failure;
                };
            if (const auto failure = SeededModelRun::check<Step>(steps, run, describe)) {
                failures << QStringLiteral("seed %1 (%2 server%3%4): %5")
                                .arg(seed)
                                .arg(modeName(mode), replay ? QString() : QStringLiteral(" without replay"),
                                     extended ? QString() : QStringLiteral(", first steps only"), *failure);
                ++figures.failingPerMode[mode];
                qWarning().noquote() << failures.last();
                // CI stops early; a long run goes on to find the other holes.
                if (failures.size() >= (range.count > 30 ? 50 : 3))
                    break;
            }
            // A long run tells how far it got.
            if (figures.seeds % 100 == 0)
                qInfo().noquote() << figures.text(failures.size());
        }
        qInfo().noquote() << figures.text(failures.size());
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("\n\n"))));
    }
};

TICKWELL_TEST(ServerSyncModelTest)
#include "ServerSyncModelTest.moc"
