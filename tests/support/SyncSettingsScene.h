#pragma once

#include "AppModelFixture.h"
#include "FakeHarvestTokenCheck.h"
#include "FakeKeychain.h"
#include "FakeOwnServerProvider.h"
#include "FakeSyncProvider.h"
#include "FixedClock.h"
#include "TestSyncHost.h"
#include "sync/SyncModel.h"

#include <memory>

// A sync model over a test host whose active profile has the kind given, building fake Harvest and
// own-server providers (connected when `connectsBuilt`), and an application model beside it for
// the preferences and the settings state the sync screens read. The providers built last are kept.
struct SyncSettingsScene {
    explicit SyncSettingsScene(SyncProviderKind kind = SyncProviderKind::local, bool connected = false)
        : connectsBuilt(connected)
    {
        host.profileList = {StoreProfile{host.profileID, QStringLiteral("Mine"), kind, {}, std::nullopt}};
        factories[SyncProviderKind::harvest] = [this](SyncHost &) {
            harvest = std::make_shared<FakeHarvestSyncProvider>();
            harvest->connected = connectsBuilt;
            return harvest;
        };
        factories[SyncProviderKind::tevraServer] = [this](SyncHost &) {
            ownServer = std::make_shared<FakeOwnServerProvider>();
            ownServer->connected = connectsBuilt;
            return ownServer;
        };
        sync = std::make_unique<SyncModel>(host, factories, &check);
    }

    AppModel &model() { return fixture.model; }
    FakeSyncProvider &provider() { return dynamic_cast<FakeSyncProvider &>(sync->provider()); }

    FixedClock clock{QDateTime(QDate(2026, 3, 12), QTime(13, 30), Qt::UTC)};
    AppModelFixture fixture;
    FakeKeychain keychain;
    TestSyncHost host;
    SyncProviderFactories factories;
    FakeHarvestTokenCheck check;
    bool connectsBuilt = false;
    std::shared_ptr<FakeHarvestSyncProvider> harvest;
    std::shared_ptr<FakeOwnServerProvider> ownServer;
    std::unique_ptr<SyncModel> sync;
};
