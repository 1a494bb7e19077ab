#pragma once

#include "ProfileCapabilities.h"
#include "SyncInitialImport.h"
#include "SyncSupport.h"
#include "model/SyncRecordReference.h"
#include "prefs/SyncProviderKind.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>
#include <optional>

// A sync back end of the active profile. Everything is synchronous and main-thread only; a
// provider with network work starts its own tasks that resume on the main thread. Providers whose
// values change emit `stateChanged` after each change.
class SyncProvider : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~SyncProvider() override = default;

    virtual SyncProviderKind kind() const = 0;
    virtual ProfileCapabilities capabilities() const = 0;
    virtual SyncSupport syncSupport() const = 0;
    virtual bool isConnected() const = 0;
    virtual bool isSyncing() const = 0;
    virtual QString status() const = 0;
    virtual std::optional<QString> lastError() const = 0;
    // Whether `lastError` only tells news of a sync that went through (a change the service undid),
    // so it shows without the failed state.
    virtual bool lastErrorIsNotice() const { return false; }
    virtual bool hasOfflineError() const = 0;
    virtual std::optional<QDateTime> lastSyncedAt() const = 0;
    virtual std::optional<SyncInitialImport> initialImport() const = 0;

    // Called once the provider is the active one; a connected remote provider starts syncing here.
    virtual void start() = 0;
    // A sync the user asked for.
    virtual void syncNow() = 0;
    // A sync in the background.
    virtual void sync() = 0;
    // The inserted and changed records of one save, before the store is saved, so the provider's
    // bookkeeping is saved with them. Throws an AppError to fail that save.
    virtual void recordChange(const QSet<SyncRecordReference> &references) = 0;
    // A record of a synced kind is about to be deleted.
    virtual void recordDeletion(const SyncRecordReference &reference) = 0;
    virtual bool canEdit(const SyncRecordReference &reference) const = 0;
    // Whether the record (a project or task) may be chosen for new data.
    virtual bool canUse(const SyncRecordReference &reference) const = 0;
    // A sync soon after local changes; calls within the debounce time give one sync.
    virtual void scheduleSync() = 0;
    virtual void restartIntervalTimer() = 0;
    // Ends every timer and pending debounced sync; called before the provider is replaced.
    virtual void stop() = 0;
    virtual void disconnect() = 0;
    virtual void retryInitialImport() = 0;
    virtual void dismissInitialImport() = 0;

signals:
    void stateChanged();
};
