#pragma once

#include "SyncInitialImport.h"
#include "prefs/SyncProviderKind.h"

#include <QDateTime>
#include <QString>
#include <optional>

// What the views show of the active profile's sync, read as one value.
struct SyncStatus {
    SyncProviderKind kind = SyncProviderKind::local;
    bool connected = false;
    bool syncing = false;
    QString statusText;
    std::optional<QString> lastError;
    bool lastErrorIsNotice = false;
    bool offlineError = false;
    std::optional<QDateTime> lastSyncedAt;
    std::optional<SyncInitialImport> initialImport;
    // The error of the own-server entry points (connect, pairing links).
    std::optional<QString> coordinatorError;

    bool operator==(const SyncStatus &) const = default;
};
