/*
 * Pins down how dates and times on Harvest entries are read: clock texts in an account's zone,
 * timestamps, the start of a running timer, and the checks that accept or refuse an entry. Slots
 * ending in _data fill a table, and Qt Test runs the slot of the same name once per row. A reading
 * that fails comes back as an empty optional, which the tests turn into an invalid QDateTime so
 * that one expected column covers both outcomes. Validation instead reports failure by throwing,
 * and a helper turns that into a comparable value.
 */
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "sync/harvest/HarvestReconciliationDates.h"
#include "sync/harvest/HarvestSyncError.h"

#include <QTest>

namespace {

using Dates = HarvestReconciliationDates;
using Case = HarvestSyncError::Case;

// The text must carry its own Z, because Qt::ISODate reads a text without a zone as local time. A
// mistyped text yields an invalid QDateTime, the same value the tables use for a refused reading.
QDateTime utc(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// Baseline that passes validation, so a test that changes one field knows which field caused the
// failure. Clock times and the timer start stay at their defaults.
HarvestTimeEntry validEntry()
{
    HarvestTimeEntry entry;
    entry.id = 1;
    entry.spentDate = QStringLiteral("2024-05-02");
    entry.updatedAt = QStringLiteral("2024-05-02T10:00:00Z");
    return entry;
}

// Empty means validatedDay did not throw. Only HarvestSyncError is caught, so another exception
// type escapes and fails the test.
std::optional<Case> validationFailure(const HarvestTimeEntry &entry, const QTimeZone &zone)
{
    try {
        Dates::validatedDay(entry, zone);
    } catch (const HarvestSyncError &error) {
        return error.errorCase();
    }
    return std::nullopt;
}

} // namespace

// Qt Test runs private slots as tests, so helpers belong outside this section, and renaming a test
// means renaming its _data slot too.
class HarvestReconciliationDatesTest : public QObject
{
    Q_OBJECT

private slots:
    void clockTimes_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QDateTime>("expected");
        const QString march5 = QStringLiteral("2024-03-05");
        QTest::newRow("blanks and capitals") << QByteArray("Europe/Amsterdam") << march5 << " 9:30PM\n"
                                             << utc("2024-03-05T20:30:00Z");
        QTest::newRow("24-hour") << QByteArray("Europe/Amsterdam") << march5 << "17:45" << utc("2024-03-05T16:45:00Z");
        QTest::newRow("24-hour, leading zero")
            << QByteArray("Europe/Amsterdam") << march5 << "08:05" << utc("2024-03-05T07:05:00Z");
        QTest::newRow("24-hour, one hour digit")
            << QByteArray("Europe/Amsterdam") << march5 << "8:05" << utc("2024-03-05T07:05:00Z");
        // 12am is the start of the day, so in Amsterdam (UTC+1 in March) the instant falls on the
        // previous UTC date.
        QTest::newRow("midnight") << QByteArray("Europe/Amsterdam") << march5 << "12:00am"
                                  << utc("2024-03-04T23:00:00Z");
        QTest::newRow("half past noon") << QByteArray("Europe/Amsterdam") << march5 << "12:30pm"
                                        << utc("2024-03-05T11:30:00Z");
        // Out-of-range and unreadable input must be refused, not rolled over: 24:00 does not
        // become the next midnight, nor 9:60 become 10:00.
        QTest::newRow("24:00") << QByteArray("Europe/Amsterdam") << march5 << "24:00" << QDateTime();
        QTest::newRow("minute 60") << QByteArray("Europe/Amsterdam") << march5 << "9:60" << QDateTime();
        QTest::newRow("a dot") << QByteArray("Europe/Amsterdam") << march5 << "9.30" << QDateTime();
        QTest::newRow("a word") << QByteArray("Europe/Amsterdam") << march5 << "noon" << QDateTime();
        QTest::newRow("no such day") << QByteArray("Europe/Amsterdam") << "2024-02-30"
                                     << "9:00am" << QDateTime();
        // Clocks jump from 2:00 to 3:00, so 2:30 never occurs. The expected instant is the end of
        // the gap, 3:00 summer time or 01:00 UTC, not 3:30.
        QTest::newRow("skipped hour, Berlin") << QByteArray("Europe/Berlin") << "2024-03-31"
                                              << "2:30am" << utc("2024-03-31T01:00:00Z");
        QTest::newRow("skipped hour, New York") << QByteArray("America/New_York") << "2024-03-10"
                                                << "2:30am" << utc("2024-03-10T07:00:00Z");
        // 2:30 occurs twice, at 00:30 and 01:30 UTC. The first one, still in summer time, is
        // expected.
        QTest::newRow("repeated hour, Berlin") << QByteArray("Europe/Berlin") << "2024-10-27"
                                               << "2:30am" << utc("2024-10-27T00:30:00Z");
        QTest::newRow("repeated hour, New York") << QByteArray("America/New_York") << "2024-11-03"
                                                 << "1:30am" << utc("2024-11-03T05:30:00Z");
    }
    void clockTimes()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, day);
        QFETCH(QString, time);
        QFETCH(QDateTime, expected);
        // The system zone must not leak into a clock time read in the account's zone.
        TimeZoneGuard system("Asia/Tokyo");
        const auto read = Dates::clockTime(day, time, QTimeZone(zone));
        QCOMPARE(read.value_or(QDateTime()), expected);
        QVERIFY(!Dates::clockTime(day, std::nullopt, QTimeZone(zone)));
    }

    void overnightEndMovesOneCalendarDay()
    {
        const QTimeZone berlin("Europe/Berlin");
        // Summer time ends during this night. Adding 24 hours to 3:30am would land on 2:30am, or
        // 01:30 UTC; moving the calendar date and then reading the clock gives 02:30 UTC.
        QCOMPARE(Dates::clockTimeNextDay("2024-10-26", QString("3:30am"), berlin), utc("2024-10-27T02:30:00Z"));
        // The next day's skipped hour moves on like any other clock time.
        QCOMPARE(Dates::clockTimeNextDay("2024-03-30", QString("2:30am"), berlin), utc("2024-03-31T01:00:00Z"));
        QCOMPARE(Dates::clockTimeNextDay("2024-12-31", QString("1:00am"), berlin), utc("2025-01-01T00:00:00Z"));
    }

    void timestamps_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("plain") << "2024-05-02T07:58:12Z" << utc("2024-05-02T07:58:12Z");
        QTest::newRow("fraction") << "2024-05-02T07:58:12.250Z" << utc("2024-05-02T07:58:12.250Z");
        QTest::newRow("offset") << "2024-05-02T07:58:12+02:00" << utc("2024-05-02T05:58:12Z");
        // Without a zone the text names no definite instant, so it is refused rather than read as
        // local time.
        QTest::newRow("no zone") << "2024-05-02T07:58:12" << QDateTime();
        QTest::newRow("space for the T") << "2024-05-02 07:58:12Z" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
    }
    void timestamps()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        QCOMPARE(Dates::timestamp(text).value_or(QDateTime()), expected);
    }

    // A timer runs here from midnight on 11 March 2025 (UTC); Harvest got it at 00:03 and started its
    // own timer then. The pull at 00:05 reads where it runs from.
    void runningStart_data()
    {
        QTest::addColumn<QDateTime>("localStart");
        QTest::addColumn<QString>("startedTime");
        QTest::addColumn<QString>("timerStartedAt");
        QTest::addColumn<double>("hours");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime midnight = utc("2025-03-11T00:00:00Z");
        const QString pushed = QStringLiteral("2025-03-11T00:03:00Z");
        QTest::newRow("pushed late, Harvest counting from its push")
            << midnight << "12:00am" << pushed << 0.0 << midnight;
        // 0.08 hours is 4.8 minutes, which fits in the five minutes since midnight, so the local
        // start still explains Harvest's total.
        QTest::newRow("pushed late, Harvest counting from midnight")
            << midnight << "12:00am" << pushed << 0.08 << midnight;
        // Harvest's clock text has no seconds, so a local start within the same minute counts as
        // equal and keeps its 40 seconds.
        QTest::newRow("a start with seconds in Harvest's minute")
            << utc("2025-03-11T00:00:40Z") << "12:00am" << pushed << 0.0 << utc("2025-03-11T00:00:40Z");
        QTest::newRow("not running here") << QDateTime() << "12:00am" << pushed << 0.0 << utc(pushed.toLatin1());
        // One hour cannot have built up in the five minutes since the local start, so Harvest's
        // own timer start is used.
        QTest::newRow("more hours on Harvest than it ran here")
            << midnight << "12:00am" << pushed << 1.0 << utc(pushed.toLatin1());
        // 12:02am no longer matches the local midnight start. The result is the timer start at
        // 00:03, not the edited clock time.
        QTest::newRow("its start moved on Harvest") << midnight << "12:02am" << pushed << 0.0 << utc(pushed.toLatin1());
        QTest::newRow("started here after Harvest's timer")
            << utc("2025-03-11T00:04:00Z") << "12:04am" << pushed << 0.0 << utc(pushed.toLatin1());
        QTest::newRow("no timer start on Harvest") << midnight << "12:00am" << QString() << 0.0 << midnight;
        // With neither a timer start nor a local start, the entry's clock time is the only source
        // left.
        QTest::newRow("no timer start, not running here") << QDateTime() << "12:00am" << QString() << 0.0 << midnight;
    }
    void runningStart()
    {
        QFETCH(QDateTime, localStart);
        QFETCH(QString, startedTime);
        QFETCH(QString, timerStartedAt);
        QFETCH(double, hours);
        QFETCH(QDateTime, expected);
        HarvestTimeEntry remote = validEntry();
        remote.spentDate = QStringLiteral("2025-03-11");
        remote.isRunning = true;
        remote.startedTime = startedTime;
        remote.timerStartedAt = timerStartedAt.isEmpty() ? std::nullopt : std::optional(timerStartedAt);
        remote.hours = hours;
        // In UTC the clock texts equal the instants in the table, so 12:00am is exactly the
        // midnight used there.
        const QTimeZone zone = QTimeZone::utc();
        const auto start = Dates::clockTime(remote.spentDate, remote.startedTime, zone);
        const auto local = localStart.isValid() ? std::optional(localStart) : std::nullopt;
        QCOMPARE(Dates::runningStart(remote, start, local, utc("2025-03-11T00:05:00Z")).value_or(QDateTime()),
                 expected);
    }

    void validatedDay_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        // Holds a Case cast to int, so that -1 can stand for no failure.
        QTest::addColumn<int>("failure");
        QTest::newRow("valid") << ""
                               << "" << -1;
        QTest::newRow("no such day") << "spentDate"
                                     << "2024-02-30" << int(Case::invalidSpentDate);
        // A real date, but without zero padding; only the yyyy-MM-dd form passes.
        QTest::newRow("not canonical") << "spentDate"
                                       << "2024-2-5" << int(Case::invalidSpentDate);
        QTest::newRow("updated_at") << "updatedAt"
                                    << "yesterday" << int(Case::invalidUpdatedAt);
        QTest::newRow("started_time") << "startedTime"
                                      << "25:00" << int(Case::invalidTime);
        QTest::newRow("ended_time") << "endedTime"
                                    << "9.30" << int(Case::invalidTime);
        QTest::newRow("timer_started_at") << "timerStartedAt"
                                          << "2024-05-02 08:00:00" << int(Case::invalidTime);
        // An end time without a start time is accepted as long as it can be read.
        QTest::newRow("readable ended_time alone") << "endedTime"
                                                   << "5:00pm" << -1;
    }
    void validatedDay()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(int, failure);
        HarvestTimeEntry entry = validEntry();
        // The valid row names no field and leaves the entry untouched. A misspelled name would do
        // the same without any warning.
        if (field == "spentDate")
            entry.spentDate = value;
        else if (field == "updatedAt")
            entry.updatedAt = value;
        else if (field == "startedTime")
            entry.startedTime = value;
        else if (field == "endedTime")
            entry.endedTime = value;
        else if (field == "timerStartedAt")
            entry.timerStartedAt = value;
        // The verdict must not depend on the zone, so it is checked both east and west of UTC.
        for (const char *zone : {"Europe/Berlin", "America/New_York"}) {
            const auto found = validationFailure(entry, QTimeZone(zone));
            QCOMPARE(found ? int(*found) : -1, failure);
        }
        if (failure < 0)
            QCOMPARE(Dates::validatedDay(entry, QTimeZone("Europe/Berlin")), entry.spentDate);
    }
};

// The moc include that follows is needed because a Q_OBJECT class is defined in this .cpp; without
// it the meta-object code would be missing at link time.
TICKWELL_TEST(HarvestReconciliationDatesTest)
#include "HarvestReconciliationDatesTest.moc"
