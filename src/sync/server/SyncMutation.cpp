/*
 * Builds the changes a push sends and converts them to JSON and back. `ofRecord` fills a mutation,
 * `toJson` and `dataJson` write it, and `fromJson` reads it again. `toText` and `fromText` wrap
 * the same conversion in text. Both directions must agree on every key, or a kept change would not
 * go out again as it was.
 */
#include "SyncMutation.h"

#include "text/UuidText.h"

#include <QJsonDocument>

// Only missing `data` makes a deletion; an empty map is still an upsert. The mutation id is
// derived from operation, kind and record id, so repeated upserts of one record share an id, while
// its deletion gets another through the "delete:" prefix.
SyncMutation SyncMutation::ofRecord(SyncRecordKind kind, const QUuid &localID, std::optional<qint64> baseRev,
                                    std::optional<QMap<QString, JSONValue>> data)
{
    const bool isDeletion = !data.has_value();
    const QString kindText = rawValue(kind);
    const QString localText = uuidUpper(localID);
    SyncMutation mutation;
    mutation.clientMutationId =
        (isDeletion ? QStringLiteral("delete:") : QString()) + kindText + QLatin1Char(':') + localText;
    mutation.type = kindText;
    mutation.op = isDeletion ? QStringLiteral("delete") : QStringLiteral("upsert");
    mutation.baseRev = baseRev;
    // An upsert leaves `id` unset; `pushData` puts the record's id inside `data` instead.
    if (isDeletion)
        mutation.id = localText;
    mutation.data = std::move(data);
    return mutation;
}

QJsonObject SyncMutation::toJson() const
{
    QJsonObject object{
        {QStringLiteral("clientMutationId"), clientMutationId},
        {QStringLiteral("type"), type},
        {QStringLiteral("op"), op},
    };
    if (baseRev)
        object.insert(QStringLiteral("baseRev"), *baseRev);
    if (id)
        object.insert(QStringLiteral("id"), *id);
    if (data)
        object.insert(QStringLiteral("data"), dataJson(*data));
    return object;
}

QJsonObject SyncMutation::dataJson(const QMap<QString, JSONValue> &data)
{
    QJsonObject fields;
    for (auto it = data.cbegin(); it != data.cend(); ++it)
        fields.insert(it.key(), it.value().toJson(it.key()));
    return fields;
}

// Does not fail on odd input: a missing text becomes empty, and a `baseRev`, `id` or `data` of the
// wrong type stays unset.
SyncMutation SyncMutation::fromJson(const QJsonObject &object)
{
    SyncMutation mutation;
    mutation.clientMutationId = object.value(QStringLiteral("clientMutationId")).toString();
    mutation.type = object.value(QStringLiteral("type")).toString();
    mutation.op = object.value(QStringLiteral("op")).toString();
    // `isDouble` holds for any JSON number, and `toInteger` keeps a large whole revision exact
    // where a double could round it.
    if (const QJsonValue base = object.value(QStringLiteral("baseRev")); base.isDouble())
        mutation.baseRev = base.toInteger();
    if (const QJsonValue id = object.value(QStringLiteral("id")); id.isString())
        mutation.id = id.toString();
    if (const QJsonValue data = object.value(QStringLiteral("data")); data.isObject()) {
        QMap<QString, JSONValue> fields;
        const QJsonObject values = data.toObject();
        for (auto it = values.begin(); it != values.end(); ++it) {
            const QJsonValue value = it.value();
            JSONValue field;
            // A 5 equals its integer reading and becomes an integer; for 2.5 `toInteger` gives 0,
            // so it stays a number. A null matches no branch and keeps the default `JSONValue`.
            if (value.isString())
                field = JSONValue::string(value.toString());
            else if (value.isBool())
                field = JSONValue::boolean(value.toBool());
            else if (value.isDouble())
                // What the push writes is whole numbers only.
                field = double(value.toInteger()) == value.toDouble() ? JSONValue::integer(value.toInteger())
                                                                      : JSONValue::number(value.toDouble());
            fields.insert(it.key(), field);
        }
        mutation.data = std::move(fields);
    }
    return mutation;
}

QString SyncMutation::toText() const
{
    return QString::fromUtf8(QJsonDocument(toJson()).toJson(QJsonDocument::Compact));
}

// Text that does not parse yields an empty object, and so a mutation with empty texts and no
// optional fields, not an error.
SyncMutation SyncMutation::fromText(const QString &text)
{
    return fromJson(QJsonDocument::fromJson(text.toUtf8()).object());
}
