/*
 * Formats time ranges, relative times and durations for display. The relative text works on whole
 * seconds and looks up a plural key built from unit and direction, while durations pass from
 * formatDuration through formatHours, which does the rounding and the checks for unusable numbers.
 */
#include "TimeTexts.h"

#include "DateFormatter.h"
#include "platform/LocalizedText.h"

#include <cmath>

QString timeRangeText(const QDateTime &start, const std::optional<QDateTime> &end)
{
    QString text = shortTimeFormatter().format(start) + QStringLiteral(" \u2013");
    if (end)
        text += QLatin1Char(' ') + shortTimeFormatter().format(*end);
    return text;
}

QString relativeTimeText(const QDateTime &date, const QDateTime &reference)
{
    // Positive when date lies after reference, which later selects the "_ahead" key.
    const double interval = double(reference.msecsTo(date)) / 1000.0;
    const qint64 seconds = std::llround(interval);
    const qint64 magnitude = std::llabs(seconds);
    if (magnitude <= 44)
        return localizedText(QStringLiteral("time.relative.just_now"));

    struct Unit {
        qint64 seconds;
        const char *name;
    };
    // Must stay ordered from largest to smallest, because the first unit that fits wins. The
    // one-second entry catches 45 to 59, so the loop always returns.
    static constexpr Unit units[] = {
        {365LL * 86400, "years"}, {30LL * 86400, "months"}, {7LL * 86400, "weeks"}, {86400, "days"},
        {3600, "hours"},          {60, "minutes"},          {1, "seconds"},
    };
    for (const auto &unit : units) {
        if (magnitude < unit.seconds)
            continue;
        // Whole units only, the rest is dropped: 119 seconds gives 1 minute.
        const qint64 count = magnitude / unit.seconds;
        const QString direction = seconds < 0 ? QStringLiteral("_ago") : QStringLiteral("_ahead");
        return localizedPlural(QStringLiteral("time.relative.") + QLatin1String(unit.name) + direction, count);
    }
    Q_UNREACHABLE();
}

QString formatHours(double hours)
{
    if (!std::isfinite(hours) || !(hours > 0))
        return QStringLiteral("0:00");
    // Rounding the total before splitting it avoids a minute part of 60: 1.999 hours is 119.94
    // minutes, which becomes 120 and prints as 2:00.
    const double minutes = std::round(hours * 60.0); // halves away from zero
    // Keeps the conversion to qint64 in range.
    if (minutes > 9.0e15)
        return QStringLiteral("0:00");
    const auto total = qint64(minutes);
    return QString::number(total / 60) + QLatin1Char(':') + QString::asprintf("%02lld", total % 60);
}

QString formatDuration(double seconds, bool aligned)
{
    if (std::isnan(seconds) || seconds < 0)
        seconds = 0;
    const QString text = formatHours(seconds / 3600.0);
    if (!aligned)
        return text;
    // With one hour digit, as in 9:05, the padding is added; 10:05 stays as it is.
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    const qsizetype hourDigits = colon < 0 ? text.size() : colon;
    return hourDigits >= 2 ? text : QStringLiteral("\u2007") + text;
}
