// The provider's state, its store lookups and profile binding, the connection and the status.
#include "HarvestSyncProvider.h"

#include "HarvestDuplicateRepair.h"

#include "model/HarvestConfig.h"
#include "model/StoreCoordinator.h"
#include "model/StoredEntry.h"
#include "model/StoredHarvestDurationEntry.h"
#include "model/StoredHarvestRecordLink.h"
#include "model/StoredHarvestSyncState.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContext.h"
#include "prefs/Log.h"
#include "time/AppClock.h"

#include <QDir>
#include <QPointer>

namespace {

// Keeps the provider's view of the Harvest connection: the constructor takes over a handed-over
// configuration, and refreshStatus() copies the stored account, names and sync date into members
// that the getters return. Those members change through update() or showError(), which emit
// stateChanged() only for a real difference. The fetch functions throw on a failed read, while
// syncState() and recordLink() log it and return null, so code that must tell failure from absence
// needs the former. The paged requests work from copies, because a provider can disappear while a
// reply is awaited. Stopping bars the timers from being armed again; disconnecting stops first,
// then drops the token and refreshes.
ProfileCapabilities harvestCapabilities()
{
    ProfileCapabilities capabilities;
    capabilities.clients = FeatureAccess::readOnly;
    capabilities.projects = FeatureAccess::readOnly;
    capabilities.tasks = FeatureAccess::readOnly;
    capabilities.manualBackups = FeatureAccess::unavailable;
    capabilities.requiresTaskForTimeEntries = true;
    return capabilities;
}

void logFailedRead(const char *what, const AppError &error)
{
    // Without noquote(), Qt would put quotes around the string and escape characters in it.
    qCWarning(Log::sync).noquote()
        << QStringLiteral("Harvest %1 could not be read: %2").arg(QLatin1String(what), error.logDescription());
}

} // namespace

HarvestSyncProvider::HarvestSyncProvider(SyncHost &host, HarvestAPI api, Clock now, Options options, QObject *parent)
    : SyncProvider(parent),
      m_host(host),
      m_api(std::move(api)),
      m_now(std::move(now)),
      m_options(options),
      m_boundEpoch(host.storeEpoch()),
      m_status(localizedText(QStringLiteral("sync.status.not_connected")))
{
    if (const auto &folder = host.storeCoordinator().appDataDirectory())
        m_repairLogDirectory = QDir(*folder).filePath(QStringLiteral("Logs"));
    // The repair receives a reference to a provider still being constructed; shared_from_this()
    // does not work before the constructor has returned.
    m_duplicateRepair = std::make_shared<HarvestDuplicateRepair>(*this);
    // Both belong to the provider, so neither keeps it alive or outlives it.
    m_debounce.setSingleShot(true);
    // Qt's default coarse timer may be off by 5 percent, which is 125 ms on the default delay of
    // 2500 ms.
    m_debounce.setTimerType(Qt::PreciseTimer);
    // Starting a running QTimer restarts its wait, so a burst of scheduleSync() calls leads to one
    // pass after the last of them.
    m_debounce.setInterval(m_options.debounceDelay);
    QObject::connect(&m_debounce, &QTimer::timeout, this, [this] { launchPass(false); });
    QObject::connect(&m_intervalTimer, &QTimer::timeout, this, [this] { launchPass(false); });
    // The takeover comes first because refreshStatus() reads the state it stores. An error shown
    // by a failed takeover survives, since refreshStatus() leaves the error fields alone.
    loadConnection();
    refreshStatus();
}

HarvestSyncProvider::HarvestSyncProvider(SyncHost &host, HarvestAPI api, Clock now)
    : HarvestSyncProvider(host, std::move(api), std::move(now), Options())
{
}

HarvestSyncProvider::Factory HarvestSyncProvider::factory(HarvestAPI api)
{
    return factory(std::move(api), Options());
}

HarvestSyncProvider::Factory HarvestSyncProvider::factory(HarvestAPI api, Options options)
{
    // The factory can be called repeatedly: each provider gets its own copy of the client. It has
    // to be built by make_shared, as a pass needs a provider owned by a shared pointer.
    return [api = std::move(api), options](SyncHost &host) -> std::shared_ptr<SyncProvider> {
        return std::make_shared<HarvestSyncProvider>(
            host, api, [] { return AppClock::now(); }, options);
    };
}

ProfileCapabilities HarvestSyncProvider::capabilities() const
{
    static const ProfileCapabilities capabilities = harvestCapabilities();
    return capabilities;
}

SyncSupport HarvestSyncProvider::syncSupport() const
{
    static const SyncSupport localOnly = SyncSupport::make(SyncFeatureSupport::localOnly);
    static const SyncSupport timestamps = SyncSupport::make(
        SyncFeatureSupport::localOnly, {{ProfileFeature::clients, SyncFeatureSupport::pullOnly},
                                        {ProfileFeature::projects, SyncFeatureSupport::pullOnly},
                                        {ProfileFeature::tasks, SyncFeatureSupport::pullOnly},
                                        {ProfileFeature::timeEntries, SyncFeatureSupport::bidirectional},
                                        {ProfileFeature::runningTimers, SyncFeatureSupport::bidirectional}});
    // The mode is read at each call because it can change during the provider's life. A missing
    // state, a failed read or any mode but timestamps gives local-only support.
    return isTimestampsMode(syncState()) ? timestamps : localOnly;
}

bool HarvestSyncProvider::isConnected() const
{
    // The account is the value cached by the last refreshStatus(), whereas the token is looked up
    // now. A change to the stored account therefore counts only after a refresh.
    return m_accountID && HarvestConfig{profileID()}.token().has_value();
}

StoreContext &HarvestSyncProvider::context() const
{
    return m_host.storeCoordinator().context();
}

bool HarvestSyncProvider::isTimestampsMode(const std::shared_ptr<StoredHarvestSyncState> &state)
{
    return state && state->timeTrackingMode() == HarvestTimeTrackingMode::timestamps;
}

// ---- Lookups ----

std::shared_ptr<StoredHarvestSyncState> HarvestSyncProvider::fetchSyncState() const
{
    const auto found = context().fetch<StoredHarvestSyncState>(FetchDescriptor(field("id") == profileID(), {}, 1));
    return found.empty() ? nullptr : found.front();
}

std::shared_ptr<StoredHarvestSyncState> HarvestSyncProvider::syncState() const
{
    try {
        return fetchSyncState();
    } catch (const AppError &error) {
        logFailedRead("connection", error);
        return nullptr;
    }
}

std::shared_ptr<StoredHarvestRecordLink> HarvestSyncProvider::fetchRecordLink(HarvestRecordKind kind,
                                                                              const QUuid &localID) const
{
    // The id is derived from profile, kind and local id, so one lookup by key finds the link and a
    // project and a task never share one by accident of their local ids.
    const QString id = StoredHarvestRecordLink::makeID(profileID(), kind, localID);
    const auto found = context().fetch<StoredHarvestRecordLink>(FetchDescriptor(field("id") == id, {}, 1));
    return found.empty() ? nullptr : found.front();
}

std::shared_ptr<StoredHarvestRecordLink> HarvestSyncProvider::recordLink(HarvestRecordKind kind,
                                                                         const QUuid &localID) const
{
    // Callers cannot tell a failed read from a missing link; canUse(), for one, refuses the
    // project or task in both cases.
    try {
        return fetchRecordLink(kind, localID);
    } catch (const AppError &error) {
        logFailedRead("record link", error);
        return nullptr;
    }
}

bool HarvestSyncProvider::isBoundToProfile(const QUuid &profileID) const
{
    // The profile id alone is not enough: the same profile can be active while the store epoch has
    // moved on from the one noted at construction.
    return m_host.activeProfileID() == profileID && m_host.storeEpoch() == m_boundEpoch;
}

QCoro::Task<HarvestTimeEntriesPage> HarvestSyncProvider::fetchTimeEntriesPage(QUrl url, QByteArray method,
                                                                              QString token,
                                                                              std::optional<qint64> accountID,
                                                                              std::optional<QByteArray> body) const
{
    // The client is copied first: the provider may be gone when the reply comes.
    const HarvestAPI api = m_api;
    // The arguments are held by value in the coroutine, and nothing after this wait touches the
    // provider.
    const QByteArray reply = co_await api.send(url, method, token, accountID, body, true);
    co_return HarvestAPI::decodeReply(method, url, reply, &HarvestTimeEntriesPage::decode);
}

QCoro::Task<QList<HarvestTimeEntry>> HarvestSyncProvider::listTimeEntries(HarvestAPI api, qint64 accountID,
                                                                          qint64 userID, QString token,
                                                                          QMap<QString, QString> query,
                                                                          TimeEntriesPageSeen onPage)
{
    // Inserting replaces a value the caller gave under the same key, so neither the page size nor
    // the user can be overridden through the query.
    query.insert(QStringLiteral("per_page"), QStringLiteral("2000"));
    query.insert(QStringLiteral("user_id"), QString::number(userID));
    QUrl url = api.makeURL(QStringLiteral("time_entries"), query);
    // Seeded with the first address, so a next link that leads back to the first page already
    // counts as read.
    QSet<QUrl> visited{url};
    QList<HarvestTimeEntry> listing;
    // The loop ends at a page without a next link or by an exception. A failure on page three
    // discards pages one and two from the result, so a partial listing is never returned as whole,
    // though onPage has already seen them.
    while (true) {
        const QByteArray body = co_await api.send(url, "GET", token, accountID, std::nullopt, true);
        const auto page = HarvestAPI::decodeReply("GET", url, body, &HarvestTimeEntriesPage::decode);
        qCInfo(Log::sync, "Harvest API decoded %lld time entries", qint64(page.timeEntries.size()));
        if (onPage)
            onPage(page);
        listing.append(page.timeEntries);
        if (!page.links.next)
            co_return listing;
        url = api.nextPageURL(*page.links.next, visited);
    }
}

bool HarvestSyncProvider::hasDurationEntries() const
{
    try {
        // One record at most from each, found through an index: a profile may hold thousands.
        if (!context()
                 .fetch<StoredHarvestDurationEntry>(FetchDescriptor(field("connectionID") == profileID(), {}, 1))
                 .empty())
            return true;
        return !context()
                    .fetch<StoredEntry>(FetchDescriptor(Predicate::isNull(QStringLiteral("startedAt")), {}, 1))
                    .empty();
    } catch (const AppError &error) {
        // A failed read gives the same answer as a profile without such entries.
        logFailedRead("duration entries", error);
        return false;
    }
}

// ---- Connection and status ----

void HarvestSyncProvider::loadConnection()
{
    const HarvestConfig config{profileID()};
    // Without a hand-over the stored state is left untouched, so an ordinary start keeps its mode
    // and sync dates.
    const auto handedOver = config.load();
    if (!handedOver)
        return;
    try {
        // The throwing lookup matters here: a failed read taken for "no state" would insert a
        // second one for the same profile.
        auto state = fetchSyncState();
        if (!state) {
            state = StoredHarvestSyncState::init(profileID(), handedOver->accountID, handedOver->accountName,
                                                 handedOver->userID, handedOver->userName);
            context().insert(state);
        }
        // A reconnection starts over: no mode, zone or sync dates from the earlier connection.
        state->setAccountID(handedOver->accountID);
        state->setAccountName(handedOver->accountName);
        state->setUserID(handedOver->userID);
        state->setUserName(handedOver->userName);
        // Until a mode is set again, isTimestampsMode() is false and recordChange() and
        // recordDeletion() record nothing.
        state->setTimeTrackingModeRaw(std::nullopt);
        state->setUserTimeZoneIdentifier(std::nullopt);
        // Without this date the next pass has to be a full one, even if it was not asked to be.
        state->setLastIncrementalSyncAt(std::nullopt);
        state->setLastFullReconciliationAt(std::nullopt);
        state->setLastFullScanAt(std::nullopt);
        state->setLastRecentReconciliationAt(std::nullopt);
        state->setLastRemoteEntryUpdatedAt(std::nullopt);
        context().save();
    } catch (const AppError &error) {
        // The hand-over stays, so the next provider tries again.
        qCCritical(Log::sync).noquote()
            << QStringLiteral("Saving the Harvest connection failed: %1").arg(error.logDescription());
        showError(std::optional(
            localizedText(QStringLiteral("sync.harvest.error.save_connection"), {error.localizedDescription()})));
        return;
    }
    // Cleared only once the save has succeeded. An exit between the two steps repeats the takeover
    // instead of losing the connection.
    config.clear();
}

void HarvestSyncProvider::refreshStatus()
{
    const auto state = syncState();
    // The account must be updated before the status below, because isConnected() reads it. Each
    // update() emits by itself, so an observer can briefly see a new account beside the old
    // status.
    update(m_accountID, state ? std::optional(state->accountID()) : std::nullopt);
    update(m_accountName, state ? std::optional(state->accountName()) : std::nullopt);
    update(m_userName, state ? std::optional(state->userName()) : std::nullopt);
    // The incremental date is preferred; the full reconciliation stands in only while there is
    // none.
    std::optional<QDateTime> synced;
    if (state)
        synced = state->lastIncrementalSyncAt() ? state->lastIncrementalSyncAt() : state->lastFullReconciliationAt();
    update(m_lastSyncedAt, synced);
    // With a stored state but no token the status says not connected, while the account and user
    // names stay filled in.
    update(m_status, isConnected() && state
                         ? localizedText(QStringLiteral("sync.status.connected_to"), {state->accountName()})
                         : localizedText(QStringLiteral("sync.status.not_connected")));
}

void HarvestSyncProvider::showError(const std::optional<QString> &text, bool isNotice)
{
    // A notice needs a text: clearing the error with isNotice set still stores false, so clearing
    // twice emits at most once.
    const bool notice = text && isNotice;
    if (m_lastError == text && m_lastErrorIsNotice == notice)
        return;
    // Both fields are set before the single signal, so observers never see a new text with the old
    // flag.
    m_lastError = text;
    m_lastErrorIsNotice = notice;
    emit stateChanged();
}

void HarvestSyncProvider::stop()
{
    m_debounce.stop();
    m_intervalTimer.stop();
    // From now on scheduleSync() and restartIntervalTimer() return early, and isStillBound() is
    // false for a pass that is waiting.
    m_stopped = true;
}

void HarvestSyncProvider::disconnect()
{
    stop();
    // Started before the hand-over keys go, so both leave in this turn.
    deleteToken();
    // A hand-over not yet taken over would otherwise connect the next provider built for this
    // profile.
    HarvestConfig{profileID()}.clear();
    update(m_initialImport, std::optional<SyncInitialImport>());
    showError(std::optional<QString>());
    update(m_hasOfflineError, false);
    // The token's deletion may still be under way here; deleteToken() refreshes once more when it
    // has finished.
    refreshStatus();
}

QCoro::Task<> HarvestSyncProvider::deleteToken()
{
    // Nobody awaits this task, so the provider can be destroyed during the wait; the QPointer then
    // turns null.
    const QPointer<HarvestSyncProvider> self(this);
    const int status = co_await HarvestConfig{profileID()}.setToken(std::nullopt);
    if (status != 0)
        qCCritical(Log::sync).noquote() << QStringLiteral("Deleting the Harvest token failed (status %1)").arg(status);
    // Refreshed after a failed deletion too, so the status reflects whether a token is still
    // there.
    if (self)
        self->refreshStatus();
}

void HarvestSyncProvider::dismissInitialImport()
{
    // A running or failed import stays: retryInitialImport() works only while the failed one is
    // still held.
    if (m_initialImport && m_initialImport->isComplete())
        update(m_initialImport, std::optional<SyncInitialImport>());
}
