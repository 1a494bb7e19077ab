#pragma once

#include "SyncMutation.h"

#include <QByteArray>
#include <QList>

// The body of POST "v1/sync/push"; both keys are always written.
struct PushBody {
    QString deviceId;
    QList<SyncMutation> mutations;

    QByteArray encoded() const;
    bool operator==(const PushBody &) const = default;
};
