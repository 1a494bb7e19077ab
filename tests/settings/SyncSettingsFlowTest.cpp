/*
 * Follows the sync settings page through its screens: choosing a provider, the Harvest overview,
 * entering credentials, and the connected screens. SyncSettingsFlow combines the active profile's
 * kind, the connection state, the providers enabled by a callback and the provider chosen earlier
 * in the settings. prepareInitialStep() runs first and picks the setup step; after that, user
 * actions move the step, while a live connection puts the connected screen in front of it. The
 * scene supplies the app model, the sync object and fakes for Harvest, so no real service is
 * contacted.
 */
#include "SyncSettingsScene.h"
#include "TestRegistry.h"
#include "settings/SyncSettingsFlow.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using Content = SyncSettingsFlow::Content;
using Kinds = QList<SyncProviderKind>;

// The lambda holds its own copy of the list, so callers can pass a temporary and the check stays
// valid for as long as the flow keeps it.
SyncSettingsFlow::EnabledCheck enabling(const Kinds &kinds)
{
    return [kinds](SyncProviderKind kind) { return kinds.contains(kind); };
}

} // namespace

// Kinds needs no declaration of its own, since Qt handles a QList of a known metatype.
Q_DECLARE_METATYPE(SyncProviderKind)
Q_DECLARE_METATYPE(SyncSettingsFlow::Content)

class SyncSettingsFlowTest : public QObject
{
    Q_OBJECT

private slots:
    // A local profile can still choose, so the enabled providers and the earlier choice decide its
    // screen. A profile bound to a provider ignores both: it is offered its own kind alone, even
    // if that kind is not enabled.
    void opensAtTheRightScreen_data()
    {
        QTest::addColumn<SyncProviderKind>("profileKind");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<Kinds>("enabled");
        QTest::addColumn<SyncProviderKind>("chosenEarlier");
        QTest::addColumn<Content>("content");
        QTest::addColumn<Kinds>("available");
        QTest::addColumn<bool>("overviewShowsBack");

        const auto local = SyncProviderKind::local;
        const auto harvest = SyncProviderKind::harvest;
        const auto server = SyncProviderKind::tevraServer;
        // With a single provider there is nothing to choose, so the flow skips the choice and its
        // overview has no way back.
        QTest::newRow("local, only Harvest") << local << false << Kinds{harvest} << local << Content::harvestOverview
                                             << Kinds{harvest} << false;
        // The own server is listed first although Harvest comes first in the enabled list, so the
        // order is the flow's own.
        QTest::newRow("local, both, none chosen") << local << false << Kinds{harvest, server} << local
                                                  << Content::providerChoice << Kinds{server, harvest} << true;
        QTest::newRow("local, both, Harvest chosen") << local << false << Kinds{harvest, server} << harvest
                                                     << Content::harvestOverview << Kinds{server, harvest} << true;
        QTest::newRow("local, both, own server chosen") << local << false << Kinds{harvest, server} << server
                                                        << Content::ownServerCredentials << Kinds{server, harvest}
                                                        << true;
        // An earlier choice counts only while that provider is offered. With none offered the flow
        // stays on the choice screen with an empty list.
        QTest::newRow("local, none offered") << local << false << Kinds{} << harvest << Content::providerChoice
                                             << Kinds{} << false;
        QTest::newRow("connected Harvest") << harvest << true << Kinds{harvest, server} << server
                                           << Content::connectedHarvest << Kinds{harvest} << false;
        // The profile stays a Harvest profile without its connection, so setup reopens at the
        // Harvest overview and not at the own server chosen earlier.
        QTest::newRow("Harvest, connection gone") << harvest << false << Kinds{harvest, server} << server
                                                  << Content::harvestOverview << Kinds{harvest} << false;
        QTest::newRow("own server, unpaired") << server << false << Kinds{harvest} << harvest
                                              << Content::ownServerCredentials << Kinds{server} << false;
        QTest::newRow("own server, connected") << server << true << Kinds{harvest} << harvest
                                               << Content::connectedOwnServer << Kinds{server} << false;
    }
    void opensAtTheRightScreen()
    {
        QFETCH(SyncProviderKind, profileKind);
        QFETCH(bool, connected);
        QFETCH(Kinds, enabled);
        QFETCH(SyncProviderKind, chosenEarlier);
        SyncSettingsScene scene(profileKind, connected);
        AppModel::SettingsState settings = scene.model().settings();
        // Has to be stored before prepareInitialStep(), which reads the earlier choice.
        settings.syncProvider = chosenEarlier;
        scene.model().setSettings(settings);

        SyncSettingsFlow flow(scene.model(), *scene.sync, enabling(enabled));
        flow.prepareInitialStep();
        // QTEST compares with the data column of the given name, so these three need no QFETCH.
        QTEST(flow.content(), "content");
        QTEST(flow.availableProviders(), "available");
        QTEST(flow.overviewShowsBack(), "overviewShowsBack");
    }

    // A second preparation must not move the user. With Harvest chosen, a first one would open the
    // Harvest overview, as the table above shows; here the choice screen stays.
    void theStepIsPreparedOnce()
    {
        SyncSettingsScene scene;
        const Kinds both{SyncProviderKind::tevraServer, SyncProviderKind::harvest};
        SyncSettingsFlow flow(scene.model(), *scene.sync, enabling(both));
        flow.prepareInitialStep();
        QCOMPARE(flow.content(), Content::providerChoice);
        AppModel::SettingsState settings = scene.model().settings();
        settings.syncProvider = SyncProviderKind::harvest;
        scene.model().setSettings(settings);
        flow.prepareInitialStep();
        QCOMPARE(flow.content(), Content::providerChoice);
    }

    void rowsLeadThroughTheSetup()
    {
        SyncSettingsScene scene;
        SyncSettingsFlow flow(scene.model(), *scene.sync,
                              enabling({SyncProviderKind::tevraServer, SyncProviderKind::harvest}));
        flow.prepareInitialStep();
        // Created after the preparation, so opening the page does not count among the changes.
        QSignalSpy contentChanges(&flow, &SyncSettingsFlow::contentChanged);

        // Selecting a row does two things: it stores the provider in the settings and moves to
        // that provider's first screen, the overview for Harvest and the credentials for the own
        // server.
        flow.selectProvider(SyncProviderKind::harvest);
        QCOMPARE(scene.model().settings().syncProvider, SyncProviderKind::harvest);
        QCOMPARE(flow.content(), Content::harvestOverview);
        flow.backToProviderChoice();
        QCOMPARE(flow.content(), Content::providerChoice);
        flow.selectProvider(SyncProviderKind::tevraServer);
        QCOMPARE(scene.model().settings().syncProvider, SyncProviderKind::tevraServer);
        QCOMPARE(flow.content(), Content::ownServerCredentials);
        // One change for each move: to the overview, back to the choice, and on to the
        // credentials.
        QCOMPARE(contentChanges.size(), 3);

        QCOMPARE(SyncSettingsFlow::providerRow(SyncProviderKind::tevraServer).identifier,
                 QStringLiteral("sync.provider.tevraServer"));
        QCOMPARE(SyncSettingsFlow::providerRow(SyncProviderKind::harvest).identifier,
                 QStringLiteral("sync.provider.harvest"));
    }

    // Back from the credentials forgets the typed token and the checked accounts.
    void backFromHarvestCredentialsResetsTheSetup()
    {
        // The fake check is given its answer in advance, keyed by the token, so the lookup of
        // "tok" returns one account.
        SyncSettingsScene scene;
        scene.check.replies[QStringLiteral("tok")] =
            FakeHarvestTokenCheck::answering(FakeHarvestTokenCheck::accountsNamed({QStringLiteral("Acme")}));
        SyncSettingsFlow flow(scene.model(), *scene.sync, enabling({SyncProviderKind::harvest}));
        flow.prepareInitialStep();
        flow.continueFromOverview();
        QCOMPARE(flow.content(), Content::harvestCredentials);
        flow.setHarvestToken(QStringLiteral("tok"));
        // The flow keeps the typed token and the sync object does the check, so the token is
        // handed over here. The accounts arrive later and are awaited, so that going back has
        // something to clear.
        scene.sync->checkHarvestToken(flow.harvestToken());
        QTRY_COMPARE(scene.sync->harvestAccounts().size(), 1);

        flow.backFromCredentials(SyncProviderKind::harvest);
        QCOMPARE(flow.content(), Content::harvestOverview);
        QVERIFY(flow.harvestToken().isEmpty());
        QVERIFY(scene.sync->harvestAccounts().isEmpty());
        QVERIFY(!scene.sync->pendingHarvestConnection());
        // Entering the credentials again starts with a cleared token; the old one is not brought
        // back.
        flow.continueFromOverview();
        QVERIFY(flow.harvestToken().isEmpty());
    }

    // The connected screen follows the provider; when the connection ends the setup comes back
    // at the step it had, without a new preparation.
    void theConnectedScreenFollowsTheProvider()
    {
        SyncSettingsScene scene(SyncProviderKind::harvest, true);
        SyncSettingsFlow flow(scene.model(), *scene.sync, enabling({SyncProviderKind::harvest}));
        flow.prepareInitialStep();
        QCOMPARE(flow.content(), Content::connectedHarvest);
        QSignalSpy contentChanges(&flow, &SyncSettingsFlow::contentChanged);

        // The flag is set before report(), so whatever reacts to the report reads the new state.
        scene.harvest->connected = false;
        scene.harvest->report();
        // The step prepared while connected was the Harvest overview, hidden until now by the
        // connected screen.
        QCOMPARE(flow.content(), Content::harvestOverview);
        flow.continueFromOverview();
        QCOMPARE(flow.content(), Content::harvestCredentials);
        scene.harvest->connected = true;
        scene.harvest->report();
        QCOMPARE(flow.content(), Content::connectedHarvest);
        scene.harvest->connected = false;
        scene.harvest->report();
        // Connecting left the setup step alone, so the credentials reappear and not the overview.
        QCOMPARE(flow.content(), Content::harvestCredentials);
        // Overview, credentials, connected, credentials: each report and the one user action
        // changed the content once.
        QCOMPARE(contentChanges.size(), 4);
    }
};

TICKWELL_TEST(SyncSettingsFlowTest)
#include "SyncSettingsFlowTest.moc"
