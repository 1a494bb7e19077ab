/*
 * Checks that HarvestConfig keeps one connection per profile, with the account and user fields in
 * the standard defaults and the token in the credential store. The first three tests create an
 * EphemeralDefaults before they save, then compare what load returns with the raw keys, which end
 * in the profile's UUID. The token test swaps in a memory store instead and waits for each write
 * before reading back.
 */
#include "AwaitTask.h"
#include "EphemeralDefaults.h"
#include "TestRegistry.h"
#include "model/HarvestConfig.h"
#include "model/KeychainItems.h"
#include "platform/MemoryCredentialStore.h"

#include <QTest>

class HarvestConnectionSettingsTest : public QObject
{
    Q_OBJECT

    const QUuid profile = QUuid::fromString(QStringLiteral("6ba7b810-9dad-11d1-80b4-00c04fd430c8"));
    // Differs from profile in one digit only, so a key that dropped part of the UUID could mix the
    // two up.
    const QUuid other = QUuid::fromString(QStringLiteral("6ba7b811-9dad-11d1-80b4-00c04fd430c8"));

private slots:
    void saveThenLoad()
    {
        EphemeralDefaults defaults;
        const HarvestConfig config{profile};
        config.save(42, QStringLiteral("Acme"), 7, QStringLiteral("Ada"));
        QCOMPARE(config.load(),
                 std::optional(HarvestConfig::Connection{42, QStringLiteral("Acme"), 7, QStringLiteral("Ada")}));
        // Pins the stored form: the id is decimal text, and the UUID in the key is upper case
        // without braces.
        QCOMPARE(
            defaults.standard.stringValue(QStringLiteral("harvest.account.id.6BA7B810-9DAD-11D1-80B4-00C04FD430C8")),
            std::optional(QStringLiteral("42")));
        QVERIFY(!HarvestConfig{other}.load());
        QVERIFY(defaults.app.keys().isEmpty());
    }

    void accountIdParsing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<qint64>("value");
        QTest::newRow("plain") << "42" << true << qint64(42);
        QTest::newRow("plus") << "+42" << true << qint64(42);
        QTest::newRow("minus") << "-7" << true << qint64(-7);
        // A leading sign is accepted, but a space at the front or between digits makes the whole
        // connection fail to load.
        QTest::newRow("leading space") << " 42" << false << qint64(0);
        QTest::newRow("inner space") << "4 2" << false << qint64(0);
        QTest::newRow("empty") << "" << false << qint64(0);
        QTest::newRow("largest") << "9223372036854775807" << true << std::numeric_limits<qint64>::max();
        // This is 2^63, which doesn't fit in a qint64; it must be refused, not wrapped or cut down
        // to the largest value.
        QTest::newRow("one more than largest") << "9223372036854775808" << false << qint64(0);
    }
    void accountIdParsing()
    {
        QFETCH(QString, text);
        QFETCH(bool, loads);
        QFETCH(qint64, value);
        EphemeralDefaults defaults;
        const HarvestConfig config{profile};
        // Saving a full connection first leaves the account id text as the only thing that decides
        // the outcome. Id 1 is no row's expected value, so reading the old id would show.
        config.save(1, QString(), 7, QStringLiteral("Ada"));
        defaults.standard.setValue(
            QStringLiteral("harvest.account.id.") + profile.toString(QUuid::WithoutBraces).toUpper(), text);
        const auto loaded = config.load();
        QCOMPARE(loaded.has_value(), loads);
        if (loaded) {
            QCOMPARE(loaded->accountID, value);
            QCOMPARE(loaded->accountName, QString()); // an empty name is accepted
        }
    }

    void missingUserNameLoadsNothingAndClearIsPerProfile()
    {
        EphemeralDefaults defaults;
        HarvestConfig{profile}.save(42, QStringLiteral("Acme"), 7, QStringLiteral("Ada"));
        HarvestConfig{other}.save(43, QStringLiteral("Beta"), 8, QStringLiteral("Bo"));
        defaults.standard.remove(QStringLiteral("harvest.user.name.6BA7B810-9DAD-11D1-80B4-00C04FD430C8"));
        QVERIFY(!HarvestConfig{profile}.load());
        HarvestConfig{profile}.clear();
        QVERIFY(HarvestConfig{other}.load());
        // Eight keys were saved, one was removed by hand and clear took the remaining three of
        // this profile, which leaves the other profile's four.
        QCOMPARE(defaults.standard.keys().size(), 4);
    }

    void tokenLivesInTheCredentialStore()
    {
        MemoryCredentialStore store;
        setCredentialStoreOverride(&store);
        const HarvestConfig config{profile};
        QCOMPARE(awaitTask(config.setToken(QStringLiteral("secret"))), 0);
        QVERIFY(store.contains(QStringLiteral("com.marovane.tick-well.harvest-sync"),
                               QStringLiteral("personal-access-token.6BA7B810-9DAD-11D1-80B4-00C04FD430C8")));
        QCOMPARE(config.token(), std::optional(QStringLiteral("secret")));
        // Passing no value removes the token, and 0 is the expected result for removing as well as
        // for storing.
        QCOMPARE(awaitTask(config.setToken(std::nullopt)), 0);
        QVERIFY(!config.token());
        setCredentialStoreOverride(nullptr);
    }
};

TICKWELL_TEST(HarvestConnectionSettingsTest)
#include "HarvestConnectionSettingsTest.moc"
