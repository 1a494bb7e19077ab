#pragma once

#include "QuickCommandWindow.h"
#include "model/StoreProfile.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

// What the slash palette needs to know of the application, taken when the rows are built.
struct QuickCommandContext {
    // Every profile, in the model's order.
    QList<StoreProfile> profiles;
    QUuid activeProfileID;
    // The command windows that are shown now.
    QList<QuickCommandWindow> openWindows;
    bool hasRunningTimer = false;
    // The running entry may be changed (the sync provider can protect it).
    bool canStopTimer = false;
    // The profile syncs remotely and its provider is connected.
    bool canSync = false;
    std::optional<QDateTime> lastSyncedAt;
    QDateTime now;
    QString appName;
};
