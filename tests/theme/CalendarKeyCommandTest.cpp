/*
 * Checks how a pressed key becomes a CalendarKeyCommand, which pairs a kind (move, select or the
 * default for ignored keys) with the day it aims at. The command is worked out from the key, the
 * month shown, the cursor and the layout direction, so these tests need no picker model. Expected
 * days are compared as local starts of day in Berlin.
 */
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "theme/CalendarKeyCommand.h"
#include "time/LocalCalendar.h"

#include <QTest>

// Lets the enum be a column type in the test table and be read back with QFETCH.
Q_DECLARE_METATYPE(CalendarKeyCommand::Kind)

namespace {

QDateTime startOf(const QDate &day)
{
    return LocalCalendar::startOfDay(day);
}

// Dereferences the result unchecked, so the day must lie in a month that can be built.
CalendarPickerMonth monthOf(const QDate &day)
{
    return *CalendarPickerMonth::containing(LocalCalendar::noon(startOf(day)), LocalCalendar(LocalCalendar::sunday));
}

} // namespace

// Qt Test runs the private slots on one object, so the zone guard held as a member covers them
// all.
class CalendarKeyCommandTest : public QObject
{
    Q_OBJECT

    TimeZoneGuard berlin{"Europe/Berlin"};

private slots:
    // March 2025 is shown while the cursor stands in February: keys start from the 1st.
    void cursorOutsideTheDisplayedMonth_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<CalendarKeyCommand::Kind>("kind");
        QTest::addColumn<QDate>("day");
        using Kind = CalendarKeyCommand::Kind;
        QTest::newRow("right") << int(Qt::Key_Right) << false << Kind::move << QDate(2025, 3, 2);
        // One day before 1 March. Counting from the real cursor, 10 February, would give 9
        // February instead.
        QTest::newRow("left") << int(Qt::Key_Left) << false << Kind::move << QDate(2025, 2, 28);
        QTest::newRow("left, right to left") << int(Qt::Key_Left) << true << Kind::move << QDate(2025, 3, 2);
        QTest::newRow("down") << int(Qt::Key_Down) << false << Kind::move << QDate(2025, 3, 8);
        QTest::newRow("home") << int(Qt::Key_Home) << false << Kind::move << QDate(2025, 3, 1);
        QTest::newRow("end") << int(Qt::Key_End) << false << Kind::move << QDate(2025, 3, 31);
        QTest::newRow("page down") << int(Qt::Key_PageDown) << false << Kind::move << QDate(2025, 4, 1);
        QTest::newRow("return selects the 1st") << int(Qt::Key_Return) << false << Kind::select << QDate(2025, 3, 1);
        QTest::newRow("space selects the 1st") << int(Qt::Key_Space) << false << Kind::select << QDate(2025, 3, 1);
    }

    void cursorOutsideTheDisplayedMonth()
    {
        QFETCH(int, key);
        QFETCH(bool, rightToLeft);
        QFETCH(CalendarKeyCommand::Kind, kind);
        QFETCH(QDate, day);
        // The month and the cursor disagree on purpose: March is passed as shown, with 10 February
        // as the cursor.
        const CalendarKeyCommand command =
            CalendarKeyCommand::of(key, monthOf(QDate(2025, 3, 1)), startOf(QDate(2025, 2, 10)), rightToLeft);
        QCOMPARE(command, (CalendarKeyCommand{kind, startOf(day)}));
    }

    void otherKeysAreIgnored()
    {
        const CalendarPickerMonth march = monthOf(QDate(2025, 3, 1));
        for (const int key : {int(Qt::Key_Escape), int(Qt::Key_Tab), int(Qt::Key_A), int(Qt::Key_Backspace)})
            QCOMPARE(CalendarKeyCommand::of(key, march, startOf(QDate(2025, 3, 12)), false), CalendarKeyCommand{});
    }

    void noDayBeyondTheCalendar()
    {
        // The last whole month an instant can name: the next one cannot be built.
        const QDate last(292278994, 7, 31);
        const CalendarPickerMonth july = monthOf(last);
        const CalendarKeyCommand command = CalendarKeyCommand::of(Qt::Key_PageDown, july, startOf(last), false);
        // The kind stays move although there is no day, which keeps a known key without a target
        // apart from an ignored key.
        QCOMPARE(command.kind, CalendarKeyCommand::Kind::move);
        QVERIFY(!command.day);
    }
};

TICKWELL_TEST(CalendarKeyCommandTest)
#include "CalendarKeyCommandTest.moc"
