#include "AppComposition.h"

#include "HarvestAPITokenCheck.h"
#include "backup/BackupService.h"
#include "core/AppModel.h"
#include "core/ClockRestarting.h"
#include "core/ConnectivityWatching.h"
#include "core/SystemEnvironmentWatching.h"
#include "core/WorkFromHomeApplying.h"
#include "model/StoreCoordinator.h"
#include "net/NetworkSession.h"
#include "onboarding/OnboardingSession.h"
#include "prefs/Preferences.h"
#include "quotes/QuoteFileService.h"
#include "sync/SyncModel.h"
#include "sync/harvest/HarvestAPI.h"
#include "sync/harvest/HarvestSyncProvider.h"
#include "sync/server/TevraServerSyncProvider.h"

#include <QPointer>

QCoro::Task<std::unique_ptr<AppComposition>> AppComposition::start(Options options)
{
    std::unique_ptr<AppComposition> composition(new AppComposition(std::move(options)));
    co_await composition->m_model->store().completeStartUp();
    composition->buildRest();
    co_return composition;
}

AppComposition::AppComposition(Options options)
    : m_launch(std::move(options.launch)),
      m_colorScheme(options.colorScheme),
      m_hotKeyHolder(std::move(options.hotKeyHolder)),
      m_factory(options.services ? std::move(options.services) : std::make_unique<AppServiceFactory>())
{
    // 1. Initial values, and the services that exist from the start.
    m_prefs = std::make_unique<Preferences>(m_launch);
    makeQuoteService();
    // 2. The store; `start` then awaits its keychain part (a remote profile's credentials).
    openStore(std::move(options.store));
    m_factory->makeInitialServices(*m_model, m_services);
    bindServices();
}

void AppComposition::buildRest()
{
    // 3, 4. The profiles (a first launch takes over an older server connection only once the first
    // window shows, see AppModel::takeOverLegacyConnection), and the onboarding marks of older versions.
    m_model->copyRegistry();
    QList<QUuid> profileIDs;
    for (const StoreProfile &profile : m_model->profiles())
        profileIDs.append(profile.id);
    m_prefs->migrateOnboardedProfiles(profileIDs);
    // 5 to 8. The clock, sample data for an empty in-memory store, the caches, the clock running.
    m_factory->makeClock(*m_model, m_services);
    bindServices();
    m_model->seedSampleDataIfEmpty();
    m_model->reloadCaches();
    // What the first view reads is the first check that the store can be read: a damaged one goes
    // the way of a store that did not open before anything else reads or writes it. The pages it
    // does not read are checked beside it from the open on, and told the same way.
    m_model->standInForDamagedStore();
    if (m_services.clock)
        m_services.clock->start();
    // 9, 10. Idle detection, then the desktop's appearance and reduce-motion settings.
    m_factory->makeIdleMonitor(*m_model, m_services);
    bindServices();
    if (!isInert())
        followDesktop();
    // 11 to 14.
    m_factory->makeActivationPolicy(*m_model, m_services, m_prefs->menuBarOnly(), isInert());
    m_factory->makeWorkFromHome(*m_model, m_services);
    m_factory->makeNudges(*m_model, m_services);
    m_factory->makeInactivityReminders(*m_model, m_services);
    bindServices();
    // 15 to 19. Reactions, the profile's settings, day-off amounts, the hot key, work from home.
    m_model->installPreferenceCallbacks();
    m_model->applyActiveProfileSettings();
    m_model->convertDayOffAmounts();
    if (!isRunningUnitTests(m_launch))
        m_model->registerQuickEntryHotKey();
    if (m_prefs->wfhAutoDetect() && m_services.workFromHomeApplying)
        m_services.workFromHomeApplying->applyPreferences();
    // 20 to 23. Sync, connectivity, backups and the windows.
    makeHarvestAndSync();
    makeConnectivity();
    m_factory->makeBackupService(*m_model, m_services);
    m_factory->makeWindowManager(*m_model, m_services);
    bindServices();
    // The first-run flow follows the model from here on; its window is the shell's.
    if (SyncModel *sync = m_factory->syncModel())
        m_onboarding = std::make_unique<OnboardingSession>(*m_model, *sync);
    // 24. A store that failed to open is shown to the user, and so are settings that were reset.
    m_model->adoptStoreOpenError();
    m_model->adoptSettingsReset();
    m_model->adoptStandInWorkLostNote();
}

AppComposition::~AppComposition()
{
    m_onboarding.reset();
    m_model->setServices({});
    m_model->setSync(nullptr);
    m_factory.reset();
}

void AppComposition::makeQuoteService()
{
    const bool withoutUserFile = usesInMemoryAPI(m_launch) || isUITesting(m_launch);
    m_quotes = std::make_unique<QuoteFileService>(
        withoutUserFile ? std::nullopt : std::optional(QuoteFileService::userQuotesFilePath()),
        QuoteFileService::bundledQuotesPath(), !isInert());
}

void AppComposition::openStore(std::unique_ptr<StoreCoordinator> store)
{
    if (!store) {
        StoreCoordinator::Options storeOptions;
        storeOptions.inMemory = usesInMemoryAPI(m_launch);
        storeOptions.backupsHoldRecords = &BackupService::profileBackupsHoldRecords;
        storeOptions.hasBackups = &BackupService::profileHasBackups;
        store = std::make_unique<StoreCoordinator>(storeOptions);
    }
    m_services.sampleData = &m_sampleData;
    m_model = std::make_unique<AppModel>(std::move(store), *m_prefs, AppModel::Options{m_launch, m_hotKeyHolder});
}

void AppComposition::followDesktop()
{
    if (m_prefs->idleDetectionEnabled())
        m_model->applyIdleDetectionPreference();
    m_model->setColorSchemeSource(m_colorScheme);
    SystemEnvironmentWatching *environment = m_services.environment;
    m_model->setSystemReducesMotion(simulatesReduceMotion(m_launch) || (environment && environment->reducesMotion()));
    if (!environment)
        return;
    const QPointer<AppModel> model(m_model.get());
    environment->setOnReduceMotionChange([model](bool reduces) {
        if (model)
            model->setSystemReducesMotion(reduces);
    });
    environment->start();
}

void AppComposition::makeHarvestAndSync()
{
    // The manager comes with the first request; a local profile's launch sends none.
    m_network = std::make_unique<NetworkSession>();
    m_harvest = std::make_unique<HarvestAPI>(m_network.get());
    m_syncProviders[SyncProviderKind::tevraServer] = [network = m_network.get()](SyncHost &host) {
        return TevraServerSyncProvider::factory({.session = network->manager()})(host);
    };
    m_syncProviders[SyncProviderKind::harvest] = HarvestSyncProvider::factory(*m_harvest);
    m_tokenCheck = std::make_unique<HarvestAPITokenCheck>(*m_harvest);
    if (SyncProviderOwner *sync = m_factory->makeSyncModel(*m_model, m_syncProviders, *m_tokenCheck))
        m_model->setSync(sync);
}

void AppComposition::makeConnectivity()
{
    m_factory->makeConnectivity(*m_model, m_services);
    bindServices();
    ConnectivityWatching *connectivity = m_services.connectivity;
    if (!connectivity)
        return;
    const QPointer<AppModel> model(m_model.get());
    connectivity->setOnCameOnline([model] {
        if (model)
            model->handleBecameOnline();
    });
    if (isInert())
        return;
    // Reachability only matters to a remote provider (its offline banner, the sync on coming back
    // online), so a local profile never loads the network-information backends.
    const auto startWhenRemote = [model, connectivity] {
        if (model && model->activeSyncProviderKind())
            connectivity->start();
    };
    // A profile switch reloads the provider before the store generation moves; a connection made on
    // the same profile swaps it in the sync model.
    QObject::connect(m_model.get(), &AppModel::storeGenerationChanged, m_model.get(), startWhenRemote);
    if (SyncModel *sync = m_factory->syncModel())
        QObject::connect(sync, &SyncModel::providerGenerationChanged, m_model.get(), startWhenRemote);
    startWhenRemote();
}

void AppComposition::bindServices()
{
    m_model->setServices(m_services);
}

bool AppComposition::isInert() const
{
    return isRunningForPreviews(m_launch) || isRunningUnitTests(m_launch);
}
