#pragma once

#include "HarvestRepairLocalState.h"

#include <QDateTime>
#include <QList>

// The retry state of a deferred repair: its deferral count, the earliest next try and the local side
// when it was deferred.
struct HarvestRepairRetry {
    qint64 attempt = 1;
    QDateTime after;
    QList<HarvestRepairLocalState> localState;

    QJsonObject toJson(HarvestRepairDateForm form) const;
    // The pending-file form; throws JsonDecodingError.
    static HarvestRepairRetry fromJson(const QJsonValue &value);
    bool operator==(const HarvestRepairRetry &) const = default;
};
