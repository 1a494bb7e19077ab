// The Harvest setup: checking a token, choosing an account, connecting the current or a new profile.
#include "SyncModel.h"

#include "SyncHost.h"
#include "SyncProvider.h"
#include "model/HarvestConfig.h"
#include "model/StoreCoordinator.h"
#include "model/StoreWideOperations.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"
#include "prefs/Log.h"

#include <QCollator>
#include <QPointer>
#include <algorithm>

namespace {

// By name, locale-aware and without regard to case; equal names keep the reply's order.
QList<HarvestTokenAccounts::Account> sortedByName(QList<HarvestTokenAccounts::Account> accounts)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(accounts.begin(), accounts.end(),
                     [&collator](const auto &a, const auto &b) { return collator.compare(a.name, b.name) < 0; });
    return accounts;
}

} // namespace

// Joins the checked token, its user and the selected account, or gives nothing while one of them
// is missing, the provider is connected or the selected id is not in the list. Both connect steps
// use it as their precondition.
std::optional<SyncModel::PendingHarvestConnection> SyncModel::pendingHarvestConnection() const
{
    if (m_provider->isConnected() || !m_pendingHarvestToken || !m_harvestUser || !m_selectedHarvestAccountID)
        return std::nullopt;
    for (const auto &account : m_harvestAccounts) {
        if (account.id == *m_selectedHarvestAccountID)
            return PendingHarvestConnection{*m_pendingHarvestToken, *m_harvestUser, account};
    }
    return std::nullopt;
}

// Trims the token, asks for its accounts and fills the setup from the reply. An empty token, or a
// provider already connected, returns before any state changes, so a check still running goes on
// undisturbed.
QCoro::Task<> SyncModel::checkHarvestToken(QString typed)
{
    const QString token = typed.trimmed();
    if (token.isEmpty() || m_provider->isConnected())
        co_return;
    // Only the latest check's reply applies; the flag stays on until that one ends.
    const quint64 number = ++m_harvestCheckNumber;
    setIsCheckingHarvestToken(true);
    setHarvestConnectionError(std::nullopt);
    setHarvestConnectionStatus(localizedText(QStringLiteral("sync.harvest.status.checking_token")));

    // Turns null if the model is destroyed during the wait; it has to be tested before any member
    // is used again.
    const QPointer<SyncModel> self(this);
    std::optional<HarvestTokenAccounts> reply;
    std::optional<QString> failure;
    if (!m_tokenCheck) {
        failure = localizedText(QStringLiteral("sync.error.provider_unavailable"));
    } else {
        try {
            reply = co_await m_tokenCheck->fetchAccounts(token);
        } catch (const AppError &error) {
            failure = error.localizedDescription();
        }
    }
    // With checks 1 and 2 started in turn, reply 1 finds the number at 2 and is dropped, leaving
    // the flag on for check 2.
    if (!self || number != m_harvestCheckNumber)
        co_return;
    if (failure) {
        // The reset clears the error as well, so the failure has to be set after it.
        resetHarvestSetup();
        setHarvestConnectionError(failure);
        setIsCheckingHarvestToken(false);
        co_return;
    }
    m_pendingHarvestToken = token;
    setHarvestUser(HarvestUserValue{reply->userID, reply->userName});
    setHarvestAccounts(sortedByName(reply->accounts));
    // Taken from the sorted member, not from the reply: accounts "beta" and "Alpha" arrive in that
    // order, yet "Alpha" is preselected.
    setSelectedHarvestAccountID(m_harvestAccounts.isEmpty() ? std::nullopt
                                                            : std::optional(m_harvestAccounts.first().id));
    setHarvestConnectionStatus(localizedText(QStringLiteral("sync.harvest.status.choose_account")));
    setIsCheckingHarvestToken(false);
}

// Goes straight on when the store is empty. Otherwise it only raises the choice flag and ends;
// finishHarvestConnection or cancelHarvestProfileChoice then carries the answer.
QCoro::Task<> SyncModel::connectHarvest()
{
    if (!pendingHarvestConnection() || refusedAsSyncDisabled("a Harvest connect"))
        co_return;
    // Nothing is written for a profile that could not sync: no token, no cleared data.
    if (!m_factories.contains(SyncProviderKind::harvest)) {
        setHarvestConnectionError(localizedText(QStringLiteral("sync.error.provider_unavailable")));
        co_return;
    }
    if (m_host.storeIsStandIn()) {
        setHarvestConnectionError(localizedText(QStringLiteral("sync.error.store_unavailable")));
        co_return;
    }
    // A store that cannot be counted counts as holding data, so the user is asked.
    if (storeHasData(m_host.storeCoordinator().context())) {
        setNeedsHarvestProfileChoice(true);
        setHarvestConnectionStatus(localizedText(QStringLiteral("sync.status.choose_how_to_start")));
        co_return;
    }
    // Nothing can be lost in an empty store, so the active profile is used without asking.
    co_await finishHarvestConnection(false);
}

// Stores the connection under the target's id, then either adds a new profile and switches to it,
// or clears the active one and turns it into a Harvest profile. The token is written before
// anything is erased, so a keychain failure costs no data. Each failure after that write removes
// the token again.
QCoro::Task<> SyncModel::finishHarvestConnection(bool inNewProfile)
{
    // Read again, since the setup may have been reset while the choice was open, and held locally
    // so that a reset during the waits below does not change what is stored.
    const auto pending = pendingHarvestConnection();
    if (!pending || refusedAsSyncDisabled("a Harvest connect"))
        co_return;
    // Both are compared after the waits: the id shows a switch to another profile, the epoch a
    // store replaced or emptied within the same one.
    const QUuid startedIn = m_host.activeProfileID();
    const qint64 epoch = m_host.storeEpoch();
    // A new profile gets its id now, because the token and the account are stored under it before
    // the profile is registered.
    const QUuid target = inNewProfile ? QUuid::createUuid() : startedIn;
    const QString name = pending->account.name + QStringLiteral(" (Harvest)");
    const HarvestConfig config{target};

    const QPointer<SyncModel> self(this);
    // Erasing keeps a copy of what it erases; without one nothing is stored and nothing erased.
    if (!inNewProfile && storeHasData(m_host.storeCoordinator().context())) {
        std::optional<QString> failure;
        try {
            co_await m_host.writeSafetyCopy(SafetyCopyReason::freshStart);
        } catch (const AppError &error) {
            failure = error.localizedDescription();
        }
        if (!self)
            co_return;
        if (failure) {
            qCCritical(Log::sync) << "Connecting Harvest stopped: no safety copy of the data to erase";
            setNeedsHarvestProfileChoice(false);
            setHarvestConnectionError(failure);
            setHarvestConnectionStatus(localizedText(QStringLiteral("sync.status.not_connected")));
            co_return;
        }
        // Tested before the token is written, so at this point there is no keychain entry to take
        // back.
        if (m_host.activeProfileID() != startedIn || m_host.storeEpoch() != epoch) {
            failHarvestConnection(target, localizedText(QStringLiteral("sync.error.profile_changed")));
            co_return;
        }
    }
    const int status = co_await config.setToken(pending->token);
    if (!self)
        co_return;
    if (status != 0) {
        qCCritical(Log::sync) << "Storing the Harvest token failed with keychain status" << status;
        // Clears whatever the failed write may have left. The result is not looked at; the message
        // reports the first status.
        co_await config.setToken(std::nullopt);
        if (self)
            failHarvestConnection(target,
                                  localizedText(QStringLiteral("sync.error.keychain"), {QString::number(status)}));
        co_return;
    }
    // The profile or its store changed while the keychain answered: connect nothing into either.
    if (m_host.activeProfileID() != startedIn || m_host.storeEpoch() != epoch) {
        co_await config.setToken(std::nullopt);
        if (self)
            failHarvestConnection(target, localizedText(QStringLiteral("sync.error.profile_changed")));
        co_return;
    }
    // Saved ahead of both branches, since each of them leads to a provider reload.
    config.save(pending->account.id, pending->account.name, pending->user.id, pending->user.name);

    if (inNewProfile) {
        m_host.addSyncProfile(target, name, SyncProviderKind::harvest);
        // The active profile and its data stay untouched on this path; the switch only takes place
        // on a later turn.
        resetHarvestSetup();
        m_host.switchProfile(target);
        co_return;
    }
    // Clearing makes the store epoch grow, so the comparison with the recorded epoch cannot be
    // repeated after this call.
    if (!m_host.resetLocalData()) {
        // The model shows why clearing failed; the profile stays as it was, without the connection.
        co_await config.setToken(std::nullopt);
        if (self)
            failHarvestConnection(target, localizedText(QStringLiteral("sync.harvest.error.clear_failed")));
        co_return;
    }
    m_host.updateProfileInRegistry(name);
    // Must come before the reload: makeProvider chooses by the active profile's kind and would
    // otherwise pick the provider for the old one.
    m_host.updateActiveProfile(SyncProviderKind::harvest);
    resetHarvestSetup();
    reloadProvider(m_host.storeIsStandIn());
}

// Drops the saved connection and closes the choice, but keeps the token, accounts and selection,
// so connecting can be tried again without a new check. Callers that wrote a token remove it
// themselves first.
void SyncModel::failHarvestConnection(const QUuid &profileID, const QString &error)
{
    HarvestConfig{profileID}.clear();
    setNeedsHarvestProfileChoice(false);
    setHarvestConnectionError(localizedText(QStringLiteral("sync.harvest.error.save_connection"), {error}));
    setHarvestConnectionStatus(localizedText(QStringLiteral("sync.status.not_connected")));
}

// Goes back to choosing an account; the checked token and the selection remain.
void SyncModel::cancelHarvestProfileChoice()
{
    setNeedsHarvestProfileChoice(false);
    setHarvestConnectionStatus(localizedText(QStringLiteral("sync.harvest.status.choose_account")));
}

// Returns the setup to its starting state, after a failed check, after a connect and on every
// provider reload.
void SyncModel::resetHarvestSetup()
{
    // A check still out answers a setup that is gone: its reply is dropped.
    ++m_harvestCheckNumber;
    setIsCheckingHarvestToken(false);
    // Cleared ahead of the lists, so handlers of the signals below already get nothing from
    // pendingHarvestConnection.
    m_pendingHarvestToken.reset();
    setHarvestAccounts({});
    setHarvestUser(std::nullopt);
    setSelectedHarvestAccountID(std::nullopt);
    setNeedsHarvestProfileChoice(false);
    setHarvestConnectionStatus(localizedText(QStringLiteral("sync.status.not_connected")));
    setHarvestConnectionError(std::nullopt);
}
