#pragma once

#include <QJsonValue>
#include <QString>

// One account of the identity service's accounts list; only product "harvest" accounts are used.
struct HarvestAccount {
    qint64 id = 0;
    QString name;
    QString product;

    static HarvestAccount fromJson(const QJsonValue &value);
    bool operator==(const HarvestAccount &) const = default;
};
