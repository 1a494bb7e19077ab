// Profiles' store files damaged while the application was closed, as a failing disk, an interrupted
// copy or a crash leaves them, the damage drawn from a seed; then a launch into the damaged profile,
// and a switch into it from another. After each, the user either has every record as it was, in the
// first view and in a full read, or is told (the recovery alert naming the profile, the store logged
// as one that failed to open) and gets the newest backup back whole by restoring it from the alert,
// the damaged file kept beside as it was and the other profiles' files untouched.
//
// CI runs a fixed set of seeds. TICKWELL_DAMAGE_WALK_SEEDS=N runs N seeds from
// TICKWELL_DAMAGE_WALK_FIRST (default 1) instead, and prints the figures per kind of damage (raise
// QTEST_FUNCTION_TIMEOUT for runs longer than QtTest's five minutes, and pass -maxwarnings 0, or
// QtTest drops the failing seeds' lines and the figures after its first 2,000 messages).
#include "AppModelFixture.h"
#include "AwaitTask.h"
#include "FixedClock.h"
#include "LogCapture.h"
#include "RecordingStandInLeave.h"
#include "StoreFileDamage.h"
#include "TemporaryHome.h"
#include "TestRegistry.h"
#include "backup/BackupDocumentBuilder.h"
#include "backup/BackupIO.h"
#include "backup/BackupService.h"
#include "backup/Gzip.h"
#include "core/AppModel.h"
#include "core/StandInWork.h"
#include "core/StoreCaches.h"
#include "day/ContentDialogs.h"
#include "model/StoreCoordinator.h"
#include "model/StoredBreak.h"
#include "model/StoredClient.h"
#include "model/StoredDayOff.h"
#include "model/StoredEntry.h"
#include "model/StoredFavorite.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "model/StoredTevraSyncRecord.h"
#include "model/TevraSchema.h"
#include "platform/LocalizedText.h"
#include "platform/store/RecordDescriptor.h"
#include "platform/store/StoreContainer.h"
#include "platform/store/StoreContext.h"
#include "platform/store/StorePageCheck.h"
#include "settings/DataSettingsModel.h"
#include "settings/ManualBackupFlow.h"
#include "settings/ProfileScope.h"
#include "text/UuidText.h"
#include "time/AppClock.h"
#include "time/DayKey.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QDateTime noon = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);
constexpr int profileCount = 3;

// Every record of a store, one line per record with all its columns, sorted: what a full read gives.
QStringList everyRecord(StoreContext &context)
{
    QStringList lines;
    for (const RecordDescriptor *type : tevraSchemaV3().types) {
        for (const auto &record : context.fetchRecords(*type, FetchDescriptor())) {
            QStringList values{type->name};
            for (const auto &column : type->columns) {
                const QVariant value = column.read(*record);
                values << column.name + QLatin1Char('=')
                              + (value.typeId() == QMetaType::QDateTime
                                     ? value.toDateTime().toString(Qt::ISODateWithMs)
                                     : value.typeId() == QMetaType::QByteArray ? value.toByteArray().toHex()
                                                                               : value.toString());
            }
            lines << values.join(QLatin1Char('|'));
        }
    }
    lines.sort();
    return lines;
}

// A backup document as the comparison sees it: when and by what it was written left out.
BackupIO::Backup contentsOf(BackupIO::Backup backup)
{
    backup.exportedAt = QDateTime();
    backup.appVersion.reset();
    return BackupIO::decoder().decodeBackup(BackupIO::encoder().encode(backup));
}

BackupIO::Backup readBackupFile(const QString &path)
{
    QByteArray bytes = StoreFileDamage::fileBytes(path);
    if (Gzip::isGzip(bytes))
        bytes = Gzip::decompress(bytes, 256 * 1024 * 1024);
    return contentsOf(BackupIO::decoder().decodeBackup(bytes));
}

// Profile `index`'s records: clients, projects (one inactive) with tasks, favourites, entries over
// most of a year and this week, breaks, days off and the own server's records; each profile its own
// amounts.
void fillProfile(StoreContext &context, int index)
{
    QRandomGenerator random(quint32(1000 + index));
    std::vector<std::shared_ptr<StoredProject>> projects;
    std::vector<std::shared_ptr<StoredTask>> tasks;
    for (int c = 0; c < 2; ++c) {
        auto client = StoredClient::init(QStringLiteral("Client %1.%2").arg(index).arg(c), std::nullopt,
                                         QUuid::createUuid());
        context.insert(client);
        for (int p = 0; p < 2; ++p) {
            auto project = StoredProject::init(QUuid::createUuid(), QStringLiteral("Project %1.%2.%3").arg(index).arg(c).arg(p),
                                               QStringLiteral("P%1%2").arg(c).arg(p), client, c + p < 2,
                                               QStringLiteral("30A46C"));
            context.insert(project);
            projects.push_back(project);
            for (int t = 0; t < 2; ++t) {
                auto task = StoredTask::init(QUuid::createUuid(), QStringLiteral("Task %1").arg(t), project);
                context.insert(task);
                tasks.push_back(task);
            }
        }
    }
    context.insert(StoredFavorite::init(QUuid::createUuid(), tasks.front()));
    context.insert(StoredFavorite::init(QUuid::createUuid(), tasks.back()));
    const QUuid connection = QUuid::createUuid();
    const int entries = 180 + 60 * index;
    for (int i = 0; i < entries; ++i) {
        // The last few fall into the current week, which the first view reads.
        const int daysAgo = i < entries - 6 ? int(random.bounded(300)) + 7 : int(random.bounded(2));
        const QDateTime start = noon.addDays(-daysAgo).addSecs(-3600 * qint64(random.bounded(1, 4)));
        const size_t pick = random.bounded(quint32(tasks.size()));
        auto entry = StoredEntry::init(QUuid::createUuid(), dayKey(start), start,
                                       start.addSecs(60 * qint64(random.bounded(5, 240))),
                                       QStringLiteral("Worked on item %1 of profile %2").arg(i).arg(index),
                                       random.bounded(2) == 0);
        entry->setProject(tasks[pick]->project());
        entry->setTask(tasks[pick]);
        context.insert(entry);
        if (i % 9 == 0)
            context.insert(StoredTevraSyncRecord::init(connection, SyncRecordKind::entry, entry->id(),
                                                       qint64(i), i % 2 == 0, false));
    }
    for (int i = 0; i < 24 + 4 * index; ++i) {
        const QDateTime start = noon.addDays(-int(random.bounded(200)));
        context.insert(StoredBreak::init(QUuid::createUuid(), dayKey(start), start, start.addSecs(1800),
                                         QStringLiteral("Break %1").arg(i), BreakKind::lunch));
    }
    for (int i = 0; i < 8 + index; ++i)
        context.insert(StoredDayOff::init(QUuid::createUuid(), dayKey(noon.addDays(-20 * i - 3)), 14400));
}

// The kinds of damage drawn, each as likely as the others.
enum class Kind {
    randomPages,
    zeroedPages,
    randomHeader,
    zeroedHeader,
    randomLastPage,
    zeroedLastPage,
    cut,
    randomLog,
    tornLog,
    randomJournal,
};
const QStringList kindNames{QStringLiteral("random bytes over pages"), QStringLiteral("zeros over pages"),
                            QStringLiteral("random bytes over the header"), QStringLiteral("zeros over the header"),
                            QStringLiteral("random bytes over the last page"),
                            QStringLiteral("zeros over the last page"), QStringLiteral("cut short"),
                            QStringLiteral("random write-ahead log beside"),
                            QStringLiteral("torn write-ahead log beside"), QStringLiteral("random journal beside")};

enum class Ending { intact, told };

struct Damage {
    Kind kind;
    int profile;
    QString description;
};

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("Cannot write %s", qPrintable(path));
}

// Damages one profile's store file in the data folder as the seed says, or the one given; `fileIDs`
// name each profile's file.
Damage damage(quint32 seed, const QString &storesFolder, const QList<QUuid> &fileIDs,
              std::optional<int> profile = std::nullopt)
{
    QRandomGenerator random(seed);
    Damage drawn{Kind(random.bounded(int(kindNames.size()))), int(random.bounded(profileCount)), {}};
    if (profile)
        drawn.profile = *profile;
    const QString path = storesFolder + QLatin1Char('/') + uuidUpper(fileIDs[drawn.profile]) + QStringLiteral(".store");
    const qint64 size = QFileInfo(path).size();
    const int page = 4096;
    const qint64 pages = size / page;
    const auto fill = [&](bool zeros, qint64 length) {
        return zeros ? QByteArray(1, '\0') : StoreFileDamage::randomBytes(random.generate(), length);
    };
    QString what;
    switch (drawn.kind) {
    case Kind::randomPages:
    case Kind::zeroedPages: {
        const qint64 first = random.bounded(2, int(pages) + 1);
        const qint64 count = random.bounded(1, int(std::min<qint64>(4, pages - first + 1)) + 1);
        StoreFileDamage::overwrite(path, (first - 1) * page, count * page,
                                   fill(drawn.kind == Kind::zeroedPages, count * page));
        what = QStringLiteral("pages %1 to %2 of %3").arg(first).arg(first + count - 1).arg(pages);
        break;
    }
    case Kind::randomHeader:
    case Kind::zeroedHeader: {
        const int offset = int(random.bounded(100));
        const int length = int(random.bounded(1, 100 - offset + 1));
        StoreFileDamage::overwrite(path, offset, length, fill(drawn.kind == Kind::zeroedHeader, length));
        what = QStringLiteral("%1 bytes from %2").arg(length).arg(offset);
        break;
    }
    case Kind::randomLastPage:
    case Kind::zeroedLastPage:
        StoreFileDamage::overwrite(path, (pages - 1) * page, page, fill(drawn.kind == Kind::zeroedLastPage, page));
        what = QStringLiteral("page %1").arg(pages);
        break;
    case Kind::cut: {
        const qint64 length = random.bounded(int(size));
        QFile::resize(path, length);
        what = QStringLiteral("to %1 of %2 bytes").arg(length).arg(size);
        break;
    }
    case Kind::randomLog:
    case Kind::randomJournal: {
        const int length = int(random.bounded(1, 3 * page));
        writeFile(path + (drawn.kind == Kind::randomLog ? QStringLiteral("-wal") : QStringLiteral("-journal")),
                  StoreFileDamage::randomBytes(random.generate(), length));
        what = QStringLiteral("%1 bytes").arg(length);
        break;
    }
    case Kind::tornLog: {
        // One committed change (the notes of every seventh entry), as a crash leaves it.
        QByteArray log =
            StoreFileDamage::committedLog(path, QStringLiteral("UPDATE StoredEntry SET notes = 'changed' WHERE rowid % 7 = 0"));
        // A cleared profile's store has no entry to change, and its log nothing to tear.
        if (log.size() <= 32) {
            what = QStringLiteral("nothing, as no entry changed");
            break;
        }
        // Past the log's header: SQLite drops the frames from the first whose checksum fails.
        const int offset = int(random.bounded(32, int(log.size())));
        const int length = int(random.bounded(1, int(std::min<qint64>(page, log.size() - offset)) + 1));
        log.replace(offset, length, StoreFileDamage::randomBytes(random.generate(), length));
        writeFile(path + QStringLiteral("-wal"), log);
        what = QStringLiteral("%1 bytes from %2 of a %3-byte log").arg(length).arg(offset).arg(log.size());
        break;
    }
    }
    drawn.description = QStringLiteral("seed %1: %2 (%3) in the store of profile %4")
                            .arg(seed)
                            .arg(kindNames[int(drawn.kind)], what)
                            .arg(drawn.profile);
    return drawn;
}

// A store emptied under the profile, as a sync tool, a failed copy or another program leaves it: cut
// to nothing, its tables (all, or one) dropped, or the file gone with its companions.
QString empty(QRandomGenerator &random, const QString &path)
{
    switch (random.bounded(3)) {
    case 0:
        QFile::resize(path, 0);
        return QStringLiteral("cut to 0 bytes");
    case 1: {
        const bool all = random.bounded(2) == 0;
        const QString connection = QStringLiteral("emptying ") + path;
        QString dropped;
        {
            QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            database.setDatabaseName(path);
            if (!database.open())
                qFatal("Cannot open %s", qPrintable(path));
            QSqlQuery query(database);
            QStringList tables;
            query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                                      "ORDER BY name"));
            while (query.next())
                tables << query.value(0).toString();
            if (!all)
                tables = {tables[random.bounded(quint32(tables.size()))]};
            for (const QString &table : std::as_const(tables)) {
                if (!query.exec(QStringLiteral("DROP TABLE \"%1\"").arg(table)))
                    qFatal("Cannot drop %s", qPrintable(table));
            }
            dropped = all ? QStringLiteral("all its tables") : tables.first();
            database.close();
        }
        QSqlDatabase::removeDatabase(connection);
        return QStringLiteral("dropped ") + dropped;
    }
    default:
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(path + suffix);
        return QStringLiteral("removed");
    }
}

// Whether a file a restore set aside holds any of the store's data: a log with anything in it, or a
// store file with a table. One the engine cannot read may: its damage hides what it holds.
bool keptFileHoldsData(const QString &path)
{
    const QFileInfo info(path);
    if (info.size() == 0)
        return false;
    if (info.fileName().contains(QStringLiteral(".store-wal.")))
        return true;
    // Read from a copy, with the log kept under the name the engine pairs with it: the engine would
    // write beside the kept file.
    QTemporaryDir folder;
    const QString copy = folder.path() + QStringLiteral("/store");
    if (!folder.isValid() || !QFile::copy(path, copy))
        return true;
    const QString log = path + QStringLiteral("-wal");
    if (QFile::exists(log) && !QFile::copy(log, copy + QStringLiteral("-wal")))
        return true;
    const QString connection = QStringLiteral("reading ") + copy;
    int tables = -1;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        database.setDatabaseName(copy);
        if (database.open()) {
            QSqlQuery query(database);
            if (query.exec(QStringLiteral(
                    "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"))
                && query.next())
                tables = query.value(0).toInt();
        }
        database.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return tables != 0;
}

// Copies every file with its modification time, as a folder left on disk keeps it.
void copyFolder(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(file, target);
        QFile copy(target);
        if (copy.open(QIODevice::ReadWrite))
            copy.setFileTime(QFileInfo(file).lastModified(), QFileDevice::FileModificationTime);
    }
}

void settle(AppModel &model)
{
    // The launch's or the switch's check of every page answers first, as it does long before a user
    // acts; so do the copies kept of a log beside an emptied file, which the alert waits for, and the
    // read of the settings a damaged file holds, which a switch into it waits for.
    do {
        if (!QTest::qWaitFor([] { return StorePageCheck::pendingCount() == 0; }))
            qFatal("A check of every page never answered");
        awaitTask(model.store().awaitKeptCopies());
        for (int i = 0; i < 6; ++i)
            QCoreApplication::processEvents();
    } while (model.store().isKeepingCopies() || model.store().isReadingSettingsLeft()
             || StorePageCheck::pendingCount() != 0);
}

} // namespace

class StoreDamageWalkTest : public QObject
{
    Q_OBJECT

private:
    // The data folder every seed starts from: the profiles' stores, each opened once by the
    // application (so its settings record exists), and an automatic backup of each.
    QTemporaryDir m_template;
    QList<QUuid> m_profiles;
    QList<QString> m_names;
    QList<QStringList> m_records;
    QList<QByteArray> m_storeBytes;
    QList<QString> m_newestBackups;
    QList<BackupIO::Backup> m_backups;
    QMap<QString, int> m_figures;
    // What the registry names as each profile's store file, as a clearing changes it, and the
    // profiles deleted: what every launch writes into the registry.
    QList<std::optional<QUuid>> m_storeFileIDs;
    QList<bool> m_deleted;
    // Why the last walk failed, with its damage.
    QString m_failure;

    QString templateStores() const { return m_template.filePath(QStringLiteral("Stores")); }
    QString storeName(int profile) const { return uuidUpper(m_profiles[profile]) + QStringLiteral(".store"); }

    // The application's start on the data folder, as far as it concerns the store: the registry,
    // the caches (the first view's reads), the profile's settings, day-off amounts, the backups, the
    // recovery state.
    struct Launched {
        Launched(StoreDamageWalkTest &test, const QString &dataFolder, int active, const QDateTime &now = noon)
            : clock(now),
              fixture(
                  [&test, &dataFolder, active] {
                      test.writeRegistry(active);
                      StoreCoordinator::Options options;
                      options.dataDirectory = dataFolder;
                      options.releaseDelayMs = 0;
                      options.backupsHoldRecords = &BackupService::profileBackupsHoldRecords;
                      options.hasBackups = &BackupService::profileHasBackups;
                      return std::make_unique<StoreCoordinator>(options);
                  },
                  {LaunchEnvironment{}})
        {
            model().standInForDamagedStore();
            model().applyActiveProfileSettings();
            model().convertDayOffAmounts();
            AppModelServices services = model().services();
            services.backups = &backups;
            services.backupFolders = &backups;
            services.standInLeave = &leaveQuestion;
            model().setServices(services);
            model().adoptStoreOpenError();
        }
        AppModel &model() { return fixture.model; }

        // The question before a quit or a switch loses what was added to a stand-in.
        RecordingStandInLeave leaveQuestion;
        FixedClock clock;
        TemporaryHome home;
        AppModelFixture fixture;
        BackupService backups{fixture.model};
    };

    // Every profile registered, each with the store file it was made with.
    void registerEveryProfileAsMade()
    {
        m_storeFileIDs = QList<std::optional<QUuid>>(profileCount);
        m_deleted = QList<bool>(profileCount, false);
    }

    void writeRegistry(int active)
    {
        StoreRegistry registry;
        for (int i = 0; i < profileCount; ++i) {
            if (!m_deleted[i])
                registry.profiles.append({m_profiles[i], m_names[i], SyncProviderKind::local, noon, m_storeFileIDs[i]});
        }
        registry.activeID = m_profiles[active];
        registry.write();
    }

    // What the user sees and reads of the profile, against what it held; empty when equal.
    QString differences(AppModel &model, int profile)
    {
        QStringList shownProjects;
        for (const auto &project : model.caches().projects())
            shownProjects << project->name();
        QStringList expectedProjects;
        for (const QString &line : m_records[profile]) {
            if (line.startsWith(QStringLiteral("StoredProject|"))
                && (line.contains(QStringLiteral("|isActive=true|")) || line.contains(QStringLiteral("|isActive=1|"))))
                expectedProjects << line.section(QStringLiteral("|name="), 1).section(QLatin1Char('|'), 0, 0);
        }
        shownProjects.sort();
        expectedProjects.sort();
        if (shownProjects != expectedProjects)
            return QStringLiteral("the projects shown are %1, not %2")
                .arg(shownProjects.join(QStringLiteral(", ")), expectedProjects.join(QStringLiteral(", ")));
        const WeekData week = model.weekData(model.currentWeek());
        int expectedThisWeek = 0;
        for (const QString &line : m_records[profile]) {
            if (!line.startsWith(QStringLiteral("StoredEntry|")))
                continue;
            const QString day = line.section(QStringLiteral("|spentDate="), 1).section(QLatin1Char('|'), 0, 0);
            if (day >= dayKey(model.currentWeek().monday) && day <= dayKey(model.currentWeek().sunday()))
                ++expectedThisWeek;
        }
        if (int(week.entries.size()) != expectedThisWeek)
            return QStringLiteral("this week shows %1 entries, not %2").arg(week.entries.size()).arg(expectedThisWeek);
        const QStringList read = everyRecord(model.store().context());
        if (read != m_records[profile])
            return QStringLiteral("a full read gives %1 records, %2 of them not as they were")
                .arg(read.size())
                .arg(QSet<QString>(read.begin(), read.end())
                         .subtract(QSet<QString>(m_records[profile].begin(), m_records[profile].end()))
                         .size());
        return {};
    }

    // Launches into the damaged profile, or into another and switches to it; checks what the user
    // gets. Gives the outcome, or fails naming the damage.
    std::optional<Ending> walk(quint32 seed, bool bySwitch)
    {
        registerEveryProfileAsMade();
        QTemporaryDir data;
        copyFolder(m_template.path(), data.path());
        const QString stores = data.filePath(QStringLiteral("Stores"));
        const Damage drawn = damage(seed, stores, m_profiles);
        const QString path = stores + QLatin1Char('/') + storeName(drawn.profile);
        const QString scene = drawn.description + (bySwitch ? QStringLiteral(", switched into") : QStringLiteral(", launched into"));
        const QByteArray damagedBytes = StoreFileDamage::fileBytes(path);

        Ending outcome = Ending::intact;
        {
            LogCapture log;
            Launched launched(*this, data.path(), bySwitch ? (drawn.profile + 1) % profileCount : drawn.profile);
            AppModel &model = launched.model();
            settle(model);
            if (bySwitch) {
                if (model.pending().storeRecovery) {
                    m_failure = scene + QStringLiteral(": the undamaged profile was not opened");
                    return std::nullopt;
                }
                model.switchProfile(m_profiles[drawn.profile]);
                settle(model);
            }
            if (model.activeProfileID() != m_profiles[drawn.profile]) {
                m_failure = scene + QStringLiteral(": the damaged profile is not the active one");
                return std::nullopt;
            }
            QString seen;
            if (!model.pending().storeRecovery) {
                try {
                    seen = differences(model, drawn.profile);
                } catch (const AppError &error) {
                    // A read that fails must tell the user once it has unwound.
                    seen = QStringLiteral("a read failed: ") + error.logDescription();
                    settle(model);
                }
            }
            if (model.pending().storeRecovery) {
                outcome = Ending::told;
                const QString why = tellsTheUser(model, log, drawn.profile);
                if (why.isEmpty() && !restoresTheNewestBackup(launched, drawn.profile)) {
                    m_failure = scene + QStringLiteral(": ") + m_failure;
                    return std::nullopt;
                }
                if (!why.isEmpty()) {
                    m_failure = scene + QStringLiteral(": ") + why;
                    return std::nullopt;
                }
            } else if (!seen.isEmpty()) {
                m_failure = scene + QStringLiteral(": without a word, ") + seen;
                return std::nullopt;
            }
        }
        if (outcome == Ending::told && StoreFileDamage::fileBytes(path + QStringLiteral(".damaged")) != damagedBytes) {
            m_failure = scene + QStringLiteral(": the damaged file was not kept as it was");
            return std::nullopt;
        }
        for (int other = 0; other < profileCount; ++other) {
            if (other != drawn.profile
                && StoreFileDamage::fileBytes(stores + QLatin1Char('/') + storeName(other)) != m_storeBytes[other]) {
                m_failure = scene + QStringLiteral(": the store of profile %1 changed").arg(other);
                return std::nullopt;
            }
        }
        return outcome;
    }

    // The recovery alert names the profile and offers its newest backup; the store is logged as
    // one that failed to open. Empty when it does.
    QString tellsTheUser(AppModel &model, const LogCapture &log, int profile)
    {
        if (!log.contains(QStringLiteral("Store failed to open for profile ") + uuidUpper(m_profiles[profile])))
            return QStringLiteral("the store was not logged as one that failed to open");
        // As the day view words the alert.
        const QString text =
            storeRecoveryText(ProfileScope::activeProfileName(model.profiles(), model.activeProfileID()),
                              model.pending().storeRecovery->message, noon);
        if (!text.contains(m_names[profile]))
            return QStringLiteral("the alert does not name the profile");
        const auto offered = awaitTask(model.services().backups->newestAutomaticBackup());
        if (!offered || QFileInfo(*offered).fileName() != QFileInfo(m_newestBackups[profile]).fileName())
            return QStringLiteral("the alert does not offer the profile's newest backup");
        return {};
    }

    // Restores the offered backup as the alert's button does, and compares what the store holds.
    bool restoresTheNewestBackup(Launched &launched, int profile)
    {
        AppModel &model = launched.model();
        // An operation that met the damage may have told its own failure first; the user answered it.
        AppModel::PendingState answered = model.pending();
        answered.errorMessage.reset();
        model.setPending(answered);
        awaitTask(ManualBackupFlow::restoreFile(model, launched.backups, *awaitTask(launched.backups.newestAutomaticBackup())));
        settle(model);
        if (model.pending().errorMessage || !model.pending().notice || model.pending().storeRecovery) {
            m_failure = QStringLiteral("the restore failed: ") + model.pending().errorMessage.value_or(QString());
            return false;
        }
        if (contentsOf(makeBackup(model.store().context(), true)) != m_backups[profile]) {
            m_failure = QStringLiteral("the restored store does not hold the backup's records");
            return false;
        }
        return true;
    }

    // ---- What the user does next, after the damage ----

    // What one seeded run after the damage keeps: what the user has in each profile, as they made it
    // and as they were told, and the files the application must leave alone.
    struct KnownBackup {
        QSet<QString> items;
        qint64 size = 0;
        QDateTime modified;
    };
    struct Next {
        explicit Next(quint32 walkSeed)
            : seed(walkSeed), random(walkSeed * 2654435761u + 1), answers(walkSeed ^ 0x5bd1e995u)
        {
        }

        quint32 seed;
        QRandomGenerator random;
        // The user's answers to the question before leaving a stand-in, drawn apart so that the
        // steps of a seed stay the same whether or not it is asked.
        QRandomGenerator answers;
        std::unique_ptr<QTemporaryDir> folder;
        std::unique_ptr<Launched> app;
        int active = 0;
        QDateTime now = noon;
        // What the user has in each profile's store: its entries' notes and its projects' names.
        QList<QSet<QString>> truth;
        // What the user added while the active profile ran on its stand-in, which the recovery
        // alert said would not be kept.
        QSet<QString> temporary;
        // Damaged by the walk, and not replaced by a restore since.
        QList<bool> damaged;
        // Each profile's store file as it was last closed, or damaged.
        QList<QByteArray> closedBytes;
        // Every store file each profile had: what its deletion removes.
        QList<QSet<QUuid>> fileIDsEver;
        // Every backup file written from a real store, by its path below the data folder.
        QHash<QString, KnownBackup> backups;
        // The recovery alert was raised for the stand-in the active profile runs on.
        bool told = false;
        // The real store was written since the profile opened: where its damage is found only then,
        // the file it leaves behind is the one written.
        bool wroteReal = false;
        std::optional<QDateTime> lastAutomaticBackupAt;
        QStringList steps;
        int made = 0;

        QString data() const { return folder->path(); }
        AppModel &model() const { return app->model(); }
        // What a quit or a switch from the stand-in would lose, as the question must name it.
        StandInWork temporaryWork() const
        {
            StandInWork work;
            for (const QString &item : temporary)
                ++(item.startsWith(QStringLiteral("entry:")) ? work.entries : work.projects);
            return work;
        }
    };
    QMap<QString, int> m_nextFigures;

    static QSet<QString> itemsOfRecords(const QStringList &lines)
    {
        QSet<QString> items;
        for (const QString &line : lines) {
            if (line.startsWith(QStringLiteral("StoredEntry|")))
                items << QStringLiteral("entry:") + line.section(QStringLiteral("|notes="), 1).section(QLatin1Char('|'), 0, 0);
            else if (line.startsWith(QStringLiteral("StoredProject|")))
                items << QStringLiteral("project:") + line.section(QStringLiteral("|name="), 1).section(QLatin1Char('|'), 0, 0);
        }
        return items;
    }
    // Throws the store's error.
    static QSet<QString> itemsOfStore(StoreContext &context)
    {
        QSet<QString> items;
        for (const auto &entry : context.fetch<StoredEntry>())
            items << QStringLiteral("entry:") + entry->notes().value_or(QString());
        for (const auto &project : context.fetch<StoredProject>())
            items << QStringLiteral("project:") + project->name();
        return items;
    }
    static QSet<QString> itemsOfBackup(const BackupIO::Backup &backup)
    {
        QSet<QString> items;
        for (const auto &entry : backup.entries)
            items << QStringLiteral("entry:") + entry.notes.value_or(QString());
        for (const auto &project : backup.projects.value_or(QList<BackupIO::Project>()))
            items << QStringLiteral("project:") + project.name;
        return items;
    }
    static QString difference(const QSet<QString> &seen, const QSet<QString> &expected)
    {
        QStringList missing = QSet<QString>(expected).subtract(seen).values();
        QStringList extra = QSet<QString>(seen).subtract(expected).values();
        missing.sort();
        extra.sort();
        return QStringLiteral("%1 missing (%2), %3 not made (%4)")
            .arg(missing.size())
            .arg(QStringList(missing.mid(0, 3)).join(QStringLiteral(", ")))
            .arg(extra.size())
            .arg(QStringList(extra.mid(0, 3)).join(QStringLiteral(", ")));
    }

    QString storePath(const Next &n, int profile) const
    {
        return n.data() + QStringLiteral("/Stores/") + uuidUpper(fileID(profile)) + QStringLiteral(".store");
    }
    // The store file and log of the profile set aside by restores, under their kept names.
    QStringList keptAside(const Next &n, int profile) const
    {
        const QFileInfo store(storePath(n, profile));
        QStringList kept;
        for (const QString &name : QDir(store.absolutePath())
                                       .entryList({store.fileName() + QStringLiteral(".damaged*"),
                                                   store.fileName() + QStringLiteral("-wal.damaged*")},
                                                  QDir::Files))
            kept << store.absolutePath() + QLatin1Char('/') + name;
        return kept;
    }
    QUuid fileID(int profile) const { return m_storeFileIDs[profile].value_or(m_profiles[profile]); }
    QList<QUuid> fileIDs() const
    {
        QList<QUuid> ids;
        for (int profile = 0; profile < profileCount; ++profile)
            ids << fileID(profile);
        return ids;
    }
    QString backupFolderOf(const Next &n, int profile) const
    {
        return n.data() + QStringLiteral("/Backups/") + uuidUpper(m_profiles[profile]);
    }

    bool failNext(Next &n, const QString &why)
    {
        m_failure = QStringLiteral("seed %1, after: %2: %3").arg(n.seed).arg(n.steps.join(QStringLiteral("; ")), why);
        return false;
    }

    void dismiss(Next &n, bool error, bool notice)
    {
        AppModel::PendingState answered = n.model().pending();
        if (error)
            answered.errorMessage.reset();
        if (notice)
            answered.notice.reset();
        n.model().setPending(answered);
    }

    // The profile just opened: told of its damage, offered a backup made from its real store, or
    // holding all the user has.
    bool arrived(Next &n)
    {
        n.temporary.clear();
        n.told = false;
        n.wroteReal = false;
        if (n.model().pending().storeRecovery)
            return toldOfDamage(n);
        return holdsTheTruth(n);
    }

    bool toldOfDamage(Next &n)
    {
        if (!n.damaged[n.active])
            return failNext(n, QStringLiteral("profile %1, which the walk never damaged, is told it could not be opened")
                                   .arg(n.active));
        n.told = true;
        if (n.wroteReal)
            n.closedBytes[n.active] = StoreFileDamage::fileBytes(storePath(n, n.active));
        n.wroteReal = false;
        ++m_nextFigures[QStringLiteral("told of the damage")];
        return offersABackupOfTheRealStore(n);
    }

    // The active profile's store holds what the user has; a read that fails is told as damage.
    bool holdsTheTruth(Next &n)
    {
        QSet<QString> seen;
        try {
            seen = itemsOfStore(n.model().store().context());
        } catch (const AppError &error) {
            settle(n.model());
            if (n.model().pending().storeRecovery && !n.told)
                return toldOfDamage(n);
            return failNext(n, QStringLiteral("a read failed without a word: ") + error.logDescription());
        }
        if (seen != n.truth[n.active])
            return failNext(n, QStringLiteral("without a word, profile %1 holds %2")
                                   .arg(n.active)
                                   .arg(difference(seen, n.truth[n.active])));
        return true;
    }

    // The recovery alert's offer is the newest backup holding records of those written from the
    // profile's real store, and every backup there was written from it.
    bool offersABackupOfTheRealStore(Next &n)
    {
        const QDir folder(backupFolderOf(n, n.active));
        std::optional<QString> expected;
        QDateTime newest;
        for (const QFileInfo &file : folder.entryInfoList(QDir::Files, QDir::Name)) {
            const QString key = QDir(n.data()).relativeFilePath(file.absoluteFilePath());
            if (!n.backups.contains(key))
                return failNext(n, QStringLiteral("%1 was not written from a real store").arg(key));
            if (!n.backups[key].items.isEmpty() && (!newest.isValid() || file.lastModified() > newest)) {
                newest = file.lastModified();
                expected = file.absoluteFilePath();
            }
        }
        const auto offered = awaitTask(n.app->backups.newestAutomaticBackup());
        if (offered != expected)
            return failNext(n, QStringLiteral("the alert offers %1, not %2")
                                   .arg(offered.value_or(QStringLiteral("nothing")), expected.value_or(QStringLiteral("nothing"))));
        return true;
    }

    // The stores of the profiles not open are as they were closed; a stand-in never touches the file
    // it stands in for.
    bool closedStoresUnchanged(Next &n)
    {
        for (int profile = 0; profile < profileCount; ++profile) {
            if (m_deleted[profile])
                continue;
            const bool open = n.app && profile == n.active && !n.model().storeIsStandIn();
            if (!open && StoreFileDamage::fileBytes(storePath(n, profile)) != n.closedBytes[profile])
                return failNext(n, QStringLiteral("the store of profile %1 changed while it was not open").arg(profile));
        }
        return true;
    }

    // Every backup written since the last look holds what its profile's real store held; none is
    // written of a stand-in. Each new file is dated by the walk's clock, as the disk would date it.
    bool backupsHoldTheRealStores(Next &n)
    {
        for (int profile = 0; profile < profileCount; ++profile) {
            if (m_deleted[profile])
                continue;
            const QDir folder(backupFolderOf(n, profile));
            for (const QFileInfo &info : folder.entryInfoList(QDir::Files, QDir::Name)) {
                const QString key = QDir(n.data()).relativeFilePath(info.absoluteFilePath());
                const auto known = n.backups.constFind(key);
                if (known != n.backups.cend() && known->size == info.size() && known->modified == info.lastModified())
                    continue;
                if (n.app && profile == n.active && n.model().storeIsStandIn())
                    return failNext(n, QStringLiteral("a backup was made of the stand-in: ") + key);
                const QSet<QString> items = itemsOfBackup(readBackupFile(info.absoluteFilePath()));
                if (items != n.truth[profile])
                    return failNext(n, QStringLiteral("the backup %1 of profile %2 holds %3")
                                           .arg(key)
                                           .arg(profile)
                                           .arg(difference(items, n.truth[profile])));
                QFile file(info.absoluteFilePath());
                if (!file.open(QIODevice::ReadWrite) || !file.setFileTime(n.now.toLocalTime(), QFileDevice::FileModificationTime))
                    return failNext(n, QStringLiteral("cannot date ") + key);
                file.close();
                n.backups.insert(key, {items, info.size(), QFileInfo(info.absoluteFilePath()).lastModified()});
                ++m_nextFigures[QStringLiteral("backups written")];
            }
        }
        return true;
    }

    // After every step: what the user sees, the closed stores and the backups.
    bool checkNext(Next &n)
    {
        if (n.app) {
            AppModel &model = n.model();
            if (model.pending().storeRecovery && !n.told && !toldOfDamage(n))
                return false;
            if (model.storeIsStandIn()) {
                if (!n.told)
                    return failNext(n, QStringLiteral("the profile runs on a stand-in without a word"));
                // What the user sees there is what they added.
                const QSet<QString> seen = itemsOfStore(model.store().context());
                if (seen != n.temporary)
                    return failNext(n, QStringLiteral("the stand-in holds %1").arg(difference(seen, n.temporary)));
            } else if (!holdsTheTruth(n)) {
                return false;
            }
        }
        return closedStoresUnchanged(n) && backupsHoldTheRealStores(n);
    }

    bool launchNext(Next &n, int profile, const QString &how)
    {
        n.active = profile;
        n.app = std::make_unique<Launched>(*this, n.data(), profile, n.now);
        n.model().prefs().setLastAutomaticBackupAt(n.lastAutomaticBackupAt);
        settle(n.model());
        n.steps << how;
        return arrived(n) && checkNext(n);
    }

    // The application's files as they are this moment, as a kill leaves them.
    static std::unique_ptr<QTemporaryDir> filesNow(const Next &n)
    {
        auto copy = std::make_unique<QTemporaryDir>();
        copyFolder(n.data(), copy->path());
        return copy;
    }

    // Leaves the application as a quit does, or as a kill does (`killedAt`: the files it left).
    bool leaveNext(Next &n, std::unique_ptr<QTemporaryDir> killedAt = nullptr)
    {
        n.lastAutomaticBackupAt = n.model().prefs().lastAutomaticBackupAt();
        // The file is as the real store left it when that store was open till now, or when it was
        // written and then found damaged by this last step, before the walk saw the alert (see
        // toldOfDamage).
        const bool leftByRealStore = !n.model().storeIsStandIn() || n.wroteReal;
        n.app.reset();
        if (killedAt)
            n.folder = std::move(killedAt);
        if (leftByRealStore)
            n.closedBytes[n.active] = StoreFileDamage::fileBytes(storePath(n, n.active));
        return checkNext(n);
    }

    // A quit or a switch (`leave`) from a stand-in holding what the user added asks first, once,
    // naming the profile and all that goes; the work lost once the user chose to leave was told.
    // Now and then the user first chooses to stay (`stayed` checks that nothing went) and then
    // leaves all the same, so a seed's steps stay the same either way. Nothing is asked when nothing
    // was added.
    bool leavesOnceAsked(Next &n, const std::function<void()> &leave, const std::function<bool()> &stayed)
    {
        RecordingStandInLeave &question = n.app->leaveQuestion;
        const bool holding = n.model().storeIsStandIn() && !n.temporary.isEmpty();
        const StandInWork work = n.temporaryWork();
        const bool staysFirst = n.answers.bounded(4) == 0;
        for (const bool leaving : {false, true}) {
            if (!leaving && !(holding && staysFirst))
                continue;
            question.answer = leaving;
            const qsizetype before = question.asked.size();
            leave();
            settle(n.model());
            const qsizetype asked = question.asked.size() - before;
            if (!holding) {
                if (asked != 0)
                    return failNext(n, QStringLiteral("asked before leaving a stand-in to which nothing was added"));
                return true;
            }
            if (asked != 1)
                return failNext(n, QStringLiteral("left the stand-in and its %1 without a word").arg(work.description()));
            const QString message = question.asked.last().message;
            if (!message.contains(m_names[n.active]) || !message.contains(work.description()))
                return failNext(n, QStringLiteral("the question names not the profile and %1: %2")
                                       .arg(work.description(), message));
            n.steps << (leaving ? QStringLiteral("asked, chose to lose %1").arg(work.description())
                                : QStringLiteral("asked, stayed"));
            ++m_nextFigures[leaving ? QStringLiteral("stand-in work lost once the user chose to")
                                    : QStringLiteral("stayed on the stand-in when asked")];
            if (!leaving && !stayed())
                return false;
        }
        return true;
    }

    bool quitNext(Next &n)
    {
        n.steps << QStringLiteral("quit");
        // As the application's quit asks first.
        bool quits = false;
        if (!leavesOnceAsked(
                n, [&n, &quits] { quits = awaitTask(n.model().confirmLeavingStandIn(StandInLeave::quit())); },
                [&n, &quits, this] {
                    return quits ? failNext(n, QStringLiteral("quit though the user chose to stay")) : checkNext(n);
                }))
            return false;
        if (!quits)
            return failNext(n, QStringLiteral("the quit did not happen"));
        return leaveNext(n);
    }

    bool switchNext(Next &n, int profile)
    {
        const int previous = n.active;
        const bool wasOpen = !n.model().storeIsStandIn();
        n.steps << QStringLiteral("switched to profile %1").arg(profile);
        if (!leavesOnceAsked(
                n, [&n, this, profile] { n.model().switchProfile(m_profiles[profile]); },
                [&n, this, previous] {
                    return n.model().activeProfileID() != m_profiles[previous]
                               ? failNext(n, QStringLiteral("switched though the user chose to stay"))
                               : checkNext(n);
                }))
            return false;
        if (n.model().activeProfileID() != m_profiles[profile])
            return failNext(n, QStringLiteral("the switch did not happen"));
        n.active = profile;
        if (wasOpen)
            n.closedBytes[previous] = StoreFileDamage::fileBytes(storePath(n, previous));
        return arrived(n) && checkNext(n);
    }

    bool addEntryNext(Next &n)
    {
        AppModel &model = n.model();
        const QString notes = QStringLiteral("Walk %1.%2").arg(n.seed).arg(++n.made);
        const auto &projects = model.caches().projects();
        const std::shared_ptr<StoredProject> project =
            projects.empty() ? nullptr : projects[n.random.bounded(quint32(projects.size()))];
        const QDateTime start = n.now.addSecs(-3600 * qint64(1 + n.random.bounded(5)));
        const Outcome outcome = model.addEntry(project, nullptr, notes, n.now, start, start.addSecs(1800), false);
        settle(n.model());
        n.steps << QStringLiteral("added an entry");
        return madeNext(n, outcome, {}, QStringLiteral("entry:") + notes);
    }

    bool editEntryNext(Next &n)
    {
        AppModel &model = n.model();
        std::vector<std::shared_ptr<StoredEntry>> entries;
        try {
            entries = model.store().context().fetch<StoredEntry>();
        } catch (const AppError &) {
            settle(n.model());
            n.steps << QStringLiteral("opened an entry");
            return checkNext(n);
        }
        if (entries.empty())
            return addEntryNext(n);
        const auto entry = entries[n.random.bounded(quint32(entries.size()))];
        const QString before = entry->notes().value_or(QString());
        const QString notes = QStringLiteral("Edited %1.%2").arg(n.seed).arg(++n.made);
        const Outcome outcome =
            model.updateEntryDetails(entry, entry->project(), entry->task(), notes, entry->fromHome());
        settle(n.model());
        n.steps << QStringLiteral("edited an entry");
        return madeNext(n, outcome, QStringLiteral("entry:") + before, QStringLiteral("entry:") + notes);
    }

    bool addProjectNext(Next &n)
    {
        const QString name = QStringLiteral("Project %1.%2").arg(n.seed).arg(++n.made);
        const auto outcome = n.model().addProject(name, nullptr, std::nullopt, true);
        settle(n.model());
        n.steps << QStringLiteral("added a project");
        return madeNext(n, outcome ? Outcome::done() : outcome.outcome(), {}, QStringLiteral("project:") + name);
    }

    // The step just taken found the store damaged: the recovery alert tells it, in the user's words,
    // and nothing else is shown beside it.
    static bool damageFoundJustNow(const Next &n)
    {
        return n.model().storeIsStandIn() && n.model().pending().storeRecovery && !n.told;
    }

    // A change the user made: kept where the store is, or refused with a word and nothing changed.
    bool madeNext(Next &n, const Outcome &outcome, const QString &removed, const QString &added)
    {
        AppModel &model = n.model();
        if (!outcome) {
            if (outcome.isReported() && damageFoundJustNow(n)) {
                if (model.pending().errorMessage)
                    return failNext(n, QStringLiteral("the failed save was shown beside the recovery alert: ")
                                           + *model.pending().errorMessage);
                ++m_nextFigures[QStringLiteral("changes refused as the store was found damaged")];
                return checkNext(n);
            }
            // A refusal is shown by the view that asked, a reported one as the error alert.
            if (outcome.reasonKey().isEmpty() || (outcome.isReported() && !model.pending().errorMessage))
                return failNext(n, QStringLiteral("a change was refused without a word"));
            ++m_nextFigures[QStringLiteral("changes refused with a word")];
            dismiss(n, true, false);
            return checkNext(n);
        }
        if (damageFoundJustNow(n)) {
            // The save found the store damaged: the change went into the damaged file, and the
            // alert tells of it.
            n.wroteReal = true;
            return checkNext(n);
        }
        n.wroteReal = n.wroteReal || !model.storeIsStandIn();
        QSet<QString> &items = model.storeIsStandIn() ? n.temporary : n.truth[n.active];
        if (!removed.isEmpty())
            items.remove(removed);
        items << added;
        return checkNext(n);
    }

    bool backUpNext(Next &n, bool due)
    {
        if (due) {
            n.now = n.now.addSecs(86400 + n.random.bounded(3600));
            AppClock::setFixedNow(n.now);
            if (auto run = n.app->backups.runAutomaticBackupsIfDue())
                awaitTask(std::move(*run));
            n.steps << QStringLiteral("a day later, the automatic backup");
        } else {
            awaitTask(n.app->backups.runAutomaticBackups(n.now));
            n.steps << QStringLiteral("Back Up Now");
        }
        settle(n.model());
        return checkNext(n);
    }

    bool exportNext(Next &n)
    {
        QDir().mkpath(n.data() + QStringLiteral("/Exports"));
        const QString path = n.data() + QStringLiteral("/Exports/%1.json").arg(++n.made);
        const bool standIn = n.model().storeIsStandIn();
        const Outcome outcome = awaitTask(n.app->backups.exportBackup(path));
        settle(n.model());
        n.steps << QStringLiteral("export");
        if (outcome) {
            if (standIn)
                return failNext(n, QStringLiteral("the stand-in was exported"));
            const QSet<QString> items = itemsOfBackup(readBackupFile(path));
            if (items != n.truth[n.active])
                return failNext(n, QStringLiteral("the export holds %1").arg(difference(items, n.truth[n.active])));
        } else {
            if (!standIn && !QFileInfo::exists(path) && damageFoundJustNow(n)) {
                // The export the user asked for is refused with a word of its own, in their words.
                const QString told = localizedText(QStringLiteral("settings.data.error.write"),
                                                   {localizedText(QStringLiteral("store.error.in_use.damaged"))});
                if (n.model().pending().errorMessage != told)
                    return failNext(n, QStringLiteral("the failed export was told as: ")
                                           + n.model().pending().errorMessage.value_or(QStringLiteral("nothing")));
                ++m_nextFigures[QStringLiteral("exports refused as the store was found damaged")];
                dismiss(n, true, false);
                return checkNext(n);
            }
            if (QFileInfo::exists(path) || !n.model().pending().errorMessage)
                return failNext(n, QStringLiteral("an export refused without a word"));
            if (!standIn && !n.damaged[n.active])
                return failNext(n, QStringLiteral("the export of a readable store failed: ")
                                       + *n.model().pending().errorMessage);
            ++m_nextFigures[QStringLiteral("exports of a stand-in refused")];
            dismiss(n, true, false);
        }
        return checkNext(n);
    }

    // Restores a backup of the active profile: the offered one from the recovery alert, or one the
    // user chose in the settings; with `killed`, the application is killed just before the restored
    // data is saved.
    bool restoreNext(Next &n, bool fromAlert, bool killed)
    {
        AppModel &model = n.model();
        std::optional<QString> file;
        if (fromAlert) {
            file = awaitTask(n.app->backups.newestAutomaticBackup());
            AppModel::PendingState answered = model.pending();
            answered.storeRecovery.reset();
            model.setPending(answered);
        } else {
            QStringList present;
            for (const QFileInfo &info : QDir(backupFolderOf(n, n.active)).entryInfoList(QDir::Files, QDir::Name))
                present << info.absoluteFilePath();
            if (!present.isEmpty())
                file = present[n.random.bounded(quint32(present.size()))];
        }
        n.steps << QStringLiteral("%1restored %2")
                       .arg(killed ? QStringLiteral("killed while it ") : QString(),
                            file ? QFileInfo(*file).fileName() : QStringLiteral("nothing"));
        if (!file)
            return checkNext(n);
        const QString key = QDir(n.data()).relativeFilePath(*file);
        const QString safety = backupFolderOf(n, n.active) + QStringLiteral("/Safety");
        const QStringList copiesBefore = QDir(safety).entryList(QDir::Files);
        const bool overStandIn = model.storeIsStandIn();
        const QSet<QString> replaced = overStandIn ? n.temporary : n.truth[n.active];
        const QStringList keptBefore = keptAside(n, n.active);
        std::unique_ptr<QTemporaryDir> killedAt;
        // An operation that met the damage may have told its own failure first; the user answered it.
        dismiss(n, true, false);
        if (killed)
            n.app->backups.persistOverride = [&n, &killedAt] {
                killedAt = filesNow(n);
                throw AppError::internal(QStringLiteral("killed"));
            };
        awaitTask(ManualBackupFlow::restoreFile(model, n.app->backups, *file));
        settle(n.model());
        if (killedAt) {
            ++m_nextFigures[QStringLiteral("kills in a restore")];
            return leaveNext(n, std::move(killedAt));
        }
        n.app->backups.persistOverride = nullptr;
        if (model.pending().errorMessage) {
            ++m_nextFigures[QStringLiteral("restores refused with a word")];
            dismiss(n, true, false);
            return checkNext(n);
        }
        if (!model.pending().notice)
            return failNext(n, QStringLiteral("the restore said nothing"));
        const QString told = model.pending().notice->message;
        dismiss(n, false, true);
        const QStringList copies = QDir(safety).entryList(QDir::Files);
        if (copies.size() != copiesBefore.size() + 1)
            return failNext(n, QStringLiteral("the restore wrote no safety copy"));
        QSet<QString> kept;
        for (const QString &copy : copies) {
            if (!copiesBefore.contains(copy))
                kept = itemsOfBackup(readBackupFile(safety + QLatin1Char('/') + copy));
        }
        // What the restore replaced: what the user had, or, over a store found damaged only now,
        // the empty stand-in that took its place.
        if (kept != replaced && !(n.damaged[n.active] && kept.isEmpty()))
            return failNext(n, QStringLiteral("the safety copy holds %1").arg(difference(kept, replaced)));
        // A file cut to nothing is set aside unnamed: nothing can be read there.
        if (overStandIn || told.contains(QStringLiteral(".damaged"))) {
            if (!n.damaged[n.active])
                return failNext(n, QStringLiteral("an undamaged store was set aside"));
            // The user is sent to a file set aside for what the backup lacks: one that holds data,
            // and whenever one does.
            bool holderKept = false;
            bool holderNamed = false;
            for (const QString &aside : keptAside(n, n.active)) {
                // A log or index kept beside a kept file is read with it.
                if (keptBefore.contains(aside) || aside.endsWith(QStringLiteral("-wal"))
                    || aside.endsWith(QStringLiteral("-shm")))
                    continue;
                const bool holds = keptFileHoldsData(aside);
                const bool named = told.contains(aside);
                if (named && !holds)
                    return failNext(n, QStringLiteral("the summary names %1, which holds nothing: %2").arg(aside, told));
                holderKept = holderKept || holds;
                holderNamed = holderNamed || (named && holds);
            }
            if (holderKept && !holderNamed)
                return failNext(n, QStringLiteral("a file holding data was set aside unnamed: ") + told);
            n.damaged[n.active] = false;
            ++m_nextFigures[QStringLiteral("damaged stores replaced by a restore")];
        }
        n.truth[n.active] = n.backups[key].items;
        n.temporary.clear();
        n.told = false;
        n.wroteReal = true;
        ++m_nextFigures[QStringLiteral("restores")];
        return checkNext(n);
    }

    bool damageNext(Next &n)
    {
        QList<int> undamaged;
        for (int profile = 0; profile < profileCount; ++profile) {
            // A store a restore cut short has yet to move into place, or one too small for the pages
            // damaged, is left alone.
            if (!n.damaged[profile] && !m_deleted[profile] && QFileInfo(storePath(n, profile)).size() >= 8 * 4096)
                undamaged << profile;
        }
        if (undamaged.isEmpty())
            return true;
        const int profile = undamaged[n.random.bounded(quint32(undamaged.size()))];
        // An emptied store is told as damage only while the profile's backups hold records.
        if (n.random.bounded(3) == 0 && BackupService::profileBackupsHoldRecords(n.data(), m_profiles[profile])) {
            n.steps << QStringLiteral("emptied the store of profile %1: %2").arg(profile).arg(empty(n.random, storePath(n, profile)));
            ++m_nextFigures[QStringLiteral("emptied stores")];
        } else {
            const Damage drawn = damage(n.random.generate(), n.data() + QStringLiteral("/Stores"), fileIDs(), profile);
            n.steps << QStringLiteral("damaged again: ") + drawn.description;
            ++m_nextFigures[QStringLiteral("second damages")];
        }
        n.damaged[profile] = true;
        n.closedBytes[profile] = StoreFileDamage::fileBytes(storePath(n, profile));
        return true;
    }

    // Another profile not deleted, to switch to.
    int anotherProfile(Next &n)
    {
        QList<int> others;
        for (int profile = 0; profile < profileCount; ++profile) {
            if (profile != n.active && !m_deleted[profile])
                others << profile;
        }
        return others[n.random.bounded(quint32(others.size()))];
    }

    // The write-ahead log of the open store cut under the application (a sync tool, another
    // program), then a save: the user is told of the damage once it is found, at the latest at the
    // next launch, and until then the store holds all they have.
    bool cutLogNext(Next &n)
    {
        QFile log(storePath(n, n.active) + QStringLiteral("-wal"));
        const qint64 size = log.size();
        // Past the log's 32-byte header, or nothing to cut.
        if (n.model().storeIsStandIn() || size <= 32)
            return addEntryNext(n);
        const qint64 kept = 32 + qint64(n.random.bounded(quint32(size - 32)));
        if (!log.resize(kept))
            return failNext(n, QStringLiteral("cannot cut the log: ") + log.errorString());
        n.steps << QStringLiteral("the log of profile %1 cut to %2 of %3 bytes").arg(n.active).arg(kept).arg(size);
        n.damaged[n.active] = true;
        ++m_nextFigures[QStringLiteral("logs cut under the application")];
        const bool held = addEntryNext(n);
        if (n.told)
            ++m_nextFigures[QStringLiteral("logs cut found at the next save")];
        return held;
    }

    // Clears the active profile's data, as Settings > Data does once confirmed: it holds nothing after,
    // or the clearing is refused with a word and nothing changes (a stand-in's file is never cleared).
    bool clearNext(Next &n)
    {
        AppModel &model = n.model();
        const bool standIn = model.storeIsStandIn();
        const int generation = model.storeGeneration();
        DataSettingsModel data(model, n.app->backups);
        data.requestClear();
        awaitTask(data.confirmClear());
        const bool ended = QTest::qWaitFor([&model, generation] {
            return model.storeGeneration() != generation || model.pending().errorMessage.has_value();
        });
        settle(n.model());
        n.steps << QStringLiteral("cleared profile %1%2").arg(n.active).arg(standIn ? QStringLiteral(" on its stand-in") : QString());
        if (!ended)
            return failNext(n, QStringLiteral("the clearing neither happened nor was refused"));
        if (model.pending().errorMessage) {
            ++m_nextFigures[QStringLiteral("clearings refused with a word")];
            dismiss(n, true, false);
            return checkNext(n);
        }
        const StoreProfile *profile = model.store().registry().profile(m_profiles[n.active]);
        if (!profile || profile->storeFileName() == fileID(n.active) || model.storeIsStandIn())
            return failNext(n, QStringLiteral("the clearing said nothing and kept the store"));
        m_storeFileIDs[n.active] = profile->storeFileID;
        n.fileIDsEver[n.active] << profile->storeFileName();
        ++m_nextFigures[standIn ? QStringLiteral("clearings of a stand-in") : QStringLiteral("clearings")];
        n.truth[n.active].clear();
        n.temporary.clear();
        n.told = false;
        n.damaged[n.active] = false;
        n.wroteReal = true;
        return checkNext(n);
    }

    // Deletes another profile, a damaged one where there is one, as the profiles tab does, with or
    // without its backups: every file it had in the stores folder goes, what any clearing or restore
    // kept aside with it too, and no other file there changes. Two profiles stay.
    bool deleteNext(Next &n)
    {
        QList<int> others;
        for (int profile = 0; profile < profileCount; ++profile) {
            if (profile != n.active && !m_deleted[profile])
                others << profile;
        }
        if (others.size() < 2)
            return addEntryNext(n);
        QList<int> damaged;
        for (const int profile : std::as_const(others)) {
            if (n.damaged[profile])
                damaged << profile;
        }
        const QList<int> &pool = damaged.isEmpty() ? others : damaged;
        const int profile = pool[n.random.bounded(quint32(pool.size()))];
        const bool withBackups = n.random.bounded(2) == 0;
        const QString stores = n.data() + QStringLiteral("/Stores");
        const auto ofDeleted = [&n, profile](const QString &name) {
            return std::any_of(n.fileIDsEver[profile].cbegin(), n.fileIDsEver[profile].cend(), [&name](const QUuid &id) {
                return name.startsWith(uuidUpper(id) + QStringLiteral(".store"));
            });
        };
        // The open store's files change as it works; every other file stays as it is.
        const QString openStore = QFileInfo(storePath(n, n.active)).fileName();
        const QStringList openFiles{openStore, openStore + QStringLiteral("-wal"), openStore + QStringLiteral("-shm")};
        QMap<QString, QByteArray> othersFiles;
        for (const QString &name : QDir(stores).entryList(QDir::Files | QDir::Hidden)) {
            if (!ofDeleted(name) && !openFiles.contains(name))
                othersFiles.insert(name, StoreFileDamage::fileBytes(stores + QLatin1Char('/') + name));
        }
        const bool deleted = awaitTask(n.model().deleteProfile(m_profiles[profile], withBackups));
        settle(n.model());
        n.steps << QStringLiteral("deleted profile %1 %2 its backups")
                       .arg(profile)
                       .arg(withBackups ? QStringLiteral("with") : QStringLiteral("without"));
        if (!deleted)
            return failNext(n, QStringLiteral("the deletion did not happen"));
        m_deleted[profile] = true;
        QStringList left;
        for (const QString &name : QDir(stores).entryList(QDir::Files | QDir::Hidden)) {
            if (ofDeleted(name))
                left << name;
        }
        if (!left.isEmpty())
            return failNext(n, QStringLiteral("left of the deleted profile: ") + left.join(QStringLiteral(", ")));
        for (auto it = othersFiles.cbegin(); it != othersFiles.cend(); ++it) {
            if (StoreFileDamage::fileBytes(stores + QLatin1Char('/') + it.key()) != it.value()
                || !QFileInfo::exists(stores + QLatin1Char('/') + it.key()))
                return failNext(n, QStringLiteral("the deletion changed %1").arg(it.key()));
        }
        ++m_nextFigures[n.damaged[profile] ? QStringLiteral("deletions of a damaged profile")
                                           : QStringLiteral("deletions")];
        return checkNext(n);
    }

    // A restore from the alert killed while it moves the files, the new store whole beside the
    // damaged one: before the damaged file moved aside (the next launch offers the restore again),
    // or after (the next launch finishes it, and the profile holds the backup).
    bool interruptedRestoreNext(Next &n)
    {
        AppModel &model = n.model();
        auto before = filesNow(n);
        const auto file = awaitTask(n.app->backups.newestAutomaticBackup());
        if (!file || !model.storeIsStandIn())
            return restoreNext(n, true, false);
        AppModel::PendingState answered = model.pending();
        answered.storeRecovery.reset();
        answered.errorMessage.reset();
        model.setPending(answered);
        awaitTask(ManualBackupFlow::restoreFile(model, n.app->backups, *file));
        settle(n.model());
        if (model.pending().errorMessage || model.storeIsStandIn()) {
            n.steps << QStringLiteral("restored %1, refused").arg(QFileInfo(*file).fileName());
            ++m_nextFigures[QStringLiteral("restores refused with a word")];
            dismiss(n, true, false);
            return checkNext(n);
        }
        // The new store as it stood whole under its passing name.
        const QString path = storePath(n, n.active);
        QTemporaryDir whole;
        const QString copy = whole.filePath(QStringLiteral("whole.store"));
        QFile::copy(path, copy);
        QFile::copy(path + QStringLiteral("-wal"), copy + QStringLiteral("-wal"));
        StoreContainer(tevraSchemaV3(), copy).makeFileStandAlone();
        const QString killed = before->path() + QStringLiteral("/Stores/") + QFileInfo(path).fileName();
        const bool movedAside = n.random.bounded(2) == 0;
        if (movedAside) {
            const QStringList companions{QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-damage")};
            QString suffix = QStringLiteral(".damaged");
            for (int number = 2; std::any_of(companions.begin(), companions.end(), [&](const QString &companion) {
                     return QFileInfo::exists(killed + companion + suffix);
                 });
                 ++number)
                suffix = QStringLiteral(".damaged-%1").arg(number);
            for (const QString &companion : companions)
                QFile::rename(killed + companion, killed + companion + suffix);
        }
        writeFile(killed + QStringLiteral(".restored"), StoreFileDamage::fileBytes(copy));
        n.steps << QStringLiteral("killed while the restore of %1 moved the files, %2 the damaged file moved aside")
                       .arg(QFileInfo(*file).fileName(), movedAside ? QStringLiteral("after") : QStringLiteral("before"));
        ++m_nextFigures[QStringLiteral("restores killed while moving the files")];
        if (!QFileInfo::exists(killed)) {
            n.truth[n.active] = n.backups[QDir(n.data()).relativeFilePath(*file)].items;
            n.damaged[n.active] = false;
        }
        return leaveNext(n, std::move(before));
    }

    bool stepNext(Next &n)
    {
        if (!n.app) {
            if (n.random.bounded(4) == 0 && !damageNext(n))
                return false;
            n.now = n.now.addSecs(86400 * qint64(n.random.bounded(1, 12)) + n.random.bounded(3600));
            ++m_nextFigures[QStringLiteral("launches days later")];
            return launchNext(n, n.active, QStringLiteral("launched %1").arg(n.now.toString(Qt::ISODate)));
        }
        // A user takes a while between two steps.
        n.now = n.now.addSecs(5 + n.random.bounded(120));
        AppClock::setFixedNow(n.now);
        if (n.model().pending().storeRecovery) {
            switch (n.random.bounded(12)) {
            case 0:
                return restoreNext(n, true, true);
            case 6:
            case 7:
                return interruptedRestoreNext(n);
            case 1:
                ++m_nextFigures[QStringLiteral("kills")];
                n.steps << QStringLiteral("killed");
                return leaveNext(n, filesNow(n));
            case 2:
            case 3:
            case 4:
            case 5: {
                AppModel::PendingState answered = n.model().pending();
                answered.storeRecovery.reset();
                n.model().setPending(answered);
                n.steps << QStringLiteral("closed the alert");
                return checkNext(n);
            }
            default:
                return restoreNext(n, true, false);
            }
        }
        ++m_nextFigures[QStringLiteral("steps")];
        switch (n.random.bounded(28)) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
            return addEntryNext(n);
        case 5:
        case 6:
        case 7:
            return editEntryNext(n);
        case 8:
            return addProjectNext(n);
        case 9:
        case 10:
            return backUpNext(n, false);
        case 11:
        case 12:
            return backUpNext(n, true);
        case 13:
        case 14:
            return exportNext(n);
        case 15:
            return restoreNext(n, false, false);
        case 16:
            return restoreNext(n, false, true);
        case 17:
        case 18:
        case 19:
            return switchNext(n, anotherProfile(n));
        case 20:
        case 21:
            return quitNext(n);
        case 24:
        case 25:
            return cutLogNext(n);
        case 26:
            return clearNext(n);
        case 27:
            return deleteNext(n);
        default:
            ++m_nextFigures[QStringLiteral("kills")];
            n.steps << QStringLiteral("killed");
            return leaveNext(n, filesNow(n));
        }
    }

    // One seeded run: the damage, a launch into the damaged profile or a switch into it, then what
    // the user does next, and at the end a quit and a launch days later.
    bool walkOn(quint32 seed)
    {
        Next n(seed);
        n.folder = std::make_unique<QTemporaryDir>();
        copyFolder(m_template.path(), n.data());
        registerEveryProfileAsMade();
        for (int profile = 0; profile < profileCount; ++profile) {
            n.fileIDsEver << QSet<QUuid>{m_profiles[profile]};
            n.truth << itemsOfRecords(m_records[profile]);
            n.damaged << false;
            n.closedBytes << m_storeBytes[profile];
            const QString key = QDir(m_template.path()).relativeFilePath(m_newestBackups[profile]);
            QFile file(n.data() + QLatin1Char('/') + key);
            if (!file.open(QIODevice::ReadWrite) || !file.setFileTime(noon.addSecs(-3600), QFileDevice::FileModificationTime))
                return failNext(n, QStringLiteral("cannot date ") + key);
            file.close();
            const QFileInfo info(file.fileName());
            n.backups.insert(key, {itemsOfBackup(m_backups[profile]), info.size(), info.lastModified()});
        }
        const Damage drawn = damage(seed, n.data() + QStringLiteral("/Stores"), m_profiles);
        n.damaged[drawn.profile] = true;
        n.closedBytes[drawn.profile] = StoreFileDamage::fileBytes(storePath(n, drawn.profile));
        n.steps << drawn.description;
        const bool bySwitch = n.random.bounded(2) == 1;
        if (!launchNext(n, bySwitch ? (drawn.profile + 1) % profileCount : drawn.profile, QStringLiteral("launched")))
            return false;
        if (bySwitch && !switchNext(n, drawn.profile))
            return false;
        const int steps = 16 + int(n.random.bounded(16));
        for (int step = 0; step < steps; ++step) {
            if (!stepNext(n))
                return false;
        }
        if (n.app && !quitNext(n))
            return false;
        n.now = n.now.addSecs(86400 * 3);
        return launchNext(n, n.active, QStringLiteral("launched days later"));
    }

    void runSeeds(quint32 first, quint32 count)
    {
        for (quint32 seed = first; seed < first + count; ++seed) {
            for (const bool bySwitch : {false, true}) {
                const auto outcome = walk(seed, bySwitch);
                if (!outcome)
                    QFAIL(qPrintable(m_failure));
                QRandomGenerator random(seed);
                const QString kind = kindNames[int(random.bounded(int(kindNames.size())))];
                ++m_figures[kind + (*outcome == Ending::told ? QStringLiteral(": told") : QStringLiteral(": intact"))];
            }
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_template.isValid());
        QDir().mkpath(templateStores());
        registerEveryProfileAsMade();
        for (int i = 0; i < profileCount; ++i) {
            m_profiles << QUuid::createUuid();
            m_names << QStringLiteral("Profile %1").arg(QChar(u'A' + i));
            StoreFileDamage::writeStore(templateStores() + QLatin1Char('/') + storeName(i),
                                        [i](StoreContext &context) { fillProfile(context, i); });
        }
        // Each profile opened once, as it is after use; then the automatic backups of all.
        for (int i = 0; i < profileCount; ++i) {
            Launched launched(*this, m_template.path(), i);
            QVERIFY(!launched.model().pending().storeRecovery);
            if (i == profileCount - 1)
                awaitTask(launched.backups.runAutomaticBackups(noon));
        }
        for (int i = 0; i < profileCount; ++i) {
            const QString path = templateStores() + QLatin1Char('/') + storeName(i);
            StoreContainer store(tevraSchemaV3(), path, StoreContainer::Access::readExisting);
            m_records << everyRecord(store.mainContext());
            const QDir backups(m_template.filePath(QStringLiteral("Backups/") + uuidUpper(m_profiles[i])));
            const QStringList files = backups.entryList(QDir::Files, QDir::Name);
            QCOMPARE(files.size(), 1);
            m_newestBackups << backups.filePath(files.first());
            m_backups << readBackupFile(m_newestBackups.last());
            QCOMPARE(m_backups.last(), contentsOf(makeBackup(store.mainContext(), true)));
        }
        for (int i = 0; i < profileCount; ++i)
            m_storeBytes << StoreFileDamage::fileBytes(templateStores() + QLatin1Char('/') + storeName(i));
    }

    // After the damage, a seeded run of what a user does next: close the alert or restore, add and
    // edit entries, Back Up Now, an automatic backup falling due, export, switch profiles, clear the
    // profile, delete another, quit, a kill at any step (or inside a restore, before its data is
    // saved or while it moves the files), a launch days later, a second damage (or the store emptied:
    // cut to nothing, its tables dropped, the file gone), the log cut under the running store. Nothing
    // the user added or restored is lost without a word, every backup written holds what the real
    // store held, the alert never offers a backup made from a stand-in, stores not open stay as they
    // were, and a deleted profile leaves no file behind.
    void whatTheUserDoesNextLosesNothingUntold()
    {
        bool many = false;
        const quint32 count = qEnvironmentVariableIntValue("TICKWELL_DAMAGE_WALK_SEEDS", &many);
        bool given = false;
        const quint32 first = qEnvironmentVariableIntValue("TICKWELL_DAMAGE_WALK_FIRST", &given);
        // The fixed set adds seeds that once found a hole: 80 and 676 write a random log over one
        // holding the commits a kill left; 306 backs up a store whose log was cut under it, which
        // lost a task's project; 2229 cuts the log a killed launch left inside its only frame, and
        // the save after it wrote over the hole unnoticed; 80099 (run last) clears a profile whose
        // safety copy meets damage first, and the clearing is dropped without a word; 28 restores
        // over a store whose tables were all dropped, and was sent to that file for later entries;
        // 9100298 zeroes the only page of the breaks, which no first view reads: the launch took the
        // store for sound, and an export met the damage and showed the engine's text.
        QList<quint32> seeds{80, 676, 306, 2229, 28, 9100298};
        if (many)
            seeds.clear();
        for (quint32 seed = given ? first : 1; seed < (given ? first : 1) + (many ? count : 12); ++seed)
            seeds << seed;
        if (!many)
            seeds << 80099;
        // Seeds showing a hole not mended yet. They still run and print what they find, without
        // failing.
        const QList<quint32> openHoles{};
        // A long run goes on past a failing seed and prints each one.
        QStringList failures;
        for (const quint32 seed : std::as_const(seeds)) {
            if (walkOn(seed))
                continue;
            if (!many && openHoles.contains(seed)) {
                qInfo().noquote() << QStringLiteral("open hole:") << m_failure;
                continue;
            }
            if (!many)
                QFAIL(qPrintable(m_failure));
            qInfo().noquote() << m_failure;
            failures << QString::number(seed);
        }
        if (many) {
            for (auto it = m_nextFigures.cbegin(); it != m_nextFigures.cend(); ++it)
                qInfo().noquote() << it.key() << it.value();
            QVERIFY2(failures.isEmpty(), qPrintable(QStringLiteral("failing seeds: ") + failures.join(u' ')));
        }
    }

    void damagedStoresAreReadWholeOrToldAndRestored()
    {
        bool many = false;
        const quint32 count = qEnvironmentVariableIntValue("TICKWELL_DAMAGE_WALK_SEEDS", &many);
        bool given = false;
        const quint32 first = qEnvironmentVariableIntValue("TICKWELL_DAMAGE_WALK_FIRST", &given);
        runSeeds(given ? first : 1, many ? count : 16);
        if (many) {
            for (auto it = m_figures.cbegin(); it != m_figures.cend(); ++it)
                qInfo().noquote() << it.key() << it.value();
        }
    }
};

TICKWELL_TEST(StoreDamageWalkTest)
#include "StoreDamageWalkTest.moc"
