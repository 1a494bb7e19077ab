#pragma once

#include <QByteArray>
#include <QString>

// The identity behind a token (GET "v1/me"). Every field is required.
struct MeResponse {
    struct User {
        qint64 id = 0;
        QString name;
        QString email;
        bool operator==(const User &) const = default;
    };
    struct Org {
        QString id;
        QString name;
        bool operator==(const Org &) const = default;
    };
    struct Permissions {
        bool editClients = false;
        bool editProjects = false;
        bool editTasks = false;
        bool operator==(const Permissions &) const = default;
    };

    User user;
    Org organization;
    QString role;
    Permissions permissions;

    // Throws JsonDecodingError for any missing or mistyped field.
    static MeResponse decode(const QByteArray &body);
    bool operator==(const MeResponse &) const = default;
};
