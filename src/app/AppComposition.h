#pragma once

#include "AppServiceFactory.h"
#include "SampleDataSeeder.h"
#include "core/AppModelServices.h"
#include "model/StoreCoordinator.h"
#include "prefs/LaunchSwitches.h"

#include <memory>
#include <optional>

class AppModel;
class BackupFileWriter;
class HarvestAPI;
class Preferences;
class ProfileBackupFolders;
class QNetworkAccessManager;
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
        // None builds no services yet.
        std::unique_ptr<AppServiceFactory> services;
    };

    explicit AppComposition(Options options);
    // The services go first, while the model they refer to still exists.
    ~AppComposition();
    AppComposition(const AppComposition &) = delete;
    AppComposition &operator=(const AppComposition &) = delete;

    AppModel &model() const { return *m_model; }
    Preferences &prefs() const { return *m_prefs; }
    QuoteFileService &quotes() const { return *m_quotes; }
    const HarvestAPI &harvestAPI() const { return *m_harvest; }
    BackupFileWriter &backupWriter() const { return *m_backupWriter; }
    AppServiceFactory &services() const { return *m_factory; }

private:
    // The steps that need more than a line, in their order.
    void makeQuoteService();
    void openModel(std::unique_ptr<StoreCoordinator> store);
    void followDesktop();
    void makeHarvestAndSync();
    void makeConnectivity();
    void makeBackups();
    // Hands the model the roles filled in so far.
    void bindServices();
    bool isInert() const;

    LaunchEnvironment m_launch;
    std::unique_ptr<Preferences> m_prefs;
    std::unique_ptr<QuoteFileService> m_quotes;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<HarvestAPI> m_harvest;
    SampleDataSeeder m_sampleData;
    AppModelServices m_services;
    std::unique_ptr<AppModel> m_model;
    std::unique_ptr<BackupFileWriter> m_backupWriter;
    std::unique_ptr<ProfileBackupFolders> m_backupFolders;
    std::unique_ptr<AppServiceFactory> m_factory;
};
