/*
 * Runs the first-run flow up to Finish for a profile that is to sync with its own server, using
 * the real sync model against a fake server. The tests fill in the flow through OnboardingScene,
 * call finish() and then wait, because the profile is marked as onboarded at once while the
 * connection is settled later by the server's reply. From there a connection is stored and syncs,
 * waits as a pending question for the user, or is dropped with nothing stored. The tests tell
 * these apart by the stored SyncConfig, the profile's kind, the pending connection and the
 * requests the server counted.
 */
#include "OnboardingScene.h"
#include "TestRegistry.h"
#include "model/StoredEntry.h"
#include "model/StoredProject.h"
#include "model/SyncConfig.h"
#include "onboarding/OnboardingServerPage.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContext.h"
#include "settings/ConnectConfirmation.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using Step = OnboardingStep;
using Source = OnboardingSource;
// A connection attempt asks this path first, so the number of requests to it tells whether an
// attempt was made.
const QString mePath = QStringLiteral("v1/me");

// On the summary of an own-server run with the server's address and the token typed.
void reachTheSummary(OnboardingScene &s, bool serverHasData, const QString &token)
{
    // The source comes first, since it decides which steps the walk to the summary passes through.
    QVERIFY(s.flow->chooseSource(Source::tevraServer));
    s.flow->setTevraHasData(serverHasData);
    // The blanks here and around the token imitate a careless paste. The tests that connect with
    // these values show that they are stripped: the stored token equals the server's own.
    s.flow->setTevraURL(QStringLiteral("  ") + s.server.baseURL().toString());
    s.flow->setTevraToken(QStringLiteral(" ") + token + QStringLiteral("\n"));
    s.continueTo(Step::done);
}

// Nothing of a connection is stored for the profile.
void verifyNothingStored(const QUuid &profile)
{
    // Reads the stored configuration by profile, so it also works for a profile that is not the
    // active one.
    const SyncConfig config{profile};
    QCOMPARE(config.baseURL(), std::nullopt);
    QCOMPARE(config.token(), std::nullopt);
}

} // namespace

// Waiting comes in two forms here. QTRY_ macros poll until an expected change arrives, while a
// plain qWait() gives an unwanted change time to happen before its absence is checked.
class OnboardingServerTest : public QObject
{
    Q_OBJECT

private slots:
    void anEmptyStoreConnectsAndPulls()
    {
        OnboardingScene s;
        const QUuid profile = s.f.model.activeProfileID();
        s.server.serverUpsert(QStringLiteral("entry"), ServerSyncScene::remoteEntry(QStringLiteral("remote")));
        reachTheSummary(s, true, s.server.token);
        // The spy has to exist before finish(), or a request sent during that call would be
        // missed.
        const QSignalSpy settingsRequests(&s.f.model, &AppModel::settingsWindowRequested);
        s.flow->finish();
        QVERIFY(s.isMarked());
        // Finish itself opens no settings window. The single request counted at the end comes only
        // once the connection is made.
        QCOMPARE(settingsRequests.size(), 0);
        QTRY_COMPARE(s.profileKind(), SyncProviderKind::tevraServer);
        // The local store was empty, so the one entry can only be the server's, pulled without a
        // question because there was nothing to replace.
        QTRY_COMPARE(s.f.context().fetchCount<StoredEntry>(), 1);
        QCOMPARE(SyncConfig{profile}.token(), std::optional(s.server.token));
        QCOMPARE(s.sync->pendingServerConnection(), std::nullopt);
        QCOMPARE(settingsRequests.size(), 1);
        QCOMPARE(s.f.model.settings().syncProvider, SyncProviderKind::tevraServer);
    }

    // The server's data would replace the local entries: only the user's answer may do that.
    void localEntriesWithTheServersDataWaitForTheAnswer()
    {
        OnboardingScene s;
        const QUuid profile = s.f.model.activeProfileID();
        // Two entries of ten minutes, an hour apart, so they do not overlap. They are saved before
        // the flow runs and are the data at stake.
        s.f.entry(AppClock::now().addSecs(-7200), 600);
        s.f.entry(AppClock::now().addSecs(-3600), 600);
        QVERIFY(s.f.model.save());
        s.server.serverUpsert(QStringLiteral("entry"), ServerSyncScene::remoteEntry(QStringLiteral("remote")));
        reachTheSummary(s, true, s.server.token);
        s.flow->finish();
        QTRY_VERIFY(s.sync->pendingServerConnection().has_value());
        // The question must stay open without an answer, and neither the pull nor the storing of
        // the token may start meanwhile.
        QTest::qWait(100);
        QVERIFY(s.sync->pendingServerConnection().has_value());
        QCOMPARE(s.f.context().fetchCount<StoredEntry>(), 2);
        verifyNothingStored(profile);
        // The settings are turned to the sync tab, ready for the user who has to answer.
        QCOMPARE(s.f.model.settings().tab, SettingsTab::sync);
    }

    void startingFreshUploadsWhenTheServerAllowsIt_data()
    {
        QTest::addColumn<bool>("allowKeep");
        QTest::newRow("allowed") << true;
        QTest::newRow("tasks not editable") << false;
    }
    void startingFreshUploadsWhenTheServerAllowsIt()
    {
        QFETCH(bool, allowKeep);
        OnboardingScene s;
        const QUuid profile = s.f.model.activeProfileID();
        // Without the right to edit tasks, the server cannot take over the local project and its
        // task, so keeping the local data is not offered.
        s.server.editTasks = allowKeep;
        QVERIFY(s.flow->chooseSource(Source::tevraServer));
        s.flow->setTevraHasData(false);
        // The project step is part of the walk only when the server has no data yet, so that
        // answer is given first. reachTheSummary() later repeats the same answers and continues
        // from here.
        s.continueTo(Step::project);
        s.flow->setProjectName(QStringLiteral("Client work"));
        s.flow->setTaskName(0, QStringLiteral("Design"));
        reachTheSummary(s, false, s.server.token);
        s.flow->finish();
        // The project is created by finish() itself, before the server has replied, and it stays
        // whatever the reply is.
        QCOMPARE(s.f.context().fetchCount<StoredProject>(), 1);
        if (allowKeep) {
            QTRY_COMPARE(s.server.recordCount(QStringLiteral("project")), 1);
            // Compares the contents as well as the count: an empty list means that the server and
            // the local store agree.
            QTRY_COMPARE(s.server.differences(s.f.context()), QStringList());
            QCOMPARE(SyncConfig{profile}.token(), std::optional(s.server.token));
        } else {
            QTRY_VERIFY(s.sync->pendingServerConnection().has_value());
            // The question is still asked, but without the choice to keep the local data.
            QVERIFY(!s.sync->pendingServerConnection()->allowKeep);
            QTest::qWait(100);
            QVERIFY(s.sync->pendingServerConnection().has_value());
            QCOMPARE(s.server.recordCount(QStringLiteral("project")), 0);
            verifyNothingStored(profile);
        }
        QCOMPARE(s.f.context().fetchCount<StoredProject>(), 1);
    }

    void aRejectedTokenStoresNothing()
    {
        OnboardingScene s;
        const QUuid profile = s.f.model.activeProfileID();
        reachTheSummary(s, false, QStringLiteral("not the token"));
        s.flow->finish();
        // Waiting for the request first shows that the token was really tried and turned down by
        // the server.
        QTRY_COMPARE(s.server.requestsTo(mePath).size(), 1);
        QTRY_VERIFY(OnboardingServerPage::errorLine(*s.sync).has_value());
        QCOMPARE(s.sync->pendingServerConnection(), std::nullopt);
        QCOMPARE(s.profileKind(), SyncProviderKind::local);
        verifyNothingStored(profile);
        // A failed connection does not bring the first run back: the profile stays local and
        // counts as onboarded.
        QVERIFY(s.isMarked());
    }

    // The connection's answer belongs to the profile it was made for, and to no other.
    void aProfileSwitchBeforeTheReplyStoresNothing()
    {
        OnboardingScene s;
        const QUuid profile = s.f.model.activeProfileID();
        s.f.entry(AppClock::now().addSecs(-3600), 600);
        QVERIFY(s.f.model.save());
        // The reply is held back for 300 ms so that the profile can change between the request and
        // its answer.
        s.server.delayNext(mePath, 300);
        reachTheSummary(s, false, s.server.token);
        s.flow->finish();
        // The switch must not come before the request is out, or the test would not cover a late
        // reply.
        QTRY_COMPARE(s.server.requestsTo(mePath).size(), 1);
        const StoreProfile other = s.f.model.createProfile(QStringLiteral("Other"));
        QTRY_COMPARE(s.f.model.activeProfileID(), other.id);
        // Longer than the 300 ms delay, so the late reply has had time to arrive and be ignored.
        QTest::qWait(500);
        verifyNothingStored(profile);
        verifyNothingStored(other.id);
        QCOMPARE(s.sync->pendingServerConnection(), std::nullopt);
        QCOMPARE(s.profileKind(), SyncProviderKind::local);
    }

    // A pairing link connected the profile before or during its first run. This build does not offer
    // the own server to choose, yet the wizard shows the connection rather than "coming soon", its
    // own-server steps ask for nothing the link settled, and Finish connects nothing again.
    void aProfileAPairingLinkConnectedShowsTheConnection_data()
    {
        QTest::addColumn<bool>("duringTheRun");
        QTest::newRow("paired before the run") << false;
        QTest::newRow("paired while the first page shows") << true;
    }
    void aProfileAPairingLinkConnectedShowsTheConnection()
    {
        QFETCH(bool, duringTheRun);
        OnboardingScene s;
        const auto pair = [&s] {
            // Encoded because the address becomes a value inside another link's query, where its
            // own reserved characters could be misread.
            const QString address = QString::fromLatin1(QUrl::toPercentEncoding(s.server.baseURL().toString()));
            const QUrl link(QStringLiteral("tickwell://link?url=") + address + QStringLiteral("&token=")
                            + s.server.token);
            QVERIFY(awaitTask(s.sync->pairTevraServer(link)));
            ConnectConfirmation(*s.sync).answer(ConnectConfirmation::Answer::connect);
            QTRY_COMPARE(s.profileKind(), SyncProviderKind::tevraServer);
            // The first sync must be over before requests are counted, or its traffic could blur
            // the comparison made after Finish.
            QTRY_VERIFY(!s.sync->status().syncing);
        };
        if (!duringTheRun)
            pair();
        // A separate flow without the scene's list of offered providers, so the build's own offer
        // applies. The scene's flow would offer the own server in any case.
        OnboardingModel flow(s.f.model, *s.sync);
        if (duringTheRun) {
            QVERIFY(!flow.storageCards().at(2).enabled);
            const QSignalSpy navigation(&flow, &OnboardingModel::navigationChanged);
            // Pairing changes which cards and steps apply, so a flow that is already showing has
            // to announce it.
            pair();
            QVERIFY(!navigation.isEmpty());
        }
        // Taken after pairing, so the comparison at the end counts only what the flow itself asks.
        const qsizetype identityRequests = s.server.requestsTo(mePath).size();

        const OnboardingStorageCard card = flow.storageCards().at(2);
        QVERIFY(card.enabled);
        QCOMPARE(card.description, localizedText(QStringLiteral("onboarding.tevra.connected"), {s.server.orgName}));
        QVERIFY(flow.chooseSource(Source::tevraServer));
        QVERIFY(!flow.visibleSteps().contains(Step::serverData));
        QVERIFY(!flow.visibleSteps().contains(Step::project));
        // The limit of 12 ends the loop if Continue gets stuck, and the comparison below then
        // fails instead of the test hanging.
        for (int i = 0; i < 12 && flow.step() != Step::sync; ++i)
            flow.goForward();
        QCOMPARE(flow.step(), Step::sync);
        // No address or token was typed into this flow, yet the step can be left because the
        // pairing supplied both.
        QVERIFY(flow.canContinue());
        QCOMPARE(OnboardingServerPage::connectedText(s.f.model), card.description);
        flow.goForward();
        QCOMPARE(flow.step(), Step::done);
        flow.finish();
        QVERIFY(s.isMarked());
        QTest::qWait(50);
        QCOMPARE(s.server.requestsTo(mePath).size(), identityRequests);
        QCOMPARE(s.profileKind(), SyncProviderKind::tevraServer);
        QCOMPARE(s.sync->pendingServerConnection(), std::nullopt);
        QVERIFY(SyncConfig{s.f.model.activeProfileID()}.hasServerConnection());
    }

    // An address no longer accepted at Finish connects nothing, yet the profile is marked.
    void finishWithoutAnAcceptedAddressConnectsNothing()
    {
        OnboardingScene s;
        reachTheSummary(s, true, s.server.token);
        // The address is replaced after the summary was reached, so finish() has to judge it again
        // and cannot rely on the earlier step.
        s.flow->setTevraURL(QStringLiteral("http://sync.example.org"));
        const QSignalSpy settingsRequests(&s.f.model, &AppModel::settingsWindowRequested);
        s.flow->finish();
        QVERIFY(s.isMarked());
        // Gives a wrongly started connection time to reach the server or open the settings before
        // both counts are checked.
        QTest::qWait(50);
        QCOMPARE(settingsRequests.size(), 0);
        QCOMPARE(s.server.requestsTo(mePath).size(), 0);
    }
};

TICKWELL_TEST(OnboardingServerTest)
#include "OnboardingServerTest.moc"
