/*
 * Answers as a back end that is never connected, never syncing and never in error, so SyncModel
 * can hold a provider at all times and call it without a special case. The answers are literals or
 * const members set in the constructor, and no operation emits a signal, so calls may come in any
 * order.
 */
#pragma once

#include "SyncProvider.h"

// The back end of a profile that does not sync: fixed values, every operation does nothing.
class LocalSyncProvider final : public SyncProvider
{
    Q_OBJECT

public:
    explicit LocalSyncProvider(QObject *parent = nullptr);

    SyncProviderKind kind() const override { return SyncProviderKind::local; }
    ProfileCapabilities capabilities() const override { return m_capabilities; }
    SyncSupport syncSupport() const override { return m_support; }
    bool isConnected() const override { return false; }
    bool isSyncing() const override { return false; }
    QString status() const override { return m_status; }
    std::optional<QString> lastError() const override { return std::nullopt; }
    bool hasOfflineError() const override { return false; }
    std::optional<QDateTime> lastSyncedAt() const override { return std::nullopt; }
    std::optional<SyncInitialImport> initialImport() const override { return std::nullopt; }

    void start() override {}
    void syncNow() override {}
    void sync() override {}
    void recordChange(const QSet<SyncRecordReference> &) override {}
    void recordDeletion(const SyncRecordReference &) override {}
    // No server can refuse a change here, so any record may be edited, in line with the read-write
    // capabilities.
    bool canEdit(const SyncRecordReference &) const override { return true; }
    bool canUse(const SyncRecordReference &) const override { return true; }
    void scheduleSync() override {}
    void restartIntervalTimer() override {}
    void stop() override {}
    void disconnect() override {}
    void retryInitialImport() override {}
    void dismissInitialImport() override {}

private:
    const ProfileCapabilities m_capabilities;
    const SyncSupport m_support;
    const QString m_status;
};
