#pragma once

#include "SyncMutation.h"

#include <QByteArray>
#include <QList>

// The body of POST "v1/sync/push"; both keys are always written.
struct PushBody {
    QString deviceId;
    QList<SyncMutation> mutations;

    // Throws JsonEncodingError for a mutation field that JSON cannot carry.
    QByteArray encoded() const;
    bool operator==(const PushBody &) const = default;
};
