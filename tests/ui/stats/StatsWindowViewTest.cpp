/*
 * Feeds clicks, keys and direct selections to the statistics view and reads back its week,
 * selection, focus, timeline and scroll position. StatsWindow shows the view on its own; its
 * entries are saved before open(), and settle() lets posted updates run before results are read.
 * Where menus or a store swap matter, a WindowManager hosts the view instead. The painting tests
 * render single widgets to an image and compare pixels with the background or with another
 * rendering.
 */
#include "../../stats/StatsScene.h"
#include "TestRegistry.h"
#include "platform/LocalizedText.h"
#include "ui/shell/AppMenus.h"
#include "ui/shell/WindowManager.h"
#include "ui/stats/CalendarDayView.h"
#include "ui/stats/ProjectDonutView.h"
#include "ui/stats/StatsDetailView.h"
#include "ui/stats/StatsSidebarList.h"
#include "ui/stats/StatsSidebarRow.h"
#include "ui/stats/StatsWindowView.h"
#include "ui/stats/WeekOverviewChart.h"
#include "ui/theme/ThemeManager.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedEmptyState.h"
#include "ui/theme/ThemedButton.h"
#include "ui/theme/ThemedLabel.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

// The statistics content in a themed top-level window of at least its minimum size.
struct StatsWindow {
    StatsScene s;
    // Declared after the scene so that it is destroyed first, while the model it was given still
    // exists.
    std::unique_ptr<StatsWindowView> view;

    // Themes the view before it is shown and returns once the window is exposed. Entries meant for
    // the first display must be saved before this call.
    void open()
    {
        view = std::make_unique<StatsWindowView>(s.f.model);
        applyThemeRoot(view.get(), Theme::defaultTheme());
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }
    // Handles the events that are pending now; it does not wait for timers that are still running.
    void settle() { QCoreApplication::processEvents(); }
    QString title() const { return view->detail()->title()->text(); }
};

// The chart with the week's figures: today's bar of 9.5 hours against a goal of 7.
WeekChart sampleChart()
{
    WeekChart chart;
    chart.maxHours = 11.5;
    // Derived from the same maximum as the chart, so the lines and bars share one scale.
    chart.gridHours = WeekChart::gridLines(chart.maxHours);
    // Only index 2 is today, with 9.5 hours. The others have 4, below the goal of 7, so their goal
    // ticks stand clear above their bars.
    for (int index = 0; index < 7; ++index) {
        WeekChart::Day day;
        day.label = QStringLiteral("D%1").arg(index);
        day.hours = index == 2 ? 9.5 : 4; // tops off the grid lines
        day.isToday = index == 2;
        day.goalSeconds = 7 * 3600; // off the grid lines
        day.goalText = QStringLiteral("7:00");
        chart.days.append(day);
    }
    return chart;
}

// Paints the widget at the given pixel ratio. A 420 by 200 widget at ratio 2 gives an 840 by 400
// image, so callers must multiply widget coordinates by the ratio before reading a pixel.
QImage render(QWidget &widget, qreal ratio = 1)
{
    applyThemeRoot(&widget, Theme::defaultTheme());
    QImage image((QSizeF(widget.size()) * ratio).toSize(), QImage::Format_ARGB32);
    // Has to be set before rendering: it makes the painter work in the widget's coordinates and
    // scale them to the larger image.
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    widget.render(&image);
    return image;
}

} // namespace

// The statistics window's wiring: navigation, keyboard, hooks, timers and what it paints.
class StatsWindowViewTest : public QObject
{
    Q_OBJECT

private slots:
    void identifiersAndNames()
    {
        StatsWindow w;
        w.open();
        QCOMPARE(w.view->previousWeek()->objectName(), QStringLiteral("stats.previousWeek"));
        QCOMPARE(w.view->nextWeek()->objectName(), QStringLiteral("stats.nextWeek"));
        // Names shown to people are compared through their text keys, so the test holds in
        // whatever language is loaded, while object names are fixed strings.
        QCOMPARE(w.view->previousWeek()->accessibleName(), localizedText(QStringLiteral("commands.previous_week")));
        QCOMPARE(w.view->nextWeek()->toolTip(), localizedText(QStringLiteral("commands.next_week")));
        QVERIFY(w.view->findChild<StatsSidebarRow *>(QStringLiteral("stats.weekOverview")));
        // Nothing here resizes the view, so this checks the size it takes by itself.
        QVERIFY(w.view->width() >= 760 && w.view->height() >= 540);
        QCOMPARE(w.view->previousWeek()->size(), QSize(32, 58));
        QVERIFY(!w.view->detail()->chart()->accessibleDescription().isEmpty());
    }

    void chevronsRowsAndArrowsChangeTheDetail()
    {
        StatsWindow w;
        // Tuesday 11 March gets the only entry, so that day shows a timeline and the Wednesday
        // after it shows the empty state.
        w.s.f.entry(StatsScene::march(11, 9), 3600);
        w.s.save();
        w.open();
        QCOMPARE(w.title(), localizedText(QStringLiteral("stats.week_overview")));
        QTest::mouseClick(w.view->previousWeek(), Qt::LeftButton);
        w.settle();
        QCOMPARE(dayKey(w.view->stats().shownWeek().monday), QStringLiteral("2025-03-03"));
        QCOMPARE(w.view->weekOf()->text(), w.view->stats().weekOfText());
        // Goes back to the week of 10 March, which the row checks below depend on.
        QTest::mouseClick(w.view->nextWeek(), Qt::LeftButton);
        w.settle();

        const auto rows = w.view->sidebar()->rowWidgets();
        // The week overview comes first, then Monday to Sunday: row 1 is the 10th, row 2 the 11th
        // and row 7 the 16th.
        QCOMPARE(rows.size(), 8);
        QTest::mouseClick(rows[2], Qt::LeftButton);
        w.settle();
        QCOMPARE(w.view->stats().detailDay(), StatsScene::march(11));
        QVERIFY(w.view->detail()->timeline()->isVisible());
        // Reads the widget fetched before the click, so a change of selection has to update the
        // rows in place.
        QVERIFY(rows[2]->row().selected);

        w.view->sidebar()->setFocus();
        // The keys walk the same eight rows: Down goes from the 11th to the 12th, Home to the
        // week, End to the 16th and Up to the 15th.
        QTest::keyClick(w.view->sidebar(), Qt::Key_Down);
        w.settle();
        QCOMPARE(w.view->stats().detailDay(), StatsScene::march(12));
        QVERIFY(w.view->detail()->emptyState()->isVisible());
        QTest::keyClick(w.view->sidebar(), Qt::Key_Home);
        w.settle();
        QVERIFY(w.view->stats().selection().isWeek());
        QTest::keyClick(w.view->sidebar(), Qt::Key_End);
        w.settle();
        QCOMPARE(w.view->stats().detailDay(), StatsScene::march(16));
        QTest::keyClick(w.view->sidebar(), Qt::Key_Up);
        w.settle();
        QCOMPARE(w.view->stats().detailDay(), StatsScene::march(15));
    }

    void tabOrderRunsFromTheChevronsToTheDetail()
    {
        StatsWindow w;
        w.open();
        w.view->previousWeek()->setFocus();
        const QList<QWidget *> expected{w.view->jumpToToday(), w.view->nextWeek(), w.view->sidebar(),
                                        w.view->detailScroll()};
        for (QWidget *next : expected) {
            // Tab goes to whichever control has the focus, so each step starts where the last one
            // ended. The sidebar is a single stop: the next Tab leaves it for the detail instead
            // of visiting its rows.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
    }

    void altArrowsStepThisWindowsWeekOnly()
    {
        StatsScene s;
        // These are declared in the order they depend on each other, and the menus exist before
        // the window is opened.
        ThemeManager themes(s.f.prefs, s.f.model);
        WindowManager windows(s.f.model, themes);
        AppMenus menus(s.f.model, windows, {});
        windows.setContentFactory(AppWindow::stats, [](AppModel &model, QWidget *host) { return new StatsWindowView(model, host); });
        windows.open(AppWindow::stats);
        HostedWindow *window = windows.existingWindow(AppWindow::stats);
        QVERIFY(QTest::qWaitForWindowActive(window));
        auto *view = qobject_cast<StatsWindowView *>(window->content());
        QVERIFY(view);
        // Kept to show that the arrows move only this window's week and leave the model's selected
        // date alone.
        const QDateTime selected = s.f.model.selectedDate();
        // Keys go where the desktop sends them: to the focused control.
        QVERIFY(view->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(dayKey(view->stats().shownWeek().monday), QStringLiteral("2025-03-03"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right, Qt::AltModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right, Qt::AltModifier);
        // Starting from 10 March, Left gives the 3rd, and two steps Right pass the 10th and reach
        // the 17th.
        QCOMPARE(dayKey(view->stats().shownWeek().monday), QStringLiteral("2025-03-17"));
        QCOMPARE(s.f.model.selectedDate(), selected);
        // Only the week now shown is retained; the weeks passed on the way must have been
        // released.
        QCOMPARE(s.f.model.caches().retainedWeeks(), QSet<Week>{Week(StatsScene::march(17))});
    }

    void aStoreSwapHandsTheRetainedWeekToTheNewContent()
    {
        StatsScene s;
        ThemeManager themes(s.f.prefs, s.f.model);
        WindowManager windows(s.f.model, themes);
        windows.setContentFactory(AppWindow::stats, [](AppModel &model, QWidget *host) { return new StatsWindowView(model, host); });
        windows.open(AppWindow::stats);
        HostedWindow *window = windows.existingWindow(AppWindow::stats);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Used only for comparing addresses after the swap, when the old content may already be on
        // its way out.
        QWidget *old = window->content();
        s.f.model.setStoreGeneration(s.f.model.storeGeneration() + 1);
        // Checked without running the event loop: the new content must be in place as soon as the
        // generation changes.
        QVERIFY(window->content() != old);
        // Runs deletions that were put off, so the next check also covers what the old content
        // does on its way out. Releasing its week must not take away the one the new content
        // holds, which is the same week.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(s.f.model.caches().retainedWeeks(), QSet<Week>{Week(StatsScene::march(12))});
        window->close();
        // Closing must release the week although the manager keeps closed windows for reuse.
        QVERIFY(s.f.model.caches().retainedWeeks().isEmpty());
    }

    void theStopwatchPulsesOnlyWhenVisibleWithoutReducedMotion()
    {
        StatsWindow w;
        w.s.f.running(StatsScene::march(12, 13));
        w.s.save();
        w.open();
        // The running entry belongs to the 12th, the scene's today, so the detail has to leave the
        // week overview for that day's timeline.
        w.view->stats().jumpToToday();
        w.settle();
        CalendarDayView *timeline = w.view->detail()->timeline();
        QVERIFY(timeline->isVisible());
        QVERIFY(timeline->isPulsing());
        // The pulse has to stop and start at once with the setting and with hiding and showing; no
        // events are run between these steps and their checks.
        w.s.f.model.setSystemReducesMotion(true);
        QVERIFY(!timeline->isPulsing());
        w.s.f.model.setSystemReducesMotion(false);
        QVERIFY(timeline->isPulsing());
        w.view->hide();
        QVERIFY(!timeline->isPulsing());
        w.view->show();
        QVERIFY(timeline->isPulsing());
        // A day without a running entry has no badge and nothing ticks.
        w.view->stats().select(StatsView::Selection::ofDay(StatsScene::march(11)));
        w.settle();
        QVERIFY(!timeline->isPulsing());
    }

    void pageKeysScrollTheDetail()
    {
        StatsWindow w;
        // Half an hour of work in each hour from 0 to 22 gives 23 separate entries, spread over
        // nearly the whole day.
        for (int hour = 0; hour < 23; ++hour)
            w.s.f.entry(StatsScene::march(11, hour), 1800);
        w.s.save();
        w.open();
        w.view->stats().select(StatsView::Selection::ofDay(StatsScene::march(11)));
        w.settle();
        // The focus stays in the sidebar throughout: the page keys pressed there must scroll the
        // detail beside it.
        w.view->sidebar()->setFocus();
        QScrollBar *bar = w.view->detailScroll()->verticalScrollBar();
        // The scroll range is known only after layout. With a maximum of 0, Page Down could not
        // move the bar.
        QTRY_VERIFY(bar->maximum() > 0);
        QTest::keyClick(w.view->sidebar(), Qt::Key_PageDown);
        QVERIFY(bar->value() > 0);
        QTest::keyClick(w.view->sidebar(), Qt::Key_PageUp);
        // One page up undoes the one page down from the top, so the bar must be back at exactly 0.
        QCOMPARE(bar->value(), 0);
    }

    void barCornersAreBackgroundAndGoalTicks28Wide()
    {
        WeekOverviewChart chart;
        chart.resize(560, 200);
        chart.setChart(sampleChart());
        const QImage image = render(chart);
        // A pixel near the chart's corner, away from bars and ticks, serves as the reference
        // colour.
        const QColor background = image.pixelColor(5, 5);
        const QRect bar = chart.barRect(2).toAlignedRect();
        // The corners are rounded, so the outermost pixel of the bar's rectangle still shows the
        // background while its centre does not.
        QCOMPARE(image.pixelColor(bar.topLeft()), background);
        QVERIFY(image.pixelColor(bar.center()) != background);
        // Day 0 is used because its bar of 4 hours ends below the goal of 7. On day 2 the bar of
        // 9.5 would lie behind the tick and be counted as well.
        const QRectF tick = chart.goalTickRect(0);
        const int y = int(tick.top());
        int covered = 0;
        // Scans one pixel row from 5 pixels before the tick to 5 after it, so a tick drawn wider
        // than its rectangle would raise the count above 28.
        for (int x = int(tick.left()) - 5; x < int(tick.right()) + 5; ++x)
            covered += image.pixelColor(x, y) != background ? 1 : 0;
        QCOMPARE(covered, 28);
    }

    // A whole day off with a goal: the goal of 0:00 stands at the band's foot, where the umbrella
    // would be; the umbrella stays clear of the label.
    void theDayOffsUmbrellaLeavesTheGoalLabelClear()
    {
        // Renders the sample chart with day 0 emptied of hours and goal, varying only the day off
        // and the label. Whatever differs between two results therefore comes from the one
        // argument that changed.
        const auto paint = [](bool dayOff, const QString &goalText) {
            WeekChart chart = sampleChart();
            WeekChart::Day &day = chart.days[0];
            day.hours = 0;
            day.goalSeconds = 0;
            day.goalText = goalText;
            day.hasDayOff = dayOff;
            WeekOverviewChart view;
            view.resize(560, 200);
            view.setChart(chart);
            return std::make_pair(render(view), view.bandRect(0).toAlignedRect());
        };
        // Three renderings separate the two marks: with and without the text gives the label, and
        // with and without the day off gives the umbrella.
        const auto [labelled, band] = paint(false, QStringLiteral("0:00"));
        const QImage unlabelled = paint(false, QString()).first;
        const QImage dayOff = paint(true, QStringLiteral("0:00")).first;
        // Ink, not the band's faint shade.
        const auto differ = [](const QImage &a, const QImage &b, const QPoint &p) {
            const QColor x = a.pixelColor(p), y = b.pixelColor(p);
            // The largest change in a colour channel decides. A shade that moves the channels by
            // 10, 8 and 6 counts as 10 and is ignored; a stroke going from 250 to 60 counts as
            // 190.
            return std::max(
                       {std::abs(x.red() - y.red()), std::abs(x.green() - y.green()), std::abs(x.blue() - y.blue())})
                   > 40;
        };
        QRect label;
        QRect umbrella;
        for (int y = 0; y < labelled.height(); ++y) {
            for (int x = 0; x < labelled.width(); ++x) {
                // Uniting with an empty rectangle gives the other one, so the first differing
                // pixel starts the box and later ones widen it.
                if (differ(labelled, unlabelled, {x, y}))
                    label |= QRect(x, y, 1, 1);
                if (differ(dayOff, labelled, {x, y}))
                    umbrella |= QRect(x, y, 1, 1);
            }
        }
        QVERIFY(!label.isEmpty());
        QVERIFY2(!umbrella.isEmpty() && band.contains(umbrella), "the umbrella is drawn on its band");
        // The label's box is widened by one pixel on each side, so the umbrella may not even touch
        // it.
        QVERIFY2(!umbrella.intersects(label.adjusted(-1, -1, 1, 1)), "the umbrella covers the goal's label");
    }

    void sectorsLeaveAGapOfBackground()
    {
        StatsScene s;
        auto a = s.f.project(QStringLiteral("A"));
        auto b = s.f.project(QStringLiteral("B"));
        a->setColorHex(QStringLiteral("E5484D"));
        b->setColorHex(QStringLiteral("0091FF"));
        ProjectDonutView view;
        view.resize(420, 200);
        // Both projects get 3600 seconds, which makes the two sectors equal halves.
        view.setDonut(ProjectDonut(StatsScene::listed({s.f.entry(StatsScene::march(11, 9), 3600, a),
                                    s.f.entry(StatsScene::march(11, 13), 3600, b)}),
                                   StatsScene::march(12, 14), 0, Qt::gray));
        // Drawn at twice the size, so that the narrow gap covers whole pixels.
        const QImage image = render(view, 2);
        const QRectF chart = view.chartRect();
        // Given in image pixels: the image is 400 high, so this is row 398, near the lower left
        // corner and outside the ring.
        const QColor background = image.pixelColor(1, int(image.height() - 2));
        // Two equal halves: the gaps run straight up and down through the centre.
        const QPointF gap(chart.center().x(), chart.top() + 8);
        // Points are doubled to match the image: a point at 100,20 in the widget is read at
        // 200,40. The next two checks, 6 widget pixels to either side, make sure the gap is narrow
        // and lies between coloured sectors.
        QCOMPARE(image.pixelColor((gap * 2).toPoint()), background);
        QVERIFY(image.pixelColor(((gap + QPointF(6, 0)) * 2).toPoint()) != background);
        QVERIFY(image.pixelColor(((gap - QPointF(6, 0)) * 2).toPoint()) != background);
    }
};

TICKWELL_TEST(StatsWindowViewTest)
#include "StatsWindowViewTest.moc"
