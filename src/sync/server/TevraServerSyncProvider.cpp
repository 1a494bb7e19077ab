/*
 * Runs the sync of the active profile with its server, and answers what the profile may edit.
 * Timers, start() and syncNow() all end in performSync(), which may refresh the identity, then
 * pushes local changes, pulls, and pushes once more if the pull left changes due. Runs are
 * coroutines that nothing awaits, so state can change under them at each wait: a PassScope of
 * profile, store epoch and stop count tells a run whether it still counts, and a pass number tells
 * it whether a newer run has begun. The configuration of the active profile is the source of the
 * identity and permissions, which reloadFromConfig() copies into the members.
 */
#include "TevraServerSyncProvider.h"

#include "model/StoreCoordinator.h"
#include "model/SyncConfig.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContext.h"
#include "prefs/AppDefaults.h"
#include "prefs/LaunchSwitches.h"
#include "prefs/Log.h"
#include "sync/SyncHost.h"
#include "text/UuidText.h"
#include "time/AppClock.h"

#include <QNetworkAccessManager>
#include <QScopeGuard>
#include <algorithm>

namespace {

// Only a missing name falls back to the provider's own label; an empty one is shown as it is.
QString connectedStatus(const std::optional<QString> &orgName)
{
    return localizedText(QStringLiteral("sync.status.connected_to"),
                         {orgName.value_or(localizedText(QStringLiteral("sync.provider.server")))});
}

} // namespace

TevraServerSyncProvider::TevraServerSyncProvider(SyncHost &host, Options options, QObject *parent)
    : SyncProvider(parent),
      m_host(host),
      m_options(options),
      m_status(localizedText(QStringLiteral("sync.status.not_connected")))
{
    // A session passed in is borrowed and must outlive the provider; without one the provider
    // makes and owns its own. Either way makeAPI() reads it from m_options.session.
    if (!m_options.session) {
        m_ownSession = std::make_unique<QNetworkAccessManager>();
        m_options.session = m_ownSession.get();
    }
    // Single shot, so a burst of edits ends in one run, counted from the last edit.
    m_debounce.setSingleShot(true);
    m_debounce.setTimerType(Qt::PreciseTimer);
    m_debounce.setInterval(m_options.debounceDelay);
    // Timed runs push but leave the identity alone; start() and syncNow() are what refresh it.
    QObject::connect(&m_debounce, &QTimer::timeout, this, [this] { startDetachedRun(true, false); });
    QObject::connect(&m_intervalTimer, &QTimer::timeout, this, [this] { startDetachedRun(true, false); });
    // Only fills in the state to show: no run begins and no interval timer starts before start().
    reloadFromConfig();
}

TevraServerSyncProvider::~TevraServerSyncProvider() = default;

SyncProviderFactory TevraServerSyncProvider::factory(Options options)
{
    // The options are copied into the closure, which may be called long after this returns. The
    // provider must be held by a shared pointer, or weak_from_this() in performSync() gives
    // nothing to hold on to.
    return [options](SyncHost &host) -> std::shared_ptr<SyncProvider> {
        return std::make_shared<TevraServerSyncProvider>(host, options);
    };
}

// ---- Configuration ----

void TevraServerSyncProvider::reloadFromConfig()
{
    const LaunchEnvironment &launch = m_host.launchEnvironment();
    if (!usesInMemoryAPI(launch) && m_host.usesTevraServerSync()) {
        const SyncConfig config{m_host.activeProfileID()};
        const bool paired = config.hasServerConnection();
        setIsPaired(paired);
        setOrgName(config.orgName());
        setRole(config.role());
        setUserName(config.userName());
        // A profile with no connection has no server to refuse an edit, so its records stay
        // editable whatever permissions were stored.
        setCanEditClients(!paired || config.canEditClients());
        setCanEditProjects(!paired || config.canEditProjects());
        setCanEditTasks(!paired || config.canEditTasks());
        // A paired profile keeps its status: refreshIdentity() calls this in the middle of a run,
        // and the syncing text must stay.
        if (!paired)
            setStatus(localizedText(QStringLiteral("sync.status.not_connected")));
    } else if (simulatesReadOnly(launch)) {
        setIsPaired(true);
        setOrgName(QStringLiteral("Acme"));
        setRole(QStringLiteral("user"));
        setUserName(QStringLiteral("Test User"));
        setCanEditClients(false);
        setCanEditProjects(false);
        setCanEditTasks(false);
        setStatus(connectedStatus(QStringLiteral("Acme")));
    } else {
        setIsPaired(false);
        setOrgName(std::nullopt);
        setRole(std::nullopt);
        setUserName(std::nullopt);
        setCanEditClients(true);
        setCanEditProjects(true);
        setCanEditTasks(true);
        setStatus(localizedText(QStringLiteral("sync.status.not_connected")));
    }
}

// Writes to whichever profile is active at the call, so a caller that has waited must check its
// scope first. The members keep their old values until reloadFromConfig() runs.
void TevraServerSyncProvider::storeIdentity(const MeResponse &identity)
{
    const SyncConfig config{m_host.activeProfileID()};
    config.setOrgID(identity.organization.id);
    config.setOrgName(identity.organization.name);
    config.setRole(identity.role);
    config.setUserName(identity.user.name);
    config.setCanEditClients(identity.permissions.editClients);
    config.setCanEditProjects(identity.permissions.editProjects);
    config.setCanEditTasks(identity.permissions.editTasks);
}

// Needs both the address and the token; with either missing there is no API, and performSync()
// ends before it touches any state.
std::optional<SyncAPI> TevraServerSyncProvider::makeAPI() const
{
    const SyncConfig config{m_host.activeProfileID()};
    const auto baseURL = config.baseURL();
    const auto token = config.token();
    if (!baseURL || !token)
        return std::nullopt;
    return SyncAPI(*baseURL, *token, m_options.session, m_options.requestTimeout);
}

QString TevraServerSyncProvider::deviceId() const
{
    // The profile is part of the key, so two profiles on one device present themselves with
    // different identifiers.
    const QString key = QStringLiteral("sync.deviceId.") + uuidUpper(m_host.activeProfileID());
    Defaults &defaults = standardDefaults();
    if (const auto stored = defaults.stringValue(key))
        return *stored;
    const QString made = uuidUpper(QUuid::createUuid());
    // Stored before it is returned, so later calls for this profile find the same identifier
    // instead of making another.
    defaults.setValue(key, made);
    return made;
}

std::optional<QString> TevraServerSyncProvider::storedBaseURLString() const
{
    const auto url = SyncConfig{m_host.activeProfileID()}.baseURL();
    return url ? std::optional(url->toString(QUrl::FullyEncoded)) : std::nullopt;
}

// ---- Answers ----

ProfileCapabilities TevraServerSyncProvider::capabilities() const
{
    const auto access = [](bool allowed) { return allowed ? FeatureAccess::readWrite : FeatureAccess::readOnly; };
    ProfileCapabilities capabilities;
    capabilities.clients = access(m_canEditClients);
    capabilities.projects = access(m_canEditProjects);
    // Colours have no permission of their own and follow that of projects.
    capabilities.projectColors = access(m_canEditProjects);
    capabilities.tasks = access(m_canEditTasks);
    capabilities.requiresTaskForTimeEntries = false;
    return capabilities;
}

SyncSupport TevraServerSyncProvider::syncSupport() const
{
    return SyncSupport::make(SyncFeatureSupport::bidirectional);
}

bool TevraServerSyncProvider::canEditKind(SyncRecordKind kind) const
{
    switch (kind) {
    case SyncRecordKind::client:
        return m_canEditClients;
    case SyncRecordKind::project:
        return m_canEditProjects;
    case SyncRecordKind::task:
        return m_canEditTasks;
    // Kinds without a permission of their own, such as entries, can be edited by any role.
    default:
        return true;
    }
}

// ---- Scheduling ----

bool TevraServerSyncProvider::schedulingAllowed() const
{
    return !m_stopped && SyncConfig{m_host.activeProfileID()}.hasServerConnection()
           && !usesInMemoryAPI(m_host.launchEnvironment()) && m_host.usesTevraServerSync();
}

void TevraServerSyncProvider::start()
{
    // Must come first: schedulingAllowed() refuses while the provider is stopped.
    m_stopped = false;
    if (!schedulingAllowed())
        return;
    startDetachedRun(true, true);
    scheduleIntervalTimer();
}

void TevraServerSyncProvider::syncNow()
{
    startDetachedRun(true, true);
}

void TevraServerSyncProvider::scheduleSync()
{
    // Counted before the checks below, so an edit made while scheduling is off or a connection is
    // pending still moves the number.
    ++m_localEditGeneration;
    if (!schedulingAllowed() || m_pendingConnect)
        return;
    // Starting a timer that already runs begins its delay anew.
    m_debounce.start();
}

void TevraServerSyncProvider::scheduleIntervalTimer()
{
    // Stopped before the checks, so an interval set to zero, or a connection that is gone, leaves
    // no old timer ticking.
    m_intervalTimer.stop();
    const int minutes = m_host.syncIntervalMinutes();
    if (!schedulingAllowed() || minutes <= 0)
        return;
    // A timer's period is an int of milliseconds: longer intervals count as a day.
    const qint64 period = qint64(std::min(minutes, maximumIntervalMinutes)) * m_options.intervalMinute.count();
    // The product is made in 64 bits and then capped, so it can't overflow the int. With a minute
    // of 60000 ms, 15 minutes give 900000.
    m_intervalTimer.start(int(std::min<qint64>(period, std::numeric_limits<int>::max())));
}

std::optional<std::chrono::milliseconds> TevraServerSyncProvider::intervalTimerPeriod() const
{
    if (!m_intervalTimer.isActive())
        return std::nullopt;
    return std::chrono::milliseconds(m_intervalTimer.interval());
}

void TevraServerSyncProvider::stop()
{
    haltScheduling();
    m_stopped = true;
}

// Cancels no coroutine. Raising the count makes the scope of a run in progress stale, so the run
// ends itself at its next isCurrent() check.
void TevraServerSyncProvider::haltScheduling()
{
    m_intervalTimer.stop();
    m_debounce.stop();
    ++m_stopCount;
}

// Unlike stop() this leaves m_stopped alone, so a new run may begin at once. The timers stay off
// until something starts them again.
void TevraServerSyncProvider::abandonPasses()
{
    haltScheduling();
    setIsSyncing(false);
}

void TevraServerSyncProvider::startDetachedRun(bool push, bool refreshIdentity)
{
    // A task left unawaited runs on by itself; it checks the provider after each of its waits.
    performSync(push, refreshIdentity);
}

// Only the newest run may clear the flag. If run 4 goes stale and run 5 has begun, m_passNumber is
// 5, so the late end of run 4 leaves run 5 shown as syncing.
void TevraServerSyncProvider::endRunQuietly(quint64 pass)
{
    if (pass == m_passNumber)
        setIsSyncing(false);
}

// ---- Runs ----

TevraServerSyncProvider::PassScope TevraServerSyncProvider::currentScope() const
{
    return {m_host.activeProfileID(), m_host.storeEpoch(), m_stopCount};
}

// The profile alone is not enough: a stop and restart, or a new store epoch, under the same
// profile must also end an old run.
bool TevraServerSyncProvider::isCurrent(const PassScope &scope) const
{
    return scope.stopCount == m_stopCount && scope.profileID == m_host.activeProfileID()
           && scope.storeEpoch == m_host.storeEpoch();
}

StoreContext &TevraServerSyncProvider::context() const
{
    return m_host.storeCoordinator().context();
}

std::function<bool()> TevraServerSyncProvider::passSaving() const
{
    // The function may outlive the provider, so it holds a guarded pointer and answers false once
    // the provider is gone.
    return [alive = QPointer<const TevraServerSyncProvider>(this)] { return alive && alive->m_savingPassWork; };
}

void TevraServerSyncProvider::savePassWork(StoreContext &context)
{
    m_savingPassWork = true;
    // Clears the flag even when the save throws; otherwise later saves of the user's edits would
    // pass for the run's own.
    const auto done = qScopeGuard([this] { m_savingPassWork = false; });
    context.save();
}

QCoro::Task<> TevraServerSyncProvider::performSync(bool push, bool refreshIdentity)
{
    if (m_stopped)
        co_return;
    const auto api = makeAPI();
    // A connection being stored has a store not ready yet; its first run follows.
    if (!api || (m_isSyncing && isCurrent(m_passScope)) || m_pendingConnect || m_storing || m_waitingStores > 0)
        co_return;
    // After each wait this is tested before any member is read, isCurrent() included, since the
    // provider may have been destroyed meanwhile.
    const QPointer<TevraServerSyncProvider> alive(this);
    // Keeps a shared provider alive until the run ends, whoever drops it meanwhile.
    const std::shared_ptr<TevraServerSyncProvider> holder = weak_from_this().lock();
    if (SyncConfig{m_host.activeProfileID()}.storePreparation()) {
        const bool ready = co_await finishStorePreparation();
        if (!alive || !ready)
            co_return;
    }
    const PassScope scope = currentScope();
    const quint64 pass = ++m_passNumber;
    // Lets a later call tell a live run from a stale one: the check at the top turns a call away
    // only while the running scope is current, so a run left behind by a profile switch doesn't
    // block the next.
    m_passScope = scope;
    setIsSyncing(true);
    setLastError(std::nullopt);
    // What the last run gathered is cleared here, so the messages at the end speak of this run
    // alone.
    m_pulledPageStored = false;
    m_runRejections.clear();
    m_shownRejections.reset();
    m_runUnflushed.reset();
    m_runRefusals.clear();
    setStatus(localizedText(QStringLiteral("sync.status.syncing")));

    if (refreshIdentity) {
        // The parameter of the same name hides the method, hence the explicit this; push below is
        // called so for the same reason.
        co_await this->refreshIdentity(*api, scope);
        if (!alive)
            co_return;
        if (!isCurrent(scope)) {
            endRunQuietly(pass);
            co_return;
        }
    }

    // Kept outside the try block so that a failed run passes the same lifetime and scope checks as
    // a good one before it shows anything.
    std::optional<AppError> failure;
    try {
        if (push) {
            co_await this->push(*api, scope);
            if (!alive)
                co_return;
        }
        if (isCurrent(scope)) {
            const bool changesDue = co_await pull(*api, scope);
            if (!alive)
                co_return;
            if (isCurrent(scope))
                showRejections();
            // What the pull left due goes out in this run, so a run that ends connected leaves the
            // server holding what this device shows.
            if (push && changesDue && isCurrent(scope)) {
                // At most one more push and no second pull, so a run can't go round in circles.
                co_await this->push(*api, scope);
                if (!alive)
                    co_return;
            }
        }
    } catch (const AppError &error) {
        failure = error;
    }
    if (!alive)
        co_return;
    // A stale run ends without a word, even if it failed: its error belongs to a scope that is no
    // longer shown.
    if (!isCurrent(scope)) {
        endRunQuietly(pass);
        co_return;
    }
    if (failure) {
        qCCritical(Log::sync).noquote() << QStringLiteral("Sync (push/pull) failed: %1").arg(failure->logDescription());
        // What the feed stored before the failure (a project renamed elsewhere) shows now, not
        // only after a good run.
        if (m_pulledPageStored)
            m_host.reloadFromStore();
        // The time of the last sync is left as it was, since only a run that gets through moves
        // it.
        tellReplacedChanges(scope.profileID, failure->localizedDescription());
        setStatus(localizedText(QStringLiteral("sync.status.failed")));
        setIsSyncing(false);
        co_return;
    }
    // Cleared when the run began, so any text here was set since then, though the run itself got
    // through.
    tellReplacedChanges(scope.profileID, m_lastError);
    setLastSyncedAt(AppClock::now());
    m_host.reloadFromStore();
    setStatus(connectedStatus(m_orgName));
    setIsSyncing(false);
}

// Takes its arguments by value, as a coroutine's references could dangle across the wait. An
// AppError is only logged, so the run goes on with the cached identity and permissions.
QCoro::Task<> TevraServerSyncProvider::refreshIdentity(SyncAPI api, PassScope scope)
{
    const QPointer<TevraServerSyncProvider> alive(this);
    std::optional<MeResponse> identity;
    try {
        identity = co_await api.me();
    } catch (const AppError &error) {
        qCCritical(Log::sync).noquote()
            << QStringLiteral("Identity refresh failed, keeping the cached one: %1").arg(error.logDescription());
    }
    // An identity that arrives after a switch belongs to no profile that is active now.
    if (!identity || !alive || !isCurrent(scope))
        co_return;
    // Stored first, because reloadFromConfig() reads the identity back from the configuration.
    storeIdentity(*identity);
    reloadFromConfig();
}

// ---- Observed setters ----

void TevraServerSyncProvider::setPendingConnect(const std::optional<PendingConnect> &pending)
{
    assign(m_pendingConnect, pending);
}
void TevraServerSyncProvider::setIsPaired(bool paired)
{
    assign(m_isPaired, paired);
}
void TevraServerSyncProvider::setOrgName(const std::optional<QString> &name)
{
    assign(m_orgName, name);
}
void TevraServerSyncProvider::setRole(const std::optional<QString> &role)
{
    assign(m_role, role);
}
void TevraServerSyncProvider::setUserName(const std::optional<QString> &name)
{
    assign(m_userName, name);
}
void TevraServerSyncProvider::setCanEditClients(bool allowed)
{
    assign(m_canEditClients, allowed);
}
void TevraServerSyncProvider::setCanEditProjects(bool allowed)
{
    assign(m_canEditProjects, allowed);
}
void TevraServerSyncProvider::setCanEditTasks(bool allowed)
{
    assign(m_canEditTasks, allowed);
}
void TevraServerSyncProvider::setIsSyncing(bool syncing)
{
    assign(m_isSyncing, syncing);
}
void TevraServerSyncProvider::setStatus(const QString &status)
{
    assign(m_status, status);
}
// Sets text and kind together, so listeners get one signal and never see a new text with the old
// kind. Clearing the error also clears the notice mark, whatever isNotice says.
void TevraServerSyncProvider::setLastError(const std::optional<QString> &error, bool isNotice)
{
    const bool notice = error && isNotice;
    // The same text still counts as a change when it turns from an error into a notice or back.
    if (m_lastError == error && m_lastErrorIsNotice == notice)
        return;
    m_lastError = error;
    m_lastErrorIsNotice = notice;
    emit stateChanged();
}
void TevraServerSyncProvider::setLastSyncedAt(const std::optional<QDateTime> &instant)
{
    assign(m_lastSyncedAt, instant);
}
