/*
 * Checks the conversions between UTC instants and local day keys such as "2024-03-05", and the
 * resolving of a local date and time to an instant around clock changes. Expected values are
 * written in UTC so that they do not depend on the code under test. Checks whose answer depends on
 * the local zone hold a TimeZoneGuard while they convert. A day key that cannot be read gives an
 * empty result, while an unreachable local time gives an invalid QDateTime.
 */
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "time/DayKey.h"
#include "time/LocalDateTime.h"

#include <QTest>
#include <limits>

// Instants are given in UTC; the zone decides the local day.
class DayKeyTest : public QObject
{
    Q_OBJECT

private slots:
    // Most rows sit on a local midnight or one second before it, where a wrong offset would change
    // the day.
    void dayKeyFollowsTheZone_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("instant");
        QTest::addColumn<QString>("key");
        const auto utc = [](int y, int mo, int d, int h, int mi, int s = 0) {
            return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
        };
        // Berlin: 31 March 2024 02:00 → 03:00; 27 October 2024 03:00 → 02:00.
        QTest::newRow("berlin 23:59:59 before spring change")
            << QByteArray("Europe/Berlin") << utc(2024, 3, 30, 22, 59, 59) << "2024-03-30";
        // Winter time still applies at this midnight, so 23:00 UTC is 00:00 in Berlin.
        QTest::newRow("berlin midnight on the spring change")
            << QByteArray("Europe/Berlin") << utc(2024, 3, 30, 23, 0) << "2024-03-31";
        // By evening the offset is two hours, so the day ends at 22:00 UTC and has lasted only 23
        // hours.
        QTest::newRow("berlin last second of the spring day")
            << QByteArray("Europe/Berlin") << utc(2024, 3, 31, 21, 59, 59) << "2024-03-31";
        QTest::newRow("berlin midnight after the spring day")
            << QByteArray("Europe/Berlin") << utc(2024, 3, 31, 22, 0) << "2024-04-01";
        // 01:30 UTC is the second 02:30 of that night; both passes belong to the same day.
        QTest::newRow("berlin repeated hour")
            << QByteArray("Europe/Berlin") << utc(2024, 10, 27, 1, 30) << "2024-10-27";
        // This day has 25 hours, from 22:00 UTC on the 26th to 23:00 UTC on the 27th.
        QTest::newRow("berlin last second of the autumn day")
            << QByteArray("Europe/Berlin") << utc(2024, 10, 27, 22, 59, 59) << "2024-10-27";
        // New York: 10 March 2024 02:00 → 03:00; 3 November 2024 02:00 → 01:00.
        QTest::newRow("new york before spring midnight")
            << QByteArray("America/New_York") << utc(2024, 3, 10, 4, 59, 59) << "2024-03-09";
        QTest::newRow("new york spring midnight")
            << QByteArray("America/New_York") << utc(2024, 3, 10, 5, 0) << "2024-03-10";
        // After the change the offset is five hours, so 04:59:59 UTC is still 23:59:59 on the 3rd.
        QTest::newRow("new york autumn late evening")
            << QByteArray("America/New_York") << utc(2024, 11, 4, 4, 59, 59) << "2024-11-03";
        QTest::newRow("new york after autumn midnight")
            << QByteArray("America/New_York") << utc(2024, 11, 4, 5, 0) << "2024-11-04";
    }
    void dayKeyFollowsTheZone()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, instant);
        QFETCH(QString, key);
        TimeZoneGuard guard(zone);
        QCOMPARE(dayKey(instant), key);
    }

    void sameInstantMovesDayWithTheZone()
    {
        // 23:30 UTC is 18:30 in New York but already 00:30 of the next day in Berlin.
        const QDateTime instant(QDate(2024, 3, 5), QTime(23, 30), Qt::UTC);
        {
            // The inner scope ends this guard before the Berlin one is created, so the two never
            // overlap.
            TimeZoneGuard guard("America/New_York");
            QCOMPARE(dayKey(instant), QStringLiteral("2024-03-05"));
        }
        TimeZoneGuard guard("Europe/Berlin");
        QCOMPARE(dayKey(instant), QStringLiteral("2024-03-06"));
    }

    void dateFromDayKeyIsStrict_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("slashes") << "2024/03/05";
        // Months need two digits, even where the date would be clear without the zero.
        QTest::newRow("short month") << "2024-3-05";
        QTest::newRow("trailing blank") << "2024-03-05 ";
        // The form is right here, so the calendar itself has to be checked too.
        QTest::newRow("no such day") << "2024-02-30";
        QTest::newRow("letters") << "2024-0a-05";
    }
    void dateFromDayKeyIsStrict()
    {
        QFETCH(QString, text);
        QVERIFY(!dateFromDayKey(text));
    }

    void dateFromDayKeyGivesLocalMidnight()
    {
        TimeZoneGuard guard("Europe/Berlin");
        QCOMPARE(dateFromDayKey(QStringLiteral("2024-03-05")), QDateTime(QDate(2024, 3, 4), QTime(23, 0), Qt::UTC));
        // The key survives a round trip on the day of the spring change.
        QCOMPARE(dayKey(*dateFromDayKey(QStringLiteral("2024-03-31"))), QStringLiteral("2024-03-31"));
    }

    void resolverHandlesGapsAndRepeats_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QDateTime>("expected");
        const auto utc = [](int y, int mo, int d, int h, int mi) {
            return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC);
        };
        QTest::newRow("berlin ordinary") << QByteArray("Europe/Berlin") << QDate(2024, 3, 5) << QTime(9, 0)
                                         << utc(2024, 3, 5, 8, 0);
        // A time inside the gap goes to the first instant after it, not 30 minutes further: 02:30
        // and 03:00 both give 01:00 UTC.
        QTest::newRow("berlin skipped 02:30 gives 03:00")
            << QByteArray("Europe/Berlin") << QDate(2024, 3, 31) << QTime(2, 30) << utc(2024, 3, 31, 1, 0);
        QTest::newRow("berlin after the gap")
            << QByteArray("Europe/Berlin") << QDate(2024, 3, 31) << QTime(3, 0) << utc(2024, 3, 31, 1, 0);
        // The first pass is in summer time, two hours ahead of UTC, hence 00:30 rather than 01:30.
        QTest::newRow("berlin repeated 02:30 gives the first")
            << QByteArray("Europe/Berlin") << QDate(2024, 10, 27) << QTime(2, 30) << utc(2024, 10, 27, 0, 30);
        // The gap ends at 03:00 daylight time, which is 07:00 UTC, whatever minute within it was
        // asked for.
        QTest::newRow("new york skipped 02:15")
            << QByteArray("America/New_York") << QDate(2024, 3, 10) << QTime(2, 15) << utc(2024, 3, 10, 7, 0);
        QTest::newRow("new york repeated 01:30")
            << QByteArray("America/New_York") << QDate(2024, 11, 3) << QTime(1, 30) << utc(2024, 11, 3, 5, 30);
    }
    void resolverHandlesGapsAndRepeats()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        QFETCH(QDateTime, expected);
        TimeZoneGuard guard(zone);
        QCOMPARE(resolveLocalDateTime(date, time), expected);
    }

    void resolverGivesNothingBeyondTheLastInstant()
    {
        TimeZoneGuard guard("Europe/Berlin");
        // The UTC date of the largest millisecond count that a qint64 holds.
        const QDate lastDay = QDateTime::fromMSecsSinceEpoch(std::numeric_limits<qint64>::max(), Qt::UTC).date();
        QVERIFY(resolveLocalDateTime(lastDay.addDays(-30), QTime(12, 0)).isValid());
        QVERIFY(!resolveLocalDateTime(lastDay.addDays(14), QTime(12, 0)).isValid());
        // Berlin's midnight of that day comes before the largest count, yet it is refused: the
        // resolver stops short of the very end of the range.
        QVERIFY(!resolveLocalDateTime(lastDay, QTime(0, 0)).isValid());
    }

    void addLocalDaysKeepsTheClockTime()
    {
        TimeZoneGuard guard("Europe/Berlin");
        // 08:00 UTC is 09:00 in winter time. The next day 09:00 is 07:00 UTC, so one local day is
        // 23 hours here and adding 24 would give 10:00.
        const QDateTime saturdayNine(QDate(2024, 3, 30), QTime(8, 0), Qt::UTC);
        const QDateTime sundayNine = addLocalDays(saturdayNine, 1);
        QCOMPARE(sundayNine, QDateTime(QDate(2024, 3, 31), QTime(7, 0), Qt::UTC));
        QCOMPARE(startOfLocalDay(sundayNine), QDateTime(QDate(2024, 3, 30), QTime(23, 0), Qt::UTC));
    }
};

TICKWELL_TEST(DayKeyTest)
#include "DayKeyTest.moc"
