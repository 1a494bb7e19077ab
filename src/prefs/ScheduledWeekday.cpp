/*
 * Nests the window's own JSON object beside the weekday number; decoding needs both and fails when
 * the window does, but it does not check that the weekday lies in 1 to 7.
 */
#include "ScheduledWeekday.h"

#include "text/JsonRead.h"

#include <QJsonObject>

QJsonValue ScheduledWeekday::toJson() const
{
    return QJsonObject{{QStringLiteral("weekday"), weekday}, {QStringLiteral("window"), window.toJson()}};
}

std::optional<ScheduledWeekday> ScheduledWeekday::fromJson(const QJsonValue &json)
{
    const QJsonObject object = json.toObject();
    const auto weekday = JsonRead::integer<int>(object.value(QStringLiteral("weekday")));
    const auto window = ScheduleWindow::fromJson(object.value(QStringLiteral("window")));
    if (!json.isObject() || !weekday || !window)
        return std::nullopt;
    return ScheduledWeekday{*weekday, *window};
}
