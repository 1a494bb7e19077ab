#pragma once

#include "HarvestKeyStyle.h"

#include <QJsonObject>
#include <QString>
#include <optional>

// The link from a Harvest time entry back to the local entry that created it. This system writes
// `id` = the local entry's UUID in lower case, `groupId` = "tevra-time-entry", `accountId` = the
// profile's UUID in lower case; references written by other programs may hold any texts.
struct HarvestExternalReference {
    QString id;
    QString groupId;
    QString accountId;
    std::optional<QString> permalink;

    static HarvestExternalReference fromJson(const QJsonValue &value, HarvestKeyStyle style = HarvestKeyStyle::wire);
    QJsonObject toJson(HarvestKeyStyle style = HarvestKeyStyle::wire) const;
    bool operator==(const HarvestExternalReference &) const = default;
};
