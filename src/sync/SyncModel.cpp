#include "SyncModel.h"

#include "LocalSyncProvider.h"
#include "SyncHost.h"
#include "SyncProvider.h"
#include "UnstoredAnswers.h"
#include "model/SyncConfig.h"
#include "platform/LocalizedText.h"
#include "prefs/Log.h"

#include <QTimer>

SyncModel::SyncModel(SyncHost &host, SyncProviderFactories factories, const HarvestTokenCheck *tokenCheck,
                     QObject *parent)
    : QObject(parent),
      m_host(host),
      m_factories(std::move(factories)),
      m_tokenCheck(tokenCheck),
      m_harvestConnectionStatus(localizedText(QStringLiteral("sync.status.not_connected")))
{
    install(makeProvider(m_host.storeIsStandIn()));
}

SyncModel::~SyncModel()
{
    if (m_provider)
        m_provider->stop();
}

// ---- Choosing and swapping ----

std::optional<SyncProviderKind> SyncModel::activeProfileKind() const
{
    for (const StoreProfile &profile : m_host.profiles()) {
        if (profile.id == m_host.activeProfileID())
            return profile.kind;
    }
    return std::nullopt;
}

std::shared_ptr<SyncProvider> SyncModel::makeProvider(bool storeIsStandIn) const
{
    const SyncProviderKind kind = activeProfileKind().value_or(SyncProviderKind::local);
    // A remote pass over a stand-in store would pull into data lost at quit.
    if (kind == SyncProviderKind::local || storeIsStandIn)
        return std::make_shared<LocalSyncProvider>();
    const auto factory = m_factories.find(kind);
    if (factory == m_factories.end()) {
        qCInfo(Log::sync).noquote()
            << QStringLiteral("No provider of kind %1 in this build; the profile stays local").arg(rawValue(kind));
        return std::make_shared<LocalSyncProvider>();
    }
    return factory->second(m_host);
}

void SyncModel::install(std::shared_ptr<SyncProvider> provider)
{
    if (m_provider) {
        QObject::disconnect(m_provider.get(), nullptr, this, nullptr);
        // Never deleted inside one of its own calls or signals: released on a later turn.
        m_released.push_back(std::move(m_provider));
        QTimer::singleShot(0, this, [this] { m_released.clear(); });
    }
    m_provider = std::move(provider);
    const QUuid profile = m_host.activeProfileID();
    // A notice taken is the profile's: the reloads that follow in it (a launch, a pairing link, an
    // erase) keep it in view, since its marks are cleared already.
    if (m_unstoredAnswers && m_unstoredAnswersProfile != profile)
        m_unstoredAnswers.reset();
    // Answers a quit or a switch kept from being stored are told by the own-server provider's runs;
    // with any other, here.
    if (m_provider->kind() != SyncProviderKind::tevraServer) {
        if (const auto taken = takeUnstoredAnswers(SyncConfig{profile})) {
            m_unstoredAnswers = m_unstoredAnswers
                                    ? localizedText(QStringLiteral("sync.notice.joined"), {*m_unstoredAnswers, *taken})
                                    : *taken;
            m_unstoredAnswersProfile = profile;
            m_unstoredAnswersRunsEnded = 0;
        }
    }
    m_providerProfile = profile;
    connect(m_provider.get(), &SyncProvider::stateChanged, this, &SyncModel::providerStateChanged);
    providerStateChanged();
}

void SyncModel::reloadProvider(bool storeIsStandIn)
{
    // Only a switch to another profile cuts its answers short; a store replaced in the same profile
    // (an erase, a restore) leaves them to the user's last word.
    OwnServerConnection *connection = ownServerConnection();
    if (connection && m_providerProfile != m_host.activeProfileID())
        connection->giveUpAnswers();
    m_provider->stop();
    resetHarvestSetup();
    // A token check still out belongs to the setup just reset.
    ++m_harvestCheckNumber;
    setIsCheckingHarvestToken(false);
    setCoordinatorError(std::nullopt);
    install(makeProvider(storeIsStandIn));
    setProviderGeneration(m_providerGeneration + 1);
    m_provider->start();
}

void SyncModel::start()
{
    m_provider->start();
}

OwnServerConnection *SyncModel::ownServerConnection() const
{
    return dynamic_cast<OwnServerConnection *>(m_provider.get());
}

HarvestAccountDetails *SyncModel::harvestAccountDetails() const
{
    return dynamic_cast<HarvestAccountDetails *>(m_provider.get());
}

OwnServerConnection *SyncModel::tevraServerProvider()
{
    if (OwnServerConnection *connection = ownServerConnection())
        return connection;
    const auto factory = m_factories.find(SyncProviderKind::tevraServer);
    if (m_provider->kind() != SyncProviderKind::local || factory == m_factories.end())
        return nullptr;
    m_provider->stop();
    install(factory->second(m_host));
    setProviderGeneration(m_providerGeneration + 1);
    return ownServerConnection();
}

// ---- Status ----

void SyncModel::providerStateChanged()
{
    const SyncProvider &provider = *m_provider;
    // Told as a provider's own notice is: it stays through the run it was shown in, and the next
    // run's end takes it away.
    if (m_unstoredAnswers && &provider == m_statusProvider && m_status.syncing && !provider.isSyncing()
        && ++m_unstoredAnswersRunsEnded > 1)
        m_unstoredAnswers.reset();
    SyncStatus status;
    status.kind = provider.kind();
    status.connected = provider.isConnected();
    status.syncing = provider.isSyncing();
    status.statusText = provider.status();
    status.lastError = lastError();
    status.lastErrorIsNotice = provider.lastErrorIsNotice() || (m_unstoredAnswers && !provider.lastError());
    status.offlineError = provider.hasOfflineError();
    status.lastSyncedAt = provider.lastSyncedAt();
    status.initialImport = provider.initialImport();
    // An error belongs to the attempt that made it: the provider's next connection, or a sync of it
    // that ends without an error, takes it away.
    const bool syncSucceeded =
        m_status.syncing && !status.syncing && (!status.lastError || status.lastErrorIsNotice) && !status.offlineError;
    const bool succeeded =
        &provider == m_statusProvider && ((status.connected && !m_status.connected) || syncSucceeded);
    m_statusProvider = &provider;
    if (succeeded && m_coordinatorError) {
        m_coordinatorError.reset();
        emit coordinatorErrorChanged();
    }
    status.coordinatorError = m_coordinatorError;
    if (status != m_status) {
        m_status = status;
        emit statusChanged();
    }
    const OwnServerConnection *connection = ownServerConnection();
    const auto pending = connection ? connection->pendingConnection() : std::nullopt;
    if (pending != m_pendingServerConnection) {
        m_pendingServerConnection = pending;
        emit pendingServerConnectionChanged();
    }
    restoreLocalProviderIfUnconnected();
}

std::optional<QString> SyncModel::lastError() const
{
    const auto error = m_provider->lastError();
    if (!m_unstoredAnswers)
        return error;
    return error ? localizedText(QStringLiteral("sync.notice.joined"), {*m_unstoredAnswers, *error})
                 : m_unstoredAnswers;
}

std::optional<PendingServerConnection> SyncModel::pendingServerConnection() const
{
    return m_pendingServerConnection;
}

void SyncModel::restoreLocalProviderIfUnconnected()
{
    const auto unconnected = [this] {
        const OwnServerConnection *connection = ownServerConnection();
        return connection && activeProfileKind().value_or(SyncProviderKind::local) == SyncProviderKind::local
               && !connection->isConnecting() && !connection->pendingConnection() && !connection->isPaired();
    };
    if (m_restoreQueued || !unconnected())
        return;
    // Not inside the provider's own signal; checked again then.
    m_restoreQueued = true;
    QTimer::singleShot(0, this, [this, unconnected] {
        m_restoreQueued = false;
        if (!unconnected())
            return;
        // Why the connect failed stays in view after its provider is gone.
        const auto failure = m_provider->lastError();
        m_provider->stop();
        install(std::make_shared<LocalSyncProvider>());
        setProviderGeneration(m_providerGeneration + 1);
        if (failure)
            setCoordinatorError(failure);
    });
}

// ---- Passed through ----

void SyncModel::syncNow()
{
    m_provider->syncNow();
}

void SyncModel::retryInitialImport()
{
    m_provider->retryInitialImport();
}

void SyncModel::dismissInitialImport()
{
    m_provider->dismissInitialImport();
}

// ---- Observed setters ----

void SyncModel::setProviderGeneration(int generation)
{
    if (generation == m_providerGeneration)
        return;
    m_providerGeneration = generation;
    emit providerGenerationChanged();
}

void SyncModel::setCoordinatorError(const std::optional<QString> &error)
{
    if (error == m_coordinatorError)
        return;
    m_coordinatorError = error;
    emit coordinatorErrorChanged();
    providerStateChanged();
}

void SyncModel::setHarvestAccounts(const QList<HarvestTokenAccounts::Account> &accounts)
{
    if (accounts == m_harvestAccounts)
        return;
    m_harvestAccounts = accounts;
    emit harvestAccountsChanged();
}

void SyncModel::setHarvestUser(const std::optional<HarvestUserValue> &user)
{
    if (user == m_harvestUser)
        return;
    m_harvestUser = user;
    emit harvestUserChanged();
}

void SyncModel::setIsCheckingHarvestToken(bool checking)
{
    if (checking == m_isCheckingHarvestToken)
        return;
    m_isCheckingHarvestToken = checking;
    emit isCheckingHarvestTokenChanged();
}

void SyncModel::setHarvestConnectionStatus(const QString &status)
{
    if (status == m_harvestConnectionStatus)
        return;
    m_harvestConnectionStatus = status;
    emit harvestConnectionStatusChanged();
}

void SyncModel::setHarvestConnectionError(const std::optional<QString> &error)
{
    if (error == m_harvestConnectionError)
        return;
    m_harvestConnectionError = error;
    emit harvestConnectionErrorChanged();
}

void SyncModel::setNeedsHarvestProfileChoice(bool needs)
{
    if (needs == m_needsHarvestProfileChoice)
        return;
    m_needsHarvestProfileChoice = needs;
    emit needsHarvestProfileChoiceChanged();
}

void SyncModel::setSelectedHarvestAccountID(const std::optional<qint64> &id)
{
    if (id == m_selectedHarvestAccountID)
        return;
    m_selectedHarvestAccountID = id;
    emit selectedHarvestAccountIDChanged();
}
