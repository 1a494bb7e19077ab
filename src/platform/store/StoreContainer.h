#pragma once

#include "RowReader.h"
#include "StoreSchema.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QSqlError;
class StoreContext;
class StoreError;

// A cached prepared statement in use. It is reset when the use ends, so no read stays open and
// the statement cache can be trimmed safely meanwhile.
class StatementUse
{
public:
    explicit StatementUse(std::shared_ptr<QSqlQuery> query) : m_query(std::move(query)) {}
    ~StatementUse() { m_query->finish(); }
    StatementUse(const StatementUse &) = delete;
    StatementUse &operator=(const StatementUse &) = delete;

    QSqlQuery &operator*() const { return *m_query; }
    QSqlQuery *operator->() const { return m_query.get(); }

private:
    std::shared_ptr<QSqlQuery> m_query;
};

// One open store: an SQLite file in WAL mode (or an in-memory database) with the schema's tables
// and indexes, its main context and any read-only contexts over it. Everything runs on the thread
// that opened it.
class StoreContainer
{
public:
    enum class Access {
        // Created when missing, migrated and completed to the schema.
        readWrite,
        // An existing store file read as it is: nothing is created, migrated or written, so a
        // missing table stays missing and its reads fail. The main context is read-only.
        readExisting,
    };

    // Opens the store at `path`, creating it when missing; an empty path or ":memory:" gives an
    // in-memory store. Throws StoreError when the file cannot be opened (or, to read it as it is,
    // does not exist) or was written by a newer schema version.
    StoreContainer(const StoreSchema &schema, const QString &path, Access access = Access::readWrite);
    ~StoreContainer();
    StoreContainer(const StoreContainer &) = delete;
    StoreContainer &operator=(const StoreContainer &) = delete;

    static QString inMemoryPath() { return QStringLiteral(":memory:"); }

    const StoreSchema &schema() const { return m_schema; }
    QString path() const { return m_path; }
    bool isInMemory() const { return m_path == inMemoryPath(); }

    StoreContext &mainContext() { return *m_mainContext; }
    // A second context over the last saved state. It can fetch but not insert, delete or save.
    // It must not outlive the container.
    std::unique_ptr<StoreContext> makeReadOnlyContext();

    // The description of the first failure in which the engine found the file damaged; none while
    // it has found none. From then on the store writes nothing, not even when it closes.
    const std::optional<QString> &damage() const { return m_damage; }
    void noteDamage(const QString &description);
    // Called once, when damage is first noted.
    void setOnDamage(std::function<void()> onDamage) { m_onDamage = std::move(onDamage); }
    // A StoreError for a failed driver call, with the engine's code.
    StoreError engineError(const QString &description, const QSqlError &error) const;

    // The connection, for diagnostics such as PRAGMA integrity_check.
    QSqlDatabase database() const { return m_database; }

    // A prepared statement for `sql`, kept for reuse.
    StatementUse prepared(const QString &sql);
    // The rows of the SELECT `sql`, its statement kept for reuse; `operation` names it in errors.
    RowReader readRows(const QString &sql, const QString &operation);

private:
    void configure();
    void createSchema();
    // The stored schema version; throws when a newer build wrote it.
    int checkedSchemaVersion();
    void exec(const QString &sql);

    StoreSchema m_schema;
    QString m_path;
    QString m_connectionName;
    QSqlDatabase m_database;
    QHash<QString, std::shared_ptr<QSqlQuery>> m_statements;
    // The connection's own handle, for RowReader.
    sqlite3 *m_sqlite = nullptr;
    QHash<QString, std::shared_ptr<sqlite3_stmt>> m_readStatements;
    std::unique_ptr<StoreContext> m_mainContext;
    std::optional<QString> m_damage;
    std::function<void()> m_onDamage;
};
