#pragma once

#include "../sync/server/ServerSyncScene.h"
#include "AppModelFixture.h"
#include "FakeHarvestServer.h"
#include "FakeKeychain.h"
#include "FakeSyncServer.h"
#include "FixedClock.h"
#include "app/HarvestAPITokenCheck.h"
#include "onboarding/OnboardingModel.h"
#include "sync/SyncModel.h"
#include "sync/SyncProvider.h"
#include "sync/harvest/HarvestAPI.h"
#include "sync/harvest/HarvestSyncProvider.h"
#include "sync/server/TevraServerSyncProvider.h"

#include <QNetworkAccessManager>
#include <QPointer>
#include <QTest>
#include <memory>

// The test runner's marker (no Harvest pass runs by itself) with the flow forced on an in-memory store.
inline LaunchEnvironment onboardingLaunch()
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("TICKWELL_TEST_RUNNER"), QStringLiteral("1"));
    environment.insert(QStringLiteral("TICKWELL_FORCE_ONBOARDING"), QStringLiteral("1"));
    return {{}, environment};
}

// Both remote providers, whatever this build offers.
inline QMap<SyncProviderKind, bool> everyProvider()
{
    return {{SyncProviderKind::tevraServer, true}, {SyncProviderKind::harvest, true}};
}

// The application model on an in-memory store with a real sync model: the Harvest and own-server
// providers against their fake servers, the Harvest token check through the real client. `flow`
// is one run of the first-run flow offering both remote providers.
struct OnboardingScene {
    OnboardingScene()
    {
        sync = std::make_unique<SyncModel>(
            f.model,
            SyncProviderFactories{
                {SyncProviderKind::harvest, HarvestSyncProvider::factory(api)},
                {SyncProviderKind::tevraServer, TevraServerSyncProvider::factory(ServerSyncScene::fastOptions(&session))},
            },
            &tokenCheck);
        f.model.setSync(sync.get());
        flow = std::make_unique<OnboardingModel>(f.model, *sync, everyProvider());
    }
    // Work still out ends before the model it reads goes.
    ~OnboardingScene()
    {
        flow.reset();
        const QPointer<SyncProvider> provider(&sync->provider());
        f.model.setSync(nullptr);
        sync.reset();
        QTRY_VERIFY(!provider || !provider->isSyncing());
    }
    OnboardingScene(const OnboardingScene &) = delete;
    OnboardingScene &operator=(const OnboardingScene &) = delete;

    Preferences &prefs() { return f.prefs; }
    SyncProviderKind profileKind() const
    {
        for (const StoreProfile &profile : f.model.profiles()) {
            if (profile.id == f.model.activeProfileID())
                return profile.kind;
        }
        return SyncProviderKind::local;
    }
    const StoreProfile *activeProfile() const
    {
        for (const StoreProfile &profile : f.model.profiles()) {
            if (profile.id == f.model.activeProfileID())
                return &profile;
        }
        return nullptr;
    }
    bool isMarked() const { return f.prefs.onboardedProfileIDs().contains(uuidUpper(f.model.activeProfileID())); }
    // Walks Continue until the step is reached; fails when Continue stops short of it.
    void continueTo(OnboardingStep step)
    {
        for (int i = 0; i < 12 && flow->step() != step; ++i)
            flow->goForward();
        QCOMPARE(flow->step(), step);
    }
    void backTo(OnboardingStep step)
    {
        for (int i = 0; i < 12 && flow->step() != step; ++i)
            flow->goBack();
        QCOMPARE(flow->step(), step);
    }

    FixedClock clock{QDateTime(QDate(2025, 3, 3), QTime(10, 0), Qt::UTC)};
    FakeKeychain keychain;
    FakeHarvestServer harvest;
    FakeSyncServer server;
    QNetworkAccessManager session;
    HarvestAPI api = harvest.makeAPI(&session);
    HarvestAPITokenCheck tokenCheck{api};
    AppModelFixture f{AppModel::Options{onboardingLaunch()}};
    std::unique_ptr<SyncModel> sync;
    std::unique_ptr<OnboardingModel> flow;
};
