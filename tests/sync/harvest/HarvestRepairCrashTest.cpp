// Crash safety of the duplicate repair: a helper process runs a sync pass's repair over a store file
// and a journal and is killed with SIGKILL at every step, or by the server right after Harvest
// applied a write. Passes run again, as full syncs would, until no repair is pending; then Harvest
// holds one copy per entry and no local entry is lost.
#include "FakeHarvestServer.h"
#include "HarvestRepairPass.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "model/StoredEntry.h"
#include "model/StoredHarvestRecordLink.h"
#include "model/StoredHarvestSyncState.h"
#include "model/StoredProject.h"
#include "model/StoredRecoverableEntry.h"
#include "model/StoredTask.h"
#include "platform/AppError.h"
#include "platform/store/StoreContext.h"
#include "sync/harvest/HarvestDates.h"
#include "sync/harvest/HarvestRepairLog.h"
#include "text/UuidText.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QTimer>
#include <csignal>

namespace {

enum class Scenario { cleanMainLink, dirtyMainLink, deletionPending, copyGone };

const QString day = QStringLiteral("2025-03-10");
const QString syncedNotes = QStringLiteral("Design");
const QString localNotes = QStringLiteral("Design, edited here");

// A folder in memory where there is one: each run syncs its files a dozen times.
QString folderTemplate()
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    const QString name = QStringLiteral("tickwell-repair-crash-XXXXXX");
    return shm.isDir() && shm.isWritable() ? QDir(shm.filePath()).filePath(name) : QDir::temp().filePath(name);
}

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

    // Starts the helper, which kills itself at the step given (0: never).
    void startHelper(int killAtStep)
    {
        m_helper = std::make_unique<QProcess>();
        m_helper->setProgram(QStringLiteral(HARVEST_REPAIR_CRASH_HELPER));
        m_helper->setArguments({m_folder.path(), harvest.baseURL().toString(), harvest.token, uuidUpper(m_profile),
                                QString::number(killAtStep)});
        m_helper->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*=false"));
        m_helper->setProcessEnvironment(environment);
        m_helper->start();
    }

    // Serves the helper until it is gone; true when it ended by itself.
    bool waitForHelper()
    {
        if (m_helper->state() != QProcess::NotRunning) {
            QEventLoop loop;
            QObject::connect(m_helper.get(), &QProcess::finished, &loop, &QEventLoop::quit);
            QObject::connect(m_helper.get(), &QProcess::errorOccurred, &loop, &QEventLoop::quit);
            QTimer::singleShot(60000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        const auto helper = std::move(m_helper);
        if (helper->state() != QProcess::NotRunning) {
            problems << QStringLiteral("the helper hung");
            helper->kill();
            helper->waitForFinished();
            return false;
        }
        if (helper->exitStatus() == QProcess::CrashExit)
            return false;
        if (helper->exitCode() != 0)
            problems << QStringLiteral("the helper failed with %1").arg(helper->exitCode());
        return true;
    }

    // Full passes, as the next syncs run them, until no repair is pending.
    void finishRepairs()
    {
        for (int count = 0; count < 3; ++count) {
            try {
                HarvestRepairPass(m_folder.path(), harvest.makeAPI(&m_session), m_profile).run(harvest.token);
            } catch (const AppError &error) {
                problems << QStringLiteral("a later pass failed: ") + error.logDescription();
                return;
            } catch (const std::exception &error) {
                problems << QStringLiteral("a later pass failed: ") + QString::fromUtf8(error.what());
                return;
            }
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
            || line.value("records").toArray().at(0).toObject().value("id").toInteger() != id)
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
    QTemporaryDir m_folder{folderTemplate()};
    QNetworkAccessManager m_session;
    QUuid m_profile = QUuid::createUuid();
    QUuid m_mainID = QUuid::createUuid();
    std::shared_ptr<StoredProject> m_project;
    std::shared_ptr<StoredTask> m_task;
    QList<QUuid> m_localIDs;
    std::optional<qint64> m_survivorID;
    std::unique_ptr<QProcess> m_helper;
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
        runSeries(Scenario(scenario), Kill::atStep);
    }

    void killedOnceHarvestAppliedAWrite_data() { addScenarios(); }
    void killedOnceHarvestAppliedAWrite()
    {
        QFETCH(int, scenario);
        runSeries(Scenario(scenario), Kill::afterWrite);
    }

private:
    enum class Kill { atStep, afterWrite };

    // Run N is killed at the N-th step (or after the N-th write), then finished by later passes;
    // the series ends with the first run that outlives its kill point. Runs go eight at a time.
    static void runSeries(Scenario scenario, Kill kill)
    {
        const int batch = kill == Kill::atStep ? 8 : 4;
        for (int first = 1;; first += batch) {
            std::vector<std::unique_ptr<CrashRun>> runs;
            for (int n = first; n < first + batch; ++n) {
                runs.push_back(std::make_unique<CrashRun>(scenario));
                if (kill == Kill::afterWrite)
                    runs.back()->killAfterWrite = n;
                runs.back()->startHelper(kill == Kill::atStep ? n : 0);
            }
            int outlivedAt = 0;
            for (int i = 0; i < batch; ++i) {
                CrashRun &run = *runs[size_t(i)];
                if (!run.waitForHelper()) {
                    run.killAfterWrite = 0;
                    run.finishRepairs();
                } else if (outlivedAt == 0) {
                    outlivedAt = first + i;
                }
                run.checkOutcome();
                QVERIFY2(run.problems.isEmpty(),
                         qPrintable(QStringLiteral("killed at %1: ").arg(first + i) + run.problems.join(u"; ")));
            }
            if (outlivedAt > 0) {
                // The kills did happen: the steps were reported, the writes made.
                QVERIFY(outlivedAt > (kill == Kill::atStep ? 8 : 2));
                return;
            }
        }
    }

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
