/*
 * Turns typed text into an instant by trying a chain of readers, where the first one that succeeds
 * wins. resolveTimeText trims and lower-cases the text, then tries relative amounts, day words,
 * named times and last a bare clock time. parseTimeText runs the same chain and adds the text that
 * echoes the result. The readers compare against lower-case words, so they depend on that
 * preparation. Each reader returns nothing when the text is not its kind, which passes the text on
 * to the next.
 */
#include "TimeTextParser.h"

#include "platform/LocalizedText.h"
#include "text/PatternCapture.h"
#include "time/DateFormatter.h"
#include "time/LocalDateTime.h"
#include "time/TimeTexts.h"

#include <QRegularExpression>

namespace {

// Adds `count` × `unit` seconds to `total`; false when the amount cannot be represented.
bool addAmount(qint64 &total, qint64 count, qint64 unit)
{
    // A false result leaves `total` unusable: it may hold a wrapped sum or one above the limit, so
    // callers must give up at once. For example, 99999999999 hours fits in 64 bits but exceeds the
    // limit and is refused.
    qint64 amount = 0;
    if (__builtin_mul_overflow(count, unit, &amount) || __builtin_add_overflow(total, amount, &total))
        return false;
    return total <= TimeTextParser::maximumOffsetSeconds;
}

// The wall-clock time on the local day of `base`; daylight-saving gaps resolve to the next
// existing time, a repeated hour to the pass `base` is in, else to its first occurrence.
QDateTime atClockTime(const QDateTime &base, int hour, int minute)
{
    // Hour and minute must already be in range, as callers ensure. If the time cannot be resolved,
    // the base instant itself is returned.
    const QDateTime resolved = resolveTypedLocalDateTime(base.toLocalTime().date(), QTime(hour, minute, 0), base);
    return resolved.isValid() ? resolved : base;
}

} // namespace

namespace TimeTextParser {

std::optional<QDateTime> parseRelativeTime(const QString &t, const QDateTime &now)
{
    // An amount alone, such as "2h", is not relative; it needs "ago" or one of these openings.
    const bool applies = t.contains(u"ago") || t.startsWith(u"a ") || t.startsWith(u"an ") || t.startsWith(u"half")
                         || t.startsWith(u"in ");
    if (!applies)
        return std::nullopt;

    qint64 total = 0;
    // The fixed phrases come first because "half an hour" also contains "an hour", which the word
    // pattern below would count as 3600 seconds instead of 1800.
    if (t.contains(u"half an hour") || t.contains(u"half hour")) {
        total = 1800;
    } else if (t.contains(u"quarter") && t.contains(u"hour")) {
        total = 900;
    } else {
        static const QRegularExpression oneMinute =
            unicodeRegularExpression(QStringLiteral(R"(\b(?:a|an|one)\s+minute)"));
        static const QRegularExpression oneHour = unicodeRegularExpression(QStringLiteral(R"(\b(?:a|an|one)\s+hour)"));

        // The result has three states: no value when the term is absent, true when it was added,
        // false when the sum is too large. Only false ends the reading.
        const auto add = [&](const QString &pattern, qint64 unit) {
            if (const auto count = firstCapturedInteger(pattern, t))
                return std::optional<bool>(addAmount(total, *count, unit));
            return std::optional<bool>(); // no integer: the term adds nothing
        };
        const auto fits = [](std::optional<bool> added) { return added.value_or(true); };

        // The lookahead keeps the one-letter units from matching the start of a longer word, so
        // "20 min" is counted once, by the minute pattern below. "1h 20m ago" adds 3600 and 1200,
        // giving 4800 seconds.
        if (!fits(add(QStringLiteral(R"(([0-9]+)\s*h(?![a-z]))"), 3600))
            || !fits(add(QStringLiteral(R"(([0-9]+)\s*m(?![a-z]))"), 60))
            || !fits(add(QStringLiteral(R"(([0-9]+)\s*s(?![a-z]))"), 1)))
            return std::nullopt;
        const auto minuteTerm = add(QStringLiteral(R"(([0-9]+)\s*(?:minute|minutes|min|mins))"), 60);
        if (!fits(minuteTerm))
            return std::nullopt;
        // The worded single unit counts only when no number was found for the spelled-out unit.
        // "an hour 5 min ago" adds 300 here and 3600 below.
        if (!minuteTerm && oneMinute.match(t).hasMatch() && !addAmount(total, 1, 60))
            return std::nullopt;
        const auto hourTerm = add(QStringLiteral(R"(([0-9]+)\s*(?:hour|hours|hr|hrs))"), 3600);
        if (!fits(hourTerm))
            return std::nullopt;
        if (!hourTerm && oneHour.match(t).hasMatch() && !addAmount(total, 1, 3600))
            return std::nullopt;
        if (!fits(add(QStringLiteral(R"(([0-9]+)\s*(?:second|seconds|sec|secs))"), 1)))
            return std::nullopt;
    }
    // Zero means no amount was found, or only zeros, so the later readers get their chance.
    if (total <= 0)
        return std::nullopt;
    // Only a leading "in " points ahead; "half an hour" without "ago" lies in the past too.
    return now.addSecs(t.startsWith(u"in ") ? total : -total);
}

std::optional<QDateTime> parseDayWordTime(const QString &t, const QDateTime &now)
{
    QDateTime base;
    if (t.contains(u"yesterday"))
        base = addLocalDays(now, -1);
    else if (t.contains(u"today") || t.contains(u"this"))
        base = now;
    else
        return std::nullopt;
    if (!base.isValid())
        return std::nullopt;

    // A clock time outranks the parts of the day: "yesterday 3pm" gives 15:00 on the day before. A
    // day word with neither gives the start of that day.
    if (const auto clock = parseClockTime(t, base))
        return clock;
    if (t.contains(u"morning"))
        return atClockTime(base, 9, 0);
    if (t.contains(u"afternoon"))
        return atClockTime(base, 13, 0);
    if (t.contains(u"evening"))
        return atClockTime(base, 18, 0);
    const QDateTime start = startOfLocalDay(base);
    return start.isValid() ? start : base;
}

std::optional<QDateTime> parseNamedTime(const QString &t, const QDateTime &now)
{
    // Tested before "noon", which "afternoon" contains; otherwise it would resolve to 12:00.
    if (t == u"afternoon")
        return atClockTime(now, 13, 0);
    if (t.contains(u"noon") || t.contains(u"midday"))
        return atClockTime(now, 12, 0);
    // This is the midnight that began the current day, not the coming one.
    if (t.contains(u"midnight")) {
        const QDateTime start = startOfLocalDay(now);
        return start.isValid() ? start : now;
    }
    if (t == u"morning" || t.contains(u"this morning"))
        return atClockTime(now, 9, 0);
    if (t == u"evening")
        return atClockTime(now, 18, 0);
    return std::nullopt;
}

// Matches the whole text, whereas parseClockTime finds a time anywhere inside it. resolveTimeText
// needs this check so that a stray number in other text is not taken for a time.
bool isClockTimeFormat(const QString &t)
{
    static const QRegularExpression clockForms = unicodeRegularExpression(QStringLiteral(
        R"(^(?:[0-9]{1,2}[:.][0-9]{2}\s*(?:am|pm|a\.m\.|p\.m\.)?|[0-9]{1,2}\s*(?:am|pm|a\.m\.|p\.m\.)|[0-9]{1,2}|[0-9]{3,4})$)"));
    return clockForms.match(t).hasMatch();
}

std::optional<QDateTime> parseClockTime(const QString &t, const QDateTime &base)
{
    // A dotted meridiem that ends the text has no word boundary after its last full stop.
    static const QRegularExpression clock = unicodeRegularExpression(
        QStringLiteral(R"(\b([0-9]{1,2})(?:[:.]([0-9]{2}))?\s*(am|pm|a\.m\.|p\.m\.)?(?:\b|(?<=\.)$))"));

    // Three or four digits without a separator split into hours and minutes: 930 becomes 9:30 and
    // 1430 becomes 14:30. A run such as 975 fails the minute check, and the word boundaries of the
    // pattern above keep part of it from being read as an hour.
    if (const auto n = firstCapturedInteger(QStringLiteral(R"(\b([0-9]{3,4})\b)"), t);
        n && *n <= 2399 && *n % 100 <= 59)
        return atClockTime(base, int(*n / 100), int(*n % 100));

    const QRegularExpressionMatch match = clock.match(t);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    int hour = match.capturedView(1).toInt(&ok);
    if (!ok)
        return std::nullopt;
    int minute = 0;
    // The start is -1 when no minutes were typed, as in "5pm", which leaves them at 0.
    if (match.capturedStart(2) >= 0) {
        minute = match.capturedView(2).toInt(&ok);
        if (!ok)
            minute = 0;
    }
    const QString meridiem = match.captured(3).remove(u'.');
    // "5pm" becomes 17 and "12am" becomes 0, while "12pm" stays 12. An hour already above 12 is
    // left as it is.
    if (meridiem == u"pm" && hour < 12)
        hour += 12;
    else if (meridiem == u"am" && hour == 12)
        hour = 0;
    if (hour > 23 || minute >= 60)
        return std::nullopt;
    return atClockTime(base, hour, minute);
}

} // namespace TimeTextParser

std::optional<QDateTime> resolveTimeText(const QString &text, const QDateTime &now)
{
    using namespace TimeTextParser;
    const QString t = text.trimmed().toLower();
    if (t.isEmpty() || t == u"now" || t == u"just now" || t == u"right now")
        return now;
    if (auto relative = parseRelativeTime(t, now))
        return relative;
    if (auto dayWord = parseDayWordTime(t, now))
        return dayWord;
    if (auto named = parseNamedTime(t, now))
        return named;
    if (isClockTimeFormat(t))
        return parseClockTime(t, now);
    return std::nullopt;
}

ParsedTime unrecognizedParsedTime(const QString &text)
{
    return ParsedTime{std::nullopt,
                      text.isEmpty() ? QString() : localizedText(QStringLiteral("entry.time.unrecognized")), false};
}

ParsedTime parseTimeText(const QString &text, const QDateTime &now, bool includeRelative)
{
    const QString trimmed = text.trimmed();
    const QString t = trimmed.toLower();
    // The words for now are tested here as well as in resolveTimeText, because their echo is a
    // fixed text and not a clock time.
    if (t.isEmpty() || t == u"now" || t == u"just now" || t == u"right now")
        return ParsedTime{now, localizedText(QStringLiteral("entry.time.now")), true};

    const auto date = resolveTimeText(t, now);
    if (!date)
        return unrecognizedParsedTime(trimmed);
    const QString clock = shortTimeFormatter().format(*date);
    if (!includeRelative)
        return ParsedTime{date, clock, true};
    return ParsedTime{date, localizedText(QStringLiteral("entry.time.resolved"), {clock, relativeTimeText(*date, now)}),
                      true};
}
