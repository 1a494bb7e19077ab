/*
 * Checks the quick entry parser by feeding it typed lines at a fixed moment and comparing the
 * words, times, notes and flags it returns. The largest table pairs a line and an optional pending
 * detail with the expected result, and its test body parses each row under two time zones. Further
 * tests cover daylight-saving changes, cutting a time out of a text, setting a detail aside and
 * parsing it back, and splitting text into words. Test bodies with a table read its columns by
 * name, so the two must change together.
 */
#include "LocalTimeText.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "quickentry/QuickEntryParser.h"

#include <QTest>

using namespace QuickEntryParser;

namespace {

// A Monday; "now" is 10:17:42 on it.
const QDate monday(2024, 3, 4);
// The seconds are not zero so that a time taken from "now" can be told from a typed one: "now+90"
// starts at 10:17:42, while "9+2h" starts at 09:00:00.
const QString nowClock = QStringLiteral("10:17:42");
// On this Monday the zones are one hour ahead of UTC and five hours behind it, so a clock time
// wrongly read as UTC would be off in both.
const QList<QByteArray> zones = {"Europe/Berlin", "America/New_York"};

// Compares words by their normalized text only; whatever else a token carries is not checked here.
QStringList tokenTexts(const QList<Token> &tokens)
{
    QStringList texts;
    for (const Token &token : tokens)
        texts.append(token.normalized);
    return texts;
}

// Absent text becomes an invalid QVariant rather than an empty string, so a table can tell "no
// notes" from notes that are present but empty.
QVariant optionalText(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

// Equals what optionalText() gives for an absent value, so it marks absent notes or time text in
// the table.
const QVariant none;

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data fills the table for
// the slot of the same name, which then runs once per row.
class QuickEntryParserTest : public QObject
{
    Q_OBJECT

private slots:
    // The values streamed into a row must follow the order and types of these columns: line,
    // pending, tokens, start, end, notes, timeText, recognized, future.
    void readsLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("pending");
        QTest::addColumn<QStringList>("tokens");
        QTest::addColumn<QString>("start"); // local clock on the day, "" for none
        QTest::addColumn<QString>("end");
        QTest::addColumn<QVariant>("notes");
        QTest::addColumn<QVariant>("timeText");
        // False means that something was taken for a time but could not be fully read. A line with
        // no time in it at all still expects true.
        QTest::addColumn<bool>("recognized");
        // True is expected only for a start after 10:17:42 that has no end. A closed range ahead
        // of now is not flagged: "15+1h30" and "11-12" both expect false.
        QTest::addColumn<bool>("future");

        const QString noPending;
        // The return type is spelled out because a lambda would otherwise return by value, and
        // QTestData cannot be copied; the values must reach the row that Qt Test keeps.
        const auto row = [](const char *name) -> QTestData & { return QTest::newRow(name); };

        row("range with notes") << "acme design 9-10 // standup notes" << noPending << QStringList{"acme", "design"}
                                << "09:00:00"
                                << "10:00:00" << QVariant("standup notes") << QVariant("9-10") << true << false;
        // A number without a unit after the plus counts as minutes: 9:30 plus 45 gives 10:15.
        row("duration in minutes") << "acme 9:30+45" << noPending << QStringList{"acme"} << "09:30:00"
                                   << "10:15:00" << none << QVariant("9:30+45") << true << false;
        row("duration in hours") << "acme 9+2h" << noPending << QStringList{"acme"} << "09:00:00"
                                 << "11:00:00" << none << QVariant("9+2h") << true << false;
        // The time text keeps the spacing and capitals as typed, although the unit is matched in
        // either case.
        row("spaced duration, capital unit") << "acme 9 + 2 H" << noPending << QStringList{"acme"} << "09:00:00"
                                             << "11:00:00" << none << QVariant("9 + 2 H") << true << false;
        // The seconds of "now" carry through the sum: 10:17:42 plus 90 minutes is 11:47:42.
        row("now plus unit-less minutes") << "now+90" << noPending << QStringList{} << "10:17:42"
                                          << "11:47:42" << none << QVariant("now+90") << true << false;
        row("now plus hours") << "acme now+2h" << noPending << QStringList{"acme"} << "10:17:42"
                              << "12:17:42" << none << QVariant("now+2h") << true << false;
        // Digits straight after the hour unit are minutes, so 1h30 is 90 minutes and 15:00 runs to
        // 16:30.
        row("duration in hours and minutes") << "dev 15+1h30 // api" << noPending << QStringList{"dev"} << "15:00:00"
                                             << "16:30:00" << QVariant("api") << QVariant("15+1h30") << true << false;
        row("duration with both units") << "dev 9 + 1h 15m" << noPending << QStringList{"dev"} << "09:00:00"
                                        << "10:15:00" << none << QVariant("9 + 1h 15m") << true << false;
        // After a plus, 1:30 is a length of 90 minutes and not a clock time, so the end is 10:30
        // and not 01:30.
        row("duration as a clock length") << "dev 9+1:30" << noPending << QStringList{"dev"} << "09:00:00"
                                          << "10:30:00" << none << QVariant("9+1:30") << true << false;
        row("duration in marked minutes") << "dev 9+90m" << noPending << QStringList{"dev"} << "09:00:00"
                                          << "10:30:00" << none << QVariant("9+90m") << true << false;
        // A length that cannot be read is refused, never read as a start.
        row("duration with 60 minutes after hours")
            << "dev 9+1h60" << noPending << QStringList{"dev", "9"} << ""
            << "" << none << QVariant("+1h60") << false << false;
        // Too many decimals make the length unreadable, but it still becomes the time text and
        // stays out of the words, so the refused part can be told from the rest.
        row("hours with three decimals") << "website design 1.555h" << noPending << QStringList{"website", "design"}
                                         << ""
                                         << "" << none << QVariant("1.555h") << false << false;
        // Fractions are accepted for hours, as in 1.5h, but not for minutes.
        row("decimal minutes") << "dev 2.5 min" << noPending << QStringList{"dev"} << ""
                               << "" << none << QVariant("2.5 min") << false << false;
        // A length alone is the time just spent, up to now.
        row("hours alone") << "website design 1h" << noPending << QStringList{"website", "design"} << "09:17:42"
                           << "10:17:42" << none << QVariant("1h") << true << false;
        // Counted back from now: 10:17:42 less 90 minutes is 08:47:42.
        row("hours and minutes alone") << "dev 1h30 // api" << noPending << QStringList{"dev"} << "08:47:42"
                                       << "10:17:42" << QVariant("api") << QVariant("1h30") << true << false;
        // A length with a unit is found anywhere in the line, and the words on both sides of it
        // are kept.
        row("minutes alone, inside the line")
            << "dev 45m review" << noPending << QStringList{"dev", "review"} << "09:32:42"
            << "10:17:42" << none << QVariant("45m") << true << false;
        row("decimal hours alone") << "website design 1.5h" << noPending << QStringList{"website", "design"}
                                   << "08:47:42"
                                   << "10:17:42" << none << QVariant("1.5h") << true << false;
        // A comma works as the decimal mark: 0,25 hours is 15 minutes, so the start is 10:02:42.
        row("decimal hours with a comma and the word") << "dev 0,25 hours" << noPending << QStringList{"dev"}
                                                       << "10:02:42"
                                                       << "10:17:42" << none << QVariant("0,25 hours") << true << false;
        row("minutes written as min") << "website design 90 min" << noPending << QStringList{"website", "design"}
                                      << "08:47:42"
                                      << "10:17:42" << none << QVariant("90 min") << true << false;
        row("minutes written as mins") << "website design 45 mins" << noPending << QStringList{"website", "design"}
                                       << "09:32:42"
                                       << "10:17:42" << none << QVariant("45 mins") << true << false;
        row("hours written out") << "website design 2 hours" << noPending << QStringList{"website", "design"}
                                 << "08:17:42"
                                 << "10:17:42" << none << QVariant("2 hours") << true << false;
        row("an hour and minutes written out")
            << "dev 1 hour 30 minutes // api" << noPending << QStringList{"dev"} << "08:47:42"
            << "10:17:42" << QVariant("api") << QVariant("1 hour 30 minutes") << true << false;
        // A bare number after hours is the length's minutes, also at the end of the line.
        row("hours and bare minutes at the end") << "dev 1h 30" << noPending << QStringList{"dev"} << "08:47:42"
                                                 << "10:17:42" << none << QVariant("1h 30") << true << false;
        // The single digit means five minutes, not fifty: 65 minutes before 10:17:42 is 09:12:42.
        row("hours and one bare digit at the end") << "dev 1h 5" << noPending << QStringList{"dev"} << "09:12:42"
                                                   << "10:17:42" << none << QVariant("1h 5") << true << false;
        row("hours written out and bare minutes") << "dev 2 hours 15" << noPending << QStringList{"dev"}
                                                  << "08:02:42"
                                                  << "10:17:42" << none << QVariant("2 hours 15") << true << false;
        // A line break counts as space between hours and minutes, and it stays in the time text.
        row("hours and bare minutes on the next line") << "dev 1h\n30" << noPending << QStringList{"dev"}
                                                       << "08:47:42"
                                                       << "10:17:42" << none << QVariant("1h\n30") << true << false;
        // The plus asks for a start before it. Without one the whole piece, bare minutes included,
        // is refused rather than counted back from now as "1h 30" would be.
        row("a length after a plus with bare minutes is refused")
            << "dev +2h 30" << noPending << QStringList{"dev"} << ""
            << "" << none << QVariant("+2h 30") << false << false;
        // The meridiem makes 9am a start of its own, so 2h is left among the words and the 9 is
        // not added to it as minutes.
        row("a clock time after hours is no length's minutes")
            << "dev 2h 9am" << noPending << QStringList{"dev", "2h"} << "09:00:00"
            << "" << none << QVariant("9am") << true << false;
        row("one minute") << "dev 1 minute" << noPending << QStringList{"dev"} << "10:16:42"
                          << "10:17:42" << none << QVariant("1 minute") << true << false;
        row("a start and hours written out") << "acme 9+2 hours" << noPending << QStringList{"acme"} << "09:00:00"
                                             << "11:00:00" << none << QVariant("9+2 hours") << true << false;
        // 1.5h is 90 minutes, so 9:30 runs to 11:00, and the word after the length is still a
        // token.
        row("a start and decimal hours") << "acme 9:30+1.5h review" << noPending << QStringList{"acme", "review"}
                                         << "09:30:00"
                                         << "11:00:00" << none << QVariant("9:30+1.5h") << true << false;
        row("a start and minutes written out") << "acme 9:30 + 45 minutes" << noPending << QStringList{"acme"}
                                               << "09:30:00"
                                               << "10:15:00" << none << QVariant("9:30 + 45 minutes") << true << false;
        // A unit must end where the word ends; otherwise this would be read as two hours with a
        // stray "y".
        row("a word that begins like a unit is a word")
            << "dev 2 hoursy" << noPending << QStringList{"dev", "2", "hoursy"} << ""
            << "" << none << none << true << false;
        // Neither "3h" nor "am" may be picked out of a longer word.
        row("a number with a unit inside a word is a word")
            << "dev 3ham" << noPending << QStringList{"dev", "3ham"} << ""
            << "" << none << none << true << false;
        // Unlike 1h60, this is not taken for a time at all: the digits stay as words, there is no
        // time text and recognized stays true. The last number is not read as a start either.
        row("duration too large to read")
            << "acme 9+99999999999999999999" << noPending << QStringList{"acme", "9", "99999999999999999999"} << ""
            << "" << none << none << true << false;
        row("am to pm") << "acme 9am to 5pm" << noPending << QStringList{"acme"} << "09:00:00"
                        << "17:00:00" << none << QVariant("9am to 5pm") << true << false;
        row("dotted meridiems") << "acme 9 a.m. - 5 p.m. // x" << noPending << QStringList{"acme"} << "09:00:00"
                                << "17:00:00" << QVariant("x") << QVariant("9 a.m. - 5 p.m.") << true << false;
        // A meridiem belongs to the time it follows: each side of a range is read on its own, dotted or not,
        // exactly as a single time at the end of the line is.
        row("range with pm on its end") << "review 9-10 pm" << noPending << QStringList{"review"} << "09:00:00"
                                        << "22:00:00" << none << QVariant("9-10 pm") << true << false;
        // The final dot belongs to the meridiem, so it must be in the time text even at the end of
        // the line.
        row("range with dotted pm on its end") << "review 9-10 p.m." << noPending << QStringList{"review"} << "09:00:00"
                                               << "22:00:00" << none << QVariant("9-10 p.m.") << true << false;
        row("range with dotted pm, then words")
            << "review 9-10 p.m. acme" << noPending << QStringList{"review", "acme"} << "09:00:00"
            << "22:00:00" << none << QVariant("9-10 p.m.") << true << false;
        row("pm on both sides") << "review 9 p.m. - 10 p.m." << noPending << QStringList{"review"} << "21:00:00"
                                << "22:00:00" << none << QVariant("9 p.m. - 10 p.m.") << true << false;
        row("en dash") << QStringLiteral("acme 9\u201310") << noPending << QStringList{"acme"} << "09:00:00"
                       << "10:00:00" << none << QVariant(QStringLiteral("9\u201310")) << true << false;
        row("em dash") << QStringLiteral("acme 9\u201410") << noPending << QStringList{"acme"} << "09:00:00"
                       << "10:00:00" << none << QVariant(QStringLiteral("9\u201410")) << true << false;
        // A dot separates hours from minutes just as a colon does, so 9.30 is 09:30 and not a
        // decimal number of hours.
        row("dotted minutes range") << "acme 9.30-10.45" << noPending << QStringList{"acme"} << "09:30:00"
                                    << "10:45:00" << none << QVariant("9.30-10.45") << true << false;
        // The end is neither moved to the next day nor turned into 17:00, so code that uses a
        // result cannot assume that the end comes after the start.
        row("9to5 stays on the day") << "acme 9to5" << noPending << QStringList{"acme"} << "09:00:00"
                                     << "05:00:00" << none << QVariant("9to5") << true << false;
        row("range up to now") << "acme 10-now" << noPending << QStringList{"acme"} << "10:00:00"
                               << "10:17:42" << none << QVariant("10-now") << true << false;
        // After "now-" a value with a colon is a length counted back, so the range is 09:47:42 to
        // 10:17:42.
        row("now minus a clock length") << "acme now-0:30" << noPending << QStringList{"acme"} << "09:47:42"
                                        << "10:17:42" << none << QVariant("now-0:30") << true << false;
        row("now minus minutes") << "acme now - 45m // call" << noPending << QStringList{"acme"} << "09:32:42"
                                 << "10:17:42" << QVariant("call") << QVariant("now - 45m") << true << false;
        // A bare number after "now-" is a clock time instead: the range runs on to 17:00 rather
        // than going back 17 minutes.
        row("now minus a bare hour runs to it") << "acme now-17" << noPending << QStringList{"acme"} << "10:17:42"
                                                << "17:00:00" << none << QVariant("now-17") << true << false;
        // A start equal to now is not in the future, so the flag stays false.
        row("open range from now") << "acme now-" << noPending << QStringList{"acme"} << "10:17:42"
                                   << "" << none << QVariant("now-") << true << false;
        row("open range with space") << "acme 9:30 -" << noPending << QStringList{"acme"} << "09:30:00"
                                     << "" << none << QVariant("9:30 -") << true << false;
        row("open range in the future") << "acme 12-" << noPending << QStringList{"acme"} << "12:00:00"
                                        << "" << none << QVariant("12-") << true << true;
        row("range in the middle") << "acme 9-10 review" << noPending << QStringList{"acme", "review"} << "09:00:00"
                                   << "10:00:00" << none << QVariant("9-10") << true << false;
        // Compact digits are split before the last two: 555 is 05:55 and 1234 is 12:34. The words
        // before and after the match both survive.
        row("phone number reads as a range")
            << "call 555-1234 re contract" << noPending << QStringList{"call", "re", "contract"} << "05:55:00"
            << "12:34:00" << none << QVariant("555-1234") << true << false;

        // A bare number is read as a start only at the end of the line; the row with 2024 inside
        // the line shows the other case.
        row("trailing number is a start") << "apollo 13" << noPending << QStringList{"apollo"} << "13:00:00"
                                          << "" << none << QVariant("13") << true << true;
        row("past single start") << "acme 9:15" << noPending << QStringList{"acme"} << "09:15:00"
                                 << "" << none << QVariant("9:15") << true << false;
        row("compact single start") << "acme 1230" << noPending << QStringList{"acme"} << "12:30:00"
                                    << "" << none << QVariant("1230") << true << true;
        row("dotted pm at the end") << "acme 9 p.m." << noPending << QStringList{"acme"} << "21:00:00"
                                    << "" << none << QVariant("9 p.m.") << true << true;
        row("pm at the end") << "review 9 pm" << noPending << QStringList{"review"} << "21:00:00"
                             << "" << none << QVariant("9 pm") << true << true;
        // "now" is matched in any case, yet the time text keeps the capitals while the token is
        // lowercased.
        row("now at the end") << "Acme NOW" << noPending << QStringList{"acme"} << "10:17:42"
                              << "" << none << QVariant("NOW") << true << false;
        // Four digits would be a clock time at the end of the line, as 1230 is, but with a word
        // after them and no range mark they stay a word.
        row("number inside the line") << "acme 2024 review" << noPending << QStringList{"acme", "2024", "review"} << ""
                                      << "" << none << none << true << false;

        // One readable side is enough to take the piece as a range: that side is kept, the other
        // stays unset and recognized turns false.
        row("unreadable end") << "acme 9-99" << noPending << QStringList{"acme"} << "09:00:00"
                              << "" << none << QVariant("9-99") << false << false;
        row("unreadable start") << "acme 99-10" << noPending << QStringList{"acme"} << ""
                                << "10:00:00" << none << QVariant("99-10") << false << false;
        // With no readable side it is not a range, so both numbers go to the words, recognized
        // stays true, and the last 99 is not tried as a start.
        row("both sides unreadable") << "acme 99-99" << noPending << QStringList{"acme", "99", "99"} << ""
                                     << "" << none << none << true << false;
        row("unreadable open range") << "acme 99-" << noPending << QStringList{"acme", "99"} << ""
                                     << "" << none << none << true << false;

        row("only notes") << "// only notes" << noPending << QStringList{} << ""
                          << "" << QVariant("only notes") << none << true << false;
        // A mark with nothing after it gives absent notes, not an empty string.
        row("empty notes") << "acme //" << noPending << QStringList{"acme"} << ""
                           << "" << none << none << true << false;
        // The first mark ends the words; any later one is kept as plain text in the notes.
        row("later marks belong to the notes") << "a // b // c" << noPending << QStringList{"a"} << ""
                                               << "" << QVariant("b // c") << none << true << false;
        row("separators split words") << "Design-Review, Q3" << noPending << QStringList{"design", "review", "q3"} << ""
                                      << "" << none << none << true << false;
        // The letter e followed by a combining accent comes out as the single composed letter, so
        // both ways of typing it give the same token.
        row("accented letters stay whole")
            << QStringLiteral("Cafe\u0301 \u00DCbersee") << noPending
            << QStringList{QStringLiteral("caf\u00E9"), QStringLiteral("\u00FCbersee")} << ""
            << "" << none << none << true << false;

        // The pending detail supplies only what the typed line lacks, here both the time and the
        // notes.
        row("pending detail fills time and notes")
            << "acme"
            << "9-10 // standup" << QStringList{"acme"} << "09:00:00"
            << "10:00:00" << QVariant("standup") << QVariant("9-10") << true << false;
        row("typed detail wins over pending") << "acme 11-12 // other"
                                              << "9-10 // standup" << QStringList{"acme"} << "11:00:00"
                                              << "12:00:00" << QVariant("other") << QVariant("11-12") << true << false;
        // Time and notes are filled separately. The typed mark counts as an answer for the notes,
        // so the pending ones are not used, while the pending time still is.
        row("empty typed notes keep notes absent") << "acme //"
                                                   << "9-10 // standup" << QStringList{"acme"} << "09:00:00"
                                                   << "10:00:00" << none << QVariant("9-10") << true << false;
        // A pending time is read by the same rules as a typed one, so a half-readable range
        // reports the same failure.
        row("pending unreadable range") << "acme"
                                        << "9-99" << QStringList{"acme"} << "09:00:00"
                                        << "" << none << QVariant("9-99") << false << false;
        row("pending future start") << "acme"
                                    << "11" << QStringList{"acme"} << "11:00:00"
                                    << "" << none << QVariant("11") << true << true;
        // Only times and notes are taken from the pending text; other words in it are dropped.
        row("pending words never become tokens") << "acme"
                                                 << "design review" << QStringList{"acme"} << ""
                                                 << "" << none << none << true << false;
    }
    // A failed check returns from the slot at once, so a row that fails in the first zone is not
    // tried in the second.
    void readsLines()
    {
        // The names and types here must match the columns exactly; Qt Test finds a mismatch only
        // at run time.
        QFETCH(QString, line);
        QFETCH(QString, pending);
        QFETCH(QStringList, tokens);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QVariant, notes);
        QFETCH(QVariant, timeText);
        QFETCH(bool, recognized);
        QFETCH(bool, future);
        for (const QByteArray &zone : zones) {
            // Declared before "now" is built so that the instant, the parsing and the formatting
            // all happen under the same zone. It is destroyed at the end of each pass.
            TimeZoneGuard guard(zone);
            const Input input = parse(line, localInstant(monday, nowClock), pending);
            QCOMPARE(tokenTexts(input.tokens), tokens);
            const QString actualStart = localTimeText(input.result.start, monday);
            const QString actualEnd = localTimeText(input.result.end, monday);
            // The zone goes into the message because the row name alone would not tell which pass
            // failed.
            QVERIFY2(actualStart == start, qPrintable(zone + " start " + actualStart));
            QVERIFY2(actualEnd == end, qPrintable(zone + " end " + actualEnd));
            QCOMPARE(optionalText(input.result.notes), notes);
            QCOMPARE(optionalText(input.timeText), timeText);
            QCOMPARE(input.result.timeRecognized, recognized);
            QCOMPARE(input.result.startsInFuture, future);
            // Parsing leaves the project and task unset in every row; it hands back the words and
            // does not match them to anything.
            QVERIFY(!input.result.project);
            QVERIFY(!input.result.task);
        }
    }

    // Ranges count real time across a daylight-saving change and never move to another day.
    void rangesAcrossDaylightSaving()
    {
        // The dates below are the days on which this zone changes its clocks in 2024, so the
        // expected lengths hold only here.
        TimeZoneGuard guard("Europe/Berlin");
        const QDate springDay(2024, 3, 31);
        const QDateTime now = localInstant(springDay, nowClock);

        // The clock jumps from 02:00 to 03:00, so 1:00 is 00:00 UTC and 4:00 is 02:00 UTC: two
        // real hours, not three.
        const Input overGap = parse(QStringLiteral("acme 1-4"), now, QString());
        QCOMPARE(overGap.result.start->secsTo(*overGap.result.end), 2 * 3600);

        // 2:30 does not exist on this day. The start moves to the first moment after the gap,
        // 03:00 local or 01:00 UTC, and the 30 minutes are counted from there.
        const Input inGap = parse(QStringLiteral("acme 2:30+30"), now, QString());
        QCOMPARE(inGap.result.start->toUTC(), QDateTime(springDay, QTime(1, 0), Qt::UTC));
        QCOMPARE(inGap.result.start->secsTo(*inGap.result.end), 30 * 60);

        // The hour from 02:00 to 03:00 happens twice, so 1:00 is 23:00 UTC of the day before and
        // 4:00 is 03:00 UTC: four real hours.
        const QDate autumnDay(2024, 10, 27);
        const Input overRepeat = parse(QStringLiteral("acme 1-4"), localInstant(autumnDay, nowClock), QString());
        QCOMPARE(overRepeat.result.start->secsTo(*overRepeat.result.end), 4 * 3600);
    }

    // Only texts and presence are compared here, not instants, so no zone has to be set.
    void extractsTimePart()
    {
        const QDateTime now = QDateTime(monday, QTime(9, 17), Qt::UTC);
        const auto part = extractTimeRange(QStringLiteral("\tcall 555-1234 re contract\n"), now);
        QVERIFY(part);
        QCOMPARE(part->matchedText, QStringLiteral("555-1234"));
        // The leading tab is gone, but the spaces on both sides of the match and the final line
        // break remain; the gap is not closed up.
        QCOMPARE(part->remainingText, QStringLiteral("call  re contract\n"));
        QVERIFY(!extractTimeRange(QStringLiteral("acme review"), now));
        QVERIFY(!extractTimeRange(QStringLiteral("acme 99-99 later 9"), now)); // a dead range stops the search
    }

    // The detail is what is left of a line without its words: the time text as typed, then the
    // notes behind their mark, with either part left out when absent.
    void detailText_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("detail");
        QTest::newRow("time and notes") << "acme 9-10 // standup"
                                        << "9-10 // standup";
        QTest::newRow("time only") << "acme 9:30+45"
                                   << "9:30+45";
        QTest::newRow("notes only") << "acme // call back"
                                    << "// call back";
        QTest::newRow("neither") << "acme design"
                                 << "";
        QTest::newRow("single time is trimmed") << "apollo   13  "
                                                << "13";
        // Losing the 30 here would restore a length of one hour instead of 90 minutes.
        QTest::newRow("hours and bare minutes") << "acme 1h 30"
                                                << "1h 30";
        // The length is refused for its three decimals, but the 22 must stay attached to it; alone
        // it would be read back as a start, as the 13 above is.
        QTest::newRow("bare minutes after a length not understood") << "acme 5,284h 22"
                                                                    << "5,284h 22";
        // Neither is read, so the length stays with the words rather than be read alone later.
        QTest::newRow("a clock time before a length") << "acme 14:00 for 45m // call"
                                                      << "// call";
    }
    void detailText()
    {
        QFETCH(QString, line);
        QFETCH(QString, detail);
        // Both parses must share one "now", because a length alone is counted back from it and
        // would otherwise give different instants.
        const QDateTime now = QDateTime(monday, QTime(9, 17), Qt::UTC);
        const Input input = parse(line, now, QString());
        QCOMPARE(input.detailText(), detail);
        // Setting the detail aside and parsing it back gives the same times and notes.
        const Input restored = parse(QStringLiteral("acme"), now, input.detailText());
        // These also hold when both sides are unset, which is what the rows without a time or
        // notes rely on.
        QCOMPARE(restored.result.start, input.result.start);
        QCOMPARE(restored.result.end, input.result.end);
        QCOMPARE(restored.result.notes, input.result.notes);
    }

    void tokenizesWholeCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("tokens");
        QTest::newRow("empty") << "" << QStringList{};
        // Runs of separators yield no empty tokens.
        QTest::newRow("only separators") << " -,/ " << QStringList{};
        // A change from letters to digits does not split a word.
        QTest::newRow("capitals and digits") << "Q3 Review2024" << QStringList{"q3", "review2024"};
        // The accent is kept, so this word and "cafe" are different tokens.
        QTest::newRow("no accent folding") << QStringLiteral("Caf\u00E9") << QStringList{QStringLiteral("caf\u00E9")};
        QTest::newRow("combining accent stays in its word")
            << QStringLiteral("re\u0301sume\u0301 draft") << QStringList{QStringLiteral("r\u00E9sum\u00E9"), "draft"};
        // The emoji is neither letter nor digit, so it separates the words and is dropped itself.
        QTest::newRow("emoji splits") << QStringLiteral("fix\U0001F41Bbug") << QStringList{"fix", "bug"};
        // This letter takes two UTF-16 units in a QString. Reading unit by unit would see no
        // letter, so whole code points must be classified and lowercased: U+10400 becomes U+10428.
        QTest::newRow("letters beyond the basic plane")
            << QStringLiteral("\U00010400x") << QStringList{QStringLiteral("\U00010428x")};
        // The half sign is a number but not a decimal digit. It is kept as a token and is not
        // expanded to "1/2".
        QTest::newRow("other numbers count")
            << QStringLiteral("\u00BD day") << QStringList{QStringLiteral("\u00BD"), "day"};
    }
    // Calls tokenize() directly, so no time or notes are taken out first and digits remain part of
    // the words.
    void tokenizesWholeCharacters()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, tokens);
        QCOMPARE(tokenTexts(tokenize(text)), tokens);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included below,
// after the class definition.
TICKWELL_TEST(QuickEntryParserTest)
#include "QuickEntryParserTest.moc"
