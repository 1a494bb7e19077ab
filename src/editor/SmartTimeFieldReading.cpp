/*
 * Turns typed text into an echo or an instant, asking the clock for the current time on each call
 * that needs it.
 */
#include "SmartTimeFieldReading.h"

#include "quickentry/TimeTextParser.h"
#include "time/AppClock.h"
#include "time/LocalCalendar.h"

#include <algorithm>

namespace SmartTimeFieldReading {

bool isEmpty(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == u' ' || c == u'\t'; });
}

bool isToday(QDate day)
{
    return day == LocalCalendar::localDate(AppClock::now());
}

ParsedTime parsed(const QString &text, const QString &emptyEcho, QDate day)
{
    if (isEmpty(text))
        return ParsedTime{AppClock::now(), emptyEcho, true};
    return parseTimeText(text, AppClock::now(), isToday(day));
}

std::optional<QDateTime> resolve(const QString &text)
{
    // Trimming also strips line breaks, so a lone line break gives none here, while parsed() hands
    // it to the parser.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return resolveTimeText(trimmed, AppClock::now());
}

} // namespace SmartTimeFieldReading
