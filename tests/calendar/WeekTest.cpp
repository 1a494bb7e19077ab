/*
 * Checks a week that starts on Monday in local time, and the helpers that place times, gaps and
 * selections on its timeline. Week tests run in several zones and locales, since neither a
 * Sunday-first locale nor a day of 23 or 25 hours may move a week's midnights. The timeline
 * helpers work on minutes of the clock face, from 0 to 1440, and most of their tests need no zone
 * at all. Berlin time holds unless a test sets its own guard, and the locale is restored after
 * each test.
 */
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "calendar/Week.h"
#include "calendar/WeekTimeline.h"
#include "calendar/WeekTimelineSelection.h"
#include "time/LocalCalendar.h"

#include <QLocale>
#include <QTest>
#include <limits>

// Tests that need another zone create a local TimeZoneGuard, which ends with the function, while
// defaultZone stays in place for the whole class.
class WeekTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        defaultZone.emplace("Europe/Berlin");
        savedLocale = QLocale();
    }
    void cleanupTestCase() { defaultZone.reset(); }
    void cleanup() { QLocale::setDefault(savedLocale); }

    void weekStartsOnMonday_data()
    {
        QTest::addColumn<QByteArray>("timeZone");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QDate>("date");
        // Date and time are kept apart and without a zone, because the rows are made before the
        // test sets the row's zone. An instant built here would belong to Berlin.
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QDate>("monday");
        for (const QByteArray &zone : {QByteArray("Europe/Berlin"), QByteArray("America/New_York")}) {
            for (const QString &locale : {QStringLiteral("en_US"), QStringLiteral("de_DE")}) {
                // The zone and locale in the name tell the 16 rows apart when one of them fails.
                const QByteArray suffix = " " + zone + " " + locale.toLatin1();
                // 10 March 2024 is also the day of the spring change in New York, so that zone
                // meets a short Sunday in this row too.
                QTest::newRow("Sunday 23:00" + suffix)
                    << zone << locale << QDate(2024, 3, 10) << QTime(23, 0) << QDate(2024, 3, 4);
                // The first moment of a Monday belongs to the week it opens, not to the one
                // before.
                QTest::newRow("Monday 00:00" + suffix)
                    << zone << locale << QDate(2024, 3, 4) << QTime(0, 0) << QDate(2024, 3, 4);
                QTest::newRow("Sunday 23:00 after the spring change" + suffix)
                    << zone << locale << QDate(2024, 3, 31) << QTime(23, 0) << QDate(2024, 3, 25);
                QTest::newRow("Wednesday noon" + suffix)
                    << zone << locale << QDate(2024, 1, 3) << QTime(12, 0) << QDate(2024, 1, 1);
            }
        }
    }
    void weekStartsOnMonday()
    {
        QFETCH(QByteArray, timeZone);
        QFETCH(QString, locale);
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        QFETCH(QDate, monday);
        TimeZoneGuard zone(timeZone);
        // en_US starts its weeks on Sunday, so a week that followed the locale would put Sunday 10
        // March at the start of the next week.
        QLocale::setDefault(QLocale(locale));
        const Week week(LocalCalendar::dateAt(date, time));
        // The expected midnight comes from Qt itself, so a mistake in LocalCalendar can't cancel
        // itself out here.
        QCOMPARE(week.monday, monday.startOfDay(Qt::LocalTime).toUTC());
        QCOMPARE(week.monday.toLocalTime().time(), QTime(0, 0));
        QCOMPARE(week.sunday(), monday.addDays(6).startOfDay(Qt::LocalTime).toUTC());
    }

    void weekWithAClockChangeHasSevenMidnights_data()
    {
        QTest::addColumn<QByteArray>("timeZone");
        QTest::addColumn<QDate>("monday");
        QTest::addColumn<int>("shortOrLongDay"); // index of the day that is not 24 hours long
        QTest::newRow("Berlin spring") << QByteArray("Europe/Berlin") << QDate(2024, 3, 25) << 6;
        QTest::newRow("Berlin autumn") << QByteArray("Europe/Berlin") << QDate(2024, 10, 21) << 6;
        QTest::newRow("New York spring") << QByteArray("America/New_York") << QDate(2024, 3, 4) << 6;
        QTest::newRow("New York autumn") << QByteArray("America/New_York") << QDate(2024, 10, 28) << 6;
    }
    void weekWithAClockChangeHasSevenMidnights()
    {
        QFETCH(QByteArray, timeZone);
        QFETCH(QDate, monday);
        QFETCH(int, shortOrLongDay);
        TimeZoneGuard zone(timeZone);
        // Thursday lies before the change on Sunday, so the days up to Sunday have to be worked
        // out across it.
        const Week week(LocalCalendar::dateAt(monday.addDays(3), QTime(15, 0)));
        const QList<QDateTime> days = week.days();
        QCOMPARE(days.size(), 7);
        for (int i = 0; i < 7; ++i) {
            QCOMPARE(days[i].toLocalTime().date(), monday.addDays(i));
            QCOMPARE(days[i].toLocalTime().time(), QTime(0, 0));
        }
        // The day of the change is 23 or 25 hours long; the others 24.
        const QDateTime nextMonday = week.adding(1).monday;
        for (int i = 0; i < 7; ++i) {
            // The seventh day has no follower in the list, so its length is taken up to the next
            // Monday. A Sunday of 82800 s gives 23 hours, one of 90000 s gives 25.
            const qint64 hours = days[i].secsTo(i < 6 ? days[i + 1] : nextMonday) / 3600;
            QVERIFY2(i == shortOrLongDay ? hours != 24 : hours == 24, qPrintable(QString::number(i)));
        }
    }

    void addingStepsWholeWeeks()
    {
        const Week week(LocalCalendar::dateAt(QDate(2024, 3, 27), QTime(10, 0)));
        QCOMPARE(week.adding(1).adding(-1), week);
        // This step crosses the spring change: adding 7 * 24 hours to Monday 25 March would land
        // at 01:00 on 1 April.
        QCOMPARE(week.adding(1).monday, LocalCalendar::startOfDay(QDate(2024, 4, 1)));
        QCOMPARE(week.adding(-2).monday, LocalCalendar::startOfDay(QDate(2024, 3, 11)));
        // 52 weeks are 364 days, so the Monday moves from 25 March to 24 March of the next year.
        QCOMPARE(week.adding(52).monday, LocalCalendar::startOfDay(QDate(2025, 3, 24)));
        // A step too large for a date leaves the week unchanged instead of overflowing or giving
        // an invalid one.
        QCOMPARE(week.adding(std::numeric_limits<qint64>::max()), week);
    }

    void sameWeekIsEqualAndHashesAlike()
    {
        TimeZoneGuard zone("America/New_York");
        const Week a(LocalCalendar::dateAt(QDate(2024, 3, 4), QTime(0, 0)));
        const Week b(LocalCalendar::dateAt(QDate(2024, 3, 10), QTime(23, 59, 59)));
        const Week c(LocalCalendar::dateAt(QDate(2024, 3, 11), QTime(0, 0)));
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        QVERIFY(!(a == c));
        // Equal weeks must also hash alike, or the set would keep both a and b and have three
        // entries.
        QSet<Week> weeks{a, b, c};
        QCOMPARE(weeks.size(), 2);
    }

    void timelineMinute_data()
    {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<std::optional<QDateTime>>("day");
        QTest::addColumn<double>("minute");
        const QDate day(2024, 3, 5);
        const std::optional<QDateTime> column = LocalCalendar::startOfDay(day);
        // Seconds count as parts of a minute: 9 * 60 + 30 + 0.5 = 570.5.
        QTest::newRow("fractional") << LocalCalendar::dateAt(day, QTime(9, 30, 30)) << column << 570.5;
        // With a day given, a moment before it is held at 0 and the midnight after it gives 1440,
        // so a block that crosses midnight stays within its column.
        QTest::newRow("previous day") << LocalCalendar::dateAt(day.addDays(-1), QTime(22, 0)) << column << 0.0;
        QTest::newRow("next midnight") << LocalCalendar::startOfDay(day.addDays(1)) << column << 1440.0;
        // Without a day there is nothing to limit against, so only the local clock counts: 22 * 60
        // + 15 = 1335.
        QTest::newRow("no day: time of day")
            << LocalCalendar::dateAt(day.addDays(-1), QTime(22, 15)) << std::optional<QDateTime>() << 1335.0;
    }
    void timelineMinute()
    {
        QFETCH(QDateTime, date);
        QFETCH(std::optional<QDateTime>, day);
        QFETCH(double, minute);
        QCOMPARE(weekTimelineMinute(date, day), minute);
    }

    void timelineMinuteOnTheShortDayStaysOnTheClock()
    {
        const QDate day(2024, 3, 31);
        // 03:30 local is 90 minutes after midnight on this 23-hour day, but sits at 210 on the clock face.
        QCOMPARE(weekTimelineMinute(LocalCalendar::dateAt(day, QTime(3, 30)), LocalCalendar::startOfDay(day)), 210.0);
    }

    void freeSlot_data()
    {
        QTest::addColumn<double>("minute");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<std::optional<TimelineInterval>>("slot");
        using Slot = std::optional<TimelineInterval>;
        // The blocks at 540-600 and 720-780 within the bounds 480-1080 leave three gaps: 480-540,
        // 600-720 and 780-1080.
        QTest::newRow("between blocks") << 650.0 << 15.0 << Slot(TimelineInterval{600, 720});
        QTest::newRow("inside a block") << 560.0 << 15.0 << Slot();
        // A block includes its start but not its end: minute 540 is taken, while minute 600
        // already belongs to the gap after it.
        QTest::newRow("at a block's start") << 540.0 << 15.0 << Slot();
        QTest::newRow("at a block's end") << 600.0 << 15.0 << Slot(TimelineInterval{600, 720});
        QTest::newRow("after the last block") << 800.0 << 15.0 << Slot(TimelineInterval{780, 1080});
        QTest::newRow("before the first block") << 500.0 << 15.0 << Slot(TimelineInterval{480, 540});
        QTest::newRow("below the bounds") << 470.0 << 15.0 << Slot();
        QTest::newRow("above the bounds") << 1090.0 << 15.0 << Slot();
        // The gap of 120 minutes is shorter than the 150 asked for, so nothing is returned; a gap
        // of exactly the minimum is enough.
        QTest::newRow("too short") << 650.0 << 150.0 << Slot();
        QTest::newRow("exactly long enough") << 650.0 << 120.0 << Slot(TimelineInterval{600, 720});
    }
    void freeSlot()
    {
        QFETCH(double, minute);
        QFETCH(double, minimum);
        QFETCH(std::optional<TimelineInterval>, slot);
        // Unordered on purpose: the helper must not rely on the blocks' order.
        const QList<TimelineInterval> blocks{{720, 780}, {540, 600}};
        QCOMPARE(weekTimelineFreeSlot(blocks, minute, 480, 1080, minimum), slot);
    }

    void freeSlotKeepsBlocksOutsideTheBoundsOut()
    {
        // Blocks wholly before or after the bounds must not shift the gap's edges to 400 or 1200;
        // it reaches from bound to bound.
        const QList<TimelineInterval> blocks{{300, 400}, {1200, 1300}};
        QCOMPARE(weekTimelineFreeSlot(blocks, 600, 480, 1080, 15), std::optional(TimelineInterval{480, 1080}));
    }

    void snapToNearest_data()
    {
        QTest::addColumn<QList<double>>("candidates");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("tolerance");
        QTest::addColumn<std::optional<double>>("result");
        using R = std::optional<double>;
        // Both candidates are 10 away. The larger one is listed first, so the result must come
        // from comparing values and not from their order.
        QTest::newRow("tie goes to the smaller") << QList<double>{620, 600} << 610.0 << 10.0 << R(600);
        QTest::newRow("too far") << QList<double>{600, 620} << 640.0 << 10.0 << R();
        // 640 - 630 equals the tolerance and still snaps, so the limit is inclusive.
        QTest::newRow("exactly at the tolerance") << QList<double>{600, 630} << 640.0 << 10.0 << R(630);
        QTest::newRow("no candidates") << QList<double>{} << 640.0 << 10.0 << R();
        // NaN stands first on purpose: taken as the best match so far, it would never be replaced,
        // as comparisons with it are false.
        QTest::newRow("not a number is skipped") << QList<double>{qQNaN(), 605} << 600.0 << 10.0 << R(605);
    }
    void snapToNearest()
    {
        QFETCH(QList<double>, candidates);
        QFETCH(double, value);
        QFETCH(double, tolerance);
        QFETCH(std::optional<double>, result);
        // The leading :: is required, because inside the class the plain name means this test slot
        // and hides the function under test.
        QCOMPARE(::snapToNearest(candidates, value, tolerance), result);
    }

    void selectionEquality()
    {
        // Each value has its own parentheses because the macro would otherwise split its arguments
        // at the comma inside the braces.
        QCOMPARE((WeekTimelineSelection{540, 600}), (WeekTimelineSelection{540, 600}));
        QVERIFY(!(WeekTimelineSelection{540, 600} == WeekTimelineSelection{540, 601}));
    }

private:
    std::optional<TimeZoneGuard> defaultZone;
    QLocale savedLocale;
};

TICKWELL_TEST(WeekTest)
#include "WeekTest.moc"
