/*
 * Awaits token checks against a fake server, first on HarvestAPITokenCheck directly, then through
 * a SyncModel. The server makes the client, the check takes the client and the model takes the
 * check's address, so each test builds them in that order.
 */
#include "AwaitTask.h"
#include "EphemeralDefaults.h"
#include "FakeHarvestServer.h"
#include "FakeKeychain.h"
#include "TestRegistry.h"
#include "TestSyncHost.h"
#include "app/HarvestAPITokenCheck.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"
#include "sync/SyncModel.h"
#include "sync/harvest/HarvestAPI.h"

#include <QNetworkAccessManager>
#include <QTest>

// The sync model's token check bound to the Harvest client, against the fake Harvest server.
class HarvestAPITokenCheckTest : public QObject
{
    Q_OBJECT

private slots:
    void answersTheUserAndTheHarvestAccounts()
    {
        FakeHarvestServer server;
        QNetworkAccessManager session;
        const HarvestAPI api = server.makeAPI(&session);
        const HarvestAPITokenCheck check(api);
        const HarvestTokenAccounts accounts = awaitTask(check.fetchAccounts(server.token));
        QCOMPARE(accounts.userID, server.me.id);
        QCOMPARE(accounts.userName, QStringLiteral("Ada Lovelace"));
        // Compares the whole list, so a second account fails as surely as a wrong id or name.
        QCOMPARE(accounts.accounts, (QList<HarvestTokenAccounts::Account>{{server.accountID, server.accountName}}));
    }

    // Through the sync model: a refused token ends the check with the client's own text.
    void aRefusedTokenShowsTheClientsText()
    {
        EphemeralDefaults defaults;
        FakeKeychain keychain;
        FakeHarvestServer server;
        QNetworkAccessManager session;
        const HarvestAPI api = server.makeAPI(&session);
        const HarvestAPITokenCheck check(api);
        TestSyncHost host;
        // Declared after the check it points to, so the model is destroyed first.
        SyncModel model(host, {}, &check);
        awaitTask(model.checkHarvestToken(QStringLiteral("not the token")));
        // Compared with a filled optional, so a missing error fails too.
        QCOMPARE(model.harvestConnectionError(),
                 std::optional(localizedText(QStringLiteral("sync.harvest.error.rejected_token"))));
        QVERIFY(!model.pendingHarvestConnection());
        // The same model is asked again: an earlier refusal must not keep a good token from
        // leaving a pending connection.
        awaitTask(model.checkHarvestToken(server.token));
        QCOMPARE(model.pendingHarvestConnection()->account.name, server.accountName);
    }
};

TICKWELL_TEST(HarvestAPITokenCheckTest)
#include "HarvestAPITokenCheckTest.moc"
