#pragma once

#include "model/StoreCoordinator.h"
#include "model/TevraSchema.h"
#include "platform/store/StoreContainer.h"
#include "prefs/LaunchSwitches.h"
#include "sync/SyncHost.h"

#include <QUuid>
#include <memory>

// A sync host over a store of its own (in memory, or a file that can be dropped and reopened), with
// the profile, interval and switches a test sets. Counts reloads and resets.
class TestSyncHost final : public SyncHost
{
public:
    explicit TestSyncHost(const QString &storePath = StoreContainer::inMemoryPath()) { openStore(storePath); }

    QUuid activeProfileID() const override { return profileID; }
    int syncIntervalMinutes() const override { return intervalMinutes; }
    StoreCoordinator &storeCoordinator() const override { return *store; }
    qint64 storeEpoch() const override { return epoch; }
    void reloadFromStore() override { ++reloads; }
    const LaunchEnvironment &launchEnvironment() const override { return launch; }
    bool usesTevraServerSync() const override { return usesServer; }
    bool resetLocalData() override
    {
        ++resets;
        ++epoch;
        return true;
    }

    StoreContext &context() const { return store->context(); }
    // Replaces the open store (unsaved changes are dropped, as in a crash) and raises the epoch.
    void openStore(const QString &path)
    {
        store.reset();
        store = std::make_unique<StoreCoordinator>(std::make_unique<StoreContainer>(tevraSchemaV3(), path));
        ++epoch;
    }
    // Another profile becomes active on a store of its own.
    void switchProfile(const QUuid &id)
    {
        profileID = id;
        openStore(StoreContainer::inMemoryPath());
    }

    QUuid profileID = QUuid::createUuid();
    int intervalMinutes = 15;
    LaunchEnvironment launch;
    bool usesServer = true;
    qint64 epoch = 0;
    int reloads = 0;
    int resets = 0;
    std::unique_ptr<StoreCoordinator> store;
};
