#include "FakeHarvestServer.h"
#include "HarvestFileScene.h"
#include "HarvestPassScene.h"
#include "TestRegistry.h"
#include "model/StoredHarvestUndoneChange.h"
#include "model/StoredProject.h"
#include "model/StoredRecoverableEntry.h"
#include "model/StoredTask.h"
#include "platform/LocalizedText.h"
#include "sync/harvest/HarvestDuplicateRepair.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace {

// What the user or Harvest does between passes, and the pass itself.
enum class Act {
    addHere,
    editNotesHere,
    editTimesHere,
    moveHere,
    deleteHere,
    addInHarvest,
    editInHarvest,
    deleteInHarvest,
    lockInHarvest,
    approveInHarvest,
    assignTask,
    restoreKeptEdit,
    restart,
    switchProfileAndBack,
    pass,
    quietCheck,
    reopenInHarvest,
    renameInHarvest,
    archiveInHarvest,
};

// What goes wrong at one request of a pass.
enum class Fault { none, lostAnswer, serverError, hang, malformedPage, refused, kill };

constexpr std::array actNames{"add here",
                              "edit notes here",
                              "edit times here",
                              "move here",
                              "delete here",
                              "add in Harvest",
                              "edit in Harvest",
                              "delete in Harvest",
                              "lock in Harvest",
                              "approve in Harvest",
                              "assign a task",
                              "restore a kept edit",
                              "restart",
                              "switch profile and back",
                              "pass",
                              "quiet phase, check",
                              "reopen in Harvest",
                              "rename a project or task in Harvest",
                              "archive a project or task in Harvest"};
constexpr std::array faultNames{"", "lost answer", "500", "hang", "malformed page", "refused", "kill"};

struct Step {
    Act act = Act::pass;
    // Picks among what exists when the step runs (an entry, a day, an hour), so a step stays
    // meaningful when the shrinker removes others.
    quint32 pick = 0;
    quint32 pick2 = 0;
    Fault fault = Fault::none;
    int faultAt = 0;
    bool full = false;
    // A refusal Harvest gives to every request of that method and path until the quiet phase.
    bool lasting = false;
    // 0 or 1: the device the step happens on (one on the same Harvest account as the other).
    int device = 0;

    QString text() const
    {
        QString text = QString::fromLatin1(actNames[size_t(act)]);
        if (act == Act::pass) {
            if (full)
                text += QStringLiteral(" (full)");
            if (fault != Fault::none)
                text += QStringLiteral(", %1 at request %2").arg(QLatin1String(faultNames[size_t(fault)])).arg(faultAt);
            if (lasting)
                text += QStringLiteral(", lasting");
        } else if (act != Act::quietCheck && act != Act::restart && act != Act::switchProfileAndBack) {
            text += QStringLiteral(" #%1/%2").arg(pick).arg(pick2);
        }
        if (device == 1)
            text += QStringLiteral(" on the second device");
        return text;
    }
};

struct Figures {
    qint64 seeds = 0;
    qint64 steps = 0;
    qint64 passes = 0;
    qint64 faults = 0;
    qint64 kills = 0;
};

int environmentNumber(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

// Acts that happen on one device.
bool isOnADevice(Act act)
{
    switch (act) {
    case Act::addHere:
    case Act::editNotesHere:
    case Act::editTimesHere:
    case Act::moveHere:
    case Act::deleteHere:
    case Act::restoreKeptEdit:
    case Act::restart:
    case Act::switchProfileAndBack:
    case Act::pass:
        return true;
    default:
        return false;
    }
}

// Steps of one seed: runs of user and Harvest actions and passes (about one pass in three with a
// fault), each run closed by a quiet phase that checks the invariants. A second generator adds, over
// the first one's steps: a second device on half the seeds, faults at any request of a pass (not
// only the first six), and Harvest reopening closed entries and renaming or archiving projects and
// tasks.
QList<Step> stepsOf(quint32 seed)
{
    QRandomGenerator random(seed);
    QRandomGenerator more(seed * 2654435761u + 97u);
    const bool twoDevices = more.bounded(2) == 1;
    QList<Step> steps;
    const int phases = 2 + int(random.bounded(2));
    for (int phase = 0; phase < phases; ++phase) {
        const int count = 4 + int(random.bounded(8));
        for (int i = 0; i < count; ++i) {
            Step step;
            const quint32 roll = random.bounded(100);
            // Weighted: passes and local edits most often.
            static constexpr std::array<std::pair<int, Act>, 16> weights{{{12, Act::addHere},
                                                                          {8, Act::editNotesHere},
                                                                          {5, Act::editTimesHere},
                                                                          {4, Act::moveHere},
                                                                          {7, Act::deleteHere},
                                                                          {5, Act::addInHarvest},
                                                                          {5, Act::editInHarvest},
                                                                          {4, Act::deleteInHarvest},
                                                                          {4, Act::lockInHarvest},
                                                                          {5, Act::approveInHarvest},
                                                                          {2, Act::assignTask},
                                                                          {4, Act::restoreKeptEdit},
                                                                          {4, Act::restart},
                                                                          {3, Act::switchProfileAndBack},
                                                                          {28, Act::pass},
                                                                          {0, Act::quietCheck}}};
            quint32 sum = 0;
            for (const auto &[weight, act] : weights) {
                sum += quint32(weight);
                if (roll < sum) {
                    step.act = act;
                    break;
                }
            }
            step.pick = random.generate();
            step.pick2 = random.generate();
            if (step.act == Act::pass) {
                step.full = random.bounded(5) == 0;
                if (random.bounded(3) != 0) {
                    step.fault = Fault(1 + random.bounded(int(faultNames.size()) - 1));
                    step.faultAt = 1 + int(random.bounded(6));
                    if (more.bounded(2) == 0)
                        step.faultAt = 1 + int(more.bounded(40));
                    step.lasting = step.fault == Fault::refused && more.bounded(2) == 0;
                }
            }
            if (twoDevices && isOnADevice(step.act))
                step.device = int(more.bounded(2));
            steps.append(step);
            if (more.bounded(100) < 12) {
                static constexpr std::array harvestActs{Act::reopenInHarvest, Act::renameInHarvest,
                                                        Act::archiveInHarvest};
                Step extra{harvestActs[size_t(more.bounded(int(harvestActs.size())))]};
                extra.pick = more.generate();
                extra.pick2 = more.generate();
                steps.append(extra);
            }
        }
        steps.append(Step{Act::quietCheck});
    }
    return steps;
}

// What the user wrote, and where it may go: every notes text a device or Harvest wrote is unique, so
// a text found nowhere (no entry on a device or in Harvest, no kept copy) is lost unless another
// write to the same entry replaced it after seeing it, or one that neither writer had seen (a
// record-level rule picks one of the two), or the entry's deletion at the same time or later. A
// write its own writer had seen before never excuses it. Writers are the devices and Harvest;
// each has seen the notes it ever held. Entries are known by local and Harvest ids, joined through
// links and references as they are seen.
class UserOracle
{
public:
    static constexpr int harvestWriter = 2;

    void write(const QString &notes, const QString &key, int phase, int writer)
    {
        m_writes.append({notes, find(key), phase, m_seen[writer]});
        m_seen[writer].insert(notes);
    }
    // The writer holds these notes now.
    void saw(int writer, const QString &notes) { m_seen[writer].insert(notes); }
    void deleted(const QString &key, int phase) { m_deletions.append({find(key), phase}); }
    void join(const QString &a, const QString &b)
    {
        const QString ra = find(a);
        const QString rb = find(b);
        if (ra != rb)
            m_parent.insert(ra, rb);
    }
    static QString local(const QUuid &id) { return QStringLiteral("L:") + id.toString(QUuid::WithoutBraces); }
    static QString remote(qint64 id) { return QStringLiteral("R:") + QString::number(id); }

    // The first write lost: neither found in `present` nor overridden.
    std::optional<QString> lost(const QSet<QString> &present)
    {
        for (qsizetype i = 0; i < m_writes.size(); ++i) {
            const Write &write = m_writes.at(i);
            if (present.contains(write.notes))
                continue;
            const QString entry = find(write.entry);
            bool overridden = false;
            for (qsizetype j = 0; j < m_writes.size() && !overridden; ++j) {
                const Write &other = m_writes.at(j);
                const bool sawIt = other.seenBefore.contains(write.notes);
                const bool neitherSaw =
                    !sawIt && !write.seenBefore.contains(other.notes) && other.phase >= write.phase;
                overridden = j != i && find(other.entry) == entry && (sawIt || neitherSaw);
            }
            for (const auto &[key, phase] : std::as_const(m_deletions))
                overridden = overridden || (phase >= write.phase && find(key) == entry);
            if (!overridden)
                return write.notes;
        }
        return std::nullopt;
    }

private:
    struct Write {
        QString notes;
        QString entry;
        int phase = 0;
        // The notes its writer had held before.
        QSet<QString> seenBefore;
    };
    QString find(const QString &key)
    {
        QString root = key;
        while (m_parent.contains(root))
            root = m_parent.value(root);
        return root;
    }

    QList<Write> m_writes;
    std::array<QSet<QString>, 3> m_seen;
    QList<std::pair<QString, int>> m_deletions;
    QHash<QString, QString> m_parent;
};

// One or two devices (each a real Harvest provider over its own store file, launched one at a time,
// the other as if asleep) on one Harvest account, driven through steps, with what each must keep:
// the store equals Harvest, nothing deleted comes back, nothing is doubled, every kept locked edit
// is listed once, every undone change is told once, no error stays once faults stop, and nothing
// the user wrote is lost.
class World
{
public:
    World(Figures &figures, int devices) : m_figures(figures), m_devices(devices)
    {
        harvest.addAssignment(10, QStringLiteral("Website"), 20, QStringLiteral("Design"));
        harvest.assignments.front().tasks.append({21, QStringLiteral("Review"), true});
        harvest.addAssignment(11, QStringLiteral("Mobile"), 22, QStringLiteral("Build"), 501, QStringLiteral("Beta"));
        harvest.now = HarvestProviderScene::at(10, 14);
        m_now = harvest.now;
        for (int device = deviceCount() - 1; device >= 0; --device) {
            m_current = device;
            m_provider.reset();
            m_scene.reset();
            launch();
            dev().profile = scene().f.model.activeProfileID();
            auto state = StoredHarvestSyncState::init(dev().profile, harvest.accountID, harvest.accountName,
                                                      harvest.me.id, harvest.me.name());
            context().insert(state);
            scene().f.commit();
            relaunch();
        }
    }
    ~World() { harvest.onArrival = nullptr; }

    // The first invariant broken, with what shows it; none while every one holds.
    std::optional<QString> run(const QList<Step> &steps)
    {
        if (auto broken = quietPhase())
            return QStringLiteral("after the first import: ") + *broken;
        for (qsizetype i = 0; i < steps.size(); ++i) {
            ++m_figures.steps;
            if (auto broken = perform(steps[i]))
                return QStringLiteral("at step %1 (%2): %3").arg(i + 1).arg(steps[i].text(), *broken);
            noteSeen();
        }
        if (auto broken = quietPhase())
            return QStringLiteral("at the end: ") + *broken;
        return std::nullopt;
    }

    FakeHarvestServer harvest;

private:
    // What one device has and what was seen of it.
    struct Device {
        QTemporaryDir folder;
        QUuid profile;
        QSet<QUuid> deletedHere;
        QSet<QUuid> restored;
        QSet<QString> keptEdits;
        qsizetype cameBack = 0;
        qsizetype toldEdits = 0;
        qsizetype toldDeletions = 0;
        // The entries told as held twice in Harvest since the last quiet phase, by how often.
        QHash<QString, int> toldDoubled;
    };

    Device &dev() { return m_devices[size_t(m_current)]; }
    int deviceCount() const { return int(m_devices.size()); }
    FileHarvestScene &scene() { return *m_scene; }
    StoreContext &context() { return scene().f.context(); }
    HarvestSyncProvider &provider() { return static_cast<HarvestSyncProvider &>(*m_provider); }

    void launch()
    {
        m_scene = std::make_unique<FileHarvestScene>(dev().folder.path());
        m_scene->clock.set(m_now);
        m_scene->api = harvest.makeAPI(&m_scene->session);
        m_scene->api.setTimeout(std::chrono::milliseconds(environmentNumber("TICKWELL_MODEL_HANG_MS", 400)));
        AppModel &model = m_scene->f.model;
        // A launch opens the profile last active; a switch away and back may leave another one there.
        const QUuid profile = dev().profile;
        if (!profile.isNull() && model.activeProfileID() != profile) {
            model.switchProfile(profile);
            (void)QTest::qWaitFor([&] { return model.activeProfileID() == profile; });
        }
        awaitTask(HarvestConfig{model.activeProfileID()}.setToken(harvest.token));
        bind();
    }
    // The provider of the active profile, as the sync model builds it, with its journal in the folder.
    void bind()
    {
        scene().f.model.setSync(&scene().owner);
        m_provider = scene().owner.current();
        provider().setDuplicateRepair(
            std::make_shared<HarvestDuplicateRepair>(provider(), dev().folder.filePath(QStringLiteral("Logs"))));
    }
    void relaunch()
    {
        m_provider.reset();
        m_scene.reset();
        launch();
    }
    // The device wakes; the other one sleeps.
    void use(int device)
    {
        if (device == m_current || device >= deviceCount())
            return;
        m_current = device;
        relaunch();
    }
    void tick(qint64 seconds = 60)
    {
        m_now = m_now.addSecs(seconds);
        scene().clock.set(m_now);
        harvest.now = m_now;
    }

    template <typename T>
    std::shared_ptr<T> pickOf(const std::vector<std::shared_ptr<T>> &records, quint32 pick)
    {
        return records.empty() ? nullptr : records[pick % records.size()];
    }
    std::vector<std::shared_ptr<StoredEntry>> entries()
    {
        return context().fetch<StoredEntry>(
            FetchDescriptor(Predicate::always(), {ascending("createdAt"), ascending("id")}));
    }
    std::shared_ptr<StoredTask> taskOf(quint32 pick)
    {
        auto tasks = context().fetch<StoredTask>(FetchDescriptor(Predicate::always(), {ascending("name")}));
        std::erase_if(tasks, [](const auto &task) { return !task->project(); });
        return pickOf(tasks, pick);
    }
    QList<qint64> remoteIDs() const
    {
        QList<qint64> ids;
        for (const auto &entry : harvest.entries()) {
            if (entry.value("user").toObject().value("id").toInteger() == harvest.me.id)
                ids.append(entry.value("id").toInteger());
        }
        return ids;
    }
    static QString clock(int minutes) { return HarvestPassScene::clockText(minutes / 60, minutes % 60); }
    QString nextNotes(const char *prefix) { return QString::fromLatin1(prefix) + QString::number(++m_notes); }
    // The key of a local entry, joined with its Harvest entry when linked.
    QString localKey(const QUuid &entryID)
    {
        const QString key = UserOracle::local(entryID);
        const auto link = context().fetch<StoredHarvestRecordLink>(FetchDescriptor(
            field("id") == StoredHarvestRecordLink::makeID(dev().profile, HarvestRecordKind::entry, entryID), {}, 1));
        if (!link.empty() && link.front()->remoteID())
            m_oracle.join(key, UserOracle::remote(*link.front()->remoteID()));
        return key;
    }

    std::optional<QString> perform(const Step &step)
    {
        use(step.device);
        tick();
        const quint32 pick = step.pick;
        const int day = 3 + int(step.pick2 % 8);
        const int startMinutes = 7 * 60 + int((step.pick2 / 8) % 40) * 15;
        const int length = 15 * (1 + int((step.pick2 / 320) % 6));
        AppModel &model = scene().f.model;
        switch (step.act) {
        case Act::addHere: {
            const auto task = taskOf(pick);
            if (!task)
                return std::nullopt;
            const QDateTime start = HarvestProviderScene::at(day, startMinutes / 60, startMinutes % 60);
            const QString notes = nextNotes("here ");
            if (model.addEntry(task->project(), task, notes, HarvestProviderScene::at(day, 0), start,
                               start.addSecs(60 * length), false)) {
                const auto made = context().fetch<StoredEntry>(FetchDescriptor(field("notes") == notes, {}, 1));
                if (!made.empty())
                    m_oracle.write(notes, UserOracle::local(made.front()->id()), m_phase, m_current);
            }
            return std::nullopt;
        }
        case Act::editNotesHere:
        case Act::editTimesHere:
        case Act::moveHere: {
            const auto entry = pickOf(entries(), pick);
            if (!entry || !entry->startedAt() || !entry->endedAt())
                return std::nullopt;
            auto project = entry->project();
            auto task = entry->task();
            auto notes = entry->notes();
            QDateTime start = *entry->startedAt();
            QDateTime end = *entry->endedAt();
            if (step.act == Act::editNotesHere)
                notes = nextNotes("edited ");
            if (step.act == Act::editTimesHere) {
                start = start.addSecs(60 * 15 * (1 + int(step.pick2 % 3)));
                end = start.addSecs(60 * length);
            }
            if (step.act == Act::moveHere) {
                task = taskOf(step.pick2);
                project = task ? task->project() : nullptr;
            }
            const QDateTime onDay = step.act == Act::editTimesHere ? HarvestProviderScene::at(day, 0) : start;
            const bool done =
                bool(model.updateEntry(entry, project, task, notes, onDay, start, end, entry->fromHome()));
            if (done && step.act == Act::editNotesHere)
                m_oracle.write(*notes, localKey(entry->id()), m_phase, m_current);
            return std::nullopt;
        }
        case Act::deleteHere: {
            const auto entry = pickOf(entries(), pick);
            if (!entry)
                return std::nullopt;
            const QString key = localKey(entry->id());
            if (model.deleteEntry(entry)) {
                dev().deletedHere.insert(entry->id());
                m_oracle.deleted(key, m_phase);
            }
            return std::nullopt;
        }
        case Act::addInHarvest: {
            const auto &assignment = harvest.assignments[pick % harvest.assignments.size()];
            const qint64 task = assignment.tasks[(pick / 7) % assignment.tasks.size()].id;
            const QString notes = nextNotes("there ");
            const qint64 id =
                harvest.addEntry(harvest.entry(assignment.projectID, task, QDate(2025, 3, day).toString(Qt::ISODate),
                                               clock(startMinutes), clock(startMinutes + length), notes));
            m_oracle.write(notes, UserOracle::remote(id), m_phase, UserOracle::harvestWriter);
            return std::nullopt;
        }
        case Act::editInHarvest:
        case Act::deleteInHarvest:
        case Act::lockInHarvest:
        case Act::approveInHarvest:
        case Act::reopenInHarvest: {
            const QList<qint64> ids = remoteIDs();
            if (ids.isEmpty())
                return std::nullopt;
            const qint64 id = ids[qsizetype(pick % ids.size())];
            const bool locked = harvest.entryWithID(id)->value("is_locked").toBool();
            if (step.act == Act::editInHarvest && !locked) {
                if (step.pick2 % 2) {
                    const QString notes = nextNotes("there edited ");
                    harvest.editEntry(id, {{"notes", notes}});
                    m_oracle.write(notes, UserOracle::remote(id), m_phase, UserOracle::harvestWriter);
                } else {
                    harvest.editEntry(
                        id, {{"started_time", clock(startMinutes)}, {"ended_time", clock(startMinutes + length)}});
                }
            } else if (step.act == Act::deleteInHarvest && !locked) {
                harvest.deleteEntry(id);
                m_oracle.deleted(UserOracle::remote(id), m_phase);
            } else if (step.act == Act::lockInHarvest) {
                harvest.lockEntry(id, QStringLiteral("Locked for this Time Period"));
            } else if (step.act == Act::approveInHarvest) {
                harvest.approveEntry(id);
            } else if (step.act == Act::reopenInHarvest && locked) {
                harvest.reopenEntry(id);
            }
            return std::nullopt;
        }
        case Act::renameInHarvest:
        case Act::archiveInHarvest: {
            const auto &assignment = harvest.assignments[pick % harvest.assignments.size()];
            const bool ofTask = step.pick2 % 2 == 1;
            const qint64 task = assignment.tasks[(pick / 7) % assignment.tasks.size()].id;
            if (step.act == Act::renameInHarvest) {
                const QString name = nextNotes(ofTask ? "Task " : "Project ");
                if (ofTask)
                    harvest.renameTask(task, name);
                else
                    harvest.renameProject(assignment.projectID, name);
            } else if (ofTask) {
                harvest.setTaskArchived(task, true);
            } else {
                harvest.setProjectArchived(assignment.projectID, true);
            }
            return std::nullopt;
        }
        case Act::assignTask: {
            auto &assignment = harvest.assignments[pick % harvest.assignments.size()];
            const qint64 id = 30 + assignment.tasks.size() + 10 * qint64(pick % harvest.assignments.size());
            assignment.tasks.append({id, QStringLiteral("Task %1").arg(id), true});
            return std::nullopt;
        }
        case Act::restoreKeptEdit: {
            const auto kept = model.recoverableEntries(EntryRecoveryReason::remoteLockWithLocalChanges, 50);
            if (const auto record = pickOf(kept, pick)) {
                QSet<QUuid> before;
                for (const auto &entry : entries())
                    before.insert(entry->id());
                const QString keptEntry = UserOracle::local(record->originalLocalID());
                model.restoreRecoverableEntry(record);
                // A restored edit may keep the notes of the locked entry it was kept beside. What the
                // user wrote lives on in it.
                for (const auto &entry : entries()) {
                    if (before.contains(entry->id()))
                        continue;
                    dev().restored.insert(entry->id());
                    m_oracle.join(UserOracle::local(entry->id()), keptEntry);
                }
            }
            return std::nullopt;
        }
        case Act::restart:
            relaunch();
            return std::nullopt;
        case Act::switchProfileAndBack: {
            const StoreProfile other = model.createProfile(QStringLiteral("Other"));
            if (!QTest::qWaitFor([&] { return model.activeProfileID() == other.id; }))
                return QStringLiteral("the switch to another profile did not happen");
            const QUuid profile = dev().profile;
            model.switchProfile(profile);
            if (!QTest::qWaitFor([&] { return model.activeProfileID() == profile; }))
                return QStringLiteral("the switch back did not happen");
            bind();
            return std::nullopt;
        }
        case Act::pass:
            return pass(step);
        case Act::quietCheck:
            return quietPhase();
        }
        return std::nullopt;
    }

    // One pass; a fault hits its `faultAt`th request. A killed pass writes nothing after the kill,
    // and the next launch reads the store file as the kill left it.
    std::optional<QString> pass(const Step &step)
    {
        const Fault fault = step.fault;
        const int faultAt = step.faultAt;
        ++m_figures.passes;
        bool killed = false;
        int arrived = 0;
        harvest.onArrival = [&](const FakeHarvestServer::Request &request) {
            if (fault == Fault::none || ++arrived != faultAt)
                return;
            ++m_figures.faults;
            const bool write = request.method != "GET";
            switch (fault) {
            case Fault::none:
                break;
            case Fault::lostAnswer:
                if (write)
                    harvest.dropAfterApplying(request.method, request.path);
                else
                    harvest.failNext(request.method, request.path, FakeHttpServer::Reply::drop());
                break;
            case Fault::serverError:
                harvest.failNext(request.method, request.path, FakeHarvestServer::serverError(500));
                break;
            case Fault::hang:
                harvest.failNext(request.method, request.path, FakeHttpServer::Reply::hang());
                break;
            case Fault::malformedPage:
                harvest.failNext(request.method, request.path,
                                 FakeHttpServer::Reply::json(200, QByteArrayLiteral("{\"time_entries\": [{\"id\":")));
                break;
            case Fault::refused:
                harvest.failNext(request.method, request.path,
                                 FakeHarvestServer::unprocessable(QStringLiteral("Refused by the model")),
                                 step.lasting ? -1 : 1);
                break;
            case Fault::kill:
                ++m_figures.kills;
                killed = true;
                provider().stop();
                // Killed as the request left (Harvest never saw it) or as Harvest applied it.
                if (write && faultAt % 2 == 0)
                    harvest.dropAfterApplying(request.method, request.path);
                else
                    harvest.failNext(request.method, request.path, FakeHttpServer::Reply::drop());
                break;
            }
        };
        awaitTask(provider().runSync(scene().api, step.full));
        harvest.onArrival = nullptr;
        if (killed) {
            // What the pass had not saved dies with the process.
            context().rollback();
            relaunch();
        } else if (auto broken = tell(provider().lastError().value_or(QString()))) {
            return broken;
        } else if (auto shown = failedThoughDone()) {
            return shown;
        }
        return observe();
    }

    // Faults off and what was archived in Harvest opened again, passes on every device until each
    // has seen the others' last changes (all but the last full: any may have been deferred, and only
    // a full pull sees what another device deleted), then every invariant on every device and the
    // user's writes.
    std::optional<QString> quietPhase()
    {
        harvest.clearFaults();
        for (auto &assignment : harvest.assignments) {
            assignment.isActive = true;
            for (auto &task : assignment.tasks)
                task.isActive = true;
        }
        const int rounds = deviceCount() > 1 ? 3 : 2;
        QStringList lastErrors;
        for (int round = 0; round < rounds; ++round) {
            lastErrors.clear();
            for (int device = 0; device < deviceCount(); ++device) {
                use(device);
                scene().api.setTimeout(SafeNetworkRequest::defaultTimeout);
                tick(3 * 3600);
                ++m_figures.passes;
                // Harvest lists no deletions: a device sees another's only in a full pull.
                awaitTask(provider().runSync(scene().api, round < rounds - 1));
                const QString lastError = provider().lastError().value_or(QString());
                if (auto broken = tell(lastError))
                    return broken;
                if (auto shown = failedThoughDone())
                    return shown;
                if (!lastError.isEmpty())
                    lastErrors << lastError;
                scene().api.setTimeout(std::chrono::milliseconds(environmentNumber("TICKWELL_MODEL_HANG_MS", 400)));
                if (auto broken = observe())
                    return broken;
                noteSeen();
            }
        }
        if (!lastErrors.isEmpty())
            return QStringLiteral("an error stays: ") + lastErrors.join(QStringLiteral("; "));
        QSet<QString> present;
        for (const auto &remote : harvest.entries())
            present.insert(remote.value("notes").toString());
        for (int device = 0; device < deviceCount(); ++device) {
            use(device);
            if (auto broken = check())
                return deviceCount() > 1 ? QStringLiteral("device %1: %2").arg(device + 1).arg(*broken) : broken;
            for (const auto &entry : entries())
                present.insert(entry->notes().value_or(QString()));
            for (const auto &kept : context().fetch<StoredRecoverableEntry>())
                present.insert(kept->contents().notes.value_or(QString()));
        }
        ++m_phase;
        for (auto &device : m_devices)
            device.toldDoubled.clear();
        if (const auto lost = m_oracle.lost(present))
            return QStringLiteral("what the user wrote is gone, with no kept copy and nothing done after it: ") + *lost;
        return std::nullopt;
    }

    // A pass that went through ("Connected") says so: what it tells beside that is news, never a
    // failure.
    std::optional<QString> failedThoughDone()
    {
        const auto error = provider().lastError();
        if (!error || provider().lastErrorIsNotice()
            || provider().status() != localizedText(QStringLiteral("sync.status.connected_to"), {harvest.accountName}))
            return std::nullopt;
        return QStringLiteral("a pass that went through shows as failed: ") + *error;
    }

    // Counts the notices of undone changes a pass showed; an entry told as held twice in Harvest is
    // told once between two quiet phases.
    std::optional<QString> tell(const QString &shown)
    {
        dev().toldEdits += shown.count(QStringLiteral("replaced your changes"));
        dev().toldDeletions += shown.count(QStringLiteral("deletion was undone"));
        static const QRegularExpression doubled(QStringLiteral("Harvest holds (.+?) twice and keeps both copies"));
        for (auto match = doubled.globalMatch(shown); match.hasNext();) {
            const QString entry = match.next().captured(1);
            if (++dev().toldDoubled[entry] > 1)
                return QStringLiteral("told again that Harvest holds an entry twice: ") + entry;
        }
        return std::nullopt;
    }

    // What the awake device and Harvest hold now, each has seen.
    void noteSeen()
    {
        for (const auto &entry : entries())
            m_oracle.saw(m_current, entry->notes().value_or(QString()));
        for (const auto &remote : harvest.entries())
            m_oracle.saw(UserOracle::harvestWriter, remote.value("notes").toString());
    }

    // After every pass: kept locked edits, entries deleted here that came back, and which local
    // entries are which Harvest entries.
    std::optional<QString> observe()
    {
        for (const auto &kept : context().fetch<StoredRecoverableEntry>()) {
            if (kept->reasonRaw() == rawValue(EntryRecoveryReason::remoteLockWithLocalChanges))
                dev().keptEdits.insert(kept->id() + QLatin1Char('@')
                                       + QString::number(kept->archivedAt().toMSecsSinceEpoch()));
            if (const auto remote = kept->originalRemoteID())
                m_oracle.join(UserOracle::local(kept->originalLocalID()), UserOracle::remote(remote->toLongLong()));
        }
        for (const auto &link : context().fetch<StoredHarvestRecordLink>(
                 FetchDescriptor(StoredHarvestRecordLink::kindPredicate(dev().profile, HarvestRecordKind::entry)))) {
            if (!link->remoteID())
                continue;
            m_oracle.join(UserOracle::local(link->localID()), UserOracle::remote(*link->remoteID()));
            // A restored edit reaches the other device as an entry of its own there.
            if (dev().restored.contains(link->localID()))
                m_restoredRemote.insert(*link->remoteID());
        }
        for (const auto &remote : harvest.entries()) {
            const QJsonObject reference = remote.value("external_reference").toObject();
            if (const auto local = QUuid::fromString(reference.value("id").toString()); !local.isNull())
                m_oracle.join(UserOracle::local(local), UserOracle::remote(remote.value("id").toInteger()));
        }
        for (auto it = dev().deletedHere.begin(); it != dev().deletedHere.end();) {
            if (context().fetchCount<StoredEntry>(FetchDescriptor(field("id") == *it)) > 0) {
                ++dev().cameBack;
                it = dev().deletedHere.erase(it);
            } else {
                ++it;
            }
        }
        return std::nullopt;
    }

    std::optional<QString> check()
    {
        const QTimeZone berlin("Europe/Berlin");
        const QStringList differences = harvest.differencesFrom(context(), dev().profile, berlin);
        if (!differences.isEmpty())
            return QStringLiteral("the store differs from Harvest: ") + differences.join(QStringLiteral("; "));

        // Every local entry is in Harvest once; every Harvest entry of the user is here once.
        QHash<qint64, QUuid> localOfRemote;
        QSet<QString> notesHere;
        for (const auto &entry : entries()) {
            const auto link = scene().f.context().fetch<StoredHarvestRecordLink>(FetchDescriptor(
                field("id") == StoredHarvestRecordLink::makeID(dev().profile, HarvestRecordKind::entry, entry->id()),
                {}, 1));
            if (link.empty() || !link.front()->remoteID() || link.front()->isDirty()
                || link.front()->isDeletionPending())
                return QStringLiteral("entry %1 (%2) is not in step with Harvest")
                    .arg(entry->id().toString(), entry->notes().value_or(QString()));
            const qint64 remote = *link.front()->remoteID();
            if (localOfRemote.contains(remote))
                return QStringLiteral("two entries here stand for Harvest entry %1").arg(remote);
            localOfRemote.insert(remote, entry->id());
            const QString notes = entry->notes().value_or(QString());
            if (dev().restored.contains(entry->id()) || m_restoredRemote.contains(remote))
                continue;
            if (notesHere.contains(notes))
                return QStringLiteral("an entry is doubled here: ") + notes;
            notesHere.insert(notes);
        }
        QSet<QString> notesThere;
        for (const qint64 id : remoteIDs()) {
            const QJsonObject remote = *harvest.entryWithID(id);
            if (!localOfRemote.contains(id))
                return QStringLiteral("Harvest entry %1 (%2) is not here")
                    .arg(id)
                    .arg(remote.value("notes").toString());
            const QString notes = remote.value("notes").toString();
            if (dev().restored.contains(localOfRemote.value(id)) || m_restoredRemote.contains(id))
                continue;
            if (notesThere.contains(notes))
                return QStringLiteral("an entry is doubled in Harvest: ") + notes;
            notesThere.insert(notes);
        }
        for (const QUuid &deleted : std::as_const(dev().deletedHere)) {
            if (context().fetchCount<StoredEntry>(FetchDescriptor(field("id") == deleted)) > 0)
                return QStringLiteral("an entry deleted here came back untold: ") + deleted.toString();
        }

        // Every kept locked edit once.
        QSet<QString> keptContents;
        for (const auto &kept : context().fetch<StoredRecoverableEntry>(
                 FetchDescriptor(field("reasonRaw") == rawValue(EntryRecoveryReason::remoteLockWithLocalChanges)))) {
            const QString key = kept->originalLocalID().toString() + QString::fromUtf8(kept->contentsData());
            if (keptContents.contains(key))
                return QStringLiteral("a kept locked edit is listed twice: ") + kept->id();
            keptContents.insert(key);
        }
        // Every undone change told once.
        if (dev().toldEdits != dev().keptEdits.size())
            return QStringLiteral("%1 locked edits were kept, %2 told")
                .arg(dev().keptEdits.size())
                .arg(dev().toldEdits);
        if (dev().toldDeletions != dev().cameBack)
            return QStringLiteral("%1 deleted entries came back, %2 told").arg(dev().cameBack).arg(dev().toldDeletions);
        if (context().fetchCount<StoredHarvestUndoneChange>() > 0)
            return QStringLiteral("an undone change is still untold after the quiet passes");
        return std::nullopt;
    }

    Figures &m_figures;
    std::vector<Device> m_devices;
    int m_current = 0;
    std::unique_ptr<FileHarvestScene> m_scene;
    std::shared_ptr<SyncProvider> m_provider;
    QDateTime m_now;
    int m_notes = 0;
    int m_phase = 0;
    UserOracle m_oracle;
    // Harvest entries that are restored kept edits, whichever device restored them.
    QSet<qint64> m_restoredRemote;
};

std::optional<QString> runSteps(const QList<Step> &steps, Figures &figures)
{
    const bool twoDevices =
        std::any_of(steps.cbegin(), steps.cend(), [](const Step &step) { return step.device == 1; });
    World world(figures, twoDevices ? 2 : 1);
    return world.run(steps);
}

// The fewest steps (by removing runs, then single steps) that still break an invariant.
QList<Step> shrink(QList<Step> steps, Figures &figures)
{
    for (qsizetype chunk = steps.size() / 2; chunk >= 1; chunk /= 2) {
        for (qsizetype start = 0; start < steps.size();) {
            QList<Step> fewer = steps;
            fewer.remove(start, std::min(chunk, steps.size() - start));
            if (runSteps(fewer, figures))
                steps = fewer;
            else
                start += chunk;
        }
    }
    return steps;
}

QString listing(const QList<Step> &steps)
{
    QStringList lines;
    for (qsizetype i = 0; i < steps.size(); ++i)
        lines << QStringLiteral("  %1. %2").arg(i + 1).arg(steps[i].text());
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// Seeded runs of one or two devices on one account against the fake Harvest: random local and
// Harvest-side changes (entries closed and reopened, projects and tasks renamed and archived),
// restarts, profile switches and passes under faults (a lost answer, a 500, a hang, a malformed page,
// a refusal once or lasting until the quiet phase, a kill at any request), each run of them closed
// by a quiet phase whose passes must leave the invariants holding and every value the user wrote in
// place, kept or overridden; an entry held twice in Harvest is told once. A failing seed prints its steps, shrunk to
// the fewest that still fail. TICKWELL_MODEL_SEEDS and TICKWELL_MODEL_SEED_START run other seeds (a long run needs
// QtTest's QTEST_FUNCTION_TIMEOUT raised), TICKWELL_MODEL_HANG_MS sets how long a hang lasts.
class HarvestFaultModelTest : public QObject
{
    Q_OBJECT

private slots:
    // An entry deleted here whose deletion a refusal and then a malformed answer left half done, and
    // that Harvest then closes: no repair can delete the closed entry, so none may wait for it;
    // passes end clean and the entry comes back once, told.
    void aHalfDoneDeletionOfAnEntryClosedInHarvestSettles_data()
    {
        QTest::addColumn<int>("refusedAt");
        QTest::addColumn<int>("malformedAt");
        QTest::addColumn<bool>("malformedInAFullPass");
        QTest::addColumn<int>("closing");
        QTest::newRow("refused fetch, malformed deletion, approved") << 5 << 5 << false << int(Act::approveInHarvest);
        QTest::newRow("refused deletion, malformed deletion, locked") << 6 << 5 << false << int(Act::lockInHarvest);
        QTest::newRow("refused fetch, full pass, approved") << 5 << 6 << true << int(Act::approveInHarvest);
    }
    void aHalfDoneDeletionOfAnEntryClosedInHarvestSettles()
    {
        QFETCH(int, refusedAt);
        QFETCH(int, malformedAt);
        QFETCH(bool, malformedInAFullPass);
        QFETCH(int, closing);
        Figures figures;
        const QList<Step> steps{Step{Act::addHere},
                                Step{Act::quietCheck},
                                Step{Act::deleteHere},
                                Step{Act::pass, 0, 0, Fault::refused, refusedAt, true},
                                Step{Act::pass, 0, 0, Fault::malformedPage, malformedAt, malformedInAFullPass},
                                Step{Act(closing)}};
        const auto broken = runSteps(steps, figures);
        QVERIFY2(!broken, qPrintable(broken.value_or(QString())));
    }
    // An entry added here whose create Harvest took while the answer was lost (the process killed,
    // or the reply dropped), then edited: in Harvest, here, or both. The next passes adopt Harvest's
    // copy; what either side changed after the send stands, and nothing is doubled.
    void anEntryCreatedWithoutAnAnswerKeepsTheEditsMadeSince_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<bool>("notesEditedHere");
        QTest::addColumn<bool>("notesEditedInHarvest");
        QTest::newRow("killed, notes edited in Harvest") << int(Fault::kill) << false << true;
        QTest::newRow("answer lost, notes edited in Harvest") << int(Fault::lostAnswer) << false << true;
        QTest::newRow("killed, notes edited here, times in Harvest") << int(Fault::kill) << true << false;
        QTest::newRow("answer lost, notes edited here, times in Harvest") << int(Fault::lostAnswer) << true << false;
    }
    void anEntryCreatedWithoutAnAnswerKeepsTheEditsMadeSince()
    {
        QFETCH(int, fault);
        QFETCH(bool, notesEditedHere);
        QFETCH(bool, notesEditedInHarvest);
        Figures figures;
        // The first pass after a launch sends the create as its sixth request (after the user, the
        // assignments, the entries, the company and the look-up by reference), so a kill there lands
        // once Harvest took it. An odd pick2 edits notes in Harvest, an even one the times.
        QList<Step> steps{Step{Act::addHere, 1, 2}, Step{Act::restart}, Step{Act::pass, 0, 0, Fault(fault), 6}};
        if (notesEditedHere)
            steps.append(Step{Act::editNotesHere});
        steps.append(Step{Act::editInHarvest, 0, notesEditedInHarvest ? 1u : 2u});
        const auto broken = runSteps(steps, figures);
        QVERIFY2(!broken, qPrintable(broken.value_or(QString())));
    }
    void seeds()
    {
        const int count = environmentNumber("TICKWELL_MODEL_SEEDS", 20);
        const int first = environmentNumber("TICKWELL_MODEL_SEED_START", 1);
        Figures figures;
        QElapsedTimer timer;
        timer.start();
        QList<int> seeds;
        for (int seed = first; seed < first + count; ++seed)
            seeds.append(seed);
        // Seeds that once found a hole: two equal entries made in Harvest, one of them approved; a
        // kept locked edit restored with the notes of the entry it was kept beside; an entry made in
        // Harvest beside an equal one sent from here and locked there since; an entry deleted here,
        // refused, then approved in Harvest; a kept edit restored on one device, pulled by the other; a
        // kept edit restored and edited again; two equal entries made in Harvest on an archived task,
        // one moved to other times while their repair waited; an entry sent whose answer was lost (to
        // a kill, to a dropped reply), edited in Harvest before the next pass.
        if (!qEnvironmentVariableIsSet("TICKWELL_MODEL_SEEDS"))
            seeds << 1161 << 3513 << 6057 << 8551 << 12361 << 15671 << 106838 << 113758 << 706425 << 8005930
                  << 8007458;
        for (const int seed : std::as_const(seeds)) {
            if (++figures.seeds % 100 == 0) {
                std::printf("model: %lld seeds done\n", figures.seeds);
                std::fflush(stdout);
            }
            const QList<Step> steps = stepsOf(quint32(seed));
            const auto broken = runSteps(steps, figures);
            if (!broken)
                continue;
            Figures shrinking;
            const QList<Step> fewest = shrink(steps, shrinking);
            const auto again = runSteps(fewest, shrinking);
            QFAIL(qPrintable(QStringLiteral("seed %1: %2\nshrunk from %3 to %4 steps, failing with: %5\n%6")
                                 .arg(seed)
                                 .arg(*broken)
                                 .arg(steps.size())
                                 .arg(fewest.size())
                                 .arg(again.value_or(QStringLiteral("(no longer fails)")))
                                 .arg(listing(fewest))));
        }
        std::printf("model: %lld seeds (first %d), %lld steps, %lld passes, %lld faults (%lld kills), %lld ms\n",
                    figures.seeds, first, figures.steps, figures.passes, figures.faults, figures.kills,
                    timer.elapsed());
        std::fflush(stdout);
    }
};

TICKWELL_TEST(HarvestFaultModelTest)
#include "HarvestFaultModelTest.moc"
