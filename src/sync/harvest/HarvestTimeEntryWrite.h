#pragma once

#include "HarvestExternalReference.h"

#include <QByteArray>
#include <QJsonObject>

// The body of a time-entry create. `notes` is always written, also when empty; absent optional
// fields are left out, never written as null.
struct HarvestTimeEntryWrite {
    qint64 projectId = 0;
    qint64 taskId = 0;
    QString spentDate;
    std::optional<QString> startedTime;
    std::optional<QString> endedTime;
    QString notes;
    std::optional<HarvestExternalReference> externalReference;

    static HarvestTimeEntryWrite fromJson(const QJsonValue &value, HarvestKeyStyle style = HarvestKeyStyle::wire);
    QJsonObject toJson(HarvestKeyStyle style = HarvestKeyStyle::wire) const;
    QByteArray encoded() const;
    bool operator==(const HarvestTimeEntryWrite &) const = default;
};
