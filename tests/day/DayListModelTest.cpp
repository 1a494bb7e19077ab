/*
 * Lays out a day in a DayScene, puts a list model over the scene's day model and compares the
 * rows, texts and signals that result. What is in the scene before the list is constructed shows
 * in its rows at once. Later changes to preferences or days off arrive through the event loop,
 * which is why those checks wait with QTRY_ macros instead of comparing directly.
 */
#include "DayScene.h"
#include "TestRegistry.h"
#include "day/DayListModel.h"
#include "platform/LocalizedText.h"

#include <QSignalSpy>
#include <QTest>

// The day list's rows, card and requests, and when it builds.
class DayListModelTest : public QObject
{
    Q_OBJECT

private slots:
    void rowsFollowTheDayAndTheBreakPreference()
    {
        DayScene scene;
        scene.entry(DayScene::at(9), 3600);
        scene.breakItem(DayScene::at(10), DayScene::at(10, 30));
        scene.entry(DayScene::at(11), 1800);
        DayListModel list(scene.model());
        QCOMPARE(list.items().size(), size_t(4)); // entry, break, gap 10:30–11:00, entry
        QVERIFY(list.items()[1].breakValues);
        QCOMPARE(list.items()[2].gapDuration, QStringLiteral("0:30"));

        // Without the break row the gap runs from the end of the first entry at 10:00 to 11:00, so
        // four rows become three.
        scene.prefs().setEnableBreaks(false);
        QTRY_COMPARE(list.items().size(), size_t(3)); // entry, gap 10:00–11:00, entry
        QCOMPARE(list.items()[1].gapDuration, QStringLiteral("1:00"));
        QVERIFY(!list.gapMenu(DayScene::at(10), DayScene::at(11)).onBreak);
    }

    void longEntryPadsEveryDuration()
    {
        DayScene scene;
        // 36000 s is ten hours, which takes two hour digits; the 3900 s entry reads 1:05 and gets
        // a figure space in front to match that width.
        scene.entry(DayScene::at(1), 36000);
        scene.entry(DayScene::at(11, 30), 3900);
        DayListModel list(scene.model());
        QVERIFY(list.padsDuration());
        QCOMPARE(list.items().back().entry->fixedDuration, QStringLiteral("\u20071:05"));
    }

    void changesInOneTurnBuildOnceAndTheClockNever()
    {
        DayScene scene;
        scene.running(DayScene::at(13));
        DayListModel list(scene.model());
        const int builds = list.buildCount();
        scene.model().setNow(DayScene::at(14, 1));
        scene.model().setNow(DayScene::at(14, 2));
        // Draining the queue gives a build posted by the clock the chance to run, so the unchanged
        // count means none was posted.
        QCoreApplication::processEvents();
        QCOMPARE(list.buildCount(), builds);

        scene.prefs().setCompactRows(true);
        scene.prefs().setRowSpacing(RowSpacing::loose);
        scene.prefs().setShowProjectColors(false);
        // No events have run since the three setters, so nothing is built yet; the next line waits
        // for exactly one build for all three.
        QCOMPARE(list.buildCount(), builds);
        QTRY_COMPARE(list.buildCount(), builds + 1);
        QCOMPARE(list.items().front().entry->verticalPadding, 20.0);
    }

    void timeOffCardShowsAmountAndGoalLeft()
    {
        DayScene scene;
        scene.goal(40, 5);
        DayListModel list(scene.model());
        QVERIFY(!list.showsTimeOff());
        scene.model().setDayOff(DayScene::at(0), 14400);
        QTRY_VERIFY(list.showsTimeOff());
        // 40 h over 5 days makes 8 h a day; 14400 s off is 4:00, which leaves 4:00 of the goal.
        QCOMPARE(list.timeOffAmountText(), QStringLiteral("4:00"));
        QCOMPARE(list.remainingGoalText(),
                 localizedText(QStringLiteral("day_off.remaining_goal"), {QStringLiteral("4:00")}));
    }

    void gapActionsRequestOrAddABreak()
    {
        DayScene scene;
        DayListModel list(scene.model());
        QSignalSpy logged(&list, &DayListModel::logGapRequested);
        const GapRowMenu menu = list.gapMenu(DayScene::at(10), DayScene::at(11));
        menu.onLog();
        QCOMPARE(logged.size(), 1);
        QCOMPARE(logged[0][0].toDateTime(), DayScene::at(10));
        QCOMPARE(logged[0][1].toDateTime(), DayScene::at(11));
        (*menu.onBreak)(BreakKind::shopping, QString());
        const auto breaks = scene.f.context().fetch<StoredBreak>();
        QCOMPARE(breaks.size(), size_t(1));
        QCOMPARE(breaks[0]->kind(), BreakKind::shopping);
        QCOMPARE(breaks[0]->notes(), std::optional<QString>());
    }

    void addEntryItemRequestsANewEntry()
    {
        DayScene scene;
        DayListModel list(scene.model());
        QSignalSpy requested(&list, &DayListModel::newEntryRequested);
        list.trackingMenuItems()[1].handler();
        QCOMPARE(requested.size(), 1);
    }
};

TICKWELL_TEST(DayListModelTest)
#include "DayListModelTest.moc"
