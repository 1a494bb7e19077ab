/*
 * Drives one SyncModel through its provider choice, reloads, connect flows and Harvest token
 * setup, with fakes behind it, and checks what it leaves in the host, the keychain and the stored
 * configuration. A test builds a Scene, prepares the host and the canned token replies, and then
 * calls make(), since the model picks its first provider on construction. The fakes record what
 * reaches them, so a refusal is proved by empty records as much as by the error text. Async calls
 * are run to their end with awaitTask; where two things must overlap, the task is held and awaited
 * later.
 */
#include "AwaitTask.h"
#include "EphemeralDefaults.h"
#include "FakeHarvestTokenCheck.h"
#include "FakeKeychain.h"
#include "FakeSyncProvider.h"
#include "TestRegistry.h"
#include "TestSyncHost.h"
#include "model/HarvestConfig.h"
#include "model/StoredClient.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContext.h"
#include "prefs/LaunchSwitches.h"
#include "sync/SyncModel.h"

#include <QHash>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

using Account = HarvestTokenAccounts::Account;

using FakeTokenCheck = FakeHarvestTokenCheck;

// The delay holds the answer back, which lets onlyTheLatestCheckApplies decide which of two
// running checks ends first.
FakeTokenCheck::Reply answering(const HarvestTokenAccounts &accounts, int delayMs = 0)
{
    return FakeTokenCheck::answering(accounts, delayMs);
}

// Tests rely on the ids that come with the names, which follow the order given: a lone "Acme" gets
// 101, and "Alpha" as the second of three gets 102, whatever order the model later shows them in.
HarvestTokenAccounts accountsNamed(const QStringList &names)
{
    return FakeTokenCheck::accountsNamed(names);
}

// A sync model over a test host whose active profile has the kind given, with recording factories
// for the kinds given; every provider built is kept, in order.
struct Scene {
    // No factory is given for the local kind in these tests, so a local provider is the model's
    // own and never shows up in `built`. The factories capture `this`, so a Scene has to stay
    // where it was constructed.
    explicit Scene(SyncProviderKind kind = SyncProviderKind::local,
                   QList<SyncProviderKind> factoryKinds = {SyncProviderKind::tevraServer, SyncProviderKind::harvest})
    {
        // The profile carries the host's own profileID, and that match makes it the active one; a
        // test that wants no active profile only has to change the id.
        host.profileList = {StoreProfile{host.profileID, QStringLiteral("Mine"), kind, {}, std::nullopt}};
        for (const SyncProviderKind factoryKind : factoryKinds) {
            // The provider is appended before onBuild runs, so a hook can already find it as
            // built.last(). The model gets a second reference to the same object, and the one in
            // `built` keeps the recorded calls readable after the model has let the provider go.
            factories[factoryKind] = [this, factoryKind](SyncHost &) {
                auto provider = std::make_shared<FakeSyncProvider>(factoryKind);
                built.append(provider);
                if (onBuild)
                    onBuild();
                return provider;
            };
        }
    }
    SyncModel &make()
    {
        model = std::make_unique<SyncModel>(host, factories, &check);
        return *model;
    }
    // Null when the installed provider is not a fake, as with the local one, so call it only after
    // a build through a factory. Fetch it again after a reload: the earlier pointer is then the
    // replaced provider.
    FakeSyncProvider *fake() const { return dynamic_cast<FakeSyncProvider *>(&model->provider()); }

    // The order of the members matters: they are destroyed from the last up, so the model goes
    // first, while the host, the factories and the token check it was built with still exist.
    EphemeralDefaults defaults;
    FakeKeychain keychain;
    TestSyncHost host;
    SyncProviderFactories factories;
    FakeTokenCheck check;
    QList<std::shared_ptr<FakeSyncProvider>> built;
    std::function<void()> onBuild;
    std::unique_ptr<SyncModel> model;
};

// For messages without arguments. Expected texts are looked up by key like this, so the
// comparisons hold whatever wording the key has.
QString text(const char *key)
{
    return localizedText(QLatin1String(key));
}

} // namespace

// Needed for these types to travel through QTest::addColumn and QFETCH. The macro has to stand at
// global scope, hence after the unnamed namespace is closed.
Q_DECLARE_METATYPE(SyncProviderKind)
Q_DECLARE_METATYPE(std::optional<SyncProviderKind>)
Q_DECLARE_METATYPE(QList<SyncProviderKind>)

class SyncModelTest : public QObject
{
    Q_OBJECT

private slots:
    void choosesTheProviderOfTheKind_data()
    {
        QTest::addColumn<std::optional<SyncProviderKind>>("profileKind"); // none: no active profile
        QTest::addColumn<bool>("factoryPresent");
        QTest::addColumn<bool>("standIn");
        QTest::addColumn<SyncProviderKind>("installed");
        using K = SyncProviderKind;
        const std::optional<K> none;
        QTest::newRow("local") << std::optional(K::local) << true << false << K::local;
        QTest::newRow("own server") << std::optional(K::tevraServer) << true << false << K::tevraServer;
        QTest::newRow("Harvest") << std::optional(K::harvest) << true << false << K::harvest;
        QTest::newRow("own server, no factory") << std::optional(K::tevraServer) << false << false << K::local;
        QTest::newRow("Harvest, no factory") << std::optional(K::harvest) << false << false << K::local;
        QTest::newRow("own server on a stand-in store") << std::optional(K::tevraServer) << true << true << K::local;
        QTest::newRow("Harvest on a stand-in store") << std::optional(K::harvest) << true << true << K::local;
        QTest::newRow("no active profile") << none << true << false << K::local;
    }
    void choosesTheProviderOfTheKind()
    {
        QFETCH(std::optional<SyncProviderKind>, profileKind);
        QFETCH(bool, factoryPresent);
        QFETCH(bool, standIn);
        QFETCH(SyncProviderKind, installed);
        Scene s(profileKind.value_or(SyncProviderKind::local),
                factoryPresent ? QList{SyncProviderKind::tevraServer, SyncProviderKind::harvest}
                               : QList<SyncProviderKind>{});
        // The profile stays in the list but no longer matches host.profileID, so the list is not
        // empty and there is still no active profile.
        if (!profileKind)
            s.host.profileList.first().id = QUuid::createUuid();
        s.host.standIn = standIn;

        SyncModel &model = s.make();
        QCOMPARE(model.provider().kind(), installed);
        // The generation counts replacements, not builds: the provider chosen on construction is
        // number 0, and the reload below makes it 1 even when the kind stays the same or is local.
        QCOMPARE(model.providerGeneration(), 0);
        // Construction starts nothing; the launch does.
        for (const auto &provider : s.built)
            QCOMPARE(provider->count(QStringLiteral("start")), 0);

        model.reloadProvider(standIn);
        QCOMPARE(model.provider().kind(), installed);
        QCOMPARE(model.providerGeneration(), 1);
        // One build came from the constructor and one from the reload. Local rows expect 0 even
        // where factories are present, so a factory that is not needed must not be called.
        QCOMPARE(s.built.size(), installed == SyncProviderKind::local ? 0 : 2);
        if (installed != SyncProviderKind::local) {
            // The lists are compared whole: the first provider was never started yet is still
            // stopped, and its successor is started exactly once and nothing else is asked of it.
            QCOMPARE(s.built.first()->calls, QStringList{QStringLiteral("stop")});
            QCOMPARE(s.built.last()->calls, QStringList{QStringLiteral("start")});
        }
        QCOMPARE(model.status().kind, installed);
    }

    // Stop, reset the Harvest setup, clear the coordinator error, build, install, count, start.
    void reloadFollowsItsOrder()
    {
        Scene s(SyncProviderKind::local);
        s.check.replies[QStringLiteral("tok")] = answering(accountsNamed({QStringLiteral("Acme")}));
        SyncModel &model = s.make();
        awaitTask(model.checkHarvestToken(QStringLiteral("tok")));
        s.host.standIn = true;
        awaitTask(model.connectTevraServer(QUrl(QStringLiteral("https://sync.example")), QStringLiteral("t")));
        QVERIFY(model.coordinatorError().has_value());
        s.host.standIn = false;
        s.host.profileList.first().kind = SyncProviderKind::harvest;

        const SyncProvider *old = &model.provider();
        QStringList order;
        // Runs inside the factory, which is the only moment to see that the setup and the error
        // are already gone while the old provider is still installed. A failing QVERIFY here
        // leaves just the lambda, but the test is still marked as failed.
        s.onBuild = [&] {
            order << QStringLiteral("build");
            QVERIFY(!model.harvestUser().has_value());
            QCOMPARE(model.harvestConnectionStatus(), text("sync.status.not_connected"));
            QVERIFY(!model.coordinatorError().has_value());
            QCOMPARE(&model.provider(), old);
        };
        // At the signal the new provider is installed and has no calls yet, so listeners can
        // attach to it before it starts. Starting it before the signal would let them miss its
        // first changes.
        connect(&model, &SyncModel::providerGenerationChanged, this, [&] {
            order << QStringLiteral("generation");
            QCOMPARE(&model.provider(), s.built.last().get());
            QVERIFY(s.built.last()->calls.isEmpty());
        });
        model.reloadProvider(false);
        QCOMPARE(order, (QStringList{QStringLiteral("build"), QStringLiteral("generation")}));
        QCOMPARE(s.built.last()->calls, QStringList{QStringLiteral("start")});
    }

    void aReplacedProviderGoesOnALaterTurn()
    {
        Scene s(SyncProviderKind::harvest);
        SyncModel &model = s.make();
        // A weak pointer watches the lifetime without extending it. The list in the scene is
        // cleared for the same reason: its shared pointer would keep the provider alive and the
        // last check could never pass.
        std::weak_ptr<FakeSyncProvider> first = s.built.first();
        s.built.clear();
        model.reloadProvider(false);
        QVERIFY(!first.expired()); // not under a call that may still be on the stack
        QCoreApplication::processEvents();
        QVERIFY(first.expired());
    }

    void statusChangesOnlyOnARealChange()
    {
        Scene s(SyncProviderKind::harvest);
        SyncModel &model = s.make();
        QSignalSpy changed(&model, &SyncModel::statusChanged);
        FakeSyncProvider *provider = s.fake();
        // The provider signals although none of its values moved; the model has to compare with
        // the status it last told and stay silent.
        emit provider->stateChanged();
        QCOMPARE(changed.count(), 0);
        // Two values change but one signal follows, because the provider announces them together.
        // The new status must be readable by then, not on a later turn.
        provider->connected = true;
        provider->lastSyncedAtValue = QDateTime(QDate(2026, 1, 2), QTime(3, 4), Qt::UTC);
        emit provider->stateChanged();
        QCOMPARE(changed.count(), 1);
        QVERIFY(model.status().connected);
        QCOMPARE(model.status().lastSyncedAt, provider->lastSyncedAtValue);
        // A swap to a provider that reports otherwise is a change as well.
        model.reloadProvider(false);
        // The fresh fake starts out disconnected while the old one was connected, so the count
        // goes from 1 to 2 without the new provider signalling anything itself.
        QCOMPARE(changed.count(), 2);
        QVERIFY(!model.status().connected);
        // Also shows that calls are passed on to the provider installed now, not to the one the
        // model began with.
        model.syncNow();
        QCOMPARE(s.fake()->calls.last(), QStringLiteral("syncNow"));
    }

    // A sync that ends with only news to tell went through: the views hear it is news, and it takes
    // the connect flow's error away as a sync without any message does; a real error keeps it.
    void aSyncEndingWithNewsEndsTheCoordinatorError_data()
    {
        QTest::addColumn<QString>("lastError");
        QTest::addColumn<bool>("notice");
        QTest::addColumn<bool>("errorKept");
        QTest::newRow("news") << "Harvest undid a change" << true << false;
        QTest::newRow("nothing") << QString() << false << false;
        QTest::newRow("failure") << "Harvest refused" << false << true;
    }
    void aSyncEndingWithNewsEndsTheCoordinatorError()
    {
        QFETCH(QString, lastError);
        QFETCH(bool, notice);
        QFETCH(bool, errorKept);
        Scene s(SyncProviderKind::harvest);
        SyncModel &model = s.make();
        FakeSyncProvider *provider = s.fake();
        provider->connected = true;
        provider->report();
        // A Harvest profile refuses the own-server connect, which gives this test its coordinator
        // error without any network.
        awaitTask(model.connectTevraServer(QUrl(QStringLiteral("https://sync.example")), QStringLiteral("t")));
        QVERIFY(model.coordinatorError());
        // The two reports show the model a running sync and then its end, with the outcome set
        // only for the second. It is this end that decides whether the coordinator error goes.
        provider->syncing = true;
        provider->report();
        provider->syncing = false;
        // For the "nothing" row the value is left unset instead of being set to an empty string;
        // value_or below makes both compare alike.
        if (!lastError.isEmpty())
            provider->lastErrorValue = lastError;
        provider->lastErrorNotice = notice;
        provider->report();
        QCOMPARE(model.status().lastErrorIsNotice, notice);
        QCOMPARE(model.status().lastError.value_or(QString()), lastError);
        // Checked on the model and again in its status, since views may read either and the two
        // must not drift apart.
        QCOMPARE(bool(model.coordinatorError()), errorKept);
        QCOMPARE(bool(model.status().coordinatorError), errorKept);
    }

    void ownServerEntryPointsRefuse_data()
    {
        QTest::addColumn<SyncProviderKind>("kind");
        QTest::addColumn<bool>("standIn");
        QTest::addColumn<QList<SyncProviderKind>>("factories");
        QTest::addColumn<QString>("errorKey");
        using K = SyncProviderKind;
        const QList<K> both{K::tevraServer, K::harvest};
        QTest::newRow("Harvest profile") << K::harvest << false << both << "sync.error.local_profile_required";
        // Without that factory the installed provider falls back to the local one, yet the refusal
        // must be the same as in the row above. So the profile's kind has to be asked, not the
        // kind of the provider in use.
        QTest::newRow("Harvest profile without a Harvest factory")
            << K::harvest << false << QList{K::tevraServer} << "sync.error.local_profile_required";
        QTest::newRow("stand-in store") << K::local << true << both << "sync.error.store_unavailable";
        QTest::newRow("no own-server factory")
            << K::local << false << QList{K::harvest} << "sync.error.provider_unavailable";
    }
    void ownServerEntryPointsRefuse()
    {
        QFETCH(SyncProviderKind, kind);
        QFETCH(bool, standIn);
        QFETCH(QList<SyncProviderKind>, factories);
        QFETCH(QString, errorKey);
        Scene s(kind, factories);
        s.host.standIn = standIn;
        SyncModel &model = s.make();
        // Not always 0: the Harvest profile with its factory already had one provider built on
        // construction. Comparing with the earlier size shows that the refused calls built no
        // further one.
        const qsizetype builtBefore = s.built.size();
        awaitTask(model.connectTevraServer(QUrl(QStringLiteral("https://sync.example")), QStringLiteral("t")));
        QCOMPARE(model.coordinatorError(), std::optional(localizedText(errorKey)));
        QCOMPARE(model.status().coordinatorError, model.coordinatorError());
        // The link carries the same server and token as the direct call, percent-encoded. Pairing
        // also reports its outcome as a result, so a refusal must return false besides setting the
        // error.
        QVERIFY(!awaitTask(
            model.pairTevraServer(QUrl(QStringLiteral("tickwell://link?url=https%3A%2F%2Fsync.example&token=t")))));
        QCOMPARE(model.coordinatorError(), std::optional(localizedText(errorKey)));
        QCOMPARE(s.built.size(), builtBefore);
        QCOMPARE(model.providerGeneration(), 0);
    }

    void disabledSyncChangesNothing()
    {
        Scene s(SyncProviderKind::local);
        s.host.launch.arguments = {QStringLiteral("tickwell"), QStringLiteral("--disable-sync")};
        // Makes sure the switch is recognised first; otherwise the checks below would be about
        // something other than disabled sync.
        QVERIFY(isSyncDisabledByLaunch(s.host.launch));
        // The token has a good answer ready, so if the check did run, connectHarvest would have an
        // account to connect and the checks at the end would notice.
        s.check.replies[QStringLiteral("tok")] = answering(accountsNamed({QStringLiteral("Acme")}));
        SyncModel &model = s.make();
        awaitTask(model.connectTevraServer(QUrl(QStringLiteral("https://sync.example")), QStringLiteral("t")));
        QVERIFY(!awaitTask(
            model.pairTevraServer(QUrl(QStringLiteral("tickwell://link?url=https%3A%2F%2Fsync.example&token=t")))));
        awaitTask(model.checkHarvestToken(QStringLiteral("tok")));
        awaitTask(model.connectHarvest());
        QCOMPARE(model.provider().kind(), SyncProviderKind::local);
        QCOMPARE(model.providerGeneration(), 0);
        // Unlike the refusals for a wrong profile or store, disabled sync is silent: the entry
        // points return without leaving an error.
        QVERIFY(!model.coordinatorError());
        QVERIFY(s.keychain.items.isEmpty());
        QCOMPARE(s.host.kindSetTo, std::nullopt);
    }

    // ---- Harvest setup ----

    void tokenCheckEdges()
    {
        Scene s(SyncProviderKind::local);
        s.check.replies[QStringLiteral("tok")] =
            answering(accountsNamed({QStringLiteral("beta"), QStringLiteral("Alpha"), QStringLiteral("alpha")}));
        // A reply with no accounts and an error key; the model turns the key into the text that is
        // checked at the end.
        s.check.replies[QStringLiteral("none")] = {{}, QStringLiteral("sync.harvest.error.no_accounts"), 0};
        SyncModel &model = s.make();
        QSignalSpy status(&model, &SyncModel::harvestConnectionStatusChanged);

        // Only white space counts as no token: nothing is asked and the status does not even
        // change for a moment.
        awaitTask(model.checkHarvestToken(QStringLiteral(" \n\t ")));
        QCOMPARE(status.count(), 0);
        QVERIFY(s.check.asked.isEmpty());

        // The token is trimmed before it is used, so both the question asked and the token kept
        // for connecting are "tok".
        awaitTask(model.checkHarvestToken(QStringLiteral("  tok\n")));
        QCOMPARE(s.check.asked, QStringList{QStringLiteral("tok")});
        QStringList names;
        for (const Account &account : model.harvestAccounts())
            names << account.name;
        // Sorted without regard to case: a plain comparison of characters would put "beta" before
        // "alpha" no more than this, but the answer's own order, beta first, must not survive. The
        // first account after sorting is preselected, here 102, not the 101 that came first in the
        // answer.
        QCOMPARE(names, (QStringList{QStringLiteral("Alpha"), QStringLiteral("alpha"), QStringLiteral("beta")}));
        QCOMPARE(model.selectedHarvestAccountID(), std::optional<qint64>(102));
        QCOMPARE(model.harvestConnectionStatus(), text("sync.harvest.status.choose_account"));
        QCOMPARE(model.pendingHarvestConnection()->token, QStringLiteral("tok"));
        QCOMPARE(model.pendingHarvestConnection()->account.name, QStringLiteral("Alpha"));

        // A failed check also takes away what the earlier good one found; otherwise the user could
        // connect with an account that belongs to another token.
        awaitTask(model.checkHarvestToken(QStringLiteral("none")));
        QVERIFY(model.harvestAccounts().isEmpty());
        QVERIFY(!model.harvestUser());
        QVERIFY(!model.pendingHarvestConnection());
        QCOMPARE(model.harvestConnectionStatus(), text("sync.status.not_connected"));
        QCOMPARE(model.harvestConnectionError(), std::optional(text("sync.harvest.error.no_accounts")));
        QVERIFY(!model.isCheckingHarvestToken());
    }

    void aCheckWhileConnectedChangesNothing()
    {
        Scene s(SyncProviderKind::harvest);
        SyncModel &model = s.make();
        // Set with no report afterwards, so the refusal must hold even when the provider has not
        // announced the connection yet.
        s.fake()->connected = true;
        awaitTask(model.checkHarvestToken(QStringLiteral("tok")));
        QVERIFY(s.check.asked.isEmpty());
        // This text is about the setup flow, which is idle, and not about the provider, which is
        // connected.
        QCOMPARE(model.harvestConnectionStatus(), text("sync.status.not_connected"));
    }

    // The older check answers last: its reply is dropped, and the flag stays on until the newer one ends.
    void onlyTheLatestCheckApplies()
    {
        Scene s(SyncProviderKind::local);
        s.check.replies[QStringLiteral("old")] = answering(accountsNamed({QStringLiteral("Old")}), 200);
        s.check.replies[QStringLiteral("new")] = answering(accountsNamed({QStringLiteral("New")}), 50);
        SyncModel &model = s.make();
        auto older = model.checkHarvestToken(QStringLiteral("old"));
        auto newer = model.checkHarvestToken(QStringLiteral("new"));
        QVERIFY(model.isCheckingHarvestToken());
        awaitTask(std::move(older));
        // Awaiting the older check takes about 200 ms and the newer one ended after about 50, so
        // the flag is already off before the newer task is awaited.
        QVERIFY(!model.isCheckingHarvestToken());
        awaitTask(std::move(newer));
        QCOMPARE(model.pendingHarvestConnection()->token, QStringLiteral("new"));
        QCOMPARE(model.harvestAccounts().first().name, QStringLiteral("New"));

        // The other order: the newer one still decides, and the flag waits for it.
        s.check.replies[QStringLiteral("old")].delayMs = 50;
        s.check.replies[QStringLiteral("new")].delayMs = 200;
        auto first = model.checkHarvestToken(QStringLiteral("old"));
        auto second = model.checkHarvestToken(QStringLiteral("new"));
        // Two questions came from the first half and two from here. Waiting for all four makes
        // sure both delays are running before the pause is measured.
        QTRY_VERIFY(s.check.asked.size() == 4);
        // The pause has to end between the two delays: after 120 ms the older check (50) has
        // answered and the newer one (200) has not. Change the three numbers together.
        QTest::qWait(120);
        QVERIFY(model.isCheckingHarvestToken());
        awaitTask(std::move(first));
        awaitTask(std::move(second));
        QVERIFY(!model.isCheckingHarvestToken());
        QCOMPARE(model.pendingHarvestConnection()->token, QStringLiteral("new"));
    }

    void connectHarvestWithoutAFactoryWritesNothing()
    {
        // The token check needs no factory and succeeds, so the missing one is noticed only at
        // connecting, and it must be noticed before the token is stored or the store reset.
        Scene s(SyncProviderKind::local, {SyncProviderKind::tevraServer});
        s.check.replies[QStringLiteral("tok")] = answering(accountsNamed({QStringLiteral("Acme")}));
        SyncModel &model = s.make();
        awaitTask(model.checkHarvestToken(QStringLiteral("tok")));
        awaitTask(model.connectHarvest());
        QCOMPARE(model.harvestConnectionError(), std::optional(text("sync.error.provider_unavailable")));
        QVERIFY(s.keychain.items.isEmpty());
        QCOMPARE(s.host.resets, 0);
        QCOMPARE(s.host.kindSetTo, std::nullopt);
        QVERIFY(!HarvestConfig{s.host.profileID}.load());
    }

    void connectHarvestInTheCurrentProfile()
    {
        Scene s(SyncProviderKind::local);
        s.check.replies[QStringLiteral("tok")] = answering(accountsNamed({QStringLiteral("Acme")}));
        SyncModel &model = s.make();
        awaitTask(model.checkHarvestToken(QStringLiteral("tok")));
        // The store is empty, so there is nothing to ask about and connectHarvest goes through to
        // the end in one call.
        awaitTask(model.connectHarvest());
        const HarvestConfig config{s.host.profileID};
        QCOMPARE(config.token(), std::optional(QStringLiteral("tok")));
        QCOMPARE(config.load(),
                 std::optional(HarvestConfig::Connection{101, QStringLiteral("Acme"), 7, QStringLiteral("Hana Vest")}));
        // The store is reset even though it was empty; the name and the kind of the profile follow
        // from the chosen account.
        QCOMPARE(s.host.resets, 1);
        QCOMPARE(s.host.renamedTo, std::optional(QStringLiteral("Acme (Harvest)")));
        QCOMPARE(s.host.kindSetTo, std::optional(SyncProviderKind::harvest));
        // Exactly one reload follows, and the setup is used up by it: nothing is pending any more
        // and its status is back at the start.
        QCOMPARE(model.providerGeneration(), 1);
        QCOMPARE(s.fake()->calls, QStringList{QStringLiteral("start")});
        QVERIFY(!model.pendingHarvestConnection());
        QCOMPARE(model.harvestConnectionStatus(), text("sync.status.not_connected"));
    }

    void connectHarvestWithDataOnlyAsks()
    {
        Scene s(SyncProviderKind::local);
        s.check.replies[QStringLiteral("tok")] = answering(accountsNamed({QStringLiteral("Acme")}));
        // One saved client is enough for the store to count as holding data, which turns
        // connectHarvest into a question.
        s.host.context().insert(StoredClient::init(QStringLiteral("Mine"), std::nullopt, QUuid::createUuid()));
        s.host.context().save();
        SyncModel &model = s.make();
        awaitTask(model.checkHarvestToken(QStringLiteral("tok")));
        awaitTask(model.connectHarvest());
        QVERIFY(model.needsHarvestProfileChoice());
        QCOMPARE(model.harvestConnectionStatus(), text("sync.status.choose_how_to_start"));
        QVERIFY(s.keychain.items.isEmpty());
        QCOMPARE(s.host.resets, 0);

        // Cancelling closes the question but keeps the checked token and account, so
        // finishHarvestConnection can go on from here without a new check.
        model.cancelHarvestProfileChoice();
        QVERIFY(!model.needsHarvestProfileChoice());
        QVERIFY(model.pendingHarvestConnection().has_value());

        // In a new profile: this one keeps its data and kind; the swap waits for the switch.
        awaitTask(model.finishHarvestConnection(true));
        QCOMPARE(s.host.profileList.size(), 2);
        const StoreProfile added = s.host.profileList.last();
        QCOMPARE(added.kind, SyncProviderKind::harvest);
        QCOMPARE(added.name, QStringLiteral("Acme (Harvest)"));
        // The token is filed under the id of the new profile, so the two profiles do not share a
        // connection.
        QCOMPARE(HarvestConfig{added.id}.token(), std::optional(QStringLiteral("tok")));
        QCOMPARE(s.host.profileID, added.id); // the host switched
        QCOMPARE(s.host.resets, 0);
        QCOMPARE(s.host.kindSetTo, std::nullopt);
        QCOMPARE(model.providerGeneration(), 0);
    }

    void aRefusedKeychainLeavesNoConnection()
    {
        Scene s(SyncProviderKind::local);
        s.check.replies[QStringLiteral("tok")] = answering(accountsNamed({QStringLiteral("Acme")}));
        // The number comes back as text inside two nested messages: the keychain error is the
        // argument of the error about saving the connection.
        s.keychain.refusesAdditionWith = -25299;
        SyncModel &model = s.make();
        awaitTask(model.checkHarvestToken(QStringLiteral("tok")));
        awaitTask(model.connectHarvest());
        QVERIFY(s.keychain.items.isEmpty());
        QVERIFY(!HarvestConfig{s.host.profileID}.load());
        QCOMPARE(model.harvestConnectionError(),
                 std::optional(localizedText(QStringLiteral("sync.harvest.error.save_connection"),
                                             {localizedText(QStringLiteral("sync.error.keychain"), {"-25299"})})));
        QCOMPARE(model.harvestConnectionStatus(), text("sync.status.not_connected"));
        // Storing the token comes before the reset, so a keychain that refuses costs the user no
        // data.
        QCOMPARE(s.host.resets, 0);
        QCOMPARE(model.provider().kind(), SyncProviderKind::local);
        QVERIFY(model.pendingHarvestConnection().has_value());
    }

    // Clearing fails: no silent half-connection, the profile and its provider stay as they were.
    void aFailedClearLeavesTheProfileAsItWas()
    {
        Scene s(SyncProviderKind::local);
        s.check.replies[QStringLiteral("tok")] = answering(accountsNamed({QStringLiteral("Acme")}));
        s.host.failReset = true;
        SyncModel &model = s.make();
        awaitTask(model.checkHarvestToken(QStringLiteral("tok")));
        // Called without connectHarvest before it; false means the current profile, whose data is
        // to be cleared.
        awaitTask(model.finishHarvestConnection(false));
        // The host counts the attempt, failed or not. Since the token is stored before the reset,
        // an empty keychain afterwards means that it was taken out again.
        QCOMPARE(s.host.resets, 1);
        QVERIFY(s.keychain.items.isEmpty());
        QVERIFY(!HarvestConfig{s.host.profileID}.load());
        QCOMPARE(model.harvestConnectionError(),
                 std::optional(localizedText(QStringLiteral("sync.harvest.error.save_connection"),
                                             {text("sync.harvest.error.clear_failed")})));
        // Name and kind are set only after the clearing worked, so a failure leaves neither of
        // them to be put back.
        QCOMPARE(s.host.kindSetTo, std::nullopt);
        QCOMPARE(s.host.renamedTo, std::nullopt);
        QCOMPARE(model.providerGeneration(), 0);
    }

    // Erasing data for Harvest keeps a copy of it first; an empty store needs none.
    void erasingForHarvestWritesASafetyCopyFirst()
    {
        Scene s(SyncProviderKind::local);
        s.check.replies[QStringLiteral("tok")] = answering(accountsNamed({QStringLiteral("Acme")}));
        SyncModel &model = s.make();
        awaitTask(model.checkHarvestToken(QStringLiteral("tok")));
        awaitTask(model.finishHarvestConnection(false));
        QVERIFY(s.host.safetyCopies.isEmpty());
        // No copy was made, but the reset still ran: an empty store skips only the copy.
        QCOMPARE(s.host.resets, 1);

        Scene withData(SyncProviderKind::local);
        withData.check.replies[QStringLiteral("tok")] = answering(accountsNamed({QStringLiteral("Acme")}));
        withData.host.context().insert(StoredClient::init(QStringLiteral("Mine"), std::nullopt, QUuid::createUuid()));
        withData.host.context().save();
        SyncModel &second = withData.make();
        awaitTask(second.checkHarvestToken(QStringLiteral("tok")));
        awaitTask(second.connectHarvest());
        QVERIFY(second.needsHarvestProfileChoice());
        awaitTask(second.finishHarvestConnection(false));
        QCOMPARE(withData.host.safetyCopies, QList<SafetyCopyReason>{SafetyCopyReason::freshStart});
        QCOMPARE(withData.host.resets, 1);
        QCOMPARE(HarvestConfig{withData.host.profileID}.token(), std::optional(QStringLiteral("tok")));
        QCOMPARE(withData.host.kindSetTo, std::optional(SyncProviderKind::harvest));
    }

    // Without the copy nothing is stored and nothing erased, and the error says why.
    void noSafetyCopyNoErase()
    {
        Scene s(SyncProviderKind::local);
        s.check.replies[QStringLiteral("tok")] = answering(accountsNamed({QStringLiteral("Acme")}));
        s.host.context().insert(StoredClient::init(QStringLiteral("Mine"), std::nullopt, QUuid::createUuid()));
        s.host.context().save();
        s.host.safetyCopyError = AppError(QStringLiteral("backup.error.safety_copy_before_wipe"), {"/backups/Safety"});
        SyncModel &model = s.make();
        awaitTask(model.checkHarvestToken(QStringLiteral("tok")));
        awaitTask(model.connectHarvest());
        awaitTask(model.finishHarvestConnection(false));
        // The failed attempt is recorded too, so 1 here shows that the copy was tried, and the
        // zero resets show that its failure stopped the rest.
        QCOMPARE(s.host.safetyCopies.size(), 1);
        QCOMPARE(s.host.resets, 0);
        QVERIFY(s.keychain.items.isEmpty());
        QVERIFY(!HarvestConfig{s.host.profileID}.load());
        QCOMPARE(s.host.kindSetTo, std::nullopt);
        QCOMPARE(s.host.context().fetchCount<StoredClient>(FetchDescriptor()), 1);
        // The copy's own message is shown as it is, with its path, not wrapped in the one about
        // saving the connection.
        QCOMPARE(model.harvestConnectionError(),
                 std::optional(localizedText(QStringLiteral("backup.error.safety_copy_before_wipe"),
                                             {QStringLiteral("/backups/Safety")})));
        QVERIFY(!model.needsHarvestProfileChoice());
        QCOMPARE(model.provider().kind(), SyncProviderKind::local);
        // The checked token and the accounts stay, so the user can choose again.
        QVERIFY(model.pendingHarvestConnection().has_value());
    }

    // A switch of profile while the copy is written connects nothing into either profile.
    void aSwitchDuringTheSafetyCopyConnectsNothing()
    {
        Scene s(SyncProviderKind::local);
        s.check.replies[QStringLiteral("tok")] = answering(accountsNamed({QStringLiteral("Acme")}));
        s.host.context().insert(StoredClient::init(QStringLiteral("Mine"), std::nullopt, QUuid::createUuid()));
        s.host.context().save();
        // The delay keeps finishHarvestConnection waiting in the copy long enough for the switch
        // below to happen in the middle of it.
        s.host.safetyCopyDelay = std::chrono::milliseconds(100);
        SyncModel &model = s.make();
        awaitTask(model.checkHarvestToken(QStringLiteral("tok")));
        auto finishing = model.finishHarvestConnection(false);
        // Taken before the switch, which changes host.profileID; the configuration is looked up
        // later under this id.
        const QUuid first = s.host.profileID;
        s.host.switchProfile(QUuid::createUuid());
        awaitTask(std::move(finishing));
        QCOMPARE(s.host.resets, 0);
        QVERIFY(s.keychain.items.isEmpty());
        QVERIFY(!HarvestConfig{first}.load());
        QCOMPARE(model.harvestConnectionError(),
                 std::optional(localizedText(QStringLiteral("sync.harvest.error.save_connection"),
                                             {text("sync.error.profile_changed")})));
    }
};

// The Q_OBJECT class stands in a .cpp file, so its moc output has to be included here, after the
// class; without it the class would have no meta-object and its test slots could not be found.
TICKWELL_TEST(SyncModelTest)
#include "SyncModelTest.moc"
