/*
 * Drives a month view through a real window and checks what its widgets then show. The tests with
 * a window build their own MonthWindow, which fixes the time zone and the clock, stores one entry
 * on 9 December 2024 and waits until the view is exposed. From there a test resizes the view,
 * changes a preference or breaks the database, and reads cells, legends and error view back by
 * object name or accessor. Changes that pass through the layout are polled with QTRY macros, while
 * preference and month changes are expected to show at once.
 */
#include "AppModelFixture.h"
#include "FixedClock.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "month/MonthDayGoalStatusColor.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContainer.h"
#include "ui/month/MonthCaption.h"
#include "ui/month/MonthContentView.h"
#include "ui/month/MonthDayCellView.h"
#include "ui/month/MonthDayGrid.h"
#include "ui/month/MonthErrorView.h"
#include "ui/month/MonthGoalLegend.h"
#include "ui/month/MonthLegendBar.h"
#include "ui/month/MonthWeekdayHeader.h"
#include "ui/theme/ThemeRoot.h"

#include <QSqlQuery>
#include <QTest>

namespace {

// Reads the day and hour in the process's current zone and returns them in UTC. With Berlin set,
// local(9, 8) is 08:00 on 9 December and comes back as 07:00 UTC, since winter time is one hour
// ahead.
QDateTime local(int day, int hour = 0)
{
    return QDateTime(QDate(2024, 12, day), QTime(hour, 0), Qt::LocalTime).toUTC();
}

// The month view of December 2024 in Berlin, today Wednesday the 11th, with an 8-hour goal.
struct MonthWindow {
    // Must stay the first member: members are built in this order, and local() on the next line
    // already needs the Berlin zone.
    TimeZoneGuard zone{"Europe/Berlin"};
    FixedClock clock{local(11, 14)};
    AppModelFixture f;
    // Declared last so that it is destroyed first, while the model it was built on still exists.
    std::unique_ptr<MonthContentView> view;

    MonthWindow()
    {
        // The daily goal is the weekly one split over the work days: 40 / 5 = 8 hours, or 28800
        // seconds. The entry of 29401 seconds is 601 seconds longer, which puts the 9th above its
        // goal.
        f.prefs.setGoalMode(GoalMode::daily);
        f.prefs.setWeeklyGoalHours(40);
        f.prefs.setWorkDaysPerWeek(5);
        f.entry(local(9, 8), 29401);
        f.commit();
        view = std::make_unique<MonthContentView>(f.model);
        applyThemeRoot(view.get(), Theme::defaultTheme());
        view->resize(900, 700);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }

    // Keys are ISO dates such as 2024-12-09. The result is null for a date outside the 42 days
    // shown.
    MonthDayCellView *cell(const QString &key) const
    {
        return view->findChild<MonthDayCellView *>(QStringLiteral("month.day.") + key);
    }
    QList<MonthDayCellView *> cells() const { return view->grid()->cells(); }
};

} // namespace

// The month view's wiring: identifiers, tooltips, compactness, legend keys and the error state.
class MonthContentViewTest : public QObject
{
    Q_OBJECT

private slots:
    void cellsCarryTheirIdentifiersTooltipsAndNames()
    {
        MonthWindow w;
        QCOMPARE(w.view->objectName(), QStringLiteral("main.monthView"));
        // Six weeks of seven days. 1 December 2024 is a Sunday, so the Monday-first grid runs from
        // 25 November to 5 January, and the loop below looks up both ends.
        QCOMPARE(w.cells().size(), qsizetype(42));
        for (const QString &key :
             {QStringLiteral("2024-11-25"), QStringLiteral("2024-12-09"), QStringLiteral("2025-01-05")}) {
            auto *cell = w.cell(key);
            QVERIFY2(cell, qPrintable(key));
            QCOMPARE(cell->toolTip(), cell->cell().helpText);
            QCOMPARE(cell->accessibleName(), cell->cell().accessibilityLabel);
        }
        QCOMPARE(w.cell(QStringLiteral("2024-12-09"))->cell().status, MonthDayGoalStatus::above);
        QVERIFY(w.view->findChild<MonthGoalLegend *>(QStringLiteral("month.goal.legend")));
        auto *legend = w.view->findChild<MonthCaption *>(QStringLiteral("month.hourBlocks.legend"));
        QVERIFY(legend);
        QCOMPARE(legend->toolTip(), localizedText(QStringLiteral("month.hour_blocks.goal_help")));
    }

    void cellsTileTheGrid()
    {
        MonthWindow w;
        const auto cells = w.cells();
        QCOMPARE(cells[0]->geometry().topLeft(), QPoint(0, 0));
        // QRect::right() is left + width - 1, so a neighbour without gap or overlap starts at
        // right() + 1. The same holds for bottom() one line down, where index 7 is the first cell
        // of the second week.
        QCOMPARE(cells[1]->geometry().left(), cells[0]->geometry().right() + 1);
        QCOMPARE(cells[7]->geometry().top(), cells[0]->geometry().bottom() + 1);
        QCOMPARE(cells.last()->geometry().bottomRight(), w.view->grid()->rect().bottomRight());
    }

    void aLowGridMakesEveryCellCompact()
    {
        MonthWindow w;
        const auto cells = w.cells();
        // Checked before shrinking, so that the compact state found afterwards is known to come
        // from the lower height.
        QVERIFY(std::none_of(cells.begin(), cells.end(), [](auto *cell) { return cell->isCompact(); }));
        w.view->resize(900, 420);
        QTRY_VERIFY(w.view->grid()->isCompact());
        QVERIFY(std::all_of(cells.begin(), cells.end(), [](auto *cell) { return cell->isCompact(); }));
    }

    void aDayWithTimeShowsItsBlocksAtEveryHeight_data()
    {
        QTest::addColumn<int>("height");
        QTest::newRow("roomy") << 900;
        QTest::newRow("just above the compact threshold") << 640;
        QTest::newRow("compact") << 480;
    }

    void aDayWithTimeShowsItsBlocksAtEveryHeight()
    {
        QFETCH(int, height);
        MonthWindow w;
        w.view->resize(900, height);
        auto *cell = w.cell(QStringLiteral("2024-12-09"));
        // Waits for the resize to reach the cells; a cell grabbed too early could still have its
        // old height.
        QTRY_COMPARE(cell->height(), w.cells().first()->height());
        const QImage image = cell->grab().toImage();
        const QColor fill = color(MonthDayGoalStatus::above, Theme::defaultTheme(), themeOf(cell).scheme());
        // The hours label shares the colour, so only the part above it counts.
        const int labelTop = image.height() - 30;
        int filled = 0;
        // Counts exact matches with the fill colour, so blended edge pixels are left out. Asking
        // for more than 50 keeps a few stray pixels from passing as a block.
        for (int y = 0; y < labelTop; ++y)
            for (int x = 0; x < image.width(); ++x)
                filled += image.pixel(x, y) == fill.rgb();
        QVERIFY2(filled > 50,
                 qPrintable(QStringLiteral("%1 block pixels in a %2 px cell").arg(filled).arg(cell->height())));
    }

    void withoutAGoalTheGoalKeyHides()
    {
        MonthWindow w;
        auto *goal = w.view->legendBar()->goalLegend();
        QVERIFY(goal->isVisible());
        QVERIFY(w.view->legendBar()->futureDaysKey()->isVisible());
        w.f.prefs.setGoalMode(GoalMode::none);
        // Checked without waiting: the legend has to follow the preference within the setter call.
        QVERIFY(!goal->isVisible());
        QCOMPARE(w.view->legendBar()->legendText()->toolTip(),
                 localizedText(QStringLiteral("month.hour_blocks.legend")));
    }

    void weekdayTitlesShortenWhenTheColumnsNarrow()
    {
        MonthWindow w;
        auto *header = w.view->findChild<MonthWeekdayHeader *>();
        const MonthGrid::WeekdayTitle wednesday{QStringLiteral("WEDNESDAY"), QStringLiteral("WED")};
        // The same title is measured against 200 and 30 pixels: the long form fits the first, and
        // the second falls back to the short one.
        QCOMPARE(header->titleFitting(wednesday, 200), wednesday.longTitle);
        QCOMPARE(header->titleFitting(wednesday, 30), wednesday.shortTitle);
    }

    void aMonthThatCannotBeReadShowsWhy()
    {
        MonthWindow w;
        QSqlQuery query(w.f.context().container().database());
        // Renaming the table makes the next read fail but keeps its rows, so the same data can be
        // brought back below.
        QVERIFY(query.exec(QStringLiteral("ALTER TABLE \"StoredEntry\" RENAME TO \"StoredEntryGone\"")));
        w.f.model.showNextMonth();
        auto *error = w.view->findChild<MonthErrorView *>(QStringLiteral("month.error"));
        QVERIFY(error && error->isVisible());
        QVERIFY(!w.view->grid()->isVisible());
        QCOMPARE(error->message(), localizedText(QStringLiteral("month.error.unreadable")));
        QCOMPARE(error->detail(), w.view->model().errorDetail());
        QVERIFY(!w.view->legendBar()->isVisible());

        QVERIFY(query.exec(QStringLiteral("ALTER TABLE \"StoredEntryGone\" RENAME TO \"StoredEntry\"")));
        // Going back cancels the earlier step forward and loads December again, which must replace
        // the error with the grid and the stored total.
        w.f.model.showPreviousMonth();
        QVERIFY(w.view->grid()->isVisible());
        QCOMPARE(w.cell(QStringLiteral("2024-12-09"))->cell().total, 29401.0);
    }
};

TICKWELL_TEST(MonthContentViewTest)
#include "MonthContentViewTest.moc"
