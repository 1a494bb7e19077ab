/*
 * Fixes which date forms the server exchange accepts and writes, leaving the parsing to the shared
 * time helpers.
 */
#include "ServerDates.h"

#include "time/DayKey.h"
#include "time/Iso8601.h"

std::optional<QDateTime> parseServerDate(const QString &text)
{
    return parseInternetDateTime(text, FractionalSeconds::allowed);
}

std::optional<QString> normalizedDayString(const QString &text)
{
    const auto date = localDateFromDayKey(text);
    if (!date)
        return std::nullopt;
    // Writing the parsed date back gives equal days equal text.
    return dayKey(*date);
}

QString serverDateText(const QDateTime &instant)
{
    return internetDateTimeText(instant);
}
