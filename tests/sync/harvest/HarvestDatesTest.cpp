/*
 * Checks the conversions between the texts Harvest uses and Qt's date types: zone names to zones,
 * timestamps and day-plus-clock texts to instants, and instants back to day and clock texts. The
 * functions are called directly with no stored state, so the tests can run in any order. The
 * larger tables pair an input with the expected result, where an empty or invalid value stands for
 * a refusal.
 */
#include "TestRegistry.h"
#include "sync/harvest/HarvestDates.h"
#include "sync/harvest/HarvestTimeZones.h"

#include <QTest>

class HarvestDatesTest : public QObject
{
    Q_OBJECT

private slots:
    // The rows fall into three groups: display names that are mapped, zone identifiers that pass
    // through unchanged, and texts that must give no zone.
    void timeZoneNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("eastern") << "Eastern Time (US & Canada)" << QByteArray("America/New_York");
        QTest::newRow("quito") << "Quito" << QByteArray("America/Lima");
        QTest::newRow("abu dhabi") << "Abu Dhabi" << QByteArray("Asia/Muscat");
        QTest::newRow("date line") << "International Date Line West" << QByteArray("Etc/GMT+12");
        // Several display names share one zone, so a zone cannot be turned back into a unique
        // name.
        QTest::newRow("osaka") << "Osaka" << QByteArray("Asia/Tokyo");
        QTest::newRow("sapporo") << "Sapporo" << QByteArray("Asia/Tokyo");
        QTest::newRow("utc") << "UTC" << QByteArray("Etc/UTC");
        QTest::newRow("identifier fallback") << "Europe/Amsterdam" << QByteArray("Europe/Amsterdam");
        // Display names are matched with their exact case.
        QTest::newRow("lower case is no name") << "eastern time (us & canada)" << QByteArray();
        QTest::newRow("empty") << "" << QByteArray();
        QTest::newRow("path outside the zone database") << "../../../etc/passwd" << QByteArray();
        QTest::newRow("tokyo") << "Tokyo" << QByteArray("Asia/Tokyo");
        QTest::newRow("kyiv") << "Kyiv" << QByteArray("Europe/Kyiv");
        QTest::newRow("identifier Etc/UTC") << "Etc/UTC" << QByteArray("Etc/UTC");
        // Identifiers may have more than one slash, so a check for a single region and city would
        // be too narrow.
        QTest::newRow("identifier with a folder")
            << "America/Argentina/Buenos_Aires" << QByteArray("America/Argentina/Buenos_Aires");
        // Words the zone database does not know, though Qt reads each as a rule for UTC.
        QTest::newRow("unknown word") << "Atlantis" << QByteArray();
        // Kyiv is a display name and resolves above; this spelling is neither a known display name
        // nor accepted as an identifier.
        QTest::newRow("old spelling, not a Harvest name") << "Kiev" << QByteArray();
        // The last part of Asia/Dubai alone is not enough, since the fallback needs the full
        // identifier.
        QTest::newRow("city without its region") << "Dubai" << QByteArray();
        // This and the next two rows name things that can exist on disk below or at the zone
        // directory, so finding a path there is no proof of a zone.
        QTest::newRow("a folder of the database") << "Europe" << QByteArray();
        QTest::newRow("a data file of the database") << "zone.tab" << QByteArray();
        QTest::newRow("absolute path") << "/usr/share/zoneinfo/Europe/Berlin" << QByteArray();
    }
    void timeZoneNames()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, zone);
        const auto found = harvestTimeZone(name);
        // Comparing the id, and not just whether a zone was found, catches a wrong zone that has
        // the same offset.
        QCOMPARE(found ? found->id() : QByteArray(), zone);
        QVERIFY(!harvestTimeZone(std::nullopt));
    }

    // Fractions of a second are optional and kept to the millisecond: .250 gives 250 ms. The T and
    // the closing Z are present in both accepted forms.
    void timestamps()
    {
        QCOMPARE(parseHarvestTimestamp(QStringLiteral("2024-03-01T10:20:30Z")),
                 std::optional(QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30), Qt::UTC)));
        QCOMPARE(parseHarvestTimestamp(QStringLiteral("2024-03-01T10:20:30.250Z")),
                 std::optional(QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30, 250), Qt::UTC)));
        QVERIFY(!parseHarvestTimestamp(QStringLiteral("2024-03-01 10:20:30")));
        QVERIFY(!parseHarvestTimestamp(std::nullopt));
    }

    void spentDateWithClockTime_data()
    {
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QDateTime>("instant");
        const QDateTime none;
        // Expected instants are built in UTC, so an error in the zone conversion cannot cancel
        // itself out in the comparison.
        const auto utc = [](int y, int mo, int d, int h, int mi) {
            return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC);
        };
        QTest::newRow("9:05am") << "2024-03-01"
                                << "9:05am" << utc(2024, 3, 1, 14, 5);
        QTest::newRow("9:05AM") << "2024-03-01"
                                << "9:05AM" << utc(2024, 3, 1, 14, 5);
        // Blanks and line ends around the time are dropped, and a 24-hour time may have a leading
        // zero.
        QTest::newRow("blanks around 09:05") << "2024-03-01"
                                             << "  09:05 \n"
                                             << utc(2024, 3, 1, 14, 5);
        QTest::newRow("12:10am is after midnight") << "2024-03-01"
                                                   << "12:10am" << utc(2024, 3, 1, 5, 10);
        // Hour 12 with pm stays 12 and does not become 24: 12:30 in New York is 17:30 UTC.
        QTest::newRow("12:30pm is noon") << "2024-03-01"
                                         << "12:30pm" << utc(2024, 3, 1, 17, 30);
        QTest::newRow("17:30") << "2024-03-01"
                               << "17:30" << utc(2024, 3, 1, 22, 30);
        // A time inside the spring gap moves to the first instant after it, 3:00 local or 07:00
        // UTC, not to 3:30.
        QTest::newRow("skipped 2:30am") << "2024-03-10"
                                        << "2:30am" << utc(2024, 3, 10, 7, 0);
        // Of the two instants with this clock time, the one still in summer time wins, four hours
        // behind UTC.
        QTest::newRow("repeated 1:30am") << "2024-11-03"
                                         << "1:30am" << utc(2024, 11, 3, 5, 30);
        QTest::newRow("bad day") << "03/01/2024"
                                 << "9:05am" << none;
        QTest::newRow("unreadable time") << "2024-03-01"
                                         << "nine" << none;
        // An hour above 12 together with am or pm is a contradiction and is refused, although
        // 13:00 alone would be a valid time.
        QTest::newRow("13pm") << "2024-03-01"
                              << "13:00pm" << none;
    }
    void spentDateWithClockTime()
    {
        QFETCH(QString, day);
        QFETCH(QString, time);
        QFETCH(QDateTime, instant);
        const QTimeZone zone("America/New_York");
        QCOMPARE(harvestDate(day, time, zone).value_or(QDateTime()), instant);
        // Without a clock time there is no instant, even when the day is valid; midnight is not
        // assumed.
        QVERIFY(!harvestDate(day, std::nullopt, zone));
    }

    // In Berlin, 08:05 UTC is 9:05 and 23:10 UTC is ten past midnight, which the 12-hour form
    // writes as 12 and not 0.
    void twelveHourText()
    {
        const QTimeZone zone("Europe/Berlin");
        QCOMPARE(harvestTwelveHourText(QDateTime(QDate(2024, 3, 1), QTime(8, 5), Qt::UTC), zone),
                 QStringLiteral("9:05AM"));
        QCOMPARE(harvestTwelveHourText(QDateTime(QDate(2024, 3, 1), QTime(23, 10), Qt::UTC), zone),
                 QStringLiteral("12:10AM"));
        // The day must come from the same zone as the clock text, or the pair would be a day
        // apart.
        QCOMPARE(harvestDayText(QDateTime(QDate(2024, 3, 1), QTime(23, 10), Qt::UTC), zone),
                 QStringLiteral("2024-03-02"));
    }
};

TICKWELL_TEST(HarvestDatesTest)
#include "HarvestDatesTest.moc"
