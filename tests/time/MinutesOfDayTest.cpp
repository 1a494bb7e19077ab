/*
 * Checks the minute count of a local day by resolving clock times in New York and counting them
 * back from midnight.
 */
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "time/LocalDateTime.h"
#include "time/MinutesOfDay.h"

#include <QTest>

class MinutesOfDayTest : public QObject
{
    Q_OBJECT

private slots:
    void countsFromLocalMidnight_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<int>("minutes");
        QTest::newRow("midnight") << QTime(0, 0) << 0;
        QTest::newRow("last minute") << QTime(23, 59, 59) << 1439;
        QTest::newRow("quarter to eight") << QTime(7, 45, 30) << 465;
    }
    void countsFromLocalMidnight()
    {
        QFETCH(QTime, time);
        QFETCH(int, minutes);
        const TimeZoneGuard zone("America/New_York");
        // On this day 02:00 jumps to 03:00, yet 07:45 still counts as 7 * 60 + 45 = 465: clock
        // time, not elapsed time.
        QCOMPARE(minutesOfDay(resolveLocalDateTime(QDate(2026, 3, 8), time)), minutes);
    }

    void anInvalidInstantIsMidnight() { QCOMPARE(minutesOfDay(QDateTime()), 0); }
};

TICKWELL_TEST(MinutesOfDayTest)
#include "MinutesOfDayTest.moc"
