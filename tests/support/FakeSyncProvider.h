#pragma once

#include "sync/HarvestAccountDetails.h"
#include "sync/SyncProvider.h"
#include "sync/SyncProviderOwner.h"

#include <QList>
#include <QSet>
#include <QStringList>
#include <optional>

// A provider that records every call. Kind, support, capabilities and the answers of `canEdit`
// and `canUse` are set by the test, and so is what it reports; `failNextRecordChange` makes the next
// `recordChange` throw. A test that changes a reported value calls `report` to announce it.
class FakeSyncProvider : public SyncProvider
{
    Q_OBJECT

public:
    explicit FakeSyncProvider(SyncProviderKind kind = SyncProviderKind::local, QObject *parent = nullptr);

    SyncProviderKind kindValue;
    ProfileCapabilities capabilitiesValue = ProfileCapabilities::allReadWrite();
    SyncSupport supportValue = SyncSupport::make(SyncFeatureSupport::localOnly);
    bool connected = false;
    bool syncing = false;
    QString statusText = QStringLiteral("fake");
    std::optional<QString> lastErrorValue;
    bool lastErrorNotice = false;
    bool offlineError = false;
    std::optional<QDateTime> lastSyncedAtValue;
    std::optional<SyncInitialImport> initialImportValue;
    // Records refused by `canEdit` and `canUse`.
    QSet<SyncRecordReference> notEditable;
    QSet<SyncRecordReference> notUsable;
    // The description of the error the next `recordChange` throws; cleared when thrown.
    std::optional<QString> failNextRecordChange;

    // Every operation in call order, by name ("start", "scheduleSync", …).
    QStringList calls;
    QList<QSet<SyncRecordReference>> recordedChanges;
    QList<SyncRecordReference> recordedDeletions;

    int count(const QString &operation) const { return int(calls.count(operation)); }
    void report() { emit stateChanged(); }

    SyncProviderKind kind() const override { return kindValue; }
    ProfileCapabilities capabilities() const override { return capabilitiesValue; }
    SyncSupport syncSupport() const override { return supportValue; }
    bool isConnected() const override { return connected; }
    bool isSyncing() const override { return syncing; }
    QString status() const override { return statusText; }
    std::optional<QString> lastError() const override { return lastErrorValue; }
    bool lastErrorIsNotice() const override { return lastErrorNotice; }
    bool hasOfflineError() const override { return offlineError; }
    std::optional<QDateTime> lastSyncedAt() const override { return lastSyncedAtValue; }
    std::optional<SyncInitialImport> initialImport() const override { return initialImportValue; }

    void start() override { calls << QStringLiteral("start"); }
    void syncNow() override { calls << QStringLiteral("syncNow"); }
    void sync() override { calls << QStringLiteral("sync"); }
    void recordChange(const QSet<SyncRecordReference> &references) override;
    void recordDeletion(const SyncRecordReference &reference) override;
    bool canEdit(const SyncRecordReference &reference) const override { return !notEditable.contains(reference); }
    bool canUse(const SyncRecordReference &reference) const override { return !notUsable.contains(reference); }
    void scheduleSync() override { calls << QStringLiteral("scheduleSync"); }
    void restartIntervalTimer() override { calls << QStringLiteral("restartIntervalTimer"); }
    void stop() override { calls << QStringLiteral("stop"); }
    void disconnect() override { calls << QStringLiteral("disconnect"); }
    void retryInitialImport() override { calls << QStringLiteral("retryInitialImport"); }
    void dismissInitialImport() override { calls << QStringLiteral("dismissInitialImport"); }
};

// A Harvest provider that also reports its account, user and duration entries (counting the reads).
class FakeHarvestSyncProvider final : public FakeSyncProvider, public HarvestAccountDetails
{
    Q_OBJECT

public:
    explicit FakeHarvestSyncProvider(QObject *parent = nullptr) : FakeSyncProvider(SyncProviderKind::harvest, parent) {}

    std::optional<QString> accountNameValue;
    std::optional<QString> userNameValue;
    bool durationEntries = false;
    mutable int durationReads = 0;

    std::optional<QString> accountName() const override { return accountNameValue; }
    std::optional<QString> userName() const override { return userNameValue; }
    bool hasDurationEntries() const override
    {
        ++durationReads;
        return durationEntries;
    }
};

// A sync model that holds one fake provider and records each reload, with whether the store was a
// stand-in then.
class FakeSyncProviderOwner final : public SyncProviderOwner
{
public:
    explicit FakeSyncProviderOwner(SyncProviderKind kind = SyncProviderKind::local) : fake(kind) {}
    SyncProvider &provider() const override { return fake; }
    void reloadProvider(bool storeIsStandIn) override { reloads << storeIsStandIn; }

    mutable FakeSyncProvider fake;
    QList<bool> reloads;
};
