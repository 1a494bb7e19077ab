// Profiles' store files damaged while the application was closed, as a failing disk, an interrupted
// copy or a crash leaves them, the damage drawn from a seed; then a launch into the damaged profile,
// and a switch into it from another. After each, the user either has every record as it was, in the
// first view and in a full read, or is told (the recovery alert naming the profile, the store logged
// as one that failed to open) and gets the newest backup back whole by restoring it from the alert,
// the damaged file kept beside as it was and the other profiles' files untouched.
//
// CI runs a fixed set of seeds. TICKWELL_DAMAGE_WALK_SEEDS=N runs N seeds from
// TICKWELL_DAMAGE_WALK_FIRST (default 1) instead, and prints the figures per kind of damage (raise
// QTEST_FUNCTION_TIMEOUT for runs longer than QtTest's five minutes).
#include "AppModelFixture.h"
#include "AwaitTask.h"
#include "FixedClock.h"
#include "LogCapture.h"
#include "StoreFileDamage.h"
#include "TemporaryHome.h"
#include "TestRegistry.h"
#include "backup/BackupDocumentBuilder.h"
#include "backup/BackupIO.h"
#include "backup/BackupService.h"
#include "backup/Gzip.h"
#include "core/AppModel.h"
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
#include "platform/store/RecordDescriptor.h"
#include "platform/store/StoreContainer.h"
#include "platform/store/StoreContext.h"
#include "settings/ManualBackupFlow.h"
#include "settings/ProfileScope.h"
#include "text/UuidText.h"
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

// A write-ahead log of one committed change to the store at `path` (notes of every entry of one
// day), as a crash leaves it: the main file keeps its bytes, the log holds the change.
QByteArray committedLog(const QString &path)
{
    const QByteArray main = StoreFileDamage::fileBytes(path);
    QByteArray log;
    const QString name = QStringLiteral("walk-log");
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        database.setDatabaseName(path);
        database.open();
        QSqlQuery query(database);
        query.exec(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
        query.exec(QStringLiteral("UPDATE StoredEntry SET notes = 'changed' WHERE rowid % 7 = 0"));
        log = StoreFileDamage::fileBytes(path + QStringLiteral("-wal"));
        query.finish();
        database.close();
    }
    QSqlDatabase::removeDatabase(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(main);
    return log;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("Cannot write %s", qPrintable(path));
}

// Damages one profile's store file in the data folder as the seed says.
Damage damage(quint32 seed, const QString &storesFolder, const QList<QUuid> &profiles)
{
    QRandomGenerator random(seed);
    Damage drawn{Kind(random.bounded(int(kindNames.size()))), int(random.bounded(profileCount)), {}};
    const QString path = storesFolder + QLatin1Char('/') + uuidUpper(profiles[drawn.profile]) + QStringLiteral(".store");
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
        QByteArray log = committedLog(path);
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

void copyFolder(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(file, target);
    }
}

void settle()
{
    for (int i = 0; i < 6; ++i)
        QCoreApplication::processEvents();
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
    // Why the last walk failed, with its damage.
    QString m_failure;

    QString templateStores() const { return m_template.filePath(QStringLiteral("Stores")); }
    QString storeName(int profile) const { return uuidUpper(m_profiles[profile]) + QStringLiteral(".store"); }

    // The application's start on the data folder, as far as it concerns the store: the registry,
    // the caches (the first view's reads), the profile's settings, day-off amounts, the backups, the
    // recovery state.
    struct Launched {
        Launched(StoreDamageWalkTest &test, const QString &dataFolder, int active)
            : fixture(
                  [&test, &dataFolder, active] {
                      test.writeRegistry(active);
                      StoreCoordinator::Options options;
                      options.dataDirectory = dataFolder;
                      options.releaseDelayMs = 0;
                      return std::make_unique<StoreCoordinator>(options);
                  },
                  {LaunchEnvironment{}})
        {
            model().standInForDamagedStore();
            model().applyActiveProfileSettings();
            model().convertDayOffAmounts();
            AppModelServices services = model().services();
            services.backups = &backups;
            model().setServices(services);
            model().adoptStoreOpenError();
        }
        AppModel &model() { return fixture.model; }

        FixedClock clock{noon};
        TemporaryHome home;
        AppModelFixture fixture;
        BackupService backups{fixture.model};
    };

    void writeRegistry(int active)
    {
        StoreRegistry registry;
        for (int i = 0; i < profileCount; ++i)
            registry.profiles.append({m_profiles[i], m_names[i], SyncProviderKind::local, noon, std::nullopt});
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
            settle();
            if (bySwitch) {
                if (model.pending().storeRecovery) {
                    m_failure = scene + QStringLiteral(": the undamaged profile was not opened");
                    return std::nullopt;
                }
                model.switchProfile(m_profiles[drawn.profile]);
                settle();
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
                    settle();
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
        const auto offered = model.services().backups->newestAutomaticBackup();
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
        awaitTask(ManualBackupFlow::restoreFile(model, launched.backups, *launched.backups.newestAutomaticBackup()));
        settle();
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
