/*
 * Checks a month model for a calendar picker: its padded cells, stepping by months, the months of
 * a year, the order of weekdays and the moving of a selected day. Tests give local dates and
 * times, LocalCalendar turns them into instants, and results go back to local dates before most
 * comparisons. The fixture sets Berlin time before the first test and restores the default locale
 * after each one, so expected days don't hang on the machine's own settings.
 */
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "calendar/CalendarPickerMonth.h"

#include <QLocale>
#include <QTest>

namespace {

// Noon as the default keeps the instant far from midnight, so a one-hour clock change can't move
// it onto a neighbouring date.
QDateTime at(QDate date, QTime time = QTime(12, 0))
{
    return LocalCalendar::dateAt(date, time);
}

// The weekday number runs from 1 for Sunday to 7 for Saturday, so Monday is 2. The month is
// returned by value and doesn't depend on the local optional.
CalendarPickerMonth monthOf(QDate date, int firstWeekday = LocalCalendar::monday)
{
    const auto month = CalendarPickerMonth::containing(at(date), LocalCalendar(firstWeekday));
    // qFatal ends the whole test run, so the dereference below is reached only with a month
    // present.
    if (!month)
        qFatal("no month for a plain date");
    return *month;
}

// Convert to local time before taking the date: midnight on 1 March 2024 in Berlin is still 23:00
// on 29 February in UTC.
QDate firstDate(const CalendarPickerMonth &month)
{
    return month.days.first().toLocalTime().date();
}

} // namespace

class CalendarPickerMonthTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        defaultZone.emplace("Europe/Berlin");
        // A default-constructed QLocale is the current default, so this must be read before a test
        // calls setDefault.
        savedLocale = QLocale();
    }
    void cleanupTestCase() { defaultZone.reset(); }
    // Qt Test calls this after each data row, also when a check in the row has failed, so a
    // changed locale can't leak into the next one.
    void cleanup() { QLocale::setDefault(savedLocale); }

    void cellsFollowTheFirstWeekday_data()
    {
        QTest::addColumn<int>("firstWeekday");
        QTest::addColumn<int>("leading");
        QTest::addColumn<int>("trailing");
        // March 2024 begins on a Friday and has the spring clock change on the 31st.
        QTest::newRow("Sunday first") << int(LocalCalendar::sunday) << 5 << 6;
        // Friday is four places after Monday, and 4 + 31 = 35 already fills five weeks, so nothing
        // is added at the end.
        QTest::newRow("Monday first") << int(LocalCalendar::monday) << 4 << 0;
        // Friday is the last column here: 6 + 31 = 37 cells, padded by 5 to reach 42.
        QTest::newRow("Saturday first") << 7 << 6 << 5;
    }
    void cellsFollowTheFirstWeekday()
    {
        QFETCH(int, firstWeekday);
        QFETCH(int, leading);
        QFETCH(int, trailing);
        const CalendarPickerMonth month = monthOf(QDate(2024, 3, 20), firstWeekday);
        QCOMPARE(month.days.size(), 31);
        QCOMPARE(month.cells.size(), leading + 31 + trailing);
        QCOMPARE(month.cells.size() % 7, 0);
        for (int i = 0; i < month.cells.size(); ++i) {
            // Cells outside the month must be empty rather than hold days of the neighbouring
            // months. With Monday first, cell 4 is 1 March and cell 34 is 31 March.
            const bool inMonth = i >= leading && i < leading + 31;
            QCOMPARE(month.cells[i].has_value(), inMonth);
            if (inMonth)
                QCOMPARE(*month.cells[i], month.days[i - leading]);
        }
        for (const QDateTime &day : month.days)
            QCOMPARE(day.toLocalTime().time(), QTime(0, 0));
        QCOMPARE(month.interval.start, month.days.first());
        // The end is exclusive: it is the first midnight of April, not the last moment of March.
        QCOMPARE(month.interval.end, LocalCalendar::startOfDay(QDate(2024, 4, 1)));
    }

    void invalidDateGivesNoMonth()
    {
        QCOMPARE(CalendarPickerMonth::containing(QDateTime(), LocalCalendar()), std::nullopt);
    }

    void lateEveningStaysInItsMonth()
    {
        // 23:30 on the last day is in the next month in UTC; the local day decides.
        TimeZoneGuard newYork("America/New_York");
        // The instant is 04:30 UTC on 1 February, so reading the date in UTC would give February
        // and 29 days.
        const auto month = CalendarPickerMonth::containing(at(QDate(2024, 1, 31), QTime(23, 30)), LocalCalendar());
        QVERIFY(month);
        QCOMPARE(firstDate(*month), QDate(2024, 1, 1));
        QCOMPARE(month->days.size(), 31);
    }

    void offsetBy_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QDate>("first"); // invalid: no month
        QTest::newRow("zero keeps the month") << QDate(2024, 3, 9) << 0 << QDate(2024, 3, 1);
        QTest::newRow("back over the year") << QDate(2024, 1, 15) << -1 << QDate(2023, 12, 1);
        QTest::newRow("a year ahead") << QDate(2024, 3, 31) << 12 << QDate(2025, 3, 1);
        // The limit is 1200 months, or 100 years, and it is inclusive in both directions; one
        // month more gives no month.
        QTest::newRow("the limit ahead") << QDate(2024, 3, 9) << 1200 << QDate(2124, 3, 1);
        QTest::newRow("the limit back") << QDate(2024, 3, 9) << -1200 << QDate(1924, 3, 1);
        QTest::newRow("beyond the limit") << QDate(2024, 3, 9) << 1201 << QDate();
        QTest::newRow("beyond the limit back") << QDate(2024, 3, 9) << -1201 << QDate();
    }
    void offsetBy()
    {
        QFETCH(QDate, from);
        QFETCH(int, offset);
        QFETCH(QDate, first);
        const auto moved = monthOf(from).offsetBy(offset);
        // An invalid date in the row stands for an empty result. A mismatch leaves the test here,
        // before the date is compared.
        QCOMPARE(moved.has_value(), first.isValid());
        if (moved)
            QCOMPARE(firstDate(*moved), first);
    }

    void monthsInYearListsTwelve()
    {
        // The starting month is August on purpose: the list must begin with January, not with the
        // month it is asked from.
        const QList<CalendarPickerMonth> months = monthOf(QDate(2024, 8, 17)).monthsInYear();
        QCOMPARE(months.size(), 12);
        for (int i = 0; i < 12; ++i) {
            QCOMPARE(firstDate(months[i]), QDate(2024, i + 1, 1));
            // Each month must begin exactly where the one before it ends, which leaves no gap or
            // overlap between them.
            if (i > 0)
                QCOMPARE(months[i].interval.start, months[i - 1].interval.end);
        }
        QCOMPARE(months.last().interval.end, LocalCalendar::startOfDay(QDate(2025, 1, 1)));
    }

    void weekdayIndices_data()
    {
        QTest::addColumn<int>("firstWeekday");
        QTest::addColumn<QList<int>>("indices");
        // Indices count from 0 for Sunday while firstWeekday counts from 1, so the list starts at
        // firstWeekday - 1 and wraps round after 6.
        QTest::newRow("Monday") << 2 << QList<int>{1, 2, 3, 4, 5, 6, 0};
        QTest::newRow("Sunday") << 1 << QList<int>{0, 1, 2, 3, 4, 5, 6};
        QTest::newRow("Saturday") << 7 << QList<int>{6, 0, 1, 2, 3, 4, 5};
    }
    void weekdayIndices()
    {
        QFETCH(int, firstWeekday);
        QFETCH(QList<int>, indices);
        QCOMPARE(monthOf(QDate(2024, 3, 1), firstWeekday).weekdayIndices(), indices);
    }

    void shiftedSelection_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("months");
        QTest::addColumn<int>("years");
        QTest::addColumn<QDate>("to");
        QTest::newRow("31 January to leap February") << QDate(2024, 1, 31) << 0 << 1 << 0 << QDate(2024, 2, 29);
        QTest::newRow("31 January to February") << QDate(2023, 1, 31) << 0 << 1 << 0 << QDate(2023, 2, 28);
        QTest::newRow("15 March to April") << QDate(2024, 3, 15) << 0 << 1 << 0 << QDate(2024, 4, 15);
        // A day that the target month lacks becomes that month's last day: 31 March back one month
        // gives 29 February, not a date in March.
        QTest::newRow("31 March back to February") << QDate(2024, 3, 31) << 0 << -1 << 0 << QDate(2024, 2, 29);
        QTest::newRow("31 October ahead 4 months") << QDate(2024, 10, 31) << 0 << 4 << 0 << QDate(2025, 2, 28);
        QTest::newRow("one day over the clock change") << QDate(2024, 3, 30) << 1 << 0 << 0 << QDate(2024, 3, 31);
        QTest::newRow("a week back") << QDate(2024, 3, 3) << -7 << 0 << 0 << QDate(2024, 2, 25);
        QTest::newRow("leap day a year on") << QDate(2024, 2, 29) << 0 << 0 << 1 << QDate(2025, 2, 28);
        // One month on is 29 February and one day more is 1 March. Adding the day first also gives
        // 1 March, so this row does not fix the order of the two steps.
        QTest::newRow("months and days together") << QDate(2024, 1, 31) << 1 << 1 << 0 << QDate(2024, 3, 1);
    }
    void shiftedSelection()
    {
        QFETCH(QDate, from);
        QFETCH(int, days);
        QFETCH(int, months);
        QFETCH(int, years);
        QFETCH(QDate, to);
        const CalendarPickerMonth month = monthOf(from);
        // The time 18:45 goes in to show that the result drops it and lands on the start of the
        // target day.
        const auto result = month.shiftedSelection(at(from, QTime(18, 45)), days, months, years);
        QVERIFY(result);
        QCOMPARE(*result, LocalCalendar::startOfDay(to));
    }

    void userCalendarFollowsTheLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("firstWeekday");
        QTest::newRow("United States") << QStringLiteral("en_US") << int(LocalCalendar::sunday);
        QTest::newRow("Germany") << QStringLiteral("de_DE") << int(LocalCalendar::monday);
    }
    void userCalendarFollowsTheLocale()
    {
        QFETCH(QString, locale);
        QFETCH(int, firstWeekday);
        // The default locale must be set before user() is called, since that call is expected to
        // follow it.
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(LocalCalendar::user().firstWeekday(), firstWeekday);
    }

private:
    // The optional lets the guard begin in initTestCase and end in cleanupTestCase instead of
    // living as long as the test object.
    std::optional<TimeZoneGuard> defaultZone;
    QLocale savedLocale;
};

TICKWELL_TEST(CalendarPickerMonthTest)
#include "CalendarPickerMonthTest.moc"
