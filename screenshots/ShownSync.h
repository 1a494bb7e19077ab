/*
 * Supplies a sync provider and its owner with fixed answers, so views can be shown in a chosen
 * sync state without any connection. A scene writes the public fields of the provider inside
 * ShownSync, and views read them back through provider(). Every command, from start to disconnect,
 * is empty, so nothing a view triggers can alter that state.
 */
#pragma once

#include "sync/SyncProvider.h"
#include "sync/SyncProviderOwner.h"

#include <QObject>

// A Harvest connection that only reports its state, for the screenshots of the sync indicator, the
// banner and the data tab.
class ShownSyncProvider final : public SyncProvider
{
public:
    std::optional<QDateTime> lastSynced;
    // Setting an error changes lastError() alone: the provider still reports itself connected,
    // idle and not offline.
    std::optional<QString> error;
    ProfileCapabilities capabilitiesShown = ProfileCapabilities::allReadWrite();

    SyncProviderKind kind() const override { return SyncProviderKind::harvest; }
    ProfileCapabilities capabilities() const override { return capabilitiesShown; }
    SyncSupport syncSupport() const override { return SyncSupport::make(SyncFeatureSupport::localOnly); }
    bool isConnected() const override { return true; }
    bool isSyncing() const override { return false; }
    QString status() const override { return {}; }
    std::optional<QString> lastError() const override { return error; }
    bool hasOfflineError() const override { return false; }
    std::optional<QDateTime> lastSyncedAt() const override { return lastSynced; }
    std::optional<SyncInitialImport> initialImport() const override { return std::nullopt; }
    void start() override {}
    void syncNow() override {}
    void sync() override {}
    void recordChange(const QSet<SyncRecordReference> &) override {}
    void recordDeletion(const SyncRecordReference &) override {}
    bool canEdit(const SyncRecordReference &) const override { return true; }
    bool canUse(const SyncRecordReference &) const override { return true; }
    void scheduleSync() override {}
    void restartIntervalTimer() override {}
    void stop() override {}
    void disconnect() override {}
    void retryInitialImport() override {}
    void dismissInitialImport() override {}
};

class ShownSync final : public QObject, public SyncProviderOwner
{
public:
    explicit ShownSync(QObject *parent) : QObject(parent) {}
    SyncProvider &provider() const override { return shown; }
    // Does nothing, so references obtained from provider() stay valid for the owner's lifetime.
    void reloadProvider(bool) override {}
    // Mutable because provider() is const yet has to return a reference through which the provider
    // can be changed.
    mutable ShownSyncProvider shown;
};
