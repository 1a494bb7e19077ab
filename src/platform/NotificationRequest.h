#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <optional>

// One notification handed to the desktop: shown at once, or kept until its date.
struct NotificationRequest {
    // Names the request: a later one with the same identifier replaces it.
    QString identifier;
    QString title;
    QString body;
    // Plays the notification server's default sound.
    bool playsSound = true;
    // When to show it (to the minute); none shows it at once.
    std::optional<QDateTime> date;

    bool operator==(const NotificationRequest &) const = default;

    // The form kept in the scheduled-requests file; a dated request only.
    QJsonValue toJson() const;
    static std::optional<NotificationRequest> fromJson(const QJsonValue &json);
};
