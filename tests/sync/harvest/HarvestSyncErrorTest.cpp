/*
 * Pins the contract of the Harvest sync error value: the text key each listed case yields, a
 * readable description behind it, and equality and hashing by case. The key check is table-driven,
 * one run per row, while the other tests build their values directly and share no state.
 */
#include "TestRegistry.h"
#include "prefs/BundleInfo.h"
#include "sync/harvest/HarvestSyncError.h"

#include <QSet>
#include <QTest>

using Case = HarvestSyncError::Case;
// Test data columns and QFETCH carry the enum through Qt's meta-type system, which needs a
// complete type declared at global scope.
Q_DECLARE_METATYPE(HarvestSyncError::Case)

class HarvestSyncErrorTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this table with the test of the same name by the _data suffix. Nothing here
    // enumerates the enum, so a new case is covered only once it gets a row.
    void everyCaseHasItsKeyAndAText_data()
    {
        QTest::addColumn<Case>("errorCase");
        QTest::addColumn<QString>("key");
        QTest::newRow("read only") << Case::entryReadOnly << "sync.harvest.error.entry_read_only";
        QTest::newRow("repair log") << Case::repairLogUnavailable << "sync.harvest.error.repair_log";
        QTest::newRow("repair deferred") << Case::repairDeferred << "sync.harvest.error.repair_deferred";
        QTest::newRow("missing connection") << Case::missingConnection << "sync.harvest.error.incomplete_connection";
        QTest::newRow("missing project") << Case::missingProjectOrTask << "sync.harvest.error.missing_project_task";
        QTest::newRow("unmapped") << Case::unmappedProjectOrTask << "sync.harvest.error.unmapped_project_task";
        // Keys do not always mirror case names, as here with "archived", so each is spelled out.
        QTest::newRow("unavailable") << Case::unavailableProjectOrTask << "sync.harvest.error.archived_project_task";
        QTest::newRow("needs start") << Case::timestampEntryNeedsStart << "sync.harvest.error.missing_start";
        QTest::newRow("ambiguous") << Case::ambiguousExternalReference << "sync.harvest.error.ambiguous_reference";
        QTest::newRow("date") << Case::invalidSpentDate << "sync.harvest.error.invalid_date";
        QTest::newRow("update time") << Case::invalidUpdatedAt << "sync.harvest.error.invalid_update_time";
        QTest::newRow("time") << Case::invalidTime << "sync.harvest.error.invalid_time";
    }
    void everyCaseHasItsKeyAndAText()
    {
        QFETCH(Case, errorCase);
        QFETCH(QString, key);
        const HarvestSyncError error(errorCase);
        QCOMPARE(error.key(), key);
        QVERIFY(!error.errorDescription().isEmpty());
        // A description that merely repeats the key would pass the non-empty check above.
        QVERIFY2(error.errorDescription() != key, "the key has no English text");
    }

    void ambiguousReferenceNamesTheApplication()
    {
        QVERIFY(HarvestSyncError(Case::ambiguousExternalReference).errorDescription().contains(appDisplayName()));
    }

    void valuesCompareAndHashByCase()
    {
        QCOMPARE(HarvestSyncError(Case::invalidTime), HarvestSyncError(Case::invalidTime));
        QVERIFY(!(HarvestSyncError(Case::invalidTime) == HarvestSyncError(Case::invalidSpentDate)));
        // Equal values must hash alike, or the set below could keep both copies and have size 2.
        QCOMPARE(qHash(HarvestSyncError(Case::repairDeferred)), qHash(HarvestSyncError(Case::repairDeferred)));
        const QSet<HarvestSyncError> set{HarvestSyncError(Case::entryReadOnly), HarvestSyncError(Case::entryReadOnly)};
        QCOMPARE(set.size(), 1);
    }
};

TICKWELL_TEST(HarvestSyncErrorTest)
#include "HarvestSyncErrorTest.moc"
