/*
 * Drives the switch between day, week and month on a MenuContentModel and checks the mode, the
 * cover, the frame animations and the focus signal. A switch begins either with requestViewMode or
 * with a direct write to the preference, and normally ends some event loop turns later in
 * activeViewMode. Tests therefore read the state right after the trigger, let the scene settle,
 * and read it again. Spies are set up before the trigger so that an early signal is not missed.
 */
#include "DayScene.h"
#include "TestRegistry.h"
#include "day/MenuContentModel.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// A main-window content with zero-length transitions, recording the frame animations it asks for.
struct SwitchScene {
    DayScene day;
    QStringList frames;
    // Declared last so that it is destroyed first: it was built on day's model, and its
    // environment callback writes to frames.
    std::unique_ptr<MenuContentModel> content;

    explicit SwitchScene(ContentPresentation presentation = ContentPresentation::mainWindow)
    {
        ContentEnvironment env;
        env.timings = ViewModeTimings::zero();
        // The callback captures this, so a scene must stay where it was constructed. A switch from
        // day to week appends "day>week".
        env.animateMainWindowFrame = [this](MainWindowViewMode from, MainWindowViewMode to) {
            frames << rawValue(from) + QStringLiteral(">") + rawValue(to);
        };
        content = std::make_unique<MenuContentModel>(day.model(), presentation, env);
        content->contentDidShow();
    }
    ViewModeSwitch &modeSwitch() { return content->viewModeSwitch(); }
    // Waits twice because the turn after one transition may start the next. A timeout marks the
    // test as failed but by default returns only from this helper, so the caller's following lines
    // still run.
    void settle()
    {
        QTRY_VERIFY(!modeSwitch().isTransitioning());
        QTest::qWait(1); // the turn after the transition: focus and catch-up
        QTRY_VERIFY(!modeSwitch().isTransitioning());
    }
};

} // namespace

// The main window's switch between day, week and month.
class ViewModeSwitchTest : public QObject
{
    Q_OBJECT

private slots:
    void aRequestCyclesAndRestoresFocus()
    {
        SwitchScene s;
        QSignalSpy focus(&s.modeSwitch(), &ViewModeSwitch::focusRestoreRequested);
        s.content->requestViewMode();
        QCOMPARE(s.day.prefs().mainWindowViewMode(), MainWindowViewMode::week);
        // Even with zero timings the steps wait for the event loop. Before the first turn the
        // preference is already week and the cover is already opaque, while the transition is
        // still open.
        QVERIFY(s.modeSwitch().isTransitioning());
        QCOMPARE(s.modeSwitch().coverOpacity(), 1.0);
        s.settle();
        QCOMPARE(s.content->activeViewMode(), MainWindowViewMode::week);
        QCOMPARE(s.modeSwitch().coverOpacity(), 0.0);
        QCOMPARE(s.frames, QStringList{QStringLiteral("day>week")});
        QTRY_COMPARE(focus.size(), 1);
        QCOMPARE(focus.at(0).at(0).value<MainWindowViewMode>(), MainWindowViewMode::week);

        // Without an argument each request moves one mode on. The scene stands at week, so two
        // more requests go through month and back to day, which closes the cycle.
        s.content->requestViewMode();
        s.settle();
        s.content->requestViewMode();
        s.settle();
        QCOMPARE(s.content->activeViewMode(), MainWindowViewMode::day);
    }

    void theActiveModeIsIgnoredWithoutAskingForFocus()
    {
        SwitchScene s;
        s.content->requestViewMode(MainWindowViewMode::day);
        QVERIFY(!s.modeSwitch().restoresFocus());
        QVERIFY(!s.modeSwitch().isTransitioning());
    }

    void aRequestDuringATransitionIsDropped()
    {
        SwitchScene s;
        s.content->requestViewMode(MainWindowViewMode::week);
        // Sent before the event loop has run, so the first transition is still open. The
        // preference must stay at week, because a month stored here would be caught up later as an
        // outside change.
        s.content->requestViewMode(MainWindowViewMode::month);
        QCOMPARE(s.day.prefs().mainWindowViewMode(), MainWindowViewMode::week);
        s.settle();
        // Gives a request that was queued instead of dropped the time to show up as a second frame
        // animation.
        QTest::qWait(5);
        QCOMPARE(s.content->activeViewMode(), MainWindowViewMode::week);
        QCOMPARE(s.frames, QStringList{QStringLiteral("day>week")});
    }

    void anOutsideChangeDuringATransitionIsCaughtUpWithoutFocus()
    {
        SwitchScene s;
        QSignalSpy focus(&s.modeSwitch(), &ViewModeSwitch::focusRestoreRequested);
        s.content->requestViewMode(MainWindowViewMode::week);
        // A menu command moves the preference on meanwhile.
        s.day.prefs().setMainWindowViewMode(MainWindowViewMode::month);
        // No event loop turn has passed, so the content still shows day although the preference
        // has moved twice.
        QCOMPARE(s.content->activeViewMode(), MainWindowViewMode::day);
        QTRY_COMPARE(s.content->activeViewMode(), MainWindowViewMode::month);
        s.settle();
        // The running transition finishes at week before the catch-up goes on to month; it does
        // not jump from day to month. Focus is asked for once, for the requested week, since
        // nobody requested month through the content.
        QCOMPARE(s.frames, QStringList({QStringLiteral("day>week"), QStringLiteral("week>month")}));
        QCOMPARE(focus.size(), 1);
        QCOMPARE(focus.at(0).at(0).value<MainWindowViewMode>(), MainWindowViewMode::week);
    }

    void monthResetsToTheCurrentMonthAndLoads()
    {
        SwitchScene s;
        s.day.entry(DayScene::at(9), 3600);
        // Moves the displayed month three back, so the check below can only pass if entering month
        // mode returns to the current month. The single entry of 3600 s then gives the total
        // "1:00".
        s.day.model().shiftDisplayedMonth(-3);
        QSignalSpy loads(s.content.get(), &MenuContentModel::monthDataChanged);
        s.day.prefs().setMainWindowViewMode(MainWindowViewMode::month);
        s.settle();
        QVERIFY(s.day.model().displayedMonth().contains(DayScene::at(12)));
        // Only a lower bound, because the switch may load more than once on its way.
        QVERIFY(loads.size() >= 1);
        QCOMPARE(s.content->monthTotal().value, QStringLiteral("1:00"));

        // In month mode a data change reloads; in day mode it does not.
        loads.clear();
        // The count is read without an event loop turn, so the reload has to be signalled within
        // setDataVersion itself.
        s.day.model().setDataVersion(s.day.model().dataVersion() + 1);
        QCOMPARE(loads.size(), 1);
        s.day.prefs().setMainWindowViewMode(MainWindowViewMode::day);
        s.settle();
        loads.clear();
        s.day.model().setDataVersion(s.day.model().dataVersion() + 1);
        QCOMPARE(loads.size(), 0);
    }

    void weekLeavesAHiddenWeekday()
    {
        SwitchScene s;
        s.day.model().selectDay(DayScene::at(0, 0, 0, 15)); // a Sunday, hidden by default
        s.day.prefs().setMainWindowViewMode(MainWindowViewMode::week);
        s.settle();
        // Qt counts Monday as 1 to Sunday as 7, the hidden set counts Sunday as 1. Sunday gives 7
        // % 7 + 1 = 1 and Saturday 6 % 7 + 1 = 7.
        QVERIFY(!s.day.prefs().hiddenWeekdays().contains(
            s.day.model().selectedDate().toLocalTime().date().dayOfWeek() % 7 + 1));
    }

    void reduceMotionSwitchesAtOnce()
    {
        SwitchScene s;
        s.day.model().setSystemReducesMotion(true);
        QSignalSpy focus(&s.modeSwitch(), &ViewModeSwitch::focusRestoreRequested);
        s.content->requestViewMode(MainWindowViewMode::month);
        QCOMPARE(s.content->activeViewMode(), MainWindowViewMode::month);
        QVERIFY(!s.modeSwitch().isTransitioning());
        QCOMPARE(s.modeSwitch().coverOpacity(), 0.0);
        QCOMPARE(s.frames, QStringList{QStringLiteral("day>month")});
        // The mode, the cover and the frame are done before requestViewMode returns, but the focus
        // signal still comes in a later turn. Code that listens for it must not expect it within
        // the call.
        QCOMPARE(focus.size(), 0);
        QTRY_COMPARE(focus.size(), 1);
    }

    void theDayPanelIgnoresThePreference()
    {
        SwitchScene s(ContentPresentation::dayPanel);
        s.day.prefs().setMainWindowViewMode(MainWindowViewMode::month);
        s.content->requestViewMode(MainWindowViewMode::week);
        QCOMPARE(s.content->activeViewMode(), MainWindowViewMode::day);
        QVERIFY(!s.modeSwitch().isTransitioning());
        QVERIFY(s.frames.isEmpty());
    }

    void theFirstShowRendersThePreferredMonth()
    {
        DayScene day;
        // The preference has to be set before the content is shown, which SwitchScene does in its
        // constructor, so this test builds its content by hand.
        day.prefs().setMainWindowViewMode(MainWindowViewMode::month);
        day.model().shiftDisplayedMonth(2);
        ContentEnvironment env;
        env.timings = ViewModeTimings::zero();
        MenuContentModel content(day.model(), ContentPresentation::mainWindow, env);
        content.contentDidShow();
        QCOMPARE(content.activeViewMode(), MainWindowViewMode::month);
        QVERIFY(day.model().displayedMonth().contains(DayScene::at(12)));
    }

    void closingMidTransitionIsClean()
    {
        auto s = std::make_unique<SwitchScene>();
        s->content->requestViewMode(MainWindowViewMode::week);
        QVERIFY(s->modeSwitch().isTransitioning());
        // Destroys only the content; the day model and its preferences live on. The later
        // preference change would reach any listener left behind. Nothing is compared after this,
        // so the test passes by running to its end.
        s->content.reset();
        // The pending steps died with the content; the event loop runs on without them.
        QTest::qWait(5);
        s->day.prefs().setMainWindowViewMode(MainWindowViewMode::month);
        QTest::qWait(5);
    }
};

TICKWELL_TEST(ViewModeSwitchTest)
#include "ViewModeSwitchTest.moc"
