/*
 * Runs the calendar picker in a real window and steers it by keys, clicks and outside calls, then
 * reads the result from its model, its cells and the accessibility tree. Three things are kept
 * apart throughout: the selection, which a chosen day or setSelection changes; the cursor, which
 * arrows and month steps move; and the month shown, which follows the cursor. Cells are looked up
 * by object name after each change, since another month brings new cells. Where focus or new cells
 * may arrive through the event loop, the checks poll with QTRY macros.
 */
#include "AccessibilityAudit.h"
#include "TestRegistry.h"
#include "ThemeScene.h"
#include "TimeZoneGuard.h"
#include "theme/CalendarPickerModel.h"
#include "time/LocalCalendar.h"
#include "ui/theme/CalendarDayCell.h"
#include "ui/theme/CalendarDayGrid.h"
#include "ui/theme/CalendarMonthCell.h"
#include "ui/theme/CalendarWeekdayRow.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedButton.h"
#include "ui/theme/ThemedCalendarPicker.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The default is local midnight, the form in which the picker reports cursor and clicked days, so
// at(2025, 3, 20) matches the cursor even when the selection was made for 15:30.
QDateTime at(int year, int month, int day, int hour = 0, int minute = 0)
{
    return LocalCalendar::dateAt(QDate(year, month, day), QTime(hour, minute));
}

// A themed window in American English holding a shown picker; today is 12 March 2025.
struct PickerWindow {
    // Returns only once the grid has the keyboard focus, so a case can send keys to it straight
    // away.
    explicit PickerWindow(const QDateTime &selection)
    {
        // The picker inherits the window's locale. American English puts Sunday first, which the
        // column and weekday checks rely on.
        window.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        picker = new ThemedCalendarPicker(selection, &window);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(picker);
        applyThemeRoot(&window, Theme::defaultTheme());
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        grid = picker->findChild<CalendarDayGrid *>(QStringLiteral("calendar.grid"));
        QVERIFY(grid);
        QTRY_VERIFY(grid->hasFocus());
    }

    // Gives null when no widget of that type and name exists, so callers that expect a widget to
    // appear later can poll on it.
    template <typename T = QWidget>
    T *child(const QString &name) const
    {
        return picker->findChild<T *>(name);
    }

    // Builds names such as calendar.day.2025-03-20. A day outside the month shown has no cell and
    // gives null; fetch the cell again after a month change rather than keeping the pointer.
    CalendarDayCell *day(int year, int month, int dayOfMonth) const
    {
        return child<CalendarDayCell>(
            QStringLiteral("calendar.day.%1").arg(QDate(year, month, dayOfMonth).toString(Qt::ISODate)));
    }

    // Declared before the window, so the model and theme manager exist before the picker is built
    // and outlive it.
    ThemeScene scene;
    QWidget window;
    ThemedCalendarPicker *picker = nullptr;
    CalendarDayGrid *grid = nullptr;
};

} // namespace

// The guard is a member, so Berlin time holds for all cases. The scene's clock stands at 13:30
// UTC, which is 14:30 there, the same 12 March.
class ThemedCalendarPickerTest : public QObject
{
    Q_OBJECT

    TimeZoneGuard berlin{"Europe/Berlin"};

private slots:
    void opensOnTheSelectionsMonthWithTheGridFocused()
    {
        PickerWindow view(at(2025, 3, 20, 15, 30));
        QVERIFY(view.picker->model().gridFocused());
        // The selection keeps its 15:30, but the cursor starts at midnight of that day.
        QCOMPARE(view.picker->model().cursor(), at(2025, 3, 20));
        QCOMPARE(view.child<ThemedButton>(QStringLiteral("calendar.chooseMonth"))->text(),
                 QStringLiteral("March 2025"));
        // Only days are cells: March 2025 starts on a Saturday, six columns stay empty.
        QCOMPARE(view.grid->cells().size(), 31);
        QVERIFY(view.day(2025, 3, 20)->marks().selected);
        QVERIFY(view.day(2025, 3, 12)->marks().today);
        QCOMPARE(view.picker->width(), 314);
    }

    // The border appears only once a key has moved the cursor. From 30 March, Left gives the 29th
    // and two steps down give 5 and then 12 April. The way crosses 30 March, when Berlin's clocks
    // go forward, so steps counted in blocks of 24 hours would miss midnight and fail the cursor
    // comparison at the end.
    void arrowsMoveTheCursorCell()
    {
        PickerWindow view(at(2025, 3, 30));
        QVERIFY(!view.day(2025, 3, 30)->marks().cursorBorder);
        QTest::keyClick(view.grid, Qt::Key_Left);
        QVERIFY(view.day(2025, 3, 29)->marks().cursorBorder);
        QVERIFY(!view.day(2025, 3, 30)->marks().cursorBorder);
        QTest::keyClick(view.grid, Qt::Key_Down);
        QTest::keyClick(view.grid, Qt::Key_Down);
        // Into April: the grid shows the cursor's month.
        QCOMPARE(view.child<ThemedButton>(QStringLiteral("calendar.chooseMonth"))->text(),
                 QStringLiteral("April 2025"));
        QTRY_VERIFY(view.day(2025, 4, 12));
        QVERIFY(view.day(2025, 4, 12)->marks().cursorBorder);
        // Moving the cursor, even into another month, leaves the selection alone.
        QCOMPARE(view.picker->selection(), at(2025, 3, 30));
        // An auto-repeated press moves once more.
        QTest::keyEvent(QTest::Press, view.grid, Qt::Key_Right, Qt::NoModifier);
        // Built by hand because the auto-repeat flag has to be set. The first press went from 12
        // to 13 April, so the repeat must reach the 14th.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(view.grid, &repeat);
        QCOMPARE(view.picker->model().cursor(), at(2025, 4, 14));
    }

    // Days run leftwards in this layout, so the left arrow goes to the later day, from the 12th to
    // the 13th.
    void rightToLeftMirrorsTheArrows()
    {
        PickerWindow view(at(2025, 3, 12));
        view.picker->setLayoutDirection(Qt::RightToLeft);
        QTest::keyClick(view.grid, Qt::Key_Left);
        QCOMPARE(view.picker->model().cursor(), at(2025, 3, 13));
        // Sunday's column stands at the right edge.
        QVERIFY(view.day(2025, 3, 9)->x() > view.day(2025, 3, 10)->x());
    }

    void clickSelectsTheDayAndStaysOpen()
    {
        PickerWindow view(at(2025, 3, 20, 15, 30));
        QSignalSpy selected(view.picker, &ThemedCalendarPicker::daySelected);
        QSignalSpy done(view.picker, &ThemedCalendarPicker::done);
        // Turns keyboard navigation on first; otherwise the later check that a click turns it off
        // would prove nothing.
        QTest::keyClick(view.grid, Qt::Key_Right);

        CalendarDayCell *cell = view.day(2025, 3, 7);
        QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());
        QCOMPARE(selected.count(), 1);
        // A clicked day arrives as its midnight: the 15:30 of the old selection is not carried
        // over.
        QCOMPARE(selected.first().first().toDateTime(), at(2025, 3, 7));
        QCOMPARE(view.picker->selection(), at(2025, 3, 7));
        QVERIFY(!view.picker->model().keyboardNavigation());
        QCOMPARE(done.count(), 0);
        QVERIFY(view.picker->isVisible());
    }

    // Escape has to work from the grid and from a button alike. The picker only sends the signal
    // and stays open itself, which is why one picker can count to three here; closing is left to
    // its owner, as the popup case shows. None of the three ways changes the selection.
    void escapeAndDoneSendDone()
    {
        PickerWindow view(at(2025, 3, 20));
        QSignalSpy done(view.picker, &ThemedCalendarPicker::done);
        QTest::keyClick(view.grid, Qt::Key_Escape);
        QCOMPARE(done.count(), 1);
        auto *today = view.child<ThemedButton>(QStringLiteral("calendar.today"));
        today->setFocus(Qt::TabFocusReason);
        QTest::keyClick(today, Qt::Key_Escape);
        QCOMPARE(done.count(), 2);
        QTest::mouseClick(view.child<ThemedButton>(QStringLiteral("calendar.done")), Qt::LeftButton);
        QCOMPARE(done.count(), 3);
        QCOMPARE(view.picker->selection(), at(2025, 3, 20));
    }

    // Starts in another year, so the button has to do both things: select 12 March 2025 and bring
    // its month into the grid.
    void todayButton()
    {
        PickerWindow view(at(2024, 8, 2));
        QSignalSpy selected(view.picker, &ThemedCalendarPicker::daySelected);
        auto *today = view.child<ThemedButton>(QStringLiteral("calendar.today"));
        today->setFocus(Qt::TabFocusReason);
        QTest::keyClick(today, Qt::Key_Space);
        QCOMPARE(selected.count(), 1);
        QCOMPARE(view.picker->selection(), at(2025, 3, 12));
        QTRY_VERIFY(view.day(2025, 3, 12));
        QVERIFY(view.day(2025, 3, 12)->marks().selected);
    }

    // The grid is one single stop, since its days are reached with the arrows. Five Tabs from the
    // title therefore pass through all six stops.
    void tabOrder()
    {
        PickerWindow view(at(2025, 3, 20));
        auto *title = view.child<ThemedButton>(QStringLiteral("calendar.chooseMonth"));
        title->setFocus(Qt::TabFocusReason);
        QStringList order{QApplication::focusWidget()->objectName()};
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order.append(QApplication::focusWidget()->objectName());
        }
        QCOMPARE(order, (QStringList{"calendar.chooseMonth", "calendar.previous", "calendar.next", "calendar.grid",
                                     "calendar.today", "calendar.done"}));

        // In the month chooser the months stand where the grid stood.
        title->setFocus(Qt::TabFocusReason);
        QTest::keyClick(title, Qt::Key_Space);
        QVERIFY(view.picker->model().choosingMonth());
        // Previous and next take the first two Tabs, so the third lands on January, the first
        // month cell; month cells are named by the first day of their month.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("calendar.month.2025-01-01"));
    }

    // While months are chosen, the title shows only the year and the step buttons go by years.
    // Choosing July hides the chooser, puts the cursor on 1 July and hands the focus to the grid.
    void choosingAMonthGivesTheGridTheFocus()
    {
        PickerWindow view(at(2025, 3, 20));
        auto *title = view.child<ThemedButton>(QStringLiteral("calendar.chooseMonth"));
        QTest::mouseClick(title, Qt::LeftButton);
        QVERIFY(view.picker->model().choosingMonth());
        QVERIFY(!view.grid->isVisible());
        QCOMPARE(title->text(), QStringLiteral("2025"));
        QCOMPARE(view.child<ThemedButton>(QStringLiteral("calendar.previous"))->toolTip(),
                 QStringLiteral("Previous Year"));
        auto *march = view.child<CalendarMonthCell>(QStringLiteral("calendar.month.2025-03-01"));
        QVERIFY(march && march->isSelectedMonth());

        auto *july = view.child<CalendarMonthCell>(QStringLiteral("calendar.month.2025-07-01"));
        QVERIFY(july);
        july->setFocus(Qt::TabFocusReason);
        QTest::keyClick(july, Qt::Key_Return);
        QTRY_VERIFY(view.grid->hasFocus());
        QCOMPARE(view.picker->model().cursor(), at(2025, 7, 1));
        // Shows that the grid really takes keys again, not merely that it reports the focus.
        QTest::keyClick(view.grid, Qt::Key_Right);
        QCOMPARE(view.picker->model().cursor(), at(2025, 7, 2));
        QCOMPARE(title->text(), QStringLiteral("July 2025"));
    }

    // Setting the selection from outside leaves the month chooser and shows the new month, but
    // sends no daySelected. An owner that answers the signal by setting the selection therefore
    // gets no second signal.
    void selectionFromOutside()
    {
        PickerWindow view(at(2025, 3, 20));
        QSignalSpy selected(view.picker, &ThemedCalendarPicker::daySelected);
        QTest::mouseClick(view.child<ThemedButton>(QStringLiteral("calendar.chooseMonth")), Qt::LeftButton);
        view.picker->setSelection(at(2025, 11, 4, 9));
        QVERIFY(!view.picker->model().choosingMonth());
        QTRY_VERIFY(view.day(2025, 11, 4));
        QVERIFY(view.day(2025, 11, 4)->marks().selected);
        QCOMPARE(selected.count(), 0);
    }

    // A step button puts the cursor on the 1st of the new month, here 1 February rather than the
    // 20th. Page Down differs: it keeps the day, as the move from 12 March to 12 April below
    // shows. Neither the step nor the new month touches the selection.
    void stepButtons()
    {
        PickerWindow view(at(2025, 3, 20));
        auto *previous = view.child<ThemedButton>(QStringLiteral("calendar.previous"));
        auto *next = view.child<ThemedButton>(QStringLiteral("calendar.next"));
        QCOMPARE(previous->toolTip(), QStringLiteral("Previous Month"));
        QCOMPARE(next->accessibleName(), QStringLiteral("Next Month"));
        QCOMPARE(previous->size(), QSize(32, 32));
        QTest::mouseClick(previous, Qt::LeftButton);
        QCOMPARE(view.picker->model().cursor(), at(2025, 2, 1));
        QTRY_VERIFY(view.day(2025, 2, 1));
        QCOMPARE(view.picker->selection(), at(2025, 3, 20));
    }

    // Today is told by value and description; being selected is told by the state and the
    // description, with the value left empty. An ordinary day such as the 21st has no description
    // at all.
    void accessibility()
    {
        PickerWindow view(at(2025, 3, 20));
        QAccessibleInterface *today = QAccessible::queryAccessibleInterface(view.day(2025, 3, 12));
        QVERIFY(today);
        QCOMPARE(today->role(), QAccessible::Button);
        QCOMPARE(today->text(QAccessible::Name), QStringLiteral("Wednesday, March 12, 2025"));
        QCOMPARE(today->text(QAccessible::Value), QStringLiteral("Today"));
        QCOMPARE(today->text(QAccessible::Description), QStringLiteral("Today"));
        QVERIFY(!today->state().selected);
        QAccessibleInterface *selected = QAccessible::queryAccessibleInterface(view.day(2025, 3, 20));
        QVERIFY(selected->state().selected);
        QCOMPARE(selected->text(QAccessible::Value), QString());
        QCOMPARE(selected->text(QAccessible::Description), QStringLiteral("Selected"));
        QCOMPARE(QAccessible::queryAccessibleInterface(view.day(2025, 3, 21))->text(QAccessible::Description),
                 QString());

        QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(view.grid);
        QCOMPARE(grid->text(QAccessible::Name), QStringLiteral("Days"));
        QCOMPARE(grid->text(QAccessible::Value), QStringLiteral("Thursday, March 20, 2025"));
        // Only the days are children; the empty cells before the 1st are not.
        QCOMPARE(grid->childCount(), 31);

        // One row up is a week back, from the 20th to the 13th. The interface fetched earlier must
        // report the new cursor day.
        QTest::keyClick(view.grid, Qt::Key_Up);
        QCOMPARE(grid->text(QAccessible::Value), QStringLiteral("Thursday, March 13, 2025"));

        // Weekdays are shown short and spoken in full, from the locale's first day.
        const QList<QLabel *> weekdays = view.picker->findChild<CalendarWeekdayRow *>()->labels();
        QCOMPARE(weekdays.first()->text(), QStringLiteral("Sun"));
        QCOMPARE(QAccessible::queryAccessibleInterface(weekdays.first())->text(QAccessible::Name),
                 QStringLiteral("Sunday"));
        QCOMPARE(QAccessible::queryAccessibleInterface(weekdays.last())->text(QAccessible::Name),
                 QStringLiteral("Saturday"));

        QTest::mouseClick(view.child<ThemedButton>(QStringLiteral("calendar.chooseMonth")), Qt::LeftButton);
        QAccessibleInterface *march = QAccessible::queryAccessibleInterface(
            view.child<CalendarMonthCell>(QStringLiteral("calendar.month.2025-03-01")));
        QCOMPARE(march->text(QAccessible::Name), QStringLiteral("March 2025"));
        QVERIFY(march->state().selected);
        QVERIFY(!QAccessible::queryAccessibleInterface(
                     view.child<CalendarMonthCell>(QStringLiteral("calendar.month.2025-04-01")))
                     ->state()
                     .selected);
    }

    // The grid holds the keyboard focus, but a screen reader follows the cursor's cell: it is the
    // focused child, named by its full date. Twice in a row, and into the next month, where the
    // cells are new.
    void theCursorCellStandsForTheFocus()
    {
        PickerWindow view(at(2025, 3, 20));
        // Each move starts where the last one ended: 20 March, 13 March, 12 March, 12 April.
        const QList<std::pair<Qt::Key, QString>> moves{
            {Qt::Key_Up, QStringLiteral("Thursday, March 13, 2025")},
            {Qt::Key_Left, QStringLiteral("Wednesday, March 12, 2025")},
            {Qt::Key_PageDown, QStringLiteral("Saturday, April 12, 2025")},
        };
        QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(view.grid);
        for (const auto &[key, spoken] : moves) {
            QTest::keyClick(view.grid, key);
            // Asked for again after each key, since the cell of the last pass may be gone once the
            // month changes; the grid's own interface stays valid because the grid itself is kept.
            QAccessibleInterface *cell = grid->focusChild();
            QVERIFY(cell);
            QCOMPARE(cell->text(QAccessible::Name), spoken);
            QCOMPARE(static_cast<CalendarDayCell *>(cell->object())->day(), view.picker->model().cursor());
            QVERIFY(cell->state().focused);
            QVERIFY(cell->state().focusable);
            // Counts over all cells of the month, so a cell that kept its focused state after the
            // cursor left it would be caught.
            int focused = 0;
            for (CalendarDayCell *other : view.grid->cells())
                focused += QAccessible::queryAccessibleInterface(other)->state().focused ? 1 : 0;
            QCOMPARE(focused, 1);
            QVERIFY2(AccessibilityAudit::findings(&view.window).isEmpty(),
                     qPrintable(AccessibilityAudit::findings(&view.window).join(QLatin1Char('\n'))));
        }
        // Back on today, which is said after the date.
        QTest::keyClick(view.grid, Qt::Key_PageUp);
        QCOMPARE(grid->focusChild()->text(QAccessible::Description), QStringLiteral("Today"));
        QVERIFY(AccessibilityAudit::findings(&view.window).isEmpty());

        // No cell is focused once the grid lets the focus go.
        view.child(QStringLiteral("calendar.today"))->setFocus(Qt::TabFocusReason);
        QVERIFY(!QAccessible::queryAccessibleInterface(view.day(2025, 3, 12))->state().focused);
    }

    // The locale changes on the window of an open picker, and title, column order and weekday
    // names must all follow without a new picker being built.
    void followsTheLocale()
    {
        PickerWindow view(at(2025, 3, 20));
        // The position is copied, not the cell pointer, since the locale change may replace the
        // cells.
        const QPoint sundayBefore = view.day(2025, 3, 16)->pos();
        view.window.setLocale(QLocale(QLocale::German, QLocale::Germany));
        auto *title = view.child<ThemedButton>(QStringLiteral("calendar.chooseMonth"));
        QCOMPARE(title->text(), QStringLiteral("März 2025"));
        // Monday first: Sunday moves from the first column to the last, in the same month.
        QVERIFY(view.day(2025, 3, 16)->pos().x() > sundayBefore.x());
        QCOMPARE(view.picker->findChild<CalendarWeekdayRow *>()->labels().first()->accessibleName(),
                 QStringLiteral("Montag"));
        QTest::mouseClick(title, Qt::LeftButton);
        QCOMPARE(QAccessible::queryAccessibleInterface(
                     view.child<CalendarMonthCell>(QStringLiteral("calendar.month.2025-03-01")))
                     ->text(QAccessible::Name),
                 QStringLiteral("März 2025"));
    }

    // Builds its own window because PickerWindow holds an ordinary one. Here done is connected to
    // close, so Return, which selects the 21st, must leave the popup open, and Escape must shut
    // it.
    void worksInAPopup()
    {
        ThemeScene scene;
        QWidget popup(nullptr, Qt::Popup);
        popup.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        auto *layout = new QVBoxLayout(&popup);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *picker = new ThemedCalendarPicker(at(2025, 3, 20), &popup);
        layout->addWidget(picker);
        applyThemeRoot(&popup, Theme::defaultTheme());
        QObject::connect(picker, &ThemedCalendarPicker::done, &popup, &QWidget::close);
        popup.show();
        QVERIFY(QTest::qWaitForWindowExposed(&popup));
        auto *grid = picker->findChild<CalendarDayGrid *>(QStringLiteral("calendar.grid"));
        QTRY_VERIFY(grid->hasFocus());
        QTest::keyClick(grid, Qt::Key_Right);
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(picker->selection(), at(2025, 3, 21));
        QVERIFY(popup.isVisible());
        // Moves the cursor to the 28th without selecting it, so that on reopening a cursor on the
        // 21st proves it was reset.
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Escape);
        QVERIFY(!popup.isVisible());

        // Opened again: the grid has the focus and the cursor is back on the selection.
        popup.show();
        QVERIFY(QTest::qWaitForWindowExposed(&popup));
        QTRY_VERIFY(grid->hasFocus());
        QCOMPARE(picker->model().cursor(), at(2025, 3, 21));
        // From the reset cursor, Down gives the 28th; had the old cursor been kept, it would give
        // 4 April.
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(picker->model().cursor(), at(2025, 3, 28));
    }

    // A new theme put on an open window must resize the picker. Seven columns of 50 pixels take
    // 350 of the 406, and the rest lies outside the cells. The width is polled because the new
    // layout may take a pass of the event loop.
    void followsTheTheme()
    {
        PickerWindow view(at(2025, 3, 20));
        Theme larger = Theme::defaultTheme();
        larger.fontChoice = ThemeFont::system;
        larger.fontScale = 1.25;
        applyThemeRoot(&view.window, larger);
        QTRY_COMPARE(view.picker->width(), 406);
        QCOMPARE(view.day(2025, 3, 20)->size(), QSize(50, 50));
    }
};

TICKWELL_TEST(ThemedCalendarPickerTest)
#include "ThemedCalendarPickerTest.moc"
