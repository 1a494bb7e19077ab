#pragma once

#include "prefs/SyncProviderKind.h"

#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

// One profile: a separate body of tracked time with its own store file and sync connection.
struct StoreProfile {
    QUuid id;
    QString name;
    SyncProviderKind kind = SyncProviderKind::local;
    QDateTime createdAt;
    // The store file's name when set; otherwise the file is named after `id`.
    std::optional<QUuid> storeFileID;

    bool operator==(const StoreProfile &) const = default;

    QUuid storeFileName() const { return storeFileID.value_or(id); }

    QJsonValue toJson() const;
    // Throws AppError when a field is missing or of the wrong kind, or the kind is unknown.
    static StoreProfile fromJson(const QJsonValue &json);
};

// The profiles whose name fits the query, best first (the switch-profile command's filter).
QList<StoreProfile> bestFuzzyMatch(const QList<StoreProfile> &profiles, const QString &query);
