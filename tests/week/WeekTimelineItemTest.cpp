/*
 * Checks how a day's rows become timeline blocks on overlap tracks, and how a minute of a day
 * becomes an instant. The track tests write times as minutes after midnight, turn them into rows
 * with entryRow(), and compare the items that weekTimelineItems() returns, which are sorted by
 * start. The zone guard is a member of the test class, so Berlin time is already in force when the
 * data functions build their dates.
 */
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "model/StoredBreak.h"
#include "model/StoredEntry.h"
#include "time/DayKey.h"
#include "week/TimelineMinuteDate.h"
#include "week/WeekTimelineItem.h"

#include <QTest>
#include <cmath>

namespace {

using Span = std::pair<int, int>; // minutes of 2 March 2026 (a Monday), end < 0 while running

QDateTime at(double minute, QDate date = QDate(2026, 3, 2))
{
    // Counts real seconds from local midnight, so it matches the wall clock only on days without a
    // clock change. Negative minutes reach into the day before: -30 is 23:30.
    return QDateTime(date, QTime(0, 0), Qt::LocalTime).addSecs(std::llround(minute * 60)).toUTC();
}

DayRow entryRow(const Span &span)
{
    // The entry is stored under the day of its start, and a negative end makes it a running one
    // with no end.
    const QDateTime start = at(span.first);
    if (span.second < 0)
        return DayRow::entry(StoredEntry::initRunning(QUuid::createUuid(), dayKey(start), start));
    return DayRow::entry(StoredEntry::init(QUuid::createUuid(), dayKey(start), start, at(span.second)));
}

} // namespace

// Blocks of a day with their overlap tracks, and the instant of a minute of a day.
class WeekTimelineItemTest : public QObject
{
    Q_OBJECT

    TimeZoneGuard zone{"Europe/Berlin"};

private slots:
    void tracks_data()
    {
        QTest::addColumn<QList<Span>>("spans");
        QTest::addColumn<QList<qint64>>("tracks");
        QTest::addColumn<qint64>("trackCount");
        // The third span takes track 0, free again at 600. At 615 track 0 is busy until 630 and
        // track 1 until 660, so the fourth span opens track 2.
        QTest::newRow("first fit") << QList<Span>{{540, 600}, {570, 660}, {600, 630}, {615, 645}}
                                   << QList<qint64>{0, 1, 0, 2} << qint64(3);
        QTest::newRow("equal starts keep the day's order")
            << QList<Span>{{540, 600}, {540, 560}} << QList<qint64>{0, 1} << qint64(2);
        QTest::newRow("touching shares the track")
            << QList<Span>{{540, 600}, {600, 660}} << QList<qint64>{0, 0} << qint64(1);
        // The first item occupies no time, so its track is free again at 540 for the second.
        QTest::newRow("a zero-length item ends its track at its start")
            << QList<Span>{{540, 540}, {540, 600}} << QList<qint64>{0, 0} << qint64(1);
        // At 720 both tracks are free. Track 1 ended earlier, at 660, but the lowest number wins.
        QTest::newRow("the lowest free track, not the last used")
            << QList<Span>{{540, 720}, {540, 600}, {600, 660}, {720, 780}} << QList<qint64>{0, 1, 1, 0} << qint64(2);
        // Expected tracks follow the sorted items: 540 to 610 comes first on track 0, and 600 to
        // 630 overlaps it.
        QTest::newRow("sorted by start") << QList<Span>{{600, 630}, {540, 610}} << QList<qint64>{0, 1} << qint64(2);
        // An empty day still counts one track, so a width can be divided by the count.
        QTest::newRow("empty day") << QList<Span>{} << QList<qint64>{} << qint64(1);
    }
    void tracks()
    {
        QFETCH(QList<Span>, spans);
        QFETCH(QList<qint64>, tracks);
        QFETCH(qint64, trackCount);
        std::vector<DayRow> rows;
        for (const Span &span : spans)
            rows.push_back(entryRow(span));
        // A gap and an entry with only a duration are added to each case. Neither may become an
        // item, which the size comparison below proves.
        rows.push_back(DayRow::gap(at(800), at(900)));
        rows.push_back(
            DayRow::entry(StoredEntry::initDuration(QUuid::createUuid(), QStringLiteral("2026-03-02"), 600)));

        const auto items = weekTimelineItems(rows, at(1000));
        // Must come before the loop, which uses the same index for both lists.
        QCOMPARE(items.size(), tracks.size());
        for (qsizetype i = 0; i < items.size(); ++i) {
            QCOMPARE(items[i].track, tracks[i]);
            if (i > 0)
                QVERIFY(items[i - 1].start <= items[i].start);
        }
        QCOMPARE(weekTimelineTrackCount(items), trackCount);
        // With equal starts the day's own order has to survive the sort. A row that is not empty
        // needs at least two spans, because spans[1] is read here.
        if (!spans.isEmpty() && spans[0].first == spans[1].first)
            QCOMPARE(items[0].id(), rows[0].id());
    }

    void runningEntryEndsAtNow_data()
    {
        QTest::addColumn<double>("now");
        QTest::addColumn<double>("end");
        QTest::newRow("after its start") << 582.0 << 582.0;
        // A current time before the start would give a negative length, so the end is held at the
        // start, 540.
        QTest::newRow("before its start") << 530.0 << 540.0;
    }
    void runningEntryEndsAtNow()
    {
        QFETCH(double, now);
        QFETCH(double, end);
        const auto items = weekTimelineItems({entryRow({540, -1})}, at(now));
        QCOMPARE(items.size(), qsizetype(1));
        QCOMPARE(items[0].start, at(540));
        QCOMPARE(items[0].end, at(end));
    }

    void breaksKeepTheirTimes()
    {
        // The break runs from 23:30 to 00:30 and is not cut at midnight.
        const auto breakRecord = StoredBreak::init(QUuid::createUuid(), QStringLiteral("2026-03-02"), at(-30), at(30),
                                                   std::nullopt, BreakKind::lunch);
        const auto items = weekTimelineItems({entryRow({0, 60}), DayRow::breakInterval(breakRecord)}, at(600));
        QCOMPARE(items.size(), qsizetype(2));
        QCOMPARE(items[0].start, at(-30));
        QVERIFY(!items[0].isEntry());
        // The entry was passed first but starts later, at 0. It overlaps the break until minute
        // 30, so it moves to track 1.
        QCOMPARE(items[1].track, qint64(1));
    }

    void dateForMinute_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<double>("minute");
        QTest::addColumn<QDateTime>("expected");
        const QDate monday(2026, 3, 2);
        QTest::newRow("1440 is the next day's start") << monday << 1440.0 << at(0, QDate(2026, 3, 3));
        QTest::newRow("fractions are seconds") << monday << 90.5 << at(90.5);
        // 1/120 of a minute is half a second, which becomes a whole one: 1/60 of a minute.
        QTest::newRow("seconds round half away from zero") << monday << 90.0 + 1.0 / 120 << at(90.0 + 1.0 / 60);
        // Berlin skips 02:00-03:00 on 29 March 2026 and repeats 02:00-03:00 on 25 October.
        QTest::newRow("a skipped time gives the next existing one")
            << QDate(2026, 3, 29) << 150.0 << QDateTime(QDate(2026, 3, 29), QTime(1, 0), Qt::UTC);
        // Minute 150 is 02:30. Its first occurrence is still in summer time, 00:30 UTC; the second
        // would be 01:30 UTC. Expected values are in UTC because the local time is ambiguous.
        QTest::newRow("a repeated time gives its first occurrence")
            << QDate(2026, 10, 25) << 150.0 << QDateTime(QDate(2026, 10, 25), QTime(0, 30), Qt::UTC);
    }
    void dateForMinute()
    {
        QFETCH(QDate, date);
        QFETCH(double, minute);
        QFETCH(QDateTime, expected);
        // The :: is needed because this slot has the same name as the function under test and
        // hides it. The day is passed as the UTC instant of its local midnight.
        QCOMPARE(::dateForMinute(minute, QDateTime(date, QTime(0, 0), Qt::LocalTime).toUTC()), expected);
    }
};

TICKWELL_TEST(WeekTimelineItemTest)
#include "WeekTimelineItemTest.moc"
