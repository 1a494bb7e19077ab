/*
 * Checks time arithmetic on a selected moment: stepping by minutes, putting a typed time on the
 * selected day, and formatting for display. Selections and expected moments are mostly written as
 * Berlin wall time and converted to UTC, while a TimeZoneGuard is held during the calls that
 * depend on the local zone. The interesting rows sit at midnight and at the two clock changes of
 * 2025, where wall time and elapsed time part ways.
 */
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "theme/SettingsTimeValue.h"

#include <QTest>
#include <QTimeZone>

namespace {

// Takes Berlin wall time and returns the same moment in UTC: 12 March 2025 17:45 becomes 16:45
// UTC. The wall time must exist and be unique, so it does not suit the hour skipped in March or
// the one repeated in October.
QDateTime berlin(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone("Europe/Berlin")).toUTC();
}

} // namespace

class SettingsTimeValueTest : public QObject
{
    Q_OBJECT

private slots:
    void steps_data()
    {
        QTest::addColumn<QDateTime>("selection");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("up past midnight") << berlin(2025, 3, 12, 23, 59) << 1 << berlin(2025, 3, 13, 0, 0);
        QTest::newRow("down past midnight") << berlin(2025, 3, 12, 0, 0) << -1 << berlin(2025, 3, 11, 23, 59);
        // On 30 March 2025 Berlin clocks jump from 02:00 to 03:00. 01:59 is 00:59 UTC, and one
        // minute later is 01:00 UTC, which reads 03:00. Adding to the wall time alone would give
        // 02:00, which does not exist.
        QTest::newRow("into the spring gap") << berlin(2025, 3, 30, 1, 59) << 1 << berlin(2025, 3, 30, 3, 0);
        QTest::newRow("back over the spring gap") << berlin(2025, 3, 30, 3, 0) << -1 << berlin(2025, 3, 30, 1, 59);
    }
    void steps()
    {
        QFETCH(QDateTime, selection);
        QFETCH(int, minutes);
        QFETCH(QDateTime, expected);
        // Named so that it lives to the end of the function: toLocalTime() below reads the local
        // zone too.
        const TimeZoneGuard zone("Europe/Berlin");
        const auto stepped = SettingsTimeValue::stepped(selection, minutes);
        // A failed QVERIFY returns from the test, so the dereference below is not reached with an
        // empty result.
        QVERIFY(stepped);
        QCOMPARE(*stepped, expected);
        QCOMPARE(stepped->toLocalTime().time(), expected.toLocalTime().time());
    }

    // An invalid selection has no day to work from, so the answer is no value rather than an
    // invented date.
    void invalidSelectionStaysAsItIs()
    {
        QCOMPARE(SettingsTimeValue::stepped(QDateTime(), 1), std::nullopt);
        QCOMPARE(SettingsTimeValue::withTime(QDateTime(), QTime(9, 0)), std::nullopt);
    }

    void typedTimeLandsOnTheSelectionsDay_data()
    {
        QTest::addColumn<QDateTime>("selection");
        QTest::addColumn<QTime>("typed");
        QTest::addColumn<QDateTime>("expected");
        // The typed time is earlier than the selected one and still stays on 12 March; it does not
        // roll over to the next day.
        QTest::newRow("same day") << berlin(2025, 3, 12, 23, 30) << QTime(7, 15) << berlin(2025, 3, 12, 7, 15);
        // 02:30 is skipped that night. The result is the end of the gap, 03:00, not 03:30 as
        // adding the missing hour would give.
        QTest::newRow("spring gap: the next existing time")
            << berlin(2025, 3, 30, 9, 0) << QTime(2, 30) << berlin(2025, 3, 30, 3, 0);
        // 02:30 happens twice that night, at 00:30 UTC in summer time and at 01:30 UTC in winter
        // time. The expected value is written in UTC because the wall time alone could mean
        // either.
        QTest::newRow("autumn repeat: the first occurrence")
            << berlin(2025, 10, 26, 9, 0) << QTime(2, 30) << QDateTime(QDate(2025, 10, 26), QTime(0, 30), Qt::UTC);
    }
    void typedTimeLandsOnTheSelectionsDay()
    {
        QFETCH(QDateTime, selection);
        QFETCH(QTime, typed);
        QFETCH(QDateTime, expected);
        const TimeZoneGuard zone("Europe/Berlin");
        QCOMPARE(SettingsTimeValue::withTime(selection, typed), expected);
    }

    // The rows mix a 12-hour locale, en_US, with 24-hour ones, since their time formats differ in
    // shape.
    void displayFormatHasNoSeconds_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany);
        QTest::newRow("fi_FI") << QLocale(QLocale::Finnish, QLocale::Finland);
        QTest::newRow("C") << QLocale::c();
    }
    void displayFormatHasNoSeconds()
    {
        QFETCH(QLocale, locale);
        const QString format = SettingsTimeValue::displayFormat(locale);
        QVERIFY2(!format.contains(QLatin1Char('s')), qPrintable(format));
        QVERIFY2(format.contains(QLatin1Char('m')), qPrintable(format));
        // Guards against cutting out the seconds but not their separator: "HH:mm:ss" without "ss"
        // would leave "HH:mm:".
        QVERIFY(!format.startsWith(QLatin1Char(':')) && !format.endsWith(QLatin1Char(':')));
    }

    // The argument is 16:45 in UTC, so formatting it without converting to local time would show
    // the wrong hour.
    void shortTextIsLocal()
    {
        const TimeZoneGuard zone("Europe/Berlin");
        QCOMPARE(SettingsTimeValue::shortText(berlin(2025, 3, 12, 17, 45), QLocale(QLocale::German, QLocale::Germany)),
                 QStringLiteral("17:45"));
    }
};

TICKWELL_TEST(SettingsTimeValueTest)
#include "SettingsTimeValueTest.moc"
