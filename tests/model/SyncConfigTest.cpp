/*
 * Exercises sync settings kept per profile: plain values go to the defaults under keys ending in
 * the profile's UUID, and the token goes to a credential store. The tests write through a config
 * object, or plant raw keys, and then look at both stores. The later ones move old keys without a
 * UUID to a profile and check what happens to the old token. Credential calls are asynchronous, so
 * each one is awaited before its effect is checked.
 */
#include "AwaitTask.h"
#include "EphemeralDefaults.h"
#include "FakeKeychain.h"
#include "TestRegistry.h"
#include "model/KeychainItems.h"
#include "model/SyncConfig.h"
#include "platform/MemoryCredentialStore.h"

#include <QTest>

class SyncConfigTest : public QObject
{
    Q_OBJECT

    const QUuid profile = QUuid::fromString(QStringLiteral("6ba7b810-9dad-11d1-80b4-00c04fd430c8"));
    // Differs from `profile` in the eighth digit only, so a filter on 6BA7B810 finds the keys of
    // one profile and not the other.
    const QUuid other = QUuid::fromString(QStringLiteral("6ba7b811-9dad-11d1-80b4-00c04fd430c8"));
    // Together with the account api-token this names the old token's item. The migration tests
    // find it only while the code under test uses the same pair.
    const QString service = QStringLiteral("com.marovane.tick-well.sync");

    // The override points at a member of this struct. The destructor body runs before members are
    // destroyed, so the pointer is reset while the store still exists and does not dangle in the
    // next test.
    struct Fixture {
        Fixture() { setCredentialStoreOverride(&credentials); }
        ~Fixture() { setCredentialStoreOverride(nullptr); }
        EphemeralDefaults defaults;
        MemoryCredentialStore credentials;
    };

private slots:
    void connectionNeedsURLAndToken()
    {
        Fixture f;
        const SyncConfig config{profile};
        config.setBaseURL(QUrl(QStringLiteral("https://sync.example.com/api/")));
        QVERIFY(!config.hasServerConnection());
        QCOMPARE(awaitTask(config.setToken(QString())), 0);
        QVERIFY(config.hasServerConnection()); // an empty token still counts
        // Written straight to the defaults, since the setter takes a QUrl. The token is still
        // there, so the unusable URL text alone must end the connection.
        f.defaults.standard.setValue(config.key("sync.baseURL"), QStringLiteral("not a url ::"));
        QVERIFY(!config.hasServerConnection());
    }

    void textsRoundTripAndNoneRemoves()
    {
        Fixture f;
        const SyncConfig config{profile};
        config.setCursor(QStringLiteral("c-17"));
        QCOMPARE(config.cursor(), std::optional(QStringLiteral("c-17")));
        // The key carries the UUID in upper case and without braces, although `profile` was parsed
        // from lower-case text.
        QVERIFY(f.defaults.standard.contains(QStringLiteral("sync.cursor.6BA7B810-9DAD-11D1-80B4-00C04FD430C8")));
        config.setCursor(std::nullopt);
        QVERIFY(!config.cursor());
    }

    void clearingKeepsTheDeviceIdAndOtherProfiles()
    {
        Fixture f;
        // Both profiles get the same settings, so a clear that ignored the UUID in the keys would
        // show up in the checks on `other`.
        for (const QUuid &id : {profile, other}) {
            const SyncConfig config{id};
            config.setBaseURL(QUrl(QStringLiteral("https://sync.example.com")));
            awaitTask(config.setToken(QStringLiteral("t")));
            config.setCursor(QStringLiteral("c"));
            config.setReadingWholeFeed(true);
            config.setOrgName(QStringLiteral("Acme"));
            config.setRole(QStringLiteral("admin"));
            config.setUserName(QStringLiteral("Ada"));
            config.setCanEditClients(true);
            config.setCanEditProjects(true);
            config.setCanEditTasks(true);
            f.defaults.standard.setValue(config.key("sync.deviceId"), QStringLiteral("device"));
        }
        QCOMPARE(awaitTask(SyncConfig{profile}.clearServerSyncKeys()), 0);
        // Compares the whole list of remaining keys, so any setting written above that survives
        // the clear fails here, not just a chosen few.
        QCOMPARE(f.defaults.standard.keys().filter(QStringLiteral("6BA7B810")),
                 QStringList{QStringLiteral("sync.deviceId.6BA7B810-9DAD-11D1-80B4-00C04FD430C8")});
        // The token is not in the defaults, so the key list above cannot show whether it went.
        QVERIFY(!SyncConfig{profile}.token());
        QVERIFY(SyncConfig{other}.hasServerConnection());
        QCOMPARE(SyncConfig{other}.cursor(), std::optional(QStringLiteral("c")));
        QVERIFY(SyncConfig{other}.readingWholeFeed());
    }

    void legacyMigration_data()
    {
        QTest::addColumn<bool>("legacyURL");
        QTest::addColumn<bool>("legacyToken");
        // There is no row with neither half: migration then leaves the keys alone, which
        // nothingToMigrateChangesNothing checks.
        QTest::newRow("token only") << false << true;
        QTest::newRow("url only") << true << false;
        QTest::newRow("both") << true << true;
    }
    void legacyMigration()
    {
        QFETCH(bool, legacyURL);
        QFETCH(bool, legacyToken);
        Fixture f;
        if (legacyURL)
            f.defaults.standard.setValue(QStringLiteral("sync.baseURL"), QStringLiteral("https://sync.example.com"));
        if (legacyToken)
            awaitTask(f.credentials.write(QStringLiteral("old-token"), service, QStringLiteral("api-token")));
        f.defaults.standard.setValue(QStringLiteral("sync.cursor"), QStringLiteral("c-9"));
        f.defaults.standard.setValue(QStringLiteral("sync.perm.editTasks"), true);
        // Asked before the migration, which removes the old token. One half alone is no
        // connection.
        QCOMPARE(awaitTask(SyncConfig::hasLegacyServerConnection()), legacyURL && legacyToken);

        // Either half is enough to start the migration, and the cursor and permission flags must
        // move along in all three rows.
        awaitTask(SyncConfig::migrateLegacyKeys(profile));
        const SyncConfig config{profile};
        QCOMPARE(config.baseURL().has_value(), legacyURL);
        QCOMPARE(config.token().has_value(), legacyToken);
        QCOMPARE(config.hasServerConnection(), legacyURL && legacyToken);
        QCOMPARE(config.cursor(), std::optional(QStringLiteral("c-9")));
        QVERIFY(config.canEditTasks());
        QVERIFY(!config.canEditClients()); // absent legacy flags arrive as false
        QVERIFY(f.defaults.standard.contains(config.key("sync.perm.editClients")));
        QVERIFY(!f.credentials.contains(service, QStringLiteral("api-token")));
        // No key may keep its old form without the UUID. The message prints the key that did.
        for (const QString &key : f.defaults.standard.keys())
            QVERIFY2(key.endsWith(QStringLiteral("6BA7B810-9DAD-11D1-80B4-00C04FD430C8")), qPrintable(key));
    }

    void migrationKeepsTheLegacyTokenWhenItsCopyFails()
    {
        Fixture f;
        awaitTask(f.credentials.write(QStringLiteral("old-token"), service, QStringLiteral("api-token")));
        f.defaults.standard.setValue(QStringLiteral("sync.baseURL"), QStringLiteral("https://sync.example.com"));
        // Set only after the old token is in place, because that write goes through the same store
        // and would fail too.
        f.credentials.failWrites = true;
        awaitTask(SyncConfig::migrateLegacyKeys(profile));
        // With the copy failed, the old item is the only one left, so deleting it would lose the
        // token.
        QCOMPARE(awaitTask(f.credentials.readFromKeychain(service, QStringLiteral("api-token"))),
                 std::optional(QStringLiteral("old-token")));
        QVERIFY(!SyncConfig{profile}.token());
    }

    void migrationChecksTheCopyInTheKeychainNotInTheCache()
    {
        // The shared fixture is not used here: this test needs a keychain whose contents can
        // differ from what the cache holds.
        EphemeralDefaults defaults;
        FakeKeychain keychain;
        keychain.items.insert({service, QStringLiteral("api-token")}, QStringLiteral("old-token"));
        keychain.storesInstead = QStringLiteral("old-tok"); // the cache still holds what was handed over
        defaults.standard.setValue(QStringLiteral("sync.cursor"), QStringLiteral("c"));
        awaitTask(SyncConfig::migrateLegacyKeys(profile));
        // The cache answers old-token while the keychain holds old-tok. A migration that checked
        // its copy through token() would take it for good and delete the old item.
        QCOMPARE(SyncConfig{profile}.token(), std::optional(QStringLiteral("old-token")));
        QCOMPARE(keychain.items.value({service, QStringLiteral("api-token")}), QStringLiteral("old-token"));

        // From here the keychain keeps what it is given, so the copy matches and the old item may
        // go.
        keychain.storesInstead.reset();
        defaults.standard.setValue(QStringLiteral("sync.cursor"), QStringLiteral("c"));
        awaitTask(SyncConfig::migrateLegacyKeys(other));
        QVERIFY(!keychain.items.contains({service, QStringLiteral("api-token")}));
        QCOMPARE(keychain.items.value({service, QStringLiteral("api-token.6BA7B811-9DAD-11D1-80B4-00C04FD430C8")}),
                 QStringLiteral("old-token"));
    }

    void nothingToMigrateChangesNothing()
    {
        Fixture f;
        f.defaults.standard.setValue(QStringLiteral("sync.cursor"), QStringLiteral("c"));
        awaitTask(SyncConfig::migrateLegacyKeys(profile));
        // A cursor without a URL or token does not start a migration, so it stays under its plain
        // key.
        QCOMPARE(f.defaults.standard.keys(), QStringList{QStringLiteral("sync.cursor")});
    }
};

TICKWELL_TEST(SyncConfigTest)
#include "SyncConfigTest.moc"
