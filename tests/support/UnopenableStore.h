#pragma once

#include <QAtomicInteger>
#include <QFile>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QTest>
#include <optional>

#include "platform/store/StoreDamageNote.h"
#include <utility>

// A store file that exists and does not open, for one of the causes a desktop meets: bytes that are
// no database, damage found while it was open (noted beside it), a schema version newer than this
// build reads, or an exclusive lock another program holds. `mend()` (or the destructor) makes it open again as it was.
class UnopenableStore
{
public:
    enum class Cause { damaged, notedDamaged, newerSchema, locked };
    // Each cause with a row name for a data table.
    static QList<std::pair<const char *, Cause>> causes()
    {
        return {{"damaged", Cause::damaged},
                {"found damaged while open", Cause::notedDamaged},
                {"newer schema", Cause::newerSchema},
                {"locked by another connection", Cause::locked}};
    }

    UnopenableStore(QString path, Cause cause) : m_path(std::move(path)), m_cause(cause)
    {
        switch (cause) {
        case Cause::damaged: {
            QFile file(m_path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            m_bytes = file.readAll();
            QVERIFY(file.seek(0));
            QVERIFY(file.write(QByteArray(4096, 'x')) == 4096);
            break;
        }
        case Cause::notedDamaged:
            StoreDamageNote::write(m_path, QStringLiteral("its write-ahead log was cut while the store was open"));
            break;
        case Cause::newerSchema:
            m_version = query(QStringLiteral("PRAGMA user_version"));
            query(QStringLiteral("PRAGMA user_version=%1").arg(m_version + 1));
            break;
        case Cause::locked:
            m_holder = open();
            // Kept until the connection closes: no other connection reads the file meanwhile.
            QVERIFY(QSqlQuery(m_holder).exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE")));
            QVERIFY(QSqlQuery(m_holder).exec(QStringLiteral("BEGIN EXCLUSIVE")));
            QVERIFY(QSqlQuery(m_holder).exec(QStringLiteral("CREATE TABLE lock_holder (x)")));
            break;
        }
    }
    ~UnopenableStore() { mend(); }
    UnopenableStore(const UnopenableStore &) = delete;
    UnopenableStore &operator=(const UnopenableStore &) = delete;

    void mend()
    {
        if (m_mended)
            return;
        m_mended = true;
        switch (m_cause) {
        case Cause::damaged: {
            QFile file(m_path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QVERIFY(file.write(m_bytes) == m_bytes.size());
            break;
        }
        case Cause::notedDamaged:
            QVERIFY(QFile::remove(m_path + StoreDamageNote::suffix()));
            break;
        case Cause::newerSchema:
            query(QStringLiteral("PRAGMA user_version=%1").arg(m_version));
            break;
        case Cause::locked: {
            QVERIFY(QSqlQuery(m_holder).exec(QStringLiteral("ROLLBACK")));
            const QString name = m_holder.connectionName();
            m_holder.close();
            m_holder = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            break;
        }
        }
    }

private:
    QSqlDatabase open() const
    {
        static QAtomicInteger<int> counter;
        QSqlDatabase database = QSqlDatabase::addDatabase(
            QStringLiteral("QSQLITE"), QStringLiteral("unopenable-store-%1").arg(counter.fetchAndAddRelaxed(1)));
        database.setDatabaseName(m_path);
        if (!database.open())
            qFatal("cannot open %s", qPrintable(m_path));
        return database;
    }
    // The first column of the statement's first row, on a connection of its own.
    int query(const QString &sql) const
    {
        int value = 0;
        QString name;
        {
            QSqlDatabase database = open();
            name = database.connectionName();
            QSqlQuery query(database);
            if (!query.exec(sql))
                qFatal("%s failed", qPrintable(sql));
            if (query.next())
                value = query.value(0).toInt();
        }
        QSqlDatabase::removeDatabase(name);
        return value;
    }

    QString m_path;
    Cause m_cause;
    bool m_mended = false;
    QByteArray m_bytes;
    int m_version = 0;
    QSqlDatabase m_holder;
};

Q_DECLARE_METATYPE(std::optional<UnopenableStore::Cause>)
