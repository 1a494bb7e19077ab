/*
 * Drives CalendarPickerModel as a picker would, through keys, header steps, the month chooser and
 * outside changes to the selection, and checks its state and signals. The model keeps a selection,
 * which may carry a time of day, apart from a cursor that sits on the start of a day once the
 * picker has appeared. Moving the cursor changes the month shown but not the selection; choosing a
 * day changes both and sends daySelected. Keys work only with a focused grid, a valid date and a
 * closed chooser. Time zone and clock are fixed, so expected days do not depend on the machine.
 */
#include "FixedClock.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "theme/CalendarPickerModel.h"
#include "time/LocalCalendar.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Builds the instant from local wall time, so a test that changes the zone must do so before
// calling this. Without a time it gives midnight, the form the model uses for its cursor.
QDateTime at(int year, int month, int day, int hour = 0, int minute = 0)
{
    return LocalCalendar::dateAt(QDate(year, month, day), QTime(hour, minute));
}

QDate localDay(const QDateTime &instant)
{
    return LocalCalendar::localDate(instant);
}

// A picker shown and focused, with today fixed at 12 March 2025 (the test runs in Berlin).
struct PickerScene {
    // Appearing moves the cursor to the start of the selected day, and focus makes the model
    // accept keys. Tests that need an unfocused grid switch it off again.
    explicit PickerScene(const QDateTime &selection,
                         const QLocale &locale = QLocale(QLocale::English, QLocale::UnitedStates))
        : model(selection, locale)
    {
        model.appear();
        model.setGridFocused(true);
    }

    // Reduced to the 1st because the displayed date can be any day of its month, for example 20
    // February after that day is selected.
    QDate displayedMonth() const
    {
        const QDate day = localDay(model.displayedDate());
        return QDate(day.year(), day.month(), 1);
    }

    // Declared before the model, so the clock is built first and destroyed last. 13:30 UTC is
    // 14:30 in Berlin, well away from a change of date.
    FixedClock clock{QDateTime(QDate(2025, 3, 12), QTime(13, 30), Qt::UTC)};
    CalendarPickerModel model;
};

} // namespace

// The guard is a member and so is in place before any test builds an instant. A test for another
// zone puts its own guard on top.
class CalendarPickerModelTest : public QObject
{
    Q_OBJECT

    TimeZoneGuard berlin{"Europe/Berlin"};

private slots:
    void keys_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QDate>("cursor");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<QDate>("expected");

        // The same rows run for a week starting on Sunday and one starting on Monday. The expected
        // days are equal because keys move by days, weeks and months, whatever column a day falls
        // in.
        for (const char *locale : {"en_US", "de_DE"}) {
            // Writes the locale column and returns the row, so each line below streams just the
            // remaining four values. Row names come out as "en_US right".
            auto row = [locale](const char *name) -> QTestData & {
                return QTest::addRow("%s %s", locale, name) << QString::fromLatin1(locale);
            };
            row("right") << QDate(2025, 3, 12) << int(Qt::Key_Right) << false << QDate(2025, 3, 13);
            row("left") << QDate(2025, 3, 12) << int(Qt::Key_Left) << false << QDate(2025, 3, 11);
            row("down") << QDate(2025, 3, 12) << int(Qt::Key_Down) << false << QDate(2025, 3, 19);
            row("up") << QDate(2025, 3, 12) << int(Qt::Key_Up) << false << QDate(2025, 3, 5);
            // A mirrored grid swaps left and right, while up and down keep their direction.
            row("right, right to left") << QDate(2025, 3, 12) << int(Qt::Key_Right) << true << QDate(2025, 3, 11);
            row("left, right to left") << QDate(2025, 3, 12) << int(Qt::Key_Left) << true << QDate(2025, 3, 13);
            row("down, right to left") << QDate(2025, 3, 12) << int(Qt::Key_Down) << true << QDate(2025, 3, 19);
            row("up, right to left") << QDate(2025, 3, 12) << int(Qt::Key_Up) << true << QDate(2025, 3, 5);
            row("home") << QDate(2025, 3, 12) << int(Qt::Key_Home) << false << QDate(2025, 3, 1);
            row("end") << QDate(2025, 3, 12) << int(Qt::Key_End) << false << QDate(2025, 3, 31);
            // A day the target month lacks becomes that month's last day: 31 January goes to 28
            // February, or to the 29th in a leap year, and does not run on into March.
            row("page down from 31 January")
                << QDate(2025, 1, 31) << int(Qt::Key_PageDown) << false << QDate(2025, 2, 28);
            row("page down from 31 January, leap year")
                << QDate(2024, 1, 31) << int(Qt::Key_PageDown) << false << QDate(2024, 2, 29);
            row("page up from 31 March") << QDate(2025, 3, 31) << int(Qt::Key_PageUp) << false << QDate(2025, 2, 28);
            row("page down from 15 May") << QDate(2025, 5, 15) << int(Qt::Key_PageDown) << false << QDate(2025, 6, 15);
            row("right over the month's end") << QDate(2025, 3, 31) << int(Qt::Key_Right) << false << QDate(2025, 4, 1);
            // Seven days back from 3 March is 24 February, as February 2025 has 28 days.
            row("up over the month's start") << QDate(2025, 3, 3) << int(Qt::Key_Up) << false << QDate(2025, 2, 24);
            row("down over the year's end") << QDate(2025, 12, 29) << int(Qt::Key_Down) << false << QDate(2026, 1, 5);
        }
    }

    void keys()
    {
        QFETCH(QString, locale);
        QFETCH(QDate, cursor);
        QFETCH(int, key);
        QFETCH(bool, rightToLeft);
        QFETCH(QDate, expected);
        // The selection carries 15:30, so the checks below can tell the cursor, which must be at
        // midnight, from the selection, which must keep its time.
        PickerScene scene(at(cursor.year(), cursor.month(), cursor.day(), 15, 30), QLocale(locale));
        QSignalSpy selected(&scene.model, &CalendarPickerModel::daySelected);

        QCOMPARE(scene.model.handleKey(key, rightToLeft), CalendarPickerModel::KeyResult::handled);
        QCOMPARE(scene.model.cursor(), at(expected.year(), expected.month(), expected.day()));
        // The grid follows the cursor into another month.
        QCOMPARE(scene.displayedMonth(), QDate(expected.year(), expected.month(), 1));
        QVERIFY(scene.model.keyboardNavigation());
        QCOMPARE(scene.model.selection(), at(cursor.year(), cursor.month(), cursor.day(), 15, 30));
        // Moving is not choosing: the caller hears nothing until a day is selected.
        QCOMPARE(selected.count(), 0);
    }

    void returnAndSpaceSelectTheCursor_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("return") << int(Qt::Key_Return);
        QTest::newRow("keypad enter") << int(Qt::Key_Enter);
        QTest::newRow("space") << int(Qt::Key_Space);
    }

    void returnAndSpaceSelectTheCursor()
    {
        QFETCH(int, key);
        PickerScene scene(at(2025, 3, 12, 15, 30));
        QSignalSpy selected(&scene.model, &CalendarPickerModel::daySelected);
        QSignalSpy done(&scene.model, &CalendarPickerModel::done);
        // Moves to the 13th first, so the key under test must select the cursor and cannot pass by
        // selecting the old day again.
        QCOMPARE(scene.model.handleKey(Qt::Key_Right, false), CalendarPickerModel::KeyResult::handled);

        QCOMPARE(scene.model.handleKey(key, false), CalendarPickerModel::KeyResult::handled);
        QCOMPARE(scene.model.selection(), at(2025, 3, 13));
        QCOMPARE(selected.count(), 1);
        // The signal carries the start of the day; the 15:30 of the earlier selection is gone.
        QCOMPARE(selected.first().first().toDateTime(), at(2025, 3, 13));
        QVERIFY(!scene.model.keyboardNavigation());
        // Choosing a day does not finish the picker; done is sent by finish, as
        // onlyFinishSendsDone checks.
        QCOMPARE(done.count(), 0);
    }

    void keysWithoutFocusAreIgnored()
    {
        PickerScene scene(at(2025, 3, 12, 15, 30));
        scene.model.setGridFocused(false);
        // Created after the focus change, so that it counts signals from the keys alone.
        QSignalSpy changed(&scene.model, &CalendarPickerModel::changed);
        for (const int key : {int(Qt::Key_Right), int(Qt::Key_Home), int(Qt::Key_PageDown), int(Qt::Key_Return)})
            QCOMPARE(scene.model.handleKey(key, false), CalendarPickerModel::KeyResult::ignored);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(scene.model.cursor(), at(2025, 3, 12));
        QCOMPARE(scene.model.selection(), at(2025, 3, 12, 15, 30));
    }

    void otherKeysAreIgnored()
    {
        PickerScene scene(at(2025, 3, 12));
        for (const int key : {int(Qt::Key_Escape), int(Qt::Key_Tab), int(Qt::Key_A)})
            QCOMPARE(scene.model.handleKey(key, false), CalendarPickerModel::KeyResult::ignored);
        // An ignored key must not turn on keyboard navigation, which would put a border around the
        // cursor.
        QVERIFY(!scene.model.keyboardNavigation());
    }

    void keyWithoutTargetChangesNothing()
    {
        // August of this year lies beyond what an instant can name.
        PickerScene scene(at(292278994, 7, 31));
        QSignalSpy changed(&scene.model, &CalendarPickerModel::changed);
        // The key counts as handled because it is a grid key, even though it has no day to go to.
        // Nothing else may change, so no signal is sent and keyboard navigation stays off.
        QCOMPARE(scene.model.handleKey(Qt::Key_PageDown, false), CalendarPickerModel::KeyResult::handled);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(scene.model.cursor(), at(292278994, 7, 31));
        QVERIFY(!scene.model.keyboardNavigation());
    }

    void keysIgnoredWhileChoosingAMonth()
    {
        PickerScene scene(at(2025, 3, 12));
        scene.model.toggleChoosingMonth();
        // The scene has given the grid focus, so it is the open chooser that makes the model
        // refuse the key.
        QCOMPARE(scene.model.handleKey(Qt::Key_Right, false), CalendarPickerModel::KeyResult::ignored);
        QCOMPARE(scene.model.cursor(), at(2025, 3, 12));
    }

    void daylightSavingSteps_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QDate>("expected");
        // In these zones a day is 23 hours long in spring and 25 in autumn, so steps must count
        // calendar days and not multiples of 24 hours. From midnight on 30 March in Berlin, 24
        // hours later is 01:00 on the 31st. From midnight on 10 March in New York, 24 hours
        // earlier is 23:00 on the 8th, which is even the wrong day.
        QTest::newRow("Berlin, day into the change")
            << QByteArray("Europe/Berlin") << QDate(2025, 3, 29) << int(Qt::Key_Right) << QDate(2025, 3, 30);
        QTest::newRow("Berlin, day out of the change")
            << QByteArray("Europe/Berlin") << QDate(2025, 3, 30) << int(Qt::Key_Right) << QDate(2025, 3, 31);
        QTest::newRow("Berlin, week across")
            << QByteArray("Europe/Berlin") << QDate(2025, 3, 27) << int(Qt::Key_Down) << QDate(2025, 4, 3);
        QTest::newRow("Berlin, week back across")
            << QByteArray("Europe/Berlin") << QDate(2025, 4, 3) << int(Qt::Key_Up) << QDate(2025, 3, 27);
        QTest::newRow("Berlin, autumn") << QByteArray("Europe/Berlin") << QDate(2025, 10, 26) << int(Qt::Key_Left)
                                        << QDate(2025, 10, 25);
        QTest::newRow("New York, day into the change")
            << QByteArray("America/New_York") << QDate(2025, 3, 8) << int(Qt::Key_Right) << QDate(2025, 3, 9);
        QTest::newRow("New York, day back over")
            << QByteArray("America/New_York") << QDate(2025, 3, 10) << int(Qt::Key_Left) << QDate(2025, 3, 9);
        QTest::newRow("New York, week across")
            << QByteArray("America/New_York") << QDate(2025, 3, 5) << int(Qt::Key_Down) << QDate(2025, 3, 12);
    }

    void daylightSavingSteps()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDate, from);
        QFETCH(int, key);
        QFETCH(QDate, expected);
        // Replaces the Berlin zone for this row and has to come before the scene and the call to
        // at, which both work in the current zone.
        TimeZoneGuard guard(zone);
        // Starts with no date and gets its day at 09:00 through setSelection, so that path too
        // must leave the cursor at midnight.
        PickerScene scene{QDateTime()};
        scene.model.setSelection(at(from.year(), from.month(), from.day(), 9));
        scene.model.setGridFocused(true);

        QCOMPARE(scene.model.handleKey(key, false), CalendarPickerModel::KeyResult::handled);
        // Compared as wall time: a step of fixed hours would show up as 01:00 or 23:00.
        const QDateTime local = scene.model.cursor().toLocalTime();
        QCOMPARE(local.date(), expected);
        QCOMPARE(local.time(), QTime(0, 0));
    }

    void selectionKeepsItsTimeUntilAChoice()
    {
        const QDateTime selection = at(2025, 3, 7, 15, 30);
        // Built without PickerScene, whose constructor already calls appear, so the cursor can be
        // seen before that call. Until then it still has the selection's time.
        CalendarPickerModel model(selection, QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(model.cursor(), selection);
        model.appear();
        QCOMPARE(model.cursor(), at(2025, 3, 7));
        QCOMPARE(model.selection(), selection);
        model.toggleChoosingMonth();
        // With the chooser open this steps a year, and the step after closing it goes back a
        // month. Neither may touch the selection.
        model.step(1);
        model.toggleChoosingMonth();
        model.step(-1);
        QCOMPARE(model.selection(), selection);

        QSignalSpy selected(&model, &CalendarPickerModel::daySelected);
        // The 18:45 is dropped: a chosen day is stored as its midnight, and the cursor and the
        // month shown follow it.
        model.select(at(2025, 2, 20, 18, 45));
        QCOMPARE(model.selection(), at(2025, 2, 20));
        QCOMPARE(selected.count(), 1);
        QCOMPARE(model.cursor(), at(2025, 2, 20));
        QCOMPARE(LocalCalendar::localDate(model.displayedDate()), QDate(2025, 2, 20));
    }

    void selectEndsKeyboardNavigationAndClosesTheChooser()
    {
        PickerScene scene(at(2025, 3, 12));
        QCOMPARE(scene.model.handleKey(Qt::Key_Down, false), CalendarPickerModel::KeyResult::handled);
        QVERIFY(scene.model.keyboardNavigation());
        // Opened after the key, so both keyboard navigation and the chooser are on when select has
        // to end them.
        scene.model.toggleChoosingMonth();
        scene.model.select(at(2025, 3, 20));
        QVERIFY(!scene.model.keyboardNavigation());
        QVERIFY(!scene.model.choosingMonth());
    }

    void selectionFromOutsideShowsItsMonth()
    {
        PickerScene scene(at(2025, 3, 12));
        QCOMPARE(scene.model.handleKey(Qt::Key_Down, false), CalendarPickerModel::KeyResult::handled);
        scene.model.toggleChoosingMonth();
        QSignalSpy selected(&scene.model, &CalendarPickerModel::daySelected);

        // Unlike select, this keeps the time of the given instant, sends no daySelected and leaves
        // keyboard navigation on. Like select, it moves the cursor and the month shown and closes
        // the chooser.
        scene.model.setSelection(at(2024, 11, 5, 8, 15));
        QCOMPARE(scene.displayedMonth(), QDate(2024, 11, 1));
        QCOMPARE(scene.model.cursor(), at(2024, 11, 5));
        QVERIFY(!scene.model.choosingMonth());
        QCOMPARE(scene.model.selection(), at(2024, 11, 5, 8, 15));
        // Nothing goes back to the caller, and keyboard navigation stays as it was.
        QCOMPARE(selected.count(), 0);
        QVERIFY(scene.model.keyboardNavigation());
    }

    void onlyFinishSendsDone()
    {
        PickerScene scene(at(2025, 3, 12));
        QSignalSpy done(&scene.model, &CalendarPickerModel::done);
        scene.model.select(at(2025, 3, 14));
        scene.model.selectToday();
        QCOMPARE(scene.model.handleKey(Qt::Key_Return, false), CalendarPickerModel::KeyResult::handled);
        // Picking a month counts as navigation, so it must not send done either.
        scene.model.chooseMonth(*scene.model.month());
        QCOMPARE(done.count(), 0);
        scene.model.finish();
        QCOMPARE(done.count(), 1);
    }

    void today_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("12 March 2025") << QDateTime(QDate(2025, 3, 12), QTime(13, 30), Qt::UTC) << QDate(2025, 3, 12);
        // 22:30 UTC is 23:30 in Berlin, still the 29th.
        QTest::newRow("29 February 2024")
            << QDateTime(QDate(2024, 2, 29), QTime(22, 30), Qt::UTC) << QDate(2024, 2, 29);
        // 23:30 UTC is already the next day in Berlin.
        QTest::newRow("local day after UTC's")
            << QDateTime(QDate(2024, 12, 31), QTime(23, 30), Qt::UTC) << QDate(2025, 1, 1);
    }

    void today()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDate, expected);
        // Starts in another month and year, so going to today has to move the selection, the
        // cursor and the month shown. The key and the open chooser below give selectToday two more
        // states to reset.
        PickerScene scene(at(2023, 6, 10, 9));
        scene.clock.set(now);
        QCOMPARE(scene.model.handleKey(Qt::Key_Right, false), CalendarPickerModel::KeyResult::handled);
        scene.model.toggleChoosingMonth();
        QSignalSpy selected(&scene.model, &CalendarPickerModel::daySelected);

        scene.model.selectToday();
        const QDateTime start = at(expected.year(), expected.month(), expected.day());
        QCOMPARE(scene.model.selection(), start);
        QCOMPARE(selected.count(), 1);
        QCOMPARE(scene.model.cursor(), start);
        QCOMPARE(scene.displayedMonth(), QDate(expected.year(), expected.month(), 1));
        QVERIFY(!scene.model.keyboardNavigation());
        QVERIFY(!scene.model.choosingMonth());
        QVERIFY(scene.model.dayMarks(start).today);

        // Today again, on today: keyboard navigation still ends.
        QCOMPARE(scene.model.handleKey(Qt::Key_Left, false), CalendarPickerModel::KeyResult::handled);
        scene.model.selectToday();
        QVERIFY(!scene.model.keyboardNavigation());
        // Today was already selected, yet the signal is sent again, so a caller can react to each
        // request.
        QCOMPARE(selected.count(), 2);
    }

    void headerSteps()
    {
        PickerScene scene(at(2025, 3, 12, 15, 30));
        QCOMPARE(scene.model.handleKey(Qt::Key_Down, false), CalendarPickerModel::KeyResult::handled);

        // The key above left the cursor on 19 March. The step does not carry that day along:
        // February does not hold the selection, so the cursor goes to the 1st.
        scene.model.step(-1);
        QCOMPARE(scene.displayedMonth(), QDate(2025, 2, 1));
        QCOMPARE(scene.model.cursor(), at(2025, 2, 1));
        // A month step keeps the cursor border on.
        QVERIFY(scene.model.keyboardNavigation());
        scene.model.step(1);
        scene.model.step(1);
        QCOMPARE(scene.model.cursor(), at(2025, 4, 1));
        QCOMPARE(scene.model.stepText(1), QStringLiteral("Next Month"));

        scene.model.toggleChoosingMonth();
        // While a month is being chosen the header steps by years, and its texts change with it:
        // the title shows the year alone and the symbol points up.
        QCOMPARE(scene.model.stepText(-1), QStringLiteral("Previous Year"));
        QCOMPARE(scene.model.titleSymbol(), QStringLiteral("chevron.up"));
        QCOMPARE(scene.model.title(), QStringLiteral("2025"));
        // One year on from 1 April 2025, with the chooser still open.
        scene.model.step(1);
        QVERIFY(scene.model.choosingMonth());
        QCOMPARE(scene.model.cursor(), at(2026, 4, 1));
        QCOMPARE(scene.model.title(), QStringLiteral("2026"));
        // Closing the chooser shows the same month of the new year.
        scene.model.toggleChoosingMonth();
        QCOMPARE(scene.displayedMonth(), QDate(2026, 4, 1));
        QCOMPARE(scene.model.title(), QStringLiteral("April 2026"));
        QCOMPARE(scene.model.titleSymbol(), QStringLiteral("chevron.down"));
        QCOMPARE(scene.model.selection(), at(2025, 3, 12, 15, 30));
    }

    void yearStepFromTheLeapDay()
    {
        PickerScene scene(at(2024, 2, 29, 10));
        scene.model.toggleChoosingMonth();
        // 2025 and 2023 have no 29 February, so the target becomes the 28th, at midnight. Both
        // results are counted from 2024, because asking for a target does not move the model.
        QCOMPARE(scene.model.stepTarget(1), at(2025, 2, 28));
        QCOMPARE(scene.model.stepTarget(-1), at(2023, 2, 28));
    }

    void chooseMonth_data()
    {
        QTest::addColumn<int>("monthIndex");
        QTest::addColumn<QDate>("cursor");
        // Indices count from 0, so 2 is March. The cursor returns to the selected day when the
        // chosen month holds it, and otherwise goes to the 1st.
        QTest::newRow("the selection's month") << 2 << QDate(2025, 3, 12);
        QTest::newRow("another month") << 6 << QDate(2025, 7, 1);
        QTest::newRow("January") << 0 << QDate(2025, 1, 1);
    }

    void chooseMonth()
    {
        QFETCH(int, monthIndex);
        QFETCH(QDate, cursor);
        PickerScene scene(at(2025, 3, 12, 15, 30));
        scene.model.toggleChoosingMonth();
        QSignalSpy focus(&scene.model, &CalendarPickerModel::gridFocusRequested);
        const QList<CalendarPickerMonth> months = scene.model.monthsInYear();
        QCOMPARE(months.size(), 12);

        scene.model.chooseMonth(months[monthIndex]);
        QVERIFY(!scene.model.choosingMonth());
        QCOMPARE(scene.displayedMonth(), QDate(2025, monthIndex + 1, 1));
        QCOMPARE(scene.model.cursor(), at(cursor.year(), cursor.month(), cursor.day()));
        QCOMPARE(scene.model.selection(), at(2025, 3, 12, 15, 30));
        // Keys need a focused grid, so the model asks for focus once the chooser has closed.
        QCOMPARE(focus.count(), 1);
    }

    void selectedMonthShowsOnlyInTheSelectionsYear()
    {
        PickerScene scene(at(2025, 3, 12, 15, 30));
        scene.model.toggleChoosingMonth();
        // Lists the months marked as selected as numbers from 1 to 12, so March, at index 2, is
        // reported as 3.
        auto selectedMonths = [&scene] {
            QList<int> found;
            const QList<CalendarPickerMonth> months = scene.model.monthsInYear();
            for (qsizetype i = 0; i < months.size(); ++i) {
                if (scene.model.isSelectedMonth(months[i]))
                    found.append(int(i + 1));
            }
            return found;
        };
        QCOMPARE(selectedMonths(), QList<int>{3});
        // 2026 has a March too, but the selection lies in 2025, so the year must take part in the
        // comparison.
        scene.model.step(1);
        QVERIFY(scene.model.choosingMonth());
        QCOMPARE(selectedMonths(), QList<int>{});
        scene.model.step(-1);
        QCOMPARE(selectedMonths(), QList<int>{3});
    }

    void dayMarks()
    {
        PickerScene scene(at(2025, 3, 20, 15, 30));
        // Focus is taken away first, so that the today and selected marks can be checked without
        // the cursor's own marks.
        scene.model.setGridFocused(false);
        const QDateTime today = at(2025, 3, 12);
        const QDateTime selected = at(2025, 3, 20);
        QCOMPARE(scene.model.dayMarks(today), (CalendarDayMarks{false, true, false, false}));
        QCOMPARE(scene.model.dayMarks(selected), (CalendarDayMarks{true, false, false, false}));

        // Focus alone rings the cursor; the keyboard adds its border.
        scene.model.setGridFocused(true);
        QCOMPARE(scene.model.dayMarks(selected), (CalendarDayMarks{true, false, false, true}));
        QCOMPARE(scene.model.handleKey(Qt::Key_Left, false), CalendarPickerModel::KeyResult::handled);
        // The cursor has moved from the 20th to the 19th and takes the ring along, so the selected
        // day keeps just its own mark in the next check.
        QCOMPARE(scene.model.dayMarks(at(2025, 3, 19)), (CalendarDayMarks{false, false, true, true}));
        QCOMPARE(scene.model.dayMarks(selected), (CalendarDayMarks{true, false, false, false}));
        scene.model.setGridFocused(false);
        // Without focus both cursor marks disappear, although the cursor is still on the 19th.
        QCOMPARE(scene.model.dayMarks(at(2025, 3, 19)), (CalendarDayMarks{false, false, false, false}));

        scene.model.select(today);
        QCOMPARE(scene.model.dayMarks(today), (CalendarDayMarks{true, true, false, false}));
    }

    void cursorMovesAreAnnounced()
    {
        PickerScene scene(at(2025, 3, 12));
        QSignalSpy cursor(&scene.model, &CalendarPickerModel::cursorChanged);
        QCOMPARE(scene.model.spokenCursor(), QStringLiteral("Wednesday, March 12, 2025"));
        QCOMPARE(scene.model.handleKey(Qt::Key_Right, false), CalendarPickerModel::KeyResult::handled);
        QCOMPARE(cursor.count(), 1);
        QCOMPARE(scene.model.spokenCursor(), QStringLiteral("Thursday, March 13, 2025"));
        // Losing focus leaves the cursor where it is, so it must not be announced a second time.
        scene.model.setGridFocused(false);
        QCOMPARE(cursor.count(), 1);
    }

    void localeChangeRebuildsTheMonth()
    {
        PickerScene scene(at(2015, 2, 10));
        QCOMPARE(scene.model.month()->cells.size(), 28); // Sunday-first: February 2015 fills four rows
        scene.model.toggleChoosingMonth();
        scene.model.setLocale(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(scene.model.calendar().firstWeekday(), LocalCalendar::monday);
        // 1 February 2015 is a Sunday, the last column of a week starting on Monday. Six blank
        // cells and 28 days make 34, which is filled up to five full rows, 35 cells.
        QCOMPARE(scene.model.month()->cells.size(), 35);
        // A new locale closes the chooser, so the title below shows the month and year in German
        // and not the year alone.
        QVERIFY(!scene.model.choosingMonth());
        QCOMPARE(scene.model.title(), QStringLiteral("Februar 2015"));
    }

    void invalidSelectionShowsNothing()
    {
        // An invalid date leaves the model with no month, so there is no step target, no list of
        // months and no key handling, even with the grid focused.
        PickerScene scene{QDateTime()};
        QVERIFY(!scene.model.month());
        QVERIFY(!scene.model.stepTarget(1));
        QCOMPARE(scene.model.handleKey(Qt::Key_Right, false), CalendarPickerModel::KeyResult::ignored);
        QVERIFY(scene.model.monthsInYear().isEmpty());
        // A valid selection is enough to bring the month back; the model need not be built again.
        scene.model.setSelection(at(2025, 3, 12));
        QVERIFY(scene.model.month());
    }
};

// The moc file is included after the class because a Q_OBJECT class defined in a source file needs
// its generated code in the same file.
TICKWELL_TEST(CalendarPickerModelTest)
#include "CalendarPickerModelTest.moc"
