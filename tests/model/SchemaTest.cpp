#include "StoreFixture.h"
#include "TestRegistry.h"
#include "model/StoredEntry.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

class SchemaTest : public QObject
{
    Q_OBJECT

private slots:
    // The lists are compared in order, so a type that is added, removed or moved fails the test. A
    // new type also needs a row in `tablesHoldEveryField_data`, which nothing here enforces.
    void fifteenTypesInOrder()
    {
        const QStringList expected{
            "StoredClient",
            "StoredProject",
            "StoredTask",
            "StoredEntry",
            "StoredFavorite",
            "StoredBreak",
            "StoredDayOff",
            "StoredProfileSettings",
            "StoredTevraSyncRecord",
            "StoredHarvestSyncState",
            "StoredHarvestRecordLink",
            "StoredHarvestDurationEntry",
            "StoredRecoverableEntry",
            "StoredHarvestPendingDay",
            "StoredTevraPendingReference",
            "StoredHarvestUndoneChange",
            "StoredTevraSentChange",
            "StoredTevraOwnCreate",
            "StoredTevraChangeBase",
            "StoredTevraReplacedChange",
            "StoredTevraKeptRecord",
            "StoredTevraDeletedProject",
            "StoredTevraTaskDeletedWithProject",
            "StoredTevraTaskKeptValues",
            "StoredTevraEntryClearedWithProject",
            "StoredTevraConfirmedDeletion",
        };
        QStringList names;
        for (const RecordDescriptor *type : tevraSchemaV3().types)
            names.append(type->name);
        QCOMPARE(names, expected);
        // The same number is read back from the database file in the last test, so the two have to
        // change together.
        QCOMPARE(tevraSchemaV3().version, 3);
    }

    // The number is the count of columns SQLite reports for the table, key columns included.
    // Adding or removing a stored field changes it, and the row has to follow.
    void tablesHoldEveryField_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("columns");
        QTest::newRow("client") << "StoredClient" << 5;
        QTest::newRow("project") << "StoredProject" << 8;
        QTest::newRow("task") << "StoredTask" << 5;
        QTest::newRow("entry") << "StoredEntry" << 10;
        QTest::newRow("favorite") << "StoredFavorite" << 3;
        QTest::newRow("break") << "StoredBreak" << 8;
        QTest::newRow("day off") << "StoredDayOff" << 5;
        QTest::newRow("profile settings") << "StoredProfileSettings" << 25;
        QTest::newRow("server record") << "StoredTevraSyncRecord" << 7;
        QTest::newRow("sync state") << "StoredHarvestSyncState" << 12;
        QTest::newRow("link") << "StoredHarvestRecordLink" << 12;
        QTest::newRow("duration entry") << "StoredHarvestDurationEntry" << 16;
        QTest::newRow("recoverable") << "StoredRecoverableEntry" << 9;
        QTest::newRow("pending day") << "StoredHarvestPendingDay" << 4;
        QTest::newRow("pending server reference") << "StoredTevraPendingReference" << 6;
        QTest::newRow("undone change") << "StoredHarvestUndoneChange" << 7;
        QTest::newRow("unanswered server change") << "StoredTevraSentChange" << 3;
        QTest::newRow("server create made here") << "StoredTevraOwnCreate" << 3;
        QTest::newRow("base of a server change") << "StoredTevraChangeBase" << 3;
        QTest::newRow("replaced server change untold") << "StoredTevraReplacedChange" << 3;
        QTest::newRow("record of a kept store") << "StoredTevraKeptRecord" << 2;
        QTest::newRow("project gone while tasks wait") << "StoredTevraDeletedProject" << 3;
        QTest::newRow("task deleted with its project") << "StoredTevraTaskDeletedWithProject" << 3;
        QTest::newRow("what such a task comes back with") << "StoredTevraTaskKeptValues" << 7;
        QTest::newRow("entry cleared with its project") << "StoredTevraEntryClearedWithProject" << 3;
        QTest::newRow("deletion confirmed, not read back") << "StoredTevraConfirmedDeletion" << 3;
    }
    void tablesHoldEveryField()
    {
        QFETCH(QString, table);
        QFETCH(int, columns);
        StoreFixture f;
        QSqlQuery query(f.container->database());
        QVERIFY(query.exec(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('%1')").arg(table)) && query.next());
        QCOMPARE(query.value(0).toInt(), columns);
        // SQLite also lists the indexes it creates itself for a UNIQUE constraint or a primary key
        // that is not the rowid, so these count too. `unique` is quoted because it is an SQL
        // keyword.
        QVERIFY(
            query.exec(QStringLiteral("SELECT COUNT(*) FROM pragma_index_list('%1') WHERE \"unique\" = 1").arg(table))
            && query.next());
        // Exactly one: a second unique constraint on a table would fail here just as a missing one
        // does.
        QCOMPARE(query.value(0).toInt(), 1);
    }

    // Columns are listed in index order, which matters: SQLite can search an index by its leading
    // columns only. The index on `project`, `spentDate`, `startedAt` serves a search by project,
    // but not one by day alone, which has its own row.
    void declaredIndexesExist_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns");
        QTest::newRow("entry by day") << "StoredEntry" << QStringList{"spentDate", "startedAt"};
        QTest::newRow("entry running") << "StoredEntry" << QStringList{"startedAt", "durationSeconds"};
        QTest::newRow("entry by project") << "StoredEntry" << QStringList{"project", "spentDate", "startedAt"};
        QTest::newRow("favorite") << "StoredFavorite" << QStringList{"createdAt"};
        QTest::newRow("break") << "StoredBreak" << QStringList{"spentDate", "startedAt"};
        QTest::newRow("day off") << "StoredDayOff" << QStringList{"date"};
        QTest::newRow("server record") << "StoredTevraSyncRecord" << QStringList{"connectionID", "isDirty"};
        QTest::newRow("link dirty") << "StoredHarvestRecordLink" << QStringList{"connectionID", "isDirty"};
        QTest::newRow("link remote") << "StoredHarvestRecordLink" << QStringList{"connectionID", "kindRaw", "remoteID"};
        QTest::newRow("link local") << "StoredHarvestRecordLink" << QStringList{"connectionID", "kindRaw", "localID"};
        QTest::newRow("duration entry") << "StoredHarvestDurationEntry" << QStringList{"connectionID", "spentDate"};
        QTest::newRow("recoverable by time") << "StoredRecoverableEntry" << QStringList{"connectionID", "archivedAt"};
        QTest::newRow("recoverable by reason")
            << "StoredRecoverableEntry" << QStringList{"connectionID", "reasonRaw", "archivedAt"};
        QTest::newRow("recoverable expiry") << "StoredRecoverableEntry" << QStringList{"expiresAt"};
        QTest::newRow("pending day") << "StoredHarvestPendingDay" << QStringList{"connectionID"};
        QTest::newRow("pending server reference") << "StoredTevraPendingReference" << QStringList{"connectionID"};
        QTest::newRow("undone change") << "StoredHarvestUndoneChange" << QStringList{"connectionID", "undoneAt"};
        QTest::newRow("server create made here") << "StoredTevraOwnCreate" << QStringList{"connectionID"};
        QTest::newRow("base of a server change") << "StoredTevraChangeBase" << QStringList{"connectionID"};
        QTest::newRow("record of a kept store") << "StoredTevraKeptRecord" << QStringList{"connectionID"};
        QTest::newRow("project gone while tasks wait") << "StoredTevraDeletedProject" << QStringList{"connectionID"};
    }
    // Asks only that the index is present. Further indexes on the table, such as the unique one,
    // are collected too and do no harm.
    void declaredIndexesExist()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        StoreFixture f;
        QSqlQuery indexes(f.container->database());
        // Partial indexes are left out because they cover only the rows that meet their condition
        // and so cannot stand in for a full index.
        QVERIFY(indexes.exec(QStringLiteral("SELECT name FROM pragma_index_list('%1') WHERE partial = 0").arg(table)));
        QList<QStringList> found;
        while (indexes.next()) {
            // A query of its own, because running this one on `indexes` would discard the result
            // the outer loop is still reading.
            QSqlQuery info(f.container->database());
            // Yields one row per indexed column; sorting by `seqno` gives their order within the
            // index.
            QVERIFY(info.exec(QStringLiteral("SELECT name FROM pragma_index_info('%1') ORDER BY seqno")
                                  .arg(indexes.value(0).toString())));
            QStringList indexColumns;
            while (info.next())
                indexColumns.append(info.value(0).toString());
            found.append(indexColumns);
        }
        // The whole list has to match. An index on the same columns in another order, or with one
        // more column, does not count. On failure the message names the columns that were looked
        // for.
        QVERIFY2(found.contains(columns), qPrintable(columns.join(u',')));
    }

    // A store written before an index was declared gains it when opened, keeping its rows.
    void anOlderStoreGainsANewIndexOnOpening()
    {
        // Declared first so that it is destroyed last: the folder is removed only after the store
        // inside it has been closed.
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("older.store"));
        // The name is the table followed by the columns, joined by underscores. It has to match
        // the name the store gives the index, or the DROP below fails.
        const QString index = QStringLiteral("StoredEntry_project_spentDate_startedAt");
        {
            // The inner scope closes this container before the file is opened again. The row saved
            // here is what shows later that reopening keeps the data.
            StoreContainer container(tevraSchemaV3(), path);
            container.mainContext().insert(StoredEntry::init(QUuid::createUuid(), QStringLiteral("2026-12-14"),
                                                             StoreFixture::at("2026-12-14T09:00:00Z"),
                                                             StoreFixture::at("2026-12-14T10:00:00Z")));
            container.mainContext().save();
            QSqlQuery sql(container.database());
            // Without IF EXISTS the statement fails when the index is missing, so this also proves
            // that a new store had it and that reopening is what brings it back.
            QVERIFY(sql.exec(QStringLiteral("DROP INDEX \"%1\"").arg(index)));
        }
        StoreContainer reopened(tevraSchemaV3(), path);
        QSqlQuery sql(reopened.database());
        QVERIFY(sql.exec(
            QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = '%1'").arg(index)));
        QVERIFY(sql.next());
        // One index of that name means it was created again; the count below then finds the single
        // entry saved before the drop.
        QCOMPARE(sql.value(0).toInt(), 1);
        QVERIFY(sql.exec(QStringLiteral("SELECT COUNT(*) FROM StoredEntry")));
        QVERIFY(sql.next());
        QCOMPARE(sql.value(0).toInt(), 1);
    }

    // A store written before the undone-change notices gains their table when opened and keeps its
    // version, so a build before them still opens it.
    void anOlderStoreGainsTheNoticesTableAndKeepsItsVersion()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("older.store"));
        {
            // As in the test above, the store is closed at the end of this scope, so that the next
            // container has to open the file afresh and find the table gone.
            StoreContainer container(tevraSchemaV3(), path);
            QSqlQuery sql(container.database());
            QVERIFY(sql.exec(QStringLiteral("DROP TABLE \"StoredHarvestUndoneChange\"")));
        }
        StoreContainer reopened(tevraSchemaV3(), path);
        QSqlQuery sql(reopened.database());
        // Running the query is the check: SQLite refuses to prepare a SELECT on a table that does
        // not exist. The number of rows does not matter.
        QVERIFY(sql.exec(QStringLiteral("SELECT COUNT(*) FROM StoredHarvestUndoneChange")));
        // `user_version` is a number SQLite keeps in the database file for the application's use.
        // It still has to be 3, the schema's version, after the table has been added.
        QVERIFY(sql.exec(QStringLiteral("PRAGMA user_version")) && sql.next());
        QCOMPARE(sql.value(0).toInt(), 3);
    }
};

// As the class is declared in this source file, its moc output has to be included after it, or the
// `Q_OBJECT` functions would be left undefined when linking.
TICKWELL_TEST(SchemaTest)
#include "SchemaTest.moc"
