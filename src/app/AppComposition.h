#pragma once

#include "AppServiceFactory.h"
#include "SampleDataSeeder.h"
#include "core/AppModelServices.h"
#include "core/HotKeyRegistering.h"
#include "model/StoreCoordinator.h"
#include "prefs/LaunchSwitches.h"
#include "sync/SyncProviderFactory.h"

#include <QCoroTask>
#include <functional>
#include <memory>
#include <optional>

class AppModel;
class ColorSchemeSource;
class HarvestAPI;
class HarvestTokenCheck;
class NetworkSession;
class OnboardingSession;
class Preferences;
class QuoteFileService;

// Builds the one application model in its fixed start-up order, with every service bound, and owns
// all of it: main() and the tests make one. Under the test runner nothing reaches outside the
// process: no sample data, no idle detection, no desktop watching, no hot key, no network
// watching. Draws no window. Main thread only.
class AppComposition
{
public:
    struct Options {
        LaunchEnvironment launch = LaunchEnvironment::current();
        // The store to use; none opens the profiles' stores (in memory with the in-memory switch).
        std::unique_ptr<StoreCoordinator> store;
        // None builds the application's own services.
        std::unique_ptr<AppServiceFactory> services;
        // The desktop's light or dark choice the model follows (not owned; outside the test runner);
        // none follows the palette.
        ColorSchemeSource *colorScheme = nullptr;
        // Asks who holds a hot key this start found taken; none blames another program.
        std::function<HotKeyHolder(const HotKeyCombo &)> hotKeyHolder = nullptr;
    };

    // Runs every start-up step. The store's keychain part (a first launch's takeover of an older
    // server connection, the active profile's tokens) is awaited right after the store opens, so no
    // later step reads a token before it is loaded. The event loop runs meanwhile; the composition is
    // handed out only once complete.
    static QCoro::Task<std::unique_ptr<AppComposition>> start(Options options);
    // The services go first, while the model they refer to still exists.
    ~AppComposition();
    AppComposition(const AppComposition &) = delete;
    AppComposition &operator=(const AppComposition &) = delete;

    AppModel &model() const { return *m_model; }
    Preferences &prefs() const { return *m_prefs; }
    QuoteFileService &quotes() const { return *m_quotes; }
    const HarvestAPI &harvestAPI() const { return *m_harvest; }
    // What every remote call shares (sync and the update check); it reaches the network only once
    // one of them sends.
    NetworkSession &network() const { return *m_network; }
    AppServiceFactory &services() const { return *m_factory; }
    // One factory per remote provider kind, for the sync model.
    const SyncProviderFactories &syncProviderFactories() const { return m_syncProviders; }
    // The current run of the first-run flow; none without a sync model (a test replaced it).
    OnboardingSession *onboarding() const { return m_onboarding.get(); }

private:
    explicit AppComposition(Options options);

    // Steps 1 and 2 (up to the keychain), then 3 to 24.
    void openStore(std::unique_ptr<StoreCoordinator> store);
    void buildRest();
    // The steps that need more than a line, in their order.
    void makeQuoteService();
    void followDesktop();
    void makeHarvestAndSync();
    void makeConnectivity();
    // Hands the model the roles filled in so far.
    void bindServices();
    bool isInert() const;

    LaunchEnvironment m_launch;
    ColorSchemeSource *m_colorScheme;
    std::function<HotKeyHolder(const HotKeyCombo &)> m_hotKeyHolder;
    std::unique_ptr<Preferences> m_prefs;
    std::unique_ptr<QuoteFileService> m_quotes;
    std::unique_ptr<NetworkSession> m_network;
    std::unique_ptr<HarvestAPI> m_harvest;
    std::unique_ptr<HarvestTokenCheck> m_tokenCheck;
    SyncProviderFactories m_syncProviders;
    SampleDataSeeder m_sampleData;
    AppModelServices m_services;
    std::unique_ptr<AppModel> m_model;
    std::unique_ptr<AppServiceFactory> m_factory;
    std::unique_ptr<OnboardingSession> m_onboarding;
};
