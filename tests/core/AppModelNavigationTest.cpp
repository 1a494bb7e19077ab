/*
 * Checks how the app model moves its selected day and displayed month, and how hidden weekdays
 * affect both. Each test puts a time zone in force, fixes the clock, then builds a fixture whose
 * model and preferences it drives, comparing the result with expected local midnights. That order
 * matters: local times are worked out in the zone in force, and the model starts on the clock's
 * day. The two table-driven tests take their rows from the slot of the same name ending in _data,
 * which Qt Test runs first.
 */
#include "AppModelFixture.h"
#include "FixedClock.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "time/LocalCalendar.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Reads the wall-clock time in the zone in force at the call, so a test must set its zone before
// using it. With Berlin in March before the clock change, noon on the 10th becomes 11:00 UTC.
QDateTime local(int year, int month, int day, int hour = 12)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0), Qt::LocalTime).toUTC();
}

QDateTime startOf(int year, int month, int day)
{
    return LocalCalendar::startOfDay(QDate(year, month, day));
}

// Turns the selected instant back into a calendar day, so a wrong day and a wrong time of day show
// up as separate failures.
QDate selectedLocalDate(const AppModel &model)
{
    return LocalCalendar::localDate(model.selectedDate());
}

} // namespace

// Moving the selected day and displayed month, and hiding weekdays.
class AppModelNavigationTest : public QObject
{
    Q_OBJECT

private slots:
    // The fixture starts with Saturday and Sunday hidden, so the week of Tuesday 10 March gives
    // five days, Monday the 9th to Friday the 13th. With nothing hidden the result must equal the
    // whole week.
    void visibleDaysLeaveOutHiddenWeekdays()
    {
        TimeZoneGuard zone("Europe/Berlin");
        FixedClock clock(local(2026, 3, 10));
        AppModelFixture f;
        const Week week(local(2026, 3, 10));
        const auto visible = f.model.visibleDays(week);
        QCOMPARE(visible.size(), 5);
        QCOMPARE(visible.first(), startOf(2026, 3, 9));
        QCOMPARE(visible.last(), startOf(2026, 3, 13));
        f.prefs.setHiddenWeekdays({});
        QCOMPARE(f.model.visibleDays(week), week.days());
    }

    // A hidden weekday holding entries is a column of the week view, so stepping stops there too.
    void steppingSkipsHiddenWeekdays_data()
    {
        // Rows hold plain dates rather than instants, because they are built before the test body
        // sets its zone. Column names and types must match the QFETCH lines in the test.
        QTest::addColumn<QList<int>>("hidden");
        QTest::addColumn<QList<QDate>>("worked");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<int>("step");
        QTest::addColumn<QDate>("to");
        // Weekdays are numbered from Sunday as 1 to Saturday as 7, which is why hiding 1, 2, 3, 5,
        // 6 and 7 below leaves Wednesday, number 4.
        const QList<int> weekend{LocalCalendar::sunday, 7};
        const QList<QDate> none;
        QTest::newRow("Friday to Monday") << weekend << none << QDate(2026, 3, 13) << 1 << QDate(2026, 3, 16);
        QTest::newRow("Monday back to Friday") << weekend << none << QDate(2026, 3, 16) << -1 << QDate(2026, 3, 13);
        QTest::newRow("plain step") << weekend << none << QDate(2026, 3, 10) << 1 << QDate(2026, 3, 11);
        QTest::newRow("only Wednesday visible steps a week")
            << QList<int>{1, 2, 3, 5, 6, 7} << none << QDate(2026, 3, 11) << 1 << QDate(2026, 3, 18);
        QTest::newRow("only Wednesday visible, backwards")
            << QList<int>{1, 2, 3, 5, 6, 7} << none << QDate(2026, 3, 11) << -1 << QDate(2026, 3, 4);
        // Berlin clocks go forward on Sunday 29 March, so the two midnights are 71 hours apart,
        // not 72.
        QTest::newRow("across the clock change") << weekend << none << QDate(2026, 3, 27) << 1 << QDate(2026, 3, 30);
        QTest::newRow("back from Monday to a Sunday with time")
            << weekend << QList<QDate>{QDate(2026, 3, 15)} << QDate(2026, 3, 16) << -1 << QDate(2026, 3, 15);
        QTest::newRow("back into the week before, to its Sunday with time")
            << weekend << QList<QDate>{QDate(2026, 3, 8)} << QDate(2026, 3, 9) << -1 << QDate(2026, 3, 8);
        QTest::newRow("Friday on to a Saturday with time")
            << weekend << QList<QDate>{QDate(2026, 3, 14)} << QDate(2026, 3, 13) << 1 << QDate(2026, 3, 14);
        // Saturday is reachable because it holds an entry, while Sunday is hidden and empty, so
        // one step goes from the 14th to the 16th.
        QTest::newRow("from that Saturday past the empty Sunday")
            << weekend << QList<QDate>{QDate(2026, 3, 14)} << QDate(2026, 3, 14) << 1 << QDate(2026, 3, 16);
        QTest::newRow("time on a visible day changes nothing")
            << weekend << QList<QDate>{QDate(2026, 3, 13)} << QDate(2026, 3, 16) << -1 << QDate(2026, 3, 13);
    }

    void steppingSkipsHiddenWeekdays()
    {
        QFETCH(QList<int>, hidden);
        QFETCH(QList<QDate>, worked);
        QFETCH(QDate, from);
        QFETCH(int, step);
        QFETCH(QDate, to);
        TimeZoneGuard zone("Europe/Berlin");
        FixedClock clock(local(2026, 3, 10));
        AppModelFixture f;
        // Each worked day gets an entry of 3600 seconds starting at 10:00 local time, well away
        // from midnight, so it belongs to that day alone.
        for (const QDate &day : worked)
            f.entry(local(day.year(), day.month(), day.day(), 10), 3600);
        f.commit();
        f.prefs.setHiddenWeekdays(QSet<int>(hidden.begin(), hidden.end()));
        // Selecting 15:00 must still give the start of that day, so the later comparisons can rely
        // on exact midnights.
        f.model.selectDay(LocalCalendar::startOfDay(from).addSecs(3600 * 15));
        QCOMPARE(f.model.selectedDate(), LocalCalendar::startOfDay(from));
        f.model.stepSelectedDaySkippingHidden(step);
        QCOMPARE(f.model.selectedDate(), LocalCalendar::startOfDay(to));
        // Twice in a row, as a held key does: back where it started.
        f.model.stepSelectedDaySkippingHidden(-step);
        QCOMPARE(f.model.selectedDate(), LocalCalendar::startOfDay(from));
    }

    // The rows cross 23-hour and 25-hour days. Adding 24 hours to midnight on 29 March in Berlin
    // would give 01:00 on the 30th, and taking 24 hours from midnight on 26 October would give
    // 01:00 on the 25th.
    void shiftingByADayAcrossClockChanges_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<int>("days");
        QTest::addColumn<QDate>("to");
        QTest::newRow("Berlin spring") << QByteArray("Europe/Berlin") << QDate(2026, 3, 28) << 1 << QDate(2026, 3, 29);
        QTest::newRow("Berlin spring, next")
            << QByteArray("Europe/Berlin") << QDate(2026, 3, 29) << 1 << QDate(2026, 3, 30);
        QTest::newRow("Berlin autumn back")
            << QByteArray("Europe/Berlin") << QDate(2026, 10, 26) << -1 << QDate(2026, 10, 25);
        QTest::newRow("New York spring") << QByteArray("America/New_York") << QDate(2026, 3, 7) << 1
                                         << QDate(2026, 3, 8);
        QTest::newRow("week in New York")
            << QByteArray("America/New_York") << QDate(2026, 3, 4) << 7 << QDate(2026, 3, 11);
    }

    void shiftingByADayAcrossClockChanges()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDate, from);
        QFETCH(int, days);
        QFETCH(QDate, to);
        TimeZoneGuard guard(zone);
        FixedClock clock(local(2026, 3, 10));
        AppModelFixture f;
        f.model.selectDay(LocalCalendar::startOfDay(from));
        f.model.shiftSelectedDay(days);
        QCOMPARE(selectedLocalDate(f.model), to);
        // The date alone would not reveal a shift counted in hours: seven times 24 hours from 4
        // March in New York still lands on the 11th, but at 01:00.
        QCOMPARE(f.model.selectedDate().toLocalTime().time(), QTime(0, 0));
    }

    // Sunday 15 March is hidden and empty, so week mode falls back to the Monday that opens its
    // week, the 9th. Selecting a day in February first makes sure the call really moves the
    // selection.
    void todayInWeekModeOnAHiddenSundaySelectsItsMonday()
    {
        TimeZoneGuard zone("Europe/Berlin");
        FixedClock clock(local(2026, 3, 15));
        AppModelFixture f;
        f.prefs.setMainWindowViewMode(MainWindowViewMode::week);
        f.model.selectDay(local(2026, 2, 2));
        f.model.goToToday();
        QCOMPARE(f.model.selectedDate(), startOf(2026, 3, 9));
    }

    // Same clock and hidden Sunday as in the week mode test, but a single day can be shown even
    // when its weekday is hidden, so the 15th itself is selected.
    void todayInDayModeSelectsTheHiddenDayItself()
    {
        TimeZoneGuard zone("Europe/Berlin");
        FixedClock clock(local(2026, 3, 15));
        AppModelFixture f;
        f.prefs.setMainWindowViewMode(MainWindowViewMode::day);
        f.model.selectDay(local(2026, 2, 2));
        f.model.goToToday();
        QCOMPARE(f.model.selectedDate(), startOf(2026, 3, 15));
    }

    void todayInMonthModeMovesOnlyTheMonth()
    {
        TimeZoneGuard zone("Europe/Berlin");
        FixedClock clock(local(2026, 3, 15));
        AppModelFixture f;
        f.prefs.setMainWindowViewMode(MainWindowViewMode::month);
        f.model.selectDay(local(2026, 1, 20));
        // Selecting a January day leaves the displayed month at the clock's March, so two steps
        // back are needed to reach January.
        f.model.showPreviousMonth();
        f.model.showPreviousMonth();
        QCOMPARE(LocalCalendar::localDate(f.model.displayedMonth().start), QDate(2026, 1, 1));
        f.model.goToToday();
        QCOMPARE(LocalCalendar::localDate(f.model.displayedMonth().start), QDate(2026, 3, 1));
        QCOMPARE(f.model.selectedDate(), startOf(2026, 1, 20));

        // With the day panel shown, Today selects the day instead.
        f.model.setIsDayViewPopoverVisible(true);
        f.model.goToToday();
        QCOMPARE(f.model.selectedDate(), startOf(2026, 3, 15));
    }

    // The clock stands at 23:00 on the last day of the year, so the step has to carry into 2027.
    // The selected day stays put, and a shift by zero months must not emit the change signal
    // again.
    void nextMonthFromDecemberIsJanuary()
    {
        TimeZoneGuard zone("Europe/Berlin");
        FixedClock clock(local(2026, 12, 31, 23));
        AppModelFixture f;
        const QDateTime selected = f.model.selectedDate();
        QSignalSpy monthChanged(&f.model, &AppModel::displayedMonthChanged);
        f.model.showNextMonth();
        QCOMPARE(LocalCalendar::localDate(f.model.displayedMonth().start), QDate(2027, 1, 1));
        QCOMPARE(f.model.selectedDate(), selected);
        QCOMPARE(monthChanged.count(), 1);
        f.model.shiftDisplayedMonth(0);
        QCOMPARE(monthChanged.count(), 1);
    }

    void ensureSelectedDayVisibleMovesOnlyOffHiddenDays()
    {
        TimeZoneGuard zone("Europe/Berlin");
        FixedClock clock(local(2026, 3, 10));
        AppModelFixture f;
        f.model.selectDay(local(2026, 3, 11));
        f.model.ensureSelectedDayVisible();
        QCOMPARE(f.model.selectedDate(), startOf(2026, 3, 11));
        // Saturday the 14th is hidden and has no entries, so the selection moves to the Monday of
        // the same week, not to the nearest visible day.
        f.model.selectDay(local(2026, 3, 14));
        f.model.ensureSelectedDayVisible();
        QCOMPARE(f.model.selectedDate(), startOf(2026, 3, 9));
        // A hidden day holding time is a column of the week: it stays selected.
        f.entry(local(2026, 3, 15, 10), 3600);
        f.commit();
        f.model.selectDay(local(2026, 3, 15));
        f.model.ensureSelectedDayVisible();
        QCOMPARE(f.model.selectedDate(), startOf(2026, 3, 15));
    }

    void atMostSixWeekdaysHide()
    {
        TimeZoneGuard zone("Europe/Berlin");
        FixedClock clock(local(2026, 3, 10));
        AppModelFixture f;
        int writeBacks = 0;
        f.prefs.setOnPerProfileChange([&writeBacks] { ++writeBacks; });
        QSignalSpy changed(&f.prefs, &Preferences::hiddenWeekdaysChanged);
        // Hiding five weekdays is only preparation. Both counters are cleared afterwards so that
        // the counts below cover the toggles alone.
        f.prefs.setHiddenWeekdays({1, 2, 3, 4, 5});
        writeBacks = 0;
        changed.clear();

        f.model.toggleHiddenWeekday(6);
        // The extra parentheses keep the macro from taking the commas inside the braces as
        // argument separators.
        QCOMPARE(f.prefs.hiddenWeekdays(), (QSet<int>{1, 2, 3, 4, 5, 6}));
        QCOMPARE(writeBacks, 1);
        QCOMPARE(changed.count(), 1);

        // Hiding the seventh weekday would leave no visible day, so the toggle is refused: the set
        // stays as it was, with no write-back and no signal.
        f.model.toggleHiddenWeekday(7);
        QCOMPARE(f.prefs.hiddenWeekdays(), (QSet<int>{1, 2, 3, 4, 5, 6}));
        QCOMPARE(writeBacks, 1);
        QCOMPARE(changed.count(), 1);

        // Showing a weekday again works even at the limit of six. Tuesday, number 3, remains
        // hidden, yet the selection on Tuesday the 10th is not moved by any toggle.
        f.model.toggleHiddenWeekday(2);
        QCOMPARE(f.prefs.hiddenWeekdays(), (QSet<int>{1, 3, 4, 5, 6}));
        QCOMPARE(writeBacks, 2);
        // The selection stays where it was.
        QCOMPARE(f.model.selectedDate(), startOf(2026, 3, 10));
    }

    void openSettingsKeepsTheProviderUnlessGiven()
    {
        TimeZoneGuard zone("Europe/Berlin");
        FixedClock clock(local(2026, 3, 10));
        AppModelFixture f;
        QSignalSpy requested(&f.model, &AppModel::settingsWindowRequested);
        f.model.openSettings(SettingsTab::sync, SyncProviderKind::harvest);
        QCOMPARE(f.model.settings().tab, SettingsTab::sync);
        QCOMPARE(f.model.settings().syncProvider, SyncProviderKind::harvest);
        // Leaving out the provider switches the tab but keeps the one chosen earlier. The window
        // is requested on both calls, hence the count of two.
        f.model.openSettings(SettingsTab::goal);
        QCOMPARE(f.model.settings().tab, SettingsTab::goal);
        QCOMPARE(f.model.settings().syncProvider, SyncProviderKind::harvest);
        QCOMPARE(requested.count(), 2);
    }
};

// The test class declares Q_OBJECT inside a source file, so the generated moc code has to be
// included here, after the full class definition.
TICKWELL_TEST(AppModelNavigationTest)
#include "AppModelNavigationTest.moc"
