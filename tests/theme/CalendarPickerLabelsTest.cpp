/*
 * Checks the texts the calendar picker shows or speaks, and the identifiers it gives to days and
 * months. Labels are built from a locale and then asked about an instant, which they must read as
 * a local date. Tests near a day or month edge therefore set a time zone first and build their
 * instants after it.
 */
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "theme/CalendarPickerLabels.h"
#include "time/LocalCalendar.h"

#include <QTest>

class CalendarPickerLabelsTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this with monthAndYear through the _data suffix and runs that test once per
    // row. Values are streamed in the order in which the columns were added.
    void monthAndYear_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("en_US") << "en_US" << QStringLiteral("March 2025");
        QTest::newRow("de_DE") << "de_DE" << QStringLiteral("März 2025");
        QTest::newRow("ja_JP") << "ja_JP" << QStringLiteral("2025年3月");
        // A locale whose own calendar is not Gregorian still counts in it.
        QTest::newRow("th_TH") << "th_TH" << QStringLiteral("มีนาคม 2025");
    }

    void monthAndYear()
    {
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        const CalendarPickerLabels labels{QLocale(locale)};
        // No zone is set here: the 7th is far enough from both ends of the month.
        QCOMPARE(labels.monthAndYear(LocalCalendar::dateAt(QDate(2025, 3, 7), QTime(15, 30))), expected);
    }

    void noTimeZonePlaysAPart_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("Berlin") << QByteArray("Europe/Berlin");
        QTest::newRow("New York") << QByteArray("America/New_York");
        QTest::newRow("Kiritimati") << QByteArray("Pacific/Kiritimati");
    }

    void noTimeZonePlaysAPart()
    {
        // The first and last minute of a month, on the night of a daylight-saving change.
        QFETCH(QByteArray, zone);
        // The guard has to come before the instants, which are built in the current zone. Midnight
        // on 1 March in Kiritimati is 10:00 UTC on 28 February, and 23:59 on 31 March in New York
        // is 03:59 UTC on 1 April, so formatting in UTC would name the wrong month.
        TimeZoneGuard guard(zone);
        const CalendarPickerLabels labels{QLocale(QLocale::English, QLocale::UnitedStates)};
        const QDateTime first = LocalCalendar::startOfDay(QDate(2025, 3, 1));
        const QDateTime last = LocalCalendar::dateAt(QDate(2025, 3, 31), QTime(23, 59));
        QCOMPARE(labels.monthAndYear(first), QStringLiteral("March 2025"));
        QCOMPARE(labels.monthAndYear(last), QStringLiteral("March 2025"));
        QCOMPARE(labels.spokenMonth(last), QStringLiteral("March 2025"));
        QCOMPARE(labels.dayNumber(last), QStringLiteral("31"));
    }

    void texts()
    {
        TimeZoneGuard guard("Europe/Berlin");
        const CalendarPickerLabels english{QLocale(QLocale::English, QLocale::UnitedStates)};
        const QDateTime day = LocalCalendar::dateAt(QDate(2025, 3, 7), QTime(9, 0));
        QCOMPARE(english.year(day), QStringLiteral("2025"));
        QCOMPARE(english.dayNumber(day), QStringLiteral("7"));
        QCOMPARE(english.spokenDate(day), QStringLiteral("Friday, March 7, 2025"));
        QCOMPARE(english.monthName(day), QStringLiteral("March"));
        QCOMPARE(english.spokenMonth(day), QStringLiteral("March 2025"));
        // Weekday indices count from Sunday as 0 to Saturday as 6, unlike Qt's Monday 1 to Sunday
        // 7. German keeps the same numbering below, although its week starts on Monday.
        QCOMPARE(english.shortWeekday(0), QStringLiteral("Sun"));
        QCOMPARE(english.longWeekday(1), QStringLiteral("Monday"));
        QCOMPARE(english.longWeekday(6), QStringLiteral("Saturday"));

        const CalendarPickerLabels german{QLocale(QLocale::German, QLocale::Germany)};
        QCOMPARE(german.spokenMonth(day), QStringLiteral("März 2025"));
        QCOMPARE(german.longWeekday(0), QStringLiteral("Sonntag"));
    }

    void identifiers()
    {
        TimeZoneGuard guard("America/New_York");
        // Late in the evening: already the next day in UTC.
        const QDateTime day = LocalCalendar::dateAt(QDate(2025, 3, 7), QTime(22, 0));
        // 22:00 in New York is 03:00 UTC on 8 March, yet the identifier has to name the 7th.
        QCOMPARE(CalendarPickerLabels::dayIdentifier(day), QStringLiteral("calendar.day.2025-03-07"));
        QCOMPARE(CalendarPickerLabels::monthIdentifier(LocalCalendar::startOfDay(QDate(2025, 3, 1))),
                 QStringLiteral("calendar.month.2025-03-01"));
    }
};

TICKWELL_TEST(CalendarPickerLabelsTest)
#include "CalendarPickerLabelsTest.moc"
