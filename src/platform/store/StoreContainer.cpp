#include "StoreContainer.h"

#include "RecordDescriptor.h"
#include "SqlText.h"
#include "StoreContext.h"
#include "StoreError.h"

#include <QAtomicInteger>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>
#include <sqlite3.h>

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

} // namespace

StoreContainer::StoreContainer(const StoreSchema &schema, const QString &path, Access access)
    : m_schema(schema), m_path(path.isEmpty() ? inMemoryPath() : path), m_connectionName(connectionName())
{
    const bool readExisting = access == Access::readExisting;
    m_database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    if (readExisting) {
        // Read-write without creating, and writes refused: a read-only connection would leave its
        // -wal and -shm files behind, where this one removes them when it closes.
        m_database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        m_database.setDatabaseName(QUrl::fromLocalFile(m_path).toString(QUrl::FullyEncoded)
                                   + QStringLiteral("?mode=rw"));
    } else {
        m_database.setDatabaseName(m_path);
    }
    try {
        if (!m_database.open())
            throw StoreError(QStringLiteral("Opening the store failed: %1").arg(m_database.lastError().text()));
        const QVariant handle = m_database.driver()->handle();
        if (qstrcmp(handle.typeName(), "sqlite3*") != 0
            || !(m_sqlite = *static_cast<sqlite3 *const *>(handle.constData())))
            throw StoreError(QStringLiteral("Opening the store failed: the SQLite driver gives no connection handle"));
        if (readExisting) {
            exec(QStringLiteral("PRAGMA query_only=ON"));
            checkedSchemaVersion();
        } else {
            configure();
            createSchema();
        }
    } catch (...) {
        m_database.close();
        m_database = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw;
    }
    m_mainContext.reset(new StoreContext(*this, readExisting));
}

StoreContainer::~StoreContainer()
{
    m_mainContext.reset();
    m_statements.clear();
    // Finalized before the connection closes, which refuses while statements are open.
    m_readStatements.clear();
    m_database.close();
    m_database = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

std::unique_ptr<StoreContext> StoreContainer::makeReadOnlyContext()
{
    return std::unique_ptr<StoreContext>(new StoreContext(*this, true));
}

StatementUse StoreContainer::prepared(const QString &sql)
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
        throw engineError(QStringLiteral("Preparing a statement failed: %1").arg(query->lastError().text()),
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
            throw StoreError(
                QStringLiteral("%1 failed: %2").arg(operation, QString::fromUtf8(sqlite3_errmsg(m_sqlite))), code);
        }
        found = m_readStatements.insert(sql, std::shared_ptr<sqlite3_stmt>(statement, sqlite3_finalize));
    }
    return RowReader(*found, m_sqlite, operation);
}

StoreError StoreContainer::engineError(const QString &description, const QSqlError &error) const
{
    // The driver gives the code of a failed statement; a failed transaction carries none, and the
    // connection's own last answer is that failure's.
    bool known = false;
    const int code = error.nativeErrorCode().toInt(&known);
    return StoreError(description, known ? code : sqlite3_extended_errcode(m_sqlite));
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
    if (m_onDamage)
        m_onDamage();
}

void StoreContainer::exec(const QString &sql)
{
    QSqlQuery query(m_database);
    if (!query.exec(sql))
        throw StoreError(QStringLiteral("Opening the store failed: %1").arg(query.lastError().text()));
}

void StoreContainer::configure()
{
    if (!isInMemory()) {
        QSqlQuery mode(m_database);
        if (!mode.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !mode.next())
            throw StoreError(QStringLiteral("Opening the store failed: %1").arg(mode.lastError().text()));
        if (mode.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
            throw StoreError(QStringLiteral("Opening the store failed: write-ahead log unavailable"));
    }
    exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    // Large saves (a wipe, an import) touch every index; a bigger page cache keeps them in memory.
    exec(QStringLiteral("PRAGMA cache_size=-16384"));
    exec(QStringLiteral("PRAGMA foreign_keys=ON"));
}

int StoreContainer::checkedSchemaVersion()
{
    QSqlQuery versionQuery(m_database);
    if (!versionQuery.exec(QStringLiteral("PRAGMA user_version")) || !versionQuery.next())
        throw StoreError(QStringLiteral("Opening the store failed: %1").arg(versionQuery.lastError().text()));
    const int stored = versionQuery.value(0).toInt();
    versionQuery.finish();
    if (stored > m_schema.version)
        throw StoreError(QStringLiteral("The store has schema version %1; this build reads up to %2")
                             .arg(stored)
                             .arg(m_schema.version));
    return stored;
}

void StoreContainer::createSchema()
{
    const int stored = checkedSchemaVersion();

    if (!m_database.transaction())
        throw StoreError(QStringLiteral("Opening the store failed: %1").arg(m_database.lastError().text()));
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
            throw StoreError(QStringLiteral("Opening the store failed: %1").arg(m_database.lastError().text()));
    } catch (...) {
        m_database.rollback();
        throw;
    }
}
