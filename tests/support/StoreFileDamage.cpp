/*
 * Prepares store files for tests that need a damaged or older store, working on the closed file
 * through SQL or on its raw bytes. Each SQL helper opens a short-lived SQLite connection under a
 * fresh name and removes it before it returns, so no connection carries over from one step to the
 * next. Changes of records and definitions go through rewrite(), which stops the process when a
 * statement fails. Damage to a page instead asks the store for its page size and root page and
 * overwrites that range of the file.
 */
#include "StoreFileDamage.h"

#include "model/TevraSchema.h"
#include "platform/store/RecordDescriptor.h"
#include "platform/store/StoreContainer.h"
#include "platform/store/StoreContext.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

namespace {

// One answer of a connection of its own, closed at once.
QVariant askStore(const QString &path, const QString &sql, const QVariant &bound = {})
{
    // Qt keeps connections in a process-wide list by name, and adding a name already in use
    // replaces that connection; a fresh UUID keeps calls apart.
    const QString name = QStringLiteral("store-file-damage-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QVariant answer;
    {
        // The inner block destroys the query and the database handle before removeDatabase(),
        // which warns of a connection still in use while either exists.
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        database.setDatabaseName(path);
        if (database.open()) {
            QSqlQuery query(database);
            query.prepare(sql);
            if (bound.isValid())
                query.addBindValue(bound);
            // A failed statement or one without rows leaves the answer invalid, which callers read
            // as 0 or an empty string.
            if (query.exec() && query.next())
                answer = query.value(0);
        }
        database.close();
    }
    QSqlDatabase::removeDatabase(name);
    return answer;
}

} // namespace

namespace StoreFileDamage {

void writeStore(const QString &path, const std::function<void(StoreContext &)> &fill)
{
    StoreContainer container(tevraSchemaV3(), path);
    fill(container.mainContext());
    container.mainContext().save();
}

void emptyField(const QString &path, const QString &table, const QString &column)
{
    const QString definition = QStringLiteral("UPDATE sqlite_master SET sql = '%1' WHERE name = '%2'");
    const QString held =
        askStore(path, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"), table).toString();
    if (held.isEmpty())
        qFatal("No table %s in %s", qPrintable(table), qPrintable(path));
    // Every NOT NULL in the table's definition goes, not just that of `column`; the untouched text
    // in `held` is put back at the end.
    QString allowed = held;
    allowed.replace(QStringLiteral(" NOT NULL"), QString());
    // The definition is read again by a connection opened after each change of it.
    rewrite(path, {QStringLiteral("PRAGMA writable_schema=ON"),
                   definition.arg(QString(allowed).replace(u'\'', QStringLiteral("''")), table)});
    rewrite(path, {QStringLiteral("UPDATE \"%1\" SET \"%2\" = NULL").arg(table, column)});
    // SQLite checks NOT NULL when a row is written, not when a definition is read, so the nulls
    // stay under the restored text.
    rewrite(path, {QStringLiteral("PRAGMA writable_schema=ON"),
                   definition.arg(QString(held).replace(u'\'', QStringLiteral("''")), table)});
}

QByteArray committedLog(const QString &path, const QString &sql)
{
    const QByteArray main = fileBytes(path);
    QByteArray log;
    const QString name = QStringLiteral("store-file-log-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        database.setDatabaseName(path);
        if (!database.open())
            qFatal("Cannot open %s", qPrintable(path));
        QSqlQuery query(database);
        // Without automatic checkpoints the commit stays in the log however large it grows. The
        // store must already be in write-ahead mode, or there is no log to read.
        query.exec(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
        if (!query.exec(sql))
            qFatal("Cannot run %s", qPrintable(sql));
        // Read while the connection is open: closing the last one moves the log into the main file
        // and deletes it.
        log = fileBytes(path + QStringLiteral("-wal"));
        query.finish();
        database.close();
    }
    QSqlDatabase::removeDatabase(name);
    // The close above has put the commit into the main file, so the bytes read before opening are
    // written back.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(main) != main.size())
        qFatal("Cannot write %s", qPrintable(path));
    return log;
}

void rewrite(const QString &path, const QStringList &statements)
{
    const QString name = QStringLiteral("store-file-rewrite-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        database.setDatabaseName(path);
        if (!database.open())
            qFatal("Cannot open %s", qPrintable(path));
        QSqlQuery query(database);
        for (const QString &sql : statements) {
            if (!query.exec(sql))
                qFatal("Cannot run %s", qPrintable(sql));
        }
        query.finish();
        database.close();
    }
    QSqlDatabase::removeDatabase(name);
}

void makeOlderVersion(const QString &path, int version)
{
    QStringList statements{QStringLiteral("PRAGMA user_version=%1").arg(version)};
    const auto &types = tevraSchemaV3().types;
    // Relies on the schema listing newer types last: with six types and typesInEveryFile at 4, the
    // tables at indexes 4 and 5 are dropped.
    for (auto type = types.begin() + qsizetype(tevraSchemaV3().typesInEveryFile); type != types.end(); ++type)
        statements << QStringLiteral("DROP TABLE \"%1\"").arg((*type)->name);
    rewrite(path, statements);
}

int pageSize(const QString &path)
{
    return askStore(path, QStringLiteral("PRAGMA page_size")).toInt();
}

int rootPage(const QString &path, const QString &tableOrIndex)
{
    const int page =
        askStore(path, QStringLiteral("SELECT rootpage FROM sqlite_schema WHERE name = ?"), tableOrIndex).toInt();
    // Page 1 holds the schema table itself, so a real root page is at least 2; an unknown name
    // reads as 0.
    if (page < 2)
        qFatal("The store has no table or index %s", qPrintable(tableOrIndex));
    return page;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void overwrite(const QString &path, qint64 offset, qint64 length, const QByteArray &bytes)
{
    QFile file(path);
    // A range past the end would make the file grow, and an empty pattern would keep the loop
    // below from ever ending.
    if (!file.open(QIODevice::ReadWrite) || offset + length > file.size() || bytes.isEmpty())
        qFatal("Cannot overwrite %lld bytes at %lld of %s", length, offset, qPrintable(path));
    QByteArray run;
    // Whole patterns are added until the run is long enough, then cut: 4 bytes for a length of 10
    // give 12, of which 10 are written.
    while (run.size() < length)
        run += bytes;
    file.seek(offset);
    file.write(run.left(length));
}

QByteArray scrambleRootPage(const QString &path, const QString &tableOrIndex, quint32 seed)
{
    const int size = pageSize(path);
    // Page n starts at (n - 1) * size, so root page 3 of 4096-byte pages starts at 8192. The cast
    // comes before the multiplication, which keeps large offsets from overflowing int.
    overwrite(path, qint64(rootPage(path, tableOrIndex) - 1) * size, size, randomBytes(seed, size));
    return fileBytes(path);
}

QByteArray randomBytes(quint32 seed, qint64 length)
{
    // The generator depends on the seed alone, so a failing case can be repeated with the same
    // bytes.
    QRandomGenerator random(seed);
    QByteArray bytes(length, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

} // namespace StoreFileDamage
