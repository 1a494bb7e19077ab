// Crash safety of the duplicate repair: a helper process runs a sync pass's repair over a store file
// and a journal and is killed with SIGKILL at every step, or by the server right after Harvest
// applied a write. Passes run again, as full syncs would, until no repair is pending; then Harvest
// holds one copy per entry and no local entry is lost.
#include "FakeHarvestServer.h"
#include "TestRegistry.h"
#include "TestSyncHost.h"
#include "TimeZoneGuard.h"
#include "model/StoredEntry.h"
#include "model/StoredHarvestRecordLink.h"
#include "model/StoredHarvestSyncState.h"
#include "model/StoredProject.h"
#include "model/StoredRecoverableEntry.h"
#include "model/StoredTask.h"
#include "sync/harvest/HarvestDates.h"
#include "sync/harvest/HarvestRepairLog.h"
#include "text/UuidText.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>

namespace {

enum class Scenario { cleanMainLink, dirtyMainLink, deletionPending, copyGone };

const QString day = QStringLiteral("2025-03-10");
const QString syncedNotes = QStringLiteral("Design");
const QString localNotes = QStringLiteral("Design, edited here");

// One scenario in a folder of its own: the store file, the journal and the Harvest copies.
class CrashRun
{
public:
    explicit CrashRun(Scenario scenario) : m_scenario(scenario)
    {
        harvest.addAssignment(10, QStringLiteral("Website"), 20, QStringLiteral("Design"));
        harvest.onArrival = [this](const FakeHarvestServer::Request &request) { checkAnnounced(request); };
        harvest.onApplied = [this](const FakeHarvestServer::Request &request) {
            const bool isWrite = request.method == "PATCH" || request.method == "DELETE";
            if (isWrite && ++m_writes == killAfterWrite && m_helper)
                ::kill(pid_t(m_helper->processId()), SIGKILL);
        };
        setUpStore();
    }

    FakeHarvestServer harvest;
    // The N-th PATCH or DELETE is applied, then the helper dies before it reads the answer.
    int killAfterWrite = 0;
    // What went wrong, for the test's one comparison.
    QStringList problems;

    // Runs the helper once; true when it ended by itself.
    bool runHelper(int killAtStep)
    {
        QProcess helper;
        helper.setProgram(QStringLiteral(HARVEST_REPAIR_CRASH_HELPER));
        helper.setArguments({m_folder.path(), harvest.baseURL().toString(), harvest.token, uuidUpper(m_profile),
                             QString::number(killAtStep)});
        helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QEventLoop loop;
        QObject::connect(&helper, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&helper, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        m_helper = &helper;
        helper.start();
        loop.exec();
        m_helper = nullptr;
        if (helper.state() != QProcess::NotRunning) {
            problems << QStringLiteral("the helper hung");
            helper.kill();
            helper.waitForFinished();
            return false;
        }
        if (helper.exitStatus() == QProcess::CrashExit)
            return false;
        if (helper.exitCode() != 0)
            problems << QStringLiteral("the helper failed with %1").arg(helper.exitCode());
        return true;
    }

    // Full passes until no repair is pending.
    void finishRepairs()
    {
        for (int pass = 0; pass < 3 && problems.isEmpty(); ++pass) {
            if (!runHelper(0))
                problems << QStringLiteral("a clean pass was killed");
            if (!QFile::exists(pendingPath()))
                return;
        }
        problems << QStringLiteral("a repair is still pending");
    }

    void checkOutcome()
    {
        checkRemote();
        checkLocal();
        checkJournal();
    }

private:
    QString storePath() const { return m_folder.filePath(QStringLiteral("profile.store")); }
    QString logFolder() const { return m_folder.filePath(QStringLiteral("Logs")); }
    QString pendingPath() const { return HarvestRepairLog(logFolder()).pendingPath(m_profile, m_mainID); }

    qint64 addCopy(const QUuid &entryID)
    {
        QJsonObject copy = harvest.entry(10, 20, day, QStringLiteral("9:00am"), QStringLiteral("10:30am"), syncedNotes);
        copy.insert("external_reference", QJsonObject{{"id", uuidLower(entryID)},
                                                      {"group_id", "tevra-time-entry"},
                                                      {"account_id", uuidLower(m_profile)},
                                                      {"permalink", QJsonValue::Null}});
        return harvest.addEntry(copy);
    }

    // A local entry as a pull made it from a copy, linked in step with it (none: no entry, as one
    // the user deleted).
    void addLocal(TestSyncHost &host, const QUuid &id, qint64 remoteID, const std::optional<QString> &notes,
                  bool dirty = false)
    {
        StoreContext &context = host.context();
        if (notes) {
            const QDateTime start = QDateTime(QDate(2025, 3, 10), QTime(9, 0), QTimeZone("Europe/Berlin")).toUTC();
            auto entry = StoredEntry::init(id, day, start, start.addSecs(5400), notes);
            entry->setProject(m_project);
            entry->setTask(m_task);
            context.insert(entry);
            m_localIDs.append(id);
        }
        const auto copy = harvest.entryWithID(remoteID);
        const auto updatedAt =
            copy ? parseHarvestTimestamp(copy->value("updated_at").toString()) : std::optional<QDateTime>();
        auto link = StoredHarvestRecordLink::init(m_profile, HarvestRecordKind::entry, id, remoteID, updatedAt,
                                                  dirty || !notes, true);
        link->setIsDeletionPending(!notes);
        context.insert(link);
    }

    void setUpStore()
    {
        TestSyncHost host(storePath());
        host.profileID = m_profile;
        StoreContext &context = host.context();
        auto state = StoredHarvestSyncState::init(m_profile, harvest.accountID, harvest.accountName, harvest.me.id,
                                                  harvest.me.name());
        state->setTimeTrackingMode(HarvestTimeTrackingMode::timestamps);
        state->setUserTimeZoneIdentifier(QStringLiteral("Europe/Berlin"));
        context.insert(state);
        m_project = StoredProject::init(QUuid::createUuid(), QStringLiteral("Website"), std::nullopt, nullptr, true,
                                        std::nullopt);
        m_task = StoredTask::init(QUuid::createUuid(), QStringLiteral("Design"), m_project);
        context.insert(m_project);
        context.insert(m_task);
        context.insert(StoredHarvestRecordLink::init(m_profile, HarvestRecordKind::project, m_project->id(), 10,
                                                     std::nullopt, false, true));
        context.insert(
            StoredHarvestRecordLink::init(m_profile, HarvestRecordKind::task, m_task->id(), 20, std::nullopt, false, true));

        // Retried pushes left copies of the entry; a pull made a local entry of the second one.
        std::optional<qint64> gone;
        if (m_scenario == Scenario::copyGone) {
            gone = addCopy(m_mainID);
            harvest.deleteEntry(*gone);
        }
        const qint64 first = addCopy(m_mainID);
        const qint64 second = addCopy(m_mainID);
        if (m_scenario != Scenario::copyGone)
            addCopy(m_mainID);
        harvest.now = harvest.now.addSecs(60);
        switch (m_scenario) {
        case Scenario::cleanMainLink:
            addLocal(host, m_mainID, first, syncedNotes);
            break;
        case Scenario::dirtyMainLink:
            addLocal(host, m_mainID, first, localNotes, true);
            break;
        case Scenario::deletionPending:
            addLocal(host, m_mainID, first, std::nullopt);
            break;
        case Scenario::copyGone:
            addLocal(host, m_mainID, *gone, syncedNotes);
            break;
        }
        addLocal(host, QUuid::createUuid(), second, syncedNotes);
        context.save();
    }

    // Every PATCH and DELETE is announced by the journal's last line, with the pending file on disk.
    void checkAnnounced(const FakeHarvestServer::Request &request)
    {
        const QString phase = request.method == "PATCH"    ? QStringLiteral("update_requested")
                              : request.method == "DELETE" ? QStringLiteral("delete_requested")
                                                           : QString();
        if (phase.isEmpty())
            return;
        const QString what = QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path;
        QFile log(QDir(logFolder()).filePath(HarvestRepairLog::logFileName));
        QByteArray last;
        if (log.open(QIODevice::ReadOnly))
            last = log.readAll().trimmed().split('\n').last();
        const QJsonObject line = QJsonDocument::fromJson(last).object();
        const qint64 id = request.path.section(QLatin1Char('/'), -1).toLongLong();
        if (line.value("phase").toString() != phase
            || line.value("records").toArray().first().toObject().value("id").toInteger() != id)
            problems << what + QStringLiteral(" went out after: ") + QString::fromUtf8(last);
        if (!QFile::exists(pendingPath()))
            problems << what + QStringLiteral(" went out without a pending file");
    }

    // One copy of the entry with the content it should have; none for an entry the user deleted.
    void checkRemote()
    {
        QList<QJsonObject> copies;
        for (const auto &entry : harvest.entries()) {
            if (entry.value("external_reference").toObject().value("id").toString() == uuidLower(m_mainID))
                copies.append(entry);
        }
        const qsizetype expected = m_scenario == Scenario::deletionPending ? 0 : 1;
        if (copies.size() != expected) {
            problems << QStringLiteral("Harvest holds %1 copies").arg(copies.size());
            return;
        }
        if (expected == 0)
            return;
        const QJsonObject &copy = copies.front();
        const QString notes = m_scenario == Scenario::dirtyMainLink ? localNotes : syncedNotes;
        if (copy.value("notes").toString() != notes || copy.value("started_time").toString() != "9:00am"
            || copy.value("ended_time").toString() != "10:30am")
            problems << QStringLiteral("the copy left is ") + QString::fromUtf8(QJsonDocument(copy).toJson());
        m_survivorID = copy.value("id").toInteger();
    }

    // Every local entry is live or recoverable, or was a copy of the entry the user deleted; the
    // entry under repair points at the copy left, with nothing left to push.
    void checkLocal()
    {
        TestSyncHost host(storePath());
        host.profileID = m_profile;
        StoreContext &context = host.context();
        QSet<QUuid> recoverable;
        for (const auto &record : context.fetch<StoredRecoverableEntry>()) {
            if (record->reason() == EntryRecoveryReason::duplicateRepair)
                recoverable.insert(record->originalLocalID());
        }
        for (const QUuid &id : m_localIDs) {
            const bool live = !context.fetch<StoredEntry>(FetchDescriptor(field("id") == id, {}, 1)).empty();
            if (!live && !recoverable.contains(id) && m_scenario != Scenario::deletionPending)
                problems << QStringLiteral("local entry %1 is lost").arg(uuidUpper(id));
        }
        if (m_scenario == Scenario::deletionPending)
            return;
        const auto links = context.fetch<StoredHarvestRecordLink>(FetchDescriptor(
            field("id") == StoredHarvestRecordLink::makeID(m_profile, HarvestRecordKind::entry, m_mainID), {}, 1));
        if (links.empty() || links.front()->remoteID() != m_survivorID || links.front()->isDirty()
            || context.fetch<StoredEntry>(FetchDescriptor(field("id") == m_mainID, {}, 1)).empty())
            problems << QStringLiteral("the entry under repair is not in step with the copy left");
    }

    // Every line of the journal is whole JSON.
    void checkJournal()
    {
        QFile log(QDir(logFolder()).filePath(HarvestRepairLog::logFileName));
        if (!log.open(QIODevice::ReadOnly)) {
            problems << QStringLiteral("no journal");
            return;
        }
        const QByteArray bytes = log.readAll();
        if (!bytes.endsWith('\n'))
            problems << QStringLiteral("the journal ends inside a line");
        for (const QByteArray &line : bytes.split('\n')) {
            QJsonParseError error;
            if (!line.isEmpty() && !QJsonDocument::fromJson(line, &error).isObject())
                problems << QStringLiteral("a journal line is not whole: ") + QString::fromUtf8(line);
        }
    }

    Scenario m_scenario;
    QTemporaryDir m_folder;
    QUuid m_profile = QUuid::createUuid();
    QUuid m_mainID = QUuid::createUuid();
    std::shared_ptr<StoredProject> m_project;
    std::shared_ptr<StoredTask> m_task;
    QList<QUuid> m_localIDs;
    std::optional<qint64> m_survivorID;
    QProcess *m_helper = nullptr;
    int m_writes = 0;
};

} // namespace

class HarvestRepairCrashTest : public QObject
{
    Q_OBJECT

private slots:
    void killedAtEveryStep_data() { addScenarios(); }
    void killedAtEveryStep()
    {
        QFETCH(int, scenario);
        int step = 1;
        for (;; ++step) {
            CrashRun run(Scenario(scenario));
            const bool endedByItself = run.runHelper(step);
            if (!endedByItself)
                run.finishRepairs();
            run.checkOutcome();
            QVERIFY2(run.problems.isEmpty(),
                     qPrintable(QStringLiteral("killed at step %1: ").arg(step) + run.problems.join(QStringLiteral("; "))));
            if (endedByItself)
                break;
        }
        // The repair reported its steps: the first run past the last one ended by itself.
        QVERIFY(step > 5);
    }

    void killedOnceHarvestAppliedAWrite_data() { addScenarios(); }
    void killedOnceHarvestAppliedAWrite()
    {
        QFETCH(int, scenario);
        int write = 1;
        for (;; ++write) {
            CrashRun run(Scenario(scenario));
            run.killAfterWrite = write;
            const bool endedByItself = run.runHelper(0);
            if (!endedByItself) {
                run.killAfterWrite = 0;
                run.finishRepairs();
            }
            run.checkOutcome();
            QVERIFY2(run.problems.isEmpty(), qPrintable(QStringLiteral("killed after write %1: ").arg(write)
                                                        + run.problems.join(QStringLiteral("; "))));
            if (endedByItself)
                break;
        }
        QVERIFY(write > 2);
    }

private:
    static void addScenarios()
    {
        QTest::addColumn<int>("scenario");
        QTest::newRow("clean main link, three copies") << int(Scenario::cleanMainLink);
        QTest::newRow("dirty main link") << int(Scenario::dirtyMainLink);
        QTest::newRow("deletion pending") << int(Scenario::deletionPending);
        QTest::newRow("a copy already gone") << int(Scenario::copyGone);
    }

    TimeZoneGuard m_zone{"Europe/Berlin"};
};

TICKWELL_TEST(HarvestRepairCrashTest)
#include "HarvestRepairCrashTest.moc"
