/*
 * Exercises the settings screen for syncing with one's own server: its static helpers for
 * addresses, roles and intervals, and the connect and disconnect flows on a SyncSettingsScene. The
 * scene's ownServer plays the server side, recording calls and holding the values that the screen
 * turns into text. Connecting is asynchronous: connectToServer leaves the attempt in flight, and
 * the tests wait with QTRY_VERIFY before they look at the result. Disconnecting takes two steps, a
 * request and then an answer.
 */
#include "SyncSettingsScene.h"
#include "TestRegistry.h"
#include "platform/LocalizedText.h"
#include "prefs/Preferences.h"
#include "settings/OwnServerSyncScreen.h"

#include <QTest>

namespace {

// Expected texts are looked up by key through the same function as the app's own texts, so the
// tests do not depend on the wording or the language.
QString text(const char *key)
{
    return localizedText(QLatin1String(key));
}

} // namespace

Q_DECLARE_METATYPE(std::optional<QString>)

class OwnServerSyncScreenTest : public QObject
{
    Q_OBJECT

private slots:
    void normalizesTheAddress_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("normalized");
        // Blanks and tabs around the address are dropped before it is parsed, since people paste
        // addresses with them.
        QTest::newRow("spaces and tabs around") << " \thttps://x.example " << "https://x.example";
        QTest::newRow("capital scheme") << "HTTPS://host" << "https://host";
        QTest::newRow("a path stays") << "https://sync.example.com/api" << "https://sync.example.com/api";
        QTest::newRow("http to 127.0.0.1") << "http://127.0.0.1:8080" << "http://127.0.0.1:8080";
        QTest::newRow("http to localhost") << "http://localhost" << "http://localhost";
        QTest::newRow("http to ::1") << "http://[::1]" << "http://[::1]";
        // Plain http is accepted just for the three loopback spellings above. This row and the
        // next show that another host name is refused, and so is an address on a private network.
        QTest::newRow("http to another host") << "http://host" << "";
        QTest::newRow("http to a private address") << "http://192.168.1.4" << "";
        QTest::newRow("ftp") << "ftp://x" << "";
        QTest::newRow("no scheme") << "example.org" << "";
        QTest::newRow("no host") << "https://" << "";
        // Trimming does not reach the line break, unlike the blank and the tab of the first row,
        // so it is still part of the address and the whole text is refused.
        QTest::newRow("a line break is kept") << "https://x.example\n" << "";
        QTest::newRow("empty") << "" << "";
    }
    void normalizesTheAddress()
    {
        QFETCH(QString, typed);
        QFETCH(QString, normalized);
        const auto url = OwnServerSyncScreen::normalizedServerURL(typed);
        // An empty cell in the normalized column means that no URL came back: nullopt becomes a
        // null QString, which compares equal to an empty one.
        QCOMPARE(url ? url->toString() : QString(), normalized);
    }

    void rolesAreCapitalisedWordByWord_data()
    {
        QTest::addColumn<std::optional<QString>>("role");
        QTest::addColumn<QString>("shown");
        QTest::newRow("admin") << std::optional<QString>(QStringLiteral("admin")) << "Admin";
        QTest::newRow("team lead") << std::optional<QString>(QStringLiteral("team lead")) << "Team Lead";
        // Capitalising has to lower the remaining letters too, so OWNER becomes Owner and does not
        // stay as it is.
        QTest::newRow("shouting") << std::optional<QString>(QStringLiteral("OWNER")) << "Owner";
        // A missing role still gets a text, because the row has to show something.
        QTest::newRow("none") << std::optional<QString>() << "User";
    }
    void rolesAreCapitalisedWordByWord()
    {
        QFETCH(std::optional<QString>, role);
        // QTEST fetches the "shown" column itself, so only the role needs a QFETCH.
        QTEST(OwnServerSyncScreen::roleText(role), "shown");
    }

    void connectNeedsAnAddressAndAToken()
    {
        SyncSettingsScene scene;
        OwnServerSyncScreen screen(scene.model(), *scene.sync);
        QVERIFY(!screen.canConnect());
        screen.setBaseURL(QStringLiteral(" https://x.example "));
        // The address is good by now, so it is the token alone that blocks the connect: one made
        // of blanks counts as empty.
        screen.setToken(QStringLiteral("  "));
        QVERIFY(!screen.canConnect());
        screen.setToken(QStringLiteral(" t k "));
        QVERIFY(screen.isConnectEnabled());
        QCOMPARE(screen.connectTitle(), text("sync.action.connect"));
    }

    // The token is sent trimmed; it empties after a connect that connected, the address stays.
    void anImmediateSuccessEmptiesTheToken()
    {
        SyncSettingsScene scene;
        OwnServerSyncScreen screen(scene.model(), *scene.sync);
        screen.setBaseURL(QStringLiteral(" https://x.example "));
        screen.setToken(QStringLiteral(" t k "));
        scene.connectsBuilt = false;
        screen.connectToServer();
        QVERIFY(scene.ownServer);
        // ownServer is looked at only after the press, once the check above has shown that it
        // exists. The attempt is still out at this point, so even a delay of 0 ends it through the
        // event loop and the two checks below can see it in flight.
        scene.ownServer->connectDelayMs = 0;
        QVERIFY(screen.isConnectInFlight());
        QVERIFY(!screen.isConnectEnabled());
        // QTRY_VERIFY keeps the event loop running while it waits; without that the attempt could
        // not finish.
        QTRY_VERIFY(!screen.isConnectInFlight());
        QCOMPARE(scene.ownServer->connects.size(), 1);
        // The server gets the normalized address while the field keeps the blanks as typed, as the
        // last line of this test checks.
        QCOMPARE(scene.ownServer->connects.first().first, QUrl(QStringLiteral("https://x.example")));
        // Only the ends are trimmed: " t k " is sent as "t k", with its inner blank.
        QCOMPARE(scene.ownServer->connects.first().second, QStringLiteral("t k"));
        QVERIFY(screen.isConnected());
        QVERIFY(screen.token().isEmpty());
        QCOMPARE(screen.baseURL(), QStringLiteral(" https://x.example "));
    }

    void aFailureKeepsBoth()
    {
        SyncSettingsScene scene;
        OwnServerSyncScreen screen(scene.model(), *scene.sync);
        screen.setBaseURL(QStringLiteral("https://x.example"));
        screen.setToken(QStringLiteral("tok"));
        screen.connectToServer();
        // The error is set while the attempt is still out, so it decides how that attempt ends.
        // Address and token must both survive, so that the user can try again without typing them
        // anew.
        scene.ownServer->connectError = QStringLiteral("The server refused the token");
        // A second press while the first is out sends nothing more.
        screen.connectToServer();
        QTRY_VERIFY(!screen.isConnectInFlight());
        QCOMPARE(scene.ownServer->connects.size(), 1);
        QCOMPARE(screen.token(), QStringLiteral("tok"));
        QCOMPARE(screen.baseURL(), QStringLiteral("https://x.example"));
        QVERIFY(!screen.isConnected());
    }

    void theStoredAddressFillsOnShow()
    {
        SyncSettingsScene local;
        OwnServerSyncScreen typed(local.model(), *local.sync);
        typed.setBaseURL(QStringLiteral("https://typed.example"));
        // This scene has no stored address to offer, so showing the screen must leave the typed
        // text alone.
        typed.appeared();
        QCOMPARE(typed.baseURL(), QStringLiteral("https://typed.example"));

        SyncSettingsScene scene(SyncProviderKind::tevraServer, true);
        scene.ownServer->storedAddress = QStringLiteral("https://stored.example");
        OwnServerSyncScreen screen(scene.model(), *scene.sync);
        screen.setBaseURL(QStringLiteral("https://typed.example"));
        // Here the server side knows an address, and it replaces what was typed when the screen is
        // shown. The token is not filled in with it.
        screen.appeared();
        QCOMPARE(screen.baseURL(), QStringLiteral("https://stored.example"));
        QVERIFY(screen.token().isEmpty());
    }

    void theConnectedRows()
    {
        SyncSettingsScene scene(SyncProviderKind::tevraServer, true);
        OwnServerSyncScreen screen(scene.model(), *scene.sync);
        // Nothing has been reported by the server yet, so each text falls back: "not set" for
        // organization and server, User for the role, no signed-in name, and a general phrase for
        // the server in the disconnect title.
        QCOMPARE(screen.organizationText(), text("common.not_set"));
        QCOMPARE(screen.serverText(), text("common.not_set"));
        QCOMPARE(screen.roleValue(), QStringLiteral("User"));
        QVERIFY(!screen.signedInAs());
        QCOMPARE(screen.disconnectTitle(),
                 localizedText(QStringLiteral("sync.tevra_server.disconnect.title"),
                               {text("sync.tevra_server.the_server")}));
        // The values change after the screen was built and no signal is sent, so the screen must
        // read them at the time of each call and not keep copies.
        scene.ownServer->orgNameValue = QStringLiteral("Northwind");
        scene.ownServer->roleValue = QStringLiteral("team lead");
        scene.ownServer->userNameValue = QStringLiteral("Ada");
        QCOMPARE(screen.organizationText(), QStringLiteral("Northwind"));
        QCOMPARE(screen.roleValue(), QStringLiteral("Team Lead"));
        QCOMPARE(screen.signedInAs(), std::optional(QStringLiteral("Ada")));
        QCOMPARE(screen.disconnectTitle(),
                 localizedText(QStringLiteral("sync.tevra_server.disconnect.title"), {QStringLiteral("Northwind")}));

        // Without a last sync there is no row; the coordinator's error comes first.
        QVERIFY(!screen.statusRows().lastSynced);
        scene.ownServer->lastErrorValue = QStringLiteral("offline");
        QCOMPARE(screen.statusRows().error, std::optional(QStringLiteral("offline")));
    }

    void permissionRows()
    {
        SyncSettingsScene scene(SyncProviderKind::tevraServer, true);
        // Each feature gets a different access, so a mix-up in the order of the rows (clients,
        // projects, tasks) would show up in the allowed row.
        scene.ownServer->capabilitiesValue.clients = FeatureAccess::readWrite;
        scene.ownServer->capabilitiesValue.projects = FeatureAccess::unavailable;
        scene.ownServer->capabilitiesValue.tasks = FeatureAccess::readOnly;
        OwnServerSyncScreen screen(scene.model(), *scene.sync);
        const QList<SyncValueRow> rows = screen.permissionRows();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0).text, text("sync.permission.allowed"));
        QCOMPARE(rows.at(0).tint, SyncTint::green);
        QCOMPARE(rows.at(0).symbol, QStringLiteral("checkmark.circle.fill"));
        // Projects are unavailable, not read-only, yet the row has the same text: there are three
        // kinds of access but only two wordings.
        QCOMPARE(rows.at(1).text, text("sync.permission.read_only"));
        QCOMPARE(rows.at(2).text, text("sync.permission.read_only"));
        QCOMPARE(rows.at(2).symbol, QStringLiteral("lock.fill"));
        QCOMPARE(rows.at(2).tint, SyncTint::secondary);
    }

    void theIntervalIsStoredInMinutes()
    {
        SyncSettingsScene scene(SyncProviderKind::tevraServer, true);
        OwnServerSyncScreen screen(scene.model(), *scene.sync);
        const ThemedPickerOptions options = OwnServerSyncScreen::intervalOptions();
        QCOMPARE(options.options().size(), 7);
        // The option values are minutes, so the entry for four hours is 4 * 60 = 240.
        QCOMPARE(options.labelOf(240), text("sync.interval.4_hours"));
        screen.setIntervalMinutes(240);
        QCOMPARE(scene.model().prefs().syncIntervalMinutes(), 240);
        // Values outside the range are clamped, not refused: 0 is stored as 1, and 100000 as 24 *
        // 60 = 1440, one day.
        screen.setIntervalMinutes(0);
        QCOMPARE(scene.model().prefs().syncIntervalMinutes(), 1);
        screen.setIntervalMinutes(100000);
        QCOMPARE(scene.model().prefs().syncIntervalMinutes(), 24 * 60);
    }

    void disconnectNamesTheUnsentChanges()
    {
        SyncSettingsScene scene(SyncProviderKind::tevraServer, true);
        OwnServerSyncScreen screen(scene.model(), *scene.sync);
        QCOMPARE(screen.disconnectMessage(), text("sync.tevra_server.disconnect.message"));
        scene.ownServer->unsent = 3;
        // The count is added after the usual message and does not replace it. Testing the start
        // and the contents apart leaves open how the two are joined.
        QVERIFY(screen.disconnectMessage().startsWith(text("sync.tevra_server.disconnect.message")));
        QVERIFY(screen.disconnectMessage().contains(
            localizedText(QStringLiteral("sync.tevra_server.disconnect.unsent"), {QStringLiteral("3")})));

        screen.requestDisconnect();
        // Answering no must send nothing and must leave the screen able to ask again, which the
        // second request relies on.
        screen.answerDisconnect(false);
        QCOMPARE(scene.ownServer->count(QStringLiteral("disconnect")), 0);
        screen.requestDisconnect();
        screen.answerDisconnect(true);
        QCOMPARE(scene.ownServer->count(QStringLiteral("disconnect")), 1);
    }
};

TICKWELL_TEST(OwnServerSyncScreenTest)
#include "OwnServerSyncScreenTest.moc"
