/*
 * Runs HarvestSyncScreen through its three faces: connecting with a token, the connected view with
 * its status and support rows, and the static overview shown before setup. A SyncSettingsScene
 * supplies the model, the sync coordinator and fakes for the token check, the host, the keychain
 * and the Harvest provider. Tests set those fakes first, act through the screen, then read the
 * result from the screen or from what the fakes recorded. Token checks, connecting and the local
 * data choice finish later, so their outcomes are awaited with QTRY macros, while states in
 * between are read at once, before events are processed again.
 */
#include "AwaitTask.h"
#include "SyncSettingsScene.h"
#include "TestRegistry.h"
#include "model/HarvestConfig.h"
#include "model/StoredClient.h"
#include "platform/LocalizedText.h"
#include "prefs/BundleInfo.h"
#include "settings/HarvestSyncScreen.h"
#include "sync/SyncFeatureSupport.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Expected texts are looked up by key in the same way as the screen's own, so the assertions hold
// whatever the wording behind a key is.
QString text(const char *key)
{
    return localizedText(QLatin1String(key));
}

// A screen with a token held beside it, as the tab holds it, and a back action that counts.
struct Screen {
    // The callbacks capture this, so a Screen has to stay where it was built; a copied or moved
    // one would still write to the old object's token. With withBack false the screen receives an
    // empty std::function, which is how it learns that there is nowhere to go back to.
    explicit Screen(SyncSettingsScene &scene, bool withBack = true)
        : screen(scene.model(), *scene.sync,
                 {[this] { return token; }, [this](const QString &typed) { token = typed; }},
                 withBack ? std::function<void()>([this] { ++backs; }) : std::function<void()>())
    {
    }
    // Declared before the screen, as is the counter: members are built in this order and destroyed
    // in reverse, so both exist for as long as the screen can call back.
    QString token;
    int backs = 0;
    HarvestSyncScreen screen;
};

// Saves one client, so that theLocalDataChoice has local data to decide about when it connects.
// Other tests leave the store without it.
void addClient(SyncSettingsScene &scene)
{
    scene.host.context().insert(StoredClient::init(QStringLiteral("Mine"), std::nullopt, QUuid::createUuid()));
    scene.host.context().save();
}

// Brings the screen to the point where accounts are listed and the next continueAction() connects.
// The fake's replies are keyed by token, so the reply must be filed under the same text that is
// set on the screen, and before the check starts. The macro at the end returns from this function
// when it fails, which is why it returns void.
void listAccounts(SyncSettingsScene &scene, HarvestSyncScreen &screen, const QStringList &names)
{
    scene.check.replies[QStringLiteral("tok")] =
        FakeHarvestTokenCheck::answering(FakeHarvestTokenCheck::accountsNamed(names));
    screen.setToken(QStringLiteral("tok"));
    screen.checkToken();
    QTRY_VERIFY(!scene.sync->harvestAccounts().isEmpty());
}

} // namespace

// QtTest runs the private slots as tests, and a slot whose name ends in _data fills the table for
// its namesake. Tests that need a scene build their own, so no token, account or recorded call
// carries over from one to the next.
class HarvestSyncScreenTest : public QObject
{
    Q_OBJECT

private slots:
    // Follows one setup from an empty token to a chosen account. The same continue button first
    // checks the token and then connects, and its identifier tells which of the two it will do.
    void theConnectSectionFollowsTheSetup()
    {
        SyncSettingsScene scene;
        Screen s(scene);
        HarvestSyncScreen &screen = s.screen;
        QVERIFY(!screen.isHarvestConnected());
        QVERIFY(screen.isTokenEditable());
        QVERIFY(!screen.showsAccountPicker());
        // A copy of the bar as it is now. It does not follow the screen, so later steps ask for
        // navigation() again.
        auto bar = *screen.navigation();
        QVERIFY(bar.showsBack);
        QCOMPARE(bar.backIdentifier, QStringLiteral("sync.credentials.back"));
        QCOMPARE(bar.continueIdentifier, QStringLiteral("harvest.checkToken"));
        QVERIFY(bar.isContinueDisabled);

        // Blank text keeps continue disabled; spaces around a token do not.
        screen.setToken(QStringLiteral("  \n"));
        QVERIFY(screen.navigation()->isContinueDisabled);
        screen.setToken(QStringLiteral(" tok "));
        QVERIFY(!screen.navigation()->isContinueDisabled);

        // Checking: working and disabled; the model receives the text as typed and trims it.
        scene.check.replies[QStringLiteral("tok")] = FakeHarvestTokenCheck::answering(
            FakeHarvestTokenCheck::accountsNamed({QStringLiteral("Beta"), QStringLiteral("Acme")}), 50);
        screen.continueAction();
        // Read straight after the action, without letting events run, so the reply cannot have
        // been handled yet. Waiting here would skip past the working state.
        QVERIFY(screen.navigation()->isWorking);
        QVERIFY(screen.navigation()->isContinueDisabled);
        QCOMPARE(screen.navigation()->continueTitle(), text("sync.status.checking"));
        QTRY_VERIFY(!scene.sync->harvestAccounts().isEmpty());
        QCOMPARE(scene.check.asked, QStringList{QStringLiteral("tok")});

        // Accounts listed, in the model's order with its first selected; the token is locked.
        QVERIFY(!screen.isTokenEditable());
        QVERIFY(screen.showsAccountPicker());
        QCOMPARE(screen.accountOptions().labels(), (QStringList{QStringLiteral("Acme"), QStringLiteral("Beta")}));
        // The reply named Beta and then Acme, but the list shows Acme first. The first one is
        // selected, so 102 is Acme's id, although it came second in the reply, and 101 is Beta's.
        QCOMPARE(screen.selectedAccountID(), std::optional<qint64>(102));
        bar = *screen.navigation();
        QCOMPARE(bar.continueIdentifier, QStringLiteral("harvest.connect"));
        QVERIFY(!bar.isWorking);
        QVERIFY(!bar.isContinueDisabled);
        // The choice is written through to the coordinator, which holds the selection; the
        // screen's picker shows what is kept there.
        screen.selectAccount(101);
        QCOMPARE(scene.sync->selectedHarvestAccountID(), std::optional<qint64>(101));
        // Trimming touched what was sent to the check, not the text held beside the screen: the
        // spaces are still there.
        QCOMPARE(s.token, QStringLiteral(" tok "));
    }

    // The bar depends on the back action: given none, navigation() is empty even though the scene
    // is not connected. goBack() must then do nothing, because calling an empty std::function
    // throws.
    void withoutBackThereIsNoBar()
    {
        SyncSettingsScene scene;
        Screen s(scene, false);
        QVERIFY(!s.screen.navigation());
        s.screen.goBack();
        QCOMPARE(s.backs, 0);
    }

    void aFailedCheckShowsItsError()
    {
        SyncSettingsScene scene;
        Screen s(scene);
        // No accounts and an error key: the screen has to turn the key into localized text before
        // showing it.
        scene.check.replies[QStringLiteral("bad")] = {{}, QStringLiteral("sync.harvest.error.rejected_token"), 0};
        s.screen.setToken(QStringLiteral("bad"));
        s.screen.checkToken();
        QTRY_VERIFY(s.screen.connectionError().has_value());
        QCOMPARE(*s.screen.connectionError(), text("sync.harvest.error.rejected_token"));
        // After a refusal the field stays open with the rejected text in it, so that the user can
        // correct it instead of typing it anew.
        QVERIFY(s.screen.isTokenEditable());
        QCOMPARE(s.token, QStringLiteral("bad"));
    }

    // The choice travels as an int. The -1 of the dismissal row is no choice at all and is never
    // cast to the enum, because the dismissed flag is looked at first in both places that use it.
    void theLocalDataChoice_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("dismissed");
        QTest::newRow("create profile") << int(HarvestSyncScreen::LocalDataChoice::createProfile) << false;
        QTest::newRow("erase") << int(HarvestSyncScreen::LocalDataChoice::erase) << false;
        QTest::newRow("cancel") << int(HarvestSyncScreen::LocalDataChoice::cancel) << false;
        QTest::newRow("dismissal") << -1 << true;
    }
    // Connecting with local data present stops at a question, and this checks what each answer
    // leaves behind: the token field, the profiles, the resets, the safety copies and the
    // keychain.
    void theLocalDataChoice()
    {
        QFETCH(int, choice);
        QFETCH(bool, dismissed);
        SyncSettingsScene scene;
        addClient(scene);
        Screen s(scene);
        listAccounts(scene, s.screen, {QStringLiteral("Acme")});
        s.screen.continueAction();
        QTRY_VERIFY(s.screen.isChoosingLocalData());

        // Taken before the answer is given, so the erase case looks for the stored token under the
        // profile that was asked about.
        const QUuid profile = scene.host.profileID;
        if (dismissed)
            s.screen.dismissLocalDataChoice();
        else
            s.screen.chooseLocalData(HarvestSyncScreen::LocalDataChoice(choice));
        QTRY_VERIFY(!s.screen.isChoosingLocalData());
        // Closing the question without an answer is held to the same results as cancel.
        switch (dismissed ? HarvestSyncScreen::LocalDataChoice::cancel : HarvestSyncScreen::LocalDataChoice(choice)) {
        case HarvestSyncScreen::LocalDataChoice::createProfile:
            // The existing data is left alone and a second profile is added beside it, so there is
            // neither a reset nor a safety copy. The profile may appear after the question has
            // closed, hence the wait.
            QTRY_COMPARE(scene.host.profileList.size(), 2);
            QVERIFY(s.token.isEmpty());
            QCOMPARE(scene.host.resets, 0);
            QVERIFY(scene.host.safetyCopies.isEmpty());
            break;
        case HarvestSyncScreen::LocalDataChoice::erase:
            // An empty field does not mean a lost token: it has moved into the profile's
            // HarvestConfig, as the last check of this case shows.
            QVERIFY(s.token.isEmpty());
            QTRY_COMPARE(scene.host.resets, 1);
            // The data went only after a copy of it was written.
            QCOMPARE(scene.host.safetyCopies, QList<SafetyCopyReason>{SafetyCopyReason::freshStart});
            QCOMPARE(HarvestConfig{profile}.token(), std::optional(QStringLiteral("tok")));
            break;
        case HarvestSyncScreen::LocalDataChoice::cancel:
            // Cancelling leads back to the account picker with the typed token, the listed account
            // and its selection intact, and nothing has been stored in the keychain.
            QCOMPARE(s.token, QStringLiteral("tok"));
            QCOMPARE(scene.sync->harvestAccounts().size(), 1);
            QVERIFY(scene.sync->selectedHarvestAccountID().has_value());
            QCOMPARE(scene.host.resets, 0);
            QVERIFY(scene.keychain.items.isEmpty());
            break;
        }
    }

    // Whether duration entries exist is read once and remembered until the model's data changes.
    // The first call reads false; the flag then turns true, but the second call still answers from
    // memory, with one read counted. After reloadFromStore() the third call reads again and the
    // fourth does not, which makes two.
    void theDurationWarningReadsOncePerDataVersion()
    {
        SyncSettingsScene scene(SyncProviderKind::harvest, true);
        Screen s(scene, false);
        QVERIFY(s.screen.isHarvestConnected());
        QVERIFY(!s.screen.showsDurationWarning());
        scene.harvest->durationEntries = true;
        QVERIFY(!s.screen.showsDurationWarning());
        QCOMPARE(scene.harvest->durationReads, 1);
        scene.model().reloadFromStore();
        QVERIFY(s.screen.showsDurationWarning());
        QVERIFY(s.screen.showsDurationWarning());
        QCOMPARE(scene.harvest->durationReads, 2);

        // The remembered answer is still true here, so the connection has to be asked as well: a
        // disconnected profile shows no warning.
        scene.harvest->connected = false;
        QVERIFY(!s.screen.showsDurationWarning());
    }

    void supportRows_data()
    {
        QTest::addColumn<bool>("timestamps");
        QTest::addColumn<QStringList>("whatSyncs");
        const QString both = text("sync.support.bidirectional");
        const QString pulled = text("sync.support.pull_only");
        const QString local = text("sync.support.local_only");
        // The order is that of the rows: clients, projects, tasks, time entries, running timers.
        // The first three are pulled in both cases, and the last two follow the kind of time
        // tracking.
        QTest::newRow("timestamps") << true << QStringList{pulled, pulled, pulled, both, both};
        QTest::newRow("durations") << false << QStringList{pulled, pulled, pulled, local, local};
    }
    void supportRows()
    {
        QFETCH(bool, timestamps);
        SyncSettingsScene scene(SyncProviderKind::harvest, true);
        const auto entries = timestamps ? SyncFeatureSupport::bidirectional : SyncFeatureSupport::localOnly;
        scene.harvest->supportValue = SyncSupport::make(
            SyncFeatureSupport::localOnly, {{ProfileFeature::clients, SyncFeatureSupport::pullOnly},
                                            {ProfileFeature::projects, SyncFeatureSupport::pullOnly},
                                            {ProfileFeature::tasks, SyncFeatureSupport::pullOnly},
                                            {ProfileFeature::timeEntries, entries},
                                            {ProfileFeature::runningTimers, entries}});
        Screen s(scene, false);
        QStringList shown;
        for (const SyncValueRow &row : s.screen.whatSyncsRows())
            shown << row.text;
        // QTEST compares with the column of the current data row, so whatSyncs needs no QFETCH.
        QTEST(shown, "whatSyncs");
        QCOMPARE(s.screen.whatSyncsRows().first().label, text("clients.title"));
        // Row 3 is time entries, the first one whose support differs between the two cases.
        QCOMPARE(s.screen.whatSyncsRows().at(3).tint, timestamps ? SyncTint::green : SyncTint::secondary);
        const QList<SyncValueRow> local = s.screen.localOnlyRows();
        // Three in both cases, even with durations, where time entries and running timers read as
        // local too: these rows are a list of their own and do not gather whatever is local above.
        QCOMPARE(local.size(), 3);
        for (const SyncValueRow &row : local) {
            QCOMPARE(row.text, text("sync.support.local_only"));
            QCOMPARE(row.symbol, QStringLiteral("icloud.slash.fill"));
        }
        QCOMPARE(local.last().label, text("entry.field.worked_from_home"));
    }

    // A feature the provider does not list counts as kept here.
    void aMissingFeatureIsLocal()
    {
        SyncSettingsScene scene(SyncProviderKind::harvest, true);
        scene.harvest->supportValue = SyncSupport{};
        Screen s(scene, false);
        QCOMPARE(s.screen.whatSyncsRows().first().text, text("sync.support.local_only"));
    }

    void theConnectedRows()
    {
        SyncSettingsScene scene(SyncProviderKind::harvest, true);
        Screen s(scene, false);
        // Without an account name the provider's name fills the row, while a missing user name
        // leaves its row out.
        QCOMPARE(s.screen.accountText(), text("sync.provider.harvest"));
        QVERIFY(!s.screen.signedInAs());
        scene.harvest->accountNameValue = QStringLiteral("Acme Studio");
        scene.harvest->userNameValue = QStringLiteral("Hana Vest");
        QCOMPARE(s.screen.accountText(), QStringLiteral("Acme Studio"));
        QCOMPARE(s.screen.signedInAs(), std::optional(QStringLiteral("Hana Vest")));

        SyncStatusRows status = s.screen.statusRows();
        QCOMPARE(status.state, QStringLiteral("fake"));
        QCOMPARE(status.lastSynced, std::optional(text("common.never")));
        QVERIFY(!status.error);
        scene.harvest->lastErrorValue = QStringLiteral("The pass failed");
        QCOMPARE(s.screen.statusRows().error, std::optional(QStringLiteral("The pass failed")));
        // The coordinator's error comes first.
        awaitTask(scene.sync->connectTevraServer(QUrl(QStringLiteral("https://x.example")), QStringLiteral("t")));
        // The provider still reports its failed pass here. Asking for a server while this profile
        // is connected to Harvest was refused, and that refusal takes the row.
        QCOMPARE(s.screen.statusRows().error, std::optional(text("sync.error.local_profile_required")));

        scene.harvest->lastSyncedAtValue = QDateTime(QDate(2026, 3, 12), QTime(9, 5), Qt::UTC);
        QVERIFY(s.screen.statusRows().lastSynced != text("common.never"));
        // The rest of the text can vary with locale and time zone, so just the year is looked for;
        // 12 March falls in 2026 in any zone.
        QVERIFY(s.screen.statusRows().lastSynced->contains(QStringLiteral("2026")));
    }

    void syncNowAndDisconnect()
    {
        SyncSettingsScene scene(SyncProviderKind::harvest, true);
        Screen s(scene, false);
        scene.harvest->syncing = true;
        QVERIFY(s.screen.statusRows().isSyncing);
        QCOMPARE(syncNowTitle(true), text("sync.status.syncing"));
        // Passed on to the provider even while it reports a sync in progress; the screen does not
        // hold the request back.
        s.screen.syncNow();
        QCOMPARE(scene.harvest->count(QStringLiteral("syncNow")), 1);

        QSignalSpy asking(&s.screen, &HarvestSyncScreen::confirmingDisconnectChanged);
        s.screen.requestDisconnect();
        QVERIFY(s.screen.isConfirmingDisconnect());
        s.screen.answerDisconnect(false);
        QVERIFY(!s.screen.isConfirmingDisconnect());
        QCOMPARE(scene.harvest->count(QStringLiteral("disconnect")), 0);
        s.screen.requestDisconnect();
        s.screen.answerDisconnect(true);
        // The question was closed by the answer before, so this one must not disconnect a second
        // time.
        s.screen.answerDisconnect(true);
        QCOMPARE(scene.harvest->count(QStringLiteral("disconnect")), 1);
        // Two requests open the question and two answers close it, which makes four changes. The
        // repeated answer changes nothing and sends no signal.
        QCOMPARE(asking.size(), 4);
        QVERIFY(HarvestSyncScreen::disconnectMessage().contains(appDisplayName()));
    }

    // These functions are static and need neither a scene nor a connection. The overview's bar has
    // no back button and its continue is enabled from the start, as there is nothing to fill in.
    void theOverview()
    {
        const auto rows = HarvestSyncScreen::overviewRows();
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows.at(1).tint, SyncTint::orange);
        QVERIFY(rows.at(0).detail.contains(appDisplayName()));
        QCOMPARE(rows.at(2).detail, text("sync.harvest.info.bidirectional.detail"));
        const SyncSetupNavigation bar = HarvestSyncScreen::overviewNavigation(false);
        QVERIFY(!bar.showsBack);
        QVERIFY(!bar.isContinueDisabled);
        QCOMPARE(bar.continueIdentifier, QStringLiteral("sync.setup.continue"));
        QCOMPARE(HarvestSyncScreen::createTokenURL(), QUrl(QStringLiteral("https://id.getharvest.com/developers")));
    }
};

// The class with Q_OBJECT lives in this source file, so the moc output has to be included after
// it; without that its meta-object would be missing at link time.
TICKWELL_TEST(HarvestSyncScreenTest)
#include "HarvestSyncScreenTest.moc"
