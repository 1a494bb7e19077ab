// Connecting a profile to the own server: verifying the token, the pending connection, pairing
// links, and storing the connection before the first sync.
#include "ServerAddress.h"
#include "SyncError.h"
#include "TevraServerSyncProvider.h"
#include "model/StoreCoordinator.h"
#include "model/StoreWideOperations.h"
#include "model/SyncConfig.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"
#include "prefs/BundleURLSchemes.h"
#include "prefs/Log.h"
#include "sync/PairingLink.h"
#include "sync/SyncHost.h"

#include <QCoroSignal>
#include <QScopeGuard>
#include <algorithm>

namespace {

// The store's bookkeeping holds revisions of the server and organisation of `pending`: the stored
// connection reaches them, and the store was made ready for it. A preparation cut short for another
// server or a fresh start leaves revisions of the connection before, whatever address is stored.
bool reachesSameServer(const SyncConfig &config, const TevraServerSyncProvider::PendingConnect &pending)
{
    if (const auto preparation = config.storePreparation();
        preparation && *preparation != SyncConfig::StorePreparation::keepForSameServer)
        return false;
    const auto stored = config.baseURL();
    if (!stored || !reachesSameServerAddress(*stored, pending.baseURL))
        return false;
    // The server's own name for the organisation; a connection stored before it was kept has the
    // display name only.
    if (const auto orgID = config.orgID())
        return *orgID == pending.identity.organization.id;
    const auto orgName = config.orgName();
    return !orgName || *orgName == pending.identity.organization.name;
}

// The server as the user knows it from the confirmation: its organisation, else its address.
QString answerServer(const TevraServerSyncProvider::PendingConnect &pending)
{
    if (pending.orgName && !pending.orgName->isEmpty())
        return *pending.orgName;
    return pending.baseURL.host();
}

} // namespace

QString TevraServerSyncProvider::restingStatus() const
{
    const SyncConfig config{m_host.activeProfileID()};
    if (!config.hasServerConnection())
        return localizedText(QStringLiteral("sync.status.not_connected"));
    return localizedText(QStringLiteral("sync.status.connected_to"),
                         {config.orgName().value_or(localizedText(QStringLiteral("sync.provider.server")))});
}

std::optional<PendingServerConnection> TevraServerSyncProvider::pendingConnection() const
{
    if (!m_pendingConnect)
        return std::nullopt;
    const PendingConnect &pending = *m_pendingConnect;
    return PendingServerConnection{pending.baseURL.host(), pending.orgName,  pending.role,
                                   pending.allowKeep,      pending.fromLink, pending.storeHasData};
}

bool TevraServerSyncProvider::isSameStore(const PassScope &scope) const
{
    return scope.profileID == m_host.activeProfileID() && scope.storeEpoch == m_host.storeEpoch();
}

QCoro::Task<> TevraServerSyncProvider::connect(QUrl baseURL, QString token)
{
    return connectFrom(std::move(baseURL), std::move(token), false);
}

QCoro::Task<bool> TevraServerSyncProvider::handlePairingLink(QUrl link)
{
    const auto parsed = PairingLink::parse(link, bundleURLSchemes());
    if (!parsed) {
        setLastError(localizedText(QStringLiteral("sync.tevra_server.error.invalid_pairing_link")));
        co_return false;
    }
    const QPointer<TevraServerSyncProvider> alive(this);
    const std::shared_ptr<TevraServerSyncProvider> holder = weak_from_this().lock();
    co_await connectFrom(parsed->address, parsed->token, true);
    co_return alive && (m_isPaired || m_pendingConnect);
}

QCoro::Task<> TevraServerSyncProvider::connectFrom(QUrl baseURL, QString token, bool fromLink)
{
    const quint64 number = ++m_connectNumber;
    const PassScope scope = currentScope();
    const QPointer<TevraServerSyncProvider> alive(this);
    const std::shared_ptr<TevraServerSyncProvider> holder = weak_from_this().lock();
    setConnecting(true);
    setStatus(localizedText(QStringLiteral("sync.status.connecting")));
    setLastError(std::nullopt);

    std::optional<MeResponse> identity;
    std::optional<AppError> failure;
    try {
        identity = co_await SyncAPI(baseURL, token, m_options.session, m_options.requestTimeout).me();
    } catch (const AppError &error) {
        failure = error;
    }
    // A later connect decides the outcome.
    if (!alive || number != m_connectNumber)
        co_return;
    if (!isSameStore(scope)) {
        // Stored under neither profile: the one it was meant for is no longer the active one.
        qCWarning(Log::sync) << "Connect reply dropped: the active profile changed while it was out";
        setStatus(restingStatus());
        setConnecting(false);
        co_return;
    }
    if (failure) {
        qCCritical(Log::sync).noquote() << QStringLiteral("Connect failed: %1").arg(failure->logDescription());
        setLastError(localizedText(QStringLiteral("sync.error.connect"), {failure->localizedDescription()}));
        setStatus(restingStatus());
        setConnecting(false);
        co_return;
    }
    const auto &permissions = identity->permissions;
    PendingConnect pending{baseURL,        token,
                           *identity,      identity->organization.name,
                           identity->role, permissions.editClients && permissions.editProjects && permissions.editTasks,
                           fromLink,       storeHasData(context())};
    // A link someone else made is always confirmed, even for an empty store.
    if (!pending.storeHasData && !fromLink) {
        completeConnect(true, pending);
        setConnecting(false);
        co_return;
    }
    setPendingConnect(pending);
    setStatus(localizedText(QStringLiteral("sync.status.choose_how_to_start")));
    setConnecting(false);
}

void TevraServerSyncProvider::completeConnect(bool startFresh, const std::optional<PendingConnect> &pending)
{
    const auto chosen = pending ? pending : m_pendingConnect;
    if (!chosen)
        return;
    setPendingConnect(std::nullopt);
    // Unawaited, it runs on by itself and holds the provider until it ends.
    storeConnection(*chosen, startFresh);
}

QCoro::Task<> TevraServerSyncProvider::storeConnection(PendingConnect pending, bool startFresh)
{
    const QPointer<TevraServerSyncProvider> alive(this);
    const std::shared_ptr<TevraServerSyncProvider> holder = weak_from_this().lock();
    // One answer at a time: two stored at once would write each other's token and address.
    const AnswerMark answered = answerMark();
    const SyncConfig answeredConfig{answered.profileID};
    const quint64 number = ++m_answerNumber;
    m_answersOut.push_back({number, answered.profileID, answerServer(pending)});
    // Stored, told here, or given up: from then on a switch has nothing of it left to tell.
    const auto settle = [this, number] {
        std::erase_if(m_answersOut, [number](const AnswerOut &answer) { return answer.number == number; });
    };
    const auto settleAtEnd = qScopeGuard([alive, settle] {
        if (alive)
            settle();
    });
    ++m_waitingStores;
    if (m_storing)
        answeredConfig.setAnswerWaiting(answerServer(pending));
    while (m_storing) {
        co_await qCoro(this, &TevraServerSyncProvider::storingEnded);
        if (!alive)
            co_return;
    }
    // Its turn came: what follows is stored, told, or was the user's own undoing. The last one
    // waiting is the one a quit would cut short; one given up is marked as such already.
    if (--m_waitingStores == 0 && !m_answersGivenUp)
        answeredConfig.setAnswerWaiting(std::nullopt);
    if (cutShortBySwitch(answered)) {
        // The connection was verified for the profile the user answered in, not the one active now.
        // This provider goes with the switch: the answer is told in its own profile.
        qCWarning(Log::sync) << "Storing the connection stopped: the active profile changed while it waited";
        dropAnswer(number);
        setStatus(restingStatus());
        co_return;
    }
    if (overtaken(answered)) {
        // The user disconnected or replaced the data after answering: that was their last word.
        qCInfo(Log::sync) << "Storing the connection dropped: the profile was disconnected or its data replaced";
        setStatus(restingStatus());
        co_return;
    }
    const PassScope scope = currentScope();
    const SyncConfig config{scope.profileID};
    setStoring(true);

    const auto tokenBefore = config.token();
    const int keychainStatus = co_await config.setToken(pending.token);
    if (!alive)
        co_return;
    if (keychainStatus != 0) {
        const SyncError error = SyncError::keychainWriteFailed(keychainStatus);
        qCCritical(Log::sync).noquote()
            << QStringLiteral("Storing the pairing token failed: %1").arg(error.logDescription());
        setLastError(localizedText(QStringLiteral("sync.error.save_connection"), {error.localizedDescription()}));
        setStatus(restingStatus());
        setStoring(false);
        co_return;
    }
    SyncConfig::Connection previous = config.connection();
    previous.token = tokenBefore;
    std::optional<AppError> failure;
    bool storeTouched = false;
    bool prepared = true;
    if (m_answersGivenUp || !isSameStore(scope)) {
        failure = AppError(QStringLiteral("sync.error.profile_changed"), {});
    } else {
        // A pass of the connection before writes no cursor or rows of its server from here on, and
        // the first sync of this one starts without waiting for it.
        abandonPasses();
        const bool sameServer = reachesSameServer(config, pending);
        config.setStorePreparation(startFresh   ? SyncConfig::StorePreparation::startFresh
                                   : sameServer ? SyncConfig::StorePreparation::keepForSameServer
                                                : SyncConfig::StorePreparation::keepForAnotherServer);
        config.setBaseURL(pending.baseURL);
        config.setCursor(std::nullopt);
        storeIdentity(pending.identity);
        try {
            prepared = co_await prepareFirstSync(startFresh, sameServer, &storeTouched);
            if (prepared)
                config.setStorePreparation(std::nullopt);
        } catch (const AppError &error) {
            failure = error;
        }
    }
    if (!alive)
        co_return;
    if (failure || !prepared) {
        if (failure)
            qCCritical(Log::sync).noquote()
                << QStringLiteral("Storing the connection failed: %1").arg(failure->logDescription());
        else
            qCInfo(Log::sync) << "Storing the connection gave way to a connection answered meanwhile";
        const bool overtakenMeanwhile = overtaken(answered);
        co_await undoStoredConnection(config, previous, storeTouched, answered);
        if (!alive)
            co_return;
        // An answer that gave way to a later one is no failure: that one is stored next. One that a
        // disconnect or a replaced store overtook did nothing the user did not undo themselves.
        if (overtakenMeanwhile)
            qCInfo(Log::sync) << "Storing the connection gave way to a disconnect or a replaced store";
        else if (cutShortBySwitch(answered))
            dropAnswer(number);
        else if (failure)
            setLastError(
                localizedText(QStringLiteral("sync.error.save_connection"), {failure->localizedDescription()}));
        setStatus(restingStatus());
        setStoring(false);
        co_return;
    }
    m_host.updateActiveProfile(SyncProviderKind::tevraServer);
    reloadFromConfig();
    settle();
    setStoring(false);
    co_await runFirstSync(startFresh);
}

TevraServerSyncProvider::AnswerMark TevraServerSyncProvider::answerMark() const
{
    const QUuid profileID = m_host.activeProfileID();
    return {profileID, m_host.dataReplacements(profileID) - m_ownStoreChanges.value(profileID), m_disconnects};
}

bool TevraServerSyncProvider::overtaken(const AnswerMark &answered) const
{
    // Another profile's store is not this one's: the answer's profile keeps what it had.
    return m_host.activeProfileID() == answered.profileID && answerMark() != answered;
}

QCoro::Task<> TevraServerSyncProvider::undoStoredConnection(SyncConfig config, SyncConfig::Connection previous,
                                                            bool storeTouched, AnswerMark answered)
{
    const QPointer<TevraServerSyncProvider> alive(this);
    const std::shared_ptr<TevraServerSyncProvider> holder = weak_from_this().lock();
    // The connection before, with its cursor, describes a store a disconnect, erase or restore
    // replaced since: put back, it would never pull that data again.
    if (!storeTouched && !overtaken(answered)) {
        // Nothing of the store changed: the connection before stays as it was, with its token, and
        // what was edited for it still goes there.
        const int status = co_await config.restore(previous);
        if (!alive)
            co_return;
        if (status == 0) {
            if (config.profileID == m_host.activeProfileID()) {
                reloadFromConfig();
                scheduleIntervalTimer();
                if (schedulingAllowed())
                    m_debounce.start();
            }
            co_return;
        }
        // The address before with the new token would send that token to the wrong server.
        qCCritical(Log::sync).noquote()
            << QStringLiteral("Putting back the token of the connection before failed (status %1)").arg(status);
    }
    // A half-stored connection would sync into a store that was never prepared.
    co_await config.clearServerSyncKeys();
    if (alive)
        reloadFromConfig();
}

bool TevraServerSyncProvider::cutShortBySwitch(const AnswerMark &answered) const
{
    return m_answersGivenUp || m_host.activeProfileID() != answered.profileID;
}

void TevraServerSyncProvider::dropAnswer(quint64 number)
{
    const auto answer = std::find_if(m_answersOut.begin(), m_answersOut.end(),
                                     [number](const AnswerOut &out) { return out.number == number; });
    if (answer == m_answersOut.end())
        return;
    const SyncConfig config{answer->profileID};
    config.setAnswersDropped(config.answersDropped() << answer->server);
    m_answersOut.erase(answer);
}

void TevraServerSyncProvider::giveUpAnswers()
{
    m_answersGivenUp = true;
    while (!m_answersOut.empty()) {
        // Told as cut short by the switch, not by a quit.
        SyncConfig{m_answersOut.front().profileID}.setAnswerWaiting(std::nullopt);
        dropAnswer(m_answersOut.front().number);
    }
}

void TevraServerSyncProvider::cancelPendingConnect()
{
    setPendingConnect(std::nullopt);
    setStatus(restingStatus());
}

void TevraServerSyncProvider::setConnecting(bool connecting)
{
    assign(m_connecting, connecting);
}

void TevraServerSyncProvider::setStoring(bool storing)
{
    const bool ended = m_storing && !storing;
    assign(m_storing, storing);
    if (ended)
        emit storingEnded();
}
