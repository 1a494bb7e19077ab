#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// The sync indicator's state, first match wins in this order.
enum class SyncIndicatorState { notConnected, offline, syncing, failed, neverSynced, upToDate };

// Network reachability as the connectivity monitor reports it; unknown without one.
enum class ConnectivityStatus { unknown, online, offline };

// What the indicator reads of the sync model and its provider.
struct SyncIndicatorInputs {
    bool connected = false;
    bool syncing = false;
    bool hasOfflineError = false;
    std::optional<QString> lastError;
    // The last error only tells news of a sync that went through: shown, but not as a failure.
    bool lastErrorIsNotice = false;
    std::optional<QDateTime> lastSyncedAt;
    // The error of a connect flow; absent without a sync model that reports one.
    std::optional<QString> coordinatorError;
    ConnectivityStatus connectivity = ConnectivityStatus::unknown;
    QString serviceName;
};

enum class SyncSymbolStyle { secondary, primary, accent, orange, red };

// Everything the indicator and its popup show.
struct SyncIndicatorValues {
    SyncIndicatorState state = SyncIndicatorState::notConnected;
    QString statusText;
    QString toolbarSymbol;
    SyncSymbolStyle toolbarStyle = SyncSymbolStyle::secondary;
    QString popupSymbol;
    SyncSymbolStyle popupStyle = SyncSymbolStyle::secondary;
    bool turns = false;
    // Shown unless offline; the connect flow's error before the provider's.
    std::optional<QString> errorText;
    bool showsSyncNow = false;
    bool syncNowEnabled = false;
    QString settingsButtonTitle;
    QString accessibilityText;
};

bool isSyncOffline(const SyncIndicatorInputs &inputs);
SyncIndicatorState syncIndicatorState(const SyncIndicatorInputs &inputs);
SyncIndicatorValues syncIndicatorValues(const SyncIndicatorInputs &inputs);
// The popup's subtitle at `now`: the time since the last sync while up to date, else the status.
QString syncPopupSubtitle(const SyncIndicatorInputs &inputs, const QDateTime &now);
