/*
 * Tests the pure functions that edit a weekly schedule, where a window is a pair of minutes after
 * midnight and a day is named by a weekday number. Each edit takes a window or schedule and
 * returns the changed one, so the tests chain results instead of sharing state. The cases cover
 * clamping at both ends of the day, switching days off and on, the order of weekdays, and turning
 * minutes into clock times.
 */
#include "TestRegistry.h"
#include "settings/ScheduleWindowEditing.h"

#include <QLocale>
#include <QTest>

Q_DECLARE_METATYPE(ScheduleWindow)

namespace {

// Keeps the stored order, so comparing the result checks the sorting as well as which days are
// present.
QList<int> weekdaysOf(const WeeklySchedule &schedule)
{
    QList<int> weekdays;
    for (const auto &day : schedule.days)
        weekdays << day.weekday;
    return weekdays;
}

} // namespace

class ScheduleWindowEditingTest : public QObject
{
    Q_OBJECT

private slots:
    void editsKeepTheWindowWithinOneDay_data()
    {
        QTest::addColumn<ScheduleWindow>("window");
        QTest::addColumn<bool>("editsStart");
        QTest::addColumn<int>("picked");
        QTest::addColumn<ScheduleWindow>("result");
        // From 09:00 to 17:00. The edited bound keeps the picked value where it can, and the other
        // bound gives way or limits it.
        const ScheduleWindow workday{540, 1020};
        // The end may not pass 1439 and must lie at least one minute after the start, so the
        // latest possible start is 1438.
        QTest::newRow("from 23:59") << workday << true << 1439 << ScheduleWindow{1438, 1439};
        // A start at or past the end pushes the end to one minute later: 1100 gives 1100 to 1101.
        QTest::newRow("from past the end") << workday << true << 1100 << ScheduleWindow{1100, 1101};
        QTest::newRow("from at the end") << workday << true << 1020 << ScheduleWindow{1020, 1021};
        QTest::newRow("from earlier") << workday << true << 480 << ScheduleWindow{480, 1020};
        // Moving the end does not push the start back. An end of 500 before the start of 540
        // becomes 541.
        QTest::newRow("to before the start") << workday << false << 500 << ScheduleWindow{540, 541};
        QTest::newRow("to at the start") << workday << false << 540 << ScheduleWindow{540, 541};
        QTest::newRow("to 00:00 from midnight") << ScheduleWindow{0, 60} << false << 0 << ScheduleWindow{0, 1};
        QTest::newRow("to later") << workday << false << 1200 << ScheduleWindow{540, 1200};
        QTest::newRow("to 23:59") << workday << false << 1439 << ScheduleWindow{540, 1439};
        // A stored window without length is repaired while its end is edited: the end is already
        // at the limit, so the start moves back to 1438.
        QTest::newRow("stored start too late")
            << ScheduleWindow{1439, 1439} << false << 1439 << ScheduleWindow{1438, 1439};
    }
    void editsKeepTheWindowWithinOneDay()
    {
        QFETCH(ScheduleWindow, window);
        QFETCH(bool, editsStart);
        QFETCH(int, picked);
        QFETCH(ScheduleWindow, result);
        const auto edited = editsStart ? ScheduleWindowEditing::withStart(window, picked)
                                       : ScheduleWindowEditing::withEnd(window, picked);
        QCOMPARE(edited, result);
    }

    void rowsStartOnMondayWithFullNames()
    {
        // The default locale is shared by the whole process, so it is saved here and restored
        // after the call.
        const QLocale previous;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const auto rows = ScheduleWindowEditing::weekdayRows();
        // Restored before the comparisons, because a failing QCOMPARE returns from the function
        // and would leave the changed locale to later tests.
        QLocale::setDefault(previous);
        QCOMPARE(rows.size(), 7);
        // Weekday numbers count from Sunday as 1, so the list runs from 2 to 7 and ends with 1.
        QCOMPARE(rows.first(), (ScheduleWindowEditing::WeekdayRow{2, QStringLiteral("Monday")}));
        QCOMPARE(rows.last(), (ScheduleWindowEditing::WeekdayRow{1, QStringLiteral("Sunday")}));
    }

    void aDaySwitchedOnGetsTheWorkingHours()
    {
        WeeklySchedule schedule = WeeklySchedule::defaultSchedule();
        schedule = ScheduleWindowEditing::withDayWindow(schedule, 2, {600, 700});
        // Switching a day off removes its entry together with its window. Switching it on again
        // therefore gives 540 to 1020 and not the earlier 600 to 700.
        schedule = ScheduleWindowEditing::withDayEnabled(schedule, 2, false);
        QCOMPARE(weekdaysOf(schedule), (QList<int>{3, 4, 5, 6}));
        schedule = ScheduleWindowEditing::withDayEnabled(schedule, 2, true);
        schedule = ScheduleWindowEditing::withDayEnabled(schedule, 1, true);
        // Stored in weekday order, Sunday first.
        QCOMPARE(weekdaysOf(schedule), (QList<int>{1, 2, 3, 4, 5, 6}));
        // Monday is at index 1 now that Sunday, weekday 1, sits before it.
        QCOMPARE(schedule.days.at(1).window, ScheduleWindowEditing::defaultDayWindow);
        QCOMPARE(schedule.days.at(0).window, (ScheduleWindow{540, 1020}));
    }

    void fieldsShowTheStoredClockTime()
    {
        QCOMPARE(ScheduleWindowEditing::timeForMinutes(0), QTime(0, 0));
        QCOMPARE(ScheduleWindowEditing::timeForMinutes(1439), QTime(23, 59));
        QCOMPARE(ScheduleWindowEditing::timeForMinutes(465), QTime(7, 45));
    }
};

TICKWELL_TEST(ScheduleWindowEditingTest)
#include "ScheduleWindowEditingTest.moc"
