/*
 * Checks how a day and two instants become the start and end of an entry. The day supplies the
 * date, the instants supply only their local hour and minute, and an end with an earlier clock
 * time moves to the following day. Everything is read in the local zone, so a TimeZoneGuard has to
 * be in force both while rows are built and while the range is computed.
 */
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "time/EntryTimeRange.h"

#include <QTest>

namespace {

// The result depends on the zone in force at the call, so a guard must exist first.
QDateTime local(QDate date, QTime time)
{
    return QDateTime(date, time, Qt::LocalTime).toUTC();
}

} // namespace

// Turning a day and typed clock times into an entry's start and end.
class EntryTimeRangeTest : public QObject
{
    Q_OBJECT

private slots:
    void composes_data()
    {
        // The rows are converted to UTC in this slot, before composes() sets its own guard, so
        // both need the same zone.
        TimeZoneGuard zone("Europe/Berlin");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end"); // invalid: no end
        QTest::addColumn<QDateTime>("expectedStart");
        QTest::addColumn<QDateTime>("expectedEnd"); // invalid: no end

        const QDate day(2024, 3, 5);
        const QDate other(2023, 11, 20);
        QTest::newRow("seconds dropped, no end")
            << day << local(day, QTime(9, 15, 42)) << QDateTime() << local(day, QTime(9, 15)) << QDateTime();
        QTest::newRow("end before start is next day")
            << day << local(day, QTime(22, 0)) << local(day, QTime(1, 30)) << local(day, QTime(22, 0))
            << local(day.addDays(1), QTime(1, 30));
        // Only an earlier end wraps; an equal one gives an entry of no length, not one of 24
        // hours.
        QTest::newRow("equal times stay equal") << day << local(day, QTime(10, 0)) << local(day, QTime(10, 0))
                                                << local(day, QTime(10, 0)) << local(day, QTime(10, 0));
        // Seconds are dropped before the comparison. Otherwise 10:00:01 would count as earlier
        // than 10:00:59 and land on the next day.
        QTest::newRow("same minute after truncation stays equal")
            << day << local(day, QTime(10, 0, 59)) << local(day, QTime(10, 0, 1)) << local(day, QTime(10, 0))
            << local(day, QTime(10, 0));
        QTest::newRow("dates of the times are ignored")
            << day << local(other, QTime(8, 0)) << local(other.addDays(3), QTime(9, 0)) << local(day, QTime(8, 0))
            << local(day, QTime(9, 0));
        QTest::newRow("00:00 to 23:59 same day") << day << local(day, QTime(0, 0)) << local(day, QTime(23, 59))
                                                 << local(day, QTime(0, 0)) << local(day, QTime(23, 59));

        // Berlin moves from 02:00 to 03:00 on 31 March 2024.
        const QDate beforeChange(2024, 3, 30);
        // 03:00 on the next day is 01:00 UTC. Adding 24 hours to 03:00 of the first day would give
        // 02:00 UTC, which is 04:00 on the clock.
        QTest::newRow("next day across a DST change is a calendar day")
            << beforeChange << local(beforeChange, QTime(22, 0)) << local(beforeChange, QTime(3, 0))
            << local(beforeChange, QTime(22, 0)) << QDateTime(QDate(2024, 3, 31), QTime(1, 0), Qt::UTC);
        const QDate changeDay(2024, 3, 31);
        // 02:30 is taken from 1 March, where it exists, and only becomes a skipped time once it is
        // placed on the 31st.
        QTest::newRow("skipped clock time resolves to the end of the gap")
            << changeDay << QDateTime(QDate(2024, 3, 1), QTime(2, 30), Qt::LocalTime).toUTC() << QDateTime()
            << QDateTime(changeDay, QTime(1, 0), Qt::UTC) << QDateTime();
    }

    void composes()
    {
        TimeZoneGuard zone("Europe/Berlin");
        QFETCH(QDate, day);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(QDateTime, expectedStart);
        QFETCH(QDateTime, expectedEnd);

        // The invalid end of a row becomes an empty optional, because an optional holding an
        // invalid instant means something else, as invalidDayIsKept() shows.
        const EntryTimeRange range(local(day, QTime(12, 0)), start, end.isValid() ? std::optional(end) : std::nullopt);
        QCOMPARE(range.startedAt, expectedStart);
        QCOMPARE(range.endedAt.has_value(), expectedEnd.isValid());
        if (expectedEnd.isValid())
            QCOMPARE(*range.endedAt, expectedEnd);
    }

    void readsClockTimesInTheLocalZone()
    {
        // 21:30 UTC is 23:30 in Berlin but 17:30 in New York: only in Berlin does 22:30 UTC wrap past midnight.
        const QDateTime start = QDateTime(QDate(2024, 6, 3), QTime(21, 30), Qt::UTC);
        const QDateTime end = QDateTime(QDate(2024, 6, 3), QTime(22, 30), Qt::UTC);
        // 12:00 UTC is on 4 June in both zones, so only the clock times differ between the two
        // blocks.
        const QDateTime day = QDateTime(QDate(2024, 6, 4), QTime(12, 0), Qt::UTC);
        {
            TimeZoneGuard zone("Europe/Berlin");
            const EntryTimeRange range(day, start, end);
            QCOMPARE(range.startedAt.toLocalTime().time(), QTime(23, 30));
            // 23:30 to 00:30 wraps to the next day and still lasts one hour.
            QCOMPARE(range.startedAt.secsTo(*range.endedAt), 3600);
        }
        {
            TimeZoneGuard zone("America/New_York");
            const EntryTimeRange range(day, start, end);
            QCOMPARE(range.startedAt.toLocalTime(), QDateTime(QDate(2024, 6, 4), QTime(17, 30), Qt::LocalTime));
        }
    }

    void invalidDayIsKept()
    {
        const EntryTimeRange range(QDateTime(), QDateTime::currentDateTimeUtc(), QDateTime::currentDateTimeUtc());
        QVERIFY(!range.startedAt.isValid());
        // With an end given, the optional stays filled and the invalid day shows in its value.
        QVERIFY(range.endedAt.has_value() && !range.endedAt->isValid());
    }
};

TICKWELL_TEST(EntryTimeRangeTest)
#include "EntryTimeRangeTest.moc"
