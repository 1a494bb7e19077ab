/*
 * Serialises one push as compact JSON, keeping the mutations in list order; an empty list still
 * gives an empty array.
 */
#include "PushBody.h"

#include <QJsonArray>
#include <QJsonDocument>

QByteArray PushBody::encoded() const
{
    QJsonArray list;
    for (const auto &mutation : mutations)
        list.append(mutation.toJson());
    const QJsonObject body{{QStringLiteral("deviceId"), deviceId}, {QStringLiteral("mutations"), list}};
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}
