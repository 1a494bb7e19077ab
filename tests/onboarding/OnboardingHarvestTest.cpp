/*
 * Drives the Harvest step of onboarding against a fake HTTP server, from a typed token to a
 * connected profile. The flow holds the token and the current step, the sync model holds the
 * accounts, the selection and the error, and the page's functions derive from the sync model what
 * is shown. Continue starts a token check while there are no accounts, and moves on once an
 * account is selected or the profile is already connected. Checking and connecting are
 * asynchronous, so the tests look at the state right after the call and then wait for the outcome.
 */
#include "AwaitTask.h"
#include "OnboardingScene.h"
#include "TestRegistry.h"
#include "model/HarvestConfig.h"
#include "model/StoredEntry.h"
#include "onboarding/OnboardingHarvestPage.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {

using Step = OnboardingStep;
using Source = OnboardingSource;
const QString accountsPath = QStringLiteral("/api/v2/accounts");

// The accounts list answering these account names (ids from 501 in order).
FakeHttpServer::Reply accountsNamed(const FakeHarvestServer &harvest, const QStringList &names)
{
    QJsonArray accounts;
    qint64 id = 500;
    for (const QString &name : names)
        accounts.append(QJsonObject{{"id", ++id}, {"name", name}, {"product", "harvest"}});
    // The user is the fake server's own, so this reply differs from the usual one only in its
    // accounts.
    const QJsonObject user{{"id", harvest.me.id}, {"first_name", harvest.me.firstName},
                           {"last_name", harvest.me.lastName}, {"email", harvest.me.email}};
    return FakeHttpServer::Reply::json(
        200, QJsonDocument(QJsonObject{{"user", user}, {"accounts", accounts}}).toJson(QJsonDocument::Compact));
}

// On the Harvest step with the token typed.
void reachTheHarvestStep(OnboardingScene &s, const QString &token)
{
    // A failing QVERIFY or QCOMPARE in a helper returns from the helper alone: the failure is
    // recorded, but the calling test carries on.
    QVERIFY(s.flow->chooseSource(Source::harvest));
    s.continueTo(Step::sync);
    s.flow->setHarvestToken(token);
}

// Presses Continue on the Harvest step without accounts and waits for the check to end.
void check(OnboardingScene &s)
{
    QCOMPARE(s.flow->rightButton().action, OnboardingFooterButton::Action::checkToken);
    s.flow->goForward();
    QCOMPARE(s.flow->step(), Step::sync);
    // The event loop has not run since goForward(), so the check is still seen running however
    // quickly the server answers.
    QVERIFY(s.sync->isCheckingHarvestToken());
    QVERIFY(!s.flow->canContinue());
    QCOMPARE(OnboardingHarvestPage::state(*s.sync), OnboardingHarvestPage::State::checking);
    QTRY_VERIFY(!s.sync->isCheckingHarvestToken());
}

QStringList accountNames(const SyncModel &sync)
{
    // The order of the sync model is kept on purpose, because the sorting is what the caller
    // compares.
    QStringList names;
    for (const auto &account : sync.harvestAccounts())
        names << account.name;
    return names;
}

} // namespace

class OnboardingHarvestTest : public QObject
{
    Q_OBJECT

private slots:
    void theTokenIsSentTrimmedAndTheAccountsSorted()
    {
        OnboardingScene s;
        s.harvest.token = QStringLiteral("t0k");
        // Despite its name, failNext() is given a 200 reply here; it replaces the server's usual
        // answer to the next matching request.
        s.harvest.failNext("GET", accountsPath, accountsNamed(s.harvest, {"beta", "Alpha", "alpha"}));
        reachTheHarvestStep(s, QStringLiteral(" t0k "));
        QVERIFY(s.flow->canContinue());
        check(s);
        const auto requests = s.harvest.requestsMatching("GET", accountsPath);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().header("Authorization"), QByteArray("Bearer t0k"));
        QCOMPARE(accountNames(*s.sync), (QStringList{"Alpha", "alpha", "beta"}));
        // Ids follow the order of the reply: beta is 501, Alpha 502 and alpha 503. Selecting 502
        // therefore shows that the first account after sorting is preselected, not the first one
        // received.
        QCOMPARE(s.sync->selectedHarvestAccountID(), std::optional<qint64>(502));
        QCOMPARE(OnboardingHarvestPage::state(*s.sync), OnboardingHarvestPage::State::accountsLoaded);
        QVERIFY(!OnboardingHarvestPage::tokenFieldEnabled(*s.sync));
        QVERIFY(OnboardingHarvestPage::showsAccountPicker(*s.sync));
        QCOMPARE(s.flow->rightButton().textKey, QStringLiteral("common.continue"));
        QVERIFY(s.flow->canContinue());
        // Loaded accounts are not enough to go on: one of them must be selected. It need not be
        // the preselected one, as 501 (beta) shows.
        s.sync->setSelectedHarvestAccountID(std::nullopt);
        QVERIFY(!s.flow->canContinue());
        s.sync->setSelectedHarvestAccountID(501);
        s.flow->goForward();
        QCOMPARE(s.flow->step(), Step::done);
    }

    void continueOnTheHarvestStep_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("white space") << "  \n" << false;
        QTest::newRow("a token") << "t0k" << true;
    }
    void continueOnTheHarvestStep()
    {
        QFETCH(QString, token);
        QFETCH(bool, enabled);
        OnboardingScene s;
        reachTheHarvestStep(s, token);
        QCOMPARE(s.flow->canContinue(), enabled);
        // Pressing Continue with a blank token must start nothing, so the call is made for the
        // disabled rows too.
        s.flow->goForward();
        QCOMPARE(s.sync->isCheckingHarvestToken(), enabled);
        // Zero even for "t0k": the check has begun, but the request cannot have been served before
        // the event loop runs again.
        QCOMPARE(s.harvest.requestsMatching("GET", accountsPath).size(), 0);
        // Lets a started check end before the scene is destroyed. For the blank tokens it passes
        // at once.
        QTRY_VERIFY(!s.sync->isCheckingHarvestToken());
    }

    void aRejectedTokenIsShownAndKept()
    {
        OnboardingScene s;
        reachTheHarvestStep(s, QStringLiteral("wrong"));
        check(s);
        const auto rejected = std::optional(localizedText(QStringLiteral("sync.harvest.error.rejected_token")));
        QCOMPARE(s.sync->harvestConnectionError(), rejected);
        QCOMPARE(OnboardingHarvestPage::errorLine(*s.sync), rejected);
        QCOMPARE(s.flow->harvestToken(), QStringLiteral("wrong"));
        // After a refusal the button offers the check again and the field can be edited, so the
        // token can be corrected and sent once more.
        QCOMPARE(s.flow->rightButton().textKey, QStringLiteral("onboarding.harvest.check"));
        QVERIFY(s.flow->canContinue());
        QVERIFY(OnboardingHarvestPage::tokenFieldEnabled(*s.sync));
    }

    // Turning away from Harvest outdates the check still out: its late reply loads nothing.
    void aLateReplyAfterChoosingLocalLoadsNothing()
    {
        OnboardingScene s;
        // The delay of 300 ms keeps the reply out while the test goes back and changes the source.
        // The wait of 500 ms further down outlasts it, so the reply has had time to arrive before
        // the accounts are looked at.
        s.harvest.failNext("GET", accountsPath, accountsNamed(s.harvest, {"Studio"}).withDelay(300));
        reachTheHarvestStep(s, QStringLiteral("t0k"));
        s.flow->goForward();
        // Waits until the server has the request. Otherwise the source could change before
        // anything was sent, and no late reply would be tested.
        QTRY_COMPARE(s.harvest.requestsMatching("GET", accountsPath).size(), 1);
        s.backTo(Step::source);
        QVERIFY(s.flow->chooseSource(Source::local));
        // Choosing another source clears the token and ends the checking state at once, without
        // waiting for the reply.
        QCOMPARE(s.flow->harvestToken(), QString());
        QVERIFY(!s.sync->isCheckingHarvestToken());
        QTest::qWait(500);
        QVERIFY(s.sync->harvestAccounts().isEmpty());
        QCOMPARE(s.sync->pendingHarvestConnection(), std::nullopt);
        // Harvest again starts over.
        QVERIFY(s.flow->chooseSource(Source::harvest));
        s.continueTo(Step::sync);
        QCOMPARE(s.flow->rightButton().textKey, QStringLiteral("onboarding.harvest.check"));
    }

    void leavingHarvestAfterACheckResetsIt()
    {
        OnboardingScene s;
        reachTheHarvestStep(s, s.harvest.token);
        check(s);
        QVERIFY(!s.sync->harvestAccounts().isEmpty());
        s.continueTo(Step::done);
        s.backTo(Step::source);
        // Choosing the source that is already chosen changes nothing and keeps the accounts. Going
        // over to local drops both the accounts and the token.
        QVERIFY(s.flow->chooseSource(Source::harvest));
        QVERIFY(!s.sync->harvestAccounts().isEmpty());
        QVERIFY(s.flow->chooseSource(Source::local));
        QVERIFY(s.sync->harvestAccounts().isEmpty());
        QCOMPARE(s.flow->harvestToken(), QString());
    }

    void finishingOnAnEmptyStoreConnects()
    {
        OnboardingScene s;
        // Compared again after connecting, to show that the active profile itself becomes the
        // Harvest one and no second profile takes its place.
        const QUuid profile = s.f.model.activeProfileID();
        reachTheHarvestStep(s, s.harvest.token);
        check(s);
        s.continueTo(Step::done);
        const QSignalSpy settingsRequests(&s.f.model, &AppModel::settingsWindowRequested);
        s.flow->finish();
        // The mark is there as soon as finish() returns. The connection and the request for the
        // settings window come later, hence the waits that follow.
        QVERIFY(s.isMarked());
        QCOMPARE(settingsRequests.size(), 0);
        QTRY_COMPARE(s.profileKind(), SyncProviderKind::harvest);
        QCOMPARE(s.f.model.activeProfileID(), profile);
        QCOMPARE(s.activeProfile()->name, s.harvest.accountName + QStringLiteral(" (Harvest)"));
        QCOMPARE(HarvestConfig{profile}.token(), std::optional(s.harvest.token));
        QTRY_COMPARE(settingsRequests.size(), 1);
        QCOMPARE(s.f.model.settings().tab, SettingsTab::sync);
        QCOMPARE(s.f.model.settings().syncProvider, SyncProviderKind::harvest);
    }

    // A store with entries: the choice of how to start is recorded, nothing is cleared.
    void finishingWithDataAsksHowToStart()
    {
        OnboardingScene s;
        // One saved entry is enough for the store to count as having data, and the profile then
        // stays local until the user has chosen.
        s.f.entry(AppClock::now().addSecs(-3600), 600);
        QVERIFY(s.f.model.save());
        reachTheHarvestStep(s, s.harvest.token);
        check(s);
        s.continueTo(Step::done);
        s.flow->finish();
        QTRY_VERIFY(s.sync->needsHarvestProfileChoice());
        QVERIFY(s.isMarked());
        QCOMPARE(s.profileKind(), SyncProviderKind::local);
        QCOMPARE(s.f.context().fetchCount<StoredEntry>(), 1);
        QTRY_COMPARE(s.f.model.settings().tab, SettingsTab::sync);
    }

    // A Harvest profile made elsewhere meets the flow already connected: the step shows the
    // connection, Continue moves on, Finish connects nothing and opens the sync settings.
    void anAlreadyConnectedProfileMovesOn()
    {
        OnboardingScene s;
        reachTheHarvestStep(s, s.harvest.token);
        check(s);
        s.continueTo(Step::done);
        const QSignalSpy firstRequest(&s.f.model, &AppModel::settingsWindowRequested);
        s.flow->finish();
        QTRY_COMPARE(firstRequest.size(), 1);
        QCOMPARE(s.profileKind(), SyncProviderKind::harvest);
        QTRY_VERIFY(s.sync->provider().isConnected());
        // Takes back the mark left by the first flow, so the mark checked at the end has to come
        // from the second one.
        s.prefs().unmarkProfileOnboarded(s.f.model.activeProfileID());

        OnboardingModel again(s.f.model, *s.sync, everyProvider());
        QVERIFY(again.chooseSource(Source::harvest));
        // The limit of eight presses makes a flow that never reaches the step fail the comparison
        // below instead of looping forever.
        for (int i = 0; i < 8 && again.step() != Step::sync; ++i)
            again.goForward();
        QCOMPARE(again.step(), Step::sync);
        QCOMPARE(OnboardingHarvestPage::state(*s.sync), OnboardingHarvestPage::State::connected);
        QCOMPARE(OnboardingHarvestPage::connectedText(*s.sync),
                 std::optional(localizedText(QStringLiteral("onboarding.harvest.connected"))));
        QVERIFY(!OnboardingHarvestPage::tokenFieldEnabled(*s.sync));
        QCOMPARE(again.rightButton().textKey, QStringLiteral("common.continue"));
        // No token was typed into this second flow: the existing connection is what enables
        // Continue.
        QVERIFY(again.canContinue());
        again.goForward();
        QCOMPARE(again.step(), Step::done);
        // Counted just before finish(), because the first flow has already asked for accounts. An
        // equal count afterwards shows that finishing sent no further request.
        const int accountRequests = int(s.harvest.requestsMatching("GET", accountsPath).size());
        const QSignalSpy settingsRequests(&s.f.model, &AppModel::settingsWindowRequested);
        again.finish();
        QTRY_COMPARE(settingsRequests.size(), 1);
        QCOMPARE(s.f.model.settings().syncProvider, SyncProviderKind::harvest);
        QCOMPARE(s.harvest.requestsMatching("GET", accountsPath).size(), accountRequests);
        QVERIFY(s.isMarked());
        QCOMPARE(s.sync->harvestConnectionError(), std::nullopt);
    }
};

TICKWELL_TEST(OnboardingHarvestTest)
#include "OnboardingHarvestTest.moc"
