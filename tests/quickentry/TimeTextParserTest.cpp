/*
 * Pins down how typed time text becomes a date, for clock times, offsets from now, day words and
 * input that must be refused. Data tables pair a text with the expected result, and the matching
 * slots pass it to parseTimeText() with a fixed "now". Where local time matters, a TimeZoneGuard
 * has to be in place before that "now" is built and stay until the result is compared. Further
 * tests cover clock changes, the echo shown to the user, and amounts too large for date
 * arithmetic.
 */
#include "LocalTimeText.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "platform/LocalizedText.h"
#include "quickentry/TimeTextParser.h"

#include <QTest>

namespace {

// A Monday; "now" is 10:17:42 on it.
const QDate monday(2024, 3, 4);
// The odd 42 seconds tell two kinds of result apart: an offset keeps them, so "2h ago" gives
// 08:17:42, while a clock time drops them, so "9.30" gives 09:30:00.
const QString nowClock = QStringLiteral("10:17:42");
// One zone lies east of UTC and one west, and neither changes its clocks on this Monday, so a
// single table of local times must hold in both.
const QList<QByteArray> zones = {"Europe/Berlin", "America/New_York"};

} // namespace

class TimeTextParserTest : public QObject
{
    Q_OBJECT

private slots:
    void readsEveryForm_data()
    {
        QTest::addColumn<QString>("text");
        // A leading "1 " marks the day after in the same way, as in the row that runs into
        // tomorrow.
        QTest::addColumn<QString>("expected"); // local clock, "-1 " for yesterday, "" unrecognised

        QTest::newRow("empty is now") << ""
                                      << "10:17:42";
        QTest::newRow("now, padded and capitalised") << "  Now "
                                                     << "10:17:42";
        QTest::newRow("just now") << "just now"
                                  << "10:17:42";
        QTest::newRow("right now") << "right now"
                                   << "10:17:42";

        // It is already past 10, yet "3" stays at three in the morning. The parser does not shift
        // a bare hour to the nearest likely time.
        QTest::newRow("bare hour, no afternoon inference") << "3"
                                                           << "03:00:00";
        QTest::newRow("bare nine") << "9"
                                   << "09:00:00";
        // The last two digits are the minutes and whatever is left is the hour, so 930 and 0930
        // read alike.
        QTest::newRow("compact three digits") << "930"
                                              << "09:30:00";
        QTest::newRow("compact four digits") << "0930"
                                             << "09:30:00";
        QTest::newRow("dotted minutes") << "9.30"
                                        << "09:30:00";
        QTest::newRow("colon") << "14:30"
                               << "14:30:00";
        QTest::newRow("pm with minutes") << "9:30pm"
                                         << "21:30:00";
        // The dots here belong to the suffix and must not be taken for the separator that "9.30"
        // uses.
        QTest::newRow("dotted pm") << "9 p.m."
                                   << "21:00:00";
        QTest::newRow("dotted am") << "9 a.m."
                                   << "09:00:00";
        QTest::newRow("upper-case PM") << "5PM"
                                       << "17:00:00";
        // Twelve is the exception in both halves of the day: am turns it into 0, and pm leaves it
        // at 12 where other hours gain 12.
        QTest::newRow("12am is midnight") << "12am"
                                          << "00:00:00";
        QTest::newRow("12pm is noon") << "12pm"
                                      << "12:00:00";
        // An hour already past 12 gains nothing from pm, since adding 12 would give 25.
        QTest::newRow("13pm stays 13") << "13pm"
                                       << "13:00:00";
        // Hours end at 23, so 24:00 is not taken as the next midnight.
        QTest::newRow("2400 out of bounds") << "2400"
                                            << "";
        // Split as above, this is 9 and 60. Minutes past 59 are refused and not carried into the
        // next hour.
        QTest::newRow("960 bad minutes") << "960"
                                         << "";
        QTest::newRow("1260 bad minutes") << "1260"
                                          << "";
        QTest::newRow("25 no such hour") << "25"
                                         << "";
        QTest::newRow("9:75 bad minutes") << "9:75"
                                          << "";
        QTest::newRow("five digits") << "12345"
                                     << "";

        QTest::newRow("2h ago") << "2h ago"
                                << "08:17:42";
        QTest::newRow("in 20 min") << "in 20 min"
                                   << "10:37:42";
        // Several amounts add up before they are applied: 90 minutes back from 10:17:42 is
        // 08:47:42.
        QTest::newRow("1h 30m ago") << "1h 30m ago"
                                    << "08:47:42";
        // "a" and "an" count as one.
        QTest::newRow("an hour ago") << "an hour ago"
                                     << "09:17:42";
        QTest::newRow("a minute ago") << "a minute ago"
                                      << "10:16:42";
        QTest::newRow("half an hour ago") << "half an hour ago"
                                          << "09:47:42";
        QTest::newRow("in half an hour") << "in half an hour"
                                         << "10:47:42";
        // The fraction works without an article: 15 minutes back gives 10:02:42.
        QTest::newRow("quarter hour ago") << "quarter hour ago"
                                          << "10:02:42";
        QTest::newRow("45 secs ago") << "45 secs ago"
                                     << "10:16:57";
        QTest::newRow("in 2 hours") << "in 2 hours"
                                    << "12:17:42";
        QTest::newRow("3 hrs 5 mins ago") << "3 hrs 5 mins ago"
                                          << "07:12:42";
        // 14 hours on from 10:17:42 passes midnight, and the date moves along with the clock.
        QTest::newRow("into tomorrow") << "in 14h"
                                       << "1 00:17:42";
        // A zero amount is refused and not treated as now.
        QTest::newRow("0 minutes ago") << "0 minutes ago"
                                       << "";
        // A number with "in" or "ago" but no unit is refused outright. It does not fall back to
        // being read as five o'clock.
        QTest::newRow("in 5 has no unit") << "in 5"
                                          << "";
        QTest::newRow("5 ago has no unit") << "5 ago"
                                           << "";
        // An amount needs "in" or "ago" to give it a direction. Alone it could be a length of
        // time.
        QTest::newRow("2h alone passes no gate") << "2h"
                                                 << "";
        QTest::newRow("ago alone") << "ago"
                                   << "";

        // A day word alone means the start of that day, not the present time moved by a day.
        QTest::newRow("yesterday") << "yesterday"
                                   << "-1 00:00:00";
        QTest::newRow("yesterday 3pm") << "yesterday 3pm"
                                       << "-1 15:00:00";
        QTest::newRow("yesterday evening") << "yesterday evening"
                                           << "-1 18:00:00";
        // The closing dot of "p.m." is the last character of the text and must still count as part
        // of the suffix.
        QTest::newRow("yesterday 9 p.m. at the end") << "Yesterday 9 p.m."
                                                     << "-1 21:00:00";
        QTest::newRow("today") << "today"
                               << "00:00:00";
        QTest::newRow("today 930") << "today 930"
                                   << "09:30:00";
        // This is still ahead of 10:17, and a time in the future is accepted as it stands.
        QTest::newRow("this afternoon") << "this afternoon"
                                        << "13:00:00";
        QTest::newRow("this morning") << "this morning"
                                      << "09:00:00";
        // Behind a day word "noon" is not understood, which leaves the start of the day, although
        // alone it gives 12:00.
        QTest::newRow("today noon: the day word knows no noon") << "today noon"
                                                                << "00:00:00";

        QTest::newRow("noon") << "noon"
                              << "12:00:00";
        QTest::newRow("midday") << "midday"
                                << "12:00:00";
        QTest::newRow("midnight") << "midnight"
                                  << "00:00:00";
        QTest::newRow("morning") << "morning"
                                 << "09:00:00";
        QTest::newRow("afternoon") << "afternoon"
                                   << "13:00:00";
        QTest::newRow("evening") << "evening"
                                 << "18:00:00";
        // Containing a known word is not enough: an unknown word in front makes the whole text
        // unreadable.
        QTest::newRow("good morning") << "good morning"
                                      << "";
        QTest::newRow("words") << "lunch"
                               << "";
    }
    void readsEveryForm()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        for (const QByteArray &zone : zones) {
            // The guard comes first because "now" is built from a local clock time and would
            // otherwise land in another zone.
            TimeZoneGuard guard(zone);
            const QDateTime now = localInstant(monday, nowClock);
            const ParsedTime parsed = parseTimeText(text, now, true);
            // The data row's name does not say which zone is being tried, so the failure message
            // adds it.
            QVERIFY2(localTimeText(parsed.date, monday) == expected,
                     qPrintable(zone + ": " + localTimeText(parsed.date, monday)));
            // An empty expectation means unrecognised. The flag, the presence of a date and the
            // result of resolveTimeText() must all agree on that.
            QCOMPARE(parsed.recognized, !expected.isEmpty());
            QCOMPARE(parsed.recognized, parsed.date.has_value());
            QCOMPARE(resolveTimeText(text, now), parsed.date);
        }
    }

    // Wall-clock times land on existing times; offsets count real seconds across the change.
    void daylightSavingChanges_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");

        const QDate berlinSpring(2024, 3, 31);
        const QDate berlinAutumn(2024, 10, 27);
        const QDate newYorkSpring(2024, 3, 10);
        const QDate newYorkAutumn(2024, 11, 3);
        // Expected values are given in UTC, because in a repeated hour the local clock time alone
        // does not say which of two moments is meant.
        const auto utc = [](QDate day, int hour, int minute, int second = 0) {
            return QDateTime(day, QTime(hour, minute, second), Qt::UTC);
        };
        // Clocks jump from 2:00 to 3:00, so 2:30 does not exist. The result is 3:00 summer time,
        // which is 01:00 UTC.
        QTest::newRow("Berlin gap gives its end") << QByteArray("Europe/Berlin") << berlinSpring << "10:17:42"
                                                  << "2:30" << utc(berlinSpring, 1, 0);
        // 03:30 summer time is 01:30 UTC, and two real hours earlier is 23:30 UTC the day before.
        // The local clock then showed 00:30, not 01:30.
        QTest::newRow("Berlin 2h ago across the gap") << QByteArray("Europe/Berlin") << berlinSpring << "03:30:00"
                                                      << "2h ago" << utc(berlinSpring.addDays(-1), 23, 30);
        QTest::newRow("Berlin yesterday into the gap")
            << QByteArray("Europe/Berlin") << berlinSpring.addDays(1) << "10:17:42"
            << "yesterday 230" << utc(berlinSpring, 1, 0);
        // Midnight still has the winter offset of one hour although "now" is in summer time, so it
        // falls at 23:00 UTC on the previous day.
        QTest::newRow("Berlin midnight before the gap") << QByteArray("Europe/Berlin") << berlinSpring << "10:17:42"
                                                        << "midnight" << utc(berlinSpring.addDays(-1), 23, 0);
        // 2:30 happens twice. The first is still summer time, two hours ahead, so 00:30 UTC; the
        // second would be 01:30.
        QTest::newRow("Berlin repeated hour takes the first")
            << QByteArray("Europe/Berlin") << berlinAutumn << "10:17:42"
            << "2:30" << utc(berlinAutumn, 0, 30);
        QTest::newRow("Berlin noon after the change") << QByteArray("Europe/Berlin") << berlinAutumn << "10:17:42"
                                                      << "noon" << utc(berlinAutumn, 11, 0);
        QTest::newRow("New York gap gives its end") << QByteArray("America/New_York") << newYorkSpring << "10:17:42"
                                                    << "2:15am" << utc(newYorkSpring, 7, 0);
        // The day is stepped on the calendar and nine is read on that day's own clock, four hours
        // behind UTC after the change.
        QTest::newRow("New York yesterday keeps the clock")
            << QByteArray("America/New_York") << newYorkSpring.addDays(1) << "10:17:42"
            << "yesterday 9" << utc(newYorkSpring, 13, 0);
        QTest::newRow("New York repeated hour takes the first")
            << QByteArray("America/New_York") << newYorkAutumn << "10:17:42"
            << "1:30" << utc(newYorkAutumn, 5, 30);
        // 00:30 is 04:30 UTC, and three real hours later is 07:30 UTC. The local clock has moved
        // on by only two hours, to 02:30, because one hour repeats.
        QTest::newRow("New York in 3 hours across the repeat")
            << QByteArray("America/New_York") << newYorkAutumn << "00:30:00"
            << "in 3 hours" << utc(newYorkAutumn, 7, 30);
    }
    void daylightSavingChanges()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDate, day);
        QFETCH(QString, now);
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        TimeZoneGuard guard(zone);
        const ParsedTime parsed = parseTimeText(text, localInstant(day, now), false);
        QVERIFY(parsed.date);
        // Comparing in UTC checks the exact moment. The check before it is needed because the date
        // is optional and gets dereferenced here.
        QCOMPARE(parsed.date->toUTC(), expected);
    }

    void echoes()
    {
        TimeZoneGuard guard("Europe/Berlin");
        const QDateTime now = localInstant(monday, nowClock);
        // The last argument decides whether the echo adds the distance from now: without it there
        // is only the clock time.
        QCOMPARE(parseTimeText(QStringLiteral("930"), now, false).echo, QStringLiteral("09:30"));
        // From 09:30:00 to 10:17:42 is 47 minutes and 42 seconds, and the spare seconds are
        // dropped.
        QCOMPARE(parseTimeText(QStringLiteral("930"), now, true).echo, QStringLiteral("09:30 · 47 minutes ago"));
        QCOMPARE(parseTimeText(QStringLiteral("in 2 hours"), now, true).echo, QStringLiteral("12:17 · in 2 hours"));
        // The clock time lies 42 seconds back, under a minute, so no number is given.
        QCOMPARE(parseTimeText(QStringLiteral("10:17"), now, true).echo, QStringLiteral("10:17 · just now"));
        QCOMPARE(parseTimeText(QStringLiteral(" now "), now, true).echo,
                 localizedText(QStringLiteral("entry.time.now")));
        const ParsedTime unknown = parseTimeText(QStringLiteral(" lunch "), now, true);
        QCOMPARE(unknown.echo, localizedText(QStringLiteral("entry.time.unrecognized")));
        // Guards against the key itself coming back as text, which would satisfy the comparison
        // above on both sides.
        QVERIFY(unknown.echo != QStringLiteral("entry.time.unrecognized"));
        // An empty text is not recognised here but echoes nothing, so a blank field shows no
        // complaint.
        QCOMPARE(unrecognizedParsedTime(QString()).echo, QString());
        QVERIFY(!unrecognizedParsedTime(QString()).recognized);
    }

    // Amounts that overflow the date arithmetic are unreadable, not a wrapped-around time.
    void hugeAmountsAreUnrecognised_data()
    {
        QTest::addColumn<QString>("text");
        // The number has 20 digits and does not even fit a signed 64-bit integer.
        QTest::newRow("hours beyond 64 bits") << "99999999999999999999 hours ago";
        // This is the largest signed 64-bit value: it can be read, but turning hours into seconds
        // overflows.
        QTest::newRow("hours that overflow when multiplied") << "9223372036854775807h ago";
        // The seconds fit by themselves; it is the minutes joined to them that push the total over
        // the limit.
        QTest::newRow("sum that overflows") << "in 9223372036854775807 sec 9223372036854775807 min";
        // Here the arithmetic fits easily, but some 11,400 years ahead is further than the parser
        // accepts.
        QTest::newRow("beyond ten thousand years") << "in 100000000 hours";
    }
    void hugeAmountsAreUnrecognised()
    {
        QFETCH(QString, text);
        const QDateTime now = QDateTime(monday, QTime(10, 0), Qt::UTC);
        const ParsedTime parsed = parseTimeText(text, now, true);
        QVERIFY(!parsed.recognized);
        QVERIFY(!parsed.date);
    }

    void aThousandYearsIsStillATime()
    {
        const QDateTime now = QDateTime(monday, QTime(10, 0), Qt::UTC);
        // 8,766,000 hours are 365,250 days, or 1000 years of 365.25 days. This keeps the limit on
        // large amounts from being drawn too tight.
        const auto date = resolveTimeText(QStringLiteral("in 8766000 hours"), now);
        QVERIFY(date);
        // The LL suffix makes the product 64-bit, as 31,557,600,000 seconds do not fit in 32 bits.
        QCOMPARE(now.secsTo(*date), 8766000LL * 3600);
    }
};

TICKWELL_TEST(TimeTextParserTest)
#include "TimeTextParserTest.moc"
