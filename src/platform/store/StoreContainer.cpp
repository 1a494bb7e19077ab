#include "StoreContainer.h"

#include "RecordDescriptor.h"
#include "SqlText.h"
#include "StoreContext.h"
#include "StoreDamageNote.h"
#include "StoreError.h"
#include "StoreFileCheck.h"
#include "StorePageCheck.h"
#include "WriteAheadLogScan.h"
#include "platform/AppError.h"

#include <QAtomicInteger>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sqlite3.h>
#include <unistd.h>
#include <utility>

using SqlText::quoted;

namespace {

QString literal(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString) {
        QString text = value.toString();
        text.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + text + QLatin1Char('\'');
    }
    return value.toString();
}

QString connectionName()
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("tickwell-store-%1").arg(counter.fetchAndAddRelaxed(1));
}

// The engine's own threshold for checkpointing the write-ahead log after a commit.
constexpr int autoCheckpointFrames = 1000;
// The write-ahead log's layout: a header, then per frame a header and one page.
constexpr qint64 logHeaderSize = 32;
constexpr qint64 logFrameHeaderSize = 24;

// Flushes a file or a folder (the entry of a file just made in it) to the disk.
void syncToDisk(const QString &path, bool folder)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
    const bool synced = descriptor >= 0 && ::fsync(descriptor) == 0;
    const int error = errno;
    if (descriptor >= 0)
        ::close(descriptor);
    if (!synced)
        throw StoreError::flushFailure(
            QStringLiteral("Syncing %1 to the disk failed: %2").arg(path, QString::fromLocal8Bit(std::strerror(error))),
            error);
}

// The engine makes a log and its index with the file's permissions, and one read-only while the
// file was refuses every write once the file is writable again: the engine would open the store
// read-only again. Given the file's permissions, as the engine would make them now.
void matchCompanionsToFile(const QString &path)
{
    if (!QFileInfo(path).isWritable())
        return;
    for (const QString &suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        const QFileInfo companion(path + suffix);
        if (companion.exists() && !companion.isWritable())
            QFile::setPermissions(companion.filePath(), QFile::permissions(path));
    }
}

} // namespace

StoreContainer::StoreContainer(const StoreSchema &schema, const QString &path, Access access,
                               const std::function<void(bool holdsNoTable)> &onFileLackingSchema)
    : m_schema(schema), m_path(path.isEmpty() ? inMemoryPath() : path), m_connectionName(connectionName())
{
    m_salvaging = access == Access::salvage || access == Access::salvageCopy;
    const bool readExisting = access == Access::readExisting || m_salvaging;
    const bool existed = !isInMemory() && QFileInfo::exists(m_path);
    m_database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    if (access == Access::salvageCopy) {
        m_database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        m_database.setDatabaseName(m_path);
    } else if (m_salvaging) {
        // Immutable: the engine neither reads nor makes a log or its index, and locks nothing.
        m_database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY"));
        m_database.setDatabaseName(QUrl::fromLocalFile(m_path).toString(QUrl::FullyEncoded)
                                   + QStringLiteral("?immutable=1"));
    } else if (readExisting) {
        // Read-write without creating, and writes refused: a read-only connection would leave its
        // -wal and -shm files behind, where this one removes them when it closes.
        m_database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        m_database.setDatabaseName(QUrl::fromLocalFile(m_path).toString(QUrl::FullyEncoded)
                                   + QStringLiteral("?mode=rw"));
    } else {
        m_database.setDatabaseName(m_path);
    }
    try {
        if (!isInMemory() && access != Access::salvage && access != Access::salvageCopy && logBesideEmptyFile(m_path))
            throw StoreError(QStringLiteral("Opening the store failed: the file is empty or missing beside its "
                                            "write-ahead log, which alone holds its data"));
        // A note beside no file is of a file gone: the one made now is not damaged.
        if (!existed && !readExisting && !isInMemory())
            QFile::remove(m_path + StoreDamageNote::suffix());
        if (m_salvaging && !existed)
            throw StoreError(QStringLiteral("Reading the store failed: there is no file"));
        if (const auto noted = existed && !m_salvaging ? StoreDamageNote::read(m_path) : std::nullopt)
            throw StoreError(QStringLiteral("Opening the store failed: it was found damaged while open: %1").arg(*noted),
                             SQLITE_CORRUPT);
        if (existed && !m_salvaging) {
            const WriteAheadLogScan log(m_path);
            if (const auto found = StoreFileCheck::damage(m_path, log))
                throw StoreError(QStringLiteral("Opening the store failed: %1").arg(*found), SQLITE_CORRUPT);
            // The commits a killed launch left in the log are this connection's to keep whole as
            // much as its own: a cut into them is one too, also before this connection commits. A
            // reading connection writes nothing of the log, and leaves it to the one that writes.
            if (!readExisting) {
                m_logFrames = int(log.committedFrames());
                m_logRound = log.round();
                // Commits an earlier run left in the log (a close held up by another reader, a kill)
                // are owed to the file as this run's own: written in after the next save or at the
                // close, not at the open, where a cut into them is still to be caught.
                m_standAloneOwed = m_logFrames > 0;
            }
        }
        if (existed && !readExisting)
            matchCompanionsToFile(m_path);
        if (!m_database.open())
            throw engineError(QStringLiteral("Opening the store failed: %1").arg(m_database.lastError().text()), m_database.lastError());
        adoptHandle();
        if (readExisting) {
            // Closing would write a log left beside (by a kill, or on a file found damaged) into the
            // file and delete it: both stay as they were found, read and not written.
            if (existed && !m_salvaging && QFileInfo(m_path + QStringLiteral("-wal")).size() > 0)
                sqlite3_db_config(m_sqlite, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            exec(QStringLiteral("PRAGMA query_only=ON"));
            // Salvage reads what a damaged file still holds, whatever version its header names.
            if (!m_salvaging)
                checkedSchemaVersion();
        } else {
            if (existed && onFileLackingSchema) {
                if (const auto holdsNoTable = lacksSchemaTable())
                    onFileLackingSchema(*holdsNoTable);
            }
            configure();
            createSchema();
        }
    } catch (...) {
        // A store that did not open stays as it was found: its log is not written into it.
        if (m_sqlite)
            sqlite3_db_config(m_sqlite, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        m_database.close();
        m_database = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw;
    }
    m_mainContext.reset(new StoreContext(*this, readExisting));
}

StoreContainer::~StoreContainer()
{
    // Nobody is told any more: what is found from here on is noted for the next open.
    m_onDamage = {};
    // Its connection closes first: this one's close writes the log into the file and removes it.
    // Damage it found before its answer was told is noted all the same: file and log stay as found.
    if (m_pageCheck) {
        if (const auto found = m_pageCheck->stop())
            noteDamage(*found);
        m_pageCheck.reset();
    }
    // A log cut since the last commit is found only now: noted like damage found earlier.
    noteIfLogWasCut();
    // The close's own checkpoint gives up silently when another program reads the file: what it
    // leaves in the log is owed again by the next open.
    finishOwedStandAlone();
    m_mainContext.reset();
    m_statements.clear();
    // Finalized before the connection closes, which refuses while statements are open.
    m_readStatements.clear();
    m_database.close();
    m_database = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

void StoreContainer::adoptHandle()
{
    const QVariant handle = m_database.driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0 || !(m_sqlite = *static_cast<sqlite3 *const *>(handle.constData())))
        throw StoreError(QStringLiteral("Opening the store failed: the SQLite driver gives no connection handle"));
}

void StoreContainer::reopenIfWritableAgain()
{
    // The engine opens a file it may not write read-only, and keeps it so for the connection's life.
    if (isInMemory() || !m_sqlite || sqlite3_db_readonly(m_sqlite, "main") != 1 || !QFileInfo(m_path).isWritable())
        return;
    matchCompanionsToFile(m_path);
    // The statements belong to the connection that closes.
    m_statements.clear();
    m_readStatements.clear();
    m_database.close();
    m_sqlite = nullptr;
    if (!m_database.open())
        throw engineError(QStringLiteral("Opening the store failed: %1").arg(m_database.lastError().text()), m_database.lastError());
    adoptHandle();
    configure();
}

bool StoreContainer::logBesideEmptyFile(const QString &path)
{
    const QFileInfo file(path);
    if (file.exists() && file.size() > 0)
        return false;
    // A log holding no commit (its header alone, a first frame cut short) holds no data either; one
    // the engine would not read whole may, and is kept as if it did.
    const WriteAheadLogScan log(path);
    return log.committedFrames() > 0 || log.damage().has_value();
}

void StoreContainer::checkPagesInBackground()
{
    if (isInMemory() || m_salvaging || m_pageCheck)
        return;
    m_pageCheck = std::make_unique<StorePageCheck>(m_path, [this](const QString &why) { noteDamage(why); });
}

void StoreContainer::awaitPageCheck()
{
    if (!m_pageCheck)
        return;
    if (const auto found = m_pageCheck->wait())
        noteDamage(*found);
}

std::unique_ptr<StoreContext> StoreContainer::makeReadOnlyContext()
{
    return std::unique_ptr<StoreContext>(new StoreContext(*this, true));
}

StatementUse StoreContainer::prepared(const QString &sql)
{
    return prepared(sql, &StoreContainer::engineError);
}

StatementUse StoreContainer::preparedForSave(const QString &sql)
{
    return prepared(sql, &StoreContainer::writeError);
}

StatementUse StoreContainer::prepared(const QString &sql, FailureOf failure)
{
    auto found = m_statements.find(sql);
    if (found != m_statements.end())
        return StatementUse(*found);
    // Fetches with long id lists make many distinct statements; keep the cache bounded.
    if (m_statements.size() > 256)
        m_statements.clear();
    auto query = std::make_shared<QSqlQuery>(m_database);
    query->setForwardOnly(true);
    if (!query->prepare(sql))
        throw std::invoke(failure, this,
                          QStringLiteral("Preparing a statement failed: %1").arg(query->lastError().text()),
                          query->lastError());
    m_statements.insert(sql, query);
    return StatementUse(query);
}

RowReader StoreContainer::readRows(const QString &sql, const QString &operation)
{
    auto found = m_readStatements.find(sql);
    if (found == m_readStatements.end()) {
        // As for prepared(): keep the cache bounded. A reader in use keeps its statement alive.
        if (m_readStatements.size() > 256)
            m_readStatements.clear();
        const QByteArray text = sql.toUtf8();
        sqlite3_stmt *statement = nullptr;
        const int code = sqlite3_prepare_v3(m_sqlite, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT,
                                            &statement, nullptr);
        if (code != SQLITE_OK) {
            sqlite3_finalize(statement);
            throw StoreError::readFailure(
                QStringLiteral("%1 failed: %2").arg(operation, QString::fromUtf8(sqlite3_errmsg(m_sqlite))), code);
        }
        found = m_readStatements.insert(sql, std::shared_ptr<sqlite3_stmt>(statement, sqlite3_finalize));
    }
    return RowReader(*found, m_sqlite, operation);
}

int StoreContainer::engineCode(const QSqlError &error) const
{
    // The driver gives the code of a failed statement; a failed transaction carries none, and the
    // connection's own last answer is that failure's.
    bool known = false;
    const int code = error.nativeErrorCode().toInt(&known);
    return known ? code : sqlite3_extended_errcode(m_sqlite);
}

StoreError StoreContainer::engineError(const QString &description, const QSqlError &error) const
{
    return StoreError(description, engineCode(error));
}

StoreError StoreContainer::writeError(const QString &description, const QSqlError &error) const
{
    const int code = engineCode(error);
    if ((code & 0xff) != SQLITE_IOERR)
        return StoreError::writeFailure(description, code);
    // The engine's "I/O error" says nothing of the cause; the system's answer to its failed call does.
    const int systemError = sqlite3_system_errno(m_sqlite);
    const QString withCause =
        systemError ? description + QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(systemError)))
                    : description;
    return StoreError::writeFailure(withCause, code, systemError);
}

void StoreContainer::noteDamage(const QString &description)
{
    if (m_damage)
        return;
    m_damage = description;
    // Closing would checkpoint the write-ahead log into the damaged file and delete the log: both
    // stay exactly as they were found, for a restore to keep. Nothing is written from now on.
    sqlite3_db_config(m_sqlite, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_exec(m_sqlite, "PRAGMA query_only=ON", nullptr, nullptr, nullptr);
    if (!isInMemory() && !m_salvaging) {
        try {
            StoreDamageNote::write(m_path, description);
        } catch (const AppError &error) {
            m_damageNoteFailure = error.logDescription();
        }
    }
    if (m_onDamage)
        m_onDamage();
}

void StoreContainer::makeFileStandAlone()
{
    if (const auto heldUp = checkpointIntoFile())
        throw *heldUp;
    syncFileToDisk();
    // Whatever was owed is in the file now: no later save writes the log into it unasked.
    m_standAloneOwed = false;
}

std::optional<QString> StoreContainer::makeFileStandAloneUnlessHeldUp()
{
    if (const auto heldUp = checkpointIntoFile()) {
        if (heldUp->isDamage() || m_damage)
            throw *heldUp;
        // What is told as saved is then held by the log alone, which no commit synced.
        m_standAloneOwed = true;
        syncAfterSave(&StoreContainer::syncLogToDisk);
        return heldUp->logDescription();
    }
    // The log is in the file by now; a failed flush is owed, and the next save or the close tries again.
    m_standAloneOwed = true;
    syncAfterSave(&StoreContainer::syncFileToDisk);
    m_standAloneOwed = false;
    return std::nullopt;
}

void StoreContainer::syncAfterSave(void (StoreContainer::*sync)() const) const
{
    try {
        (this->*sync)();
    } catch (const UnflushedSaveError &) {
        throw;
    } catch (const StoreError &error) {
        // The save is committed: no rollback undoes it, so it is not told as refused.
        throw UnflushedSaveError(error);
    }
}

void StoreContainer::finishOwedStandAlone()
{
    if (!m_standAloneOwed || m_damage || isInMemory() || logWasCut())
        return;
    // Passive: a reader still on an older state holds back part of the log, and nothing waits for it.
    int logged = 0;
    int written = 0;
    if (sqlite3_wal_checkpoint_v2(m_sqlite, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logged, &written) != SQLITE_OK
        || written < logged)
        return;
    try {
        syncFileToDisk();
        m_standAloneOwed = false;
    } catch (const AppError &) {
        // Still owed: the next save or the close syncs again.
    }
}

std::optional<StoreError> StoreContainer::checkpointIntoFile()
{
    if (isInMemory())
        return std::nullopt;
    if (logWasCut()) {
        // The cut log is damage like any other found: the store is noted damaged, and the user told so.
        noteIfLogWasCut();
        throw StoreError(QStringLiteral("Writing the log into the store file refused: the log was cut while the store was open"),
                         SQLITE_CORRUPT);
    }
    // Its reads would hold the checkpoint up; and a file found damaged is not written into.
    awaitPageCheck();
    if (m_damage)
        throw StoreError(QStringLiteral("Writing the log into the store file refused: it was found damaged: %1").arg(*m_damage),
                         SQLITE_CORRUPT);
    const int code = sqlite3_wal_checkpoint_v2(m_sqlite, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (code != SQLITE_OK)
        return StoreError(QStringLiteral("Writing the log into the store file failed: %1")
                              .arg(QString::fromUtf8(sqlite3_errmsg(m_sqlite))),
                          sqlite3_extended_errcode(m_sqlite));
    m_logFrames = 0;
    return std::nullopt;
}

void StoreContainer::syncFileToDisk() const
{
    if (isInMemory())
        return;
    syncToDisk(m_path, false);
    syncToDisk(QFileInfo(m_path).absolutePath(), true);
}

void StoreContainer::syncLogToDisk() const
{
    if (isInMemory())
        return;
    // Through the engine's own handle of the log: the file it writes, its folder synced once it made it.
    sqlite3_file *log = nullptr;
    int code = sqlite3_file_control(m_sqlite, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log);
    if (code == SQLITE_OK)
        code = log && log->pMethods ? log->pMethods->xSync(log, SQLITE_SYNC_NORMAL) : SQLITE_NOTFOUND;
    // The engine's answer to a failed flush says only "I/O error": the system's says why.
    const int systemError = errno;
    if (code == SQLITE_OK)
        return;
    const QString description =
        QStringLiteral("Syncing %1-wal to the disk failed: %2").arg(m_path, QString::fromUtf8(sqlite3_errstr(code)));
    if ((code & 0xff) == SQLITE_IOERR)
        throw StoreError::flushFailure(
            description + QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(systemError))), systemError);
    throw StoreError::writeFailure(description, code);
}

bool StoreContainer::logWasCut() const
{
    if (m_logCut)
        return true;
    if (isInMemory() || m_logFrames == 0)
        return false;
    const qint64 written = logHeaderSize + qint64(m_logFrames) * (logFrameHeaderSize + m_pageSize);
    // A log removed under the application is still read whole through the open handle.
    const QFileInfo log(m_path + QStringLiteral("-wal"));
    return log.exists() && log.size() < written;
}

void StoreContainer::noteIfLogWasCut()
{
    if (!m_damage && logWasCut())
        noteDamage(QStringLiteral("its write-ahead log was cut while the store was open"));
}

int StoreContainer::logCommitted(void *container, sqlite3 *connection, const char *database, int frames)
{
    auto &self = *static_cast<StoreContainer *>(container);
    self.followLogCommit(frames);
    // What the engine's own hook, which this one replaces, does after a commit; never with a cut log,
    // whose hole would be written into the file.
    if (frames >= autoCheckpointFrames && !self.logWasCut())
        sqlite3_wal_checkpoint(connection, database);
    return SQLITE_OK;
}

void StoreContainer::followLogCommit(int frames)
{
    const int previous = std::exchange(m_logFrames, frames);
    if (m_logCut)
        return;
    // A log cut under the store grows back to its old size with the next commit, whose frames go
    // after the hole: the frame that ended the previous commit in the same round is then gone.
    const auto tail = WriteAheadLogScan::tail(m_path, quint32(previous));
    // A log removed under the store is still written and read whole through the open handle.
    if (!tail.present)
        return;
    if (!tail.round || (previous > 0 && tail.round == m_logRound && !tail.holdsFrame))
        m_logCut = true;
    m_logRound = tail.round;
}

void StoreContainer::exec(const QString &sql)
{
    QSqlQuery query(m_database);
    if (!query.exec(sql))
        throw engineError(QStringLiteral("Opening the store failed: %1").arg(query.lastError().text()), query.lastError());
}

void StoreContainer::configure()
{
    if (!isInMemory()) {
        QSqlQuery mode(m_database);
        if (!mode.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !mode.next())
            throw engineError(QStringLiteral("Opening the store failed: %1").arg(mode.lastError().text()), mode.lastError());
        if (mode.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
            throw StoreError(QStringLiteral("Opening the store failed: write-ahead log unavailable"));
        mode.finish();
        QSqlQuery pageSize(m_database);
        if (!pageSize.exec(QStringLiteral("PRAGMA page_size")) || !pageSize.next())
            throw engineError(QStringLiteral("Opening the store failed: %1").arg(pageSize.lastError().text()), pageSize.lastError());
        m_pageSize = pageSize.value(0).toInt();
        sqlite3_wal_hook(m_sqlite, &StoreContainer::logCommitted, this);
    }
    exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    // Large saves (a wipe, an import) touch every index; a bigger page cache keeps them in memory.
    exec(QStringLiteral("PRAGMA cache_size=-16384"));
    exec(QStringLiteral("PRAGMA foreign_keys=ON"));
}

std::optional<bool> StoreContainer::lacksSchemaTable()
{
    // A table added within this version is missing from files written before it came.
    const std::size_t required = m_schema.typesInEveryFile ? m_schema.typesInEveryFile : m_schema.types.size();
    QStringList names;
    for (std::size_t i = 0; i < required; ++i)
        names << literal(m_schema.types[i]->name);
    QSqlQuery query(m_database);
    if (!query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN (%1)")
                        .arg(names.join(u", ")))
        || !query.next())
        throw engineError(QStringLiteral("Opening the store failed: %1").arg(query.lastError().text()), query.lastError());
    const int held = query.value(0).toInt();
    query.finish();
    if (held == 0)
        return true;
    // An older version's file lacks the tables later versions added, and is completed; one of this
    // version had them all.
    if (held < int(required) && checkedSchemaVersion() == m_schema.version)
        return false;
    return std::nullopt;
}

int StoreContainer::checkedSchemaVersion()
{
    QSqlQuery versionQuery(m_database);
    if (!versionQuery.exec(QStringLiteral("PRAGMA user_version")) || !versionQuery.next())
        throw engineError(QStringLiteral("Opening the store failed: %1").arg(versionQuery.lastError().text()), versionQuery.lastError());
    const int stored = versionQuery.value(0).toInt();
    versionQuery.finish();
    if (stored > m_schema.version)
        throw StoreError::newerSchema(QStringLiteral("The store has schema version %1; this build reads up to %2")
                                          .arg(stored)
                                          .arg(m_schema.version));
    return stored;
}

void StoreContainer::createSchema()
{
    const int stored = checkedSchemaVersion();

    if (!m_database.transaction())
        throw engineError(QStringLiteral("Opening the store failed: %1").arg(m_database.lastError().text()), m_database.lastError());
    try {
        if (stored > 0) {
            for (const auto &migration : m_schema.migrations) {
                if (migration.toVersion > stored && migration.toVersion <= m_schema.version)
                    migration.run(m_database);
            }
        }
        for (const RecordDescriptor *type : m_schema.types) {
            QStringList columns;
            for (const auto &column : type->columns) {
                QString definition = quoted(column.name) + QLatin1Char(' ') + column.sqlType;
                if (!column.nullable)
                    definition += QStringLiteral(" NOT NULL");
                if (column.name == QLatin1String("id"))
                    definition += QStringLiteral(" UNIQUE");
                if (column.schemaDefault.isValid())
                    definition += QStringLiteral(" DEFAULT ") + literal(column.schemaDefault);
                if (column.isRelationship())
                    definition += QStringLiteral(" REFERENCES %1(\"id\") DEFERRABLE INITIALLY DEFERRED")
                                      .arg(quoted(column.target().name));
                columns.append(definition);
            }
            exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(quoted(type->name), columns.join(u", ")));

            auto createIndex = [&](const QStringList &indexColumns, const QString &where) {
                QStringList quotedColumns;
                for (const auto &column : indexColumns)
                    quotedColumns.append(quoted(column));
                QString name = type->name + QLatin1Char('_') + indexColumns.join(u'_');
                if (!where.isEmpty())
                    name += QStringLiteral("_partial");
                QString sql = QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                                  .arg(quoted(name), quoted(type->name), quotedColumns.join(u", "));
                if (!where.isEmpty())
                    sql += QStringLiteral(" WHERE ") + where;
                exec(sql);
            };
            for (const auto &index : type->indexes)
                createIndex(index.columns, index.where);
            // Relationship columns are indexed so delete rules and foreign-key checks never scan.
            for (const auto &column : type->columns) {
                if (column.isRelationship())
                    createIndex({column.name}, {});
            }
        }
        if (stored != m_schema.version)
            exec(QStringLiteral("PRAGMA user_version=%1").arg(m_schema.version));
        if (!m_database.commit())
            throw engineError(QStringLiteral("Opening the store failed: %1").arg(m_database.lastError().text()), m_database.lastError());
    } catch (...) {
        m_database.rollback();
        throw;
    }
}
