/*
 * Converts a window to and from a JSON object with two integer fields; decoding fails when either
 * is missing, but it checks neither range nor order, so an end before the start passes.
 */
#include "ScheduleWindow.h"

#include "text/JsonRead.h"

#include <QJsonObject>

QJsonValue ScheduleWindow::toJson() const
{
    return QJsonObject{{QStringLiteral("startMinutes"), startMinutes}, {QStringLiteral("endMinutes"), endMinutes}};
}

std::optional<ScheduleWindow> ScheduleWindow::fromJson(const QJsonValue &json)
{
    const QJsonObject object = json.toObject();
    const auto start = JsonRead::integer<int>(object.value(QStringLiteral("startMinutes")));
    const auto end = JsonRead::integer<int>(object.value(QStringLiteral("endMinutes")));
    if (!json.isObject() || !start || !end)
        return std::nullopt;
    return ScheduleWindow{*start, *end};
}
