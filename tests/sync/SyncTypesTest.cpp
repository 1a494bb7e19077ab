/*
 * Checks the value types that the sync layer passes around and the provider for purely local
 * profiles. Feature support, capabilities and import state are built and compared by value, and
 * the first setup step is computed from a table of requested and available kinds. The local
 * provider is taken through its start, sync, change and import calls to show that its state stays
 * put. The cases share no state and need no server.
 */
#include "TestRegistry.h"
#include "sync/LocalSyncProvider.h"
#include "sync/SyncSetupStep.h"

#include <QSignalSpy>
#include <QTest>

// QTest keeps column values as QVariant, so the type has to be known to Qt's meta-type system
// before it is used in a column.
Q_DECLARE_METATYPE(SyncSetupStep)

class SyncTypesTest : public QObject
{
    Q_OBJECT

private slots:
    void supportHoldsEveryFeature()
    {
        const SyncSupport support =
            SyncSupport::make(SyncFeatureSupport::localOnly, {{ProfileFeature::clients, SyncFeatureSupport::pullOnly}});
        // Eleven values are the one override for clients plus the ten counted below. A feature
        // missing from the list or an override that spills over to another feature breaks one of
        // the counts.
        QCOMPARE(support.values.size(), 11);
        QCOMPARE(support.support(ProfileFeature::clients), std::optional(SyncFeatureSupport::pullOnly));
        int localOnly = 0;
        for (SyncFeatureSupport value : support.values)
            localOnly += value == SyncFeatureSupport::localOnly;
        QCOMPARE(localOnly, 10);
        QVERIFY(!support.isBidirectional(ProfileFeature::clients));
    }

    void capabilitiesCompareEveryField()
    {
        ProfileCapabilities a;
        ProfileCapabilities b;
        b.requiresTaskForTimeEntries = true;
        QVERIFY(a != b);
        // The copy makes both equal again, so the last comparison can only differ through the
        // backup access and not through the flag set before.
        b = a;
        b.setAccess(ProfileFeature::manualBackups, FeatureAccess::unavailable);
        QCOMPARE(b.manualBackups, FeatureAccess::unavailable);
        QVERIFY(!b.canWrite(ProfileFeature::manualBackups));
        QVERIFY(a != b);
    }

    // An available kind leads to its own first step: information for Harvest, credentials for the
    // own server. A kind that is not available gives way to the single one that is; with two or
    // none to choose from, the provider choice comes first.
    void initialSetupStep_data()
    {
        QTest::addColumn<SyncProviderKind>("requested");
        QTest::addColumn<QList<SyncProviderKind>>("available");
        QTest::addColumn<SyncSetupStep>("expected");
        QTest::newRow("local among two") << SyncProviderKind::local
                                         << QList{SyncProviderKind::tevraServer, SyncProviderKind::harvest}
                                         << SyncSetupStep::provider();
        QTest::newRow("local, only Harvest") << SyncProviderKind::local << QList{SyncProviderKind::harvest}
                                             << SyncSetupStep::information(SyncProviderKind::harvest);
        QTest::newRow("own server only") << SyncProviderKind::tevraServer << QList{SyncProviderKind::tevraServer}
                                         << SyncSetupStep::credentials(SyncProviderKind::tevraServer);
        QTest::newRow("nothing available")
            << SyncProviderKind::harvest << QList<SyncProviderKind>() << SyncSetupStep::provider();
        QTest::newRow("Harvest among two")
            << SyncProviderKind::harvest << QList{SyncProviderKind::tevraServer, SyncProviderKind::harvest}
            << SyncSetupStep::information(SyncProviderKind::harvest);
        QTest::newRow("own server among two")
            << SyncProviderKind::tevraServer << QList{SyncProviderKind::tevraServer, SyncProviderKind::harvest}
            << SyncSetupStep::credentials(SyncProviderKind::tevraServer);
        QTest::newRow("unavailable kind among two")
            << SyncProviderKind::tevraServer << QList{SyncProviderKind::local, SyncProviderKind::harvest}
            << SyncSetupStep::provider();
    }

    void initialSetupStep()
    {
        QFETCH(SyncProviderKind, requested);
        QFETCH(QList<SyncProviderKind>, available);
        QFETCH(SyncSetupStep, expected);
        QVERIFY(SyncSetupStep::initial(requested, available) == expected);
    }

    void localProviderNeverChanges()
    {
        LocalSyncProvider provider;
        // The spy counts only from its creation on, so it has to exist before the first call.
        QSignalSpy changed(&provider, &SyncProvider::stateChanged);
        const SyncRecordReference reference{SyncRecordKind::project, QUuid::createUuid()};
        provider.start();
        provider.syncNow();
        provider.sync();
        provider.recordChange({reference});
        provider.recordDeletion(reference);
        provider.scheduleSync();
        provider.restartIntervalTimer();
        provider.stop();
        provider.disconnect();
        provider.retryInitialImport();
        provider.dismissInitialImport();

        QCOMPARE(changed.count(), 0);
        QCOMPARE(provider.kind(), SyncProviderKind::local);
        QVERIFY(provider.capabilities() == ProfileCapabilities::allReadWrite());
        QVERIFY(provider.syncSupport() == SyncSupport::make(SyncFeatureSupport::localOnly));
        QVERIFY(!provider.isConnected());
        QVERIFY(!provider.isSyncing());
        QVERIFY(!provider.lastError());
        QVERIFY(!provider.lastSyncedAt());
        QVERIFY(!provider.initialImport());
        QVERIFY(provider.canEdit(reference));
        QVERIFY(provider.canUse(reference));
        QCOMPARE(provider.status(), syncProviderKindDisplayName(SyncProviderKind::local));
    }

    void initialImportComparesPhasePayloads()
    {
        const QUuid id = QUuid::createUuid();
        // Both values hold the same id and the same phase type and differ in 1 against 2, so
        // equality has to look into the payload.
        const SyncInitialImport a{id, SyncInitialImport::Progress{1, 4, QStringLiteral("x")}};
        const SyncInitialImport b{id, SyncInitialImport::Progress{2, 4, QStringLiteral("x")}};
        QVERIFY(a != b);
        // The extra parentheses keep the comma inside the braces from splitting the macro
        // argument.
        QVERIFY((SyncInitialImport{id, SyncInitialImport::Complete{}}).isComplete());
    }
};

// The include below this line brings in the meta-object code, which a class with Q_OBJECT needs
// when it is declared in a .cpp file.
TICKWELL_TEST(SyncTypesTest)
#include "SyncTypesTest.moc"
