/*
 * Checks how a Harvest connection is stored per profile and how the texts Harvest uses for zones,
 * timestamps and clock times are read and written. The connection tests write through
 * HarvestConfig, then look at or damage the raw keys in a temporary defaults store, so they pin
 * the key format as well as the round trip. The token takes a separate path through a credential
 * store override. The date tests call free functions and share no state with the rest.
 */
#include "EphemeralDefaults.h"
#include "TestRegistry.h"
#include "platform/MemoryCredentialStore.h"
#include "model/KeychainItems.h"
#include "model/HarvestConfig.h"
#include "sync/harvest/HarvestDates.h"
#include "sync/harvest/HarvestTimeZones.h"

#include <QTest>

class HarvestConnectionSettingsTest : public QObject
{
    Q_OBJECT

    const QUuid profile = QUuid::fromString(QStringLiteral("6ba7b810-9dad-11d1-80b4-00c04fd430c8"));
    // Differs from the first id in a single digit, so a key built from less than the whole id
    // would mix the two profiles.
    const QUuid other = QUuid::fromString(QStringLiteral("6ba7b811-9dad-11d1-80b4-00c04fd430c8"));

private slots:
    // Pins the stored form too: the key ends in the profile id in upper case, although the id
    // above is written in lower case, and the number is kept as decimal text. Changing either
    // would orphan connections already saved.
    void saveThenLoad()
    {
        EphemeralDefaults defaults;
        const HarvestConfig config{profile};
        config.save(42, QStringLiteral("Acme"), 7, QStringLiteral("Ada"));
        QCOMPARE(config.load(), std::optional(HarvestConfig::Connection{42, QStringLiteral("Acme"), 7, QStringLiteral("Ada")}));
        QCOMPARE(defaults.standard.stringValue(QStringLiteral("harvest.account.id.6BA7B810-9DAD-11D1-80B4-00C04FD430C8")),
                 std::optional(QStringLiteral("42")));
        QVERIFY(!HarvestConfig{other}.load());
        // Saving goes to the standard defaults and must leave the app's own set untouched.
        QVERIFY(defaults.app.keys().isEmpty());
    }

    // Each row is a raw account id text and whether the connection still loads with it. The value
    // of a row that does not load is a filler that is not compared.
    void accountIdParsing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<qint64>("value");
        QTest::newRow("plain") << "42" << true << qint64(42);
        // A sign is accepted, but blanks before or between the digits are not.
        QTest::newRow("plus") << "+42" << true << qint64(42);
        QTest::newRow("minus") << "-7" << true << qint64(-7);
        QTest::newRow("leading space") << " 42" << false << qint64(0);
        QTest::newRow("inner space") << "4 2" << false << qint64(0);
        QTest::newRow("empty") << "" << false << qint64(0);
        QTest::newRow("largest") << "9223372036854775807" << true << std::numeric_limits<qint64>::max();
        // One past the 64-bit maximum, 2^63 - 1, must load nothing instead of wrapping round or
        // being clamped.
        QTest::newRow("one more than largest") << "9223372036854775808" << false << qint64(0);
    }
    void accountIdParsing()
    {
        QFETCH(QString, text);
        QFETCH(bool, loads);
        QFETCH(qint64, value);
        EphemeralDefaults defaults;
        const HarvestConfig config{profile};
        // Saves a complete connection first, so that the account id overwritten next is the one
        // thing that can stop it from loading.
        config.save(1, QString(), 7, QStringLiteral("Ada"));
        // QUuid writes its text in lower case, hence toUpper to hit the key that save used.
        defaults.standard.setValue(QStringLiteral("harvest.account.id.") + profile.toString(QUuid::WithoutBraces).toUpper(), text);
        const auto loaded = config.load();
        QCOMPARE(loaded.has_value(), loads);
        if (loaded) {
            QCOMPARE(loaded->accountID, value);
            QCOMPARE(loaded->accountName, QString()); // an empty name is accepted
        }
    }

    // A connection loads whole or not at all: with the user name gone, the three values left for
    // that profile do not count.
    void missingUserNameLoadsNothingAndClearIsPerProfile()
    {
        EphemeralDefaults defaults;
        HarvestConfig{profile}.save(42, QStringLiteral("Acme"), 7, QStringLiteral("Ada"));
        HarvestConfig{other}.save(43, QStringLiteral("Beta"), 8, QStringLiteral("Bo"));
        defaults.standard.remove(QStringLiteral("harvest.user.name.6BA7B810-9DAD-11D1-80B4-00C04FD430C8"));
        QVERIFY(!HarvestConfig{profile}.load());
        HarvestConfig{profile}.clear();
        QVERIFY(HarvestConfig{other}.load());
        // The four keys left are the other profile's two ids and two names. The clear also had to
        // remove the remains of the incomplete connection.
        QCOMPARE(defaults.standard.keys().size(), 4);
    }

    void tokenLivesInTheCredentialStore()
    {
        MemoryCredentialStore store;
        // The override is a plain pointer to a local, so the store has to outlive each token call
        // below.
        setCredentialStoreOverride(&store);
        const HarvestConfig config{profile};
        // Zero is the status for success.
        QCOMPARE(config.setToken(QStringLiteral("secret")), 0);
        QVERIFY(store.contains(QStringLiteral("com.marovane.tick-well.harvest-sync"),
                               QStringLiteral("personal-access-token.6BA7B810-9DAD-11D1-80B4-00C04FD430C8")));
        QCOMPARE(config.token(), std::optional(QStringLiteral("secret")));
        // Setting no token removes the stored one, after which reading gives nothing instead of an
        // empty text.
        config.setToken(std::nullopt);
        QVERIFY(!config.token());
        setCredentialStoreOverride(nullptr);
    }

    // An empty zone in a row means that the name must not resolve.
    void timeZoneNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("eastern") << "Eastern Time (US & Canada)" << QByteArray("America/New_York");
        // Display names go through a fixed mapping that need not name the city itself: Quito
        // resolves to America/Lima.
        QTest::newRow("quito") << "Quito" << QByteArray("America/Lima");
        QTest::newRow("abu dhabi") << "Abu Dhabi" << QByteArray("Asia/Muscat");
        // Etc zones carry an inverted sign, so GMT+12 is twelve hours behind UTC.
        QTest::newRow("date line") << "International Date Line West" << QByteArray("Etc/GMT+12");
        QTest::newRow("osaka") << "Osaka" << QByteArray("Asia/Tokyo");
        QTest::newRow("sapporo") << "Sapporo" << QByteArray("Asia/Tokyo");
        QTest::newRow("utc") << "UTC" << QByteArray("Etc/UTC");
        // A text that is no display name but a valid zone identifier is taken as it stands.
        QTest::newRow("identifier fallback") << "Europe/Amsterdam" << QByteArray("Europe/Amsterdam");
        QTest::newRow("lower case is no name") << "eastern time (us & canada)" << QByteArray();
        QTest::newRow("empty") << "" << QByteArray();
        QTest::newRow("path outside the zone database") << "../../../etc/passwd" << QByteArray();
    }
    void timeZoneNames()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, zone);
        const auto found = harvestTimeZone(name);
        // No result is turned into an empty id, which lets one comparison serve both kinds of row.
        QCOMPARE(found ? found->id() : QByteArray(), zone);
        QVERIFY(!harvestTimeZone(std::nullopt));
    }

    void timestamps()
    {
        QCOMPARE(parseHarvestTimestamp(QStringLiteral("2024-03-01T10:20:30Z")), std::optional(QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30), Qt::UTC)));
        QCOMPARE(parseHarvestTimestamp(QStringLiteral("2024-03-01T10:20:30.250Z")), std::optional(QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30, 250), Qt::UTC)));
        // A blank in place of the T, with no zone letter at the end, is refused and not read as
        // local time.
        QVERIFY(!parseHarvestTimestamp(QStringLiteral("2024-03-01 10:20:30")));
        QVERIFY(!parseHarvestTimestamp(std::nullopt));
    }

    // Days and times are read in New York, five hours behind UTC on 1 March: 9:05am becomes 14:05
    // UTC.
    void spentDateWithClockTime_data()
    {
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QDateTime>("instant");
        const QDateTime none;
        const auto utc = [](int y, int mo, int d, int h, int mi) { return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC); };
        QTest::newRow("9:05am") << "2024-03-01" << "9:05am" << utc(2024, 3, 1, 14, 5);
        QTest::newRow("9:05AM") << "2024-03-01" << "9:05AM" << utc(2024, 3, 1, 14, 5);
        QTest::newRow("blanks around 09:05") << "2024-03-01" << "  09:05 \n" << utc(2024, 3, 1, 14, 5);
        // Hour 12 with am is hour 0, so 00:10 in New York is 05:10 UTC.
        QTest::newRow("12:10am is after midnight") << "2024-03-01" << "12:10am" << utc(2024, 3, 1, 5, 10);
        QTest::newRow("12:30pm is noon") << "2024-03-01" << "12:30pm" << utc(2024, 3, 1, 17, 30);
        QTest::newRow("17:30") << "2024-03-01" << "17:30" << utc(2024, 3, 1, 22, 30);
        // Clocks jump from 2:00 to 3:00 that night, so 2:30 does not exist. The expected result is
        // the end of the gap, 3:00 summer time, which is 07:00 UTC.
        QTest::newRow("skipped 2:30am") << "2024-03-10" << "2:30am" << utc(2024, 3, 10, 7, 0);
        // 1:30 comes twice that night, at 05:30 and 06:30 UTC; the earlier one is chosen.
        QTest::newRow("repeated 1:30am") << "2024-11-03" << "1:30am" << utc(2024, 11, 3, 5, 30);
        QTest::newRow("bad day") << "03/01/2024" << "9:05am" << none;
        QTest::newRow("unreadable time") << "2024-03-01" << "nine" << none;
        QTest::newRow("13pm") << "2024-03-01" << "13:00pm" << none;
    }
    void spentDateWithClockTime()
    {
        QFETCH(QString, day);
        QFETCH(QString, time);
        QFETCH(QDateTime, instant);
        const QTimeZone zone("America/New_York");
        // A refused input becomes an invalid QDateTime, which equals the none of the table.
        QCOMPARE(harvestDate(day, time, zone).value_or(QDateTime()), instant);
        QVERIFY(!harvestDate(day, std::nullopt, zone));
    }

    void twelveHourText()
    {
        const QTimeZone zone("Europe/Berlin");
        // Berlin is one hour ahead of UTC here. The text has no leading zero, no blank and capital
        // letters.
        QCOMPARE(harvestTwelveHourText(QDateTime(QDate(2024, 3, 1), QTime(8, 5), Qt::UTC), zone), QStringLiteral("9:05AM"));
        QCOMPARE(harvestTwelveHourText(QDateTime(QDate(2024, 3, 1), QTime(23, 10), Qt::UTC), zone), QStringLiteral("12:10AM"));
        // The same instant as above is already 00:10 on the next day in Berlin, so the day text
        // must use the zone as well.
        QCOMPARE(harvestDayText(QDateTime(QDate(2024, 3, 1), QTime(23, 10), Qt::UTC), zone), QStringLiteral("2024-03-02"));
    }
};

TICKWELL_TEST(HarvestConnectionSettingsTest)
#include "HarvestConnectionSettingsTest.moc"
