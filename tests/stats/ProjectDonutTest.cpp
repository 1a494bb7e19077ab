/*
 * Checks how listed entries and an amount of time off become the slices and sectors of a ring.
 * Entries are summed by project, with running ones counted up to the given now, and time off is
 * added as a slice of its own. The slices feed the list with names, hours and percentages, while
 * the sectors turn the same shares into angles for drawing. The two can differ in number, since a
 * slice of zero seconds has no sector.
 */
#include "StatsScene.h"
#include "TestRegistry.h"
#include "platform/LocalizedText.h"
#include "stats/ProjectDonut.h"
#include "text/UuidText.h"

#include <QTest>

namespace {

// Half transparent on purpose, so the tests can tell the plain secondary colour from the fainter
// one used for time off.
const QColor secondary(128, 128, 128, 128);

// Expected percentages go through the same text lookup as the donut's, so the tests do not depend
// on the language's way of writing them.
QString percent(int value)
{
    return localizedText(QStringLiteral("stats.percent"), {QString::number(value)});
}

} // namespace

// Slices, totals, percentages and sectors of the project donut.
class ProjectDonutTest : public QObject
{
    Q_OBJECT

private slots:
    // Time off stays last although its 4 hours exceed the 3 of the largest project.
    void projectsLargestFirstThenTimeOff()
    {
        StatsScene s;
        auto a = s.f.project(QStringLiteral("A"));
        a->setColorHex(QStringLiteral("E5484D"));
        auto b = s.f.project(QStringLiteral("B"));
        const ProjectDonut donut(StatsScene::listed({s.f.entry(StatsScene::march(11, 9), 3600, b),
                                  s.f.entry(StatsScene::march(11, 10), 7200, a),
                                  s.f.entry(StatsScene::march(11, 13), 3600, a)}),
                                 StatsScene::march(12, 14), 4 * 3600, secondary);
        const auto slices = donut.slices();
        QCOMPARE(slices.size(), 3);
        QCOMPARE(slices[0].id, uuidUpper(a->id()));
        QCOMPARE(slices[0].color, QColor(0xE5, 0x48, 0x4D));
        // 3 of 8 hours are 37.5 %, shown as 38, and 1 of 8 is 12.5 %, shown as 13. Each share is
        // rounded by itself with halves going up, so the three texts add up to 101.
        QCOMPARE(donut.percentText(slices[0]), percent(38));
        QCOMPARE(slices[1].name, QStringLiteral("B"));
        QCOMPARE(slices[1].color, secondary);
        QCOMPARE(donut.percentText(slices[1]), percent(13));
        QCOMPARE(slices[2].id, QStringLiteral("time-off"));
        QCOMPARE(slices[2].name, localizedText(QStringLiteral("stats.time_off")));
        QCOMPARE(donut.percentText(slices[2]), percent(50));
        QVERIFY(qAbs(slices[2].color.alphaF() - secondary.alphaF() * 0.35) < 0.01);
        // The tracked total leaves time off out, while the overall total, the base of the
        // percentages, includes it.
        QCOMPARE(donut.trackedText(), QStringLiteral("4:00"));
        QCOMPARE(donut.overallSeconds(), 8.0 * 3600);
    }

    void timeOffAloneIsTheWholeRing()
    {
        const ProjectDonut donut({}, StatsScene::march(12, 14), 4 * 3600, secondary);
        QCOMPARE(donut.slices().size(), 1);
        QCOMPARE(donut.percentText(donut.slices()[0]), percent(100));
        QCOMPARE(donut.trackedText(), QStringLiteral("0:00"));
        const auto sectors = donut.sectors();
        QCOMPARE(sectors.size(), 1);
        // Negative spans run clockwise, and a lone slice takes the full circle.
        QCOMPARE(sectors[0].spanDegrees, -360.0);
    }

    // Negative time off counts as none; it must not pull the total below zero either.
    void negativeTimeOffAddsNoSlice()
    {
        const ProjectDonut donut({}, StatsScene::march(12, 14), -3600, secondary);
        QVERIFY(donut.slices().isEmpty());
        QVERIFY(donut.sectors().isEmpty());
        QCOMPARE(donut.overallSeconds(), 0.0);
    }

    // The running entry lasts from 13:00 to 14:00, so 1800 + 3600 = 5400 seconds fall into the one
    // slice without a project.
    void entriesWithoutProjectShareOneSliceAndRunningOnesCountToNow()
    {
        StatsScene s;
        const ProjectDonut donut(StatsScene::listed({s.f.entry(StatsScene::march(12, 9), 1800), s.f.running(StatsScene::march(12, 13))}),
                                 StatsScene::march(12, 14), 0, secondary);
        QCOMPARE(donut.slices().size(), 1);
        QCOMPARE(donut.slices()[0].id, QStringLiteral("none"));
        QCOMPARE(donut.slices()[0].name, localizedText(QStringLiteral("stats.no_project")));
        QCOMPARE(donut.slices()[0].seconds, 5400.0);
    }

    // The empty project is listed first but sorts behind the busy one, as slices go by size.
    void aProjectOfZeroSecondsKeepsItsRowButNoSector()
    {
        StatsScene s;
        auto empty = s.f.project(QStringLiteral("Empty"));
        auto busy = s.f.project(QStringLiteral("Busy"));
        const ProjectDonut donut(
            StatsScene::listed({s.f.entry(StatsScene::march(11, 9), 0, empty), s.f.entry(StatsScene::march(11, 10), 3600, busy)}),
            StatsScene::march(12, 14), 0, secondary);
        QCOMPARE(donut.slices().size(), 2);
        QCOMPARE(donut.slices()[1].name, QStringLiteral("Empty"));
        QCOMPARE(donut.hoursText(donut.slices()[1]), QStringLiteral("0:00"));
        QCOMPARE(donut.percentText(donut.slices()[1]), percent(0));
        QCOMPARE(donut.sectors().size(), 1);
    }

    // Angles follow Qt's painting convention: 0 is at three o'clock and positive values turn
    // counterclockwise, so twelve o'clock is 90.
    void sectorsRunClockwiseFromTwelve()
    {
        StatsScene s;
        auto a = s.f.project(QStringLiteral("A"));
        auto b = s.f.project(QStringLiteral("B"));
        const ProjectDonut donut(
            StatsScene::listed({s.f.entry(StatsScene::march(11, 9), 3 * 3600, a), s.f.entry(StatsScene::march(11, 13), 3600, b)}),
            StatsScene::march(12, 14), 0, secondary);
        const auto sectors = donut.sectors();
        QCOMPARE(sectors.size(), 2);
        QCOMPARE(sectors[0].startDegrees, 90.0);
        QCOMPARE(sectors[0].spanDegrees, -270.0);
        // Each sector starts where the last one ended, 90 - 270 = -180, and the angle is not
        // brought back to a positive value. Another -90 closes the ring at twelve.
        QCOMPARE(sectors[1].startDegrees, -180.0);
        QCOMPARE(sectors[1].spanDegrees, -90.0);
        QVERIFY(donut.accessibleDescription().contains(QStringLiteral("A")));
        QVERIFY(donut.accessibleDescription().contains(percent(75)));
    }
};

TICKWELL_TEST(ProjectDonutTest)
#include "ProjectDonutTest.moc"
