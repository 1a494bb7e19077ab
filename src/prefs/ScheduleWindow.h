#pragma once

#include <QJsonValue>
#include <optional>

// A time window within one day, in minutes after midnight. Neither clamped nor ordered here.
struct ScheduleWindow {
    int startMinutes = 0;
    int endMinutes = 0;

    bool operator==(const ScheduleWindow &) const = default;

    QJsonValue toJson() const;
    static std::optional<ScheduleWindow> fromJson(const QJsonValue &json);
};
