#include "StoreCoordinator.h"

#include "DamagedStoreRead.h"
#include "HarvestConfig.h"
#include "KeptEditsSalvage.h"
#include "KeychainItems.h"
#include "StoredProfileSettings.h"
#include "SyncConfig.h"
#include "TevraSchema.h"
#include "platform/AtomicFile.h"
#include "platform/FileAccessError.h"
#include "platform/LocalizedText.h"
#include "platform/store/RecordDescriptor.h"
#include "platform/store/SqlText.h"
#include "platform/store/StoreContainer.h"
#include "platform/store/StoreContext.h"
#include "platform/store/StoreDamageNote.h"
#include "platform/store/StoreError.h"
#include "platform/store/WriteAheadLogScan.h"
#include "prefs/AppDefaults.h"
#include "prefs/BundleInfo.h"
#include "prefs/Log.h"
#include "text/UuidText.h"
#include "time/AppClock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoroFuture>
#include <QFutureWatcher>
#include <QPointer>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

// The damage note goes last: a file moved or removed only in part stays noted.
const QStringList companionSuffixes{QString(), QStringLiteral("-wal"), QStringLiteral("-shm"),
                                    StoreDamageNote::suffix()};

// "<stores folder>/<FILE ID>.store"
QString storeFilePath(const QString &storesFolder, const QUuid &fileID)
{
    return storesFolder + QLatin1Char('/') + uuidUpper(fileID) + QStringLiteral(".store");
}

// Where the companion `companion` (none: the store file itself) of the store file at `path` is kept
// under `suffix` (".damaged", ".damaged-2", …). Beside a kept file holding data, under the name the
// engine pairs with it, so the file opens with its later changes; apart from an empty or missing one,
// as the engine throws away a log paired with such a file.
QString keptName(const QString &path, const QString &companion, const QString &suffix, bool paired)
{
    return paired ? path + suffix + companion : path + companion + suffix;
}

QString asideSuffix(int n)
{
    return n == 1 ? QStringLiteral(".damaged") : QStringLiteral(".damaged-%1").arg(n);
}

// The number of `suffix` when it is one asideSuffix gives; none otherwise.
std::optional<int> asideNumber(const QString &suffix)
{
    if (suffix == asideSuffix(1))
        return 1;
    const QString prefix = QStringLiteral(".damaged-");
    const int n = suffix.startsWith(prefix) ? suffix.mid(prefix.size()).toInt() : 0;
    return n >= 2 && asideSuffix(n) == suffix ? std::optional(n) : std::nullopt;
}

// Whether any of the `companions` of the store at `path` is kept under `suffix`, named either way,
// or the store written out of its log is.
bool keptUnder(const QString &path, const QStringList &companions, const QString &suffix)
{
    return QFile::exists(StoreCoordinator::storeWrittenOutOf(keptName(path, QStringLiteral("-wal"), suffix, false)))
           || std::any_of(companions.begin(), companions.end(), [&](const QString &companion) {
                  return QFile::exists(keptName(path, companion, suffix, true))
                         || QFile::exists(keptName(path, companion, suffix, false));
              });
}

// Whether any file of the store at `path` is kept under the suffix numbered `n`.
bool asideSuffixTaken(const QString &path, int n)
{
    return keptUnder(path, companionSuffixes, asideSuffix(n));
}

// The number of the first suffix under which no file of the store at `path` is kept: a set kept
// earlier is never overwritten, and no file of a new set lands among an earlier set's.
int freeAsideNumber(const QString &path)
{
    int n = 1;
    while (asideSuffixTaken(path, n))
        ++n;
    return n;
}

QString freeAsideSuffix(const QString &path)
{
    return asideSuffix(freeAsideNumber(path));
}

// A kept set's companions are paired with its store file when that file holds data.
bool holdsData(const QString &path)
{
    const QFileInfo file(path);
    return file.exists() && file.size() > 0;
}

// Whether the files at `a` and `b` hold the same bytes.
bool sameBytes(const QString &a, const QString &b)
{
    QFile first(a);
    QFile second(b);
    if (first.size() != second.size() || !first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 chunk = 1 << 20;
    while (!first.atEnd()) {
        if (first.read(chunk) != second.read(chunk))
            return false;
    }
    return true;
}

// A copy of the companion `companion` of the store file at `path` kept already, apart from any kept
// file, holding the same bytes; none when there is none.
std::optional<QString> keptCopyOf(const QString &path, const QString &companion)
{
    const QFileInfo file(path + companion);
    const QDir folder = file.dir();
    for (const QString &name : folder.entryList({file.fileName() + QStringLiteral(".damaged*")},
                                                QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        if (asideNumber(name.mid(file.fileName().size())) && sameBytes(file.filePath(), folder.filePath(name)))
            return folder.filePath(name);
    }
    return std::nullopt;
}

// Why a copy of a log could not be made, in the user's words.
QString copyRefusalInUserWords(const FileAccessError &error)
{
    switch (error.systemError()) {
    case ENOSPC:
    case EDQUOT:
        return localizedText(QStringLiteral("store.error.log_copy.full"));
    case EROFS:
    case EACCES:
    case EPERM:
        return localizedText(QStringLiteral("store.error.log_copy.read_only"));
    default:
        return localizedText(QStringLiteral("store.error.log_copy.failed"));
    }
}

// Keeps copies of the companions of the store file at `path`, whose log is orphaned; a companion
// kept already, byte for byte, by an earlier launch or restore is named, not kept again. Each copy
// is on the disk before it is named: it may become the only one of the log. Reads and writes whole
// logs, so it runs on a worker thread.
StoreCoordinator::LogCopies keepCopiesOfOrphanedLog(const QString &path)
{
    StoreCoordinator::LogCopies copies;
    const QString suffix = freeAsideSuffix(path);
    const QString log = QStringLiteral("-wal");
    for (const QString &companionSuffix : {log, QStringLiteral("-shm")}) {
        const QString companion = path + companionSuffix;
        if (!QFile::exists(companion)) {
            if (companionSuffix == log)
                copies.whyLogNotKept = localizedText(QStringLiteral("store.error.log_copy.gone"));
            continue;
        }
        if (const auto earlier = keptCopyOf(path, companionSuffix)) {
            copies.kept.append(QFileInfo(*earlier).fileName());
            continue;
        }
        const QString copy = keptName(path, companionSuffix, suffix, false);
        try {
            copyFileDurably(companion, copy);
            copies.kept.append(QFileInfo(copy).fileName());
        } catch (const FileAccessError &error) {
            qCCritical(Log::store).noquote()
                << QStringLiteral("Could not keep a copy of %1: %2").arg(companion, error.logDescription());
            // Named, but perhaps not yet on the disk.
            if (QFile::exists(copy))
                copies.kept.append(QFileInfo(copy).fileName());
            else if (companionSuffix == log)
                copies.whyLogNotKept = copyRefusalInUserWords(error);
        }
    }
    qCWarning(Log::store).noquote() << QStringLiteral("The store file %1 is %2 beside its write-ahead log; copies kept: %3")
                                           .arg(path, QFile::exists(path) ? QStringLiteral("empty") : QStringLiteral("missing"),
                                                copies.kept.isEmpty() ? QStringLiteral("none") : copies.kept.join(QStringLiteral(", ")));
    return copies;
}

// Removes what copies and notes of the store file at `path` left under their temporary names, never
// finished: the files they were made from stay.
void removeUnfinishedCopies(const QString &path)
{
    const QFileInfo store(path);
    for (const QString &temporary : durableTemporaries(store.absolutePath(), store.fileName())) {
        if (QFile::remove(temporary))
            qCWarning(Log::store) << "Removed the unfinished copy" << temporary;
        else
            qCWarning(Log::store) << "Could not remove the unfinished copy" << temporary;
    }
}

// Before a store closes: a write-ahead log cut under the application is not written into the store,
// and the store is noted as damaged for its next open.
void noteACutLog(StoreContainer &container)
{
    // Closing: the damage found now is for the next open, not for this session's alert.
    container.setOnDamage({});
    container.noteIfLogWasCut();
    if (container.logWasCut())
        qCCritical(Log::store).noquote()
            << QStringLiteral("The write-ahead log of %1 was cut while the store was open; it is not written into "
                              "the store, which is noted as damaged")
                   .arg(container.path());
    if (const auto &failure = container.damageNoteFailure())
        qCCritical(Log::store).noquote()
            << QStringLiteral("The damage of %1 could not be noted beside it: %2").arg(container.path(), *failure);
}

// Why a store did not open, as the recovery alert tells the user; the engine's own text goes to the log.
QString openFailureInUserWords(const AppError &error)
{
    // The alert words it of the profile it names.
    const auto *storeError = dynamic_cast<const StoreError *>(&error);
    if (storeError && storeError->isDamage())
        return localizedText(QStringLiteral("store.error.damaged"));
    if (storeError && storeError->isLocked())
        return localizedText(QStringLiteral("store.error.locked"));
    if (storeError && storeError->isNewerSchema())
        return localizedText(QStringLiteral("store.error.newer_version"), {appDisplayName()});
    if (error.isUserFacing() && !storeError)
        return error.localizedDescription();
    return localizedText(QStringLiteral("store.error.unreadable"));
}

QDateTime lastChanged(const QFileInfo &storeFile)
{
    const QFileInfo log(storeFile.filePath() + QStringLiteral("-wal"));
    const QDateTime main = storeFile.lastModified();
    return log.exists() && log.lastModified() > main ? log.lastModified() : main;
}

// Runs the tasks to their ends, one after the other (they were all started already); with none, a
// task that has already ended.
QCoro::Task<> awaitAll(std::vector<QCoro::Task<>> tasks)
{
    for (auto &task : tasks)
        co_await std::move(task);
}

// Moves the store file at `path` and its companions aside under `suffix` (see keptName; the first
// free for all of them, see freeAsideSuffix), and back again unless `keep` is called.
class DamagedFilesAside
{
public:
    DamagedFilesAside(const QString &path, const QString &suffix)
    {
        const bool paired = holdsData(path);
        for (const QString &companion : companionSuffixes) {
            const QString from = path + companion;
            if (!QFile::exists(from))
                continue;
            const QString to = keptName(path, companion, suffix, paired);
            QFile file(from);
            if (!file.rename(to)) {
                const QString reason = file.errorString();
                putBack();
                throw AppError(QStringLiteral("store.error.set_aside"), {from, reason},
                               QStringLiteral("Moving %1 aside failed: %2").arg(from, reason));
            }
            m_moved.append(from);
            m_kept.append(to);
        }
    }
    ~DamagedFilesAside()
    {
        if (!m_keep)
            putBack();
    }
    DamagedFilesAside(const DamagedFilesAside &) = delete;
    DamagedFilesAside &operator=(const DamagedFilesAside &) = delete;

    const QStringList &kept() const { return m_kept; }
    void keep() { m_keep = true; }

private:
    void putBack()
    {
        for (qsizetype i = 0; i < m_moved.size(); ++i) {
            if (!QFile::rename(m_kept[i], m_moved[i]))
                qCCritical(Log::store) << "Could not move" << m_kept[i] << "back to" << m_moved[i];
        }
        m_moved.clear();
        m_kept.clear();
    }

    QStringList m_moved;
    QStringList m_kept;
    bool m_keep = false;
};

// What became of a log kept apart from its empty or missing file, written out as a store.
struct LogWrittenOut {
    bool written = false;
    // The log held a whole store, which could not be written out: why, in the user's words.
    std::optional<QString> whyNot;
};

// The store a log kept apart from its empty or missing file holds, written as a file of its own at
// `to`: the engine reads a log only beside a file that holds something, so a copy of it is read
// beside a blank page. Nothing is written when the log does not hold every page of a store with
// every table of `schema` that each of its files has (it is no whole store alone), nor when a file
// is at `to` already: that one is not this write's to replace or remove.
LogWrittenOut writeLogAsStore(const StoreSchema &schema, const QString &log, const QString &to)
{
    // Told only of a log that holds a whole store: its own frames say so when no copy could be read.
    const auto notWritten = [&log](const QString &logged, const QString &reasonKey) -> LogWrittenOut {
        if (!WriteAheadLogScan::ofLog(log).holdsEveryPage()) {
            qCWarning(Log::store) << "The log" << log << "holds no whole store: a page is missing";
            return {};
        }
        qCWarning(Log::store).noquote()
            << QStringLiteral("The log %1 could not be written as a store: %2").arg(log, logged);
        return {false, localizedText(reasonKey)};
    };
    if (QFile::exists(to))
        return notWritten(QStringLiteral("a file is at %1 already").arg(to),
                          QStringLiteral("store.error.log_as_store.failed"));
    QTemporaryDir folder;
    const QString copy = folder.path() + QStringLiteral("/store");
    if (!folder.isValid())
        return notWritten(QStringLiteral("no temporary folder: %1").arg(folder.errorString()),
                          QStringLiteral("store.error.log_as_store.no_working_copy"));
    if (QFile copied(log); !copied.copy(copy + QStringLiteral("-wal")))
        return notWritten(QStringLiteral("copying it failed: %1").arg(copied.errorString()),
                          QStringLiteral("store.error.log_as_store.no_working_copy"));
    if (!writeBlankPageUnderLog(copy))
        return notWritten(QStringLiteral("writing a blank page under its copy failed"),
                          QStringLiteral("store.error.log_as_store.no_working_copy"));
    const QString connection = QStringLiteral("log as store ") + to;
    LogWrittenOut outcome;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        database.setDatabaseName(copy);
        if (database.open()) {
            QSqlQuery query(database);
            QSet<QString> tables;
            if (query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
                while (query.next())
                    tables.insert(query.value(0).toString());
            query.finish();
            const std::size_t required = schema.typesInEveryFile ? schema.typesInEveryFile : schema.types.size();
            const bool holdsSchema =
                std::all_of(schema.types.begin(), schema.types.begin() + qsizetype(required),
                            [&tables](const RecordDescriptor *type) { return tables.contains(type->name); });
            if (!holdsSchema)
                qCWarning(Log::store) << "The log" << log << "holds no whole store: a table is missing";
            else if (query.prepare(QStringLiteral("VACUUM INTO ?"))) {
                query.addBindValue(to);
                outcome.written = query.exec();
            }
            if (holdsSchema && !outcome.written) {
                const QSqlError error = query.lastError();
                const StoreError refusal(error.text(), error.nativeErrorCode().toInt());
                outcome =
                    notWritten(error.text(), refusal.isDiskFull() ? QStringLiteral("store.error.log_as_store.full")
                                                                  : QStringLiteral("store.error.log_as_store.failed"));
            }
        } else {
            outcome = notWritten(database.lastError().text(), QStringLiteral("store.error.log_as_store.failed"));
        }
        database.close();
    }
    QSqlDatabase::removeDatabase(connection);
    // What a failed write left at `to` is its own: nothing was there before.
    if (!outcome.written)
        QFile::remove(to);
    return outcome;
}

// A restore builds the new store under the first name, renames it to the second once it stands
// whole on disk, and only then moves the damaged files aside and it into their place. Before the
// first move it notes, in a file of the third name, the suffix the damaged files go under.
const QString restoringSuffix = QStringLiteral(".restoring");
const QString restoredSuffix = QStringLiteral(".restored");
const QString restoreAsideSuffix = QStringLiteral(".restored-aside");

// The suffix a restore cut short between its moves took for the damaged files of the store at
// `path`: the one it noted; without a note, the first under which the store file alone is kept, as
// the file moves first. None when neither is found.
std::optional<QString> asideSuffixOfCutRestore(const QString &path)
{
    QFile note(path + restoreAsideSuffix);
    if (note.open(QIODevice::ReadOnly)) {
        const QString noted = QString::fromUtf8(note.read(32));
        if (asideNumber(noted))
            return noted;
        qCWarning(Log::store) << "Ignored the note of a restore cut short, which names no suffix:" << note.fileName();
    }
    // Every number below the one the restore took was taken then, and is still.
    for (int n = 1, free = freeAsideNumber(path); n < free; ++n) {
        const QString suffix = asideSuffix(n);
        if (QFile::exists(path + suffix) && !keptUnder(path, companionSuffixes.mid(1), suffix))
            return suffix;
    }
    return std::nullopt;
}

// A restore cut short between moving the damaged file aside and moving the new store into its
// place left the profile without a file: the new store, whole, takes its place. While the damaged
// file is still there, it is offered for a restore again, which builds the new store anew.
void finishInterruptedRestore(const QString &path)
{
    const QString restored = path + restoredSuffix;
    if (!QFile::exists(restored) || QFile::exists(path))
        return;
    // A log, index or damage note left of the damaged file follows what the restore moved, under the
    // suffix it took, never staying beside the new store; where that suffix is not known, or one of
    // them is taken there, all go under the first suffix free for every file of the set, apart from
    // any kept file.
    const auto taken = asideSuffixOfCutRestore(path);
    QString aside = taken.value_or(freeAsideSuffix(path));
    bool paired = taken && holdsData(path + aside);
    const QStringList companions = companionSuffixes.mid(1);
    if (std::any_of(companions.begin(), companions.end(), [&](const QString &companion) {
            return QFile::exists(path + companion) && QFile::exists(keptName(path, companion, aside, paired));
        })) {
        aside = freeAsideSuffix(path);
        paired = false;
    }
    for (const QString &companion : companions) {
        QFile left(path + companion);
        if (left.exists() && !left.rename(keptName(path, companion, aside, paired)))
            throw AppError(QStringLiteral("store.error.set_aside"), {path + companion, left.errorString()},
                           QStringLiteral("Moving %1 aside failed: %2").arg(path + companion, left.errorString()));
    }
    if (!QFile::rename(restored, path)) {
        qCCritical(Log::store) << "Could not move the restored store" << restored << "into place";
        return;
    }
    syncFolderToDisk(QFileInfo(path).absolutePath());
    QFile::remove(path + restoreAsideSuffix);
    qCWarning(Log::store) << "Finished a restore cut short:" << path;
}

// The store file opened, so a restore left beside it never took its place: the restore was cut short
// before it moved that file aside, or the file opened again once what kept it from opening was gone.
// What the restore made is a copy of a backup that still exists; left lying, it would later be taken
// for this store if the file went missing.
void settleLeftRestore(const QString &path)
{
    QStringList left{path + restoreAsideSuffix};
    for (const QString &made : {path + restoringSuffix, path + restoredSuffix}) {
        for (const QString &companion : companionSuffixes)
            left.append(made + companion);
    }
    for (const QString &name : std::as_const(left)) {
        QFile file(name);
        if (!file.exists())
            continue;
        if (file.remove())
            qCWarning(Log::store) << "Removed a restore that was never finished, as its store opened:"
                                  << file.fileName();
        else
            qCCritical(Log::store) << "Could not remove a restore that was never finished:" << file.fileName()
                                   << file.errorString();
    }
}

// Beside a profile's files, one empty mark per store file of it that a clearing replaced, while that
// file or anything kept beside it is still there: "<PROFILE ID>.store-kept-<FILE ID>". The registry
// no longer names that file, and an end before it was removed leaves it (and what was kept beside
// it, named after it) to be found through the mark.
const QString keptMarkInfix = QStringLiteral(".store-kept-");

QString keptMarkPath(const QString &storesFolder, const QUuid &profileID, const QUuid &fileID)
{
    return storesFolder + QLatin1Char('/') + uuidUpper(profileID) + keptMarkInfix + uuidUpper(fileID);
}

// What a damage, a restore or a failed removal left beside the store file `fileID`, the store
// and its companions aside.
QStringList keptBeside(const QString &storesFolder, const QUuid &fileID)
{
    const QString storeName = uuidUpper(fileID) + QStringLiteral(".store");
    QStringList kept;
    for (const QString &name : QDir(storesFolder).entryList({storeName + QLatin1Char('*')},
                                                            QDir::Files | QDir::Hidden | QDir::System)) {
        if (std::none_of(companionSuffixes.begin(), companionSuffixes.end(),
                         [&](const QString &suffix) { return name == storeName + suffix; }))
            kept.append(storesFolder + QLatin1Char('/') + name);
    }
    return kept;
}

// The store files of a profile other than its own: those clearings replaced (its first, named after
// the profile, and those marked), which an end cut short may have left. Never a file of another of
// the `known` profiles, whatever a mark names.
QList<QUuid> replacedFileIDs(const QString &storesFolder, const StoreProfile &profile, const QList<StoreProfile> &known)
{
    QList<QUuid> fileIDs;
    if (profile.storeFileName() != profile.id)
        fileIDs.append(profile.id);
    const QString markPrefix = uuidUpper(profile.id) + keptMarkInfix;
    for (const QString &name : QDir(storesFolder).entryList({markPrefix + QLatin1Char('*')}, QDir::Files)) {
        const auto fileID = uuidFromText(name.mid(markPrefix.size()));
        const bool another = fileID && std::any_of(known.begin(), known.end(), [&](const StoreProfile &other) {
                                 return other.id != profile.id
                                        && (other.id == *fileID || other.storeFileName() == *fileID);
                             });
        if (fileID && !another && *fileID != profile.storeFileName() && !fileIDs.contains(*fileID))
            fileIDs.append(*fileID);
    }
    return fileIDs;
}

// Every file of a profile in the stores folder: what a damage or a restore kept beside its store, or
// beside a file an earlier clearing replaced, and such a file itself; then the marks, and then the
// store and its companions, so that a failure to remove one leaves the store whole.
QStringList filesOfProfile(const QString &storesFolder, const StoreProfile &profile, const QList<StoreProfile> &known)
{
    const QList<QUuid> replaced = replacedFileIDs(storesFolder, profile, known);
    QStringList files;
    for (const QUuid &fileID : QList<QUuid>{profile.storeFileName()} + replaced) {
        for (const QString &path : keptBeside(storesFolder, fileID)) {
            if (!files.contains(path))
                files.append(path);
        }
    }
    for (const QUuid &fileID : replaced) {
        for (const QString &suffix : companionSuffixes)
            files.append(storeFilePath(storesFolder, fileID) + suffix);
    }
    // The marks go after what they lead to: a removal that fails keeps the way to the rest.
    std::stable_partition(files.begin(), files.end(), [](const QString &path) { return !path.contains(keptMarkInfix); });
    const QString store = storeFilePath(storesFolder, profile.storeFileName());
    for (const QString &suffix : companionSuffixes)
        files.append(store + suffix);
    return files;
}

// A store file a clearing replaced is gone: its mark goes too, unless something stays kept beside it.
void forgetReplacedFileUnlessKept(const QString &storesFolder, const QString &storeFile)
{
    const auto fileID = uuidFromText(QFileInfo(storeFile).completeBaseName());
    if (!fileID || QFile::exists(storeFile) || !keptBeside(storesFolder, *fileID).isEmpty())
        return;
    for (const QString &mark :
         QDir(storesFolder).entryList({QLatin1Char('*') + keptMarkInfix + uuidUpper(*fileID)}, QDir::Files))
        QFile::remove(storesFolder + QLatin1Char('/') + mark);
}

// The profile's settings as the store's table holds them, whatever version wrote it: the columns the
// table has and holds a value in, the rest at the record's defaults. `valueLost` tells whether a
// column the table has held no value, the damage having emptied it. Throws StoreError when the table
// cannot be read.
std::shared_ptr<StoredProfileSettings> settingsHeldIn(StoreContainer &container, const QUuid &profileID,
                                                      bool &valueLost)
{
    valueLost = false;
    const RecordDescriptor &type = StoredProfileSettings::recordDescriptor();
    QSqlQuery query(container.database());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(SqlText::quoted(type.name))))
        throw container.engineError(
            QStringLiteral("Reading the settings' columns failed: %1").arg(query.lastError().text()), query.lastError());
    QSet<QString> held;
    while (query.next())
        held.insert(query.value(1).toString());
    std::vector<const ColumnDescriptor *> read;
    QStringList names;
    for (const ColumnDescriptor &column : type.columns) {
        if (held.contains(column.name) && !column.isRelationship()) {
            read.push_back(&column);
            names << SqlText::quoted(column.name);
        }
    }
    const ColumnDescriptor &id = type.columns.front();
    if (!held.contains(id.name))
        throw StoreError(QStringLiteral("Reading the settings failed: the store holds no settings table"));
    auto record = StoredProfileSettings::init(profileID);
    if (!query.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? LIMIT 1")
                           .arg(names.join(u", "), SqlText::quoted(type.name), SqlText::quoted(id.name))))
        throw container.engineError(QStringLiteral("Reading the settings failed: %1").arg(query.lastError().text()),
                                    query.lastError());
    query.addBindValue(id.read(*record));
    if (!query.exec())
        throw container.engineError(QStringLiteral("Reading the settings failed: %1").arg(query.lastError().text()),
                                    query.lastError());
    if (!query.next()) {
        if (query.lastError().isValid())
            throw container.engineError(
                QStringLiteral("Reading the settings failed: %1").arg(query.lastError().text()), query.lastError());
        return nullptr;
    }
    for (std::size_t i = 0; i < read.size(); ++i) {
        const QVariant value = query.value(int(i));
        // A value the damage emptied is not held: the default stays, as for a column not there, but
        // it is none of the profile's.
        if (value.isNull() && !read[i]->nullable) {
            valueLost = true;
            continue;
        }
        read[i]->write(*record, value);
    }
    return record;
}

// The settings the damaged store file at `path` still holds for `profileID`, read as
// readDamagedStoreFile reads (a copy of the file with its log): on a worker thread where it can.
StoreCoordinator::SettingsLeft readSettingsLeftIn(const StoreSchema &schema, const QString &path, const QUuid &profileID)
{
    // A file gone beside its log is read as one emptied there: the log may hold every page.
    StoreCoordinator::SettingsLeft left;
    left.settings = readDamagedStoreFile(
        schema, path, QStringLiteral("The settings of profile %1").arg(uuidUpper(profileID)),
        [&profileID, &left](StoreContainer &container) { return settingsHeldIn(container, profileID, left.valueLost); },
        std::shared_ptr<StoredProfileSettings>());
    return left;
}

template <typename Result>
QCoro::Task<Result> awaitThen(QCoro::Task<> task, Result result)
{
    co_await std::move(task);
    co_return result;
}

} // namespace

StoreCoordinator::StoreCoordinator(const Options &options, QObject *parent)
    : QObject(parent),
      m_schema(tevraSchemaV3()),
      m_isInMemory(options.inMemory),
      m_backupsHoldRecords(options.backupsHoldRecords),
      m_hasBackups(options.hasBackups),
      m_releaseDelayMs(options.releaseDelayMs)
{
    if (options.inMemory) {
        m_registry.profiles = {
            makeProfile(localizedText(QStringLiteral("profile.demo_name")), SyncProviderKind::local)};
        m_registry.activeID = m_registry.profiles.first().id;
        m_container = makeInMemoryContainer();
        return;
    }
    m_appDataDirectory = options.dataDirectory ? options.dataDirectory : defaultAppDataDirectory();
    if (m_appDataDirectory)
        QDir().mkpath(*m_appDataDirectory);
    const auto stores = storesDirectory();
    if (stores)
        QDir().mkpath(*stores);
    m_registry = loadOrCreateRegistry(m_appDataDirectory, stores);
    // Nothing writes beside the stores yet: a copy or note still unnamed was cut short by a kill.
    for (const StoreProfile &profile : std::as_const(m_registry.profiles)) {
        if (const auto path = storeURL(profile))
            removeUnfinishedCopies(*path);
    }
    auto opened = openContainer(m_registry.activeProfile(), stores);
    adoptContainer(std::move(opened.container));
    m_openError = opened.error;
    if (opened.backupsUnread)
        readBackupsBehindStandIn(m_registry.activeID);
    if (opened.logToKeep)
        keepLogCopiesBehindStandIn();
    for (const StoreProfile &profile : std::as_const(m_registry.profiles))
        retireReplacedFilesOf(profile);
}

StoreCoordinator::StoreCoordinator(std::unique_ptr<StoreContainer> container, QObject *parent)
    : QObject(parent), m_schema(tevraSchemaV3()), m_isInMemory(true), m_container(std::move(container))
{
    m_registry.profiles = {makeProfile(QStringLiteral("Injected"), SyncProviderKind::local)};
    m_registry.activeID = m_registry.profiles.first().id;
}

StoreCoordinator::~StoreCoordinator()
{
    settleKeptCopies();
    // Pending releases happen now: close each retired store before its files go.
    while (!m_retired.empty())
        releaseRetiredContainer(m_retired.front().id);
    if (m_container)
        noteACutLog(*m_container);
}

StoreContext &StoreCoordinator::context() const
{
    return m_container->mainContext();
}

std::optional<QString> StoreCoordinator::defaultAppDataDirectory()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty() || !QDir().mkpath(base))
        return std::nullopt;
    const auto &identifier = BundleInfo::main().identifier;
    const QString folder =
        base + QLatin1Char('/') + (identifier && !identifier->isEmpty() ? *identifier : QStringLiteral("Tevra"));
    QDir().mkpath(folder);
    return folder;
}

std::optional<QString> StoreCoordinator::storesDirectory() const
{
    if (!m_appDataDirectory)
        return std::nullopt;
    return *m_appDataDirectory + QStringLiteral("/Stores");
}

std::optional<QString> StoreCoordinator::storeURL(const StoreProfile &profile) const
{
    const auto stores = storesDirectory();
    if (!stores)
        return std::nullopt;
    return storeFilePath(*stores, profile.storeFileName());
}

StoreProfile StoreCoordinator::makeProfile(const QString &name, SyncProviderKind kind)
{
    return StoreProfile{QUuid::createUuid(), name, kind, AppClock::now(), std::nullopt};
}

StoreCoordinator::Opened StoreCoordinator::openContainer(const StoreProfile &profile,
                                                         const std::optional<QString> &storesFolder,
                                                         bool backupsHoldNone) const
{
    if (!storesFolder)
        return {makeInMemoryContainer(), std::nullopt};
    const QString path = storeFilePath(*storesFolder, profile.storeFileName());
    // A new profile's file is made holding nothing, but a profile whose backups hold records had a
    // file holding them: one gone, emptied or missing a table lost them. Reading them takes a while,
    // so the file is refused until they are read (see readBackupsBehindStandIn).
    bool backupsUnread = false;
    bool logToKeep = false;
    const auto backupsMayHoldRecords = [this, &backupsUnread, backupsHoldNone, id = profile.id] {
        backupsUnread = !backupsHoldNone && m_backupsHoldRecords && m_appDataDirectory
                        && (!m_hasBackups || m_hasBackups(*m_appDataDirectory, id));
        return backupsUnread;
    };
    // Decided here, with the stand-in: every word about the file (the alert, a restore's summary or
    // failure) follows it.
    auto held = StoreContainer::StandInFor::fileHoldingData;
    const auto refuseEmptied = [&backupsMayHoldRecords, &held](bool holdsNoTable) {
        if (!backupsMayHoldRecords())
            return;
        // Read with its log: a table in either holds what is left of the data.
        if (holdsNoTable) {
            held = StoreContainer::StandInFor::fileHoldingNothing;
            throw AppError(QStringLiteral("store.error.emptied"), {},
                           QStringLiteral("The store file holds no table, and the profile has backups"));
        }
        throw AppError(QStringLiteral("store.error.incomplete"), {},
                       QStringLiteral("The store file lacks a table, and the profile has backups"));
    };
    try {
        finishInterruptedRestore(path);
        held = StoreContainer::StandInFor::fileWithDataInItsLogAlone;
        // The container refuses such a file too; here it is told as its own case, its log kept.
        if (StoreContainer::logBesideEmptyFile(path)) {
            logToKeep = true;
            throw AppError(QStringLiteral("store.error.orphaned_log.keeping"), {},
                           QStringLiteral("The store file is empty or missing beside its write-ahead log"));
        }
        held = StoreContainer::StandInFor::fileHoldingData;
        // A file the registry does not name yet is one made now, for a cleared profile.
        const bool fileWasNamed =
            std::any_of(m_registry.profiles.cbegin(), m_registry.profiles.cend(), [&profile](const StoreProfile &known) {
                return known.id == profile.id && known.storeFileName() == profile.storeFileName();
            });
        if (fileWasNamed && !QFileInfo::exists(path) && backupsMayHoldRecords()) {
            held = StoreContainer::StandInFor::fileHoldingNothing;
            throw AppError(QStringLiteral("store.error.missing"), {},
                           QStringLiteral("The store file is missing, and the profile has backups"));
        }
        auto container = std::make_unique<StoreContainer>(m_schema, path, StoreContainer::Access::readWrite,
                                                          refuseEmptied);
        settleLeftRestore(path);
        return {std::move(container), std::nullopt};
    } catch (const AppError &error) {
        qCCritical(Log::store).noquote() << QStringLiteral("Store failed to open for profile %1: %2")
                                                .arg(uuidUpper(profile.id), error.logDescription());
        return {makeStandInContainer(held), openFailureInUserWords(error), backupsUnread, logToKeep};
    }
}

void StoreCoordinator::readBackupsBehindStandIn(const QUuid &profileID)
{
    const quint64 generation = m_containerGeneration;
    auto *reading = new QFutureWatcher<bool>(this);
    connect(reading, &QFutureWatcherBase::finished, this, [this, reading, generation, profileID] {
        reading->deleteLater();
        bool holdRecords = true;
        try {
            holdRecords = reading->result();
        } catch (...) {
            // Not read is not empty: the file stays refused, offered for a restore.
            qCCritical(Log::store) << "Reading the backups of profile" << uuidUpper(profileID) << "failed";
        }
        if (holdRecords || generation != m_containerGeneration)
            return;
        qCWarning(Log::store) << "The backups of profile" << uuidUpper(profileID)
                              << "hold no records: its store file is a new profile's";
        m_emptiedStoreIsNew = generation;
        emit emptiedStoreIsNew();
    });
    reading->setFuture(QtConcurrent::run([read = m_backupsHoldRecords, folder = *m_appDataDirectory, profileID] {
        return read(folder, profileID);
    }));
}

void StoreCoordinator::keepLogCopiesBehindStandIn()
{
    const auto path = storeURL(m_registry.activeProfile());
    if (!path)
        return;
    const quint64 generation = m_containerGeneration;
    auto *keeping = new QFutureWatcher<LogCopies>(this);
    connect(keeping, &QFutureWatcherBase::finished, this, [this, keeping, generation] {
        keeping->deleteLater();
        settleKeptCopies(generation);
    });
    m_keptCopies = KeptCopies{QtConcurrent::run(keepCopiesOfOrphanedLog, *path), generation};
    keeping->setFuture(m_keptCopies->copies);
}

void StoreCoordinator::settleKeptCopies(std::optional<quint64> generation)
{
    if (!generation && m_settingsLeftRead)
        m_settingsLeftRead->read.waitForFinished();
    if (!m_keptCopies || (generation && m_keptCopies->generation != *generation))
        return;
    const KeptCopies keeping = *std::exchange(m_keptCopies, std::nullopt);
    LogCopies copies;
    try {
        copies = keeping.copies.result();
    } catch (...) {
        qCCritical(Log::store) << "Keeping copies of an orphaned write-ahead log failed";
        copies.whyLogNotKept = localizedText(QStringLiteral("store.error.log_copy.failed"));
    }
    // Told of the stand-in they were kept behind only.
    if (keeping.generation != m_containerGeneration || !m_openError)
        return;
    m_openError = copies.whyLogNotKept
                      ? localizedText(QStringLiteral("store.error.orphaned_log.not_kept"), {*copies.whyLogNotKept})
                      : localizedText(QStringLiteral("store.error.orphaned_log"), {copies.kept.join(QStringLiteral(", "))});
    // Told once the call that settled them is done, while that stand-in is still open.
    QMetaObject::invokeMethod(
        this,
        [this, generation = keeping.generation] {
            if (generation == m_containerGeneration)
                emit damagedFilesKept();
        },
        Qt::QueuedConnection);
}

QCoro::Task<> StoreCoordinator::awaitKeptCopies()
{
    const QPointer<StoreCoordinator> self(this);
    while (self && self->m_keptCopies) {
        const KeptCopies keeping = *self->m_keptCopies;
        co_await QFuture<LogCopies>(keeping.copies);
        if (self)
            self->settleKeptCopies(keeping.generation);
    }
    while (self && self->m_settingsLeftRead && !self->m_settingsLeftRead->read.isFinished())
        co_await QFuture<SettingsLeft>(self->m_settingsLeftRead->read);
}

bool StoreCoordinator::leaveKeptCopies()
{
    if (!std::exchange(m_keptCopies, std::nullopt))
        return false;
    qCCritical(Log::store) << "Quitting while copies of a damaged store's log are still being made; they are left";
    if (const auto path = storeURL(m_registry.activeProfile()))
        removeUnfinishedCopies(*path);
    return true;
}

bool StoreCoordinator::openEmptiedStoreAsNew()
{
    if (m_emptiedStoreIsNew != m_containerGeneration)
        return false;
    auto opened = openContainer(m_registry.activeProfile(), storesDirectory(), true);
    if (!opened.error)
        carryStandInSettings(opened.container->mainContext());
    installContainer(std::move(opened.container), opened.error, std::nullopt);
    return true;
}

bool StoreCoordinator::carryStandInSettings(StoreContext &context)
{
    const auto settings = m_container->mainContext().fetch<StoredProfileSettings>(
        FetchDescriptor(field("id") == m_registry.activeID, {}, 1));
    if (settings.empty()
        || context.fetchCount<StoredProfileSettings>(FetchDescriptor(field("id") == m_registry.activeID)) > 0)
        return false;
    context.insert(settings.front()->copy());
    context.save();
    return true;
}

std::unique_ptr<StoreContainer> StoreCoordinator::makeStandInContainer(StoreContainer::StandInFor file) const
{
    auto standIn = makeInMemoryContainer();
    standIn->markAsStandIn(file);
    return standIn;
}

std::unique_ptr<StoreContainer> StoreCoordinator::makeInMemoryContainer() const
{
    try {
        return std::make_unique<StoreContainer>(m_schema, StoreContainer::inMemoryPath());
    } catch (const AppError &error) {
        qFatal("Failed to create any store container: %s", qPrintable(error.logDescription()));
    }
}

void StoreCoordinator::installContainer(std::unique_ptr<StoreContainer> container,
                                        const std::optional<QString> &openError,
                                        const std::optional<QString> &storeURLToDelete)
{
    const QUuid retiredID = QUuid::createUuid();
    m_retired.push_back({retiredID, std::move(m_container), storeURLToDelete});
    adoptContainer(std::move(container));
    m_openError = openError;
    QTimer::singleShot(m_releaseDelayMs, this, [this, retiredID] { releaseRetiredContainer(retiredID); });
    emit containerInstalled();
}

void StoreCoordinator::adoptContainer(std::unique_ptr<StoreContainer> container)
{
    m_container = std::move(container);
    ++m_containerGeneration;
    StoreContainer *adopted = m_container.get();
    m_container->setOnDamage([this, adopted] {
        if (m_container.get() == adopted)
            emit storeDamaged();
    });
    // The first view reads only a few of the file's pages: the rest are checked beside it.
    if (!m_container->isStandIn())
        m_container->checkPagesInBackground();
}

bool StoreCoordinator::hasUnsettledDamage() const
{
    // Asked before acting on the store as a whole: the check of every page answers first.
    m_container->awaitPageCheck();
    return hasDamageFoundSoFar();
}

bool StoreCoordinator::hasDamageFoundSoFar() const
{
    return m_container->damage().has_value();
}

bool StoreCoordinator::standInForDamagedStore()
{
    const auto damage = m_container->damage();
    if (!damage)
        return false;
    // From here on the same as a file that did not open: the user is offered a restore, and
    // nothing (backups, sync) takes the stand-in for the profile's data.
    qCCritical(Log::store).noquote()
        << QStringLiteral("Store failed to open for profile %1: %2").arg(uuidUpper(m_registry.activeID), *damage);
    installContainer(makeStandInContainer(StoreContainer::StandInFor::fileHoldingData), localizedText(QStringLiteral("store.error.damaged")), std::nullopt);
    return true;
}

std::shared_ptr<StoredProfileSettings> StoreCoordinator::settingsLeftInFile(bool *valueLost) const
{
    SettingsLeft left;
    if (m_settingsLeftRead && m_settingsLeftRead->generation == m_containerGeneration) {
        left = m_settingsLeftRead->read.result();
    } else if (m_container->isStandIn()) {
        if (const auto path = storeURL(m_registry.activeProfile()))
            left = readSettingsLeftIn(m_schema, *path, m_registry.activeID);
    }
    if (valueLost)
        *valueLost = left.settings && left.valueLost;
    return left.settings;
}

QCoro::Task<> StoreCoordinator::awaitSettingsLeftInFile()
{
    if (m_settingsLeftRead && !m_settingsLeftRead->read.isFinished())
        co_await QFuture<SettingsLeft>(m_settingsLeftRead->read);
}

void StoreCoordinator::readSettingsLeftBehindStandIn()
{
    const auto path = storeURL(m_registry.activeProfile());
    if (!path || !m_container->isStandIn())
        return;
    m_settingsLeftRead = SettingsRead{QtConcurrent::run(readSettingsLeftIn, m_schema, *path, m_registry.activeID),
                                  m_containerGeneration};
}

std::optional<StoreContainer::StandInFor> StoreCoordinator::standInFor() const
{
    return m_container->standInFor();
}

void StoreCoordinator::releaseRetiredContainersOf(const QString &path)
{
    QList<QUuid> ids;
    for (const auto &retired : m_retired) {
        if (retired.container && retired.container->path() == path)
            ids.append(retired.id);
    }
    for (const QUuid &id : ids)
        releaseRetiredContainer(id);
}

void StoreCoordinator::releaseRetiredContainer(const QUuid &id)
{
    std::vector<std::optional<QString>> filesToDelete;
    for (auto it = m_retired.begin(); it != m_retired.end();) {
        if (it->id == id) {
            if (it->container)
                noteACutLog(*it->container);
            filesToDelete.push_back(it->storeURLToDelete);
            it = m_retired.erase(it); // closes the store's connection
        } else {
            ++it;
        }
    }
    for (const auto &url : filesToDelete) {
        removeStoreFiles(url);
        if (const auto stores = storesDirectory(); stores && url)
            forgetReplacedFileUnlessKept(*stores, *url);
    }
}

void StoreCoordinator::retireReplacedFilesOf(const StoreProfile &profile)
{
    const auto stores = storesDirectory();
    if (!stores)
        return;
    for (const QUuid &fileID : replacedFileIDs(*stores, profile, m_registry.profiles)) {
        const QString path = storeFilePath(*stores, fileID);
        if (std::none_of(companionSuffixes.begin(), companionSuffixes.end(),
                         [&path](const QString &suffix) { return QFile::exists(path + suffix); }))
            continue;
        qCWarning(Log::store) << "Removing a store file a clearing replaced, left by an end cut short:" << path;
        const QUuid retiredID = QUuid::createUuid();
        m_retired.push_back({retiredID, nullptr, path});
        QTimer::singleShot(m_releaseDelayMs, this, [this, retiredID] { releaseRetiredContainer(retiredID); });
    }
}

void StoreCoordinator::removeStoreFiles(const std::optional<QString> &storeURL)
{
    if (!storeURL)
        return;
    for (const QString &suffix : companionSuffixes)
        QFile::remove(*storeURL + suffix);
}

void StoreCoordinator::moveLegacyStoreFiles(const QString &from, const QString &to)
{
    // The companions hold the newest pages of the main file: move them only with it.
    if (!QFile::rename(from, to)) {
        qCWarning(Log::store) << "Could not move the older store file into the first profile";
        return;
    }
    for (const QString &suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (QFile::exists(from + suffix) && !QFile::rename(from + suffix, to + suffix)) {
            qCWarning(Log::store) << "Could not move the older store's" << suffix << "file";
            return;
        }
    }
}

StoreRegistry StoreCoordinator::loadOrCreateRegistry(const std::optional<QString> &dataFolder,
                                                     const std::optional<QString> &storesFolder)
{
    auto loaded = StoreRegistry::loadStored();
    m_registryWasDamaged = loaded.damaged;
    if (loaded.registry && !loaded.damaged)
        return *loaded.registry;

    // Missing or damaged: profiles that could not be read still have their store files, so make
    // them reachable again rather than starting over beside them.
    StoreRegistry recovered = loaded.registry.value_or(StoreRegistry{});
    if (storesFolder) {
        const auto found = recoverProfilesFromStoreFiles(*storesFolder, recovered.profiles);
        if (recovered.profiles.isEmpty())
            recovered.activeID = found.newest;
        recovered.profiles += found.profiles;
    }
    if (!recovered.profiles.isEmpty()) {
        recovered.write();
        return recovered;
    }

    // A first launch. Whether an older server connection is taken over needs the keychain, so
    // takeOverLegacyConnection decides it once the first window shows.
    const StoreProfile profile =
        makeProfile(localizedText(QStringLiteral("profile.personal_name")), SyncProviderKind::local);
    m_firstLaunch = FirstLaunch{profile.id, dataFolder && storesFolder};
    if (dataFolder && storesFolder) {
        const QString legacy = *dataFolder + QStringLiteral("/default.store");
        if (QFile::exists(legacy))
            moveLegacyStoreFiles(legacy, storeFilePath(*storesFolder, profile.storeFileName()));
    }
    const StoreRegistry registry{{profile}, profile.id};
    registry.write();
    return registry;
}

StoreCoordinator::RecoveredProfiles StoreCoordinator::recoverProfilesFromStoreFiles(const QString &storesFolder,
                                                                                    const QList<StoreProfile> &known)
{
    QSet<QUuid> used;
    for (const auto &profile : known)
        used.insert(profile.storeFileName());
    RecoveredProfiles recovered;
    QDateTime newest;
    const QFileInfoList files = QDir(storesFolder).entryInfoList({QStringLiteral("*.store")}, QDir::Files, QDir::Name);
    for (const QFileInfo &file : files) {
        const auto id = uuidFromText(file.completeBaseName());
        if (!id || used.contains(*id))
            continue;
        const QDateTime created = file.birthTime().isValid() ? file.birthTime() : file.lastModified();
        recovered.profiles.append(StoreProfile{
            *id,
            localizedText(QStringLiteral("profile.recovered_name"), {QString::number(recovered.profiles.size() + 1)}),
            SyncProviderKind::local, created.toUTC(), std::nullopt});
        if (const QDateTime changed = lastChanged(file); !newest.isValid() || changed > newest) {
            newest = changed;
            recovered.newest = *id;
        }
        qCWarning(Log::store) << "Recovered a profile for the store file" << file.fileName();
    }
    return recovered;
}

QStringList StoreCoordinator::replaceDamagedStore(const std::function<void(StoreContext &)> &fill,
                                                  bool *settingsCarried, std::optional<QString> *logNotWrittenOut)
{
    settleKeptCopies();
    const auto path = storeURL(m_registry.activeProfile());
    if (!m_openError || !path)
        throw AppError::internal(QStringLiteral("The open store stands in for no damaged file"));
    // A damaged store put aside a moment ago may still be open: it goes before its files move.
    releaseRetiredContainersOf(*path);
    // The new store is made whole beside the damaged one and takes its place only once its file
    // stands alone on disk: a restore cut short before leaves the damaged file where it was, to be
    // found and offered again, never an empty store in its place; one cut short after is finished by
    // the next open.
    const QString building = *path + restoringSuffix;
    const QString restored = *path + restoredSuffix;
    const QString folder = QFileInfo(*path).absolutePath();
    const QString asideNote = *path + restoreAsideSuffix;
    const auto removeNewStore = [&] {
        removeStoreFiles(building);
        removeStoreFiles(restored);
        QFile::remove(asideNote);
    };
    removeNewStore();
    const QString suffix = freeAsideSuffix(*path);
    try {
        {
            StoreContainer fresh(m_schema, building);
            StoreContext &context = fresh.mainContext();
            fill(context);
            // A backup holds no settings, nor the edits sync replaced and kept for Recover Entries.
            const bool carried = carryStandInSettings(context);
            if (settingsCarried)
                *settingsCarried = carried;
            carryKeptEditsFromDamagedFile(m_schema, *path, context);
            fresh.makeFileStandAlone();
        }
        // A launch finishing the moves puts what is left of the damaged files with those moved, and
        // only there: the suffix is on disk before the first move.
        writeFileDurably(asideNote, suffix.toUtf8());
        QFile built(building);
        if (!built.rename(restored))
            throw AppError::internal(
                QStringLiteral("Moving the new store to %1 failed: %2").arg(restored, built.errorString()));
        // A rename is on the disk only once its folder is: the new store stands whole under its name
        // before the damaged file moves aside.
        syncFolderToDisk(folder);
    } catch (...) {
        removeNewStore();
        throw;
    }
    std::unique_ptr<StoreContainer> fresh;
    QStringList kept;
    {
        DamagedFilesAside aside(*path, suffix);
        QFile built(restored);
        if (!built.rename(*path)) {
            const QString reason = built.errorString();
            removeNewStore();
            throw AppError::internal(QStringLiteral("Moving the new store to %1 failed: %2").arg(*path, reason));
        }
        try {
            // The moves are on the disk before the restore says it is done.
            syncFolderToDisk(folder);
            fresh = std::make_unique<StoreContainer>(m_schema, *path);
        } catch (...) {
            QFile::rename(*path, restored);
            removeNewStore();
            throw;
        }
        aside.keep();
        kept = aside.kept();
        QFile::remove(asideNote);
    }
    // A log kept apart from an empty or missing file cannot be read there: what it holds is kept
    // beside it as a store of its own, named before it.
    const auto log = std::find_if(kept.begin(), kept.end(), [&path](const QString &file) {
        return file.startsWith(*path + QStringLiteral("-wal."));
    });
    if (log != kept.end()) {
        const LogWrittenOut outcome = writeLogAsStore(m_schema, *log, storeWrittenOutOf(*log));
        if (outcome.written)
            kept.insert(log, storeWrittenOutOf(*log));
        if (logNotWrittenOut)
            *logNotWrittenOut = outcome.whyNot;
    }
    qCWarning(Log::store).noquote() << QStringLiteral("Replaced the damaged store of profile %1; kept: %2")
                                           .arg(uuidUpper(m_registry.activeID), kept.join(QStringLiteral(", ")));
    installContainer(std::move(fresh), std::nullopt, std::nullopt);
    return kept;
}

bool StoreCoordinator::writeRegistry()
{
    if (m_registry.write())
        return true;
    emit registryWriteFailed();
    return false;
}

QCoro::Task<> StoreCoordinator::completeStartUp()
{
    return loadCredentials(m_registry.activeID);
}

QCoro::Task<bool> StoreCoordinator::takeOverLegacyConnection()
{
    const auto firstLaunch = std::exchange(m_firstLaunch, std::nullopt);
    // The keychain is asked only for settings that name an older connection: a new user's first
    // start never waits on it, nor brings up a prompt to unlock it.
    if (!firstLaunch || !SyncConfig::hasLegacySettings())
        co_return false;
    const QPointer<StoreCoordinator> self(this);
    const QUuid id = firstLaunch->profileID;
    // The user may have connected the profile, or removed it, while the keychain answered.
    const auto stillLocal = [&self, id] {
        const StoreProfile *profile = self ? self->m_registry.profile(id) : nullptr;
        return profile && profile->kind == SyncProviderKind::local;
    };
    const bool connected = co_await SyncConfig::hasLegacyServerConnection();
    if (!stillLocal())
        co_return false;
    if (firstLaunch->migratesLegacyKeys)
        co_await SyncConfig::migrateLegacyKeys(id);
    if (!connected || !stillLocal())
        co_return false;
    setProfileKind(SyncProviderKind::tevraServer, id);
    if (m_registry.activeID == id)
        co_await loadCredentials(id);
    co_return self != nullptr;
}

QCoro::Task<> StoreCoordinator::loadCredentials(QUuid profileID)
{
    // Only a remote provider reads tokens, and a connection made later writes them through the same
    // cache; a local profile keeps the keychain (and its D-Bus round trips) out of the start.
    const auto profile = m_registry.profile(profileID);
    if (!profile || profile->kind == SyncProviderKind::local)
        return awaitAll({});
    return credentialStore().load({{SyncConfig::keychainService(), SyncConfig{profileID}.tokenAccount()},
                                   {HarvestConfig::keychainService(), HarvestConfig{profileID}.tokenAccount()}});
}

QCoro::Task<> StoreCoordinator::clearProfileConnections(QUuid id)
{
    // Both deletions start before the first wait, so the settings are gone when the call returns.
    auto serverToken = SyncConfig{id}.clearServerSyncKeys();
    auto harvestToken = HarvestConfig{id}.setToken(std::nullopt);
    HarvestConfig{id}.clear();
    // The store it was owed to goes with them.
    if (!HarvestConfig{id}.setImportFlushOwed(false))
        qCWarning(Log::store) << "The owed flush of profile" << uuidUpper(id) << "could not be unmarked";
    co_await std::move(serverToken);
    co_await std::move(harvestToken);
}

QCoro::Task<> StoreCoordinator::switchToProfile(const QUuid &id)
{
    if (id == m_registry.activeID || !m_registry.profile(id))
        return awaitAll({});
    settleKeptCopies();
    auto opened = openContainer(*m_registry.profile(id), storesDirectory());
    installContainer(std::move(opened.container), opened.error, std::nullopt);
    m_registry.activeID = id;
    if (opened.backupsUnread)
        readBackupsBehindStandIn(id);
    if (opened.logToKeep)
        keepLogCopiesBehindStandIn();
    if (opened.error)
        readSettingsLeftBehindStandIn();
    writeRegistry();
    return loadCredentials(id);
}

void StoreCoordinator::renameProfile(const QUuid &id, const QString &name)
{
    if (name.isEmpty())
        return;
    if (StoreProfile *profile = m_registry.profile(id)) {
        profile->name = name;
        writeRegistry();
    }
}

void StoreCoordinator::setProfileKind(SyncProviderKind kind, const QUuid &id)
{
    if (StoreProfile *profile = m_registry.profile(id)) {
        profile->kind = kind;
        writeRegistry();
    }
}

QCoro::Task<> StoreCoordinator::deleteProfile(const QUuid &id)
{
    if (id == m_registry.activeID || m_registry.profiles.size() < 2 || !m_registry.profile(id))
        return awaitAll({});
    settleKeptCopies();
    if (const auto stores = storesDirectory()) {
        for (const QString &path : filesOfProfile(*stores, *m_registry.profile(id), m_registry.profiles)) {
            QFile file(path);
            if (file.exists() && !file.remove())
                throw AppError(QStringLiteral("profiles.error.delete_failed"), {file.fileName(), file.errorString()},
                               QStringLiteral("Removing %1 failed: %2").arg(file.fileName(), file.errorString()));
        }
    }
    auto credentials = clearProfileConnections(id);
    m_registry.profiles.removeIf([&id](const StoreProfile &profile) { return profile.id == id; });
    writeRegistry();
    return credentials;
}

QCoro::Task<StoreCoordinator::ProfileReset> StoreCoordinator::resetActiveProfile()
{
    if (!m_registry.profile(m_registry.activeID))
        return awaitThen(awaitAll({}), ProfileReset{});
    settleKeptCopies();
    const auto oldStore = storeURL(*m_registry.profile(m_registry.activeID));
    StoreProfile fresh = m_registry.activeProfile();
    fresh.storeFileID = QUuid::createUuid();
    auto opened = openContainer(fresh, storesDirectory());
    if (!opened.error) {
        // The profile's data is replaced by none: the new file says so without its log.
        try {
            opened.container->makeFileStandAlone();
        } catch (const AppError &error) {
            qCCritical(Log::store).noquote() << QStringLiteral("Clearing profile %1 failed: %2")
                                                    .arg(uuidUpper(m_registry.activeID), error.logDescription());
            opened.error = error.localizedDescription();
        }
    }
    if (opened.error) {
        opened.container.reset();
        removeStoreFiles(storeURL(fresh));
        return awaitThen(awaitAll({}), ProfileReset{.refusal = opened.error});
    }
    // A file that failed to open may still hold what no backup does: it is kept aside, as a restore
    // keeps it, never deleted with the profile's data.
    std::optional<QString> toDelete = oldStore;
    const QUuid oldFileID = m_registry.activeProfile().storeFileName();
    // The old file goes a little later: marked first, so an end before then leaves it the profile's.
    if (const auto stores = storesDirectory(); stores && oldFileID != m_registry.activeID) {
        QFile mark(keptMarkPath(*stores, m_registry.activeID, oldFileID));
        if (!mark.open(QIODevice::WriteOnly))
            qCCritical(Log::store) << "Could not mark the replaced store file" << uuidUpper(oldFileID)
                                   << "as its profile's:" << mark.errorString();
    }
    if (m_openError && oldStore) {
        try {
            releaseRetiredContainersOf(*oldStore);
            DamagedFilesAside aside(*oldStore, freeAsideSuffix(*oldStore));
            aside.keep();
            qCWarning(Log::store).noquote()
                << QStringLiteral("Cleared the profile %1; its damaged store is kept: %2")
                       .arg(uuidUpper(m_registry.activeID), aside.kept().join(QStringLiteral(", ")));
        } catch (const AppError &error) {
            qCCritical(Log::store).noquote() << QStringLiteral("Clearing refused: %1").arg(error.logDescription());
            opened.container.reset();
            removeStoreFiles(storeURL(fresh));
            return awaitThen(awaitAll({}), ProfileReset{.refusal = error.localizedDescription()});
        }
        toDelete.reset();
    }
    auto credentials = clearProfileConnections(m_registry.activeID);
    *m_registry.profile(m_registry.activeID) = fresh;
    writeRegistry();
    installContainer(std::move(opened.container), std::nullopt, toDelete);
    return awaitThen(std::move(credentials), ProfileReset{.done = true});
}

QCoro::Task<> StoreCoordinator::eraseAllProfiles()
{
    settleKeptCopies();
    // Close every connection before its files go: an open connection keeps writing its WAL and
    // would leave files (or a half store) behind. An empty in-memory store takes the active one's place.
    m_retired.push_back({QUuid::createUuid(), std::move(m_container), std::nullopt});
    m_container = makeInMemoryContainer();
    ++m_containerGeneration;
    while (!m_retired.empty())
        releaseRetiredContainer(m_retired.front().id);
    std::vector<QCoro::Task<>> credentials;
    for (const auto &profile : std::as_const(m_registry.profiles)) {
        removeStoreFiles(storeURL(profile));
        credentials.push_back(clearProfileConnections(profile.id));
    }
    if (const auto stores = storesDirectory())
        QDir(*stores).removeRecursively();
    // Every other per-profile key (reminders, device ids) ends in "." and the profile's id.
    for (Defaults *defaults : {&appDefaults(), &standardDefaults()}) {
        for (const auto &profile : std::as_const(m_registry.profiles)) {
            const QString suffix = QLatin1Char('.') + uuidUpper(profile.id);
            for (const QString &key : defaults->keys()) {
                if (key.endsWith(suffix))
                    defaults->remove(key);
            }
        }
    }
    appDefaults().remove(QLatin1String(StoreRegistry::defaultsKey));
    appDefaults().remove(QLatin1String(StoreRegistry::damagedCopyKey));
    return awaitAll(std::move(credentials));
}
