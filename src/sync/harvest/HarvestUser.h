#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <optional>

// The person behind a token (the accounts reply's "user", and "users/me").
struct HarvestUser {
    qint64 id = 0;
    QString firstName;
    QString lastName;
    QString email;
    std::optional<QString> timezone;

    // First and last name without empty parts, joined by one blank; the e-mail when both are empty.
    QString displayName() const;

    static HarvestUser fromJson(const QJsonValue &value);
    static HarvestUser decode(const QByteArray &body);
    bool operator==(const HarvestUser &) const = default;
};
