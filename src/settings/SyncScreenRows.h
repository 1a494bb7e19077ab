#pragma once

#include "sync/FeatureAccess.h"
#include "sync/SyncFeatureSupport.h"

#include <QString>
#include <optional>

class SyncModel;

// The colour a sync screen's value or message is drawn in.
enum class SyncTint { secondary, green, orange, red };

// A labelled row whose value is a short text with a symbol.
struct SyncValueRow {
    QString label;
    QString text;
    QString symbol;
    SyncTint tint = SyncTint::secondary;

    bool operator==(const SyncValueRow &) const = default;

    // How a feature travels: both ways (green), pulled only or kept here (grey); no entry is local.
    static SyncValueRow support(const QString &label, std::optional<SyncFeatureSupport> support);
    // Whether the server lets the user edit a kind: only read-write is allowed (green).
    static SyncValueRow permission(const QString &label, FeatureAccess access);
};

// The status section of both connected screens, read afresh from the active provider.
struct SyncStatusRows {
    // The provider's status text, unchanged.
    QString state;
    // The last sync in the current locale; none without one unless the screen shows "never".
    std::optional<QString> lastSynced;
    // The coordinator's error before the provider's; none without either.
    std::optional<QString> error;
    bool isSyncing = false;

    static SyncStatusRows of(const SyncModel &sync, bool showsNever);
};

// The sync-now button's text: busy while the provider syncs.
QString syncNowTitle(bool isSyncing);
