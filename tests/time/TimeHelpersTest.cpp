/*
 * Checks three separate conversions: dates stored as JSON numbers, weekday numbers, and internet
 * date-time texts. Both directions are covered for each, along with input that has to be refused.
 * A refused date gives an empty optional instead of an invalid or adjusted instant. Instants are
 * fixed in UTC, so no zone has to be set.
 */
#include "TestRegistry.h"
#include "time/Iso8601.h"
#include "time/JsonDate.h"
#include "time/Weekday.h"

#include <QTest>
#include <limits>

class TimeHelpersTest : public QObject
{
    Q_OBJECT

private slots:
    void jsonDates()
    {
        // JSON dates count seconds from this instant, so it maps to 0.
        const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
        QCOMPARE(jsonFromDate(reference).toDouble(), 0.0);
        // Negative and fractional seconds are valid: -1.5 is 1500 milliseconds before the
        // reference.
        QCOMPARE(dateFromJson(QJsonValue(-1.5)), std::optional(reference.addMSecs(-1500)));
        // 726192000 / 86400 is 8405 days, 8400 of them up to 1 January 2024.
        QCOMPARE(dateFromJson(QJsonValue(726192000.0)),
                 std::optional(QDateTime(QDate(2024, 1, 6), QTime(0, 0), Qt::UTC)));
        QVERIFY(!dateFromJson(QJsonValue(QStringLiteral("726192000"))));
        // A finite number can still lie beyond what a date can hold and is refused.
        QVERIFY(!dateFromJson(QJsonValue(std::numeric_limits<double>::max())));
        QVERIFY(!dateFromJson(QJsonValue()));
    }

    void weekdayConversion_data()
    {
        QTest::addColumn<int>("qt");
        QTest::addColumn<int>("stored");
        QTest::newRow("Monday") << 1 << 2;
        QTest::newRow("Friday") << 5 << 6;
        QTest::newRow("Saturday") << 6 << 7;
        // The stored week starts with Sunday as 1, so the other days move up by one and Qt's 7
        // wraps round to 1.
        QTest::newRow("Sunday") << 7 << 1;
    }
    void weekdayConversion()
    {
        QFETCH(int, qt);
        QFETCH(int, stored);
        QCOMPARE(storedWeekdayFromQt(qt), stored);
        QCOMPARE(qtDayOfWeekFromStored(stored), qt);
    }

    void internetDateTimes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("instant");
        const QDateTime none;
        const QDateTime base(QDate(2017, 6, 26), QTime(21, 32, 52), Qt::UTC);
        QTest::newRow("zulu") << "2017-06-26T21:32:52Z" << base;
        QTest::newRow("fraction") << "2017-06-26T21:32:52.250Z" << base.addMSecs(250);
        // The result is kept to milliseconds, so the remaining digits are accepted but have no
        // effect.
        QTest::newRow("long fraction") << "2017-06-26T21:32:52.123456789Z" << base.addMSecs(123);
        QTest::newRow("positive offset") << "2017-06-26T23:32:52+02:00" << base;
        QTest::newRow("negative offset") << "2017-06-26T17:32:52-04:00" << base;
        // Taking 3 hours 30 minutes from 01:02:52 leads back to 21:32:52 on the 26th.
        QTest::newRow("offset crosses midnight") << "2017-06-27T01:02:52+03:30" << base;
        // Without a zone the text names no single instant, so it is refused and not read as local
        // time.
        QTest::newRow("no zone") << "2017-06-26T21:32:52" << none;
        QTest::newRow("space separator") << "2017-06-26 21:32:52Z" << none;
        QTest::newRow("lower-case z") << "2017-06-26T21:32:52z" << none;
        QTest::newRow("no seconds") << "2017-06-26T21:32Z" << none;
        QTest::newRow("offset without colon") << "2017-06-26T21:32:52+0200" << none;
        QTest::newRow("empty fraction") << "2017-06-26T21:32:52.Z" << none;
        QTest::newRow("month 13") << "2017-13-26T21:32:52Z" << none;
        QTest::newRow("30 February") << "2024-02-30T21:32:52Z" << none;
        QTest::newRow("hour 24") << "2017-06-26T24:00:00Z" << none;
        QTest::newRow("trailing text") << "2017-06-26T21:32:52Zx" << none;
        QTest::newRow("date only") << "2017-06-26" << none;
        QTest::newRow("empty") << "" << none;
    }
    void internetDateTimes()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, instant);
        const auto parsed = parseInternetDateTime(text);
        // A failed parse becomes an invalid QDateTime, which equals the value in the refused rows.
        QCOMPARE(parsed.value_or(QDateTime()), instant);
    }

    void fractionCanBeRefused()
    {
        // The default mode accepts fractions, as the table above shows; this mode turns the same
        // form down.
        QVERIFY(!parseInternetDateTime(QStringLiteral("2017-06-26T21:32:52.5Z"), FractionalSeconds::refused));
        const QDateTime instant(QDate(2017, 6, 26), QTime(21, 32, 52), Qt::UTC);
        QCOMPARE(internetDateTimeText(instant), QStringLiteral("2017-06-26T21:32:52Z"));
        // The written text has no fraction, so it can be read back even in the stricter mode.
        QCOMPARE(parseInternetDateTime(internetDateTimeText(instant), FractionalSeconds::refused),
                 std::optional(instant));
    }
};

TICKWELL_TEST(TimeHelpersTest)
#include "TimeHelpersTest.moc"
