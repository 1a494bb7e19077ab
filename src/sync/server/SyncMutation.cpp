#include "SyncMutation.h"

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
    if (data) {
        QJsonObject fields;
        for (auto it = data->cbegin(); it != data->cend(); ++it)
            fields.insert(it.key(), it.value().toJson(it.key()));
        object.insert(QStringLiteral("data"), fields);
    }
    return object;
}
