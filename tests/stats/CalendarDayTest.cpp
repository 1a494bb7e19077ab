/*
 * Follows a day's entries and breaks from stored objects to painted blocks. Each test builds them
 * in a StatsScene, turns them into a CalendarDay through the helper day(), and then reads spans,
 * hours or blocks. Spans are ordered by start and cut at the next local midnight; blocks add the
 * rectangle, colour and label for a given width. The zone guard is a member of the test class, so
 * it is already in place when the _data slots build their local times, which they do without a
 * scene.
 */
#include "StatsScene.h"
#include "TestRegistry.h"
#include "platform/LocalizedText.h"
#include "stats/CalendarDay.h"
#include "stats/DiagonalHatch.h"

#include <QTest>

namespace {

using Entries = std::vector<std::shared_ptr<StoredEntry>>;
using Breaks = std::vector<std::shared_ptr<StoredBreak>>;

// The expected heights and tops are multiples of this: a quarter of an hour is 14, an hour and a
// half 84.
constexpr double hourH = 56;
// Blocks start to the right of this strip, so an area 500 wide leaves 440 for them.
constexpr double gutter = 60;

// Now defaults to 12 March, 14:00, a day after most entries here, so a running entry has a fixed
// length in each test.
CalendarDay day(const Entries &entries, const Breaks &breaks = {},
                const QDateTime &now = StatsScene::march(12, 14))
{
    return CalendarDay(EntriesOnDays({}, entries), breaks, now, hourH, gutter);
}

// A pixel size, unlike a point size, does not change with the screen's resolution, which keeps the
// label choice stable. All three roles share one font.
CalendarDayFonts fonts()
{
    QFont font;
    font.setPixelSize(11);
    return {font, font, font};
}

} // namespace

// The day timeline's spans, grid, geometry, colours and labels.
class CalendarDayTest : public QObject
{
    Q_OBJECT

    TimeZoneGuard zone{statsZone};

private slots:
    // The grid shows 8 to 18 for entries inside those hours and widens, never narrows, to take in
    // others.
    void hourRange_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<bool>("continues");
        QTest::newRow("inside the default range") << StatsScene::march(11, 9) << qint64(3600) << 8 << 18 << false;
        QTest::newRow("06:15 starts the grid at 6") << StatsScene::march(11, 6, 15) << qint64(3600) << 6 << 18
                                                    << false;
        // 100 minutes from 18:00 end at 19:40, and the started hour is rounded up to 20.
        QTest::newRow("ending 19:40 ends it at 20") << StatsScene::march(11, 18) << qint64(100 * 60) << 8 << 20
                                                    << false;
        QTest::newRow("ending in hour 17 gives 18") << StatsScene::march(11, 16) << qint64(5400) << 8 << 18
                                                    << false;
        // The entry runs 9000 s to 01:00 but the day ends at 24, and the span is marked as
        // continuing.
        QTest::newRow("22:30 to 01:00") << StatsScene::march(11, 22, 30) << qint64(9000) << 8 << 24 << true;
        // An end exactly at midnight belongs to this day, so it reaches 24 without counting as
        // continuing.
        QTest::newRow("22:00 to exactly midnight") << StatsScene::march(11, 22) << qint64(7200) << 8 << 24 << false;
    }

    void hourRange()
    {
        QFETCH(QDateTime, start);
        QFETCH(qint64, seconds);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(bool, continues);
        StatsScene s;
        const CalendarDay timeline = day({s.f.entry(start, seconds)});
        QCOMPARE(timeline.firstHour(), first);
        QCOMPARE(timeline.lastHour(), last);
        QCOMPARE(CalendarDay::continues(timeline.spans().front()), continues);
    }

    // A duration-only entry has a day and a length but no start, so there is nowhere to place it
    // on the timeline.
    void noSpansGiveEightToNineteenAndDurationOnlyEntriesNone()
    {
        StatsScene s;
        auto durationOnly = StoredEntry::initDuration(QUuid::createUuid(), QStringLiteral("2025-03-11"), 36000);
        const CalendarDay timeline = day({durationOnly});
        QVERIFY(timeline.spans().isEmpty());
        QCOMPARE(timeline.firstHour(), 8);
        QCOMPARE(timeline.lastHour(), 19);
        // Both end hours have a row: 8 to 19 makes 12 rows, not 11.
        QCOMPARE(timeline.areaHeight(), 12 * hourH);
    }

    // Spans with the same start keep the order they were given in, whatever their length, and
    // breaks follow entries. A break painted later ends up on top.
    void equalStartsKeepEntriesUnderBreaks()
    {
        StatsScene s;
        auto rest = s.rest(StatsScene::march(11, 12), 1800);
        auto first = s.f.entry(StatsScene::march(11, 12), 3600);
        auto second = s.f.entry(StatsScene::march(11, 12), 600);
        auto earlier = s.f.entry(StatsScene::march(11, 9), 600);
        // The earliest entry is passed last, to show that the sorting is by start.
        const auto spans = day({first, second, earlier}, {rest}).spans();
        QCOMPARE(spans.size(), 4);
        QCOMPARE(spans[0].entry, earlier);
        QCOMPARE(spans[1].entry, first);
        QCOMPARE(spans[2].entry, second);
        QCOMPARE(spans[3].rest, rest);
    }

    void geometry_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<double>("width");
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<bool>("labelAtTop");
        // Ten minutes would be 56 / 6, about 9.3, and are raised to 16. The top is 56 because the
        // grid starts at 8 and the entry at 9.
        QTest::newRow("10 minutes: at least 16, centred")
            << StatsScene::march(11, 9) << qint64(600) << 500.0 << QRectF(60, 56, 440, 16) << false;
        QTest::newRow("50 minutes: label at the top")
            << StatsScene::march(11, 10) << qint64(3000) << 500.0 << QRectF(60, 112, 440, 56.0 * 50 / 60) << true;
        // Next to the gutter just 150 - 60 = 90 remain, and the block keeps its minimum of 120,
        // reaching past the area.
        QTest::newRow("narrow area: 120 wide") << StatsScene::march(11, 8) << qint64(3600) << 150.0
                                               << QRectF(60, 0, 120, 56) << true;
        QTest::newRow("seconds dropped for the top, kept for the height")
            << StatsScene::march(11, 9).addSecs(45) << qint64(3600) << 500.0 << QRectF(60, 56, 440, 56) << true;
    }

    void geometry()
    {
        QFETCH(QDateTime, start);
        QFETCH(qint64, seconds);
        QFETCH(double, width);
        QFETCH(QRectF, rect);
        QFETCH(bool, labelAtTop);
        StatsScene s;
        const CalendarDay timeline = day({s.f.entry(start, seconds)});
        const auto blocks = timeline.blocks(width, Qt::gray, fonts());
        QCOMPARE(blocks.size(), 1);
        QCOMPARE(blocks[0].rect.left(), rect.left());
        QCOMPARE(blocks[0].rect.width(), rect.width());
        // qFuzzyCompare works relative to its values and is no use against 0, which is the top in
        // the 8:00 row, so both sides are shifted by 1. The height is at least 16 and needs no
        // shift.
        QVERIFY2(qFuzzyCompare(blocks[0].rect.top() + 1, rect.top() + 1), qPrintable(QString::number(blocks[0].rect.top())));
        QVERIFY2(qFuzzyCompare(blocks[0].rect.height(), rect.height()),
                 qPrintable(QString::number(blocks[0].rect.height())));
        QCOMPARE(blocks[0].labelAtTop, labelAtTop);
    }

    void aDaylightSavingDayIsCutAtItsRealMidnight()
    {
        // 30 March 2025 in Berlin has 23 hours.
        StatsScene s;
        // The two hours end at 00:30 on 31 March, so 1.5 of them belong to this day.
        const auto entry = s.f.entry(StatsScene::at(3, 30, 22, 30), 7200);
        const CalendarDay timeline = day({entry});
        const CalendarSpan &span = timeline.spans().front();
        // Midnight has to come from the calendar. Adding 24 hours to the start of this short day
        // gives 01:00 on 31 March, and the entry would appear uncut.
        QCOMPARE(CalendarDay::nextMidnight(span.start), StatsScene::at(3, 31));
        QVERIFY(CalendarDay::continues(span));
        QCOMPARE(timeline.blockRect(span, 500).height(), 1.5 * hourH);
        QCOMPARE(timeline.lastHour(), 24);
    }

    void aDaylightSavingDayInNewYork()
    {
        // 9 March 2025 in New York has 23 hours.
        StatsScene s("America/New_York");
        // The entry ends at 01:00, just where a fixed 24-hour day would end too. That would give
        // two hours' height instead of the one up to midnight.
        const auto entry = s.f.entry(StatsScene::march(9, 23), 7200);
        const CalendarDay timeline = day({entry});
        QCOMPARE(timeline.blockRect(timeline.spans().front(), 500).height(), hourH);
    }

    // A running entry ends at now, unless it began on an earlier day; then it is cut at that day's
    // midnight like any other.
    void runningEntries()
    {
        StatsScene s;
        auto today = s.f.running(StatsScene::march(12, 13));
        const CalendarDay todays = day({today});
        auto blocks = todays.blocks(500, Qt::gray, fonts());
        QVERIFY(blocks[0].running);
        QVERIFY(!blocks[0].continues);
        QCOMPARE(blocks[0].rect.height(), hourH);
        QCOMPARE(blocks[0].detail, QStringLiteral("1:00"));
        QVERIFY(todays.hasRunningEntry());

        auto yesterday = s.f.running(StatsScene::march(11, 22));
        blocks = day({yesterday}).blocks(500, Qt::gray, fonts());
        QVERIFY(blocks[0].running);
        QVERIFY(blocks[0].continues);
        // From 22:00 to midnight, although the entry has been running for 16 hours by now.
        QCOMPARE(blocks[0].rect.height(), 2 * hourH);
    }

    void textColour_data()
    {
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QColor>("text");
        QTest::newRow("light yellow") << QStringLiteral("FFF4B0") << QColor(Qt::black);
        QTest::newRow("dark blue") << QStringLiteral("1E3A8A") << QColor(Qt::white);
        // sRGB 188 decodes to a luminance just above 0.5, 187 just below.
        QTest::newRow("grey above 0.5") << QStringLiteral("BCBCBC") << QColor(Qt::black);
        QTest::newRow("grey below 0.5") << QStringLiteral("BBBBBB") << QColor(Qt::white);
        // The test's secondary colour is half-transparent black, hence the white text.
        QTest::newRow("malformed: the secondary colour") << QStringLiteral("XYZ") << QColor(Qt::white);
    }

    void textColour()
    {
        QFETCH(QString, hex);
        QFETCH(QColor, text);
        StatsScene s;
        auto project = s.f.project(QStringLiteral("P"));
        project->setColorHex(hex);
        // The end time is given here directly, and the last field, the break, stays null for a
        // work span.
        CalendarSpan span{StatsScene::march(11, 9), StatsScene::march(11, 10), CalendarSpan::Kind::work,
                          s.f.entry(StatsScene::march(11, 9), 3600, project), nullptr};
        QCOMPARE(CalendarDay::workTextColor(span, QColor(0, 0, 0, 128)), text);
        const QColor fill = CalendarDay::fill(span, QColor(0, 0, 0, 128));
        // The fill multiplies the colour's own alpha by 0.85: an opaque project colour gives 0.85,
        // the secondary one about 0.43.
        QVERIFY(qAbs(fill.alphaF() - (hex == QLatin1String("XYZ") ? 0.5 * 0.85 : 0.85)) < 0.01);
    }

    // Black needs a luminance strictly above 0.5, so the limit itself falls to white.
    void luminanceOfExactlyHalfGivesWhite()
    {
        QCOMPARE(CalendarDay::textColorForLuminance(0.5), QColor(Qt::white));
        QCOMPARE(CalendarDay::textColorForLuminance(0.5000001), QColor(Qt::black));
    }

    // The first argument is the block's height, followed by the heights of two lines and of one.
    // Two lines need 10 to spare, as 40 passes and 39 does not; one line of 15 still fits in 25.
    void labelFallsBackByHeight()
    {
        QCOMPARE(CalendarDay::labelChoice(60, 30, 15), CalendarBlock::Label::twoLines);
        QCOMPARE(CalendarDay::labelChoice(40, 30, 15), CalendarBlock::Label::twoLines);
        QCOMPARE(CalendarDay::labelChoice(39, 30, 15), CalendarBlock::Label::oneLine);
        QCOMPARE(CalendarDay::labelChoice(25, 30, 15), CalendarBlock::Label::oneLine);
        QCOMPARE(CalendarDay::labelChoice(16, 30, 15), CalendarBlock::Label::none);
    }

    // The five blocks come back by start time: 9:00, the shopping break at 12:00, 13:00, 14:00 and
    // the odd break at 15:00. The indices below depend on that order, not on the order of the
    // arguments.
    void labelsOfEntriesAndBreaks()
    {
        StatsScene s;
        auto project = s.f.project(QStringLiteral("Website"));
        auto task = s.f.task(QStringLiteral("Design"), project);
        auto unnamed = s.f.task(QString(), project);
        auto rest = s.rest(StatsScene::march(11, 12), 1800, BreakKind::shopping);
        auto unknown = s.rest(StatsScene::march(11, 15), 900);
        // A stored kind that the program does not know must still be drawn; it gets the cup symbol
        // checked below.
        unknown->setKindRaw(QStringLiteral("nap"));
        const auto blocks = day({s.f.entry(StatsScene::march(11, 9), 5400, project, task),
                                 s.f.entry(StatsScene::march(11, 13), 1800, project, unnamed),
                                 s.f.entry(StatsScene::march(11, 14), 600)},
                                {rest, unknown})
                                .blocks(500, Qt::gray, fonts());
        QCOMPARE(blocks.size(), 5);
        QCOMPARE(blocks[0].title, QStringLiteral("Website"));
        QCOMPARE(blocks[0].detail,
                 localizedText(QStringLiteral("stats.task_duration"), {QStringLiteral("Design"), QStringLiteral("1:30")}));
        QCOMPARE(blocks[0].label, CalendarBlock::Label::twoLines);
        QCOMPARE(blocks[1].symbol, QStringLiteral("cart"));
        QCOMPARE(blocks[1].title, title(BreakKind::shopping));
        // A task without a name is left out, so the detail is the duration alone.
        QCOMPARE(blocks[2].detail, QStringLiteral("0:30"));
        // An entry without a project shows a dash as its title. At 10 minutes the block has the
        // minimum height of 16, too low for a label.
        QCOMPARE(blocks[3].title, QStringLiteral("\u2013"));
        QCOMPARE(blocks[3].label, CalendarBlock::Label::none);
        QCOMPARE(blocks[4].symbol, QStringLiteral("cup.and.saucer"));
        QVERIFY(qAbs(blocks[4].fill.alphaF() - 0.14) < 0.001);
    }

    void hatchCoversTheRectangleAt45Degrees()
    {
        // Each line rises from the bottom edge by the full height of 10, so starts begin one
        // height left of the rectangle to cover its top left corner. The path therefore reaches
        // outside, and a caller wanting just the rectangle has to clip it.
        const QPainterPath hatch = DiagonalHatch::path(QRectF(10, 20, 30, 10), 7);
        // Lines from x = -10 while x < 30: -10, -3, 4, 11, 18, 25.
        QCOMPARE(hatch.elementCount(), 12);
        QCOMPARE(QPointF(hatch.elementAt(0)), QPointF(0, 30));
        QCOMPARE(QPointF(hatch.elementAt(1)), QPointF(10, 20));
        // Six lines have two elements each, so element 10 starts the last one, at 10 + 25 = 35.
        QCOMPARE(QPointF(hatch.elementAt(10)), QPointF(35, 30));
        // With a spacing of 0 the lines would never advance, so the path has to stay empty.
        QVERIFY(DiagonalHatch::path(QRectF(0, 0, 10, 10), 0).isEmpty());
    }
};

TICKWELL_TEST(CalendarDayTest)
#include "CalendarDayTest.moc"
