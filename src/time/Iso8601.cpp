/*
 * Reads the date and time fields at fixed positions, then moves a cursor over the optional
 * fraction and the zone, which must end the text. Each failed step gives none, and a text that
 * passes becomes an instant in UTC.
 */
#include "Iso8601.h"

namespace {

// Reads `length` ASCII digits at `pos`; -1 when any is not a digit.
int digits(const QString &text, qsizetype pos, qsizetype length)
{
    // Fields are read before the text's length is known, so a short text has to give -1 here.
    if (pos + length > text.size())
        return -1;
    int value = 0;
    for (qsizetype i = pos; i < pos + length; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// False past the end of the text, so callers need no length check of their own.
bool at(const QString &text, qsizetype pos, char16_t expected)
{
    return pos < text.size() && text[pos].unicode() == expected;
}

} // namespace

std::optional<QDateTime> parseInternetDateTime(const QString &text, FractionalSeconds fraction)
{
    const int year = digits(text, 0, 4);
    const int month = digits(text, 5, 2);
    const int day = digits(text, 8, 2);
    const int hour = digits(text, 11, 2);
    const int minute = digits(text, 14, 2);
    const int second = digits(text, 17, 2);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
        return std::nullopt;
    if (!at(text, 4, u'-') || !at(text, 7, u'-') || !at(text, 10, u'T') || !at(text, 13, u':') || !at(text, 16, u':'))
        return std::nullopt;

    const QDate date(year, month, day);
    // A leap second written as :60 is refused too.
    if (!date.isValid() || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;

    // The fixed part "YYYY-MM-DDTHH:MM:SS" is 19 characters long, so the fraction or the zone
    // starts here.
    qsizetype pos = 19;
    int milliseconds = 0;
    if (at(text, pos, u'.')) {
        if (fraction == FractionalSeconds::refused)
            return std::nullopt;
        ++pos;
        const qsizetype start = pos;
        // The digits weigh 100, 10 and 1 ms, then parts of one: ".1234" adds up to 123.4 and is
        // cut to 123.
        double scale = 100.0;
        double ms = 0;
        while (pos < text.size() && text[pos] >= QLatin1Char('0') && text[pos] <= QLatin1Char('9')) {
            ms += (text[pos].unicode() - u'0') * scale;
            scale /= 10.0;
            ++pos;
        }
        // A point needs at least one digit after it.
        if (pos == start)
            return std::nullopt;
        // The cap keeps a long run of nines, whose sum may round up to 1000, within what QTime
        // accepts.
        milliseconds = std::min(999, int(ms));
    }

    int offsetSeconds = 0;
    if (at(text, pos, u'Z')) {
        ++pos;
    } else if (at(text, pos, u'+') || at(text, pos, u'-')) {
        // The sign counts for hours and minutes alike: "-05:30" gives -19800 seconds.
        const int sign = at(text, pos, u'-') ? -1 : 1;
        const int offsetHours = digits(text, pos + 1, 2);
        const int offsetMinutes = digits(text, pos + 4, 2);
        if (offsetHours < 0 || offsetMinutes < 0 || !at(text, pos + 3, u':') || offsetHours > 23 || offsetMinutes > 59)
            return std::nullopt;
        offsetSeconds = sign * (offsetHours * 3600 + offsetMinutes * 60);
        pos += 6;
    } else {
        return std::nullopt;
    }
    // Anything after the zone, even a space, makes the text invalid.
    if (pos != text.size())
        return std::nullopt;

    // Built as UTC so that no local clock change can shift the fields; the offset is then taken
    // off, and 12:00+02:00 becomes 10:00 UTC.
    const QDateTime wall(date, QTime(hour, minute, second, milliseconds), Qt::UTC);
    return wall.addSecs(-offsetSeconds);
}

QString internetDateTimeText(const QDateTime &instant)
{
    // The quoted 'Z' is plain text to Qt, so the conversion to UTC must come first. Milliseconds
    // are dropped, not rounded.
    return instant.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}
