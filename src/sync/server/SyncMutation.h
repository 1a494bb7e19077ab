#pragma once

#include "JSONValue.h"
#include "model/SyncRecordKind.h"

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <optional>

// One pushed change. Optional fields without a value are left out of the JSON entirely.
struct SyncMutation {
    QString clientMutationId;
    QString type; // "client", "project", "task", "entry", "break" or "dayOff"
    QString op;   // "upsert" or "delete"
    std::optional<qint64> baseRev;
    std::optional<QString> id;
    std::optional<QMap<QString, JSONValue>> data;

    // This device's change of a record: an upsert of `data`, or without data its deletion; on
    // `baseRev`, or as a create without one.
    static SyncMutation ofRecord(SyncRecordKind kind, const QUuid &localID, std::optional<qint64> baseRev,
                                 std::optional<QMap<QString, JSONValue>> data);
    // Throws JsonEncodingError for a field of `data` that JSON cannot carry.
    QJsonObject toJson() const;
    // A mutation as `toJson` wrote it, read back to be sent again unchanged.
    static SyncMutation fromJson(const QJsonObject &object);
    // The compact JSON text a sent change is kept as, and back.
    QString toText() const;
    static SyncMutation fromText(const QString &text);
    // The `data` object as sent. Throws as `toJson`.
    static QJsonObject dataJson(const QMap<QString, JSONValue> &data);
    bool operator==(const SyncMutation &) const = default;
};
