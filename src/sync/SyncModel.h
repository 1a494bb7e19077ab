#pragma once

#include "HarvestAccountDetails.h"
#include "HarvestTokenCheck.h"
#include "OwnServerConnection.h"
#include "SyncProviderFactory.h"
#include "SyncProviderOwner.h"
#include "SyncStatus.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <memory>
#include <optional>
#include <vector>

class SyncHost;
class SyncProvider;

// The sync back end of the active profile and the flows that connect a profile to a sync service.
// One per process. It builds the provider of the active profile's kind through the factory of that
// kind (the local provider when none is registered, or while the open store is a stand-in), swaps it
// at every profile switch, and gives the views one status value. A replaced provider is released
// on a later turn; a pass that is still out holds its own copy until it ends.
//
// Connecting: own-server connects and pairing links go to the own-server provider after the model
// checked that the profile may take them; a local profile gets that provider installed without its
// kind changing, which happens only once the connection is stored, and gets the local provider back
// when the connect fails or is cancelled. The Harvest setup checks a token, lists its accounts and
// connects one in the current or a new profile. Observed fields notify only on a real change.
// Main thread only.
class SyncModel final : public QObject, public SyncProviderOwner
{
    Q_OBJECT

public:
    struct HarvestUserValue {
        qint64 id = 0;
        QString name;
        bool operator==(const HarvestUserValue &) const = default;
    };
    // A Harvest connection ready to be made.
    struct PendingHarvestConnection {
        QString token;
        HarvestUserValue user;
        HarvestTokenAccounts::Account account;
        bool operator==(const PendingHarvestConnection &) const = default;
    };

    // Installs the provider of the active profile's kind without starting it. `tokenCheck` is not
    // owned and may be none (the Harvest check then fails as unavailable).
    SyncModel(SyncHost &host, SyncProviderFactories factories, const HarvestTokenCheck *tokenCheck,
              QObject *parent = nullptr);
    ~SyncModel() override;

    // ---- The provider (SyncProviderOwner) ----
    SyncProvider &provider() const override { return *m_provider; }
    // Stops the current provider, resets the Harvest setup, clears the coordinator error, builds and
    // installs the provider of the active profile's kind, raises the generation, starts it.
    void reloadProvider(bool storeIsStandIn) override;
    // Starts the installed provider (launch completion).
    void start();
    // The installed provider as an own-server connection; none for another kind.
    OwnServerConnection *ownServerConnection() const;
    // The installed provider's Harvest account; none for another kind.
    HarvestAccountDetails *harvestAccountDetails() const;
    // The own-server provider, installed (not started, the kind unchanged) when the current one is
    // local. None when the current one is another kind or no own-server factory is registered.
    OwnServerConnection *tevraServerProvider();

    // ---- Observed state ----
    int providerGeneration() const { return m_providerGeneration; }
    SyncStatus status() const { return m_status; }
    // The own-server connection that waits for the user's answer.
    std::optional<PendingServerConnection> pendingServerConnection() const;
    const std::optional<QString> &coordinatorError() const { return m_coordinatorError; }
    // The provider's last error, after the notice of the active profile's answers that were never
    // stored when this model tells them.
    std::optional<QString> lastError() const;
    const QList<HarvestTokenAccounts::Account> &harvestAccounts() const { return m_harvestAccounts; }
    const std::optional<HarvestUserValue> &harvestUser() const { return m_harvestUser; }
    bool isCheckingHarvestToken() const { return m_isCheckingHarvestToken; }
    const QString &harvestConnectionStatus() const { return m_harvestConnectionStatus; }
    const std::optional<QString> &harvestConnectionError() const { return m_harvestConnectionError; }
    bool needsHarvestProfileChoice() const { return m_needsHarvestProfileChoice; }
    const std::optional<qint64> &selectedHarvestAccountID() const { return m_selectedHarvestAccountID; }
    void setSelectedHarvestAccountID(const std::optional<qint64> &id);
    std::optional<PendingHarvestConnection> pendingHarvestConnection() const;

    // ---- Passed through to the provider ----
    void syncNow();
    void retryInitialImport();
    void dismissInitialImport();

    // ---- Own server (SyncModel+OwnServer.cpp) ----
    // Ends when the provider's connect ends.
    QCoro::Task<> connectTevraServer(QUrl baseURL, QString token);
    // True while the verified connection is pending or once it is stored.
    QCoro::Task<bool> pairTevraServer(QUrl link);
    // The answers of the confirmation.
    void completeTevraServerConnect(bool startFresh);
    void cancelTevraServerConnect();

    // ---- Harvest setup (SyncModel+Harvest.cpp) ----
    QCoro::Task<> checkHarvestToken(QString typed);
    QCoro::Task<> connectHarvest();
    // In a new profile (true) or the current one (false).
    QCoro::Task<> finishHarvestConnection(bool inNewProfile);
    void cancelHarvestProfileChoice();
    void resetHarvestSetup();

signals:
    void providerGenerationChanged();
    void statusChanged();
    void pendingServerConnectionChanged();
    void coordinatorErrorChanged();
    void harvestAccountsChanged();
    void harvestUserChanged();
    void isCheckingHarvestTokenChanged();
    void harvestConnectionStatusChanged();
    void harvestConnectionErrorChanged();
    void needsHarvestProfileChoiceChanged();
    void selectedHarvestAccountIDChanged();

private:
    std::optional<SyncProviderKind> activeProfileKind() const;
    std::shared_ptr<SyncProvider> makeProvider(bool storeIsStandIn) const;
    // Replaces the provider; the old one is released on a later turn.
    void install(std::shared_ptr<SyncProvider> provider);
    void providerStateChanged();
    // The local provider again when an own-server connect of a still-local profile ended unconnected.
    void restoreLocalProviderIfUnconnected();
    // The refusal key of an own-server entry point; none when it may go on.
    std::optional<QString> ownServerRefusal() const;
    bool refusedAsSyncDisabled(const char *what) const;
    void failHarvestConnection(const QUuid &profileID, const QString &error);

    void setProviderGeneration(int generation);
    void setCoordinatorError(const std::optional<QString> &error);
    void setHarvestAccounts(const QList<HarvestTokenAccounts::Account> &accounts);
    void setHarvestUser(const std::optional<HarvestUserValue> &user);
    void setIsCheckingHarvestToken(bool checking);
    void setHarvestConnectionStatus(const QString &status);
    void setHarvestConnectionError(const std::optional<QString> &error);
    void setNeedsHarvestProfileChoice(bool needs);

    SyncHost &m_host;
    SyncProviderFactories m_factories;
    const HarvestTokenCheck *m_tokenCheck;
    std::shared_ptr<SyncProvider> m_provider;
    std::vector<std::shared_ptr<SyncProvider>> m_released;
    int m_providerGeneration = 0;
    SyncStatus m_status;
    // The provider `m_status` was read from; compared only, never dereferenced.
    const SyncProvider *m_statusProvider = nullptr;
    std::optional<PendingServerConnection> m_pendingServerConnection;
    bool m_restoreQueued = false;

    std::optional<QString> m_coordinatorError;
    // The notice of the active profile's answers never stored, shown with the provider's last error;
    // the profile it was taken in and the runs ended since.
    std::optional<QString> m_unstoredAnswers;
    QUuid m_unstoredAnswersProfile;
    int m_unstoredAnswersRunsEnded = 0;
    // The active profile when the provider was installed.
    QUuid m_providerProfile;
    QList<HarvestTokenAccounts::Account> m_harvestAccounts;
    std::optional<HarvestUserValue> m_harvestUser;
    bool m_isCheckingHarvestToken = false;
    QString m_harvestConnectionStatus;
    std::optional<QString> m_harvestConnectionError;
    bool m_needsHarvestProfileChoice = false;
    std::optional<qint64> m_selectedHarvestAccountID;
    std::optional<QString> m_pendingHarvestToken;
    // Numbers the token checks: only the latest one's reply applies.
    quint64 m_harvestCheckNumber = 0;
};
