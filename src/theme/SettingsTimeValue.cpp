#include "SettingsTimeValue.h"

#include "time/LocalCalendar.h"

#include <QRegularExpression>

std::optional<QDateTime> SettingsTimeValue::stepped(const QDateTime &selection, int minutes)
{
    if (!selection.isValid())
        return std::nullopt;
    // Elapsed minutes, so a step over a daylight-saving change lands on the next existing time.
    return selection.addSecs(qint64(minutes) * 60).toUTC();
}

std::optional<QDateTime> SettingsTimeValue::withTime(const QDateTime &selection, QTime time)
{
    const QDateTime result = LocalCalendar::dateAt(LocalCalendar::localDate(selection), time);
    if (!result.isValid())
        return std::nullopt;
    return result;
}

QString SettingsTimeValue::displayFormat(const QLocale &locale)
{
    // Seconds go with the separator before them ("h:mm:ss a" → "h:mm a").
    static const QRegularExpression seconds(QStringLiteral("[^hHmsaApPt ]*s+"));
    return locale.timeFormat(QLocale::ShortFormat).remove(seconds).trimmed();
}

QString SettingsTimeValue::shortText(const QDateTime &selection, const QLocale &locale)
{
    return locale.toString(selection.toLocalTime().time(), displayFormat(locale));
}
